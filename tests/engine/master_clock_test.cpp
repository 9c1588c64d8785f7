/*
 * Checks how the master starts, stops and blocks the attempt clock, and how a change of athlete or
 * weight on the platform interrupts it. The functions share global state: the athlete and weight
 * on the clock, the time left and set, the stopped time, and who keeps time. One fixture puts a
 * hand-made athlete up and tests the clock alone; the other opens a real group, saves who is up,
 * applies a change and then runs the platform check. Outgoing calls land in the fake's log, whose
 * order is part of what is tested. The last tests follow what is noted about an attempt after its
 * Time Keeper station is lost.
 */
#include "engine/master_clock.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/declarations.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/lift_undo.h"
#include "engine/withdrawal.h"
#include "master_group_fixture.h"

namespace ty {
namespace {

using Calls = std::vector<std::string>;

// The master's own Time Keeper window: its stop sets state 1 and records the stop.
void mWire_Master_Time_Keeper_Window() {
    // The recording stop is copied before it is replaced. Calling gServices.gTMK_Stop_Timer from
    // inside the lambda would call the lambda itself without end. The copy runs first, so the log
    // shows the window's stop ahead of the transmitted one.
    auto stop = gServices.gTMK_Stop_Timer;
    gServices.gTMK_Stop_Timer = [stop] {
        stop();
        gTLY_Stop_Clock();
    };
}

// The clock record alone, with a hand-made athlete up.
class MasterClock : public ::testing::Test {
protected:
    test::RecordingServices fake;

