/*
 * Rebuilds the list of attempts taken from the results in gCURRENT, sorts it into the order
 * lifted, and converts single rows to and from colon-separated text. gCreate_Attempt_Sequence
 * replaces gLift_Sequence and sets the last snatch and last clean lifter, while
 * gParse_Sequence_Data adds one received row and leaves those two alone. An empty sequence is one
 * default row, not an empty vector, and lookups must not find it. Tests fill the globals first,
 * then call the engine and read the globals back.
 */
#include "engine/lift_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "support/recording_services.h"

namespace ty {
namespace {

// Results, progressions and best lifts keep their defaults, so a test sets just the ones it
// depends on.
AthleteRecord mAthlete(int16_t iStart, int16_t iLot) {
    AthleteRecord r;
    r.iStart_Number = iStart;
    r.iLot = iLot;
    r.sFamily_Name = "F" + std::to_string(iStart);
    r.sDisplay_Name = r.sFamily_Name + " G";
    return r;
}

// Builds a row that is a good lift with no running total; tests that need a no lift or a total
// change the row afterwards.
LiftSequenceRecord mRow(int16_t iStart, int16_t iLot, int16_t iLift, int16_t iAttempt, float sngWeight,
                        float sngProgression_2 = 0, float sngProgression_3 = 0) {
    LiftSequenceRecord r;
    r.iStart_Number = iStart;
    r.iLot = iLot;
    r.iLift = iLift;
    r.iAttempt = iAttempt;
    r.sngWeight = sngWeight;
    r.sngProgression_2 = sngProgression_2;
    r.sngProgression_3 = sngProgression_3;
    r.bGood_Lift = true;
    return r;
}

// The group and its count are separate globals and must change together. The vector's order
// becomes the group's row order, which some tests make differ from the lifting order.
void mLoad(std::vector<AthleteRecord> athletes) {
    gCURRENT = athletes;
    giAthlete_Count = static_cast<int16_t>(athletes.size());
}

class LiftSequence : public ::testing::Test {
protected:
    test::RecordingServices fake;
    void SetUp() override { gInitialize_Global_Variables(); }
};

TEST_F(LiftSequence, NoAthleteOrNoAttemptLeavesThePlaceholder) {
    // Leftover lifters and rows are planted so that the rebuild has to clear them; starting from
    // the initial state would prove nothing.
    giLast_Snatch_Lifter = 4;
    giLast_Clean_Lifter = 5;
    gLift_Sequence = {mRow(4, 1, 1, 1, 80), mRow(5, 2, 2, 1, 100)};
    gCreate_Attempt_Sequence();
    ASSERT_EQ(gLift_Sequence.size(), 1u);
    EXPECT_EQ(gLift_Sequence[0], LiftSequenceRecord{});
    EXPECT_EQ(giLast_Snatch_Lifter, 0);
    EXPECT_EQ(giLast_Clean_Lifter, 0);

    // Athletes are present this time but have no results, which must give the same single default
    // row as an empty group.
    mLoad({mAthlete(1, 11), mAthlete(2, 12)});
    gCreate_Attempt_Sequence();
    ASSERT_EQ(gLift_Sequence.size(), 1u);
    EXPECT_EQ(gLift_Sequence[0], LiftSequenceRecord{});
    for (int16_t iLift : {1, 2})
        for (int16_t iAttempt : {0, 1, 2, 3})
            EXPECT_EQ(giLift_Sequence_Index_by_Attempt(1, iLift, iAttempt), -1);
}

TEST_F(LiftSequence, PassedAndUntakenGiveNoRowANoLiftGivesItsWeight) {
    AthleteRecord a = mAthlete(1, 11);
    // The three kinds of result side by side: -110 is a no lift at 110, -1 is a passed attempt and
    // 0 is one not taken yet. Just the first gives a row, with the weight made positive and the
    // failure kept in bGood_Lift.
    a.sngSN_Result_1 = -110;
    a.sngSN_Result_2 = -1;
    a.sngSN_Result_3 = 0;
    mLoad({a});
    gCreate_Attempt_Sequence();
    ASSERT_EQ(gLift_Sequence.size(), 1u);
    const LiftSequenceRecord& r = gLift_Sequence[0];
    EXPECT_EQ(r.iStart_Number, 1);
    EXPECT_EQ(r.iLot, 11);
    EXPECT_EQ(r.iLift, 1);
    EXPECT_EQ(r.iAttempt, 1);
    EXPECT_EQ(r.sngWeight, 110);
    EXPECT_FALSE(r.bGood_Lift);
    EXPECT_EQ(r.iExtra, 0);
    EXPECT_EQ(giLast_Snatch_Lifter, 1);
    EXPECT_EQ(giLast_Clean_Lifter, 0);
}

TEST_F(LiftSequence, RebuiltInTheOrderLifted) {
    AthleteRecord a = mAthlete(1, 30), b = mAthlete(2, 5);
    a.sngSN_Result_1 = 80; // row 0 of the group, but heavier
    b.sngSN_Result_1 = 70;
    mLoad({a, b});
    gCreate_Attempt_Sequence();
    ASSERT_EQ(gLift_Sequence.size(), 2u);
    EXPECT_EQ(gLift_Sequence[0].iStart_Number, 2);
    EXPECT_EQ(gLift_Sequence[1].iStart_Number, 1);
    // The last snatch lifter comes from the final snatch row after sorting. Athlete 1 at 80
    // follows athlete 2 at 70, although he is row 0 of the group.
    EXPECT_EQ(giLast_Snatch_Lifter, 1);
    EXPECT_EQ(giLift_Sequence_Index_by_Attempt(1, 1, 1), 1);
    EXPECT_EQ(giLift_Sequence_Index_by_Attempt(2, 1, 1), 0);
    EXPECT_EQ(giLift_Sequence_Index_by_Attempt(2, 2, 1), -1);
}

TEST_F(LiftSequence, ProgressionsOfEachAttemptRow) {
    AthleteRecord a = mAthlete(1, 11);
    a.sngSN_Result_1 = 100;
    a.sngSN_Result_2 = 104;
    a.sngSN_Result_3 = -107;
    a.sngSN_Progression_2 = 4;
    a.sngSN_Progression_3 = 3;
    mLoad({a});
    gCreate_Attempt_Sequence();
    ASSERT_EQ(gLift_Sequence.size(), 3u);
    // A row carries the progressions known up to its own attempt: 0 and 0 for the first, 4 and 0
    // for the second, 4 and 3 for the third. Later ones must stay 0, because the sort compares
    // them.
    EXPECT_EQ(gLift_Sequence[0].sngProgression_2, 0);
    EXPECT_EQ(gLift_Sequence[0].sngProgression_3, 0);
    EXPECT_EQ(gLift_Sequence[1].sngProgression_2, 4);
    EXPECT_EQ(gLift_Sequence[1].sngProgression_3, 0);
    EXPECT_EQ(gLift_Sequence[2].sngProgression_2, 4);
    EXPECT_EQ(gLift_Sequence[2].sngProgression_3, 3);
    for (const LiftSequenceRecord& r : gLift_Sequence)
        EXPECT_EQ(r.sngRunning_Total, 0); // snatch rows carry no total
}

TEST_F(LiftSequence, EachKeyOfTheOrderLiftedDecidesItsOwnCase) {
    struct Case {
        const char* sKey;
        LiftSequenceRecord first;
        LiftSequenceRecord second;
    };
    // "second" is built to come first on every later key.
    const Case cases[] = {
        {"lift", mRow(1, 9, 1, 3, 120), mRow(2, 1, 2, 1, 100, 5, 5)},
        {"weight", mRow(1, 9, 1, 3, 100), mRow(2, 1, 1, 1, 101, 5, 5)},
        {"attempt", mRow(1, 9, 1, 2, 100, 0, 0), mRow(2, 1, 1, 3, 100, 5, 5)},
        {"progression 3", mRow(1, 9, 1, 3, 100, 1, 5), mRow(2, 1, 1, 3, 100, 9, 4)},
        {"progression 2", mRow(1, 9, 1, 2, 100, 5, 0), mRow(2, 1, 1, 2, 100, 4, 0)},
        {"draw number", mRow(1, 1, 1, 1, 100), mRow(2, 9, 1, 1, 100)},
    };
    for (const Case& c : cases) {
        std::vector<LiftSequenceRecord> sequence = {c.second, c.first};
        mSort_Attempt_Sequence(sequence);
        EXPECT_EQ(sequence[0].iStart_Number, 1) << c.sKey;
        // Running the pair in both input orders shows that the key decides, and not a sort that
        // leaves its input as it was or always swaps it.
        sequence = {c.first, c.second};
        mSort_Attempt_Sequence(sequence);
        EXPECT_EQ(sequence[0].iStart_Number, 1) << c.sKey << " already in order";
    }
}

TEST_F(LiftSequence, RunningTotals) {
    AthleteRecord a = mAthlete(1, 11);
    a.sngSN_Result_1 = 100;
    a.sngSN_Result_2 = -1;
    a.sngSN_Result_3 = -1;
    // The best snatch is set by hand because the running total builds on it. For athlete 2 it
    // stays at its default, as he has three no lifts.
    a.sngBest_Snatch = 100;
    a.sngCJ_Result_1 = 120;
    a.sngCJ_Result_2 = -125;
    a.sngCJ_Result_3 = 126;
    a.sngCJ_Progression_2 = 5;
    a.sngCJ_Progression_3 = 1;
    AthleteRecord b = mAthlete(2, 12);
    b.sngSN_Result_1 = b.sngSN_Result_2 = b.sngSN_Result_3 = -90;
    b.sngCJ_Result_1 = 110;
    b.sngCJ_Result_2 = 115;
    mLoad({a, b});
    gCreate_Attempt_Sequence();
    std::vector<float> totals_a, totals_b;
    for (const LiftSequenceRecord& r : gLift_Sequence) {
        if (r.iLift != 2)
            continue;
        (r.iStart_Number == 1 ? totals_a : totals_b).push_back(r.sngRunning_Total);
    }
    // 100 + 120 gives 220, the failed 125 carries 220 forward, and 126 raises it to 226.
    EXPECT_EQ(totals_a, (std::vector<float>{220, 220, 226}));
    EXPECT_EQ(totals_b, (std::vector<float>{0, 0})); // no good snatch
    EXPECT_EQ(giLast_Clean_Lifter, 1);               // 126 was the heaviest bar
}

// A total carried forward belongs to one athlete: an athlete who passed the first clean
// and jerk does not inherit the total of the athlete before him.
TEST_F(LiftSequence, RunningTotalIsNotCarriedFromAnotherAthlete) {
    AthleteRecord a = mAthlete(1, 11), b = mAthlete(2, 12);
    a.sngSN_Result_1 = 150;
    a.sngBest_Snatch = 150;
    a.sngCJ_Result_1 = 180; // running total 330
    b.sngSN_Result_1 = 80;
    b.sngBest_Snatch = 80;
    b.sngCJ_Result_1 = -1;
    b.sngCJ_Result_2 = -100; // a no lift: its own total is 0
    // A stands before B in the group, but in the order lifted B's 100 comes before A's 180. A
    // carry of 330 could therefore come from walking the group rows without resetting the total
    // for each athlete.
    mLoad({a, b});
    gCreate_Attempt_Sequence();
    int16_t i = giLift_Sequence_Index_by_Attempt(2, 2, 2);
    ASSERT_GE(i, 0);
    EXPECT_EQ(gLift_Sequence[static_cast<size_t>(i)].sngRunning_Total, 0);
}

TEST_F(LiftSequence, TextForm) {
    LiftSequenceRecord r = mRow(7, 33, 2, 2, 125, 5, 0);
    r.sngRunning_Total = 228;
    // The fields follow the record's order: start number, lot, lift, attempt, weight, progressions
    // 2 and 3, running total, extra and flag. Whole weights are written without a decimal part.
    EXPECT_EQ(gsLift_Sequence_to_String(r), "7:33:2:2:125:5:0:228:0:True");
    r.sngWeight = 102.5f;
    r.sngProgression_2 = -2.5f;
    r.bGood_Lift = false;
    EXPECT_EQ(gsLift_Sequence_to_String(r), "7:33:2:2:102.5:-2.5:0:228:0:False");
}

TEST_F(LiftSequence, ParsedRowsReplaceThePlaceholderThenAppend) {
    gParse_Sequence_Data("7:33:2:2:125:5:0:228:0:True");
    ASSERT_EQ(gLift_Sequence.size(), 1u);
    LiftSequenceRecord expected = mRow(7, 33, 2, 2, 125, 5, 0);
    expected.sngRunning_Total = 228;
    EXPECT_EQ(gLift_Sequence[0], expected);

    // The placeholder is used up by the first row, so this one is added at the end.
    gParse_Sequence_Data("8:34:2:2:126.5:0:0:0:0:False");
    ASSERT_EQ(gLift_Sequence.size(), 2u);
    EXPECT_EQ(gLift_Sequence[1].iStart_Number, 8);
    EXPECT_EQ(gLift_Sequence[1].sngWeight, 126.5f);
    EXPECT_FALSE(gLift_Sequence[1].bGood_Lift);
    EXPECT_EQ(gLift_Sequence[0].iStart_Number, 7); // not sorted in
    EXPECT_EQ(giLast_Clean_Lifter, 0);             // "[LAT]" sets these, not the row
    EXPECT_TRUE(fake.errors.empty());
}

// Half kilograms, a whole progression and a False flag must survive writing and reading without
// loss.
TEST_F(LiftSequence, TextFormReadsBackTheSameRow) {
    LiftSequenceRecord r = mRow(12, 4, 1, 3, 97.5f, 2.5f, 3);
    r.bGood_Lift = false;
    gParse_Sequence_Data(gsLift_Sequence_to_String(r));
    EXPECT_EQ(gLift_Sequence[0], r);
}

TEST_F(LiftSequence, LenientFieldsOfAPayload) {
    // Whole numbers from the leading number, halves to even; a number as the flag.
    gParse_Sequence_Data(" 6.5 :33x:1:2:abc:0:0:0:0:1");
    ASSERT_EQ(gLift_Sequence.size(), 1u);
    EXPECT_EQ(gLift_Sequence[0].iStart_Number, 6);
    EXPECT_EQ(gLift_Sequence[0].iLot, 33);
    EXPECT_EQ(gLift_Sequence[0].sngWeight, 0);
    EXPECT_TRUE(gLift_Sequence[0].bGood_Lift);
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(LiftSequence, UnreadablePayloadIsReportedAndAddsNothing) {
    // A valid row is stored first, so that a bad payload which replaced or cleared it would be
    // noticed as well as one which added a row.
    gParse_Sequence_Data("7:33:2:2:125:5:0:228:0:True");
    const std::vector<LiftSequenceRecord> before = gLift_Sequence;
    const char* bad[] = {
        "7:33:2:2:125:5:0:228:0:Maybe",    // flag neither True/False nor a number
        "7:33:2:2:125",                    // cut short
        "",                                // empty
        "99999:33:2:2:125:5:0:228:0:True", // start number beyond 16 bits
        "1303:0:0:1:1000000000000000000000000000000000000000:0:0:2:7:True", // a weight beyond a float: it
                                                                            // would read as inf
        "7:33:2:2:125:5:0:-400000000000000000000000000000000000000:0:True", // a running total beyond a float
    };
    for (const char* sPayload : bad) {
        // Errors are cleared for each payload, so the count of 1 below belongs to this payload
        // alone.
        fake.clear();
        gParse_Sequence_Data(sPayload);
        EXPECT_EQ(gLift_Sequence, before) << sPayload;
        ASSERT_EQ(fake.errors.size(), 1u) << sPayload;
        // Finding the text at position 0 is a prefix check; the wording after the bar is left open
        // because it may differ between payloads.
        EXPECT_EQ(fake.errors[0].rfind("ERROR in procedure 'Ardex_Subroutines: gParse_Sequence_Data'|", 0),
                  0u)
            << fake.errors[0];
    }
}

TEST_F(LiftSequence, IndexByAttemptFindsTheFirstMatch) {
    gLift_Sequence = {mRow(3, 1, 1, 1, 80), mRow(4, 2, 1, 1, 81), mRow(3, 1, 1, 2, 82), mRow(3, 1, 1, 2, 83)};
    // Rows 2 and 3 both match athlete 3, snatch, attempt 2; the lower index is returned.
    EXPECT_EQ(giLift_Sequence_Index_by_Attempt(3, 1, 2), 2);
    EXPECT_EQ(giLift_Sequence_Index_by_Attempt(4, 1, 1), 1);
    EXPECT_EQ(giLift_Sequence_Index_by_Attempt(4, 1, 2), -1);
    EXPECT_EQ(giLift_Sequence_Index_by_Attempt(0, 0, 0), -1); // never the placeholder
    EXPECT_EQ(giLift_Sequence_Index_by_Attempt(-3, 1, 1), -1);
}

} // namespace
} // namespace ty
