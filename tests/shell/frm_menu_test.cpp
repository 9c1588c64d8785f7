/*
 * Checks the pop-up command menu from building its buttons to delivering the chosen command. A
 * menu is filled, activated for a window slot with a delay in seconds, and shown over that window.
 * A click stores the choice and its target and starts a short timer, whose handler passes the
 * command to the target window. A second timer clears the menu when the pointer rests too long.
 * The target windows write the calls they get into the fixture's log, which the tests compare.
 */
#include "shell/frm_menu.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/event_handlers.h"
#include "platform/twips.h"
#include "shell/frm_timers.h"
#include "shell/recording_window.h"
#include "shell/shell_fixture.h"
#include "shell/station_globals.h"
#include "shell/task_slots.h"
#include "support/wait_until.h"

namespace ty {

namespace {

class Menu : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        gInitialize_Global_Variables();
        // Set after gInitialize_Global_Variables, so that the initialisation cannot replace it.
        giMy_Task = 6;
        board = new test::RecordingWindow("board", log);
        board->lblMy_Task->setText("6");
        board->lblTask_Position->setText("1");
        gSet_Inner_Twips(board, QSizeF(15000, 9000));
        board->move(100, 60);
        board->show();
        // Window and task number belong together under the same slot index. Slot 1 is the only one
        // filled here, and the error test needs slot 2 to stay free.
        gTask_Windows[1] = board;
        giTask_Numbers[1] = 6;
    }
    void TearDown() override {
        // The task number is a global and would otherwise carry over into the next test.
        giMy_Task = -1;
        ShellTest::TearDown();
    }
    frmMenu& three_commands() {
        frmMenu& m = gfrmMenu();
        // The menu object can be used again, so it is emptied first; otherwise a second call would
        // add to the old buttons.
        m.gRemove_All_Buttons();
        m.gAdd_Button("Launch Task Window", 0x00FFFF);
        m.gAdd_Button("Change to New Task", 0x00FF00);
        m.gAdd_Button("Adjust Window Colors", 0xFFFF00);
        return m;
    }
    std::vector<std::string> log;
    test::RecordingWindow* board = nullptr;
};

} // namespace

TEST_F(Menu, ThreeCommandsStackSevenHundredTwipsApart) {
    frmMenu& m = three_commands();
    ASSERT_EQ(m.cmdMenu.size(), 3u);
    EXPECT_NEAR(gOuter_Twips(&m).width(), 4590, 15);
    // The tolerance of 15 twips is one pixel at 96 dpi, since window sizes are whole pixels.
    EXPECT_NEAR(gOuter_Twips(&m).height(), 2795, 15);
    // Each button is 600 high with a gap of 100, so the tops are 200, 200 + 700 and 200 + 1400.
    const double tops[] = {200, 900, 1600};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gTwips_Geometry(m.cmdMenu[i]), QRectF(250, tops[i], 4000, 600)) << i;
        EXPECT_DOUBLE_EQ(m.cmdMenu[i]->font().pointSizeF(), 14);
    }
    EXPECT_EQ(m.cmdMenu[1]->text(), "Change to New Task");
    EXPECT_EQ(glBack_Color(m.cmdMenu[2]), 0xFFFF00);
}

TEST_F(Menu, ActivationCaptionsPlacesAndShowsTheMenuOverItsWindow) {
    frmMenu& m = three_commands();
    m.gActivate(1, 5);
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(m.windowTitle(), "Score Board - Dynamic Menu");
    // 80 twips inside the window's inner area, below its title bar.
    QPointF at = gWindow_Position_Twips(board);
    // The side borders are equal, so half of the width difference is one border. The height
    // difference holds the title bar and one more border at the bottom, which is why the border is
    // taken off again to get the title height.
    double dBorder = (gOuter_Twips(board).width() - gInner_Twips(board).width()) / 2;
    double dTitle = gOuter_Twips(board).height() - gInner_Twips(board).height() - dBorder;
    QPointF menu_at = gWindow_Position_Twips(&m);
    EXPECT_NEAR(menu_at.x(), at.x() + dBorder + 80, 15);
    EXPECT_NEAR(menu_at.y(), at.y() + dTitle + 80, 15);
    // On the reference screen the factor is 1: the layout stays as built.
    EXPECT_EQ(gTwips_Geometry(m.cmdMenu[2]), QRectF(250, 1600, 4000, 600));
    QTimer* t = gfrmTimers().tmrMenu_Inactivity;
    EXPECT_TRUE(t->isActive());
    // gActivate takes the delay in seconds and the timer runs in milliseconds, so 5 becomes 5000.
    EXPECT_EQ(t->interval(), 5000);
    gSave_Picture(&m, "frmMenu");
}

