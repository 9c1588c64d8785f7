// The windows the master's operator opens come in front of the master window with the keyboard
// focus, also when they were already shown and the operator went back to the master window: the
// athlete card from a double-click on a row, and every window of the Menu and of the master
// window's buttons. A refresh of the card from a data change leaves the focus where it is.
//
// Qt's offscreen platform keeps no stacking order; a window's raise is seen by the z-order event
// it receives, and the front window by the application's active window.
#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "admin/frm_duty_roster.h"
#include "admin/frm_official.h"
#include "cards/frm_card_standard.h"
#include "console/frm_introduction.h"
#include "console/frm_lift_history.h"
#include "console/frm_session_manager.h"
#include "console/frm_tally_master.h"
#include "console/modal_wait.h"
#include "console_fixture.h"
#include "devices/frm_arduino_usb.h"
#include "devices/frm_serial.h"
#include "engine/athlete_arrays.h"
#include "engine/duty_record.h"
#include "engine/engine_state.h"
#include "network/network_status.h"
#include "shell/frm_color_adjust.h"
#include "shell/frm_menu.h"
#include "shell/frm_platform_select.h"
#include "shell/frm_timers.h"
#include "support/double_click.h"
#include "support/role_start.h"

namespace ty {
namespace {

// Every window that received a z-order change (a raise) since the last clear.
class RaiseLog : public QObject {
public:
    RaiseLog() { qApp->installEventFilter(this); }
    ~RaiseLog() override { qApp->removeEventFilter(this); }
    bool gbRaised(const QWidget* w) const { return mRaised.contains(w); }
    void gClear() { mRaised.clear(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::ZOrderChange && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            mRaised.insert(o);
        return false;
    }

private:
    QSet<const QObject*> mRaised;
};

std::string msName(const QWidget* w) {
    if (!w)
        return "none";
    return (w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                      : w->objectName().toStdString()) +
           " \"" + w->windowTitle().toStdString() + "\"";
}

// The operator clicks the master window: it comes in front, every other window behind it.
void mBack_to(QWidget* m) {
    m->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(m)) << "active: " << msName(QApplication::activeWindow());
}

void mDouble_Click_Row(frmTallyMaster* m, int iRow) {
    QTableWidget* g = m->grdSession;
    test::gDouble_Click(g->viewport(), g->visualRect(g->model()->index(iRow, 2)).center());
}

// A caption of the menu shown now (a sub-menu too), carried out as the menu's timer does.
void mChoose_in_Menu(const std::string& sCaption) {
    for (QPushButton* b : gfrmMenu().cmdMenu)
        if (b->text().toStdString() == sCaption && b->isVisible()) {
            QTest::mouseClick(b, Qt::LeftButton);
            gfrmTimers().tmrMenu_Execute_Timer();
            return;
        }
    ADD_FAILURE() << "the menu offers no \"" << sCaption << "\"";
}

// The master's Menu button, then the caption in the menu it opens.
void mChoose(frmTallyMaster* m, const std::string& sCaption) {
    QTest::mouseClick(m->cmdMenu, Qt::LeftButton);
    mChoose_in_Menu(sCaption);
}

class WindowsInFront : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        test::gKeep_Station_Services(test::gWire_Program_Recording(fake));
        // The windows are the matter here: the master opens no port, so that the tests running
        // beside this one keep theirs.
        gShell_Hooks.gTLY_Activate_Network = {};
        // A modal window is shown and the test goes on at once, as the operator's next click would.
        gSet_Modal_Wait_Handler([](QDialog&) {});
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        gSet_Modal_Wait_Handler({});
        test::gUnwire_Program();
        gCard_Form = nullptr;
    }

    // The master role started as the operator starts it, and its window in front.
    frmTallyMaster* mStart_Master(bool bDemo) {
        frmTallyMaster* m = gStart_Master(bDemo);
        if (m)
            mBack_to(m);
        return m;
    }

