/*
 * Checks the row lookup, the stamping of the athlete count and the emptying of the athlete arrays,
 * which keep a blank record after their athletes. The arrays and the count are globals, so the
 * fixture initialises them before each test and the tests then assign gCURRENT directly.
 */
#include "engine/athlete_arrays.h"

#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "support/recording_services.h"

namespace ty {
namespace {

AthleteRecord mAthlete(int16_t iStart, const std::string& sFamily) {
    AthleteRecord r;
    r.iStart_Number = iStart;
    r.sFamily_Name = sFamily;
    r.sDisplay_Name = sFamily + " Given";
    return r;
}

class AthleteArrays : public ::testing::Test {
protected:
    test::RecordingServices fake;
    void SetUp() override { gInitialize_Global_Variables(); }
};

TEST_F(AthleteArrays, EveryArrayStartsWithOneEmptyRow) {
    for (auto* a : {&gCURRENT, &gSESSION_B, &gCOMBINED, &gPENDING, &gPENDING_B}) {
        ASSERT_EQ(a->size(), 1u);
        EXPECT_EQ((*a)[0], AthleteRecord{});
    }
    EXPECT_EQ(giAthlete_Count, 0);
}

TEST_F(AthleteArrays, RowNumberByStartNumber) {
    gCURRENT = {mAthlete(7, "A"), mAthlete(12, "B"), mAthlete(12, "C"), mAthlete(3, "D"), AthleteRecord{}};
    struct Case {
        int16_t iStart;
        int16_t iRow;
    } cases[] = {
        {7, 0},           // the athlete up
        {12, 1},          // two rows with the same start number: the lower index wins
        {3, 3},  {99, 0}, // unknown: the same answer as row 0
        {0, 0},           // never finds the empty row
        {-5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(giCurrent_Row_Number(c.iStart), c.iRow) << c.iStart;
}

TEST_F(AthleteArrays, RowNumberOnAnEmptyArrayIsAlwaysZero) {
    // Just the blank row exists here, so a lookup has nothing to match, up to the largest int16_t.
    EXPECT_EQ(giCurrent_Row_Number(1), 0);
    EXPECT_EQ(giCurrent_Row_Number(32767), 0);
}

TEST_F(AthleteArrays, CountStampedIntoAthleteRowsOnly) {
    gCURRENT = {mAthlete(7, "A"), mAthlete(12, "B"), AthleteRecord{}};
    // Rows and count are separate globals: assigning gCURRENT leaves the count at 0 until it is
    // set here.
    giAthlete_Count = 2;
    gSet_Current_Athlete_Count();
    EXPECT_EQ(gCURRENT[0].iAthlete_Count, 2);
    EXPECT_EQ(gCURRENT[1].iAthlete_Count, 2);
    EXPECT_EQ(gCURRENT[2], AthleteRecord{});
}

TEST_F(AthleteArrays, CountLeavesAnEmptyArrayUnchanged) {
    // The count disagrees with the rows on purpose. A loop that trusted the 5 would stamp the
    // blank row and run past the end of the array.
    giAthlete_Count = 5;
    gSet_Current_Athlete_Count();
    ASSERT_EQ(gCURRENT.size(), 1u);
    EXPECT_EQ(gCURRENT[0], AthleteRecord{});
}

TEST_F(AthleteArrays, EmptyArrayKeepsOneBlankRow) {
    // There is no blank row at the end here, so the one found afterwards must have been made by
    // the emptying and cannot be a leftover.
    gCURRENT = {mAthlete(7, "A"), mAthlete(12, "B")};
    gEmpty_Array(gCURRENT);
    ASSERT_EQ(gCURRENT.size(), 1u);
    EXPECT_EQ(gCURRENT[0], AthleteRecord{});
}

} // namespace
} // namespace ty