TEST_F(Menu, ScaledOnASmallerScreen) {
    gSet_Screen_Size_Pixels(QSize(1366, 768));
    frmMenu& m = three_commands();
    m.gActivate(1, 10);
    QRectF r = gTwips_Geometry(m.cmdMenu[1]);
    // Positions, sizes and fonts all shrink by the same factor: the top goes from 900 to about
    // 660, the width from 4000 to about 2935 and the font from 14 to about 10.3 points.
    EXPECT_NEAR(r.top(), 900 * 0.733758, 0.01);
    EXPECT_NEAR(r.width(), 4000 * 0.733758, 0.01);
    EXPECT_NEAR(m.cmdMenu[1]->font().pointSizeF(), 14 * 0.733758, 0.01);
    EXPECT_EQ(gfrmTimers().tmrMenu_Inactivity->interval(), 10000);
}

TEST_F(Menu, AnEmptyMenuIsPlacedButNotShown) {
    frmMenu& m = gfrmMenu();
    m.gRemove_All_Buttons();
    m.gActivate(1, 5);
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(m.windowTitle(), "Score Board - Dynamic Menu");
    // The inactivity timer starts even though nothing is shown.
    EXPECT_TRUE(gfrmTimers().tmrMenu_Inactivity->isActive());
}

TEST_F(Menu, AClickHidesTheMenuAndTheWindowGetsTheChoiceHalfASecondLater) {
    frmMenu& m = three_commands();
    m.gActivate(1, 5);
    QTest::mouseClick(m.cmdMenu[1], Qt::LeftButton);
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(gsMenu_Selection, "Change to New Task");
    EXPECT_EQ(gfrmMenu_Target, board);
    QTimer* t = gfrmTimers().tmrMenu_Execute;
    EXPECT_TRUE(t->isActive());
    EXPECT_EQ(t->interval(), 500);
    // The click itself must not call the window; it only records the choice and starts the timer.
    EXPECT_TRUE(log.empty());
    // Called directly, the handler delivers the choice before it returns, so the log can be
    // checked on the next line.
    gfrmTimers().tmrMenu_Execute_Timer();
    EXPECT_EQ(log, std::vector<std::string>{"board:gExecute_Menu_Selection(Change to New Task)"});
}

// A choice may open a dialog or a modal offer, so it never runs inside the timer's handler.
TEST_F(Menu, AChoiceDeliveredByTheRunningTimerRunsAfterItsHandlerHasReturned) {
    struct ProbeWindow : test::RecordingWindow {
        using RecordingWindow::RecordingWindow;
        std::vector<bool> inside;
        void gExecute_Menu_Selection(const std::string& s) override {
            // Noted before the base class writes to the log. The wait below ends on a log entry,
            // so the note is there by then.
            inside.push_back(gbInside_Handler());
            RecordingWindow::gExecute_Menu_Selection(s);
        }
    };
    auto* probe = new ProbeWindow("probe", log);
    probe->show();
    // Slot 2 holds the same task number as the board in slot 1, so the call can reach the probe
    // only through the slot given to gActivate.
    gTask_Windows[2] = probe;
    giTask_Numbers[2] = 6;
    frmMenu& m = three_commands();
    m.gActivate(2, 5);
    QTest::mouseClick(m.cmdMenu[0], Qt::LeftButton);
    ASSERT_TRUE(gfrmTimers().tmrMenu_Execute->isActive());
    // Here the real timer has to fire, so the event loop runs until the choice arrives.
    ASSERT_TRUE(test::gbWait_Until([&] { return !log.empty(); }));
    EXPECT_EQ(log, std::vector<std::string>{"probe:gExecute_Menu_Selection(Launch Task Window)"});
    // A list with the single entry false: the command ran once, and outside any handler.
    EXPECT_EQ(probe->inside, std::vector<bool>{false});
    EXPECT_FALSE(gfrmTimers().tmrMenu_Execute->isActive());
}

TEST_F(Menu, TheMastersTimeKeeperWindowHasItsOwnMenu) {
    giMy_Task = 0;
    auto* tmk = new test::RecordingWindow("tmk", log);
    tmk->show();
    gfrmTimeKeeper = tmk;
    frmMenu& m = three_commands();
    // Slot -1 stands for the time keeper window, which is found through gfrmTimeKeeper and not
    // through the task slots.
    m.gActivate(-1, 10);
    EXPECT_EQ(m.windowTitle(), "Time Keeper Menu");
    QTest::mouseClick(m.cmdMenu[0], Qt::LeftButton);
    gfrmTimers().tmrMenu_Execute_Timer();
    EXPECT_EQ(log, std::vector<std::string>{"tmk:gExecute_Menu_Selection(Launch Task Window)"});
}

