// The competition clock on the Time Keeper window: its states and their transitions, the
// countdown driven by the one-second duty, typed times, the buttons by state and tech stop,
// and what each step sends, on a Time Keeper station and on the master.

#include <QTest>
#include <functional>

#include "engine/engine_state.h"
#include "officials_consoles/time_keeper_access.h"
#include "platform/tick_count.h"
#include "shell/clock_rules.h"
#include "shell/frm_timers.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "time_keeper_fixture.h"

namespace ty {
namespace {

using Calls = std::vector<std::string>;

// Fixture for the clock tests. As the cases below use them, the states are 0 control given up, 1
// stopped, 2 a time being typed, 3 running and 5 expired; state 4 offers the same buttons as 1.
class TimeKeeperClock : public test::TimeKeeperTest {
protected:
    // What went out to the master and the console, in order.
    Calls mSent() const {
        // Other recorded calls, such as display updates, are filtered out. The order of those kept
        // is preserved, which matters where a stop must precede a time.
        return fake.only({"gTMK_Send_Time_to_TLY", "gTMK_Send_Clock_Event", "gSend_to_TKconsole",
                          "gTLY_Transmit_Clock_Time", "gTLY_Transmit_Clock_Starts",
                          "gTLY_Transmit_Clock_Stops"});
    }
    // Reads the caption and not the globals, so a test also fails when the clock changed but the
    // window was not told.
    static std::string mLeft(const frmTimeKeeper* w) { return w->lblClockDisplay->text().toStdString(); }
    // Writes the globals alone. The window's caption, its buttons and the running flag stay as
    // they were, and a test that needs them in step must set them itself.
    static void mSet_Clock(int16_t iState, int16_t iMin, int16_t iSec, int16_t iSet_Min, int16_t iSet_Sec) {
        giClock_State = iState;
        giClock_Minutes = iMin;
        giClock_Seconds = iSec;
        giClock_Set_Minutes = iSet_Min;
        giClock_Set_Seconds = iSet_Sec;
    }
};

// With false the station starts without control of the clock. It still offers the buttons of a
// stopped clock, with the typing box visible but disabled.
TEST_F(TimeKeeperClock, StationRoleStartLeavesTheClockStoppedAtOneMinute) {
    frmTimeKeeper* w = gStart_Station(false);
    EXPECT_EQ(giClock_State, 1);
    EXPECT_EQ(mLeft(w), "1:00");
    EXPECT_EQ(w->txtNewTime->text(), "1:00");
    EXPECT_FALSE(w->txtNewTime->isEnabled());
    EXPECT_EQ(gsShown_Buttons(w),
              (Calls{"Choose Time", "15 Minutes", "10 Minutes", "2 Minutes", "1  Minute", "RESET", "START"}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Time keeper");
    EXPECT_TRUE(w->lblTLYasTMK->isHidden());
    // Until the master answers, the station shows that it has no connection.
    EXPECT_FALSE(w->lblMsgMajor[0]->isHidden());
    EXPECT_EQ(w->lblMsgMajor[0]->text(), "No Connection to TallyMaster");
}

TEST_F(TimeKeeperClock, SetUpReportsTheTimeAndKeepsARunningClockRunning) {
    giMy_Task = 2;
    // A clock in mid-run: 42 seconds left of a set time of 1:00, as a station would find it when
    // it takes over.
    mSet_Clock(3, 0, 42, 1, 0);
    gbClock_Running = true;
    // The window is built by hand because the clock values must already be in place when
    // gInitialize reads them.
    auto* w = new frmTimeKeeper;
    gfrmTimeKeeper = w;
    w->lblMy_Task->setText("2");
    w->lblTask_Position->setText("0");
    w->gInitialize();
    // The state becomes 1 while the running flag remains true, so the two must not be treated as
    // one piece of information.
    EXPECT_EQ(giClock_State, 1);
    EXPECT_TRUE(gbClock_Running) << "the set-up does not touch the running flag";
    // A clock taken over while it runs keeps the athlete's whole time as its set time: the 30-s
    // rule counts from it.
    EXPECT_EQ(giClock_Set_Minutes, 1) << "the set time stays";
    EXPECT_EQ(giClock_Set_Seconds, 0);
    EXPECT_EQ(giClock_Minutes, 0);
    EXPECT_EQ(giClock_Seconds, 42);
    EXPECT_EQ(w->lblClockDisplay->text(), "0:42");
    // The set-up reports the time once and sends no start or stop event.
    EXPECT_EQ(mSent(), (Calls{"gTMK_Send_Time_to_TLY()"}));
}

// Every transition of the station that runs the clock, each through the window's own
// controls where the Time Keeper has one: a button that the state hides cannot be clicked,
// so its event changes nothing.
TEST_F(TimeKeeperClock, StateTransitionsTable) {
    // One thing that can happen to the clock, with the name that is printed when a row of the
    // table fails.
    struct Event {
        const char* sName;
        std::function<void(frmTimeKeeper*)> act;
    };
    // Takes a pointer to a button member and returns an action that clicks this button on a given
    // window. The mouse event is sent only if the button is visible and enabled, as it would be
    // for an operator.
    auto click = [](QPushButton* frmTimeKeeper::*button) {
        return [button](frmTimeKeeper* w) {
            QPushButton* b = w->*button;
            if (b->isVisible() && b->isEnabled())
                QTest::mouseClick(b, Qt::LeftButton);
        };
    };
    const Event preset{"15 Minutes", click(&frmTimeKeeper::cmd15Minutes)};
    const Event choose{"Choose Time", click(&frmTimeKeeper::cmdChooseTime)};
    const Event reset{"RESET", click(&frmTimeKeeper::cmdResetClock)};
    const Event start{"START", click(&frmTimeKeeper::cmdStartClock)};
    const Event stop{"STOP", click(&frmTimeKeeper::cmdStopClock)};
    const Event enter{"Enter in the box", [](frmTimeKeeper* w) {
                          if (w->txtNewTime->isEnabled())
                              QTest::keyClick(w->txtNewTime, Qt::Key_Return);
                      }};
    // These events call the window's methods directly, past the buttons, so they act in states
    // where the matching button is hidden.
    const Event stop_elsewhere{"a stop from elsewhere", [](frmTimeKeeper* w) { w->gStop_Timer(); }};
    const Event set_elsewhere{"a set from elsewhere",
                              [](frmTimeKeeper* w) { w->gSet_Countdown_Clock(1, 0, -1, -1); }};
    const Event cede{"cede", [](frmTimeKeeper* w) { w->gCede_TimeKeeper_Control(); }};

    // One row of the table: state and time left before, the event, then state and time left after.
    struct Case {
        int16_t iFrom;
        int16_t iMin, iSec; // time left before; set time 1:00
        // A reference, so each row points to one of the named events above, which live until the
        // end of the test.
        const Event& event;
        int16_t iTo;
        const char* sLeft; // time left after
    } cases[] = {
        {1, 0, 42, preset, 1, "15:00"},
        {4, 0, 42, preset, 1, "15:00"},
        {5, 0, 0, preset, 1, "15:00"},
        {3, 0, 42, preset, 3, "0:42"}, // hidden while running
        {1, 0, 42, choose, 2, "0:42"},
        {5, 0, 0, choose, 2, "0:00"},
        {3, 0, 42, choose, 3, "0:42"},
        {2, 0, 42, enter, 1, "1:00"}, // the emptied box gives the set time
        {1, 0, 42, reset, 1, "1:00"},
        {5, 0, 0, reset, 1, "1:00"},
        {1, 0, 42, start, 3, "0:42"},
        {4, 0, 42, start, 3, "0:42"},
        {5, 0, 0, start, 5, "0:00"}, // no START at 0:00
        {3, 0, 42, stop, 1, "0:42"},
        {1, 0, 42, stop, 1, "0:42"}, // STOP is hidden when stopped
        {0, 0, 42, stop_elsewhere, 1, "0:42"},
        {2, 0, 42, stop_elsewhere, 1, "0:42"},
        {5, 0, 0, stop_elsewhere, 5, "0:00"}, // an expired clock stays expired
        {3, 0, 42, set_elsewhere, 1, "1:00"},
        {2, 0, 42, set_elsewhere, 1, "1:00"},
        {3, 0, 42, cede, 0, "0:42"},
    };
    frmTimeKeeper* w = gStart_Station();
    // Typing and focus changes need an active window; without the wait the Enter rows could be
    // sent before the box can take the keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (const Case& c : cases) {
        // Every row sets the full clock again, so that the outcome of one row cannot leak into the
        // next. Control is restored as well.
        mSet_Clock(c.iFrom, c.iMin, c.iSec, 1, 0);
        giTimeKeeper_Control = 1;
        gbClock_Running = c.iFrom == 3;
        // mSet_Clock leaves the caption alone, so it is written here; otherwise a row that changes
        // nothing would compare with the time of the row before.
        w->lblClockDisplay->setText(QString::fromStdString(gsClock_Text(c.iMin, c.iSec)));
        // The buttons are adjusted to the row's state before the event, since the click action
        // looks at their visibility.
        w->gTMK_Adjust_Buttons();
        // Setting state 2 does not start an entry by itself. The handler is called directly
        // because the button is disabled in that state and a click would be lost.
        if (c.iFrom == 2) // a time being typed
            w->cmdChooseTime_Click();
        c.event.act(w);
        // The row is named in the message as state plus event, for example "5 + START" for the
        // start that must be impossible at 0:00.
        EXPECT_EQ(giClock_State, c.iTo) << c.iFrom << " + " << c.event.sName;
        EXPECT_EQ(mLeft(w), c.sLeft) << c.iFrom << " + " << c.event.sName;
    }
}

TEST_F(TimeKeeperClock, StationCountsDownEachSecondAndExpiresAtZero) {
    frmTimeKeeper* w = gStart_Station();
    QTest::mouseClick(w->cmdStartClock, Qt::LeftButton);
    // The time goes out before the start event, so the master knows what is being counted when it
    // hears of the start.
    EXPECT_EQ(mSent(), (Calls{"gTMK_Send_Time_to_TLY()", "gTMK_Send_Clock_Event(True,False)"}));
    EXPECT_TRUE(gbClock_Running);
    EXPECT_EQ(gsShown_Buttons(w), (Calls{"STOP"}));
    fake.clear();

    gTick(1);
    EXPECT_EQ(mLeft(w), "0:59");
    EXPECT_EQ(w->txtNewTime->text(), "1:00") << "the box shows the set time";
    // A counted second makes exactly one report to the master, followed by one refresh of the
    // station's own displays.
    EXPECT_EQ(fake.calls, (Calls{"gTMK_Send_Time_to_TLY()", "gUpdate_My_Time_Displays()"}));
    // 59 less 58 leaves 1. The clock must still be in state 3 here, since it expires on reaching
    // 0:00 and not a second early.
    gTick(58);
    EXPECT_EQ(mLeft(w), "0:01");
    EXPECT_EQ(giClock_State, 3);
    fake.clear();

    gTick(1);
    EXPECT_EQ(mLeft(w), "0:00");
    EXPECT_EQ(giClock_State, 5);
    EXPECT_FALSE(gbClock_Running);
    // The stop goes out before the time that shows the expiry.
    EXPECT_EQ(mSent(), (Calls{"gTMK_Send_Clock_Event(False,True)", "gTMK_Send_Time_to_TLY()"}));
    // An expired clock offers the same buttons as a stopped one except START, because there is no
    // time left to count.
    EXPECT_EQ(gsShown_Buttons(w),
              (Calls{"Choose Time", "15 Minutes", "10 Minutes", "2 Minutes", "1  Minute", "RESET"}));
    fake.clear();
    gTick(5);
    EXPECT_EQ(mLeft(w), "0:00");
    EXPECT_TRUE(fake.calls.empty()) << "a stopped clock is not counted";
}

// Starting and counting are separate: the start is accepted without control, but the second's duty
// leaves the time alone until giTimeKeeper_Control is 1.
TEST_F(TimeKeeperClock, StationCountsOnlyWhileItKeepsTheClock) {
    frmTimeKeeper* w = gStart_Station(false);
    w->gStart_Timer();
    fake.clear();
    gTick(3);
    EXPECT_EQ(mLeft(w), "1:00") << "control 0: the clock can be started but is not counted";
    EXPECT_TRUE(fake.calls.empty());
    giTimeKeeper_Control = 1;
    // The three seconds that passed without control are not made up for: 1:00 less the three new
    // ones gives 0:57.
    gTick(3);
    EXPECT_EQ(mLeft(w), "0:57");
}

// Runs the real timer routine instead of the fixture's gTick, to show that ticks shorter than a
// second add up to whole seconds.
TEST_F(TimeKeeperClock, TheSharedTickDrivesTheStationsCountdown) {
    frmTimeKeeper* w = gStart_Station();
    uint64_t lNow = 1000000;
    // The source reads a local variable by reference, so the former source must be back before
    // this function ends.
    TickSource previous = gSet_Tick_Source([&lNow] { return lNow; });
    gStart_Heartbeat(false);
    w->gStart_Timer();
    // 25 ticks of 100 ms make 2500 ms. Two whole seconds are counted, the remaining half is not,
    // and 1:00 becomes 0:58.
    for (int i = 0; i < 25; ++i) { // 2.5 seconds of 100 ms ticks
        lNow += 100;
        gfrmTimers().tmrClient_Timer();
    }
    gStop_Heartbeat(false);
    gSet_Tick_Source(previous);
    EXPECT_EQ(mLeft(w), "0:58");
}

// The master tells its clients through its own set of messages and counts only while
// gbTMK_Panel_Shown is true. Three seconds are enough to follow the clock to its end.
TEST_F(TimeKeeperClock, MasterCountsWhileItsPanelIsShownAndTellsEveryClient) {
    frmTimeKeeper* w = gStart_Master_Window();
    w->gSet_Countdown_Clock(0, 3, -1, -1);
    EXPECT_EQ(mSent(), (Calls{"gTLY_Transmit_Clock_Time(-1)"}));
    EXPECT_EQ(fake.only({"gAdjust_TLY_TMK_Buttons"}), (Calls{"gAdjust_TLY_TMK_Buttons()"}));
    fake.clear();
    w->gStart_Timer();
    EXPECT_EQ(mSent(), (Calls{"gTLY_Transmit_Clock_Starts()"}));
    EXPECT_TRUE(gbClock_Running);
    EXPECT_EQ(giClock_State, 3);
    fake.clear();

    // With the panel away the clock keeps its running flag but stands still at 3 seconds.
    gbTMK_Panel_Shown = false;
    gTick(1);
    EXPECT_EQ(giClock_Seconds, 3) << "no countdown without the panel";
    gbTMK_Panel_Shown = true;
    gTick(2);
    EXPECT_EQ(mLeft(w), "0:01");
    // Two counted seconds, from 3 to 1, give two time messages, one for each.
    EXPECT_EQ(mSent(), (Calls{"gTLY_Transmit_Clock_Time(-1)", "gTLY_Transmit_Clock_Time(-1)"}));
    fake.clear();
    // The last second sends the stop first and the time of 0:00 after it, the same order as on a
    // station.
    gTick(1);
    EXPECT_EQ(giClock_State, 5) << "expired, although the master's stop records a stopped clock";
    EXPECT_FALSE(gbClock_Running);
    EXPECT_EQ(mSent(), (Calls{"gTLY_Transmit_Clock_Stops()", "gTLY_Transmit_Clock_Time(-1)"}));
}

// On the master the running flag decides whether a second is counted, not the state number.
TEST_F(TimeKeeperClock, MasterCountsWhileTheClockRunsWhateverItsState) {
    frmTimeKeeper* w = gStart_Master_Window();
    w->gSet_Countdown_Clock(0, 30, -1, -1);
    w->gStart_Timer();
    ASSERT_EQ(giClock_State, 3);
    // Flagged running in another state (the countdown set anew while it runs leaves state 1):
    // the master's second still counts it and tells the clients.
    int16_t iLeft = 30;
    // Each state other than 3 gets one second, with the flag raised anew before it. Five seconds
    // take the clock from 30 to 25, and the two that follow in state 3 leave 23.
    for (int16_t iState : {0, 1, 2, 4, 5}) {
        giClock_State = iState;
        gbClock_Running = true;
        fake.clear();
        gTick(1);
        EXPECT_EQ(giClock_Seconds, --iLeft) << "state " << iState;
        EXPECT_EQ(mSent(), (Calls{"gTLY_Transmit_Clock_Time(-1)"})) << "state " << iState;
    }
    giClock_State = 3;
    gTick(2);
    EXPECT_EQ(mLeft(w), "0:23");
}

TEST_F(TimeKeeperClock, MasterStartSetsTheAttemptClockAndStopKeepsTheAthletesTime) {
    frmTimeKeeper* w = gStart_Master_Window();
    // The start takes the athlete's number from the first record of gCURRENT, so that record is
    // filled before the clock is started.
    gCURRENT.resize(2);
    gCURRENT[0].iStart_Number = 12;
    gCURRENT[0].sngSN_Requested_Weight = 101;
    giAthlete_Count = 1;
    giCompetition_Status = 2;
    // One minute at status 2 counts as an attempt clock, and the start then records athlete 12 as
    // the one on the clock.
    w->gSet_Countdown_Clock(1, 0, -1, -1);
    EXPECT_TRUE(gbClock_Is_Attempt_Clock);
    w->gStart_Timer();
    EXPECT_EQ(giAthlete_on_Clock, 12);
    // 60 less 19 seconds leaves 41, which the stop copies into the separate stopped time.
    gTick(19);
    w->gStop_Timer();
    EXPECT_EQ(giClock_State, 1);
    EXPECT_EQ(giStopped_Minutes, 0);
    EXPECT_EQ(giStopped_Seconds, 41);
}

// Two results are checked for each set: the time that a reset will return to, and whether the
// clock counts as an attempt clock, which depends on the competition status and the time.
TEST_F(TimeKeeperClock, SettingTheCountdownDecidesTheClockRules) {
    frmTimeKeeper* w = gStart_Station();
    struct Case {
        // At status 1 a clock of 1:00 is an attempt clock and one of 2:00 is not; at status 6 even
        // 1:00 is not.
        int16_t iStatus;
        // The set time is used as given when both its parts are 0 or more, so 0:41 left with 1:00
        // keeps 1:00. If either part is negative the time left becomes the set time: 2:30 with 1
        // and -5 gives 2:30.
        int16_t iMin, iSec, iSet_Min, iSet_Sec;
        bool bAttempt;
        const char* sSet;
    } cases[] = {
        {1, 1, 0, -1, -1, true, "1:00"},  {1, 2, 0, -1, -1, false, "2:00"}, {2, 10, 0, -1, -1, true, "10:00"},
        {4, 0, 41, 1, 0, true, "1:00"},   {6, 1, 0, -1, -1, false, "1:00"}, {5, 2, 30, -1, 0, true, "2:30"},
        {4, 2, 30, 1, -5, false, "2:30"}, // one negative set value is enough
    };
    for (const Case& c : cases) {
        giCompetition_Status = c.iStatus;
        w->gSet_Countdown_Clock(c.iMin, c.iSec, c.iSet_Min, c.iSet_Sec);
        EXPECT_EQ(gbClock_Is_Attempt_Clock, c.bAttempt) << c.iStatus << " " << c.sSet;
        EXPECT_EQ(gsClock_Text(giClock_Set_Minutes, giClock_Set_Seconds), c.sSet);
        EXPECT_EQ(w->txtNewTime->text().toStdString(), c.sSet) << "the displays show the set time";
    }
}

// Setting 0:00 leads straight to state 5 without any countdown. A reset cannot leave it, because
// the set time it returns to is 0:00 as well.
TEST_F(TimeKeeperClock, ZeroTimeExpiresAndHidesStart) {
    frmTimeKeeper* w = gStart_Station();
    w->gSet_Countdown_Clock(0, 0, -1, -1);
    EXPECT_EQ(giClock_State, 5);
    EXPECT_TRUE(w->cmdStartClock->isHidden());
    EXPECT_EQ(mLeft(w), "0:00");
    w->gReset_Timer();
    EXPECT_EQ(giClock_State, 5) << "a reset to a set time of 0:00 stays expired";
}

TEST_F(TimeKeeperClock, ResetReturnsToTheSetTimeAndReportsTwice) {
    frmTimeKeeper* w = gStart_Station();
    w->gStart_Timer();
    // 18 seconds bring the clock to 0:42, so the return to 1:00 is a visible change.
    gTick(18);
    w->gStop_Timer();
    fake.clear();
    QTest::mouseClick(w->cmdResetClock, Qt::LeftButton);
    EXPECT_EQ(giClock_State, 1);
    EXPECT_EQ(mLeft(w), "1:00");
    // One click on RESET gives two identical reports; code that counts the messages must allow for
    // this.
    EXPECT_EQ(mSent(), (Calls{"gTMK_Send_Time_to_TLY()", "gTMK_Send_Time_to_TLY()"}));
}

TEST_F(TimeKeeperClock, PresetsSetTheirTimeAndFollowOneselfCanBeThreeMinutes) {
    frmTimeKeeper* w = gStart_Station();
    QTest::mouseClick(w->cmd10Minutes, Qt::LeftButton);
    EXPECT_EQ(mLeft(w), "10:00");
    QTest::mouseClick(w->cmd15Minutes, Qt::LeftButton);
    EXPECT_EQ(mLeft(w), "15:00");
    QTest::mouseClick(w->cmd1Minute, Qt::LeftButton);
    EXPECT_EQ(mLeft(w), "1:00");
    QTest::mouseClick(w->cmd2Minutes, Qt::LeftButton);
    EXPECT_EQ(mLeft(w), "2:00");
    // The number of minutes governs both the caption of the button and the time it sets, so the
    // same button gives 2:00 before this call and 3:00 after it.
    w->gSet_Follow_Oneself_Time(3);
    EXPECT_EQ(w->cmd2Minutes->text(), "3 Minutes");
    QTest::mouseClick(w->cmd2Minutes, Qt::LeftButton);
    EXPECT_EQ(mLeft(w), "3:00");
    // A preset changes the set time together with the time left, so a later reset returns to the
    // preset.
    EXPECT_EQ(gsClock_Text(giClock_Set_Minutes, giClock_Set_Seconds), "3:00");
    w->gSet_Follow_Oneself_Time(2);
    EXPECT_EQ(w->cmd2Minutes->text(), "2 Minutes");
    EXPECT_EQ(giFollow_Oneself_Minutes, 2);
}

TEST_F(TimeKeeperClock, RefusedStartChangesNothing) {
    frmTimeKeeper* w = gStart_Station();
    // The button stays visible and clickable while the start is disabled, so the refusal has to
    // come from the start itself. It leaves state and flag alone and sends nothing.
    gbClock_Start_Disabled = true;
    QTest::mouseClick(w->cmdStartClock, Qt::LeftButton);
    EXPECT_EQ(giClock_State, 1);
    EXPECT_FALSE(gbClock_Running);
    EXPECT_FALSE(w->cmdStartClock->isHidden());
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(fake.errors.empty() && boxes.empty()) << "no message";
}

// Covers how a typed text becomes a time and how the entry ends. The rows run in order on one
// window, and the last depends on the time left by the one before.
TEST_F(TimeKeeperClock, TypedTimes) {
    frmTimeKeeper* w = gStart_Station();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    struct Case {
        // Seconds above 59 carry over: 1:75 is 2:15. Minutes stop at 59, so 59:75 gives 59:15 and
        // 100 gives 59:00. A fraction ends in whole minutes, 0:00 ends as 1:00, and 4:5 means five
        // seconds, not fifty.
        const char* sTyped;
        // Return, Enter on the keypad and Tab are all accepted as the end of an entry.
        Qt::Key key;
        const char* sTime;
    } cases[] = {
        {"1:75", Qt::Key_Return, "2:15"},  {"59:75", Qt::Key_Enter, "59:15"},
        {"100", Qt::Key_Tab, "59:00"},     {"1.5", Qt::Key_Return, "2:00"},
        {"0.5", Qt::Key_Return, "1:00"},   {"0:00", Qt::Key_Return, "1:00"},
        {" 4:5 ", Qt::Key_Return, "4:05"}, {"", Qt::Key_Return, "4:05"}, // empty: the set time stays
    };
    for (const Case& c : cases) {
        QTest::mouseClick(w->cmdChooseTime, Qt::LeftButton);
        ASSERT_EQ(giClock_State, 2);
        EXPECT_TRUE(w->txtNewTime->hasFocus());
        EXPECT_TRUE(w->gbEntering_Time());
        // The box is emptied when it opens, so the typed characters are not appended to the former
        // set time.
        EXPECT_EQ(w->txtNewTime->text(), "");
        EXPECT_EQ(gsShown_Buttons(w), (Calls{"Choose Time (disabled)"}));
        QTest::keyClicks(w->txtNewTime, c.sTyped);
        // Messages from opening the box are dropped here, so the check below sees what the key
        // press alone sends.
        fake.clear();
        QTest::keyClick(w->txtNewTime, c.key);
        EXPECT_EQ(giClock_State, 1) << c.sTyped;
        EXPECT_EQ(mLeft(w), c.sTime) << c.sTyped;
        EXPECT_EQ(gsClock_Text(giClock_Set_Minutes, giClock_Set_Seconds), c.sTime) << c.sTyped;
        EXPECT_FALSE(w->gbEntering_Time());
        EXPECT_FALSE(w->txtNewTime->isEnabled());
        // Like RESET, an applied entry reports the time twice.
        EXPECT_EQ(mSent(), (Calls{"gTMK_Send_Time_to_TLY()", "gTMK_Send_Time_to_TLY()"})) << c.sTyped;
    }
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(TimeKeeperClock, TypedTimeIsAppliedWhenTheBoxLosesTheFocus) {
    frmTimeKeeper* w = gStart_Station();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The console must be in service before the box is opened, or the message that goes with the
    // opening would be missed.
    gbTKconsole_In_Service = true;
    QTest::mouseClick(w->cmdChooseTime, Qt::LeftButton);
    QTest::keyClicks(w->txtNewTime, "7:30");
    // No key ends this entry; moving the focus to another widget is enough to apply it.
    w->txtDummyFocus->setFocus();
    EXPECT_EQ(mLeft(w), "7:30");
    EXPECT_EQ(giClock_State, 1);
    // The console receives "[DIS]" when the typing starts and "[ENA]" when it ends, so the two
    // messages must stay in pairs.
    EXPECT_EQ(fake.only({"gSend_to_TKconsole"}),
              (Calls{"gSend_to_TKconsole([DIS])", "gSend_to_TKconsole([ENA])"}));
}

TEST_F(TimeKeeperClock, AnOverflowingEntryIsReportedAndLeavesTheClockAsItWas) {
    frmTimeKeeper* w = gStart_Station();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::mouseClick(w->cmdChooseTime, Qt::LeftButton);
    // 40000 lies above 32767, the largest value of a signed 16-bit number, and therefore fails in
    // the conversion before any limit on the minutes can apply.
    QTest::keyClicks(w->txtNewTime, "40000");
    fake.clear();
    QTest::keyClick(w->txtNewTime, Qt::Key_Return);
    EXPECT_EQ(fake.errors,
              (Calls{"ERROR in procedure frmTimeKeeper: txtNewTime_LostFocus|Error number 6: Overflow"}));
    // The failed entry leaves the box open in state 2, with the old time untouched and nothing
    // sent to the master.
    EXPECT_EQ(giClock_State, 2);
    EXPECT_TRUE(w->txtNewTime->isEnabled());
    EXPECT_EQ(gsClock_Text(giClock_Minutes, giClock_Seconds), "1:00");
    EXPECT_EQ(mSent(), Calls{});
    // The entry is applied again only after the box has lost and regained the focus.
    QTest::keyClick(w->txtNewTime, Qt::Key_Return);
    // Still one error: the second Return did not run the conversion again.
    EXPECT_EQ(fake.errors.size(), 1u);
    // Leaving the box and coming back arms the entry again. The text is then replaced by a valid
    // "2", which gives 2:00.
    w->txtDummyFocus->setFocus();
    w->txtNewTime->setFocus();
    w->txtNewTime->setText("2");
    QTest::keyClick(w->txtNewTime, Qt::Key_Return);
    EXPECT_EQ(mLeft(w), "2:00");
}

TEST_F(TimeKeeperClock, ASetFromElsewhereReplacesATimeBeingTyped) {
    frmTimeKeeper* w = gStart_Station();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::mouseClick(w->cmdChooseTime, Qt::LeftButton);
    // The text is in the box but not confirmed. Disabling a focused box takes its focus away, and
    // a lost focus normally applies the text, so 9:09 must be kept out when the new time closes
    // the box.
    QTest::keyClicks(w->txtNewTime, "9:09");
    w->gSet_Countdown_Clock(2, 0, -1, -1);
    EXPECT_EQ(mLeft(w), "2:00");
    EXPECT_EQ(giClock_State, 1);
    EXPECT_FALSE(w->gbEntering_Time());
    // The set time is checked as well, because a late entry of 9:09 would show there even if the
    // time left were right.
    EXPECT_EQ(gsClock_Text(giClock_Set_Minutes, giClock_Set_Seconds), "2:00");
}

// Compares the visible buttons for each state, first without a tech stop and then with each of the
// three tech stop flags raised alone.
TEST_F(TimeKeeperClock, ButtonsByStateAndTechStop) {
    frmTimeKeeper* w = gStart_Station();
    const Calls stopped{"Choose Time", "15 Minutes", "10 Minutes", "2 Minutes",
                        "1  Minute",   "RESET",      "START"};
    const Calls expired{"Choose Time", "15 Minutes", "10 Minutes", "2 Minutes", "1  Minute", "RESET"};
    struct Case {
        int16_t iState;
        Calls shown;
        // Whether the typing box is enabled, which is expected in state 2 alone and then only
        // without a tech stop.
        bool bBox;
    } cases[] = {{0, {}, false},       {1, stopped, false}, {2, {"Choose Time (disabled)"}, true},
                 {3, {"STOP"}, false}, {4, stopped, false}, {5, expired, false},
                 {7, {}, false}};
    for (bool* flag :
         {static_cast<bool*>(nullptr), &gbJury_Tech_Stop, &gbMarshal_Tech_Stop, &gbTLY_Tech_Stop}) {
        // The null pointer of the first pass means no tech stop, so the table is tried once as it
        // is written before the flags come in.
        if (flag)
            *flag = true;
        for (const Case& c : cases) {
            giClock_State = c.iState;
            w->gTMK_Adjust_Buttons();
            // Any one of the flags hides every button whatever the state, and so overrides the
            // table.
            EXPECT_EQ(gsShown_Buttons(w), flag ? Calls{} : c.shown) << "state " << c.iState;
            EXPECT_EQ(w->txtNewTime->isEnabled(), !flag && c.bBox) << "state " << c.iState;
            EXPECT_FALSE(w->txtNewTime->isHidden()) << "the box stays visible";
        }
        // Lowered before the next pass, so that each flag is shown to be sufficient by itself.
        if (flag)
            *flag = false;
    }
}

TEST_F(TimeKeeperClock, ATechStopWhileRunningStopsTheClockUntilItEnds) {
    frmTimeKeeper* w = gStart_Station();
    w->gStart_Timer();
    gTick(5);
    fake.clear();
    // What the station does on the master's "[JTS]X", then on "[JTS]".
    gbJury_Tech_Stop = true;
    // The calls go through the service table and not through the window, the way the rest of the
    // program reaches it. The timer is stopped first and the buttons are adjusted afterwards.
    gServices.gTMK_Stop_Timer();
    gServices.gTMK_Adjust_Buttons();
    EXPECT_EQ(giClock_State, 1);
    EXPECT_FALSE(gbClock_Running);
    EXPECT_EQ(gsShown_Buttons(w), Calls{});
    EXPECT_EQ(mSent(), (Calls{"gTMK_Send_Clock_Event(False,True)"})) << "a stop sends no time";
    gbJury_Tech_Stop = false;
    gServices.gTMK_Adjust_Buttons();
    EXPECT_EQ(gsShown_Buttons(w),
              (Calls{"Choose Time", "15 Minutes", "10 Minutes", "2 Minutes", "1  Minute", "RESET", "START"}));
    // Five counted seconds leave 0:55. The end of the tech stop brings the buttons back but
    // neither resets nor restarts the clock.
    EXPECT_EQ(mLeft(w), "0:55");
}

TEST_F(TimeKeeperClock, ConsoleLabelFollowsTheConsoleAndTheWindowsVisibility) {
    frmTimeKeeper* station = gStart_Station();
    gbTKconsole_In_Service = true;
    station->gTMK_Adjust_Buttons();
    EXPECT_FALSE(station->lblTKconsole->isHidden());
    EXPECT_EQ(station->lblTKconsole->text(), "Time Keeper console in use");
    gbTKconsole_In_Service = false;
    station->gTMK_Adjust_Buttons();
    EXPECT_TRUE(station->lblTKconsole->isHidden());

    gbTKconsole_In_Service = true;
    // This window is never shown and its position is -1, while the console is in service, so its
    // visibility is the only reason left for hiding the label.
    auto* hidden = new frmTimeKeeper;
    hidden->lblTask_Position->setText("-1");
    hidden->gTMK_Adjust_Buttons();
    EXPECT_TRUE(hidden->lblTKconsole->isHidden()) << "a hidden window shows no console label";
}

TEST_F(TimeKeeperClock, MasterAdjustLeavesTheFocusWhereItIsWhileTheWindowIsHidden) {
    frmTimeKeeper* w = gStart_Master_Window();
    // An edit box in another window holds the focus, as a field of the master's panel would while
    // somebody types in it.
    QLineEdit panel_box;
    panel_box.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel_box));
    panel_box.setFocus();
    // State 2 would give the focus to the typing box on a visible window. Here the box must become
    // enabled without taking the focus from the other window.
    giClock_State = 2;
    w->gTMK_Adjust_Buttons();
    EXPECT_TRUE(panel_box.hasFocus());
    EXPECT_TRUE(w->txtNewTime->isEnabled());
}

// A console command acts like a click on the matching button: nothing happens if the button is not
// available in the present state.
TEST_F(TimeKeeperClock, ConsoleCommandsActOnlyThroughEnabledButtonsAndAreAnswered) {
    frmTimeKeeper* w = gStart_Station();
    gbTKconsole_In_Service = true;
    // Makes "[TK2]" give 3:00, so the row also shows that the command uses the minutes currently
    // set for that button.
    w->gSet_Follow_Oneself_Time(3);
    struct Case {
        const char* sTag;
        int16_t iState_Before;
        bool bStart_Disabled;
        int16_t iState_After;
        const char* sLeft;
        // An answer tells the console that the button was available, not that the clock changed:
        // "[TKG]" in state 1 with the start disabled leaves the state at 1 and is still answered.
        bool bAnswered;
    } cases[] = {
        {"[TK3]", 1, false, 1, "10:00", true}, {"[TK2]", 5, false, 1, "3:00", true},
        {"[TK1]", 4, false, 1, "1:00", true},  {"[TKG]", 1, false, 3, "1:00", true},
        {"[TK1]", 3, false, 3, "1:00", false}, // 1  Minute is disabled while running
        {"[TKG]", 3, false, 3, "1:00", false}, {"[TKS]", 3, false, 1, "1:00", true},
        {"[TKS]", 1, false, 1, "1:00", false}, {"[TKG]", 1, true, 1, "1:00", true}, // refused, still answered
        {"[TKG]", 5, false, 5, "1:00", false}, {"[TK1]", 2, false, 2, "1:00", false},
        {"[ZZZ]", 1, false, 1, "1:00", false},
    };
    for (const Case& c : cases) {
        // State, refusal flag and time are reset for every row, and the buttons are adjusted after
        // that, because the command looks at the buttons.
        giClock_State = c.iState_Before;
        gbClock_Start_Disabled = c.bStart_Disabled;
        giClock_Minutes = 1;
        giClock_Seconds = 0;
        w->lblClockDisplay->setText("1:00");
        w->gTMK_Adjust_Buttons();
        fake.clear();
        w->gProcess_Data_from_TKconsole(c.sTag, "");
        EXPECT_EQ(giClock_State, c.iState_After) << c.sTag << " in " << c.iState_Before;
        EXPECT_EQ(mLeft(w), c.sLeft) << c.sTag << " in " << c.iState_Before;
        // A tag without an available button, or an unknown one such as "[ZZZ]", gets no answer at
        // all, not even an error.
        EXPECT_EQ(fake.only({"gSend_to_TKconsole"}),
                  c.bAnswered ? Calls{"gSend_to_TKconsole([FLS])"} : Calls{})
            << c.sTag << " in " << c.iState_Before;
    }
}

} // namespace
} // namespace ty
