/*
 * Tests taking an athlete out of a lift and bringing the athlete back. Withdrawing marks the
 * untaken attempts of the current lift with -1; re-entering clears those marks and works out the
 * automatic weight and next attempt again. On the master station each change is stamped and
 * transmitted before the group is sorted, pushed and saved, while the marshal station only sends a
 * request. Rows move when the group is sorted, so the tests look athletes up by start number again
 * after a call.
 */
#include "engine/withdrawal.h"

#include <gtest/gtest.h>

#include "engine/lift_recording.h"
#include "master_group_fixture.h"

namespace ty {
namespace {

// A (5) opens at 100, B (12) at 90, C (7) at 95: B is up.
class Withdrawal : public test::MasterGroup {
protected:
    // The base fixture must be ready before athletes are added, and the group is opened only once
    // it is complete.
    void SetUp() override {
        MasterGroup::SetUp();
        mAdd(5, "ALPHA", 100, 120);
        mAdd(12, "BRAVO", 90, 110);
        mAdd(7, "CHARLIE", 95, 115);
        mOpen();
    }
};

TEST_F(Withdrawal, BeforeTheFirstSnatch) {
    // A copy rather than a reference, because the call below changes the row and may move it.
    const AthleteRecord before = mRow(12);
    // Taken before the call: the transmission names the row he had before sorting.
    const int16_t iRow = giCurrent_Row_Number(12);
    gWithdraw(12);
    const AthleteRecord& b = mRow(12);
    EXPECT_EQ(b.sngSN_Result_1, -1);
    EXPECT_EQ(b.sngSN_Result_2, -1);
    EXPECT_EQ(b.sngSN_Result_3, -1);
    EXPECT_EQ(b.sngSN2_Automatic, -1);
    EXPECT_EQ(b.sngSN3_Automatic, -1);
    EXPECT_EQ(b.sSN_Status, "-");
    EXPECT_EQ(b.iSN_Next_Attempt, 0);
    EXPECT_EQ(b.sngSN_Requested_Weight, 0);
    EXPECT_EQ(b.iSN_Sort_Status, -1);
    // Only the snatch is given up; the clean and jerk opener stays as it was.
    EXPECT_EQ(b.sngCJ1_Declaration, before.sngCJ1_Declaration);
    EXPECT_EQ(b.iCJ_Next_Attempt, before.iCJ_Next_Attempt);
    EXPECT_EQ(b.sCJ_Status, "");
    EXPECT_EQ(b.iChange_Stamp, 1);
    EXPECT_EQ(b.iChange_Count, 1);
    EXPECT_EQ(giChange_Counter, 1);
    EXPECT_EQ(mOrder(), "7,5,12") << "he leaves the snatch order";
    EXPECT_EQ(giCompetition_Status, 1) << "a withdrawal before lifting does not begin the snatch";
    EXPECT_EQ(fake.calls, (std::vector<std::string>{
                              "gTLY_Transmit_Athlete_to_All_Clients(" + std::to_string(iRow) + ")",
                              "gCopy_Current_to_Display(-1,False)",
                          }));
    // At the time of sending the order is still the old one, 12,7,5, although it has become 7,5,12
    // by the end.
    mExpect_Sent_Then_Sorted_Pushed_Saved(12, "12,7,5");
}

TEST_F(Withdrawal, AfterAGoodFirstSnatchThenFromTheCleanAndJerk) {
    gGood_Lift(); // B at 90
    gWithdraw(12);
    const AthleteRecord& b = mRow(12);
    EXPECT_EQ(b.sngSN_Result_1, 90);
    EXPECT_EQ(b.sngSN_Result_2, -1);
    EXPECT_EQ(b.sngSN_Result_3, -1);
    EXPECT_EQ(b.sngSN2_Automatic, -1);
    EXPECT_EQ(b.sngSN3_Automatic, -1);
    EXPECT_EQ(b.sngBest_Snatch, 90);

    // The snatch has no untaken attempt left, so the same call now gives up the clean and jerk.
    // The count of 2 below shows that the good lift itself did not add to it.
    gWithdraw(12);
    const AthleteRecord& again = mRow(12);
    EXPECT_EQ(again.sngCJ_Result_1, -1);
    EXPECT_EQ(again.sngCJ_Result_3, -1);
    EXPECT_EQ(again.sCJ_Status, "-");
    EXPECT_EQ(again.iCJ_Sort_Status, -1);
    EXPECT_EQ(again.sngSN_Result_1, 90);
    EXPECT_EQ(again.iChange_Count, 2);
}

// With no zero result left there is nothing to mark. The failed -111 is a taken attempt and must
// not be mistaken for the -1 of a withdrawal.
TEST_F(Withdrawal, AfterAllThreeCleanAndJerksNothingChangesButTheStamp) {
    AthleteRecord& b = mRow(12);
    b.sngSN_Result_1 = 90, b.sngSN_Result_2 = 91, b.sngSN_Result_3 = 92;
    b.sngCJ_Result_1 = 110, b.sngCJ_Result_2 = -111, b.sngCJ_Result_3 = 111;
    gWithdraw(12);
    const AthleteRecord& after = mRow(12);
    EXPECT_EQ(after.sngCJ_Result_2, -111);
    EXPECT_EQ(after.sngCJ_Result_3, 111);
    EXPECT_EQ(after.sCJ_Status, "");
    EXPECT_EQ(after.iChange_Count, 1);
}

TEST_F(Withdrawal, ReEntryAfterAGoodFirstSnatch) {
    gGood_Lift(); // B at 90
    gWithdraw(12);
    fake.clear();
    // Drops what the lift and the withdrawal recorded, so that the checks below see the re-entry
    // alone.
    aiu_starts.clear(), order_at_aiu.clear(), push_count = 0;
    const std::string sOrder = mOrder();
    const int16_t iRow = giCurrent_Row_Number(12);
    gReEnter(12);
    const AthleteRecord& b = mRow(12);
    EXPECT_EQ(b.sngSN_Result_1, 90);
    EXPECT_EQ(b.sngSN_Result_2, 0);
    EXPECT_EQ(b.sngSN_Result_3, 0);
    // A good 90 gives 90 + 1 = 91. The third attempt gets no automatic weight until the second has
    // been taken.
    EXPECT_EQ(b.sngSN2_Automatic, 91);
    EXPECT_EQ(b.sngSN3_Automatic, 0);
    EXPECT_EQ(b.sSN_Status, "");
    EXPECT_EQ(b.iSN_Next_Attempt, 2);
    EXPECT_EQ(b.sngSN_Requested_Weight, 91);
    EXPECT_EQ(b.iChange_Stamp, 2);
    EXPECT_EQ(gCURRENT[0].iStart_Number, 12) << "called again at 91";
    EXPECT_EQ(fake.calls, (std::vector<std::string>{
                              "gTLY_Transmit_Athlete_to_All_Clients(" + std::to_string(iRow) + ")",
                              "gCopy_Current_to_Display(-1,False)",
                          }));
    mExpect_Sent_Then_Sorted_Pushed_Saved(12, sOrder);
}

// A failed 90 keeps the automatic weight at 90. The declared 93 survives the withdrawal and
// becomes the requested weight.
TEST_F(Withdrawal, ReEntryAfterANoLiftAndWithTheLatestDeclaredWeight) {
    gNo_Lift(); // B at 90
    mRow(12).sngSN2_Declaration = 93;
    gWithdraw(12);
    gReEnter(12);
    EXPECT_EQ(mRow(12).sngSN2_Automatic, 90);
    EXPECT_EQ(mRow(12).sngSN_Requested_Weight, 93);
}

// Both lifts are given up by hand, and one call reopens only one of them. The first takes the
// clean and jerk, where the failed 110 is repeated; the second reaches the snatch, where the good
// 90 leads to 91.
TEST_F(Withdrawal, ReEntryOpensTheCleanAndJerkFirst) {
    AthleteRecord& b = mRow(12);
    b.sngSN_Result_1 = 90, b.sngSN_Result_2 = -1, b.sngSN_Result_3 = -1;
    b.sngSN2_Automatic = -1, b.sngSN3_Automatic = -1, b.sSN_Status = "-";
    b.sngCJ_Result_1 = -110, b.sngCJ_Result_2 = -1, b.sngCJ_Result_3 = -1;
    b.sngCJ2_Automatic = -1, b.sngCJ3_Automatic = -1, b.sCJ_Status = "-";
    gReEnter(12);
    EXPECT_EQ(mRow(12).sngCJ_Result_2, 0);
    EXPECT_EQ(mRow(12).sngCJ2_Automatic, 110);
    EXPECT_EQ(mRow(12).iCJ_Next_Attempt, 2);
    EXPECT_EQ(mRow(12).sCJ_Status, "");
    EXPECT_EQ(mRow(12).sSN_Status, "-");
    gReEnter(12);
    EXPECT_EQ(mRow(12).sngSN_Result_2, 0);
    EXPECT_EQ(mRow(12).sngSN2_Automatic, 91);
    EXPECT_EQ(mRow(12).sSN_Status, "");
}

// The first -1 decides which attempt comes next. In the last row the second attempt failed at 107,
// so the third is set to 107 while the earlier automatic 106 is kept; after a good 105 alone, the
// second becomes 106.
TEST_F(Withdrawal, ReEntryTableByTheFirstGivenUpAttempt) {
    struct {
        float r1, r2, r3;
        float sngAuto2, sngAuto3;
        int16_t iNext;
    } const cases[] = {
        {-1, -1, -1, 0, 0, 1},
        {105, -1, -1, 106, 0, 2},
        {105, -107, -1, 106, 107, 3},
    };
    for (const auto& c : cases) {
        SetUp();
        AthleteRecord& a = mRow(5);
        // All snatches are taken, so the clean and jerk is the only lift that can be reopened.
        a.sngSN_Result_1 = 100, a.sngSN_Result_2 = 101, a.sngSN_Result_3 = 102;
        a.sngCJ_Result_1 = c.r1, a.sngCJ_Result_2 = c.r2, a.sngCJ_Result_3 = c.r3;
        // A second attempt that was given up lost its automatic weight too; one that was taken
        // still has its 106.
        a.sngCJ2_Automatic = c.r2 == -1 ? -1 : 106;
        a.sngCJ3_Automatic = -1;
        a.sCJ_Status = "-";
        gReEnter(5);
        const AthleteRecord& after = mRow(5);
        EXPECT_EQ(after.sngCJ2_Automatic, c.sngAuto2) << c.r1 << "," << c.r2;
        EXPECT_EQ(after.sngCJ3_Automatic, c.sngAuto3) << c.r1 << "," << c.r2;
        EXPECT_EQ(after.iCJ_Next_Attempt, c.iNext) << c.r1 << "," << c.r2;
        EXPECT_EQ(after.sngCJ_Result_3, 0);
        TearDown();
    }
}

TEST_F(Withdrawal, ReEntryWithNothingGivenUpStillStampsSendsAndSaves) {
    const AthleteRecord before = mRow(7);
    gReEnter(7);
    AthleteRecord after = mRow(7);
    EXPECT_EQ(after.iChange_Stamp, 1);
    EXPECT_EQ(after.iChange_Count, 1);
    // With the two stamp fields put back, comparing whole records proves that no other field
    // changed.
    after.iChange_Stamp = before.iChange_Stamp;
    after.iChange_Count = before.iChange_Count;
    EXPECT_EQ(after, before);
    EXPECT_EQ(aiu_starts, std::vector<int16_t>{7});
    EXPECT_EQ(push_count, 1);
    // What was noted during the push differs from the present file, so saving comes after pushing.
    EXPECT_NE(current_at_push, mCurrent_File());
}

// The marshal's own copy stays as it is, with no stamp and no counter step; the two requests
// differ only in their code.
TEST_F(Withdrawal, TheMarshalOnlyAsksTheMaster) {
    giMy_Task = 1;
    const auto group = gCURRENT;
    gWithdraw(12);
    gReEnter(12);
    EXPECT_EQ(gCURRENT, group);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"gMAR_Transmit_Update_to_TLY([WTH],12,0,0,0,0)",
                                                    "gMAR_Transmit_Update_to_TLY([WTU],12,0,0,0,0)"}));
    EXPECT_EQ(giChange_Counter, 0);
}

TEST_F(Withdrawal, NothingForAnUnknownStartNumberOrAnotherStation) {
    const auto group = gCURRENT;
    // Both stations that normally act are tried with start numbers nobody has. Not even a request
    // goes out.
    for (int16_t iTask : {int16_t{0}, int16_t{1}}) {
        giMy_Task = iTask;
        gWithdraw(99);
        gReEnter(99);
        gWithdraw(0);
    }
    // Now the start number is valid, so it is the station that makes both calls do nothing.
    giMy_Task = 4;
    gWithdraw(12);
    gReEnter(12);
    EXPECT_EQ(gCURRENT, group);
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(giChange_Counter, 0);
}

} // namespace
} // namespace ty
