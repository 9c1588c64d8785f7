/*
 * Checks the arithmetic that turns a window size, its state and a few switches into the place,
 * size and font of everything in the master window. Each test starts from the design window,
 * changes the inputs it is about and calls gCompute_TLY_Layout, which returns a complete layout
 * without touching a window. One factor scales nearly everything; width, height or the number of
 * grid rows can decide it, and it is held at 0.4 from below. Two full sets of figures pin the
 * factors 1 and 0.4, and the other tests pin single rules. All sizes are in twips, 15 to a pixel
 * in the screen test.
 */
#include "console/tally_master_layout.h"

#include <gtest/gtest.h>
#include <numeric>

#include "engine/error_report.h"

namespace ty {
namespace {

// A window of the design size whose grid fits easily: the layout factor is exactly 1.
TallyMasterLayoutInput mDesign_Window() {
    TallyMasterLayoutInput in;
    in.lWidth = 25200;
    in.lHeight = 15700;
    // The inner size is the outer size less the border, so a test that changes lWidth or lHeight
    // changes the matching scale value as well.
    in.lScaleWidth = 25200 - 120;
    in.lScaleHeight = 15700 - 480;
    in.lBorder_Width = 120;
    in.lBorder_Height = 480;
    in.lGrid_Gap = 15;
    in.iAthlete_Count = 7;
    in.iWindowState = kWindowStateMaximized;
    return in;
}

// The measures the layout gives at the two telling factors: f = 1 and f = 0.4.
struct Measures {
    // The expected figures are filled in by position, so a field added or moved here shifts all
    // the numbers after it in both tables.
    float f;
    // Buttons of the top row start at whole multiples of s, and bw by bh is their size: at factor
    // 1 the challenge button starts at 4 x 2625 = 10500.
    int32_t s, bw, bh, F1;
    int32_t d, g, F2;
    int32_t panelW, panelH, panelFont;
    // In the time panel the columns are pw + q apart, starting at L, and r1 and r2 are the tops of
    // its two button rows.
    int32_t L, pw, ph, q, r1, r2, F3;
    int32_t clockW, clockH, clockFont;
    // The acknowledge button and six lines, each rn high, start at tn and fill the frame exactly:
    // 360 + 7 x 600 = 4560.
    int32_t Wn, Hn, rn, tn, Fn, Ft;
    int32_t rh, separator, Fg;
    int32_t cw, ch, eh, smallClockFont;
};

// Compares places built from the measures, not only the measures themselves, so a wrong column or
// gap fails even when every size is right.
void mExpect_Measures(const TallyMasterLayout& lay, const Measures& m) {
    EXPECT_FLOAT_EQ(lay.sngFactor, m.f);
    EXPECT_EQ(lay.cmdGoodLift.rect.lLeft, m.s);
    EXPECT_EQ(lay.cmdMenu.rect, (TwipRect{0, 0, m.bw, m.bh}));
    EXPECT_EQ(lay.cmdChallenge.rect, (TwipRect{4 * m.s, 0, m.bw, m.bh}));
    EXPECT_EQ(lay.cmdMenu.iFont_Size, m.F1);
    EXPECT_EQ(lay.lblRef[0].rect, (TwipRect{5 * m.s, 0, m.d, m.d}));
    EXPECT_EQ(lay.lblRef[1].rect.lLeft, 5 * m.s + m.d + m.g);
    // The three squares stand d + g apart: at factor 1 they start at 13125, 14025 and 14925.
    EXPECT_EQ(lay.lblRef[2].rect.lLeft, 5 * m.s + 2 * (m.d + m.g));
    EXPECT_EQ(lay.lblRef[2].iFont_Size, m.F2);
    EXPECT_EQ(lay.fraTMK.rect.lWidth, m.panelW);
    EXPECT_EQ(lay.fraTMK.rect.lHeight, m.panelH);
    EXPECT_EQ(lay.fraTMK.iFont_Size, m.panelFont);
    EXPECT_EQ(lay.cmdChooseTime.rect, (TwipRect{m.L, m.r2, m.pw, m.ph}));
    EXPECT_EQ(lay.cmd10Minutes.rect, (TwipRect{m.L + m.pw + m.q, m.r1, m.pw, m.ph}));
    // The last column starts at 210 + 4 x 1225 + 5 x 203 = 6125 at factor 1. The multiplier of q
    // is one more than that of pw here, while the second column has one of each.
    EXPECT_EQ(lay.cmdResetClock.rect.lLeft, m.L + 4 * m.pw + 5 * m.q);
    EXPECT_EQ(lay.cmdStartClock.rect.lLeft, m.L + 3 * m.pw + 4 * m.q);
    EXPECT_EQ(lay.cmdStopClock.iFont_Size, m.F3);
    EXPECT_EQ(lay.lblClockDisplay.rect.lWidth, m.clockW);
    EXPECT_EQ(lay.lblClockDisplay.rect.lHeight, m.clockH);
    EXPECT_EQ(lay.lblClockDisplay.iFont_Size, m.clockFont);
    // Only the lower edge of the box is fixed: it ends level with the buttons of the r1 row.
    EXPECT_EQ(lay.txtNewTime.rect.lTop + lay.txtNewTime.rect.lHeight, m.r1 + m.ph);
    EXPECT_EQ(lay.fraNTF.rect.lWidth, m.Wn);
    EXPECT_EQ(lay.fraNTF.rect.lHeight, m.Hn);
    EXPECT_EQ(lay.fraNTF.iFont_Size, m.Fn);
    EXPECT_EQ(lay.cmdAcknowledge.rect, (TwipRect{0, m.tn, m.Wn, m.rn}));
    EXPECT_EQ(lay.lblNotification[5].rect, (TwipRect{0, m.tn + 6 * m.rn, m.Wn, m.rn}));
    EXPECT_EQ(lay.cmdAcknowledge.iFont_Size, m.Ft);
    EXPECT_EQ(lay.lRow_Height[4], m.rh);
    EXPECT_EQ(lay.lRow_Height[3], m.separator);
    EXPECT_EQ(lay.iGrid_Font_Size, m.Fg);
    EXPECT_EQ(lay.fraClock.rect.lWidth, m.cw);
    EXPECT_EQ(lay.fraClock.rect.lHeight, m.ch);
    EXPECT_EQ(lay.lblInitialClock.rect.lHeight, m.eh);
    EXPECT_EQ(lay.lblClock.iFont_Size, m.smallClockFont);
}

TEST(TallyMasterLayout, FactorOneGivesTheDesignFigures) {
    const TallyMasterLayout lay = gCompute_TLY_Layout(mDesign_Window());
    mExpect_Measures(lay, Measures{1.0f, 2625, 2400, 600,  18,   600, 300,  21,   7588, 4620, 17,   210,
                                   1225, 525,  203,  3360, 4025, 14,  7140, 2650, 126,  6000, 4560, 600,
                                   360,  18,   21,   550,  20,   24,  2910, 1290, 270,  56});
    // At f = 1 the right edges of the clock display, the console label and the last button
    // column all fall at 7350.
    EXPECT_EQ(lay.lblClockDisplay.rect.lLeft + lay.lblClockDisplay.rect.lWidth, 7350);
    EXPECT_EQ(lay.lblTKconsole.rect.lLeft + lay.lblTKconsole.rect.lWidth, 7350);
    EXPECT_EQ(lay.cmdStopClock.rect.lLeft + lay.cmdStopClock.rect.lWidth, 7350);
}

// A normal window is not allowed below 0.4 of the design size: 0.4 x 25200 = 10080 wide and 0.4 x
// 15700 = 6280 high. Font sizes are cut, not rounded: 24 points become 9, although 0.4 x 24 is
// 9.6.
TEST(TallyMasterLayout, NormalWindowDraggedSmallSpringsBackAndUsesFactorPointFour) {
    TallyMasterLayoutInput in = mDesign_Window();
    in.iWindowState = kWindowStateNormal;
    in.lWidth = 8000;
    in.lHeight = 5000;
    in.lScaleWidth = 8000 - in.lBorder_Width;
    in.lScaleHeight = 5000 - in.lBorder_Height;
    const TallyMasterLayout lay = gCompute_TLY_Layout(in);
    EXPECT_EQ(lay.lWidth, 10080);
    EXPECT_GE(lay.lHeight, 6280);
    EXPECT_EQ(lay.lScaleWidth, 10080 - in.lBorder_Width);
    mExpect_Measures(lay, Measures{0.4f, 1050, 960, 240,  7,    240, 120,  8,    3035, 1848, 6,    84,
                                   490,  210,  81,  1344, 1610, 5,   2856, 1060, 50,   2400, 1824, 240,
                                   144,  6,    8,   220,  8,    9,   1164, 516,  108,  22});
}

// A maximised window cannot be widened, so 9000 stays, although 9000 / 25200 = 0.357 is below the
// smallest factor. The parts are laid out at 0.4 all the same.
TEST(TallyMasterLayout, MaximisedWindowOnANarrowScreenKeepsItsSize) {
    TallyMasterLayoutInput in = mDesign_Window();
    in.lWidth = 9000;
    in.lScaleWidth = 9000 - in.lBorder_Width;
    const TallyMasterLayout lay = gCompute_TLY_Layout(in);
    EXPECT_EQ(lay.lWidth, 9000);
    EXPECT_EQ(lay.lScaleWidth, 9000 - in.lBorder_Width);
    EXPECT_FLOAT_EQ(lay.sngFactor, 0.4f);
    EXPECT_EQ(lay.cmdGoodLift.rect.lLeft, 1050);
    // The name plate still sits against the right edge of what the window has.
    EXPECT_EQ(lay.cmdPlatform.rect.lLeft, in.lScaleWidth - 2 * 960);
}

// The layout stops before placing anything, so sizes and row counts stay 0 and the caller must
// look at bMinimized before using them.
TEST(TallyMasterLayout, MinimisedWindowIsLeftAlone) {
    TallyMasterLayoutInput in = mDesign_Window();
    in.iWindowState = kWindowStateMinimized;
    const TallyMasterLayout lay = gCompute_TLY_Layout(in);
    EXPECT_TRUE(lay.bMinimized);
    EXPECT_EQ(lay.lGrid_Rows, 0);
    EXPECT_EQ(lay.cmdMenu.rect.lWidth, 0);
}

// The grid has five rows more than there are athletes. Row 0 has no height, and the grid's height
// counts the other four at 550 each.
TEST(TallyMasterLayout, NoAthletesGiveFiveRowsFourRowHeightsHigh) {
    TallyMasterLayoutInput in = mDesign_Window();
    in.iAthlete_Count = 0;
    const TallyMasterLayout lay = gCompute_TLY_Layout(in);
    EXPECT_EQ(lay.lGrid_Rows, 5);
    ASSERT_EQ(lay.lRow_Height.size(), 5u);
    EXPECT_EQ(lay.lRow_Height[0], 0);
    EXPECT_EQ(lay.grdSession.lHeight, 4 * 550);
    EXPECT_EQ(lay.grdSession.lTop, 600);
}

TEST(TallyMasterLayout, FiftyAthletesLetTheRowFactorDecide) {
    TallyMasterLayoutInput in = mDesign_Window();
    in.iAthlete_Count = 50; // nominal grid height 565 x 54 + 620 = 31130
    in.lScaleHeight = 14000;
    in.lHeight = 14000 + in.lBorder_Height;
    const TallyMasterLayout lay = gCompute_TLY_Layout(in);
    // 14000 / 31130 is about 0.45, less than the width allows, so the rows decide. Each row is
    // then cut to 247, and the 54 counted rows make 13338.
    EXPECT_FLOAT_EQ(lay.sngFactor, static_cast<float>(14000.0 / 31130));
    EXPECT_EQ(lay.lGrid_Rows, 55);
    EXPECT_EQ(lay.lRow_Height[54], glFloor_Times(lay.sngFactor, 550));
    EXPECT_EQ(lay.grdSession.lHeight, 54 * glFloor_Times(lay.sngFactor, 550));
}

// 12000 / 31130 = 0.385 would fall below 0.4, so a normal window grows until 0.4 suffices: 0.4 x
// 31130 = 12452, with the border added for the outer height.
TEST(TallyMasterLayout, FiftyAthletesInALowNormalWindowGrowTheWindow) {
    TallyMasterLayoutInput in = mDesign_Window();
    in.iWindowState = kWindowStateNormal;
    in.iAthlete_Count = 50;
    in.lScaleHeight = 12000;
    in.lHeight = 12000 + in.lBorder_Height;
    const TallyMasterLayout lay = gCompute_TLY_Layout(in);
    EXPECT_EQ(lay.lHeight, 12452 + in.lBorder_Height);
    EXPECT_EQ(lay.lScaleHeight, 12452);
    EXPECT_FLOAT_EQ(lay.sngFactor, 0.4f);
}

TEST(TallyMasterLayout, GridTopStaysAt600WhateverTheButtonHeight) {
    struct Case {
        int32_t lWidth;
        int32_t lButton_Height;
    };
    // 18900 / 25200 = 0.75 makes the buttons 450 high and 30240 / 25200 = 1.2 makes them 720, so
    // the factor may exceed 1. The grid's top follows neither.
    for (const Case c : {Case{18900, 450}, Case{30240, 720}}) {
        TallyMasterLayoutInput in = mDesign_Window();
        in.lWidth = c.lWidth;
        in.lScaleWidth = c.lWidth - in.lBorder_Width;
        in.lHeight = 15700 * 2; // the width decides the factor
        in.lScaleHeight = in.lHeight - in.lBorder_Height;
        const TallyMasterLayout lay = gCompute_TLY_Layout(in);
        EXPECT_EQ(lay.cmdGoodLift.rect.lHeight, c.lButton_Height) << c.lWidth;
        EXPECT_EQ(lay.grdSession.lTop, 600) << c.lWidth;
    }
}

TEST(TallyMasterLayout, ColumnsFollowTheGridWidthAsTheGridReportsIt) {
    TallyMasterLayoutInput in = mDesign_Window();
    // Stands in for a grid that reports whole pixels only: 25207 becomes 25200. The columns are
    // scaled from that figure, while the grid itself keeps the 25207 it was given.
    in.grid_reported_width = [](int32_t w) { return w / 15 * 15; };
    in.lScaleWidth = 25207; // not a whole number of pixels
    const TallyMasterLayout lay = gCompute_TLY_Layout(in);
    EXPECT_EQ(lay.grdSession.lWidth, 25207);
    const float fC = static_cast<float>((25200.0 - 120) / 25200);
    EXPECT_EQ(lay.lCol_Width[2], glFloor_Times(fC, 5350));
    EXPECT_EQ(lay.lCol_Width[0], 0);
    const int32_t lSum = std::accumulate(lay.lCol_Width.begin(), lay.lCol_Width.end(), 0);
    EXPECT_LE(lSum, 24790);
    EXPECT_GT(lSum, 24600);
}

// The panel shows only when it is switched on, not detached and not shrunk. The small clock shows
// when the panel is off or the clock is shrunk, and the expand button exactly when it is shrunk.
// With the panel on and detached but not shrunk, the corner stays empty.
TEST(TallyMasterLayout, BottomRightCornerFollowsTheThreeSwitches) {
    struct Case {
        bool bPanel, bDetached, bShrunk;
        bool bTMK, bClock, bExpand;
    };
    const Case cases[] = {
        {false, false, false, false, true, false}, {false, true, false, false, true, false},
        {false, false, true, false, true, true},   {true, false, false, true, false, false},
        {true, false, true, false, true, true},    {true, true, false, false, false, false},
        {true, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        TallyMasterLayoutInput in = mDesign_Window();
        in.bTMK_Panel_Shown = c.bPanel;
        in.bTMK_Window_Detached = c.bDetached;
        in.bClock_Shrunk = c.bShrunk;
        const TallyMasterLayout lay = gCompute_TLY_Layout(in);
        EXPECT_EQ(lay.bTMK_Visible, c.bTMK) << c.bPanel << c.bDetached << c.bShrunk;
        EXPECT_EQ(lay.bClock_Visible, c.bClock) << c.bPanel << c.bDetached << c.bShrunk;
        EXPECT_EQ(lay.bExpand_Visible, c.bExpand) << c.bPanel << c.bDetached << c.bShrunk;
    }
}

TEST(TallyMasterLayout, PanelSitsBottomRightAndNotificationsStandLeftOfItsPlace) {
    TallyMasterLayoutInput in = mDesign_Window();
    in.bTMK_Panel_Shown = true;
    in.bTMK_Window_Detached = true; // hidden, but its place still counts
    in.bNotification_Shown = true;
    in.bNotification_Attached = true;
    in.bNotification_First_Line_Filled = true;
    const TallyMasterLayout lay = gCompute_TLY_Layout(in);
    EXPECT_FALSE(lay.bTMK_Visible);
    // 25080 - 7588 - 120 = 17372. The notification frame is then placed 6000 to the left of it, at
    // 11372, even though the panel is hidden.
    EXPECT_EQ(lay.fraTMK.rect.lLeft, in.lScaleWidth - 7588 - in.lBorder_Width);
    EXPECT_EQ(lay.fraTMK.rect.lTop, in.lScaleHeight - 4620 - 600 / 5);
    EXPECT_TRUE(lay.bNTF_Visible);
    EXPECT_EQ(lay.fraNTF.rect.lLeft, lay.fraTMK.rect.lLeft - 6000);
    EXPECT_EQ(lay.fraNTF.rect.lTop, in.lScaleHeight - 4560 - 120);
    // The number and the first notification line share one row, half the frame's width each,
    // directly below the acknowledge button: 360 + 600 = 960.
    EXPECT_EQ(lay.lblNumberHash.rect, (TwipRect{0, 960, 3000, 600}));
    EXPECT_EQ(lay.lblNotification[0].rect, (TwipRect{3000, 960, 3000, 600}));
}

TEST(TallyMasterLayout, FirstNotificationLineMovesTheSmallClockLeft) {
    TallyMasterLayoutInput in = mDesign_Window();
    in.bNotification_Shown = true;
    in.bNotification_Attached = true;
    TallyMasterLayout lay = gCompute_TLY_Layout(in);
    EXPECT_FALSE(lay.bNTF_Visible); // an empty first line hides the frame
    EXPECT_EQ(lay.fraClock.rect, (TwipRect{in.lScaleWidth - 2910, in.lScaleHeight - 1290, 2910, 1290}));
    in.bNotification_First_Line_Filled = true;
    lay = gCompute_TLY_Layout(in);
    EXPECT_TRUE(lay.bNTF_Visible);
    EXPECT_EQ(lay.fraNTF.rect.lLeft, in.lScaleWidth - 6000 - in.lBorder_Width);
    // The frame starts at 25080 - 6000 - 120 = 18960, so the clock moves from 22170 to 16050, and
    // the expand button goes along on top of it.
    EXPECT_EQ(lay.fraClock.rect.lLeft, lay.fraNTF.rect.lLeft - 2910);
    EXPECT_EQ(lay.cmdExpandClock.rect,
              (TwipRect{lay.fraClock.rect.lLeft, lay.fraClock.rect.lTop - 270, 2910, 270}));
}

// While the panel is off, the label's present visibility is handed back unchanged. Once the panel
// is on, only the in-service switch counts, whatever the label showed before.
TEST(TallyMasterLayout, ConsoleLabelKeepsItsVisibilityWhileThePanelIsHidden) {
    TallyMasterLayoutInput in = mDesign_Window();
    in.bTKconsole_In_Service = false;
    in.bTKconsole_Label_Visible = true;
    EXPECT_TRUE(gCompute_TLY_Layout(in).bTKconsole_Visible);
    in.bTMK_Panel_Shown = true;
    EXPECT_FALSE(gCompute_TLY_Layout(in).bTKconsole_Visible);
    in.bTKconsole_In_Service = true;
    in.bTKconsole_Label_Visible = false;
    EXPECT_TRUE(gCompute_TLY_Layout(in).bTKconsole_Visible);
}

TEST(TallyMasterLayout, AutomaticRefereePlateSpansBothLiftButtons) {
    const TallyMasterLayout lay = gCompute_TLY_Layout(mDesign_Window());
    // The plate begins at the first lift button and is one column step plus one button wide, so it
    // ends where the second button ends, at 7650.
    EXPECT_EQ(lay.lblAutomaticReferee.rect, (TwipRect{2625, 0, 2625 + 2400, 600}));
    EXPECT_EQ(lay.cmdPlatform.rect, (TwipRect{25080 - 4800, 0, 4800, 600}));
}

// Seven athletes count as 11 rows, and 300000550 x 11 is about 3.3 billion, past the 2147483647 a
// signed 32-bit number holds. The layout must throw here and not go on with a wrapped height.
TEST(TallyMasterLayout, HugeGapOverflowsTheNominalGridHeight) {
    TallyMasterLayoutInput in = mDesign_Window();
    in.lGrid_Gap = 300000000; // (gap + 550) x 11 leaves 32 bits
    EXPECT_THROW(gCompute_TLY_Layout(in), EngineError);
}

// 1920 x 15 = 28800 and 1080 x 15 = 16200 twips; three fifths of them are 17280 and 9720.
TEST(TallyMasterLayout, ReducedSizeIsThreeFifthsOfTheScreen) {
    int32_t w = 0, h = 0;
    gTLY_Reduced_Size(1920 * 15, 1080 * 15, w, h);
    EXPECT_EQ(w, 17280);
    EXPECT_EQ(h, 9720);
}

// Halves go to the even neighbour in glRound_Times, while glFloor_Times drops the fraction.
// giFont_Times lifts 0.01 x 18 = 0.18 to 1, so that a font never gets size 0.
TEST(TallyMasterLayout, RoundingHelpers) {
    EXPECT_EQ(glRound_Times(0.4f, 600), 240);
    EXPECT_EQ(glRound_Times(0.5f, 5), 2); // 2.5 goes to the even neighbour
    EXPECT_EQ(glRound_Times(0.5f, 7), 4); // 3.5 too
    EXPECT_EQ(glFloor_Times(0.4f, 2625), 1050);
    EXPECT_EQ(giFont_Times(0.01f, 18), 1); // never below one point
}

} // namespace
} // namespace ty