    // The globals outlive a test, so they are initialised before each one. The two requested
    // weights differ, 90 for the snatch and 112 for the clean and jerk, so that an expected weight
    // also shows which lift was read.
    void SetUp() override {
        gInitialize_Global_Variables();
        giMy_Task = 0;
        gCURRENT.assign(2, AthleteRecord{});
        gCURRENT[0].iStart_Number = 12;
        gCURRENT[0].sDisplay_Name = "BRAVO Given";
        gCURRENT[0].sngSN_Requested_Weight = 90;
        gCURRENT[0].sngCJ_Requested_Weight = 112;
        giAthlete_Count = 1;
        fake.clear();
    }
    // Time left and time set are separate pairs: 0:37 left of 1:00 is mSet_Time(0, 37, 1, 0). Both
    // matter, since the setting helps decide whether a start is an attempt clock and a stop keeps
    // both.
    void mSet_Time(int16_t iMin, int16_t iSec, int16_t iSet_Min, int16_t iSet_Sec) {
        giClock_Minutes = iMin, giClock_Seconds = iSec;
        giClock_Set_Minutes = iSet_Min, giClock_Set_Seconds = iSet_Sec;
    }
};

TEST_F(MasterClock, StartTellsTheClientsAndTakesTheChangeBannersDown) {
    // Status 2 makes the start an attempt clock at the snatch weight; control 2 means the master
    // itself keeps time, so its Time Keeper window is updated too.
    giCompetition_Status = 2;
    giTimeKeeper_Control = 2;
    fake.task_in_slot = {0, -1, 6}; // slot 2 holds a score board, slot 1 is free
    gbClock_Setting_Owed = true;

    gTLY_Start_Clock();

    EXPECT_TRUE(gbClock_Is_Attempt_Clock);
    EXPECT_TRUE(gbClock_Running);
    EXPECT_FALSE(gbClock_Setting_Owed) << "a clock started answers the setting owed";
    EXPECT_EQ(giAthlete_on_Clock, 12);
    EXPECT_EQ(gsngWeight_on_Clock, 90);
    // The start goes out before the banners are taken down. An empty text with True hides a
    // banner, and only slot 2 is addressed among the task slots; slot 0 and the free slot 1 get
    // nothing.
    EXPECT_EQ(fake.calls, (Calls{
                              "gTLY_Transmit_Clock_Starts()",
                              "gTask_Msg_Update_Display(2,17,,True)",
                              "gTask_Msg_Update_Display(2,18,,True)",
                              "gTask_Msg_Update_Display(2,19,,True)",
                              "gTask_Msg_Update_Display(2,20,,True)",
                              "gTask_Msg_Update_Display(2,21,,True)",
                              "gTLY_Msg_Update_Display(17,,True)",
                              "gTLY_Msg_Update_Display(18,,True)",
                              "gTLY_Msg_Update_Display(19,,True)",
                              "gTLY_Msg_Update_Display(20,,True)",
                              "gTLY_Msg_Update_Display(21,,True)",
                              "gTLY_Msg_Update_Display(7,,True)",
                              "gTMK_Msg_Update_Display(7,,True)",
                          }));
}

TEST_F(MasterClock, StartSendsTheAthleteAndWeightAlreadyNoted) {
    giCompetition_Status = 5;
    giTimeKeeper_Control = 1;
    // The clients read the athlete and weight on the clock when the start goes out.
    int16_t iSent_Start = -1;
    float sngSent_Weight = -1;
    // Replaces the recording service with one that samples the globals at the moment of sending;
    // checking them after the call could not reveal a wrong order.
    gServices.gTLY_Transmit_Clock_Starts = [&] {
        iSent_Start = giAthlete_on_Clock;
        sngSent_Weight = gsngWeight_on_Clock;
    };

    gTLY_Start_Clock();

    EXPECT_EQ(iSent_Start, 12);
    EXPECT_EQ(sngSent_Weight, 112);
    EXPECT_FALSE(fake.called("gTMK_Msg_Update_Display")) << "a Time Keeper station keeps time";
}

// In statuses 1 and 4 a setting of exactly 1:00 makes an attempt clock, while 1:01 and 0:59 do
// not. In statuses 2 and 5 the longer settings tried here count as well, and statuses 0, 3 and 6
// give none even at 1:00. The weight noted is the snatch's 90 in 1 and 2, and the clean and jerk's
// 112 in 4 and 5.
TEST_F(MasterClock, WhichStartIsTheAttemptClock) {
    struct Case {
        int16_t iStatus, iSet_Min, iSet_Sec;
        bool bAttempt;
        int16_t iAthlete;
        float sngWeight;
    };
    const Case cases[] = {
        {1, 1, 0, true, 12, 90}, {1, 1, 1, false, 0, 0},   {1, 10, 0, false, 0, 0}, {2, 10, 0, true, 12, 90},
        {2, 2, 0, true, 12, 90}, {4, 1, 0, true, 12, 112}, {4, 0, 59, false, 0, 0}, {5, 3, 0, true, 12, 112},
        {6, 1, 0, false, 0, 0},  {0, 1, 0, false, 0, 0},   {3, 1, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.iStatus) + ", set " + std::to_string(c.iSet_Min) + ":" +
                     std::to_string(c.iSet_Sec));
        giCompetition_Status = c.iStatus;
        mSet_Time(c.iSet_Min, c.iSet_Sec, c.iSet_Min, c.iSet_Sec);
        // Stale values that no case expects: an attempt clock must overwrite them with the athlete
        // up, and another countdown must clear them to 0.
        giAthlete_on_Clock = 99, gsngWeight_on_Clock = 99;
        gTLY_Start_Clock();
        EXPECT_EQ(gbClock_Is_Attempt_Clock, c.bAttempt);
        EXPECT_EQ(giAthlete_on_Clock, c.iAthlete);
        EXPECT_EQ(gsngWeight_on_Clock, c.sngWeight);
        EXPECT_TRUE(gbClock_Running);
    }
}

TEST_F(MasterClock, StopOfTheAttemptClockKeepsTheTimeLeftForTheSameAthlete) {
    giCompetition_Status = 2;
    mSet_Time(1, 0, 1, 0);
    gTLY_Start_Clock();
    // The running state and the elapsed time are set by hand, as no timer ticks here. A start at
    // 1:00 and a stop at 0:37 must store 0:37 left together with the setting of 1:00.
    giClock_State = 3;
    mSet_Time(0, 37, 1, 0);
    fake.clear();

    gTLY_Stop_Clock();

    EXPECT_EQ(fake.calls, (Calls{"gTLY_Transmit_Clock_Stops()"}));
    EXPECT_EQ(giClock_State, 1);
    EXPECT_FALSE(gbClock_Running);
    EXPECT_EQ(giStopped_Minutes, 0);
    EXPECT_EQ(giStopped_Seconds, 37);
    EXPECT_EQ(giStopped_Set_Minutes, 1);
    EXPECT_EQ(giStopped_Set_Seconds, 0);
    EXPECT_EQ(giAthlete_on_Clock, 12) << "not cleared: gSet_Clock gives him his time back";
}

// A stop of a clock that is not running (a hand-over, "Stop Time Keeper") is nobody's: the time
// shown may be the setting made for another athlete up.
TEST_F(MasterClock, StopOfAClockThatDidNotRunKeepsTheStoppedTimeAsItWas) {
    giCompetition_Status = 2;
    // The countdown is marked as an attempt clock but gbClock_Running stays false. Without the
    // check on running, the 1:00 shown would replace the 0:37 this athlete has left.
    gbClock_Is_Attempt_Clock = true;
    giStopped_Minutes = 0, giStopped_Seconds = 37, giStopped_Set_Minutes = 1, giStopped_Set_Seconds = 0;
    mSet_Time(1, 0, 1, 0);

    gTLY_Stop_Clock();

    EXPECT_EQ(giClock_State, 1);
    EXPECT_FALSE(gbClock_Running);
    EXPECT_EQ(giStopped_Seconds, 37);
    EXPECT_EQ(giStopped_Minutes, 0);
}

TEST_F(MasterClock, StopOfAnotherCountdownKeepsTheLastAttemptsTime) {
    giStopped_Minutes = 0, giStopped_Seconds = 20, giStopped_Set_Minutes = 2, giStopped_Set_Seconds = 0;
    giCompetition_Status = 1;
    // Ten minutes in status 1 is no attempt clock, so stopping it at 8:15 must leave the 0:20 of
    // 2:00 from the last attempt untouched.
    mSet_Time(10, 0, 10, 0);
    gTLY_Start_Clock();
    mSet_Time(8, 15, 10, 0);

    gTLY_Stop_Clock();

    EXPECT_EQ(giClock_State, 1);
    EXPECT_FALSE(gbClock_Running);
    EXPECT_EQ(giStopped_Seconds, 20);
    EXPECT_EQ(giStopped_Set_Minutes, 2);
}

// The Time Keeper station that runs the clock is gone. Rows: who keeps time, whether the clock
// runs, the last time heard; what the master records and tells.
TEST_F(MasterClock, AKeeperStationLostWhileItsClockRunsStopsItAtTheLastTimeHeard) {
    struct Case {
        const char* sWhat;
        int16_t iControl;
        bool bRunning;
        int16_t iMin, iSec;
        bool bStops;
        int16_t iState; // after
    };
    // The loss stops the clock only where the station keeps time and its clock runs. Time left
    // gives state 1, as after an ordinary stop; 0:00 gives state 5, so a clock that ran out is not
    // taken for one that was stopped.
    const Case cases[] = {
        {"the station's clock runs", 1, true, 0, 45, true, 1},
        {"it ran out at the last time heard", 1, true, 0, 0, true, 5},
        {"the station's clock stands", 1, false, 0, 45, false, 1},
        {"the master keeps time after a usurp: its own clock runs on", 3, true, 0, 45, false, 3},
    };
    for (const Case& c : cases) {
        // The framework runs SetUp once per test, so it is repeated here to keep the athlete,
        // stopped time and state of one case from leaking into the next.
        SetUp();
        giCompetition_Status = 2;
        giTimeKeeper_Control = c.iControl;
        mSet_Time(1, 0, 1, 0);
        // Started in each case so that athlete 12 is on the clock; the running flag and the state
        // are then overwritten to fit the case.
        gTLY_Start_Clock();
        gbClock_Running = c.bRunning;
        giClock_State = c.bRunning ? 3 : 1;
        mSet_Time(c.iMin, c.iSec, 1, 0);
        fake.clear();

        gTLY_Time_Keeper_Lost();

        EXPECT_EQ(fake.calls, c.bStops ? (Calls{"gTLY_Transmit_Clock_Stops()", "gTLY_Transmit_Clock_Time(-1)",
                                                "gUpdate_My_Time_Displays()"})
                                       : Calls{})
            << c.sWhat;
        EXPECT_EQ(gbClock_Running, c.bRunning && !c.bStops) << c.sWhat;
        EXPECT_EQ(giClock_State, c.iState) << c.sWhat;
        EXPECT_EQ(giClock_Seconds, c.iSec) << c.sWhat << ": the time left stays the last heard";
        if (c.bStops) {
            EXPECT_EQ(giStopped_Seconds, c.iSec) << c.sWhat << ": kept for the same athlete's return";
            EXPECT_EQ(giAthlete_on_Clock, 12) << c.sWhat;
        }
    }
}

TEST_F(MasterClock, BlockOfClockStartsIsMirroredToATimeKeeperStationInControl) {
    giTimeKeeper_Control = 1;
    giTMK_Slot = 3;

    // Two changes in a row restart the block; it ends once, after the second.
    gTLY_Disable_Clock();
    EXPECT_TRUE(gbClock_Start_Disabled);
    gTLY_Disable_Clock();
    gTLY_Enable_Clock();

    EXPECT_FALSE(gbClock_Start_Disabled);
    // Each change starts the block anew and tells slot 3 again, so that the station's block lasts
    // as long as the master's. The single enable ends both with one message.
    EXPECT_EQ(fake.calls, (Calls{
                              "gStart_Clock_Start_Disable()",
                              "gTLY_Transmit_to_CLIENT(3,[CSD])",
                              "gStart_Clock_Start_Disable()",
                              "gTLY_Transmit_to_CLIENT(3,[CSD])",
                              "gStop_Clock_Start_Disable()",
                              "gTLY_Transmit_to_CLIENT(3,[CSE])",
                          }));
}

TEST_F(MasterClock, BlockOfClockStartsIsLocalWhileTheMasterKeepsTime) {
    // Under these three control values no station keeps time, so the block must work without any
    // message to a client.
    for (int16_t iControl : {int16_t{0}, int16_t{2}, int16_t{3}}) {
        giTimeKeeper_Control = iControl;
        fake.clear();
        gTLY_Disable_Clock();
        EXPECT_TRUE(gbClock_Start_Disabled);
        gTLY_Enable_Clock();
        EXPECT_FALSE(gbClock_Start_Disabled);
        EXPECT_EQ(fake.calls, (Calls{"gStart_Clock_Start_Disable()", "gStop_Clock_Start_Disable()"}))
            << "control " << iControl;
    }
}

TEST_F(MasterClock, ChallengeOnWhileTheMasterKeepsTimeStopsItsClock) {
    // Without this wiring the stop would only be logged: the clock would go on running and the
    // 0:44 would not be kept.
    mWire_Master_Time_Keeper_Window();
    giTimeKeeper_Control = 3;
    giCompetition_Status = 2;
    gTLY_Start_Clock();
    mSet_Time(0, 44, 1, 0);
    // Three entries in the host table give clients 0 to 2, each of which hears of the challenge
    // before the clock is stopped.
    fake.host_table_count = 3;
    fake.clear();

    gbChallenge = true;
    gTLY_Challenge();

    // The X after the tag says that the challenge is on. The stop comes before the buttons are
    // adjusted, so that they are set for a clock that already stands.
    EXPECT_EQ(fake.calls, (Calls{
                              "gTLY_Transmit_to_CLIENT(0,[CHA]X)",
                              "gTLY_Transmit_to_CLIENT(1,[CHA]X)",
                              "gTLY_Transmit_to_CLIENT(2,[CHA]X)",
                              "gMsg_Update_Challenge()",
                              "gTMK_Stop_Timer()",
                              "gTLY_Transmit_Clock_Stops()",
                              "gTMK_Adjust_Buttons()",
                              "gSet_Challenge_Button()",
                              "gAdjust_Buttons()",
                          }));
    EXPECT_FALSE(gbClock_Running);
    EXPECT_EQ(giStopped_Seconds, 44);
}

TEST_F(MasterClock, ChallengeOffOnlyAdjustsTheTimeKeeperButtons) {
    // Ending a challenge must not touch the timer: compared with the challenge going on, the log
    // lacks the two stop entries, and the tag goes out without the X.
    giTimeKeeper_Control = 2;
    fake.host_table_count = 2;
    gbChallenge = false;

    gTLY_Challenge();

    EXPECT_EQ(fake.calls, (Calls{
                              "gTLY_Transmit_to_CLIENT(0,[CHA])",
                              "gTLY_Transmit_to_CLIENT(1,[CHA])",
                              "gMsg_Update_Challenge()",
                              "gTMK_Adjust_Buttons()",
                              "gSet_Challenge_Button()",
                              "gAdjust_Buttons()",
                          }));
}

TEST_F(MasterClock, ChallengeWhileATimeKeeperStationKeepsTimeLeavesTheClockAlone) {
    for (int16_t iControl : {int16_t{0}, int16_t{1}}) {
        giTimeKeeper_Control = iControl;
        // Set by hand so that an unwanted stop would show. With control 0 or 1 the master has no
        // clock of its own to stop, so neither the timer nor the Time Keeper buttons are
        // addressed.
        gbClock_Running = true;
        fake.host_table_count = 1;
        fake.clear();
        gbChallenge = true;
        gTLY_Challenge();
        EXPECT_EQ(fake.calls, (Calls{"gTLY_Transmit_to_CLIENT(0,[CHA]X)", "gMsg_Update_Challenge()",
                                     "gSet_Challenge_Button()", "gAdjust_Buttons()"}))
            << "control " << iControl;
        EXPECT_TRUE(gbClock_Running);
    }
}

TEST_F(MasterClock, AnEmptyGroupArrayIsReportedNotRead) {
    // With no rows there is no athlete up to read. The failure has to end as one logged error
    // naming the procedure, not as a read outside the array.
    gCURRENT.clear();
    giCompetition_Status = 2;
    gTLY_Start_Clock();
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0],
              "ERROR in procedure TallyMaster: gTLY_Start_Clock|Error number 9: Subscript out of range");

    fake.clear();
    // The check does nothing unless the attempt clock is on, and it looks at the lift in the
    // notice. Both are set so that it gets as far as reading the athlete up.
    gbClock_Is_Attempt_Clock = true;
    gWeight_Change_Notice.iLift = 1;
    gCheck_for_Change_on_Platform();
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("TallyMaster: gCheck_for_Change_on_Platform"), std::string::npos);
    EXPECT_FALSE(fake.called("gSet_Clock"));
}

