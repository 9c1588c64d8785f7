// The card on a running master station: the role start takes it up, a click on the master
// window's grid opens it, its actions reach the engine, the master window's refill redraws
// it, a right click and the role stop close it.
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/wiring.h"
#include "cards/card_access.h"
#include "cards/frm_card_standard.h"
#include "console/frm_tally_master.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "shell/data_folder_lock.h"
#include "shell/frm_admin.h"
#include "shell/frm_splash.h"
#include "shell/master_role.h"
#include "shell/network_hooks.h"
#include "shell/program_entry.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "support/recording_services.h"
#include "support/screenshots.h"

namespace ty {

namespace {

class CardOnMaster : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previous_tyfolder = qgetenv("TYFOLDER");
        qputenv("TYFOLDER", dir.path().toLocal8Bit());
        gSet_Screen_Size_Pixels(QSize(1680, 1050));
        gShell_Hooks = ShellHooks{};
        gTLY_Hooks = TallyMasterHooks{};
        gServices.gInitialize_Station_Globals = [] { gInitialize_Station_Globals(); };
        gWire_Master_Console();
        gWire_Athlete_Card();
        gSet_MsgBox_Handler([](const MsgBoxRequest&) { return MsgBoxAnswer::Ok; });
        gSet_Quit_Handler([] {});
        gInitialize_Global_Variables();
    }
    void TearDown() override {
        gbUnloading_All_Forms = true;
        for (QWidget* w : gLoaded_Windows())
            gUnload_Window(w);
        gbUnloading_All_Forms = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The temporary folder goes next, with the lock a start may have put in it.
        gRelease_Data_Folder();
        gShell_Hooks = ShellHooks{};
        gTLY_Hooks = TallyMasterHooks{};
        gNet_Hooks = NetworkHooks{};
        gClear_Task_Slots();
        gfrmTallyMaster = nullptr;
        gCard_Form = nullptr;
        giMy_Task = -1;
        gbDemo_Mode = false;
        gSet_Quit_Handler({});
        gSet_MsgBox_Handler({});
        gSet_Screen_Size_Pixels(QSize());
        gInitialize_Global_Variables();
        if (previous_tyfolder.isNull())
            qunsetenv("TYFOLDER");
        else
            qputenv("TYFOLDER", previous_tyfolder);
    }

    frmTallyMaster* mStart_Demo_Master() {
        Main();
        QTest::mouseClick(gfrmSplash().cmdGO, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmAdmin& a = gfrmAdmin();
        a.tmrActivation_Timer();
        a.optTask[0]->click();
        a.chkDemo->setChecked(true);
        QTest::mouseClick(a.cmdOK, Qt::LeftButton);
        return qobject_cast<frmTallyMaster*>(gfrmTallyMaster.data());
    }

    static void mClick_Row(frmTallyMaster* m, int iRow, Qt::MouseButton button = Qt::LeftButton) {
        QTableWidget* g = m->grdSession;
        QTest::mouseClick(g->viewport(), button, {}, g->visualRect(g->model()->index(iRow, 2)).center());
    }
    static int16_t mStart_in_Row(frmTallyMaster* m, int iRow) {
        return static_cast<int16_t>(m->grdSession->item(iRow, 1)->text().toInt());
    }

    QTemporaryDir dir;
    test::RecordingServices fake;
    QByteArray previous_tyfolder;
};

} // namespace

