// The master window's Time Keeper panel: clicks forwarded to the master's Time Keeper window,
// the buttons for each clock state, typing a time, the clock key, folding the panel into the
// small clock, the follow-oneself caption and the platform plate's click.

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QTest>

#include "console_fixture.h"
#include "engine/engine_state.h"
#include "officials_consoles/frm_time_keeper.h"
#include "platform/program_windows.h"
#include "platform/tick_count.h"
#include "shell/clock_rules.h"
#include "shell/clock_setting.h"
#include "shell/frm_platform_select.h"
#include "shell/frm_timers.h"
#include "shell/officials_roles.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_hooks.h"
#include "support/role_start.h"

namespace ty {
namespace {

// Drives a real master window with simulated clicks, keys and focus events and checks the clock
// globals, the buttons offered and the texts shown. SetUp wires the program and starts the Time
// Keeper role through the menu, so a click on the panel passes to an actual frmTimeKeeper, which
// sets the clock globals that the panel then displays. mClock() and mShown_Buttons() condense that
// state for comparison, while console and fake collect what would have gone to a Time Keeper
// console and to the engine's outward calls. Clock state and role flags are globals that outlive a
// test, so TearDown removes the window, unwires the program and lowers the flags.
class ClockPanel : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        giMy_Task = 0;
        // The program wired, the engine's outward calls still recorded but for the master's own
        // displays; the time displays are the station's own, so the panel shows what the clock
        // holds.
        test::gKeep_Station_Services(test::gWire_Program_Recording(fake));
        // Assigned after the wiring so that the real function is the one left in the table. With a
        // call that is merely recorded, the panel's display would not follow the clock globals.
        gServices.gUpdate_My_Time_Displays = [] { gUpdate_My_Time_Displays(); };
        // The hook keeps a pointer to this fixture, so it must not be called after the test object
        // is gone.
        gTMK_Hooks.gSend_to_TKconsole = [this](const std::string& s) { console.push_back(s); };
        m = gNew_Window();
        m->gActivate();
        // "Start Time Keeper" on the menu: the master keeps time with its own Time Keeper
        // window, made by the role's start, behind the panel.
        m->gExecute_Menu_Selection("Start Time Keeper");
        // The cast gives null both when no window was made and when it is of another class, so the
        // assertion below covers the two cases. A fatal failure here skips the test body, but
        // TearDown still runs.
        tk = qobject_cast<frmTimeKeeper*>(gfrmTimeKeeper.data());
        ASSERT_TRUE(tk) << "the Time Keeper's start made no Time Keeper window";
        // Drops the calls made by the start itself, so a test that counts transmissions counts
        // from zero.
        fake.clear();
    }
    void TearDown() override {
        // A QPointer turns null when its window is destroyed elsewhere, and deleting null does
        // nothing, so this holds even if a test has already lost the window.
        delete tk.data();
        gfrmTimeKeeper_Instance = nullptr;
        test::gUnwire_Program();
        gbTMK_Panel_Shown = false;
        gbTKconsole_In_Service = false;
        ConsoleTest::TearDown();
    }
    // Gives the state, the time left and the time last set in one string: state 1 with 0:41 left
    // of 2:00 reads "1 0:41 set 2:00".
    std::string mClock() const {
        return std::to_string(giClock_State) + " " + gsClock_Text(giClock_Minutes, giClock_Seconds) +
               " set " + gsClock_Text(giClock_Set_Minutes, giClock_Set_Seconds);
    }
    // The operator's focus reaches the set-time box, a text is typed and Enter pressed.
    void mType_Time(const QString& sText) {
        // The focus event is sent straight to the box, because setFocus takes effect only once the
        // window is active, which a test run does not guarantee.
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(m->txtNewTime, &in);
        // Emptied after the focus event, so the typed characters are not added to the time already
        // in the box.
        m->txtNewTime->setText("");
        QTest::keyClicks(m->txtNewTime, sText);
        QTest::keyClick(m->txtNewTime, Qt::Key_Return);
    }
    std::vector<std::string> mShown_Buttons() const {
        std::vector<std::string> v;
        // The order of this list fixes the order of the result. isHidden() asks whether the button
        // itself was hidden, so the answer does not depend on its parents being on screen, as
        // isVisible() would.
        for (QPushButton* b : {m->cmdChooseTime, m->cmd15Minutes, m->cmd10Minutes, m->cmd2Minutes,
                               m->cmd1Minute, m->cmdResetClock, m->cmdStartClock, m->cmdStopClock})
            if (!b->isHidden())
                v.push_back(b->text().toStdString() + (b->isEnabled() ? "" : " (disabled)"));
        return v;
    }
    frmTallyMaster* m = nullptr;
    QPointer<frmTimeKeeper> tk;
    std::vector<std::string> console;
};