    // bRaised: the window was raised; a modal one comes in front by being shown modal.
    ::testing::AssertionResult mbIn_Front(const QWidget* w, bool bRaised = true) {
        if (!w || !w->isVisible())
            return ::testing::AssertionFailure() << msName(w) << " is not shown";
        if (bRaised && !raises.gbRaised(w))
            return ::testing::AssertionFailure() << msName(w) << " was not raised";
        if (!QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }))
            return ::testing::AssertionFailure()
                   << msName(w)
                   << " is not the active window; active: " << msName(QApplication::activeWindow());
        return ::testing::AssertionSuccess();
    }

    test::StillClock clock;
    RaiseLog raises;
};

TEST_F(WindowsInFront, TheCardComesInFrontAtEveryDoubleClickAndStaysBehindAtARefresh) {
    frmTallyMaster* m = mStart_Master(true);
    ASSERT_NE(m, nullptr);
    frmCard_Standard& card = gfrmCard_Standard();
    ASSERT_FALSE(card.isVisible());

    raises.gClear();
    mDouble_Click_Row(m, 5);
    EXPECT_TRUE(mbIn_Front(&card));
    EXPECT_EQ(card.lblStartNumber->text(), m->grdSession->item(5, 1)->text());

    // Back to the master window: the card stays shown, behind it. The next double-click brings
    // it to the front again, with the other athlete.
    mBack_to(m);
    ASSERT_TRUE(card.isVisible());
    raises.gClear();
    mDouble_Click_Row(m, 6);
    EXPECT_TRUE(mbIn_Front(&card));
    EXPECT_EQ(card.lblStartNumber->text(), m->grdSession->item(6, 1)->text());

    // Minimised, it comes back in front too.
    card.setWindowState(card.windowState() | Qt::WindowMinimized);
    mBack_to(m);
    raises.gClear();
    mDouble_Click_Row(m, 4);
    EXPECT_FALSE(card.isMinimized());
    EXPECT_TRUE(mbIn_Front(&card));

    // A decision refreshes the shown card; the operator stays on the master window.
    mBack_to(m);
    raises.gClear();
    const int16_t iUp = static_cast<int16_t>(m->grdSession->item(4, 1)->text().toInt());
    QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
    ASSERT_GT(gCURRENT[static_cast<size_t>(giCurrent_Row_Number(iUp))].sngSN_Result_1, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(card.isVisible());
    EXPECT_FALSE(raises.gbRaised(&card));
    EXPECT_EQ(QApplication::activeWindow(), m) << "active: " << msName(QApplication::activeWindow());
}

// How often the operator can open a window: again while it is shown (behind the master window
// once he went back to that), once (nothing opens it while it is shown), or modal (nothing else
// takes a click while it is shown).
enum class Opening { Again, Once, Modal };

// A window the master's operator opens: how he opens it, and the window.
struct OperatorWindow {
    const char* sName;
    bool bDemo;
    std::function<void(frmTallyMaster*)> fOpen;
    std::function<QWidget*()> fWindow;
    Opening opening;
};

void PrintTo(const OperatorWindow& w, std::ostream* os) {
    *os << w.sName;
}

class OperatorWindows : public WindowsInFront, public ::testing::WithParamInterface<OperatorWindow> {};

TEST_P(OperatorWindows, ComeInFrontWithTheFocus) {
    const OperatorWindow& row = GetParam();
    frmTallyMaster* m = mStart_Master(row.bDemo);
    ASSERT_NE(m, nullptr);
    // The demonstration session's duty roster.
    gTechnical_Officials = {TechnicalOfficialRecord{}};
    DutyRecord d;
    d.iSession = giSession_Number;
    d.sTitle = "Marshal";
    d.sDuty_Code = "MA";
    d.iIntro_Order = 1;
    gDuty_Roster = {d, d};
    gDuty_Roster[1].sTitle = "Referee 1";
    gDuty_Roster[1].sDuty_Code = "RF";

    for (int iTime = 1; iTime <= (row.opening == Opening::Again ? 2 : 1); ++iTime) {
        SCOPED_TRACE(iTime == 1 ? "opened" : "opened again, shown behind the master window");
        raises.gClear();
        row.fOpen(m);
        EXPECT_TRUE(mbIn_Front(row.fWindow(), row.opening != Opening::Modal));
        mBack_to(m);
    }
}

const OperatorWindow kOperator_Windows[] = {
    {"Menu", true, [](frmTallyMaster* m) { QTest::mouseClick(m->cmdMenu, Qt::LeftButton); },
     [] { return static_cast<QWidget*>(&gfrmMenu()); }, Opening::Again},
    {"TechnicalOfficials", true, [](frmTallyMaster* m) { mChoose(m, "Technical Officials"); },
     [] { return static_cast<QWidget*>(gfrmDutyRoster_If_Loaded()); }, Opening::Again},
    {"OfficialsEditor", true,
     [](frmTallyMaster* m) {
         mChoose(m, "Technical Officials");
         QTest::mouseClick(gfrmDutyRoster().cmdAdd, Qt::LeftButton);
     },
     [] { return static_cast<QWidget*>(gfrmOfficial_If_Loaded()); }, Opening::Again},
    {"ViewNetworkStatus", true, [](frmTallyMaster* m) { mChoose(m, "View Network Status"); },
     [] { return static_cast<QWidget*>(&gfrmNet_TLY()); }, Opening::Again},
    {"ViewUSBDevices", true, [](frmTallyMaster* m) { mChoose(m, "View USB Devices"); },
     [] { return static_cast<QWidget*>(gfrmArduinoUSB_If_Loaded()); }, Opening::Again},
    {"AdjustWindowColors", true, [](frmTallyMaster* m) { mChoose(m, "Adjust Window Colors"); },
     [] { return static_cast<QWidget*>(gfrmColorAdjust_If_Loaded()); }, Opening::Again},
    {"OnlineRefereeSystem", true, [](frmTallyMaster* m) { mChoose(m, "Online Referee System"); },
     [] { return static_cast<QWidget*>(gfrmSerial_If_Loaded()); }, Opening::Again},
    {"LaunchTaskWindow", true,
     [](frmTallyMaster* m) {
         mChoose(m, "Launch Task Window");
         mChoose_in_Menu("Launch Clock Display");
     },
     // The newest extra window: slot 1, then slot 2.
     [] { return static_cast<QWidget*>(gTask_Windows[static_cast<size_t>(giTask_Window_Count - 1)]); },
     Opening::Again},
    {"DetachTMKWindow", true,
     [](frmTallyMaster* m) {
         mChoose(m, "Start Time Keeper");
         mChoose(m, "Detach TMK window");
     },
     [] { return static_cast<QWidget*>(gfrmTimeKeeper.data()); }, Opening::Once},
    {"PlatformName", true, [](frmTallyMaster* m) { QTest::mouseClick(m->cmdPlatform, Qt::LeftButton); },
     [] { return static_cast<QWidget*>(&gfrmPlatformSelect()); }, Opening::Again},
    {"Introduction", true,
     [](frmTallyMaster* m) {
         ASSERT_EQ(m->cmd3Function->text(), "Introduction");
         QTest::mouseClick(m->cmd3Function, Qt::LeftButton);
     },
     [] { return static_cast<QWidget*>(gfrmIntroduction_If_Loaded()); }, Opening::Again},
    {"ViewLiftSequence", true, [](frmTallyMaster* m) { mChoose(m, "View Lift Sequence"); },
     [] { return static_cast<QWidget*>(gfrmSequence_If_Loaded()); }, Opening::Modal},
    {"SessionManager", false, [](frmTallyMaster* m) { mChoose(m, "Open Session"); },
     [] { return static_cast<QWidget*>(gfrmTransfer_If_Loaded()); }, Opening::Modal},
};

INSTANTIATE_TEST_SUITE_P(Master, OperatorWindows, ::testing::ValuesIn(kOperator_Windows),
                         [](const ::testing::TestParamInfo<OperatorWindow>& info) {
                             return info.param.sName;
                         });

} // namespace
} // namespace ty