TEST_F(CardOnMaster, GridClickOpensTheCardAndItsDecisionRedrawsIt) {
    frmTallyMaster* m = mStart_Demo_Master();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(gCard_Form, nullptr) << "taken up by the role start";
    frmCard_Standard& card = gfrmCard_Standard();
    EXPECT_FALSE(card.isVisible());

    const int16_t iUp = mStart_in_Row(m, 4);
    mClick_Row(m, 4);
    ASSERT_TRUE(card.isVisible());
    EXPECT_EQ(card.lblStartNumber->text().toInt(), iUp);
    EXPECT_EQ(card.lblName->text(), m->grdSession->item(4, 2)->text());
    ASSERT_TRUE(card.cmdGoodLift->isVisible()) << "the athlete up";

    QTest::mousePress(card.cmdGoodLift, Qt::LeftButton);
    const AthleteRecord& a = gCURRENT[static_cast<size_t>(giCurrent_Row_Number(iUp))];
    EXPECT_GT(a.sngSN_Result_1, 0);
    EXPECT_TRUE(card.isVisible());
    EXPECT_TRUE(card.isEnabled()) << "the master window's refill redrew the card";
    EXPECT_EQ(frmCard_Standard::giBack_Style(card.lblWeight[5]), 1);
    EXPECT_EQ(glBack_Color(card.lblWeight[5]), 0x00FF00);
    test::gSave_Screenshot(card, "card_on_master");

    mClick_Row(m, 4, Qt::RightButton);
    EXPECT_FALSE(card.isVisible());
    EXPECT_EQ(giCard_Start_Number, 0);
}

TEST_F(CardOnMaster, DeclarationFromTheCardReachesTheGrid) {
    frmTallyMaster* m = mStart_Demo_Master();
    ASSERT_NE(m, nullptr);
    const int16_t iStart = mStart_in_Row(m, 6);
    mClick_Row(m, 6);
    frmCard_Standard& card = gfrmCard_Standard();
    ASSERT_EQ(card.lblStartNumber->text().toInt(), iStart);
    const int16_t iOpen = card.miChange_Cell_Snatch;
    ASSERT_GT(iOpen, 0);
    const float sngNow = gCURRENT[static_cast<size_t>(giCurrent_Row_Number(iStart))].sngSN_Requested_Weight;
    QTest::mouseClick(card.lblWeight[iOpen], Qt::LeftButton);
    ASSERT_TRUE(card.txtChangeBox->isVisible());
    const std::string sHeavier = std::to_string(static_cast<int>(sngNow) + 5);
    QTest::keyClicks(card.txtChangeBox, sHeavier.c_str());
    QTest::keyClick(card.txtChangeBox, Qt::Key_Return);
    EXPECT_EQ(gCURRENT[static_cast<size_t>(giCurrent_Row_Number(iStart))].sngSN_Requested_Weight, sngNow + 5);
    EXPECT_EQ(card.lblWeight[iOpen]->text().toStdString(), sHeavier) << "redrawn";
    EXPECT_TRUE(card.isEnabled());
    bool bIn_Grid = false;
    for (int r = 4; r < m->grdSession->rowCount(); ++r)
        if (m->grdSession->item(r, 1) && m->grdSession->item(r, 1)->text().toInt() == iStart)
            bIn_Grid = m->grdSession->item(r, 8)->text().toStdString() == sHeavier;
    EXPECT_TRUE(bIn_Grid) << "the master's grid shows the new weight";
}

TEST_F(CardOnMaster, RoleStopClosesTheCardAndTheNextRoleTakesOneUpAgain) {
    frmTallyMaster* m = mStart_Demo_Master();
    ASSERT_NE(m, nullptr);
    mClick_Row(m, 5);
    QPointer<frmCard_Standard> card = &gfrmCard_Standard();
    ASSERT_TRUE(card->isVisible());
    gStop_TallyMaster();
    EXPECT_EQ(gCard_Form, nullptr);
    EXPECT_EQ(giCard_Start_Number, 0);
    EXPECT_TRUE(!card || !card->isVisible());
    // Back at the station selection every other window is unloaded, the card with them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    frmAdmin& a = gfrmAdmin();
    a.tmrActivation_Timer();
    a.optTask[0]->click();
    a.chkDemo->setChecked(true);
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);
    m = qobject_cast<frmTallyMaster*>(gfrmTallyMaster.data());
    ASSERT_NE(m, nullptr);
    ASSERT_NE(gCard_Form, nullptr);
    EXPECT_FALSE(gCard_Form->isVisible());
    mClick_Row(m, 5);
    EXPECT_TRUE(gCard_Form->isVisible());
    EXPECT_EQ(gCard_Form->lblStartNumber->text().toInt(), mStart_in_Row(m, 5));
}

} // namespace ty
