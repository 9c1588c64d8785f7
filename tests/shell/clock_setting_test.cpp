/*
 * Follows a request to set the attempt clock from gSet_Clock to the window that carries it out,
 * and the clock's time on to the displays and the referees. Depending on giMy_Task and
 * giTimeKeeper_Control, a request is passed to another station, delayed on the Time Keeper
 * window's timer, or carried out at once; on the master gbClock_Setting_Owed remembers one not yet
 * made, for gMake_Owed_Clock_Setting. gUpdate_My_Time_Displays copies the clock globals into the
 * open windows. The fixture collects window calls in log, referee signals in refs and
 * transmissions in fake.calls.
 */
#include "shell/clock_setting.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/program_wiring.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/officials_roles.h"
#include "shell/recording_window.h"
#include "shell/shell_fixture.h"
#include "shell/task_slots.h"
#include "support/fake_time_keeper.h"

namespace ty {

namespace {

// A task window with the clock labels every kind but the Time Keeper's carries.
class ClockWindow : public test::RecordingWindow {
public:
    // This class is local to the test, so the code under test cannot use its members; the object
    // names are what it can find the labels by. As children of the window, the labels are deleted
    // with it.
    ClockWindow(std::string sName, std::vector<std::string>& log) : RecordingWindow(std::move(sName), log) {
        lblClock = new QLabel(this);
        lblClock->setObjectName("lblClock");
        lblInitialClock = new QLabel(this);
        lblInitialClock->setObjectName("lblInitialClock");
    }
    QLabel* lblClock;
    QLabel* lblInitialClock;
};

// The master's window: its clock labels and its Time Keeper panel.
class MasterWindow : public ClockWindow {
public:
    // The two panel fields carry the names that the Time Keeper window uses as well, so on the
    // master the time has to reach them in both windows.
    MasterWindow(std::string sName, std::vector<std::string>& log) : ClockWindow(std::move(sName), log) {
        lblClockDisplay = new QLabel(this);
        lblClockDisplay->setObjectName("lblClockDisplay");
        txtNewTime = new QLineEdit(this);
        txtNewTime->setObjectName("txtNewTime");
    }
    QLabel* lblClockDisplay;
    QLineEdit* txtNewTime;
};

class ClockSetting : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        iMy_Task = giMy_Task;
        gInitialize_Session();
        gbClock_Running = false;
        gbClock_Is_Attempt_Clock = true;
        giAthlete_on_Clock = 0;
        giFollow_Oneself_Minutes = 2;
        gbRJB_Enabled = false;
        // Athlete 7 is up again after his own attempt in the snatch.
        gCURRENT.assign(1, AthleteRecord{});
        // Athlete 7 is both up and last in the sequence, and with status 2 his next clock is 2:00
        // of 2:00. The tests below see it as gSet_Countdown_Clock(2,0,2,0).
        gCURRENT[0].iStart_Number = 7;
        gCURRENT[0].sFamily_Name = "SEVEN";
        gLift_Sequence.assign(1, LiftSequenceRecord{});
        gLift_Sequence[0].iStart_Number = 7;
        giCompetition_Status = 2;
        // Drops what the set-up itself recorded, so a test sees its own calls alone.
        fake.clear();
        gShell_Hooks.gREF_Send_90_Seconds = [this] { refs.push_back("gREF_Send_90_Seconds"); };
        gShell_Hooks.gREF_Send_Final_Warning = [this] { refs.push_back("gREF_Send_Final_Warning"); };
        gShell_Hooks.gREF_Send_Time_Expired = [this] { refs.push_back("gREF_Send_Time_Expired"); };
        gNet_Hooks.gSend_to_RefereeJunctionBox = [this](const std::string& s) { refs.push_back("box " + s); };
    }
    void TearDown() override {
        giMy_Task = iMy_Task;
        gInitialize_Session();
        gbClock_Running = false;
        gbClock_Is_Attempt_Clock = false;
        giTimeKeeper_Control = 0;
        gbRJB_Enabled = false;
        giClock_State = 1;
        // The hook from SetUp captures this fixture; left in place, it could write into a
        // destroyed object during a later test.
        gNet_Hooks = NetworkHooks{};
        ShellTest::TearDown();
    }
    // The Time Keeper window: slot 0 of a Time Keeper station, or the master's own.
    test::FakeTimeKeeper* time_keeper(bool bIn_Slot_0) {
        // gfrmTimeKeeper is set in either case; only a Time Keeper station also has the window in
        // slot 0. The fake logs a setting and leaves the clock globals as they are.
        auto* tk = new test::FakeTimeKeeper("tmk", log);
        gfrmTimeKeeper = tk;
        if (bIn_Slot_0) {
            gTask_Windows[0] = tk;
            giTask_Numbers[0] = 2;
        }
        return tk;
    }
    // Time left, time set and state go straight into the globals; no display follows until an
    // update is asked for.
    void clock(int16_t m, int16_t s, int16_t sm, int16_t ss, int16_t iState) {
        giClock_Minutes = m;
        giClock_Seconds = s;
        giClock_Set_Minutes = sm;
        giClock_Set_Seconds = ss;
        giClock_State = iState;
    }
    int16_t iMy_Task = -1;
    std::vector<std::string> log;
    std::vector<std::string> refs;
};

} // namespace