// A master with an open group, a change applied the way the master's handler of the
// Marshal's messages applies it, then the platform check.
class PlatformChange : public test::MasterGroup {
protected:
    void SetUp() override {
        MasterGroup::SetUp();
        // Wired after the group is opened, so that a stop of the timer also records the stop.
        // Control 2 makes the master keep time unless a test changes it.
        mWire_Master_Time_Keeper_Window();
        giTimeKeeper_Control = 2;
    }

    // The attempt clock started for the athlete up, running with 0:41 left.
    void mStart_Attempt_Clock() {
        // A setting of exactly 1:00 is needed, because in the opening status no other one makes an
        // attempt clock. The time left is put in after the start, so 0:41 is what a later stop
        // finds.
        giClock_Set_Minutes = 1, giClock_Set_Seconds = 0;
        gTLY_Start_Clock();
        giClock_State = 3;
        giClock_Minutes = 0, giClock_Seconds = 41;
    }

    // Has to run before the change, which may re-sort the group. The platform check compares the
    // new first row with these two values to tell a change of athlete from a change of weight. The
    // weight belongs to the lift on the platform; the other lift's would look like a change.
    void mSave_Athlete_Up() {
        giPrevious_Lifter = gCURRENT[0].iStart_Number;
        gsngPrevious_Weight = giLift_on_Platform() == 1 ? gCURRENT[0].sngSN_Requested_Weight
                                                        : gCURRENT[0].sngCJ_Requested_Weight;
    }

