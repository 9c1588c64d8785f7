/*
 * Records good lifts and no lifts through gGood_Lift and gNo_Lift and checks the state they leave
 * behind. A decision applies to the athlete whom the current order puts up; it writes his result,
 * appends to gLift_Sequence, updates places and totals, and re-sorts the group, so consecutive
 * calls in one test walk through the competition. The referee path adds two steps:
 * gNote_Attempt_for_Decision must come first, and gPush_Referee_Decision then records a result if
 * that attempt is still up. The engine works on globals, so each test starts from a group built in
 * SetUp, and outgoing calls are read back from fake.
 */
#include "engine/lift_recording.h"

#include <gtest/gtest.h>

#include "engine/declarations.h"
#include "engine/master_clock.h"
#include "engine/scoring.h"
#include "master_group_fixture.h"

namespace ty {
namespace {

// B (12) opens at 90, C (7) at 91, A (5) at 100: B is up.
class Recording : public test::MasterGroup {
protected:
    // The base SetUp has to run before athletes are added, and mOpen comes last so that it sees
    // the whole group. The athletes are added out of lifting order on purpose: 5, 12, 7 must
    // become 12, 7, 5 by weight.
    void SetUp() override {
        MasterGroup::SetUp();
        mAdd(5, "ALPHA", 100, 120);
        mAdd(12, "BRAVO", 90, 110);
        mAdd(7, "CHARLIE", 91, 115);
        mOpen();
    }
};

// One athlete alone, so that every decision is his.
class RecordingAlone : public test::MasterGroup {
protected:
    // With one athlete there is no competitor to move ahead of him, so a loop of calls takes him
    // through his attempts: three snatches from 100, then three clean and jerks from 120.
    void SetUp() override {
        MasterGroup::SetUp();
        mAdd(9, "DELTA", 100, 120);
        mOpen();
    }
};

TEST_F(Recording, GoodLiftOnTheFirstAttempt) {
    ASSERT_EQ(mOrder(), "12,7,5");
    // Nonzero clock values are planted here so that the zeros expected at the end of the test
    // prove that the decision clears them.
    giAthlete_on_Clock = 12, gsngWeight_on_Clock = 90, giStopped_Minutes = 0, giStopped_Seconds = 40;
    giStopped_Set_Minutes = 1, giStopped_Set_Seconds = 0;

    gGood_Lift();

    const AthleteRecord& b = mRow(12);
    EXPECT_EQ(b.sngSN_Result_1, 90);
    // A good lift raises the next weight by one kilogram: 90 gives an automatic 91, which also
    // becomes the requested weight for attempt 2.
    EXPECT_EQ(b.sngSN2_Automatic, 91);
    EXPECT_EQ(b.sngSN_Requested_Weight, 91);
    EXPECT_EQ(b.iSN_Next_Attempt, 2);
    EXPECT_EQ(b.iSN_Sort_Status, 1);
    EXPECT_EQ(b.sngBest_Snatch, 90);
    ASSERT_EQ(gLift_Sequence.size(), 1u) << "the placeholder row is filled";
    // The values run start number, lot, lift, attempt, weight, progressions 2 and 3, running
    // total, extra and good lift. A snatch row keeps a running total of 0.
    EXPECT_EQ(gLift_Sequence[0], (LiftSequenceRecord{12, 32, 1, 1, 90, 0, 0, 0, 0, true}));
    EXPECT_EQ(giLast_Snatch_Lifter, 12);
    EXPECT_EQ(giLast_Clean_Lifter, 0);
    // B and C now both ask for 91. C is on attempt 1 and B on attempt 2, so the lower attempt goes
    // first and B drops behind C.
    EXPECT_EQ(mOrder(), "7,12,5");
    EXPECT_EQ(giCompetition_Status, 2);

    // Comparing whole vectors fixes the order and the number of calls, so an added, dropped or
    // moved service call in gGood_Lift fails here.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{
                              "gTLY_Transmit_Attempt_Taken()",
                              "gStart_Delay_Timer()",
                              "gTLY_Transmit_Update_to_MAR([LFG],12,1,1,0,90)",
                              "gTLY_Transmit_Athlete_to_All_Clients(0)",
                              "gTLY_Transmit_Sequence_Update()",
                              "gSet_Clock(5)", // the Time Keeper's instruction leaves before the repaint
                              "gCopy_Current_to_Display(-1,False)",
                              "gClear_Old_Notifications(12)",
                          }));
    // The order passed here, 12,7,5, is the one from before the decision, although mOrder already
    // gives 7,12,5 at this point.
    mExpect_Sent_Then_Sorted_Pushed_Saved(12, "12,7,5");
    EXPECT_EQ(giAthlete_on_Clock, 0);
    EXPECT_EQ(gsngWeight_on_Clock, 0);
    EXPECT_EQ(giStopped_Seconds, 0);
    EXPECT_EQ(giStopped_Set_Minutes, 0);
}

