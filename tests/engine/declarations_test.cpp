/*
 * Exercises what a weight change does to a lifting group: the notice is stored in one cell of the
 * athlete's row, later weights, results and places are worked out again, and the group is sorted,
 * sent and saved. The Declarations tests start from the same two-athlete group and mostly go
 * through mApply, while some set up a row by hand and call the recalculation directly. In the
 * results they use, a positive number is a good lift, a negative one a no lift, -1 a passed
 * attempt and 0 an attempt still to come. The ClientSession tests cover the other end, where
 * received athlete lines are gathered, the current session is picked out of them, and the boards
 * are closed.
 */
#include "engine/declarations.h"

#include <gtest/gtest.h>

#include "engine/athlete_data_string.h"
#include "engine/lift_recording.h"
#include "master_group_fixture.h"

namespace ty {
namespace {

// A (5) opens at 100, B (12) at 90: B is up.
class Declarations : public test::MasterGroup {
protected:
    void SetUp() override {
        MasterGroup::SetUp();
        mAdd(5, "ALPHA", 100, 120);
        mAdd(12, "BRAVO", 90, 110);
        mOpen();
    }
    // The notice travels through the global gWeight_Change_Notice, not as an argument, so it must
    // be filled before the insert call. The call can re-sort the group, so a row reference taken
    // earlier may then show another athlete; the tests look the row up again with mRow.
    static void mApply(int16_t iStart, int16_t iLift, int16_t iAttempt, int16_t iSlot, float w) {
        gWeight_Change_Notice = LiftUpdate{iStart, iLift, iAttempt, iSlot, w};
        gInsert_Attempt_Change_Weight();
    }
};

TEST_F(Declarations, AChangeGoesIntoItsSlotAndReordersTheGroup) {
    ASSERT_EQ(mOrder(), "12,5");
    // Taken before the change, because the sort moves B. The expected transmit call carries this
    // old row number, which proves that the athlete is sent before the group is sorted.
    const int16_t iRow = giCurrent_Row_Number(12);
    mApply(12, 1, 1, 2, 105);
    EXPECT_EQ(mRow(12).sngSN1_Change1, 105);
    EXPECT_EQ(mRow(12).sngSN_Requested_Weight, 105);
    // 105 is now above A's 100, and the lower weight lifts first, so A comes up.
    EXPECT_EQ(mOrder(), "5,12");
    EXPECT_EQ(fake.calls, (std::vector<std::string>{
                              "gTLY_Transmit_Athlete_to_All_Clients(" + std::to_string(iRow) + ")",
                              "gCopy_Current_to_Display(-1,False)",
                          }));
    mExpect_Sent_Then_Sorted_Pushed_Saved(12, "12,5");
}

// Slot 0 is the automatic weight, 1 the declaration, 2 and 3 the two changes. First attempts have
// no slot 0, as no earlier lift gives them an automatic weight, which leaves 11 cells for each
// lift.
TEST_F(Declarations, EverySlotOfTheTable) {
    struct {
        int16_t iLift, iAttempt, iSlot;
        float AthleteRecord::*field;
    } const cases[] = {
        {1, 1, 1, &AthleteRecord::sngSN1_Declaration}, {1, 1, 2, &AthleteRecord::sngSN1_Change1},
        {1, 1, 3, &AthleteRecord::sngSN1_Change2},     {1, 2, 0, &AthleteRecord::sngSN2_Automatic},
        {1, 2, 1, &AthleteRecord::sngSN2_Declaration}, {1, 2, 2, &AthleteRecord::sngSN2_Change1},
        {1, 2, 3, &AthleteRecord::sngSN2_Change2},     {1, 3, 0, &AthleteRecord::sngSN3_Automatic},
        {1, 3, 1, &AthleteRecord::sngSN3_Declaration}, {1, 3, 2, &AthleteRecord::sngSN3_Change1},
        {1, 3, 3, &AthleteRecord::sngSN3_Change2},     {2, 1, 1, &AthleteRecord::sngCJ1_Declaration},
        {2, 1, 2, &AthleteRecord::sngCJ1_Change1},     {2, 1, 3, &AthleteRecord::sngCJ1_Change2},
        {2, 2, 0, &AthleteRecord::sngCJ2_Automatic},   {2, 2, 1, &AthleteRecord::sngCJ2_Declaration},
        {2, 2, 2, &AthleteRecord::sngCJ2_Change1},     {2, 2, 3, &AthleteRecord::sngCJ2_Change2},
        {2, 3, 0, &AthleteRecord::sngCJ3_Automatic},   {2, 3, 1, &AthleteRecord::sngCJ3_Declaration},
        {2, 3, 2, &AthleteRecord::sngCJ3_Change1},     {2, 3, 3, &AthleteRecord::sngCJ3_Change2},
    };
    for (const auto& c : cases) {
        // Each case needs an untouched group, so the fixture is rebuilt by hand. GoogleTest also
        // runs SetUp before the body and TearDown after it, so both must bear being run twice in a
        // row.
        SetUp();
        AthleteRecord before = mRow(5);
        mApply(5, c.iLift, c.iAttempt, c.iSlot, 133);
        before.*c.field = 133;
        EXPECT_EQ(mRow(5).*c.field, 133) << c.iLift << "/" << c.iAttempt << "/" << c.iSlot;
        TearDown();
    }
}

TEST_F(Declarations, ANoticeWithoutASlotStoresNothingButIsStillSentAndSaved) {
    const AthleteRecord before = mRow(5);
    // In turn: no automatic weight for a first snatch or a first clean and jerk, no fourth
    // attempt, no third lift, and no slot 4.
    for (auto [iLift, iAttempt, iSlot] : {std::tuple{1, 1, 0}, {2, 1, 0}, {1, 4, 1}, {3, 1, 1}, {1, 2, 4}}) {
        mApply(5, static_cast<int16_t>(iLift), static_cast<int16_t>(iAttempt), static_cast<int16_t>(iSlot),
               150);
        EXPECT_EQ(mRow(5), before);
    }
    EXPECT_EQ(fake.only({"gTLY_Transmit_Athlete_to_All_Clients"}).size(), 5u);
    EXPECT_EQ(push_count, 5);
}

TEST_F(Declarations, ANoticeForAStartNumberNotInTheGroupDoesNothing) {
    const auto group = gCURRENT;
    const std::string sFile = mCurrent_File();
    mApply(99, 1, 1, 2, 80);
    mApply(0, 1, 1, 2, 80);
    EXPECT_EQ(gCURRENT, group) << "not even the athlete up";
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(mCurrent_File(), sFile);
}

// The sign is kept for results, where it means a no lift, so a weight below zero must not reach a
// cell. The error box is itself recorded as a call, hence one call and no transmit.
TEST_F(Declarations, ANegativeWeightIsRefused) {
    const auto group = gCURRENT;
    mApply(12, 1, 1, 2, -95);
    EXPECT_EQ(gCURRENT, group);
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.calls.size(), 1u) << "only the error box";
}

TEST_F(Declarations, OnlyTheMasterSendsTheAthlete) {
    // Any task other than the master's will do here: the weight is still stored locally, but the
    // athlete is not sent on.
    giMy_Task = 1;
    mApply(12, 1, 1, 2, 95);
    EXPECT_EQ(mRow(12).sngSN1_Change1, 95);
    EXPECT_FALSE(fake.called("gTLY_Transmit_Athlete_to_All_Clients"));
}

TEST_F(Declarations, CorrectingTheOpenerAfterAGoodLift) {
    gGood_Lift(); // B good at 90
    // After a good 90 the automatic second weight is 91. Correcting the opener to 91 makes it 92,
    // so a declaration of 91 falls below the minimum while a change to 95 does not.
    mRow(12).sngSN2_Declaration = 91;
    mRow(12).sngSN2_Change1 = 95;
    mApply(12, 1, 1, 1, 91); // correction of the declaration
    const AthleteRecord& b = mRow(12);
    EXPECT_EQ(b.sngSN_Result_1, 91);
    EXPECT_EQ(b.sngSN2_Automatic, 92);
    EXPECT_EQ(b.sngSN2_Declaration, 92) << "raised to the automatic weight";
    EXPECT_EQ(b.sngSN2_Change1, 95) << "above it, stays";
    EXPECT_EQ(b.sngBest_Snatch, 91);
}

TEST_F(Declarations, CorrectingANoLiftKeepsItsSign) {
    gNo_Lift(); // B no lift at 90
    mApply(12, 1, 1, 1, 91);
    EXPECT_EQ(mRow(12).sngSN_Result_1, -91);
    // A no lift may be repeated at the same weight, so the automatic weight is 91 and not 92.
    EXPECT_EQ(mRow(12).sngSN2_Automatic, 91);
}

TEST_F(Declarations, ACorrectionMovesThePlaces) {
    gGood_Lift(); // B at 90
    mApply(12, 1, 2, 1, 100);
    // gGood_Lift takes no athlete and judges the one up, so the test stops here if A is not first.
    // Both stand at 100, but A is on a first attempt and B on a second.
    ASSERT_EQ(gCURRENT[0].iStart_Number, 5);
    gGood_Lift(); // A at 100
    EXPECT_EQ(mRow(5).iSnatch_Place, 1);
    EXPECT_EQ(mRow(12).iSnatch_Place, 2);
    mApply(12, 1, 1, 1, 101); // B's opener was 101, not 90
    EXPECT_EQ(mRow(12).sngSN_Result_1, 101);
    EXPECT_EQ(mRow(12).sngSN2_Automatic, 102);
    EXPECT_EQ(mRow(12).sngSN2_Declaration, 102);
    EXPECT_EQ(mRow(12).iSnatch_Place, 1);
    EXPECT_EQ(mRow(5).iSnatch_Place, 2);
}

// The walk goes attempt by attempt, each one feeding the next. The opener 102 is good, so the
// second automatic is 103; the change to 104 overrides it and stays a no lift, so the third
// automatic is 104. The declaration of 103 is raised to 104, and the third result follows it down
// from 105 to 104.
TEST_F(Declarations, VerifyFollowsEveryDecidedAttempt) {
    AthleteRecord& a = mRow(5);
    a.sngSN1_Declaration = 100;
    a.sngSN_Result_1 = 100;
    a.sngSN2_Automatic = 101;
    a.sngSN2_Change2 = 104;
    a.sngSN_Result_2 = -104;
    a.sngSN3_Automatic = 104;
    a.sngSN3_Declaration = 103;
    a.sngSN_Result_3 = 105;     // inconsistent with its cells on purpose
    a.sngSN1_Declaration = 102; // the opener corrected
    gVerify_Lifts(giCurrent_Row_Number(5), 1);
    EXPECT_EQ(a.sngSN_Result_1, 102);
    EXPECT_EQ(a.sngSN2_Automatic, 103);
    EXPECT_EQ(a.sngSN_Result_2, -104);
    EXPECT_EQ(a.sngSN3_Automatic, 104);
    EXPECT_EQ(a.sngSN3_Declaration, 104);
    EXPECT_EQ(a.sngSN_Result_3, 104);
    EXPECT_EQ(a.sngBest_Snatch, 104);
}

TEST_F(Declarations, APassedAttemptStaysPassed) {
    AthleteRecord& a = mRow(5);
    a.sngSN_Result_1 = 100;
    a.sngSN_Result_2 = -1;
    a.sngSN_Result_3 = -1;
    // Here -1 is a mark, not a weight. Treated as a no lift, the second result would be rewritten
    // from the new opener, 101 + 1, as -102.
    a.sngSN2_Automatic = -1;
    a.sngSN3_Automatic = -1;
    a.sSN_Status = "-";
    mApply(5, 1, 1, 2, 101); // correction of the opener after the withdrawal
    const AthleteRecord& after = mRow(5);
    EXPECT_EQ(after.sngSN_Result_1, 101);
    EXPECT_EQ(after.sngSN_Result_2, -1) << "not a no lift at the derived weight";
    EXPECT_EQ(after.sngSN_Result_3, -1);
    EXPECT_EQ(after.sngSN2_Automatic, -1);
    EXPECT_EQ(after.sngSN3_Automatic, -1);
    EXPECT_EQ(after.sngBest_Snatch, 101);
}

// The answer depends on whether the named attempt holds a nonzero result, whatever its sign. An
// unknown start number, lift or attempt gives false instead of reading outside the group or the
// three attempts.
TEST_F(Declarations, ANoticeForAnAttemptWithAResultIsToldApart) {
    AthleteRecord& a = mRow(5);
    a.sngSN_Result_1 = 100;
    a.sngSN_Result_2 = -101;
    a.sngCJ_Result_1 = -1;
    struct Case {
        LiftUpdate notice;
        bool bTaken;
    };
    const Case cases[] = {
        {{5, 1, 1, 1, 102}, true},   // a good lift
        {{5, 1, 2, 2, 102}, true},   // a no lift
        {{5, 2, 1, 1, 130}, true},   // passed after a withdrawal
        {{5, 1, 3, 1, 102}, false},  // still to be lifted
        {{12, 1, 1, 2, 95}, false},  // another athlete, nothing taken
        {{77, 1, 1, 1, 100}, false}, // not in the group
        {{5, 3, 1, 1, 100}, false},  // no such lift
        {{5, 1, 0, 1, 100}, false},  // no such attempt
        {{5, 1, 4, 1, 100}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gbNotice_Attempt_Taken(c.notice), c.bTaken)
            << c.notice.iStart << ":" << c.notice.iLift << ":" << c.notice.iAttempt;
}

TEST_F(Declarations, ADecidedAttemptWithEmptyCellsKeepsItsWeight) {
    AthleteRecord& a = mRow(5);
    // With no weight in the cells, a result derived from them would be 0, which reads as not yet
    // lifted. The old result is kept instead and still supplies the next automatic weight.
    a.sngSN1_Declaration = 0;
    a.sngSN_Result_1 = -100;
    gVerify_Lifts(giCurrent_Row_Number(5), 1);
    EXPECT_EQ(a.sngSN_Result_1, -100) << "not turned into an untaken attempt";
    EXPECT_EQ(a.sngSN2_Automatic, 100);
}

// Each call raises the global counter by one, copies it into the row as its stamp and raises the
// row's own count.
TEST_F(Declarations, ChangeStampCountsWithdrawalsAndReEntries) {
    const int16_t iRow = giCurrent_Row_Number(12);
    EXPECT_TRUE(gNotify_Clients_of_Change(iRow));
    EXPECT_TRUE(gNotify_Clients_of_Change(iRow));
    EXPECT_EQ(giChange_Counter, 2);
    EXPECT_EQ(mRow(12).iChange_Stamp, 2);
    EXPECT_EQ(mRow(12).iChange_Count, 2);
    EXPECT_TRUE(fake.calls.empty()) << "it sends nothing itself";

    // The largest signed 16-bit value: one more would not fit, so the call must fail before it
    // touches the counter or the row.
    giChange_Counter = 32767;
    EXPECT_FALSE(gNotify_Clients_of_Change(iRow));
    EXPECT_EQ(giChange_Counter, 32767);
    EXPECT_EQ(mRow(12).iChange_Stamp, 2) << "left unstamped";
    EXPECT_EQ(mRow(12).iChange_Count, 2);
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0],
              "ERROR in procedure TallyMaster: gNotify_Clients_of_Change|Error number 6: Overflow");
}

