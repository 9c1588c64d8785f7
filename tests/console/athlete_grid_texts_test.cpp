/*
 * Pins the texts and small decisions behind the athlete grid: row cells, column titles, result
 * looks, row parity, window caption and highlight start. The row tests take one sample record,
 * change what the case needs and pass it with a status number that selects the columns: 2 gives
 * the snatch view, 4 and 5 the clean and jerk view, while 0, 7 and -1 fill no phase columns. Cells
 * and titles share column numbers, so a moved column has to change in both groups of tests.
 */
#include "console/athlete_grid_texts.h"

#include <gtest/gtest.h>

namespace ty {
namespace {

// A lifter midway through the snatch: 100 made, 102 failed and stored as a negative weight, 105
// requested for the third attempt. It is returned by value, so a test can alter its copy freely.
AthleteRecord mAthlete() {
    AthleteRecord a;
    a.iStart_Number = 12;
    a.sDisplay_Name = "VELDHAUSER Brannoc";
    a.sNation = "GER";
    a.iAge = 26;
    a.sAge_Group = "Sr.";
    a.sCategory = "+105";
    a.sngBody_Weight = 81.5f;
    a.iSN_Next_Attempt = 3;
    a.sngSN_Requested_Weight = 105;
    a.sngSN_Result_1 = 100;
    a.sngSN_Result_2 = -102;
    a.sngBest_Snatch = 100;
    a.iCJ_Next_Attempt = 1;
    a.sngCJ_Requested_Weight = 130;
    a.sngTotal = 100;
    return a;
}

TEST(AthleteGridTexts, SnatchPhaseRow) {
    const GridRowTexts r = gTLY_Athlete_Row_Texts(mAthlete(), 2);
    EXPECT_TRUE(r.bPhase_Columns);
    // Index 0 is only a placeholder, as the loop starts at 1. Body weight 81.5 gains two decimals,
    // and the unset third result is blank.
    const char* expected[15] = {
        "",    "12", "VELDHAUSER Brannoc", "GER", "26", "Sr.", "+105", "81.50", "105", "3", "100", "-102", "",
        "130", "100"};
    for (int c = 1; c < 15; ++c)
        EXPECT_EQ(r.sCell[c], expected[c]) << "column " << c;
}

TEST(AthleteGridTexts, CleanAndJerkPhaseRowShowsTheBestSnatch) {
    AthleteRecord a = mAthlete();
    a.sngCJ_Result_1 = -1; // passed
    const GridRowTexts r = gTLY_Athlete_Row_Texts(a, 5);
    EXPECT_EQ(r.sCell[8], "130");
    EXPECT_EQ(r.sCell[9], "1");
    // The value -1 becomes a bare dash, whereas a failed 102 keeps its number as "-102".
    EXPECT_EQ(r.sCell[10], "-");
    EXPECT_EQ(r.sCell[11], "");
    EXPECT_EQ(r.sCell[13], "100");
    EXPECT_EQ(r.sCell[14], "100");
}

TEST(AthleteGridTexts, ZeroNumbersAreBlankAndOtherPhasesLeaveTheWeightsUnwritten) {
    AthleteRecord a;
    a.sDisplay_Name = "X";
    GridRowTexts r = gTLY_Athlete_Row_Texts(a, 1);
    EXPECT_EQ(r.sCell[1], "");
    EXPECT_EQ(r.sCell[7], "");
    EXPECT_EQ(r.sCell[14], "");
    // The record has a request of 105, yet column 8 stays empty; the start number is still filled.
    for (int16_t status : {0, 7, -1}) {
        r = gTLY_Athlete_Row_Texts(mAthlete(), status);
        EXPECT_FALSE(r.bPhase_Columns) << status;
        EXPECT_EQ(r.sCell[8], "") << status;
        EXPECT_EQ(r.sCell[1], "12") << status;
    }
}

TEST(AthleteGridTexts, ThreeFailedSnatchesShowDashes) {
    AthleteRecord a = mAthlete();
    a.sngSN_Result_1 = -100;
    a.sngSN_Result_2 = -100;
    a.sngSN_Result_3 = -100;
    // A zero best or total is normally blank; with three failed snatches it becomes a dash, the
    // total already in the snatch phase.
    a.sngBest_Snatch = 0;
    a.sngTotal = 0;
    GridRowTexts r = gTLY_Athlete_Row_Texts(a, 2);
    EXPECT_EQ(r.sCell[13], "130");
    EXPECT_EQ(r.sCell[14], "-");
    r = gTLY_Athlete_Row_Texts(a, 4);
    EXPECT_EQ(r.sCell[13], "-");
    EXPECT_EQ(r.sCell[14], "-");
}

TEST(AthleteGridTexts, TitleRowsByPhase) {
    const GridTitleRows sn = gTLY_Title_Rows_Snatch();
    const GridTitleRows cj = gTLY_Title_Rows_Clean_and_Jerk();
    EXPECT_EQ(sn.sRow1[1], "Strt");
    EXPECT_EQ(sn.sRow2[1], "#");
    EXPECT_EQ(sn.sRow2[3], "Team");
    EXPECT_EQ(sn.sRow1[11], "Snatch");
    EXPECT_EQ(sn.sRow1[13], "First");
    EXPECT_EQ(sn.sRow2[13], "C&J");
    EXPECT_EQ(cj.sRow1[11], "Cl & Jk");
    EXPECT_EQ(cj.sRow1[13], "Best");
    EXPECT_EQ(cj.sRow2[13], "Snatch");
    EXPECT_EQ(cj.sRow2[14], "Total");
    EXPECT_TRUE(sn.bWritten[14]);
    EXPECT_FALSE(sn.bWritten[0]);
}

TEST(AthleteGridTexts, TitleRowsByDisplayModeLeaveColumnFourteen) {
    // Here the total sits in column 13, not 14 as in the phase titles.
    const GridTitleRows m1 = gTLY_Title_Rows_for_Display_Mode(1);
    EXPECT_EQ(m1.sRow1[4], "Age");
    EXPECT_EQ(m1.sRow2[4], "Grp");
    EXPECT_EQ(m1.sRow1[9], "Snatch");
    EXPECT_EQ(m1.sRow2[12], "C & J");
    EXPECT_EQ(m1.sRow2[13], "Total");
    EXPECT_FALSE(m1.bWritten[14]);
    const GridTitleRows m2 = gTLY_Title_Rows_for_Display_Mode(2);
    EXPECT_EQ(m2.sRow1[10], "Clean and Jerk");
    EXPECT_EQ(m2.sRow1[12], "Best");
    const GridTitleRows m4 = gTLY_Title_Rows_for_Display_Mode(4);
    EXPECT_EQ(m4.sRow1[7], "Snatch");
    EXPECT_EQ(m4.sRow2[7], "1st");
    EXPECT_EQ(m4.sRow1[12], "Clean and Jerk");
    EXPECT_EQ(m4.sRow2[12], "3rd");
    const GridTitleRows none = gTLY_Title_Rows_for_Display_Mode(3);
    for (bool b : none.bWritten)
        EXPECT_FALSE(b);
}

TEST(AthleteGridTexts, ResultLooks) {
    // The look is judged from the cell's text, so a lone dash must not count as a failed lift.
    EXPECT_EQ(gTLY_Result_Look("102"), ResultLook::GoodLift);
    EXPECT_EQ(gTLY_Result_Look("-102"), ResultLook::NoLift);
    EXPECT_EQ(gTLY_Result_Look("-"), ResultLook::Plain);
    EXPECT_EQ(gTLY_Result_Look(""), ResultLook::Plain);
}

TEST(AthleteGridTexts, OddAndEvenRowsCaptionAndHighlight) {
    // Grid rows 4 and 6 count as odd, the reverse of the number's own parity.
    EXPECT_TRUE(gbTLY_Odd_Row(4));
    EXPECT_FALSE(gbTLY_Odd_Row(5));
    EXPECT_TRUE(gbTLY_Odd_Row(6));
    EXPECT_EQ(gsTLY_Window_Caption(99, ""), "   Session: 99   Platform: ");
    EXPECT_EQ(gsTLY_Window_Caption(7, "RED"), "   Session: 7   Platform: RED");
    EXPECT_EQ(gsTLY_Window_Caption(0, ""), "Display of Athletes");
    EXPECT_EQ(giTLY_Highlight_Start(4, 11, 22), 11);
    EXPECT_EQ(giTLY_Highlight_Start(2, 11, 22), 11);
    EXPECT_EQ(giTLY_Highlight_Start(5, 11, 22), 22);
    EXPECT_EQ(giTLY_Highlight_Start(6, 11, 22), 22);
    EXPECT_EQ(giTLY_Highlight_Start(0, 11, 22), 0);
}

} // namespace
} // namespace ty