TEST_F(Menu, PointerMovementRestartsTheWholeDelay) {
    frmMenu& m = three_commands();
    m.gActivate(1, 10);
    QTimer* t = gfrmTimers().tmrMenu_Inactivity;
    // Stopped first, so that an active timer afterwards can only come from the pointer movement.
    t->stop();
    QTest::mouseMove(m.cmdMenu[2], QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Sent directly as well, so the result does not depend on the simulated move being delivered.
    // No button is pressed: movement alone counts.
    QApplication::sendEvent(m.cmdMenu[2], &move);
    EXPECT_TRUE(t->isActive());
    EXPECT_EQ(t->interval(), 10000);
    t->stop();
    // The same must hold between the buttons, where the menu window itself gets the event.
    QMouseEvent over_menu(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&m, &over_menu);
    EXPECT_TRUE(t->isActive());
}

TEST_F(Menu, InactivityEmptiesAndHidesTheMenu) {
    frmMenu& m = three_commands();
    m.gActivate(1, 5);
    double dHeight = gOuter_Twips(&m).height();
    gfrmTimers().tmrMenu_Inactivity_Timer();
    EXPECT_FALSE(m.isVisible());
    // An emptied menu keeps one button without text. Two of three buttons go, so the height falls
    // by 2 * 700 = 1400 twips.
    ASSERT_EQ(m.cmdMenu.size(), 1u);
    EXPECT_TRUE(m.cmdMenu[0]->text().isEmpty());
    EXPECT_NEAR(dHeight - gOuter_Twips(&m).height(), 1400, 15);
}

TEST_F(Menu, ActivatingAnotherWindowHidesTheMenuAndKeepsItsButtons) {
    frmMenu& m = three_commands();
    m.gActivate(1, 5);
    QApplication::setActiveWindow(&m);
    QApplication::setActiveWindow(board);
    EXPECT_FALSE(m.isVisible());
    EXPECT_FALSE(gfrmTimers().tmrMenu_Inactivity->isActive());
    // Unlike inactivity, losing the activation leaves the commands in place.
    EXPECT_EQ(m.cmdMenu.size(), 3u);
}

TEST_F(Menu, TheCloseBoxEmptiesTheMenuAndTheNextUseMakesANewOne) {
    QPointer<frmMenu> first = &three_commands();
    first->gActivate(1, 5);
    first->close();
    EXPECT_TRUE(first->cmdMenu[0]->text().isEmpty());
    EXPECT_FALSE(gfrmTimers().tmrMenu_Inactivity->isActive());
    // The closed menu no longer counts as loaded, although the object exists until the pending
    // deletes run. That is why the next use makes a new one.
    EXPECT_EQ(gfrmMenu_If_Loaded(), nullptr);
    gProcess_Deletes();
    EXPECT_FALSE(first);
    EXPECT_EQ(three_commands().cmdMenu.size(), 3u);
}

TEST_F(Menu, UnloadingAllWindowsSkipsTheMenusOwnClosingSteps) {
    QPointer<frmMenu> m = &three_commands();
    gbUnloading_All_Forms = true;
    gUnload_Window(m);
    gbUnloading_All_Forms = false;
    ASSERT_TRUE(m);
    // The three buttons are still there, while an ordinary close would have emptied the menu. The
    // object itself goes with the pending deletes.
    EXPECT_EQ(m->cmdMenu.size(), 3u);
    gProcess_Deletes();
    EXPECT_FALSE(m);
}

TEST_F(Menu, TheCardIsHiddenOnlyOnTheMasterAndTheMarshal) {
    int iHidden = 0;
    gShell_Hooks.gHide_Card_Window = [&] { ++iHidden; };
    // Activates the menu once for each station role; the hook must be called for exactly two of
    // the four.
    for (int16_t iTask : {0, 1, 3, 6}) {
        giMy_Task = iTask;
        three_commands().gActivate(1, 5);
    }
    EXPECT_EQ(iHidden, 2);
}

TEST_F(Menu, AFreeSlotGivesTheMenusOwnErrorBox) {
    frmMenu& m = three_commands();
    // Slot 2 has no window, so activation ends in the reported error and the filled menu stays
    // hidden.
    m.gActivate(2, 5);
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0],
              "ERROR DETECTED|Error number 91: Object variable or With block variable not set\n"
              "Procedure frmMenu: gActivate");
    EXPECT_FALSE(m.isVisible());
}

} // namespace ty