TEST(ClientSession, TheHighestSessionNumberIsTheOneOnThePlatform) {
    test::RecordingServices fake;
    gInitialize_Global_Variables();
    auto line = [](int16_t iSession, int16_t iStart) {
        AthleteRecord a;
        a.iSession = iSession;
        a.iStart_Number = iStart;
        a.sFamily_Name = "NAME" + std::to_string(iStart);
        a.sDisplay_Name = a.sFamily_Name + " Given";
        std::string s;
        gWrite_Athlete_Data_to_String(a, s);
        return s;
    };
    // The sessions arrive mixed, and a 6 comes after a 7, so the number must follow the highest
    // seen and not the latest.
    gAdd_Athlete_to_Combined(line(6, 1));
    gAdd_Athlete_to_Combined(line(7, 2));
    gAdd_Athlete_to_Combined(line(7, 3));
    gAdd_Athlete_to_Combined(line(6, 4));
    gAdd_Athlete_to_Combined(line(7, 5));
    EXPECT_EQ(giSession_Number, 7);
    ASSERT_EQ(gCOMBINED.size(), 5u) << "the first athlete fills the empty row";
    EXPECT_EQ(gCOMBINED[0].iStart_Number, 1);

    // Only rows of giSession_Number are copied, in their order of arrival: 2, 3 and 5 here, plus
    // the closing empty row, making 4.
    gCopy_from_Combined_to_Current();
    ASSERT_EQ(gCURRENT.size(), 4u);
    EXPECT_EQ(gCURRENT[0].iStart_Number, 2);
    EXPECT_EQ(gCURRENT[1].iStart_Number, 3);
    EXPECT_EQ(gCURRENT[2].iStart_Number, 5);
    EXPECT_TRUE(gCURRENT[3].sDisplay_Name.empty()) << "the group ends with an empty row";
    EXPECT_EQ(giAthlete_Count, 3);
    EXPECT_TRUE(gbB_Session_Present);
    EXPECT_EQ(giCompetition_Status, 1);
}

