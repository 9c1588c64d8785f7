/*
 * Checks the rules behind the awards list without opening a window: which classes get medals,
 * which rows take the three places, what the cells of a row say and how the grids scale. The tests
 * feed hand-made records and sizes to the functions and compare the results. Grouping sorts the
 * rows it is given in place, so row indexes must be taken after it has run. The tie-break test
 * goes through the engine's global arrays and keeps a fixed order: reset, fill, place, group, pick
 * the rows.
 */
#include "admin/awards_places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "admin/awards_layout.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/placements.h"
#include "support/recording_services.h"

namespace ty::test {
namespace {

// The lot number also serves as start number and makes the name, so lot 7 is shown as L7 G.
AthleteRecord mAthlete(int16_t iLot, const std::string& sSex, int16_t iAge, const std::string& sAge_Group,
                       float sngBody_Weight, const std::string& sCategory, const std::string& sGroup = "A") {
    AthleteRecord r;
    r.iSession = 1;
    r.iLot = iLot;
    r.iStart_Number = iLot;
    r.sFamily_Name = "L" + std::to_string(iLot);
    r.sDisplay_Name = r.sFamily_Name + " G";
    r.sSex = sSex;
    r.iAge = iAge;
    r.sAge_Group = sAge_Group;
    r.sngBody_Weight = sngBody_Weight;
    r.sCategory = sCategory;
    r.sGroup = sGroup;
    return r;
}

// A negative weight is a failed attempt and 0 one not taken. The 0 in each maximum keeps a best
// from going negative, and the total needs both lifts: {100, 105, -110} with {-1, 0, 0} gives
// bests of 105 and 0 and a total of 0, not 105.
void mResults(AthleteRecord& r, std::array<float, 3> sn, std::array<float, 3> cj) {
    r.sngSN_Result_1 = sn[0];
    r.sngSN_Result_2 = sn[1];
    r.sngSN_Result_3 = sn[2];
    r.sngCJ_Result_1 = cj[0];
    r.sngCJ_Result_2 = cj[1];
    r.sngCJ_Result_3 = cj[2];
    r.sngBest_Snatch = std::max({0.0f, sn[0], sn[1], sn[2]});
    r.sngBest_CJ = std::max({0.0f, cj[0], cj[1], cj[2]});
    r.sngTotal = r.sngBest_Snatch > 0 && r.sngBest_CJ > 0 ? r.sngBest_Snatch + r.sngBest_CJ : 0;
}

std::vector<std::string> mCaptions(const std::vector<MedalGroup>& groups) {
    std::vector<std::string> v;
    for (const MedalGroup& g : groups)
        v.push_back(gsMedal_Group_Caption(g));
    return v;
}

// Seven athletes make six groups because lots 1 and 7 share the men's 81. Youth comes before Sr.
// through the ages, 16 against 30, and the classes follow body weight: 58 before 70 among the
// senior women.
TEST(AwardsGroups, SortedWomenFirstYoungerAndLighterFirstWithTheEmptyRowAmongThem) {
    std::vector<AthleteRecord> rows{
        mAthlete(1, "m", 30, "Sr.", 80, "81"),   mAthlete(2, "f", 30, "Sr.", 70, "71"),
        mAthlete(3, "m", 16, "Youth", 60, "61"), mAthlete(4, "f", 16, "Youth", 50, "49"),
        mAthlete(5, "m", 30, "Sr.", 100, "102"), mAthlete(6, "f", 30, "Sr.", 58, "59"),
        mAthlete(7, "m", 31, "Sr.", 79, "81"),   AthleteRecord{},
    };
    const std::vector<MedalGroup> groups = gFind_Groups_for_Awards(rows);
    EXPECT_EQ(mCaptions(groups),
              (std::vector<std::string>{"Women / Youth / 49", "Women / Sr. / 59", "Women / Sr. / 71",
                                        "Men / Youth / 61", "Men / Sr. / 81", "Men / Sr. / 102"}));
    // The empty row stands in front of every man.
    const auto empty =
        std::find_if(rows.begin(), rows.end(), [](const AthleteRecord& r) { return r.sSex.empty(); });
    const auto first_man =
        std::find_if(rows.begin(), rows.end(), [](const AthleteRecord& r) { return r.sSex == "m"; });
    EXPECT_LT(empty, first_man);
}

TEST(AwardsGroups, WhichClassesAreMedalGroups) {
    struct Case {
        const char* sWhat;
        std::vector<AthleteRecord> rows;
        std::vector<std::string> captions;
    };
    // The first case leaves the group letter empty on each row, which lifts the need for an A
    // athlete. In the third, sorting puts the man with body weight 100 on the very last row,
    // behind the empty one, so no further row marks the end of his class.
    const Case cases[] = {
        {"no groups in the session: every class",
         {mAthlete(1, "f", 20, "Sr.", 55, "55", ""), mAthlete(2, "f", 20, "Sr.", 64, "64", ""),
          mAthlete(3, "m", 20, "Sr.", 73, "73", "")},
         {"Women / Sr. / 55", "Women / Sr. / 64", "Men / Sr. / 73"}},
        {"a class only in group B has none; one A athlete among B athletes makes one",
         {mAthlete(1, "f", 20, "Sr.", 55, "55", "B"), mAthlete(2, "f", 20, "Sr.", 54, "55", "B"),
          mAthlete(3, "f", 20, "Sr.", 63, "64", "B"), mAthlete(4, "f", 20, "Sr.", 62, "64", "A")},
         {"Women / Sr. / 64"}},
        {"the last man, alone in group A, still has his class",
         {mAthlete(1, "m", 20, "Sr.", 80, "81", "B"), mAthlete(2, "m", 20, "Sr.", 100, "102", "A"),
          AthleteRecord{}},
         {"Men / Sr. / 102"}},
        {"a capital F is a class of its own, captioned as men",
         {mAthlete(1, "F", 20, "Sr.", 55, "55"), mAthlete(2, "f", 20, "Sr.", 55, "55")},
         {"Men / Sr. / 55", "Women / Sr. / 55"}},
        {"rows without a name are no athletes", {AthleteRecord{}, AthleteRecord{}}, {}},
    };
    for (const Case& c : cases) {
        // The cases are const and grouping reorders its argument, so each case works on a copy.
        std::vector<AthleteRecord> rows = c.rows;
        EXPECT_EQ(mCaptions(gFind_Groups_for_Awards(rows)), c.captions) << c.sWhat;
    }
}

TEST(AwardsPlaces, RowsShownForEachPlace) {
    std::vector<AthleteRecord> rows{
        mAthlete(1, "f", 20, "Sr.", 55, "55", "A"), mAthlete(2, "f", 20, "Sr.", 55, "55", "B"),
        mAthlete(3, "f", 20, "Sr.", 55, "55", "A"), mAthlete(4, "f", 20, "Sr.", 55, "55", "A"),
        mAthlete(5, "f", 20, "Sr.", 64, "64", "A"),
    };
    rows[0].iTotal_Place = 2;
    rows[1].iTotal_Place = 1; // a group B athlete holds a medal too
    rows[2].iTotal_Place = 0;
    rows[3].iTotal_Place = 2; // the later of two with the same place is shown
    rows[4].iTotal_Place = 3; // another class
    rows[0].iSnatch_Place = 1;
    rows[1].iSnatch_Place = 2;
    // Built by hand instead of by grouping, so the rows keep the order above. For the total, place
    // 1 is row 1; place 2 is held by rows 0 and 3 and goes to 3; place 3 belongs only to row 4 in
    // class 64, which leaves -1.
    const MedalGroup g{"f", "Sr.", "55"};
    EXPECT_EQ(giPlace_Rows(rows, g, kLift_Total), (std::array<int, 3>{1, 3, -1}));
    EXPECT_EQ(giPlace_Rows(rows, g, kLift_Snatch), (std::array<int, 3>{0, 1, -1}));
    EXPECT_EQ(giPlace_Rows(rows, g, kLift_Clean), (std::array<int, 3>{-1, -1, -1}));
    EXPECT_EQ(giLift_of_Label(0), kLift_Snatch);
    EXPECT_EQ(giLift_of_Label(1), kLift_Clean);
    EXPECT_EQ(giLift_of_Label(2), kLift_Total);
    EXPECT_EQ(giLift_of_Label(7), kLift_Total);
}

// The engine's places and their tie-breaks, as the window lists them.
TEST(AwardsPlaces, MedallistsInTheEnginesOrderWithItsTieBreaks) {
    RecordingServices fake;
    struct Case {
        const char* sWhat;
        int16_t iLift;
        std::array<float, 3> snA, cjA, snB, cjB;
        int16_t iLot_A, iLot_B;
        const char* sFirst;
    };
    // Apart from the draw number case, the expected winner has the higher lot, so the lot cannot
    // be what decided. Some worked out: 90 + 120 and 95 + 115 are both 210, and B's snatch of 95
    // wins; a jump from 85 to 90 is 5, against 2 from 88, so A wins.
    const Case cases[] = {
        {"higher total", kLift_Total, {90, 0, 0}, {110, 0, 0}, {95, 0, 0}, {110, 0, 0}, 1, 2, "B"},
        {"equal total: higher snatch",
         kLift_Total,
         {90, 0, 0},
         {120, 0, 0},
         {95, 0, 0},
         {115, 0, 0},
         1,
         2,
         "B"},
        {"equal total and snatch: the clean and jerk made in fewer attempts",
         kLift_Total,
         {95, 0, 0},
         {-110, 115, 0},
         {95, 0, 0},
         {-110, -115, 115},
         2,
         1,
         "A"},
        {"all equal: the lower draw number",
         kLift_Total,
         {95, 0, 0},
         {115, 0, 0},
         {95, 0, 0},
         {115, 0, 0},
         2,
         1,
         "B"},
        {"equal snatch: made earlier",
         kLift_Snatch,
         {-90, -90, 90},
         {110, 0, 0},
         {90, 0, 0},
         {110, 0, 0},
         1,
         2,
         "B"},
        {"equal snatch in the same attempt: the bigger jump",
         kLift_Snatch,
         {85, 90, 0},
         {110, 0, 0},
         {88, 90, 0},
         {110, 0, 0},
         2,
         1,
         "A"},
        {"higher clean and jerk", kLift_Clean, {95, 0, 0}, {120, 0, 0}, {95, 0, 0}, {121, 0, 0}, 1, 2, "B"},
    };
    for (const Case& c : cases) {
        // Placement works on global arrays, so each case starts from a reset and not from the last
        // case's athletes.
        gInitialize_Global_Variables();
        AthleteRecord a = mAthlete(c.iLot_A, "m", 25, "Sr.", 80, "81");
        AthleteRecord b = mAthlete(c.iLot_B, "m", 25, "Sr.", 80, "81");
        a.sDisplay_Name = "A";
        b.sDisplay_Name = "B";
        mResults(a, c.snA, c.cjA);
        mResults(b, c.snB, c.cjB);
        gCURRENT = {a, b};
        gCOMBINED = {a, b, AthleteRecord{}};
        giCompetition_Status = 6;
        gDetermine_Placement();
        const std::vector<MedalGroup> groups = gFind_Groups_for_Awards(gCOMBINED);
        ASSERT_EQ(groups.size(), 1u) << c.sWhat;
        const std::array<int, 3> shown = giPlace_Rows(gCOMBINED, groups[0], c.iLift);
        // -1 means that nobody holds the place; cast to size_t it would become a huge index, so
        // the test stops here first.
        ASSERT_GE(shown[0], 0) << c.sWhat;
        ASSERT_GE(shown[1], 0) << c.sWhat;
        EXPECT_EQ(gCOMBINED[static_cast<size_t>(shown[0])].sDisplay_Name, c.sFirst) << c.sWhat;
        EXPECT_EQ(shown[2], -1) << c.sWhat;
    }
    // The engine state outlives this test, so it is reset for those that follow.
    gInitialize_Global_Variables();
}

TEST(AwardsRow, TextsOfOneAthlete) {
    AthleteRecord a = mAthlete(7, "f", 20, "Jr.", 55, "55", "B");
    a.sNation = "GER";
    a.iBirth_Year = 2004;
    // Attempts stand in the even columns from 8 to 18: a good weight as it is, a failed one with
    // its minus, -1 as a bare dash and 0 as nothing. A total of 0 is written out as 0, and a place
    // of 0 becomes a dash.
    mResults(a, {100, 105, -110}, {-1, 0, 0});
    a.iSnatch_Place = 1;
    const auto t = gsAwards_Row_Texts(a);
    EXPECT_EQ(t[1], "7");
    EXPECT_EQ(t[2], "L7 G");
    EXPECT_EQ(t[3], "GER");
    EXPECT_EQ(t[4], "2004");
    EXPECT_EQ(t[5], "Jr.");
    EXPECT_EQ(t[6], "55 B");
    EXPECT_EQ(t[8], "100");
    EXPECT_EQ(t[10], "105");
    EXPECT_EQ(t[12], "-110");
    EXPECT_EQ(t[14], "-");
    EXPECT_EQ(t[16], "");
    EXPECT_EQ(t[20], "0");
    EXPECT_EQ(t[21], "1");
    EXPECT_EQ(t[22], "-");
    EXPECT_EQ(t[23], "-");
    for (int c : {0, 7, 9, 11, 13, 15, 17, 19})
        EXPECT_EQ(t[static_cast<size_t>(c)], "") << c;
    a.iLot = 0;
    a.iBirth_Year = 0;
    a.sngTotal = 212.5f;
    const auto u = gsAwards_Row_Texts(a);
    EXPECT_EQ(u[1], "");
    EXPECT_EQ(u[4], "");
    EXPECT_EQ(u[20], "212.5");
}

TEST(AwardsRow, CellColoursAndTheBestLift) {
    // Text colour first, then background. The bare -1 gets the same pair as the failed 110, while
    // 0 has a pair of its own.
    EXPECT_EQ(gResult_Cell_Colors(100), (CellColors{0xFF0000, 0x00FF00}));
    EXPECT_EQ(gResult_Cell_Colors(-110), (CellColors{0, 0x0000FF}));
    EXPECT_EQ(gResult_Cell_Colors(-1), (CellColors{0, 0x0000FF}));
    EXPECT_EQ(gResult_Cell_Colors(0), (CellColors{0xFFFFFF, 1}));
    EXPECT_EQ(gBest_Lift_Blink_Colors(true), (CellColors{1, 0x00FFFF}));
    EXPECT_EQ(gBest_Lift_Blink_Colors(false), (CellColors{0x00FFFF, 1}));

    std::array<std::string, kAwards_Columns> t{};
    t[8] = "100", t[10] = "105", t[12] = "-110";
    t[14] = "-", t[16] = "-120", t[18] = "";
    t[20] = "0";
    // The column is found from the cell texts alone. Of 100, 105 and -110 the last good one is 105
    // in column 10. A dash, -120 and a blank hold no good lift, and a total of 0 does not count
    // either, so both give -1.
    EXPECT_EQ(giBest_Lift_Column(t, kLift_Snatch), 10);
    EXPECT_EQ(giBest_Lift_Column(t, kLift_Clean), -1);
    EXPECT_EQ(giBest_Lift_Column(t, kLift_Total), -1);
    t[14] = "120";
    t[20] = "225";
    EXPECT_EQ(giBest_Lift_Column(t, kLift_Clean), 14);
    EXPECT_EQ(giBest_Lift_Column(t, kLift_Total), 20);
    EXPECT_EQ(giBest_Lift_Column(std::array<std::string, kAwards_Columns>{}, kLift_Snatch), -1);
}

TEST(AwardsLayout, GridsFollowTheWindowSize) {
    // The design size: the three grids stack without gaps.
    AwardsGridLayout g = gAwards_Grid_Layout(25200, 15700, false);
    EXPECT_FLOAT_EQ(g.sngTitle1_Top, 1800);
    EXPECT_FLOAT_EQ(g.sngTitle1_Top + g.sngTitle1_Height, 2465);
    EXPECT_FLOAT_EQ(g.sngTitle2_Top + g.sngTitle2_Height, 3175);
    EXPECT_FLOAT_EQ(g.sngAwards_Top, 3175);
    EXPECT_FLOAT_EQ(g.sngAwards_Top + g.sngAwards_Height, 5335);
    EXPECT_FLOAT_EQ(g.sngFont_Size, 24);

    // A small window in the normal state grows to 0.6 of the design size.
    g = gAwards_Grid_Layout(12000, 8000, true);
    // 12000 / 25200 is about 0.48 and 8000 / 15700 about 0.51, both under the limit of 0.6. The
    // grown size is 0.6 * 25200 = 15120 by 0.6 * 15700 = 9420.
    EXPECT_FLOAT_EQ(g.sngX, 0.6f);
    EXPECT_FLOAT_EQ(g.sngY, 0.6f);
    EXPECT_FLOAT_EQ(g.sngGrown_Width, 15120);
    EXPECT_FLOAT_EQ(g.sngGrown_Height, 9420);
    EXPECT_EQ(g.lTitle1_Row, 390);
    EXPECT_EQ(g.lPlace_Row, 360);
    EXPECT_EQ(g.lSpacer_Row, 54);
    EXPECT_NEAR(g.sngFont_Size, 14.4f, 1e-4);

    // Maximised and small: the factor is held at 0.6 and the window keeps its size.
    g = gAwards_Grid_Layout(12000, 8000, false);
    EXPECT_FLOAT_EQ(g.sngX, 0.6f);
    EXPECT_EQ(g.sngGrown_Width, 0);
    EXPECT_EQ(g.sngGrown_Height, 0);

    // Wider than high: fonts follow the larger factor.
    g = gAwards_Grid_Layout(30240, 14130, false);
    // 30240 / 25200 = 1.2 and 14130 / 15700 = 0.9. Tops and row heights follow the second, as in
    // 1800 * 0.9 = 1620, while the font takes the larger, 24 * 1.2 = 28.8.
    EXPECT_NEAR(g.sngX, 1.2f, 1e-6);
    EXPECT_NEAR(g.sngY, 0.9f, 1e-6);
    EXPECT_NEAR(g.sngTitle1_Top, 1620, 1e-3);
    EXPECT_EQ(g.lTitle1_Row, 585);
    // This is the row of 585 plus 15, not 665 * 0.9 = 598.5: the extra 15 is not scaled.
    EXPECT_FLOAT_EQ(g.sngTitle1_Height, 600);
    EXPECT_EQ(g.lPlace_Row, 540);
    EXPECT_EQ(g.lSpacer_Row, 81);
    EXPECT_NEAR(g.sngAwards_Height, 1953, 1e-3);
    EXPECT_NEAR(g.sngFont_Size, 28.8f, 1e-4);
}

TEST(AwardsLayout, ColumnWidthsAndLabels) {
    auto sum = [](const auto& a) {
        int32_t s = 0;
        for (int32_t w : a)
            s += w;
        return s;
    };
    EXPECT_EQ(sum(kTitle1_Widths), 24835);
    EXPECT_EQ(sum(kTitle2_Widths), 24840);
    EXPECT_EQ(sum(kAwards_Widths), 24810);
    const std::vector<int32_t> half1 = glAwards_Column_Widths(kTitle1_Widths, 12600);
    EXPECT_EQ(half1[8], 2207);
    EXPECT_EQ(half1[9], 7);
    EXPECT_EQ(half1[0], 0);
    const std::vector<int32_t> half = glAwards_Column_Widths(kAwards_Widths, 12600);
    EXPECT_EQ(half[2], 2715);
    EXPECT_EQ(half[8], 645);
    EXPECT_EQ(glAwards_Column_Widths(kAwards_Widths, 25200)[2], 5430);
    // "Snatch" stands over "1", "2", "3" and "Place" over "sn", "cj", "T".
    EXPECT_STREQ(kTitle1_Titles[8], "Snatch");
    EXPECT_STREQ(kTitle2_Titles[2], "    Athlete");
    EXPECT_STREQ(kTitle2_Titles[23], "T");
    // The five group labels stand 4160 apart, from 2180 to 18820. Index 5 does not continue that
    // row but takes the left edge of kMore_Right.
    for (int b = 0; b < 5; ++b)
        EXPECT_FLOAT_EQ(gGroup_Label_Rect(b).sngLeft, 2180.0f + 4160.0f * static_cast<float>(b));
    EXPECT_FLOAT_EQ(gGroup_Label_Rect(5).sngLeft, kMore_Right.sngLeft);
    EXPECT_FLOAT_EQ(gLift_Label_Rect(2).sngLeft, 16200);
}

} // namespace
} // namespace ty::test
