#pragma once
// The score board's fit to its window, as numbers: the horizontal, vertical and font factors,
// the height the group needs, the row and spacer heights, the font sizes, the places of the
// clock, the Menu button and the grids, the column widths of the four grids, the window size
// a normal window is pushed up to, and the next-attempt option read from the task parameter.
// All sizes are twips at the reference window of 25200 x 15700, fonts points.

#include <array>
#include <cstdint>
#include <string>

namespace ty {

inline constexpr int32_t kSB_Reference_Width = 25200;
inline constexpr int32_t kSB_Reference_Height = 15700;

struct ScoreBoardFitInput {
    double dWidth = 0;        // outer width
    double dHeight = 0;       // outer height
    double dScale_Width = 0;  // inner width
    double dScale_Height = 0; // inner height
    bool bNormal = true;      // the window is in normal state (not maximised)
    int32_t lFrame_Height = 0;
    int32_t g = 0;          // grid-line width
    int16_t r = 1;          // extra row pairs
    int16_t n = 0;          // athletes of the group
    bool bPrevious = false; // the companion group is present
};

struct ScoreRect {
    int32_t lLeft = 0;
    int32_t lTop = 0;
    int32_t lWidth = 0;
    int32_t lHeight = 0;
};

struct ScoreBoardFit {
    // A normal window that is too narrow or too low gets a new outer size first.
    bool bSet_Width = false;
    double dNew_Width = 0;
    bool bSet_Height = false;
    double dNew_Height = 0;
    // A normal window too low for the group at the 0.4 floor gets this outer height last.
    bool bSet_Floor_Height = false;
    double dFloor_Height = 0;

    double sx = 1, sy = 1, f = 1;
    int32_t lNeeded_Height = 0; // H
    int32_t R = 600, S = 90;
    int16_t iGrid_Font_Size = 24;
    int16_t iNext_Attempt_Font_Size = 19;
    int16_t iMenu_Font_Size = 12;
    int16_t iClock_Font_Size = 36;
    int16_t iInitial_Clock_Font_Size = 10;
    int16_t iPlatform_Font_Size = 22;
    int16_t iPrevious_Font_Size = 18;

    ScoreRect cmdMenu;
    ScoreRect lblClock;
    // lblInitialClock: left, width and height; its top is the clock's bottom minus the
    // height it had before the fit.
    ScoreRect lblInitialClock;
    int32_t lDecision_Left = 0;
    int32_t lTitle1_Height = 0;
    int32_t lTitle2_Row2_Height = 30;
    int32_t lSession_Height = 0;      // (r + n) x (R + S + 2g)
    double dPrevious_Gap = 210;       // between the session grid and lblPrevious
    double dPrevious_Label_Width = 0; // 6300 sx
    double dPrevious_Label_Height = 0;
    int32_t lPrevious_Height = 0; // 3 (R + S) + 5g
};

ScoreBoardFit gSB_Fit(const ScoreBoardFitInput& in);

// The height the group needs: the title rows, its row pairs and, with the companion group,
// the previous-groups block.
int32_t glSB_Needed_Height(int32_t g, int16_t r, int16_t n, bool bPrevious);

// Column widths of the four grids for an inner width; index 0 is column 0 (always 0).
std::array<int32_t, 13> gSB_Title1_Widths(double dScale_Width, int32_t g);
std::array<int32_t, 24> gSB_Title2_Widths(double dScale_Width);
std::array<int32_t, 24> gSB_Data_Widths(double dScale_Width);

// Captions of row 1 of the two title grids; nullptr marks a cell never written.
const std::array<const char*, 13>& gSB_Title1_Captions();
const std::array<const char*, 24>& gSB_Title2_Captions();

// The task parameter text: empty, or a first ':'-field other than "NO" in any case, shows
// the next declared weight.
bool gbSB_Show_Next_Attempt(const std::string& sTask_Parameters);
// What the window keeps in its parameter text for the option.
std::string gsSB_Task_Parameters(bool bShow_Next_Attempt);

// A reduced window: three fifths of the screen's width and height (whole-number division).
struct ReducedSize {
    int32_t lWidth;
    int32_t lHeight;
};
ReducedSize gSB_Reduced_Size(int32_t lScreen_Width, int32_t lScreen_Height);

// Halves to the even neighbour.
int32_t glRound_Even(double x);

} // namespace ty