TEST_F(ClockPanel, ThePanelShowsWhileTheMasterKeepsTime) {
    EXPECT_FALSE(m->fraTMK->isHidden());
    EXPECT_TRUE(m->fraClock->isHidden());
    EXPECT_EQ(mShown_Buttons(), (std::vector<std::string>{"? Min.", "15 Min.", "10 Min.", "2 Min.", "1  Min.",
                                                          "RESET", "START"}));
    // The box stays in view to show the time, but it is closed to typing until "? Min." is
    // clicked.
    EXPECT_FALSE(m->txtNewTime->isEnabled());
    EXPECT_FALSE(m->txtNewTime->isHidden());
}

TEST_F(ClockPanel, ButtonsFollowTheClockStateAndFreezeDuringATechStop) {
    // The state is written directly here, past the Time Keeper window, so the buttons must be
    // adjusted by hand before they are read.
    giClock_State = 3;
    m->gAdjust_TLY_TMK_Buttons();
    EXPECT_EQ(mShown_Buttons(), (std::vector<std::string>{"STOP"}));
    giClock_State = 5;
    m->gAdjust_TLY_TMK_Buttons();
    EXPECT_EQ(mShown_Buttons(), (std::vector<std::string>{"? Min.", "15 Min.", "10 Min.", "2 Min.", "1  Min.",
                                                          "RESET", "START"}));
    giClock_State = 0;
    m->gAdjust_TLY_TMK_Buttons();
    EXPECT_TRUE(mShown_Buttons().empty());

    // State 1 would normally offer seven buttons, so the empty list below comes from the technical
    // stop alone. Lowering the flag brings them back with the state unchanged.
    giClock_State = 1;
    gbTLY_Tech_Stop = true;
    m->gAdjust_TLY_TMK_Buttons();
    EXPECT_TRUE(mShown_Buttons().empty());
    EXPECT_FALSE(m->txtNewTime->isEnabled());
    gbTLY_Tech_Stop = false;
    m->gAdjust_TLY_TMK_Buttons();
    EXPECT_EQ(mShown_Buttons().size(), 7u);
}

TEST_F(ClockPanel, PresetsSetTheClockThroughTheTimeKeeperWindow) {
    struct Case {
        QPushButton* button;
        const char* sText;
        const char* sClock;
    };
    // Each preset must end in state 1 with the time left and the set time equal, and the box and
    // the display must show the same text.
    for (const Case& c :
         {Case{m->cmd10Minutes, "10:00", "1 10:00 set 10:00"},
          Case{m->cmd15Minutes, "15:00", "1 15:00 set 15:00"},
          Case{m->cmd2Minutes, "2:00", "1 2:00 set 2:00"}, Case{m->cmd1Minute, "1:00", "1 1:00 set 1:00"}}) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(m->txtNewTime->text(), c.sText);
        EXPECT_EQ(m->lblClockDisplay->text(), c.sText);
        EXPECT_EQ(mClock(), c.sClock);
    }
    // The time went out to the clients with every preset.
    EXPECT_EQ(fake.only({"gTLY_Transmit_Clock_Time"}).size(), 4u);
}

TEST_F(ClockPanel, TheFollowOneselfPresetReadsAndSetsThreeMinutes) {
    // The button keeps its name cmd2Minutes whatever it sets; its caption and its time both come
    // from this global, and activating the window refreshes the caption.
    giFollow_Oneself_Minutes = 3;
    m->gActivate();
    EXPECT_EQ(m->cmd2Minutes->text(), "3 Min.");
    m->gAdjust_Display_Size_Parameters();
    m->gAdjust_TLY_TMK_Buttons();
    QTest::mouseClick(m->cmd2Minutes, Qt::LeftButton);
    EXPECT_EQ(mClock(), "1 3:00 set 3:00");
    EXPECT_EQ(m->txtNewTime->text(), "3:00");
    // Put back to 2 because the value is global; the second activation also shows that the caption
    // changes in both directions.
    giFollow_Oneself_Minutes = 2;
    m->gActivate();
    EXPECT_EQ(m->cmd2Minutes->text(), "2 Min.");
}