TEST_F(ClockSetting, WithATimeKeeperStationInControlTheMasterOnlyPassesTheDelayOn) {
    giMy_Task = 0;
    giTimeKeeper_Control = 1;
    time_keeper(false);
    // The master does not wait out the 5 seconds itself. It sends the delay along, and its own
    // Time Keeper window stays idle although it exists.
    gSet_Clock(5);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"gTLY_Transmit_Set_New_Clock(5)"}));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(gTime_Keeper_Window()->tmrClock_Set_Delay->isActive());
}

TEST_F(ClockSetting, TheTimeKeeperStationArmsOnePendingSettingThatRunsOutUnchanged) {
    giMy_Task = 2;
    giTimeKeeper_Control = 1;
    test::FakeTimeKeeper* tk = time_keeper(true);
    gSet_Clock(5);
    EXPECT_TRUE(tk->tmrClock_Set_Delay->isActive());
    // The delay is given in seconds and the timer counts milliseconds, so 5 becomes 5000.
    EXPECT_EQ(tk->tmrClock_Set_Delay->interval(), 5000);
    EXPECT_TRUE(log.empty());
    // A second request while it waits does not move its end.
    gSet_Clock(2);
    EXPECT_EQ(tk->tmrClock_Set_Delay->interval(), 5000);
    EXPECT_TRUE(log.empty());

    // Calls the timer's handler directly instead of waiting five seconds. The timer has to be
    // stopped by then, since a QTimer repeats unless it is single-shot.
    tk->tmrClock_Set_Delay_Timer();
    EXPECT_FALSE(tk->tmrClock_Set_Delay->isActive());
    EXPECT_EQ(log, (std::vector<std::string>{"tmk:gSet_Countdown_Clock(2,0,2,0)"}));
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(ClockSetting, TheMasterKeepingTimeSetsItsOwnTimeKeeperWindowAfterTheDelay) {
    giMy_Task = 0;
    // Controls 2 and 3 both mean that the master keeps time; each round gets a fresh window with
    // an idle timer.
    for (int16_t iControl : {int16_t(2), int16_t(3)}) {
        log.clear();
        giTimeKeeper_Control = iControl;
        test::FakeTimeKeeper* tk = time_keeper(false);
        gSet_Clock(5);
        ASSERT_TRUE(tk->tmrClock_Set_Delay->isActive());
        // Setting at once cancels the pending setting.
        gSet_Clock(0);
        EXPECT_FALSE(tk->tmrClock_Set_Delay->isActive());
        EXPECT_EQ(log, (std::vector<std::string>{"tmk:gSet_Countdown_Clock(2,0,2,0)"}));
    }
}

// On the master a setting not made at once is owed: while nobody keeps time (nothing is set then),
// while the master's own Time Keeper waits out the delay, and while the Time Keeper station asked
// for it has told no time. Steps in turn, each from what the one before left.
TEST_F(ClockSetting, ASettingNotMadeAtOnceIsOwedAndNothingIsSetWhileNobodyKeepsTime) {
    giMy_Task = 0;
    // 0:52 left of 1:00 is a time that a new setting would not give here, so a change to the
    // master's clock would show.
    clock(0, 52, 1, 0, 1);
    test::FakeTimeKeeper* tk = time_keeper(false);
    struct Step {
        int16_t iControl;
        int16_t iDelay;
        bool bOwed;
    };
    // {1, 0} stays owed despite its zero delay, because passing the request on is not yet a
    // setting. {2, 5} is owed until the timer ends, and {2, 0} settles it. {0, 0} then raises the
    // debt again and {3, 0} settles it a second time.
    for (Step st : {Step{0, 5, true}, Step{0, 0, true}, Step{1, 5, true}, Step{1, 0, true}, Step{2, 5, true},
                    Step{2, 0, false}, Step{0, 0, true}, Step{3, 0, false}}) {
        giTimeKeeper_Control = st.iControl;
        gSet_Clock(st.iDelay);
        EXPECT_EQ(gbClock_Setting_Owed, st.bOwed) << st.iControl << "/" << st.iDelay;
    }
    EXPECT_FALSE(tk->tmrClock_Set_Delay->isActive());
    // Only the master's own Time Keeper window set the clock; with nobody keeping time the
    // master's clock stood as it was.
    EXPECT_EQ(log, (std::vector<std::string>{"tmk:gSet_Countdown_Clock(2,0,2,0)",
                                             "tmk:gSet_Countdown_Clock(2,0,2,0)"}));
    EXPECT_EQ(giClock_Seconds, 52);
    // Only the two steps under control 1 reach the network, each with its delay as given.
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{"gTLY_Transmit_Set_New_Clock(5)", "gTLY_Transmit_Set_New_Clock(0)"}));

    // The master's own Time Keeper makes the owed setting when its delay runs out.
    giTimeKeeper_Control = 2;
    gSet_Clock(5);
    ASSERT_TRUE(gbClock_Setting_Owed);
    tk->tmrClock_Set_Delay_Timer();
    EXPECT_FALSE(gbClock_Setting_Owed);
}