    // Applies a declaration or change and clears the log, so that only the check is seen.
    void mChange(int16_t iStart, int16_t iLift, int16_t iAttempt, int16_t iSlot, float sngWeight) {
        // The order matters: save who is up, publish the notice, apply it, then drop the calls the
        // change itself made. The notice stays in place, because the check reads it afterwards.
        mSave_Athlete_Up();
        gWeight_Change_Notice = LiftUpdate{iStart, iLift, iAttempt, iSlot, sngWeight};
        gInsert_Attempt_Change_Weight();
        fake.clear();
    }
};

TEST_F(PlatformChange, ADeclarationThatLeavesThePlatformAloneOnlySetsTheClock) {
    mAdd(5, "ALPHA", 100, 120);
    mAdd(12, "BRAVO", 90, 110);
    mOpen();
    mStart_Attempt_Clock();
    // ALPHA goes from 100 to 101 while BRAVO remains up at 90, so athlete and weight on the
    // platform are as saved and the running clock must not be stopped.
    mChange(5, 1, 1, 2, 101);

    gCheck_for_Change_on_Platform();

    EXPECT_EQ(fake.calls, (Calls{"gSet_Clock(0)"}));
    EXPECT_TRUE(gbClock_Running);
    EXPECT_FALSE(gbClock_Start_Disabled);
}