TEST_F(ClockPanel, ChoosingATimeOffersOnlyTheBoxAndTakesTheTypedTimeOnEnter) {
    // With a console in service, choosing sends "[DIS]" and taking the time sends "[ENA]".
    // LeavingTheBoxTakesTheTimeToo runs without one and expects nothing to be sent.
    gbTKconsole_In_Service = true;
    QTest::mouseClick(m->cmdChooseTime, Qt::LeftButton);
    EXPECT_EQ(giClock_State, 2);
    EXPECT_EQ(m->txtNewTime->text(), "");
    EXPECT_TRUE(m->txtNewTime->isEnabled());
    EXPECT_EQ(mShown_Buttons(), (std::vector<std::string>{"? Min. (disabled)"}));
    EXPECT_EQ(console, (std::vector<std::string>{"[DIS]"}));

    // Seconds above 59 carry into the minutes: 75 seconds are 1:15, and with the typed minute that
    // makes 2:15.
    mType_Time("1:75");
    EXPECT_EQ(m->txtNewTime->text(), "2:15");
    EXPECT_EQ(mClock(), "1 2:15 set 2:15");
    EXPECT_EQ(console, (std::vector<std::string>{"[DIS]", "[ENA]"}));
    EXPECT_FALSE(m->gbTyping_Time());
    EXPECT_EQ(mShown_Buttons().size(), 7u);
    // Taken once: leaving the box afterwards takes nothing more.
    giClock_Set_Minutes = 9;
    // The set minutes were changed to 9 as a marker. If the box were taken a second time, 2:15
    // would be written over them.
    m->txtNewTime_LostFocus();
    EXPECT_EQ(mClock(), "1 2:15 set 9:15");
}

TEST_F(ClockPanel, TypedTimesThroughThePanel) {
    struct Case {
        const char* sTyped;
        const char* sShown;
    };
    // A lone number is minutes, and 3.5 rounds to 4. In "59:90" the carry gives 60:30, and the
    // minutes are held at 59 while the seconds stay, so 59:30. Minus signs are dropped, and zero,
    // letters or an empty box give 1:00.
    for (const Case& c :
         {Case{"2", "2:00"}, Case{"0:00", "1:00"}, Case{":30", "0:30"}, Case{"59:90", "59:30"},
          Case{"-2:-30", "2:30"}, Case{"3.5", "4:00"}, Case{"abc", "1:00"}, Case{"", "1:00"}}) {
        // Brings the clock back to state 1 with 1:00 before each case, so no case starts from the
        // result of the one before.
        QTest::mouseClick(m->cmd1Minute, Qt::LeftButton);
        QTest::mouseClick(m->cmdChooseTime, Qt::LeftButton);
        mType_Time(c.sTyped);
        EXPECT_EQ(m->txtNewTime->text(), c.sShown) << c.sTyped;
        EXPECT_EQ(mClock(), std::string("1 ") + c.sShown + " set " + c.sShown) << c.sTyped;
    }
}

TEST_F(ClockPanel, LeavingTheBoxTakesTheTimeToo) {
    QTest::mouseClick(m->cmdChooseTime, Qt::LeftButton);
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(m->txtNewTime, &in);
    QTest::keyClicks(m->txtNewTime, "75");
    // Another window taking the activation is no leaving.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(m->txtNewTime, &away);
    // Still state 2: the typed text waits in the box and is taken only when the focus moves for
    // another reason, here the mouse.
    EXPECT_EQ(giClock_State, 2);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(m->txtNewTime, &out);
    // 75 minutes are above the limit and are cut to 59, with no seconds typed.
    EXPECT_EQ(m->txtNewTime->text(), "59:00");
    EXPECT_EQ(mClock(), "1 59:00 set 59:00");
    EXPECT_TRUE(console.empty());
}

