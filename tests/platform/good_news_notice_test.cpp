// A notice that only reports good news (files saved after all, the data folder reached again) asks
// nothing of the operator: it stands in the screen's corner, over no window's middle, and goes by
// itself once it has stood its while, whether it was raised by an act or inside a handler; a notice
// of anything else stays until it is answered.
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "platform/event_handlers.h"
#include "platform/message_box.h"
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

struct Raising {
    const char* sName;
    std::function<void(const QString& sTitle, const QString& sText)> raise;
};

void PrintTo(const Raising& r, std::ostream* os) {
    *os << r.sName;
}

class GoodNews : public ::testing::TestWithParam<Raising> {
protected:
    void SetUp() override {
        previous = gSet_MsgBox_Handler({});
        lasting_before = gSet_Good_News_Lasting(300ms);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                b->close();
        test::gSettle(20);
        gSet_Good_News_Lasting(lasting_before);
        gSet_MsgBox_Handler(previous);
    }
    MsgBoxHandler previous;
    std::chrono::milliseconds lasting_before{};
};

TEST_P(GoodNews, StandsInTheCornerAndGoesByItself) {
    // A window over the whole screen, as the master's stands: its middle holds the athlete list.
    QWidget master;
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    master.setGeometry(room);
    master.show();
    const QString kSaved = QStringLiteral("TallyMaster: session files saved");
    const QString kSlow = QStringLiteral("TallyMaster: data folder answers slowly");
    GetParam().raise(kSaved, QStringLiteral("The session files that could not be saved are saved now."));
    gShow_Notice(kSlow, QStringLiteral("Saving goes on by itself."));
    ASSERT_TRUE(test::gbWait_Until([&] { return mUp(kSaved) != nullptr; })) << "the good news did not come";
    const QPointer<QMessageBox> news = mUp(kSaved);
    // Put once Qt has laid it out.
    test::gSettle(50);
    ASSERT_FALSE(news.isNull()) << "gone before it could be read";
    const QRect frame = news->windowHandle()->frameGeometry();
    EXPECT_FALSE(frame.contains(master.geometry().center())) << "over the middle of the window";
    EXPECT_EQ(frame.bottomRight(), room.bottomRight()) << "not in the screen's corner";
    EXPECT_TRUE(test::gbWait_Until([&] { return news.isNull() || !news->isVisible(); }))
        << "the good news did not go by itself";
    EXPECT_NE(mUp(kSlow), nullptr) << "a notice of anything else went by itself too";
}

INSTANTIATE_TEST_SUITE_P(Table, GoodNews,
                         ::testing::Values(Raising{"ByAnAct",
                                                   [](const QString& sTitle, const QString& sText) {
                                                       gShow_Good_News(sTitle, sText);
                                                   }},
                                           Raising{"InsideAHandler",
                                                   [](const QString& sTitle, const QString& sText) {
                                                       const HandlerScope handler;
                                                       gShow_Good_News(sTitle, sText);
                                                   }}),
                         [](const auto& info) { return std::string(info.param.sName); });

// A test's handler gets it marked as good news, and any other notice not.
TEST(GoodNewsToAHandler, IsMarkedAsGoingByItself) {
    std::vector<MsgBoxRequest> got;
    const MsgBoxHandler previous = gSet_MsgBox_Handler([&got](const MsgBoxRequest& r) {
        got.push_back(r);
        return MsgBoxAnswer::Ok;
    });
    gShow_Good_News(QStringLiteral("TallyMaster: data folder reached again"), QStringLiteral("Back."));
    gShow_Notice(QStringLiteral("TallyMaster: Close Session"), QStringLiteral("Not closed."));
    gSet_MsgBox_Handler(previous);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].bNotice);
    EXPECT_TRUE(got[0].bGoes_By_Itself);
    EXPECT_FALSE(got[1].bGoes_By_Itself);
}

} // namespace
} // namespace ty