// A setting owed is made by whoever keeps time as the clock changes hands. Rows: who keeps time
// then, the athlete on the clock and his stopped time, whether the clock runs; what is set.
TEST_F(ClockSetting, AnOwedSettingIsMadeByWhoeverKeepsTimeAsTheClockChangesHands) {
    struct Case {
        const char* sWhat;
        int16_t iMy_Task, iControl;
        bool bOwed;
        int16_t iOn_Clock; // the athlete whose clock stopped at 0:30, set 1:00
        bool bRunning;
        const char* sSet_By_Window; // the Time Keeper window's setting, "" for none
        int16_t iLeft, iSet;        // the master's clock after, in seconds
    };
    const char* const sNone = "";
    // Under control 1 the master writes the new time into its own clock: 2:00 gives 120, the
    // stopped 0:30 of 1:00 gives 30 and 60, and another athlete's clock gives a full 60. Under
    // control 2 the setting goes to the window, and because the fake only logs it, the globals
    // stay at 52 and 60, as they do in the rows where nothing is set.
    const Case cases[] = {
        {"the master's own Time Keeper, athlete 7 following himself", 0, 2, true, 0, false,
         "tmk:gSet_Countdown_Clock(2,0,2,0)", 52, 60},
        {"a station taking the clock: athlete 7 following himself", 0, 1, true, 0, false, sNone, 120, 120},
        {"a station taking the clock: athlete 7 back to his own stopped clock", 0, 1, true, 7, false, sNone,
         30, 60},
        {"a station taking the clock after another athlete's clock ran", 0, 1, true, 15, false, sNone, 60,
         60},
        {"nothing owed", 0, 1, false, 0, false, sNone, 52, 60},
        {"nothing owed to the master's own Time Keeper", 0, 2, false, 0, false, sNone, 52, 60},
        {"the clock runs", 0, 1, true, 0, true, sNone, 52, 60},
        {"nobody takes the clock", 0, 0, true, 0, false, sNone, 52, 60},
        {"not the master", 2, 1, true, 0, false, sNone, 52, 60},
    };
    for (const Case& c : cases) {
        log.clear();
        fake.clear();
        giMy_Task = c.iMy_Task;
        giTimeKeeper_Control = c.iControl;
        clock(0, 52, 1, 0, 1);
        giAthlete_on_Clock = c.iOn_Clock;
        giStopped_Minutes = 0, giStopped_Seconds = 30, giStopped_Set_Minutes = 1, giStopped_Set_Seconds = 0;
        gbClock_Running = c.bRunning;
        gbClock_Setting_Owed = c.bOwed;
        test::FakeTimeKeeper* tk = time_keeper(false);
        // Stands for the delay that gSet_Clock(5) would have started. Making the owed setting has
        // to cancel it, or the clock would be set again when the delay ran out.
        if (c.iControl == 2)
            tk->tmrClock_Set_Delay->start(5000);

        gMake_Owed_Clock_Setting();

        EXPECT_EQ(log, std::string(c.sSet_By_Window).empty() ? std::vector<std::string>{}
                                                             : std::vector<std::string>{c.sSet_By_Window})
            << c.sWhat;
        EXPECT_EQ(giClock_Minutes * 60 + giClock_Seconds, c.iLeft) << c.sWhat;
        EXPECT_EQ(giClock_Set_Minutes * 60 + giClock_Set_Seconds, c.iSet) << c.sWhat;
        EXPECT_EQ(giClock_State, 1) << c.sWhat;
        EXPECT_TRUE(fake.calls.empty()) << c.sWhat << ": the station takes the time with the clock";
        // Four conditions have to hold together: this is the master, a setting is owed, the clock
        // stands still and somebody keeps time. If one of them fails, the debt stays as it was and
        // can be settled later.
        const bool bMade = c.iMy_Task == 0 && c.bOwed && !c.bRunning && c.iControl != 0;
        EXPECT_EQ(gbClock_Setting_Owed, c.bOwed && !bMade) << c.sWhat;
        if (bMade && c.iControl == 2) {
            EXPECT_FALSE(tk->tmrClock_Set_Delay->isActive()) << c.sWhat << ": its delay is not waited out";
        }
        // The row with control 2 and nothing owed leaves its timer running; this keeps it from
        // firing during later rows.
        tk->tmrClock_Set_Delay->stop();
    }
    EXPECT_TRUE(gbClock_Is_Attempt_Clock);
}