TEST_F(ClockPanel, ANumberTooLargeLeavesTheClockChoosingAndTheNextEnterTakesACorrection) {
    QTest::mouseClick(m->cmdChooseTime, Qt::LeftButton);
    // Where 75 is cut to 59, this number ends in a reported error, so no time is taken from the
    // box.
    mType_Time("99999");
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("Overflow"), std::string::npos);
    EXPECT_NE(fake.errors[0].find("frmTallyMaster"), std::string::npos);
    EXPECT_EQ(mClock(), "2 1:00 set 1:00");
    // No new focus event is sent: the box is still being typed in after the error, so a corrected
    // text and Enter are enough.
    m->txtNewTime->setText("3");
    QTest::keyClick(m->txtNewTime, Qt::Key_Return);
    EXPECT_EQ(mClock(), "1 3:00 set 3:00");
    EXPECT_EQ(m->txtNewTime->text(), "3:00");
}

TEST_F(ClockPanel, StartStopAndResetRunTheClockOfTheTimeKeeperWindow) {
    QTest::mouseClick(m->cmd2Minutes, Qt::LeftButton);
    QTest::mouseClick(m->cmdStartClock, Qt::LeftButton);
    EXPECT_EQ(giClock_State, 3);
    EXPECT_EQ(mShown_Buttons(), (std::vector<std::string>{"STOP"}));
    EXPECT_TRUE(fake.called("gTLY_Transmit_Clock_Starts"));
    // The time left is written by hand in place of a real countdown. Stop must keep this 0:41, and
    // Reset must then copy the set time, 2:00, back over it.
    giClock_Seconds = 41; // the countdown ran
    giClock_Minutes = 0;
    QTest::mouseClick(m->cmdStopClock, Qt::LeftButton);
    EXPECT_EQ(mClock(), "1 0:41 set 2:00");
    EXPECT_EQ(mShown_Buttons().size(), 7u);
    QTest::mouseClick(m->cmdResetClock, Qt::LeftButton);
    EXPECT_EQ(mClock(), "1 2:00 set 2:00");
    EXPECT_EQ(m->lblClockDisplay->text(), "2:00");
}

