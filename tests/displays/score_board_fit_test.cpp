/*
 * Checks the arithmetic that fits a score board into its window. The needed height follows from
 * the row count; the inner window size divided by the nominal size gives the scales sx and sy, and
 * row heights, fonts and control positions follow from those. sy stays between 0.4 and 1, while sx
 * may exceed 1. A window in the normal state that is too small gets a new size, whereas a
 * maximised one keeps its size and may lose its bottom rows. Column widths, the task parameter and
 * the reduced window size are checked separately.
 */
#include <gtest/gtest.h>

#include "displays/score_board_fit.h"

namespace ty {
namespace {

ScoreBoardFitInput mInput(double dWidth, double dHeight, int16_t n, bool bNormal, bool bPrevious = false) {
    ScoreBoardFitInput in;
    in.dWidth = dWidth;
    in.dHeight = dHeight;
    in.dScale_Width = dWidth;
    // The fit works from the inner height: a 15700 high window leaves 15400 for the board.
    in.dScale_Height = dHeight - 300; // caption and borders
    in.bNormal = bNormal;
    in.lFrame_Height = 300;
    in.g = 15;
    in.r = 1;
    in.n = n;
    in.bPrevious = bPrevious;
    return in;
}

TEST(ScoreBoardFit, NeededHeightCountsRowPairsAndThePreviousBlock) {
    // A row pair takes 690 plus two grid lines, so 720 with g = 15. Fifty athletes and one title
    // pair need 51 x 720 + 15 + 1930 = 38665.
    EXPECT_EQ(glSB_Needed_Height(15, 1, 50, false), 38665);
    EXPECT_EQ(glSB_Needed_Height(15, 1, 50, true), 38665 + 3 * 720 + 510);
    EXPECT_EQ(glSB_Needed_Height(0, 1, 0, false), 690 + 1930);
    EXPECT_EQ(glSB_Needed_Height(15, 0, 12, false), 720 * 12 + 15 + 1930);
}

TEST(ScoreBoardFit, AGroupThatFitsKeepsNominalRowsAndFonts) {
    const ScoreBoardFit f = gSB_Fit(mInput(25200, 15700, 12, false));
    // The 12 athletes need 13 x 720 + 1945 = 11305 of the 15400 available. The ratio is above 1
    // but is capped, so spare height does not stretch the rows.
    EXPECT_DOUBLE_EQ(f.sy, 1);
    EXPECT_DOUBLE_EQ(f.sx, 1);
    EXPECT_EQ(f.R, 600);
    EXPECT_EQ(f.S, 90);
    EXPECT_EQ(f.iGrid_Font_Size, 24);
    EXPECT_EQ(f.iNext_Attempt_Font_Size, 19);
    EXPECT_EQ(f.iPrevious_Font_Size, 18);
    EXPECT_EQ(f.iMenu_Font_Size, 12);
    EXPECT_EQ(f.iClock_Font_Size, 36);
    EXPECT_EQ(f.lSession_Height, 13 * 720);
    EXPECT_EQ(f.lPrevious_Height, 3 * 690 + 75);
    EXPECT_FALSE(f.bSet_Width || f.bSet_Height || f.bSet_Floor_Height);

    // A wider window widens only: sy stays 1 and fonts stay at most nominal.
    const ScoreBoardFit wide = gSB_Fit(mInput(37800, 15700, 12, false));
    EXPECT_DOUBLE_EQ(wide.sx, 1.5);
    EXPECT_EQ(wide.iGrid_Font_Size, 24);
    EXPECT_EQ(wide.lblClock.lWidth, 3600);
    EXPECT_EQ(wide.lDecision_Left, 3600);
}

TEST(ScoreBoardFit, FiftyAthletesInAMaximisedWindowFallToTheFloor) {
    const ScoreBoardFit f = gSB_Fit(mInput(25200, 15700, 50, false));
    EXPECT_EQ(f.lNeeded_Height, 38665);
    // 15400 / 38665 is about 0.398, which is raised to 0.4. The board then needs 15466, a little
    // more than the window has.
    EXPECT_DOUBLE_EQ(f.sy, 0.4);
    EXPECT_EQ(f.R, 240);
    EXPECT_EQ(f.S, 36);
    // Font sizes drop the fraction: 24 x 0.4 = 9.6 gives 9.
    EXPECT_EQ(f.iGrid_Font_Size, 9);
    EXPECT_EQ(f.iNext_Attempt_Font_Size, 7);
    EXPECT_FALSE(f.bSet_Floor_Height); // maximised: the bottom rows are cut off
}

TEST(ScoreBoardFit, ANormalWindowIsPushedUpToItsFloors) {
    const ScoreBoardFit tall = gSB_Fit(mInput(25200, 15700, 50, true));
    EXPECT_TRUE(tall.bSet_Floor_Height);
    // The frame is added back because this is an outer height: 15466 + 300 = 15766, just above the
    // present 15700.
    EXPECT_DOUBLE_EQ(tall.dFloor_Height, 0.4 * 38665 + 300);

    const ScoreBoardFit narrow = gSB_Fit(mInput(9000, 15700, 3, true));
    EXPECT_TRUE(narrow.bSet_Width);
    // The least width is 0.4 x 25200 = 10080, and sx is taken from this new width rather than from
    // the 9000 passed in.
    EXPECT_DOUBLE_EQ(narrow.dNew_Width, 10080);
    EXPECT_DOUBLE_EQ(narrow.sx, 0.4);

    const ScoreBoardFit low = gSB_Fit(mInput(25200, 6000, 10, true));
    EXPECT_TRUE(low.bSet_Height);
    EXPECT_DOUBLE_EQ(low.dNew_Height, 6280);
    // The fit then works from the new inner height, 5980.
    EXPECT_DOUBLE_EQ(low.sy, 5980.0 / glSB_Needed_Height(15, 1, 10, false));

    // A maximised window is never resized.
    const ScoreBoardFit max = gSB_Fit(mInput(9000, 6000, 3, false));
    EXPECT_FALSE(max.bSet_Width || max.bSet_Height);
}

TEST(ScoreBoardFit, ThePreviousGroupsBlockShrinksTheRowsOfAShortWindow) {
    const ScoreBoardFit without = gSB_Fit(mInput(25200, 12000, 12, false, false));
    const ScoreBoardFit with = gSB_Fit(mInput(25200, 12000, 12, false, true));
    EXPECT_DOUBLE_EQ(without.sy, 1);
    EXPECT_LT(with.sy, 1);
    // The block adds 3 x 720 + 510 = 2670 to the 11305 needed without it. The sum of 13975 no
    // longer fits into 11700, so sy drops to about 0.84.
    EXPECT_DOUBLE_EQ(with.sy, 11700.0 / (720 * 13 + 7 * 15 + 4510));
}

TEST(ScoreBoardFit, FontsNeverFallBelowTheirFloors) {
    const ScoreBoardFit f = gSB_Fit(mInput(10080, 15700, 50, false));
    // Width and height meet at the same scale here: 10080 / 25200 is 0.4, and the height ratio of
    // 0.398 is raised to it.
    EXPECT_DOUBLE_EQ(f.f, 0.4);
    EXPECT_EQ(f.iMenu_Font_Size, 4);
    EXPECT_EQ(f.iClock_Font_Size, 14);
    EXPECT_EQ(f.iInitial_Clock_Font_Size, 4);
    EXPECT_EQ(f.iPlatform_Font_Size, 8);
    EXPECT_EQ(f.iPrevious_Font_Size, 7);
    EXPECT_EQ(f.cmdMenu.lLeft, 8);
    EXPECT_EQ(f.cmdMenu.lWidth, 640);
    EXPECT_EQ(f.lblClock.lHeight, 320);
}

TEST(ScoreBoardFit, ColumnWidthsFollowTheInnerWidth) {
    const auto t1 = gSB_Title1_Widths(25200, 15);
    EXPECT_EQ(t1[0], 0);
    EXPECT_EQ(t1[1], 1320);
    // At the nominal width of 25200 the scale is 1, which leaves the grid lines visible as an
    // addition: two lines of 15 here, one in column 12.
    EXPECT_EQ(t1[8], 4405 + 30);
    EXPECT_EQ(t1[10], 4405 + 30);
    EXPECT_EQ(t1[12], 1800 + 15);
    const auto t2 = gSB_Title2_Widths(12600);
    EXPECT_EQ(t2[2], 2640);
    EXPECT_EQ(t2[13], 90);
    EXPECT_EQ(t2[19], 75);
    const auto d = gSB_Data_Widths(25200);
    int32_t lSum = 0;
    for (int32_t w : d)
        lSum += w;
    // The columns together stay 390 below the nominal width of 25200.
    EXPECT_EQ(lSum, 24810);
    EXPECT_EQ(d[1], 870);
    EXPECT_EQ(d[19], 150);
    EXPECT_EQ(gSB_Data_Widths(10000)[2], 2154); // whole part of 5430 x 10000 / 25200
}

TEST(ScoreBoardFit, TaskParameterReadsNoInAnyCaseOtherwiseShows) {
    struct Case {
        const char* sText;
        bool bShow;
    };
    // Only the part before the first colon counts, trimmed and compared without regard to case.
    // Hiding takes exactly "no"; an empty text, "Nope" and "Yes:No" all show the next attempt.
    const Case cases[] = {{"", true},        {"   ", true},      {"Yes", true},  {"Maybe", true},
                          {"No", false},     {"NO", false},      {"nO", false},  {"  no  ", false},
                          {"No:1:2", false}, {" no : x", false}, {"Nope", true}, {"Yes:No", true}};
    for (const Case& c : cases)
        EXPECT_EQ(gbSB_Show_Next_Attempt(c.sText), c.bShow) << c.sText;
    // The writer and the reader of the parameter have to agree, or a board would come back with
    // the opposite setting.
    EXPECT_TRUE(gbSB_Show_Next_Attempt(gsSB_Task_Parameters(true)));
    EXPECT_FALSE(gbSB_Show_Next_Attempt(gsSB_Task_Parameters(false)));
    EXPECT_EQ(gsSB_Task_Parameters(true), "Yes");
    EXPECT_EQ(gsSB_Task_Parameters(false), "No");
}

TEST(ScoreBoardFit, ReducedWindowIsThreeFifthsOfTheScreen) {
    const ReducedSize s = gSB_Reduced_Size(28800, 16200);
    EXPECT_EQ(s.lWidth, 17280);
    EXPECT_EQ(s.lHeight, 9720);
    // Fractions are cut off: 25201 x 3 / 5 = 15120.6 gives 15120.
    EXPECT_EQ(gSB_Reduced_Size(25201, 15702).lWidth, 15120);
}

} // namespace
} // namespace ty