TEST_F(ClockSetting, NothingChangesWhileTheClockRunsNeitherAtOnceNorWhenAPendingSettingFires) {
    giMy_Task = 2;
    giTimeKeeper_Control = 1;
    test::FakeTimeKeeper* tk = time_keeper(true);
    gSet_Clock(5);
    gbClock_Running = true;
    gSet_Clock(0);
    // With the clock running, even a request for an immediate setting leaves the pending one
    // armed. When that one fires, it sets nothing but still ends, so it does not come back once
    // the clock stops.
    EXPECT_TRUE(tk->tmrClock_Set_Delay->isActive());
    tk->tmrClock_Set_Delay_Timer();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(tk->tmrClock_Set_Delay->isActive());
}

TEST_F(ClockSetting, StationsThatDoNotKeepTheClockDoNothing) {
    struct Case {
        int16_t iMy_Task, iControl;
        bool bAttempt;
    };
    // In turn: a master with nobody in control, the Time Keeper station after ceding the clock,
    // two stations of other kinds, and a master in control of a clock that is not the attempt
    // clock.
    for (Case c :
         {Case{0, 0, true}, Case{2, 3, true}, Case{1, 1, true}, Case{5, 1, true}, Case{0, 2, false}}) {
        giMy_Task = c.iMy_Task;
        giTimeKeeper_Control = c.iControl;
        gbClock_Is_Attempt_Clock = c.bAttempt;
        test::FakeTimeKeeper* tk = time_keeper(false);
        gSet_Clock(5);
        gSet_Clock(0);
        EXPECT_FALSE(tk->tmrClock_Set_Delay->isActive()) << c.iMy_Task << "/" << c.iControl;
    }
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(ClockSetting, ADelayBelowZeroSetsTheClockAtOnce) {
    giMy_Task = 2;
    giTimeKeeper_Control = 1;
    test::FakeTimeKeeper* tk = time_keeper(true);
    // A delay below zero counts as zero, so no timer is started with a negative interval.
    gSet_Clock(-3);
    EXPECT_FALSE(tk->tmrClock_Set_Delay->isActive());
    EXPECT_EQ(log, (std::vector<std::string>{"tmk:gSet_Countdown_Clock(2,0,2,0)"}));
}

TEST_F(ClockSetting, AKeeperWithoutItsTimeKeeperWindowGetsTheErrorBox) {
    giMy_Task = 0;
    giTimeKeeper_Control = 2;
    // There is no time_keeper() call before this, so the master keeps time without a window to
    // hold the timer. The failure ends in an error box that names gSet_Clock and does not reach
    // the caller.
    gSet_Clock(5);
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("ERROR in procedure General: gSet_Clock"), std::string::npos);
}

