/*
 * Checks how lifters are ordered and how places are handed out. Small helpers build rows with
 * made-up attempt results. The placement tests load the rows into the globals gCURRENT, gCOMBINED
 * and giAthlete_Count, call gDetermine_Placement and read places or row order back from those
 * globals. The comparison and the sorts are also tested directly on local rows. The attempt
 * helpers must run before rows are copied into a vector, a case or a global, because later changes
 * to the local row do not reach the copy.
 */
#include "engine/placements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "support/recording_services.h"

namespace ty {
namespace {

// The defaults put rows in the same session and class, so they compete with each other unless a
// test says otherwise. The draw number also supplies the start number and name, which keeps rows
// distinct and the display name filled.
AthleteRecord mAthlete(int16_t iLot, const std::string& sSex = "m", const std::string& sAge_Group = "Sr.",
                       const std::string& sCategory = "81") {
    AthleteRecord r;
    r.iSession = 1;
    r.iLot = iLot;
    r.iStart_Number = iLot;
    r.sFamily_Name = "L" + std::to_string(iLot);
    r.sDisplay_Name = r.sFamily_Name + " G";
    r.sSex = sSex;
    r.sAge_Group = sAge_Group;
    r.sCategory = sCategory;
    return r;
}

void mSnatch(AthleteRecord& r, float r1, float r2, float r3) {
    r.sngSN_Result_1 = r1;
    r.sngSN_Result_2 = r2;
    r.sngSN_Result_3 = r3;
    // The 0 in the list keeps the best at zero when no result is positive: -100, -100, -100 gives
    // 0, while 90, -96, 100 gives 100.
    r.sngBest_Snatch = std::max({0.0f, r1, r2, r3});
    // A total needs both lifts. mClean repeats this step, so the two helpers can run in either
    // order and the second one called sets the final total.
    r.sngTotal = r.sngBest_Snatch > 0 && r.sngBest_CJ > 0 ? r.sngBest_Snatch + r.sngBest_CJ : 0;
}

void mClean(AthleteRecord& r, float r1, float r2, float r3) {
    r.sngCJ_Result_1 = r1;
    r.sngCJ_Result_2 = r2;
    r.sngCJ_Result_3 = r3;
    r.sngBest_CJ = std::max({0.0f, r1, r2, r3});
    r.sngTotal = r.sngBest_Snatch > 0 && r.sngBest_CJ > 0 ? r.sngBest_Snatch + r.sngBest_CJ : 0;
}

// Reduces rows to their draw numbers so that a whole ordering can be compared at once. A default
// row shows up as 0.
std::vector<int16_t> mLots(const std::vector<AthleteRecord>& rows) {
    std::vector<int16_t> lots;
    for (const AthleteRecord& r : rows)
        lots.push_back(r.iLot);
    return lots;
}

class Placements : public ::testing::Test {
protected:
    test::RecordingServices fake;
    // Runs before each test, because the placement tests pass their rows through globals that
    // outlive a single test.
    void SetUp() override { gInitialize_Global_Variables(); }
};

// Every step of the comparison decides one case of its own; "ahead" is built to lose on
// every later step and on the draw number.
TEST_F(Placements, EachTieBreakDecidesItsOwnCase) {
    struct Case {
        const char* sStep;
        AthleteRecord ahead;
        AthleteRecord behind;
        int16_t iLift;
    };
    std::vector<Case> cases;
    {
        AthleteRecord a = mAthlete(9), b = mAthlete(1);
        mSnatch(a, 100, -1, -1);
        mSnatch(b, 90, 95, 99);
        cases.push_back({"value", a, b, kLift_Snatch});
    }
    {
        // Both bests are 90. The row in session 2 made it on its first attempt and has the lower
        // draw number, so only the session can put the other ahead.
        AthleteRecord a = mAthlete(9), b = mAthlete(1);
        a.iSession = 1;
        b.iSession = 2;
        mSnatch(a, 80, 85, 90);
        mSnatch(b, 90, -1, -1);
        cases.push_back({"lower session number", a, b, kLift_Snatch});
    }
    {
        AthleteRecord a = mAthlete(9), b = mAthlete(1);
        mSnatch(a, 100, -1, -1);
        mSnatch(b, 95, -1, -1);
        mClean(a, 110, 115, 120); // total 220
        mClean(b, 125, -1, -1);   // total 220, earlier good lift, lower draw number
        cases.push_back({"larger best snatch (total only)", a, b, kLift_Total});
    }
    {
        // Both bests are 100, reached on the first attempt by one row and on the third by the
        // other.
        AthleteRecord a = mAthlete(9), b = mAthlete(1);
        mSnatch(a, 100, -1, -1);
        mSnatch(b, 90, 95, 100);
        cases.push_back({"earlier attempt of the last good lift", a, b, kLift_Snatch});
    }
    {
        // The deciding jump is 100 - 92 = 8 against 100 - 96 = 4. The jump between the first two
        // attempts, 2 against 6, would favour the other row.
        AthleteRecord a = mAthlete(9), b = mAthlete(1);
        mSnatch(a, 90, 92, 100); // jump 8 from the second, 2 from the first
        mSnatch(b, 90, 96, 100); // jump 4 from the second, 6 from the first
        cases.push_back({"both on the third: larger jump from the second", a, b, kLift_Snatch});
    }
    {
        // A missed attempt counts by its weight: -96 still gives 100 - 96 = 4, level with the
        // other row, and then 96 - 90 = 6 beats 96 - 92 = 4.
        AthleteRecord a = mAthlete(9), b = mAthlete(1);
        mSnatch(a, 90, -96, 100); // jumps 4 and 6
        mSnatch(b, 92, 96, 100);  // jumps 4 and 4
        cases.push_back({"both on the third: larger jump from the first", a, b, kLift_Snatch});
    }
    {
        // The third attempts are misses, so the last good lift is the second for both, and the
        // jump to it is 100 - 90 against 100 - 95.
        AthleteRecord a = mAthlete(9), b = mAthlete(1);
        mSnatch(a, -90, 100, -105); // jump 10
        mSnatch(b, 95, 100, -104);  // jump 5
        cases.push_back({"both on the second: larger jump from the first", a, b, kLift_Snatch});
    }
    {
        // The attempts are identical, so nothing but the draw number is left to decide; here the
        // row ahead has the lower one.
        AthleteRecord a = mAthlete(1), b = mAthlete(9);
        mSnatch(a, 100, -105, -105);
        mSnatch(b, 100, -105, -105);
        cases.push_back({"lower draw number", a, b, kLift_Snatch});
    }
    {
        // The clean and jerk results decide the total's attempt step.
        AthleteRecord a = mAthlete(9), b = mAthlete(1);
        // Best snatch is 100 and the total 220 on both sides. The 120 clean and jerk comes on the
        // second attempt for one row and on the third for the other.
        mSnatch(a, 100, -1, -1);
        mSnatch(b, 90, 95, 100);
        mClean(a, 100, 120, -125);
        mClean(b, 100, 110, 120);
        cases.push_back({"total: earlier clean and jerk", a, b, kLift_Total});
    }
    for (const Case& c : cases) {
        // Both directions are checked, so a comparison that answered true whichever way round the
        // rows came would fail.
        EXPECT_TRUE(gCompare_Placements(c.ahead, c.behind, c.iLift)) << c.sStep;
        EXPECT_FALSE(gCompare_Placements(c.behind, c.ahead, c.iLift)) << c.sStep;
    }
    // A row is never ahead of itself.
    AthleteRecord same = mAthlete(4);
    EXPECT_FALSE(gCompare_Placements(same, same, kLift_Total));
}

TEST_F(Placements, PlacesWithinEachClassAndZeroWithoutAValue) {
    AthleteRecord a = mAthlete(1), b = mAthlete(2), c = mAthlete(3);
    mSnatch(a, 110, -1, -1);
    mClean(a, 140, -1, -1); // total 250
    mSnatch(b, -100, -100, -100);
    mClean(b, 150, -1, -1); // no snatch: no total, but a clean-and-jerk place
    mSnatch(c, 100, -1, -1);
    mClean(c, 140, -1, -1); // total 240
    gCURRENT = {a, b, c};
    gCOMBINED = {a, b, c, AthleteRecord{}};
    giAthlete_Count = 3;
    gDetermine_Placement();
    struct Expected {
        int16_t iSnatch, iClean, iTotal;
    };
    // Rows are a, b, c and columns snatch, clean and jerk, total. In the clean and jerk, b leads
    // with 150; a and c tie at 140 on their first attempts, so draw number 1 takes second place
    // and 3 takes third. A place of 0 means no value to rank.
    const Expected expected[] = {{1, 2, 1}, {0, 1, 0}, {2, 3, 2}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gCURRENT[i].iSnatch_Place, expected[i].iSnatch) << i;
        EXPECT_EQ(gCURRENT[i].iCJ_Place, expected[i].iClean) << i;
        EXPECT_EQ(gCURRENT[i].iTotal_Place, expected[i].iTotal) << i;
    }
    // gCOMBINED is left in the result order of the total: the empty row (no sex) first.
    EXPECT_EQ(mLots(gCOMBINED), (std::vector<int16_t>{0, 1, 3, 2}));
}

TEST_F(Placements, ClassesRestartTheCountInResultOrder) {
    AthleteRecord w1 = mAthlete(1, "f", "Sr.", "64"), w2 = mAthlete(2, "f", "Sr.", "64");
    AthleteRecord m1 = mAthlete(3, "m", "Sr.", "64"), m2 = mAthlete(4, "m", "Sr.", "64");
    AthleteRecord j1 = mAthlete(5, "m", "Jr.", "64"), k1 = mAthlete(6, "m", "Sr.", "73");
    // Each row lifts 5 more than the one before in both lifts, so totals run from 140 to 190 in
    // steps of 10. Within a class the later row therefore wins, against the draw number.
    float sngSnatch = 60;
    for (AthleteRecord* r : {&w1, &w2, &m1, &m2, &j1, &k1}) {
        mSnatch(*r, sngSnatch, -1, -1);
        mClean(*r, sngSnatch + 20, -1, -1);
        sngSnatch += 5;
    }
    // Only three of the six lifters are current. Their places must still count the others: w1 is
    // second because w2, found only in gCOMBINED, has the larger total.
    gCURRENT = {m2, w1, k1};
    gCOMBINED = {j1, m1, m2, k1, w1, w2, AthleteRecord{}};
    giAthlete_Count = 3;
    gDetermine_Placement();
    // Women before men; age groups in descending text order ("Sr." before "Jr."); categories
    // ascending; within a class the larger total first.
    EXPECT_EQ(mLots(gCOMBINED), (std::vector<int16_t>{0, 2, 1, 4, 3, 6, 5}));
    // Looks rows up by draw number because sorting has moved them. The -1 for a missing row cannot
    // pass for a place, and its cast keeps both return types the same, as the deduced return type
    // requires.
    auto place = [](int16_t iLot) {
        for (const AthleteRecord& r : gCOMBINED)
            if (r.iLot == iLot)
                return r.iTotal_Place;
        return int16_t(-1);
    };
    EXPECT_EQ(place(2), 1);
    EXPECT_EQ(place(1), 2);
    EXPECT_EQ(place(4), 1); // the men restart at 1
    EXPECT_EQ(place(3), 2);
    EXPECT_EQ(place(6), 1); // another category
    EXPECT_EQ(place(5), 1); // another age group
    EXPECT_EQ(gCURRENT[0].iTotal_Place, 1);
    EXPECT_EQ(gCURRENT[1].iTotal_Place, 2);
    EXPECT_EQ(gCURRENT[2].iTotal_Place, 1);
}

TEST_F(Placements, CurrentRowsAreCopiedIntoCombinedFirst) {
    AthleteRecord a = mAthlete(1), b = mAthlete(2);
    // These copies are taken before the lifts and the team are set, so gCOMBINED starts out stale
    // and the places below can only come from the current rows.
    gCOMBINED = {a, b, AthleteRecord{}};
    mSnatch(b, 120, -1, -1);
    mSnatch(a, 100, -1, -1);
    b.sTeam = "NEW";
    gCURRENT = {b, a};
    giAthlete_Count = 2;
    gDetermine_Placement();
    EXPECT_EQ(gCURRENT[0].iSnatch_Place, 1);
    EXPECT_EQ(gCURRENT[1].iSnatch_Place, 2);
    // Without this flag the checks inside the loop would pass unnoticed if the row had vanished
    // from gCOMBINED.
    bool bFound = false;
    for (const AthleteRecord& r : gCOMBINED)
        if (r.iLot == 2) {
            bFound = true;
            EXPECT_EQ(r.sTeam, "NEW");
            EXPECT_EQ(r.sngBest_Snatch, 120);
        }
    EXPECT_TRUE(bFound);
}

TEST_F(Placements, AnAthleteMissingFromCombinedKeepsItsPlaces) {
    AthleteRecord a = mAthlete(1), stranger = mAthlete(50);
    mSnatch(a, 100, -1, -1);
    mSnatch(stranger, 130, -1, -1);
    // Preset places that a ranking of these two rows would not produce, so an overwrite would
    // show. The 130 snatch would also push the other row to second if it were counted.
    stranger.iSnatch_Place = 4;
    stranger.iTotal_Place = 3;
    gCURRENT = {a, stranger};
    gCOMBINED = {a, AthleteRecord{}};
    giAthlete_Count = 2;
    gDetermine_Placement();
    EXPECT_EQ(gCURRENT[0].iSnatch_Place, 1); // not beaten by the stranger
    EXPECT_EQ(gCURRENT[1].iSnatch_Place, 4);
    EXPECT_EQ(gCURRENT[1].iTotal_Place, 3);
    EXPECT_EQ(gCOMBINED.size(), 2u); // not added
}

TEST_F(Placements, UnnamedCombinedRowsKeepTheirValuesAndDoNotBreakAClass) {
    AthleteRecord a = mAthlete(1), b = mAthlete(2), ghost = mAthlete(3);
    // An empty display name is what sets this row apart; its class and session match the others.
    // Its 95 lies between 100 and 90, yet the 90 must get place 2, not 3.
    ghost.sDisplay_Name.clear();
    ghost.iSnatch_Place = 9;
    mSnatch(a, 100, -1, -1);
    mSnatch(b, 90, -1, -1);
    mSnatch(ghost, 95, -1, -1); // sorts between the two
    gCOMBINED = {a, b, ghost};
    gCURRENT = {a, b};
    giAthlete_Count = 2;
    gDetermine_Placement();
    EXPECT_EQ(gCURRENT[0].iSnatch_Place, 1);
    EXPECT_EQ(gCURRENT[1].iSnatch_Place, 2);
    // No row has a total here, so the larger best snatch settles the final order and puts 95 in
    // the middle.
    EXPECT_EQ(gCOMBINED[1].iLot, 3);
    EXPECT_EQ(gCOMBINED[1].iSnatch_Place, 9);
}

TEST_F(Placements, ResultSortsWorkOnTheGivenRangeOnly) {
    AthleteRecord a = mAthlete(1), b = mAthlete(2), c = mAthlete(3), d = mAthlete(4);
    mSnatch(a, 80, -1, -1);
    mSnatch(b, 90, -1, -1);
    mSnatch(c, 100, -1, -1);
    mSnatch(d, 110, -1, -1);
    std::vector<AthleteRecord> rows = {a, b, c, d};
    // Both bounds are inclusive indexes: only 90 and 100 change places, while 80 stays first and
    // 110 stays last although it is the largest.
    int16_t iFirst = 1, iLast = 2;
    gSort_Athletes_by_Snatch(rows, iFirst, iLast);
    EXPECT_EQ(mLots(rows), (std::vector<int16_t>{1, 3, 2, 4}));
    EXPECT_EQ(iFirst, 1);
    EXPECT_EQ(iLast, 2);
    // A range of -1 to -1 must leave the rows as they are.
    int16_t iNone = -1;
    gSort_Athletes_by_Snatch(rows, iNone, iNone);
    EXPECT_EQ(mLots(rows), (std::vector<int16_t>{1, 3, 2, 4}));

    mClean(a, 100, -1, -1);
    mClean(b, 130, -1, -1);
    rows = {a, b};
    int16_t iAll = 0, iEnd = 1;
    gSort_Athletes_by_Clean(rows, iAll, iEnd);
    EXPECT_EQ(mLots(rows), (std::vector<int16_t>{2, 1}));
}

TEST_F(Placements, AwardsOrder) {
    AthleteRecord w_sr = mAthlete(1, "f", "Sr.", "64"), m_sr = mAthlete(2, "m", "Sr.", "73"),
                  w_jr = mAthlete(3, "f", "Jr.", "59");
    w_sr.iAge = 25;
    w_sr.sngBody_Weight = 63.5f;
    m_sr.iAge = 26;
    m_sr.sngBody_Weight = 72;
    w_jr.iAge = 18;
    w_jr.sngBody_Weight = 58;
    std::vector<AthleteRecord> rows = {w_sr, m_sr, w_jr};
    gSort_Athletes_by_Group(rows);
    // The junior row comes first here, whereas the result order used for placement puts "Sr."
    // before "Jr.".
    EXPECT_EQ(mLots(rows), (std::vector<int16_t>{3, 1, 2}));

    // Within an age group by body weight where the categories differ; one category keeps its order.
    AthleteRecord h1 = mAthlete(4, "m", "Sr.", "89"), h2 = mAthlete(5, "m", "Sr.", "89"),
                  l1 = mAthlete(6, "m", "Sr.", "61");
    h1.sngBody_Weight = 88;
    h2.sngBody_Weight = 85;
    l1.sngBody_Weight = 60;
    AthleteRecord empty;
    rows = {h1, h2, l1, empty};
    gSort_Athletes_by_Group(rows);
    // The 60 kg row leads the two in category 89. Those stay as 4, 5 although 5 is lighter, 85
    // against 88, and the empty row goes to the front.
    EXPECT_EQ(mLots(rows), (std::vector<int16_t>{0, 6, 4, 5}));
}

} // namespace
} // namespace ty