TEST_F(ClockPanel, TheMastersSecondsCountTheClockWhileThePanelIsShownAndTheClockRuns) {
    struct Case {
        const char* sWhat;
        bool bPanel_Shown;
        bool bStart;
        // the countdown set anew while it runs (as the clock setting does): 2:00 in state 1
        bool bSet_While_Running;
        std::string sShown; // after two seconds of the master's tick
        int iTimes_Sent;
    };
    const Case cases[] = {
        {"started", true, true, false, "0:58", 2},
        {"set anew while running", true, true, true, "1:58", 2},
        {"panel not shown", false, true, false, "1:00", 0},
        {"not started", true, false, false, "1:00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sWhat);
        QTest::mouseClick(m->cmd1Minute, Qt::LeftButton);
        if (c.bStart)
            QTest::mouseClick(m->cmdStartClock, Qt::LeftButton);
        if (c.bSet_While_Running) {
            // Setting the clock puts the state back to 1 but leaves gbClock_Running true. The
            // expected 1:58 shows that the counting goes by that flag and not by state 3.
            tk->gSet_Countdown_Clock(2, 0, -1, -1);
            ASSERT_EQ(giClock_State, 1);
            ASSERT_TRUE(gbClock_Running);
        }
        gbTMK_Panel_Shown = c.bPanel_Shown;
        fake.clear();
        uint64_t lNow = 5000000;
        // The source reads lNow by reference, so the previous one must be put back before lNow
        // goes out of scope at the end of the round.
        const TickSource previous = gSet_Tick_Source([&lNow] { return lNow; });
        gStart_Heartbeat(true);
        // 25 ticks make 2.5 seconds, so two whole seconds are counted with half a second to spare.
        // From 1:00 that leaves 0:58, with one transmission for each second counted.
        for (int i = 0; i < 25; ++i) { // 2.5 seconds of 100 ms ticks
            lNow += 100;
            gfrmTimers().tmrTLY_Timer();
        }
        gStop_Heartbeat(true);
        gSet_Tick_Source(previous);
        EXPECT_EQ(m->lblClockDisplay->text().toStdString(), c.sShown);
        EXPECT_EQ(fake.only({"gTLY_Transmit_Clock_Time"}).size(), static_cast<std::size_t>(c.iTimes_Sent));
        // Shows the panel again and stops the timer, so the next case does not inherit a hidden
        // panel or a running clock.
        gbTMK_Panel_Shown = true;
        tk->gStop_Timer();
    }
}

TEST_F(ClockPanel, AtZeroThePanelOffersStartToo) {
    // No adjustment is called here: setting the clock through the Time Keeper window must refresh
    // the master's buttons by itself.
    tk->gSet_Countdown_Clock(0, 0, 1, 0);
    EXPECT_EQ(giClock_State, 5);
    EXPECT_EQ(mShown_Buttons(), (std::vector<std::string>{"? Min.", "15 Min.", "10 Min.", "2 Min.", "1  Min.",
                                                          "RESET", "START"}));
}

TEST_F(ClockPanel, TheClockKeyStartsAndStopsWhileTheMasterKeepsTime) {
    // In state 1 the box is disabled, and a disabled widget does not handle key events, so it is
    // opened by hand to show what the key does inside it.
    m->txtNewTime->setEnabled(true);
    m->txtNewTime->setText("1:00");
    QTest::keyClicks(m->txtNewTime, "\\");
    EXPECT_EQ(giClock_State, 3);
    EXPECT_EQ(m->txtNewTime->text(), "1:00"); // swallowed
    QTest::keyClicks(m->txtNewTime, "\\");
    EXPECT_EQ(giClock_State, 1);
    // With nothing focused the window itself takes it.
    QTest::keyClicks(m, "\\");
    EXPECT_EQ(giClock_State, 3);
    QTest::keyClicks(m, "\\");
    EXPECT_EQ(giClock_State, 1);

    // Reset (4) or expired (5): nothing happens, and the key is still swallowed.
    for (int16_t iState : {4, 5}) {
        giClock_State = iState;
        m->txtNewTime->setEnabled(true);
        QTest::keyClicks(m->txtNewTime, "\\");
        EXPECT_EQ(giClock_State, iState);
        EXPECT_EQ(m->txtNewTime->text(), "1:00");
    }

    // A Time Keeper station keeps time: the key is an ordinary character.
    giClock_State = 1;
    // With control 1 the master no longer owns the clock, so the backslash must reach the text and
    // leave the state alone.
    giTimeKeeper_Control = 1;
    m->txtNewTime->setText("");
    QTest::keyClicks(m->txtNewTime, "\\");
    EXPECT_EQ(m->txtNewTime->text(), "\\");
    EXPECT_EQ(giClock_State, 1);
}

TEST_F(ClockPanel, ShrinkFoldsThePanelIntoTheSmallClockAndExpandBringsItBack) {
    QTest::mouseClick(m->cmdShrinkClock, Qt::LeftButton);
    EXPECT_TRUE(m->gbClock_Shrunk());
    EXPECT_TRUE(m->fraTMK->isHidden());
    // The panel and the small clock replace each other: one frame is hidden whenever the other is
    // shown, and the Expand button is there only while folded.
    EXPECT_FALSE(m->fraClock->isHidden());
    EXPECT_FALSE(m->cmdExpandClock->isHidden());
    EXPECT_EQ(m->cmdExpandClock->text(), "Expand");
    gSave_Picture(m, "master_clock_shrunk");
    QTest::mouseClick(m->cmdExpandClock, Qt::LeftButton);
    EXPECT_FALSE(m->gbClock_Shrunk());
    EXPECT_FALSE(m->fraTMK->isHidden());
    EXPECT_TRUE(m->cmdExpandClock->isHidden());
    gSave_Picture(m, "master_clock_panel");
}

TEST_F(ClockPanel, ThePlatformPlateOpensThePlatformSelection) {
    gsMy_Platform = "A";
    m->gSet_Platform_Name();
    QTest::mouseClick(m->cmdPlatform, Qt::LeftButton);
    frmPlatformSelect& p = gfrmPlatformSelect();
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.txtPlatform->text(), "A");
    // The label changes only when the selection accepts a new name.
    EXPECT_EQ(m->cmdPlatform->text(), "Platform  A");
    p.txtPlatform->setText("BLUE");
    // Accepting is what carries the name back to the master's caption; the text typed in the
    // selection has no effect before that.
    p.cmdAccept_Click();
    EXPECT_EQ(m->cmdPlatform->text(), "Platform  BLUE");
}

} // namespace
} // namespace ty