TEST_F(ClockSetting, TimeTextsReachEveryClockDisplayOfAClient) {
    giMy_Task = 2;
    test::FakeTimeKeeper* tk = time_keeper(true);
    auto* board = new ClockWindow("clk", log);
    // Slot 1 is still empty, so the first update also has to step over a slot without a window.
    gTask_Windows[2] = board;
    giTask_Numbers[2] = 8;
    clock(0, 41, 1, 0, 3);
    gUpdate_My_Time_Displays();
    // The time left goes to lblClockDisplay or lblClock and the time set to txtNewTime or
    // lblInitialClock, depending on the kind of window.
    EXPECT_EQ(tk->lblClockDisplay->text(), "0:41");
    EXPECT_EQ(tk->txtNewTime->text(), "1:00");
    EXPECT_EQ(board->lblClock->text(), "0:41");
    EXPECT_EQ(board->lblInitialClock->text(), "1:00");

    // A kind without clock labels (the decision lights) is simply passed over.
    gTask_Windows[1] = new test::RecordingWindow("dlb", log);
    giTask_Numbers[1] = 9;
    clock(10, 0, 10, 0, 1);
    gUpdate_My_Time_Displays();
    // Slot 1 comes before this board's slot 2, so the new text shows that a window without clock
    // labels does not end the update early.
    EXPECT_EQ(board->lblClock->text(), "10:00");
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(ClockSetting, TheMasterShowsTheTimeOnItsPanelAndItsTimeKeeperWindowAndSignalsTheReferees) {
    giMy_Task = 0;
    auto* master = new MasterWindow("tly", log);
    gTask_Windows[0] = master;
    // The master's window is known both through slot 0 and through this pointer; its Time Keeper
    // window has no slot and is known through gfrmTimeKeeper alone.
    gfrmTallyMaster = master;
    giTask_Numbers[0] = 0;
    test::FakeTimeKeeper* tk = time_keeper(false);
    struct Case {
        int16_t m, s, iState;
        std::vector<std::string> refs;
    };
    // Each row is one display update. 1:29 shows that the signal of 1:30 is not sent again a
    // second later, and 0:00 stays silent in state 3 because the expiry belongs to state 5.
    const std::vector<Case> cases{
        {1, 30, 3, {"gREF_Send_90_Seconds"}},    {1, 29, 3, {}},
        {0, 30, 3, {"gREF_Send_Final_Warning"}}, {0, 0, 3, {}},
        {0, 0, 5, {"gREF_Send_Time_Expired"}},
    };
    for (const Case& c : cases) {
        refs.clear();
        clock(c.m, c.s, 1, 0, c.iState);
        gUpdate_My_Time_Displays();
        EXPECT_EQ(refs, c.refs) << c.m << ":" << c.s;
    }
    // The labels hold the last row: 0:00 left of 1:00.
    EXPECT_EQ(master->lblClock->text(), "0:00");
    EXPECT_EQ(master->lblInitialClock->text(), "1:00");
    EXPECT_EQ(master->lblClockDisplay->text(), "0:00");
    EXPECT_EQ(master->txtNewTime->text(), "1:00");
    EXPECT_EQ(tk->lblClockDisplay->text(), "0:00");
    EXPECT_EQ(tk->txtNewTime->text(), "1:00");
    // The pointer is global and would otherwise still name this test's window afterwards.
    gfrmTallyMaster = nullptr;
}

TEST_F(ClockSetting, AClientHostingTheJunctionBoxOnItsUSBSignalsItDirectly) {
    giMy_Task = 1;
    gTask_Windows[0] = new ClockWindow("mar", log);
    giTask_Numbers[0] = 1;
    clock(1, 30, 1, 0, 3);
    gUpdate_My_Time_Displays();
    // Without gbRJB_Enabled a client sends nothing, even at 1:30.
    EXPECT_TRUE(refs.empty());
    gbRJB_Enabled = true;
    // The time is still 1:30, yet the signal now goes out: it depends on the time at the moment of
    // the update, not on a change of time.
    gUpdate_My_Time_Displays();
    clock(0, 30, 1, 0, 3);
    gUpdate_My_Time_Displays();
    clock(0, 0, 1, 0, 5);
    gUpdate_My_Time_Displays();
    // The client sends the tag to the box itself. Had it used the gREF_ hooks as the master does,
    // their names would stand in refs too.
    EXPECT_EQ(refs, (std::vector<std::string>{"box [T90]", "box [T30]", "box [T00]"}));
}

} // namespace ty