TEST_F(Recording, NoLiftKeepsTheWeightAndTellsTheMarshalThePositiveWeight) {
    gNo_Lift();
    const AthleteRecord& b = mRow(12);
    // The sign carries the decision: a failed 90 is stored as -90. The automatic weight stays at
    // 90 without the one kilogram step, while the sequence row and the message to the marshal hold
    // the positive weight beside a separate good or failed mark.
    EXPECT_EQ(b.sngSN_Result_1, -90);
    EXPECT_EQ(b.sngSN2_Automatic, 90);
    EXPECT_EQ(b.sngSN_Requested_Weight, 90);
    EXPECT_EQ(b.iSN_Next_Attempt, 2);
    EXPECT_EQ(gLift_Sequence[0], (LiftSequenceRecord{12, 32, 1, 1, 90, 0, 0, 0, 0, false}));
    EXPECT_EQ(fake.only({"gTLY_Transmit_Update_to_MAR"}),
              (std::vector<std::string>{"gTLY_Transmit_Update_to_MAR([LFN],12,1,1,0,90)"}));
    EXPECT_EQ(mOrder(), "12,7,5") << "90 on attempt 2 still comes before 91";
}

// The first decision fills the placeholder, so the size reaches 2 only after the second one. Who
// is up is never stated in the calls: B's good 90 moves him to 91, which brings C up at 91 on his
// first attempt.
TEST_F(Recording, TheSecondDecisionAddsASequenceRow) {
    gGood_Lift(); // B at 90
    gNo_Lift();   // C at 91
    ASSERT_EQ(gLift_Sequence.size(), 2u);
    EXPECT_EQ(gLift_Sequence[1], (LiftSequenceRecord{7, 27, 1, 1, 91, 0, 0, 0, 0, false}));
    EXPECT_EQ(mRow(7).sngSN_Result_1, -91);
    EXPECT_EQ(mRow(12).iSnatch_Place, 1);
    // A failed first attempt gives no place, so C stays at 0 until he has a good lift.
    EXPECT_EQ(mRow(7).iSnatch_Place, 0);
    gGood_Lift(); // B at 91
    gGood_Lift(); // C at 91
    // Both athletes end with a best snatch of 91. The tie is broken by who made it first, so
    // swapping the two calls above would swap the places.
    EXPECT_EQ(mRow(12).iSnatch_Place, 1) << "91 first";
    EXPECT_EQ(mRow(7).iSnatch_Place, 2);
}

TEST_F(RecordingAlone, ThirdAttemptFinishesTheLift) {
    gGood_Lift();
    gGood_Lift();
    // Attempt 2 was 101 after 100, hence a progression of 1.
    EXPECT_EQ(gLift_Sequence.back().sngProgression_2, 1) << "the progression to attempt 2 goes with the row";
    gNo_Lift();
    const AthleteRecord& d = mRow(9);
    EXPECT_EQ(d.sngSN_Result_1, 100);
    EXPECT_EQ(d.sngSN_Result_2, 101);
    EXPECT_EQ(d.sngSN_Result_3, -102);
    EXPECT_EQ(d.sngSN3_Automatic, 102) << "written by attempt 2, not by attempt 3";
    // With no snatch left, the requested weight and next attempt fall to 0 and the sort status to
    // -1. The best snatch stays at 101 because the failed 102 does not count.
    EXPECT_EQ(d.sngSN_Requested_Weight, 0);
    EXPECT_EQ(d.iSN_Next_Attempt, 0);
    EXPECT_EQ(d.iSN_Sort_Status, -1);
    EXPECT_EQ(d.sngBest_Snatch, 101);
    EXPECT_EQ(giCompetition_Status, 4) << "the last snatch decision ends the snatch";
    ASSERT_EQ(gLift_Sequence.size(), 3u);
    EXPECT_EQ(gLift_Sequence[2].iAttempt, 3);
    EXPECT_EQ(gLift_Sequence[2].sngWeight, 102);
}

TEST_F(RecordingAlone, CleanAndJerkDecisionsAndTheRunningTotal) {
    for (int i = 0; i < 3; ++i)
        gGood_Lift(); // 100, 101, 102
    // Drops the calls made by the three snatches, so that the marshal message checked below is the
    // one for the clean and jerk.
    fake.clear();
    gGood_Lift(); // clean and jerk 120
    const AthleteRecord& d = mRow(9);
    EXPECT_EQ(d.sngCJ_Result_1, 120);
    EXPECT_EQ(d.sngCJ2_Automatic, 121);
    // Best snatch 102 plus clean and jerk 120 gives 222, and the same total is written into the
    // sequence row.
    EXPECT_EQ(d.sngTotal, 222);
    EXPECT_EQ(giLast_Clean_Lifter, 9);
    EXPECT_EQ(gLift_Sequence.back(), (LiftSequenceRecord{9, 29, 2, 1, 120, 0, 0, 222, 0, true}));
    EXPECT_EQ(fake.only({"gTLY_Transmit_Update_to_MAR"}),
              (std::vector<std::string>{"gTLY_Transmit_Update_to_MAR([LFG],9,2,1,0,120)"}));
    gNo_Lift();
    gNo_Lift();
    EXPECT_EQ(giCompetition_Status, 6);
}

// The failed snatches stay at 100 and the clean and jerks climb 120, 121, 122. A best of 122 still
// gives no total, since a total needs a good lift in both parts.
TEST_F(RecordingAlone, ThreeSnatchNoLiftsLeaveNoTotal) {
    for (int i = 0; i < 3; ++i)
        gNo_Lift();
    for (int i = 0; i < 3; ++i)
        gGood_Lift();
    const AthleteRecord& d = mRow(9);
    EXPECT_EQ(d.sngBest_Snatch, 0);
    EXPECT_EQ(d.sngBest_CJ, 122);
    EXPECT_EQ(d.sngTotal, 0);
    EXPECT_EQ(d.sngSinclair_Total, 0);
}

TEST_F(RecordingAlone, NothingIsRecordedWhenTheGroupHasFinished) {
    for (int i = 0; i < 6; ++i)
        gGood_Lift();
    ASSERT_EQ(giCompetition_Status, 6);
    // Copies of the sequence, the group and the saved file are taken before the extra decisions,
    // so that a change to memory or to disk would show.
    const auto sequence = gLift_Sequence;
    const auto group = gCURRENT;
    const std::string sFile = mCurrent_File();
    fake.clear();
    gGood_Lift();
    gNo_Lift();
    EXPECT_EQ(gLift_Sequence, sequence) << "no row with lift 0";
    EXPECT_EQ(gCURRENT, group);
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(mCurrent_File(), sFile);
}

TEST_F(RecordingAlone, NothingIsRecordedWithoutASessionButARunningClockStops) {
    gInitialize_Session();
    ASSERT_EQ(giAthlete_Count, 0);
    fake.clear();
    gbClock_Running = true, gbClock_Is_Attempt_Clock = true, giTimeKeeper_Control = 2;
    gGood_Lift();
    // A vector of one default row is the empty state of the sequence, so this means that nothing
    // was recorded.
    EXPECT_EQ(gLift_Sequence, std::vector<LiftSequenceRecord>(1));
    EXPECT_TRUE(fake.called("gTMK_Stop_Timer"));
    EXPECT_TRUE(fake.only({"gTLY_Transmit_Update_to_MAR", "gTLY_Transmit_Athlete_to_All_Clients",
                           "gTLY_Transmit_Sequence_Update", "gCopy_Current_to_Display", "gSet_Clock"})
                    .empty());
}

TEST_F(Recording, ADecisionStopsTheAttemptClockByWhoKeepsTime) {
    struct {
        int16_t iControl;
        std::vector<std::string> expected;
    } const cases[] = {
        {2,
         {"gTMK_Stop_Timer()", "gTLY_Transmit_Clock_Stops()", "gTMK_Msg_Update_Display(7,,False)",
          "gTLY_Transmit_TMK_Caught_Napping()", "gTLY_Msg_Update_Display(7,,False)"}},
        {3,
         {"gTMK_Stop_Timer()", "gTLY_Transmit_Clock_Stops()", "gTMK_Msg_Update_Display(7,,False)",
          "gTLY_Transmit_TMK_Caught_Napping()", "gTLY_Msg_Update_Display(7,,False)"}},
        {1,
         {"gTLY_Transmit_Clock_Stops()", "gTLY_Transmit_TMK_Caught_Napping()",
          "gTLY_Msg_Update_Display(7,,False)"}},
        {0, {}},
    };
    // The master's own Time Keeper window records its stop itself.
    auto stop = gServices.gTMK_Stop_Timer;
    gServices.gTMK_Stop_Timer = [stop] {
        stop();
        gTLY_Stop_Clock();
    };
    for (const auto& c : cases) {
        // Each case needs B up again with no result. The test framework also runs SetUp before the
        // body and TearDown after it, so both have to tolerate being run again.
        SetUp();
        gbClock_Running = true, gbClock_Is_Attempt_Clock = true, giTimeKeeper_Control = c.iControl;
        giClock_Minutes = 0, giClock_Seconds = 41;
        gGood_Lift();
        EXPECT_EQ(fake.only({"gTMK_Stop_Timer", "gTMK_Msg_Update_Display", "gTLY_Transmit_Clock_Stops",
                             "gTLY_Transmit_TMK_Caught_Napping", "gTLY_Msg_Update_Display"}),
                  c.expected)
            << "control " << c.iControl;
        EXPECT_EQ(gbClock_Running, c.iControl == 0) << "the stop is recorded, control " << c.iControl;
        EXPECT_EQ(mRow(12).sngSN_Result_1, 90) << "and the decision is recorded";
        TearDown();
    }
}

// A running clock that is not the attempt clock is left alone, even with a control value that
// would otherwise stop it.
TEST_F(Recording, NoClockToStopWhenItIsNotTheAttemptClock) {
    gbClock_Running = true, gbClock_Is_Attempt_Clock = false, giTimeKeeper_Control = 2;
    gGood_Lift();
    EXPECT_FALSE(fake.called("gTMK_Stop_Timer"));
    EXPECT_FALSE(fake.called("gTLY_Transmit_TMK_Caught_Napping"));
    EXPECT_TRUE(gbClock_Running);
}

TEST_F(Recording, RefereeDecisionsAppliedByMajorityUnderTheirConditions) {
    struct Case {
        const char* sWhat;
        // One value per referee: 1 is white, 2 is red and 0 is no decision. Two equal colours are
        // needed, so 1, 0, 2 records nothing even when flagged as complete.
        std::array<int16_t, 3> decisions;
        bool bAll_In, bAURF, bSerial;
        // The clock's set time may not exceed the follow-oneself minutes. With 2 minutes, a set
        // time of 2:00 is accepted and 2:01 is not; with 3 minutes, 3:00 is accepted.
        int16_t iFollow, iSet_Minutes, iSet_Seconds;
        float sngResult; // B's first snatch result afterwards
    };
    const Case cases[] = {
        {"two white", {1, 1, 2}, true, true, false, 2, 1, 0, 90},
        {"two red", {2, 2, 1}, true, true, false, 2, 1, 0, -90},
        {"three red", {2, 2, 2}, true, true, false, 2, 1, 0, -90},
        {"not all in", {1, 1, 0}, false, true, false, 2, 1, 0, 0},
        {"no majority counted", {1, 0, 2}, true, true, false, 2, 1, 0, 0},
        {"not applied automatically", {1, 1, 1}, true, false, false, 2, 1, 0, 0},
        {"serial referee system connected", {1, 1, 1}, true, false, true, 2, 1, 0, 90},
        {"set to the follow-oneself time", {1, 1, 1}, true, true, false, 2, 2, 0, 90},
        {"one second over it", {1, 1, 1}, true, true, false, 2, 2, 1, 0},
        {"a long countdown", {1, 1, 1}, true, true, false, 2, 10, 0, 0},
        {"three follow-oneself minutes", {1, 1, 1}, true, true, false, 3, 3, 0, 90},
    };
    for (const Case& c : cases) {
        SetUp();
        giReferee_Decision = c.decisions;
        gbAll_Decisions_In = c.bAll_In;
        gbAURF = c.bAURF;
        gSerial_Interface.bConnected = c.bSerial;
        giFollow_Oneself_Minutes = c.iFollow;
        giClock_Set_Minutes = c.iSet_Minutes;
        giClock_Set_Seconds = c.iSet_Seconds;
        gNote_Attempt_for_Decision();
        gPush_Referee_Decision();
        EXPECT_EQ(mRow(12).sngSN_Result_1, c.sngResult) << c.sWhat;
        EXPECT_EQ(fake.called("gTLY_Transmit_Update_to_MAR"), c.sngResult != 0) << c.sWhat;
        // Conditions that are not met are passed over silently. The message is for a decision that
        // no longer fits its noted attempt.
        EXPECT_FALSE(fake.called("gTLY_Show_Message")) << c.sWhat;
        TearDown();
    }
}

// The conditions for applying three white decisions are met here, so in these tests the outcome
// depends on whether the noted attempt is still up.
class RefereeDelay : public Recording {
protected:
    void SetUp() override {
        Recording::SetUp();
        giReferee_Decision = {1, 1, 1};
        gbAll_Decisions_In = true;
        gbAURF = true;
    }
};

TEST_F(RefereeDelay, ADeclarationDuringTheDelayDoesNotCreditTheNextAthlete) {
    gNote_Attempt_for_Decision(); // B (12) on his first snatch
    // Raising B from 90 to 95 puts C, at 91, in row 0 while B's decision is still pending.
    gWeight_Change_Notice = LiftUpdate{12, 1, 1, 2, 95};
    gInsert_Attempt_Change_Weight();
    ASSERT_EQ(gCURRENT[0].iStart_Number, 7);
    const auto group = gCURRENT;
    fake.clear();

    gPush_Referee_Decision();

    EXPECT_EQ(gCURRENT, group) << "C is not credited with B's lift";
    EXPECT_EQ(gLift_Sequence, std::vector<LiftSequenceRecord>(1));
    ASSERT_EQ(fake.only({"gTLY_Show_Message"}).size(), 1u);
    EXPECT_EQ(fake.calls.size(), 1u) << "nothing else is sent, pushed or written";
    // One of the competition's own messages: a full queue of boxes never drops it, so the
    // operator always learns that a decision was not recorded.
    EXPECT_EQ(fake.notice_messages,
              std::vector<CompetitionMessage>{CompetitionMessage::Decision_Not_Applied});
}

TEST_F(RefereeDelay, ADecisionRecordedByHandDuringTheDelayIsNotRecordedTwice) {
    gNote_Attempt_for_Decision();
    gGood_Lift();
    fake.clear();
    // The noted attempt was B's first snatch, which gGood_Lift has already recorded. C is up by
    // now, so applying the decision would credit him with B's white lights.
    gPush_Referee_Decision();
    EXPECT_EQ(gLift_Sequence.size(), 1u);
    EXPECT_EQ(mRow(7).sngSN_Result_1, 0);
    EXPECT_TRUE(fake.called("gTLY_Show_Message"));
    EXPECT_EQ(fake.notice_messages,
              std::vector<CompetitionMessage>{CompetitionMessage::Decision_Not_Applied});
}

TEST_F(RefereeDelay, TheAttemptStillUpIsCredited) {
    gNote_Attempt_for_Decision();
    gPush_Referee_Decision();
    EXPECT_EQ(mRow(12).sngSN_Result_1, 90);
    EXPECT_EQ(giDecision_Start_Number, 0) << "the noted attempt is used once";
    fake.clear();
    // The three decisions are not reset by the test between the ticks; the cleared noted attempt
    // is what keeps C from being credited.
    gPush_Referee_Decision();
    EXPECT_EQ(mRow(7).sngSN_Result_1, 0) << "a second tick without a new decision records nothing";
}

TEST_F(Recording, TotalsOfOneRow) {
    AthleteRecord& a = mRow(5);
    a.sngSN_Result_1 = 100.5f;
    a.sngSN_Result_2 = -102;
    a.sngCJ_Result_1 = -120;
    a.sngCJ_Result_2 = 121;
    a.sngCJ_Result_3 = -1;
    gCalculate_Total(giCurrent_Row_Number(5));
    // 100.5 counts as 100, the failed 102 is ignored, and the total is 100 + 121 = 221. In the
    // clean and jerk, -1 marks a passed attempt.
    EXPECT_EQ(a.sngBest_Snatch, 100) << "a whole number of kilograms";
    EXPECT_EQ(a.sngBest_CJ, 121);
    EXPECT_EQ(a.sngTotal, 221);
    const float sngSinclair = gsngSinclair(80.5f, "m", int16_t{0});
    // A coefficient above 1 keeps the equality below from holding by accident, for instance with a
    // Sinclair total that is just the plain total.
    EXPECT_GT(sngSinclair, 1.0f);
    EXPECT_EQ(a.sngSinclair_Total, sngSinclair * 221);
    EXPECT_EQ(a.sngSMF_Total, gsngMeltzer_Faber(26) * a.sngSinclair_Total);
}

TEST_F(Recording, BestLiftIsZeroWhileTheFirstAttemptIsUntaken) {
    AthleteRecord& a = mRow(5);
    a.sngSN_Result_2 = 101; // inconsistent on purpose: no first attempt
    gCalculate_Total(giCurrent_Row_Number(5));
    EXPECT_EQ(a.sngBest_Snatch, 0);
}

TEST_F(Recording, TotalsOfARowOutsideTheGroupAreReported) {
    // Row 40 lies far outside a group of three. The failure must reach the error hook as a report
    // rather than leave the function as an exception.
    gCalculate_Total(40);
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0], "ERROR in procedure Ardex_Subroutines: gCalculate_Total|Error number 9: "
                              "Subscript out of range");
}

} // namespace
} // namespace ty
