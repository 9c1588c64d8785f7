// The master's notices that only report good news, that the session files not saved are saved
// after all and that the data folder was reached again, are shown for real over the master's
// window: each stands where it hides nothing of the athlete list's middle and goes by itself.

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "app/wiring.h"
#include "console_fixture.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "platform/message_box.h"
#include "support/data_folder_wait.h"
#include "support/unwritable_folder.h"
#include "support/wait_until.h"

namespace ty {
namespace {

using namespace std::chrono_literals;

QMessageBox* mUp(const QString& sTitle) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible() && b->windowTitle() == sTitle)
            return b;
    return nullptr;
}

class GoodNewsOnTheMaster : public test::ConsoleTest {
protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                b->close();
        gSet_Good_News_Lasting(lasting_before);
        ConsoleTest::TearDown();
    }

    // The master over the whole screen, session 5 on RED open, every athlete in its list.
    frmTallyMaster* mOpen_Session_5() {
        gWrite_Athletes("SESS05RED_D.txt", test::gGroup(5, "RED", 3));
        frmTallyMaster* m = gStart_Master(false);
        if (!m)
            return nullptr;
        giSession_Number = 5;
        gsSession_Platform = "RED";
        m->gTLY_Open_Session();
        gProcess_Deletes();
        EXPECT_TRUE(test::gWait_For_Data_Folder());
        m->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m));
        gServices.gShow_Error_Box = gShow_Station_Error_Box;
        gServices.gTLY_Show_Message = gShow_Station_Message;
        gServices.gWithdraw_Message = gWithdraw_Station_Message;
        gSet_MsgBox_Handler({});
        lasting_before = gSet_Good_News_Lasting(400ms);
        return m;
    }

    // The notice titled sTitle comes, stands clear of the middle of the athlete list, in the screen's
    // corner, and goes by itself.
    void mExpect_Aside_And_Gone(frmTallyMaster* m, const QString& sTitle) {
        ASSERT_TRUE(test::gbWait_Until([&] { return mUp(sTitle) != nullptr; }))
            << "no notice " << sTitle.toStdString();
        const QPointer<QMessageBox> notice = mUp(sTitle);
        test::gSettle(50);
        ASSERT_FALSE(notice.isNull());
        const QRect list(m->grdSession->mapToGlobal(QPoint(0, 0)), m->grdSession->size());
        const QRect frame = notice->windowHandle()->frameGeometry();
        EXPECT_FALSE(frame.contains(list.center())) << "over the middle of the athlete list";
        EXPECT_EQ(frame.bottomRight(), QGuiApplication::primaryScreen()->availableGeometry().bottomRight());
        EXPECT_TRUE(test::gbWait_Until([&] { return notice.isNull() || !notice->isVisible(); }))
            << sTitle.toStdString() << " did not go by itself";
    }

    std::chrono::milliseconds lasting_before = kGood_News_Lasting;
};

// A lift not saved in a folder that cannot be written, saved by the retry once it can.
TEST_F(GoodNewsOnTheMaster, TheSessionFilesSavedAfterAllStandAsideAndGo) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    {
        test::UnwritableFolder folder(gsFolder());
        ASSERT_TRUE(folder.bSet()) << folder.sWhy();
        QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
        ASSERT_TRUE(
            test::gbWait_Until([] { return mUp("TallyMaster: session files not saved") != nullptr; }));
    }
    m->tmrSave_Retry->setInterval(10);
    mExpect_Aside_And_Gone(m, QStringLiteral("TallyMaster: session files saved"));
}

// The data folder taken again after its disk or share went, no file waiting: the engine's notice.
TEST_F(GoodNewsOnTheMaster, TheDataFolderReachedAgainStandsAsideAndGoes) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    gCall(gServices.gTLY_Show_Message,
          std::string("The data folder " + gsFolder() + " can be reached again."),
          CompetitionMessage::Data_Folder_Back);
    mExpect_Aside_And_Gone(m, QStringLiteral("TallyMaster: data folder reached again"));
}

} // namespace
} // namespace ty