namespace ty {

TEST_F(ClockSetting, TheMastersTimeKeeperWindowTakesTheSettingAndEveryDisplayFollows) {
    // The program's own wiring and the Time Keeper window it starts replace the fake here, so the
    // whole way from gSet_Clock to the labels is run.
    gWire_Program();
    giMy_Task = 0;
    giTimeKeeper_Control = 2;
    auto* master = new MasterWindow("tly", log);
    gTask_Windows[0] = master;
    gfrmTallyMaster = master;
    giTask_Numbers[0] = 0;
    gStart_TimeKeeper();
    ASSERT_TRUE(gTime_Keeper_Window());
    // Without an attempt clock gSet_Clock would do nothing, so the flag is set once more after the
    // window has started.
    gbClock_Is_Attempt_Clock = true;
    gSet_Clock(0);
    EXPECT_EQ(giClock_Minutes, 2); // athlete 7 follows himself
    EXPECT_EQ(giClock_Set_Minutes, 2);
    EXPECT_EQ(master->lblClock->text(), "2:00");
    EXPECT_EQ(master->lblClockDisplay->text(), "2:00");
    // The label is found by its object name and must exist before its text is read.
    auto* tk_display = gfrmTimeKeeper->findChild<QLabel*>("lblClockDisplay");
    ASSERT_TRUE(tk_display);
    EXPECT_EQ(tk_display->text(), "2:00");
    EXPECT_TRUE(boxes.empty());
    // Neither global may keep pointing at this test's windows when the next test begins.
    gfrmTallyMaster = nullptr;
    gfrmTimeKeeper_Instance = nullptr;
}

} // namespace ty