TEST_F(PlatformChange, ACleanAndJerkChangeDuringTheSnatchDoesNothingAtAll) {
    mAdd(12, "BRAVO", 90, 110);
    mOpen();
    mStart_Attempt_Clock();
    // The change is for lift 2 while the snatch is on the platform, so the check must leave before
    // it even sets the clock.
    mChange(12, 2, 1, 2, 115);

    gCheck_for_Change_on_Platform();

    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(PlatformChange, NothingHappensWhileTheCountdownIsNotTheAttemptClock) {
    mAdd(5, "ALPHA", 100, 120);
    mAdd(12, "BRAVO", 90, 110);
    mOpen();
    giClock_Set_Minutes = 10, giClock_Set_Seconds = 0; // a warm-up countdown in status 1
    gTLY_Start_Clock();
    ASSERT_FALSE(gbClock_Is_Attempt_Clock);
    // Both the athlete and the weight on the platform do change here, which proves that the type
    // of countdown alone keeps the check quiet.
    mChange(12, 1, 1, 2, 105); // ALPHA is now up at 100

    gCheck_for_Change_on_Platform();

    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(gbClock_Running);
}

TEST_F(PlatformChange, ACountdownSetTo1m01IsNoAttemptClock) {
    mAdd(5, "ALPHA", 100, 120);
    mAdd(12, "BRAVO", 90, 110);
    mOpen();
    // One second more than an attempt setting. The start therefore clears the athlete and weight
    // on the clock, and the change that follows finds nothing to interrupt.
    giClock_Set_Minutes = 1, giClock_Set_Seconds = 1;
    gTLY_Start_Clock();
    EXPECT_EQ(giAthlete_on_Clock, 0);
    EXPECT_EQ(gsngWeight_on_Clock, 0);
    mChange(12, 1, 1, 2, 105);

    gCheck_for_Change_on_Platform();

    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(PlatformChange, ChangeOfWeightWhileTheMasterClockRuns) {
    mAdd(5, "ALPHA", 100, 120);
    mAdd(12, "BRAVO", 90, 110);
    mOpen();
    fake.task_in_slot = {0, 4, -1};
    mStart_Attempt_Clock();
    // BRAVO goes from 90 to 92, still below ALPHA's 100, so he stays up and just the weight
    // differs from what was saved.
    mChange(12, 1, 1, 2, 92);
    ASSERT_EQ(mOrder(), "12,5");

    gCheck_for_Change_on_Platform();

    // The stop comes first, so that the 0:41 is kept before anything else happens, and the clock
    // is set last. False shows a banner: 17 for the automatic stop, 18 and 19 for the weight. Slot
    // 1 gets the weight banners too, while the free slot 2 is skipped.
    EXPECT_EQ(fake.calls, (Calls{
                              "gBeep()",
                              "gTMK_Stop_Timer()",
                              "gTLY_Transmit_Clock_Stops()",
                              "gStart_Clock_Start_Disable()",
                              "gTLY_Msg_Update_Display(17,,False)",
                              "gBeep()",
                              "gTLY_Msg_Update_Display(18,,False)",
                              "gTLY_Msg_Update_Display(19,Barbell Weight = 92 kg,False)",
                              "gTLY_Transmit_Weight_Change(False)",
                              "gTLY_Transmit_New_Weight(Barbell Weight = 92 kg,False)",
                              "gTask_Msg_Update_Display(1,18,,False)",
                              "gTask_Msg_Update_Display(1,19,Barbell Weight = 92 kg,False)",
                              "gSet_Clock(0)",
                          }));
    EXPECT_FALSE(gbClock_Running);
    EXPECT_EQ(giClock_State, 1);
    EXPECT_TRUE(gbClock_Start_Disabled);
    EXPECT_EQ(giAthlete_on_Clock, 12);
    EXPECT_EQ(giStopped_Seconds, 41) << "his time left is kept for his return";
}

TEST_F(PlatformChange, ChangeOfAthleteWhileTheClockStandsHidesTheAutomaticStopBanner) {
    mAdd(5, "ALPHA", 100, 120);
    mAdd(12, "BRAVO", 90, 110);
    mAdd(13, "CHARLIE", 90, 110);
    mOpen();
    ASSERT_EQ(mOrder(), "12,13,5");
    fake.task_in_slot = {0, 6, 4};
    mStart_Attempt_Clock();
    gTLY_Stop_Clock();
    // BRAVO and CHARLIE both asked for 90. Raising BRAVO to 92 puts CHARLIE up at the same 90, so
    // the athlete changes and the weight does not.
    mChange(12, 1, 1, 2, 92);
    ASSERT_EQ(mOrder(), "13,12,5");

    gCheck_for_Change_on_Platform();

    // The clock already stands, so no stop is sent and banner 17 is hidden with True. Banners 20
    // and 21 reach both occupied slots, weight banners are absent, and the card is minimised
    // because another athlete is up.
    EXPECT_EQ(fake.calls, (Calls{
                              "gBeep()",
                              "gStart_Clock_Start_Disable()",
                              "gTLY_Msg_Update_Display(17,,True)",
                              "gBeep()",
                              "gTLY_Msg_Update_Display(20,,False)",
                              "gTLY_Msg_Update_Display(21,CHARLIE Given,False)",
                              "gTLY_Transmit_Athlete_Change(False)",
                              "gTLY_Transmit_New_Athlete(CHARLIE Given,False)",
                              "gTask_Msg_Update_Display(1,20,,False)",
                              "gTask_Msg_Update_Display(1,21,CHARLIE Given,False)",
                              "gTask_Msg_Update_Display(2,20,,False)",
                              "gTask_Msg_Update_Display(2,21,CHARLIE Given,False)",
                              "gMinimize_Card()",
                              "gSet_Clock(0)",
                          }));
    EXPECT_TRUE(gbClock_Start_Disabled);
}

TEST_F(PlatformChange, ChangeOfAthleteAndWeightWhileATimeKeeperStationKeepsTime) {
    mAdd(5, "ALPHA", 100, 120);
    mAdd(12, "BRAVO", 90, 110);
    mAdd(7, "ECHO", 95, 115);
    mOpen();
    giTimeKeeper_Control = 1;
    giTMK_Slot = 2;
    mStart_Attempt_Clock();
    // BRAVO moves from 90 to 96, behind ECHO at 95, so both the athlete and the weight on the
    // platform change.
    mChange(12, 1, 1, 2, 96);
    ASSERT_EQ(mOrder(), "7,12,5");

    gCheck_for_Change_on_Platform();

    // The station is told to stop and the master sends out the stop and the time without waiting
    // for an answer. The block goes to slot 2 as well. The athlete is announced before the weight,
    // each with its own beep.
    EXPECT_EQ(fake.calls, (Calls{
                              "gBeep()",
                              "gTLY_Transmit_Force_Clock_Stop()",
                              "gTLY_Transmit_Clock_Stops()",
                              "gTLY_Transmit_Clock_Time(-1)",
                              "gUpdate_My_Time_Displays()",
                              "gStart_Clock_Start_Disable()",
                              "gTLY_Transmit_to_CLIENT(2,[CSD])",
                              "gTLY_Msg_Update_Display(17,,False)",
                              "gBeep()",
                              "gTLY_Msg_Update_Display(20,,False)",
                              "gTLY_Msg_Update_Display(21,ECHO Given,False)",
                              "gTLY_Transmit_Athlete_Change(False)",
                              "gTLY_Transmit_New_Athlete(ECHO Given,False)",
                              "gMinimize_Card()",
                              "gBeep()",
                              "gTLY_Msg_Update_Display(18,,False)",
                              "gTLY_Msg_Update_Display(19,Barbell Weight = 95 kg,False)",
                              "gTLY_Transmit_Weight_Change(False)",
                              "gTLY_Transmit_New_Weight(Barbell Weight = 95 kg,False)",
                              "gSet_Clock(5)",
                          }));
    // The stop is the athlete's at once, at the time the master holds, whether or not the
    // station ever answers: every station hears it.
    EXPECT_FALSE(gbClock_Running);
    EXPECT_EQ(giClock_State, 1);
    // ECHO is up by now, but the stopped time still belongs to BRAVO, whose attempt was running:
    // 41 seconds left of the 60 set.
    EXPECT_EQ(giAthlete_on_Clock, 12);
    EXPECT_EQ(giStopped_Minutes * 60 + giStopped_Seconds, 41);
    EXPECT_EQ(giStopped_Set_Minutes * 60 + giStopped_Set_Seconds, 60);
    EXPECT_TRUE(gbKeeper_Count_Stopped) << "a count the station sends before it hears of the stop";
    EXPECT_EQ(gSince_Keeper_Heard, SinceKeeperHeard::Attempt_Changed);
}

TEST_F(PlatformChange, NobodyKeepsTimeSoNothingIsStoppedButTheStartIsStillBlocked) {
    mAdd(5, "ALPHA", 100, 120);
    mAdd(12, "BRAVO", 90, 110);
    mOpen();
    // BRAVO's move to 105 puts ALPHA up at 100. With control 0 there is no timekeeper to address,
    // so the clock goes on running; the block is then local and is not sent to a client.
    giTimeKeeper_Control = 0;
    mStart_Attempt_Clock();
    mChange(12, 1, 1, 2, 105);

    gCheck_for_Change_on_Platform();

    EXPECT_EQ(fake.only({"gTMK_Stop_Timer", "gTLY_Transmit_Force_Clock_Stop", "gStart_Clock_Start_Disable",
                         "gSet_Clock"}),
              (Calls{"gStart_Clock_Start_Disable()", "gSet_Clock(5)"}));
    EXPECT_FALSE(fake.called("gTLY_Transmit_to_CLIENT"));
    EXPECT_EQ(fake.only({"gTLY_Msg_Update_Display"}).front(), "gTLY_Msg_Update_Display(20,,False)")
        << "no automatic-stop banner when nobody keeps time";
    EXPECT_TRUE(gbClock_Running);
}

TEST_F(PlatformChange, TheWeightBannerShowsWholeKilograms) {
    mAdd(5, "ALPHA", 100, 120);
    mAdd(12, "BRAVO", 90, 110);
    mOpen();
    mStart_Attempt_Clock();
    // An exact half shows the rounding used: 92.5 must become 93. Rounding halves to even, as
    // printf normally does with %.0f, would give 92.
    mChange(12, 1, 1, 2, 92.5f);

    gCheck_for_Change_on_Platform();

    EXPECT_TRUE(fake.called("gTLY_Transmit_New_Weight"));
    EXPECT_EQ(fake.only({"gTLY_Transmit_New_Weight"}),
              (Calls{"gTLY_Transmit_New_Weight(Barbell Weight = 93 kg,False)"}));
}

// A withdrawal names no lift; it still concerns the lift on the platform, during the snatch
// as during the clean and jerk.
TEST_F(PlatformChange, WithdrawalOfTheAthleteUpDuringTheSnatch) {
    mAdd(5, "ALPHA", 100, 120);
    mAdd(12, "BRAVO", 90, 110);
    mOpen();
    mStart_Attempt_Clock();
    // BRAVO has to be saved before gWithdraw re-sorts the group. The notice carries just his start
    // number, with 0 as lift, and must still count for the snatch: ALPHA comes up and the bar goes
    // from 90 to 100.
    mSave_Athlete_Up();
    gWeight_Change_Notice = LiftUpdate{12, 0, 0, 0, 0};
    gWithdraw(12);
    ASSERT_EQ(gCURRENT[0].iStart_Number, 5);
    fake.clear();

    gCheck_for_Change_on_Platform();

    EXPECT_EQ(
        fake.only({"gTMK_Stop_Timer", "gTLY_Transmit_New_Athlete", "gTLY_Transmit_New_Weight", "gSet_Clock"}),
        (Calls{"gTMK_Stop_Timer()", "gTLY_Transmit_New_Athlete(ALPHA Given,False)",
               "gTLY_Transmit_New_Weight(Barbell Weight = 100 kg,False)", "gSet_Clock(5)"}));
    EXPECT_FALSE(gbClock_Running);
}

// During the clean and jerk the bar carries the clean-and-jerk weight: a correction of a
// finished snatch must not be announced as a new weight of 0 kg.
TEST_F(PlatformChange, SnatchCorrectionDuringTheCleanAndJerkIsNoWeightChange) {
    mAdd(12, "BRAVO", 90, 110);
    mOpen();
    giCompetition_Status = 5;
    gbClock_Is_Attempt_Clock = true;
    gbClock_Running = true;
    // The snatch request is 0 because that lift is finished. Compared with the saved 112 it would
    // look like a change to 0 kg, so the check must compare the clean and jerk weight.
    gCURRENT[0].sngSN_Requested_Weight = 0;
    gCURRENT[0].sngCJ_Requested_Weight = 112;
    mSave_Athlete_Up();
    ASSERT_EQ(gsngPrevious_Weight, 112);
    // Set directly, without applying a change, so athlete 12 stays up at 112 and all that is left
    // to do is set the clock.
    gWeight_Change_Notice = LiftUpdate{12, 1, 2, 3, 93};
    fake.clear();

    gCheck_for_Change_on_Platform();

    EXPECT_EQ(fake.calls, (Calls{"gSet_Clock(0)"}));
    EXPECT_TRUE(gbClock_Running);
}

// The Time Keeper station's link ended while it counted athlete 12's attempt clock, last heard as
// it ran; what the master does meanwhile is noted for the station's return with its clock still
// running: the count goes on only for the same attempt, and the station is told of a decision.
enum class WhileAway {
    Nothing,
    Declaration_Elsewhere, // another athlete's declaration: the platform stays as it was
    Weight_Change,         // athlete 12 changes his weight and stays up
    Athlete_Change,        // athlete 12's change puts athlete 5 up
    No_Lift,
    Athlete_Change_Then_No_Lift,
    Decision_Undone,      // the No Lift given before the station's clock was last heard, undone
    Master_Clock_Started, // the master keeps time and starts its own clock
    Station_Clock_Heard,  // the station's start is heard late, while its link holds still
};

// One step taken during the station's absence and the note it must leave; the name also labels the
// test case.
struct AwayCase {
    const char* sName;
    WhileAway step;
    SinceKeeperHeard expected;
};

// Found by GoogleTest through the argument's namespace; failures then print the case name instead
// of the raw bytes of the struct.
void PrintTo(const AwayCase& c, std::ostream* os) {
    *os << c.sName;
}

// Takes over the platform fixture and adds the parameter, so each case starts with a newly opened
// group.
class KeeperAway : public PlatformChange, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(KeeperAway, WhatBecomesOfTheAttemptIsNoted) {
    mAdd(5, "ALPHA", 100, 120);
    mAdd(12, "BRAVO", 90, 110);
    mOpen();
    giTimeKeeper_Control = 1;
    giTMK_Slot = 2;
    mStart_Attempt_Clock();
    ASSERT_EQ(giAthlete_on_Clock, 12);
    const WhileAway step = GetParam().step;
    // Given before the note is reset below, so that a decision noted afterwards can come from the
    // undo alone.
    if (step == WhileAway::Decision_Undone)
        gNo_Lift();
    gSince_Keeper_Heard = SinceKeeperHeard::Nothing;
    // The loss is handled while control is still 1, as it stops just a clock that the station
    // keeps. Control goes to 0 afterwards, as nobody keeps time then.
    gTLY_Time_Keeper_Lost();
    giTimeKeeper_Control = 0;
    ASSERT_EQ(gSince_Keeper_Heard, SinceKeeperHeard::Nothing) << "its loss changes no attempt";

    switch (step) {
    case WhileAway::Nothing:
        break;
    case WhileAway::Declaration_Elsewhere:
        // ALPHA moves from 100 to 101 behind BRAVO at 90, so the attempt that was being counted is
        // still the next one.
        mChange(5, 1, 1, 2, 101);
        gCheck_for_Change_on_Platform();
        break;
    case WhileAway::Weight_Change:
        // BRAVO asks for 92 and stays ahead of ALPHA's 100. A new weight for the same athlete is
        // still the same attempt, so nothing is noted.
        mChange(12, 1, 1, 2, 92);
        gCheck_for_Change_on_Platform();
        ASSERT_EQ(gCURRENT[0].iStart_Number, 12);
        break;
    case WhileAway::Athlete_Change:
    case WhileAway::Athlete_Change_Then_No_Lift:
        // At 101 BRAVO falls behind ALPHA at 100 and the attempt is noted as changed. A No Lift
        // after that must replace the note with the decision, which the station has to be told of.
        mChange(12, 1, 1, 2, 101);
        gCheck_for_Change_on_Platform();
        ASSERT_EQ(gCURRENT[0].iStart_Number, 5);
        if (step == WhileAway::Athlete_Change_Then_No_Lift)
            gNo_Lift();
        break;
    case WhileAway::No_Lift:
        gNo_Lift();
        // After the miss BRAVO repeats his weight and is up again, so the athlete up alone could
        // not show that the counted attempt is over.
        ASSERT_EQ(gCURRENT[0].iStart_Number, 12);
        break;
    case WhileAway::Decision_Undone:
        // The undo puts the same athlete up for the same attempt, yet it counts as decided and not
        // as unchanged.
        gUnDo_Lift(12, 1, 1);
        ASSERT_EQ(gCURRENT[0].sngSN_Result_1, 0);
        break;
    case WhileAway::Master_Clock_Started:
        // Control decides what a start means: under 2 the master begins a count of its own, so the
        // station's attempt is noted as changed.
        giTimeKeeper_Control = 2;
        gTLY_Start_Clock();
        break;
    case WhileAway::Station_Clock_Heard:
        // Under 1 the same call reports the station's own start, which belongs to the attempt it
        // is counting, so nothing is noted.
        giTimeKeeper_Control = 1;
        gTLY_Start_Clock();
        break;
    }

    EXPECT_EQ(gSince_Keeper_Heard, GetParam().expected);
}

// The lambda turns the case name into the last part of the test name, for example
// Steps/KeeperAway.WhatBecomesOfTheAttemptIsNoted/WeightChange. The names must therefore be unique
// and made of letters, digits or underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Steps, KeeperAway,
    ::testing::Values(
        AwayCase{"Nothing", WhileAway::Nothing, SinceKeeperHeard::Nothing},
        AwayCase{"DeclarationElsewhere", WhileAway::Declaration_Elsewhere, SinceKeeperHeard::Nothing},
        AwayCase{"WeightChange", WhileAway::Weight_Change, SinceKeeperHeard::Nothing},
        AwayCase{"AthleteChange", WhileAway::Athlete_Change, SinceKeeperHeard::Attempt_Changed},
        AwayCase{"NoLift", WhileAway::No_Lift, SinceKeeperHeard::Attempt_Decided},
        AwayCase{"AthleteChangeThenNoLift", WhileAway::Athlete_Change_Then_No_Lift,
                 SinceKeeperHeard::Attempt_Decided},
        AwayCase{"DecisionUndone", WhileAway::Decision_Undone, SinceKeeperHeard::Attempt_Decided},
        AwayCase{"MasterClockStarted", WhileAway::Master_Clock_Started, SinceKeeperHeard::Attempt_Changed},
        AwayCase{"StationClockStarted", WhileAway::Station_Clock_Heard, SinceKeeperHeard::Nothing}),
    [](const ::testing::TestParamInfo<AwayCase>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty
