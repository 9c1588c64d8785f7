/*
 * Checks that voiding or reversing a recorded decision brings the athlete's record, the lift
 * sequence, the places and the clock back into agreement. Each test builds a history by deciding
 * for whoever is up, then calls gUnDo_Lift or gReverse_Lift with a start number, lift and attempt.
 * The outcome is read from the global state and from the fake's ordered log of service calls.
 * Where the whole log is compared, it is emptied after the history, so that it holds just the
 * calls of the undo or reversal.
 */
#include "engine/lift_undo.h"

#include <gtest/gtest.h>

#include "engine/declarations.h"
#include "engine/lift_recording.h"
#include "engine/lift_sequence.h"
#include "master_group_fixture.h"

namespace ty {
namespace {

// A (5) declared 86 and changed to 88, B (12) opens at 90, C (7) at 95.
class Undo : public test::MasterGroup {
protected:
    // The changed weight of 88 outranks the declared 86, so the order on opening is A 88, B 90, C
    // 95.
    void SetUp() override {
        MasterGroup::SetUp();
        mAdd(5, "ALPHA", 86, 120).sngSN1_Change1 = 88;
        mAdd(12, "BRAVO", 90, 110);
        mAdd(7, "CHARLIE", 95, 115);
        mOpen();
    }
    // Records decisions for whoever is up, in turn.
    static void mDecide(std::initializer_list<bool> decisions) {
        // The athlete up is looked up afresh for each decision, since the one before may have
        // re-sorted the group: {true, false} can concern two athletes or the same one twice.
        for (bool bGood : decisions)
            bGood ? gGood_Lift() : gNo_Lift();
    }
    void mReset_Log() {
        fake.clear();
        aiu_starts.clear();
        order_at_aiu.clear();
        push_count = 0;
    }
};

TEST_F(Undo, VoidsAnEarlierGoodFirstSnatch) {
    mDecide({true}); // A good at 88
    AthleteRecord& a = mRow(5);
    // Without these weights A would be up again at the automatic 89. Asking for 104 puts him
    // behind B and C, which lets later attempts of another athlete follow his first one.
    a.sngSN2_Declaration = 100;
    a.sngSN2_Change1 = 104;
    gTidy_and_Sort_CURRENT();
    ASSERT_EQ(gCURRENT[0].iStart_Number, 12);
    mDecide({true, false}); // B good at 90, no lift at 91
    ASSERT_EQ(gLift_Sequence.size(), 3u);
    // Taken by value, because the undo moves this row from index 2 to 1. The order and A's row are
    // saved for the same reason: the athlete is sent from the row he held before the sort.
    const LiftSequenceRecord later = gLift_Sequence[2];
    const std::string sOrder = mOrder();
    const int16_t iRow = giCurrent_Row_Number(5);
    mReset_Log();

    gUnDo_Lift(5, 1, 1);

    const AthleteRecord& voided = mRow(5);
    EXPECT_EQ(voided.sngSN_Result_1, 0);
    EXPECT_EQ(voided.iSN_Next_Attempt, 1);
    // With the first attempt open again, the request falls back to the last change made for it,
    // 88, while the weights entered for the second attempt are wiped.
    EXPECT_EQ(voided.sngSN_Requested_Weight, 88);
    EXPECT_EQ(voided.sngSN1_Change1, 88);
    EXPECT_EQ(voided.sngSN2_Automatic, 0);
    EXPECT_EQ(voided.sngSN2_Declaration, 0);
    EXPECT_EQ(voided.sngSN2_Change1, 0);
    EXPECT_EQ(voided.sngSN_Progression_2, 0);
    EXPECT_EQ(voided.sngBest_Snatch, 0);
    EXPECT_EQ(voided.iSnatch_Place, 0);
    EXPECT_EQ(mRow(12).iSnatch_Place, 1);
    ASSERT_EQ(gLift_Sequence.size(), 2u);
    EXPECT_EQ(gLift_Sequence[1], later) << "the later rows close the gap";
    EXPECT_EQ(gLift_Sequence[0].iStart_Number, 12);
    EXPECT_EQ(gCURRENT[0].iStart_Number, 5) << "A lifts his first attempt again, at 88";
    EXPECT_EQ(fake.calls, (std::vector<std::string>{
                              "gTLY_Transmit_Update_to_MAR([LFU],5,1,1,0,88)",
                              "gTLY_Transmit_Athlete_to_All_Clients(" + std::to_string(iRow) + ")",
                              "gTLY_Transmit_Sequence_Create()",
                              "gCopy_Current_to_Display(-1,False)",
                          }))
        << "an earlier attempt leaves the clock alone";
    mExpect_Sent_Then_Sorted_Pushed_Saved(5, sOrder);
}

TEST_F(Undo, VoidingTheOnlyAttemptLeavesThePlaceholderForTheNextDecision) {
    gbClock_Is_Attempt_Clock = true;
    // The clock globals are filled by hand, so that the zeros expected after the undo prove a
    // reset and not values that were never set.
    giAthlete_on_Clock = 12, gsngWeight_on_Clock = 90, giStopped_Minutes = 0, giStopped_Seconds = 30;
    mDecide({false}); // A no lift at 88
    giAthlete_on_Clock = 5, giStopped_Seconds = 30;
    mReset_Log();
    gUnDo_Lift(5, 1, 1);
    // The sequence never becomes empty: one default record remains, and the next decision fills it
    // instead of being appended, which is why the size below is still 1.
    EXPECT_EQ(gLift_Sequence, std::vector<LiftSequenceRecord>(1));
    // The last attempt taken resets the clock, set for the group as the undo leaves it.
    const std::vector<std::string> sent = fake.only({"gTLY_Transmit_Sequence_Create", "gSet_Clock"});
    EXPECT_EQ(sent, (std::vector<std::string>{"gTLY_Transmit_Sequence_Create()", "gSet_Clock(5)"}));
    EXPECT_EQ(fake.only({"gTLY_Transmit_Update_to_MAR"}),
              (std::vector<std::string>{"gTLY_Transmit_Update_to_MAR([LFU],5,1,1,0,-88)"}));
    EXPECT_EQ(giAthlete_on_Clock, 0);
    EXPECT_EQ(giStopped_Seconds, 0);
    EXPECT_FALSE(gbClock_Is_Attempt_Clock) << "the first attempt of the session";
    EXPECT_EQ(giCompetition_Status, 1);
    EXPECT_EQ(mRow(5).sngSN_Requested_Weight, 88);
    EXPECT_EQ(mRow(5).sngSN2_Automatic, 0);

    mDecide({true});
    ASSERT_EQ(gLift_Sequence.size(), 1u);
    EXPECT_EQ(gLift_Sequence[0].iStart_Number, 5);
    EXPECT_TRUE(gLift_Sequence[0].bGood_Lift);
}

TEST_F(Undo, VoidingTheFirstCleanAndJerkEndsTheAttemptClock) {
    // Three athletes with three snatches each take nine decisions; the tenth is the first clean
    // and jerk and moves the status from 4 to 5.
    for (int i = 0; i < 10; ++i)
        mDecide({true});
    ASSERT_EQ(giCompetition_Status, 5);
    // Who opens the clean and jerk follows from the lift order, so the start number is read from
    // the last sequence row. Voiding that row must bring the status back to 4.
    const int16_t iStart = gLift_Sequence.back().iStart_Number;
    gbClock_Is_Attempt_Clock = true;
    gUnDo_Lift(iStart, 2, 1);
    EXPECT_FALSE(gbClock_Is_Attempt_Clock);
    EXPECT_EQ(giCompetition_Status, 4);
}

TEST_F(Undo, AVoidIsRefusedWhileALaterAttemptOfTheLiftStands) {
    // After the good 88 A's automatic weight is 89, still below B's 90, so both decisions are his.
    mDecide({true, true}); // A 88 and 89
    const auto group = gCURRENT;
    const auto sequence = gLift_Sequence;
    mReset_Log();
    gUnDo_Lift(5, 1, 1);
    EXPECT_EQ(gCURRENT, group);
    EXPECT_EQ(gLift_Sequence, sequence);
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{
                  "gTLY_Show_Message(Cannot void the 1st Attempt of the Snatch of start number 5: a "
                  "later attempt of the lift has been taken. Void that one first.)"}));
}