TEST(ClientSession, AGroupHoldsAtMostFiftyAthletes) {
    test::RecordingServices fake;
    gInitialize_Global_Variables();
    giSession_Number = 2;
    gCOMBINED.assign(60, AthleteRecord{});
    for (int i = 0; i < 60; ++i) {
        gCOMBINED[i].iSession = 2;
        gCOMBINED[i].iStart_Number = static_cast<int16_t>(i + 1);
        gCOMBINED[i].sDisplay_Name = "X";
    }
    gCopy_from_Combined_to_Current();
    EXPECT_EQ(giAthlete_Count, 50);
    // The 50 athletes kept of the 60, plus the empty closing row, which does not count towards the
    // limit.
    EXPECT_EQ(gCURRENT.size(), 51u);
    // All rows belong to session 2; with sessions 6 and 7 together, as in the test above, the flag
    // is true.
    EXPECT_FALSE(gbB_Session_Present);
}

TEST(ClientSession, ClosingTheSessionClearsTheMastersOwnBoards) {
    // The expected calls show which tasks need action: 6 and 7 have their slave session closed, 4
    // has its board cleared, and 5, 8 and -1 get nothing. The clients are told first, then the
    // slots in order.
    struct {
        int16_t iTask_1, iTask_2;
        std::vector<std::string> expected;
    } const cases[] = {
        {7, 5, {"gTLY_Close_Session_on_All_Clients()", "gClose_Slave_Session(1)"}},
        {4, 6, {"gTLY_Close_Session_on_All_Clients()", "gClear_Board(1)", "gClose_Slave_Session(2)"}},
        {-1, 8, {"gTLY_Close_Session_on_All_Clients()"}},
    };
    for (const auto& c : cases) {
        test::RecordingServices fake;
        // Slots are numbered from 1, so the entry at index 0 is only a filler.
        fake.task_in_slot = {0, c.iTask_1, c.iTask_2};
        gClose_Session_on_Clients();
        EXPECT_EQ(fake.calls, c.expected);
    }
}

} // namespace
} // namespace ty