TEST_F(Undo, ReversalFollowsThroughToTheNextAttempt) {
    mDecide({true}); // A good at 88
    // At 91 A now stands behind B at 90, so his row has to be looked up again before the expected
    // log is built.
    mRow(5).sngSN2_Declaration = 91;
    gTidy_and_Sort_CURRENT();
    mReset_Log();
    const std::string sOrder = mOrder();
    const int16_t iRow = giCurrent_Row_Number(5);

    gReverse_Lift(5, 1, 1);
    EXPECT_EQ(mRow(5).sngSN_Result_1, -88);
    // The automatic weight drops from 89, due after a good 88, to 88, due after a miss. A no lift
    // is stored as the negative weight, hence -88 above, while the sequence row keeps 88 and a
    // flag.
    EXPECT_EQ(mRow(5).sngSN2_Automatic, 88);
    EXPECT_EQ(mRow(5).sngSN2_Declaration, 91) << "a declaration above the automatic weight stays";
    EXPECT_EQ(mRow(5).sngBest_Snatch, 0);
    EXPECT_EQ(mRow(5).iSnatch_Place, 0);
    EXPECT_FALSE(gLift_Sequence[0].bGood_Lift);
    EXPECT_EQ(gLift_Sequence[0].sngWeight, 88);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{
                              "gTLY_Transmit_Update_to_MAR([LFR],5,1,1,0,-88)",
                              "gTLY_Transmit_Athlete_to_All_Clients(" + std::to_string(iRow) + ")",
                              "gTLY_Transmit_Sequence_Create()",
                              "gCopy_Current_to_Display(-1,False)",
                          }));
    mExpect_Sent_Then_Sorted_Pushed_Saved(5, sOrder);
}

TEST_F(Undo, ReversingANoLiftRaisesADeclarationToTheNewAutomaticWeight) {
    mDecide({false}); // A no lift at 88
    // Equal to the automatic weight after the miss, so valid until the reversal makes 89 the
    // minimum.
    mRow(5).sngSN2_Declaration = 88;
    EXPECT_EQ(mRow(5).iSnatch_Place, 0);
    gReverse_Lift(5, 1, 1);
    EXPECT_EQ(mRow(5).sngSN_Result_1, 88);
    EXPECT_EQ(mRow(5).iSnatch_Place, 1);
    EXPECT_EQ(mRow(5).sngSN2_Automatic, 89);
    EXPECT_EQ(mRow(5).sngSN2_Declaration, 89);
    // The log was not emptied after the first decision, so the last message is taken as the one of
    // the reversal.
    EXPECT_EQ(fake.only({"gTLY_Transmit_Update_to_MAR"}).back(),
              "gTLY_Transmit_Update_to_MAR([LFR],5,1,1,0,88)");
}

// Reversal has to be its own inverse: -88 and the automatic 88 must turn back into 88 and 89, with
// no trace left in the record or the sequence.
TEST_F(Undo, ReversingTwiceGivesBackTheFirstResult) {
    mDecide({true});
    const auto group = gCURRENT;
    const auto sequence = gLift_Sequence;
    gReverse_Lift(5, 1, 1);
    gReverse_Lift(5, 1, 1);
    EXPECT_EQ(gLift_Sequence, sequence);
    EXPECT_EQ(gCURRENT, group);
}

TEST_F(Undo, NothingHappensForAnAttemptThatIsNotADecisionOfTheGroup) {
    mDecide({true}); // A good at 88
    // A stale sequence row of an athlete who is no longer in the group: the row lookup's
    // 0 must not make the athlete up pay for it.
    gLift_Sequence.push_back(LiftSequenceRecord{99, 1, 1, 1, 80, 0, 0, 0, 0, true});
    const auto group = gCURRENT;
    const auto sequence = gLift_Sequence;
    mReset_Log();
    // In turn: no start number, an athlete outside the group, a second snatch not yet taken, a
    // clean and jerk not yet taken, an athlete who has not lifted, and a lift number that does not
    // exist.
    struct {
        int16_t iStart, iLift, iAttempt;
    } const cases[] = {{0, 1, 1}, {99, 1, 1}, {5, 1, 2}, {5, 2, 1}, {7, 1, 1}, {5, 3, 1}};
    for (const auto& c : cases) {
        gUnDo_Lift(c.iStart, c.iLift, c.iAttempt);
        gReverse_Lift(c.iStart, c.iLift, c.iAttempt);
    }
    EXPECT_EQ(gCURRENT, group);
    EXPECT_EQ(gLift_Sequence, sequence);
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(Undo, APassedAttemptIsNeitherVoidedNorReversed) {
    mDecide({true});             // A good at 88
    // The result of -1 marks the pass. The sequence row is added so that finding a row cannot be
    // enough to let the undo or reversal through.
    mRow(5).sngSN_Result_2 = -1; // passed, yet with a stray sequence row
    gLift_Sequence.push_back(LiftSequenceRecord{5, 25, 1, 2, 89, 1, 0, 0, 0, false});
    const auto group = gCURRENT;
    mReset_Log();
    gReverse_Lift(5, 1, 2);
    gUnDo_Lift(5, 1, 2);
    EXPECT_EQ(gCURRENT, group);
    EXPECT_TRUE(fake.calls.empty());
}

} // namespace
} // namespace ty
