#pragma once
// The master window is not rescaled proportionally like the other task windows: every pass
// computes each control's place from the window's size, the group's size and the panels on
// show. The arithmetic lives here, free of widgets, so that it can be checked figure by figure.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ty {

struct TwipRect {
    int32_t lLeft = 0;
    int32_t lTop = 0;
    int32_t lWidth = 0;
    int32_t lHeight = 0;
    bool operator==(const TwipRect&) const = default;
};

// One control's place and font, in twips and whole points.
struct ControlPlace {
    TwipRect rect;
    int16_t iFont_Size = 0;
};

inline constexpr int16_t kWindowStateNormal = 0;
inline constexpr int16_t kWindowStateMinimized = 1;
inline constexpr int16_t kWindowStateMaximized = 2;

struct TallyMasterLayoutInput {
    int32_t lWidth = 0; // outer size, frame and title bar included
    int32_t lHeight = 0;
    int32_t lScaleWidth = 0; // client size
    int32_t lScaleHeight = 0;
    int16_t iWindowState = kWindowStateNormal;
    int16_t iAthlete_Count = 0;
    int32_t lGrid_Gap = 0;
    int32_t lBorder_Width = 0;
    int32_t lBorder_Height = 0;
    bool bTMK_Panel_Shown = false;
    bool bTMK_Window_Detached = false;
    bool bClock_Shrunk = false;
    bool bTKconsole_In_Service = false;
    bool bTKconsole_Label_Visible = false; // its visibility before the pass
    bool bNotification_Shown = false;
    bool bNotification_Attached = false;
    bool bNotification_First_Line_Filled = false;
    // The width the grid reports after it was given a width; a grid that rounds to whole
    // pixels reports the rounded figure. Empty: the grid keeps what it was given.
    std::function<int32_t(int32_t)> grid_reported_width;
};

struct TallyMasterLayout {
    bool bMinimized = false; // nothing was laid out
    // New outer size when the pass had to enlarge a normal window; otherwise unchanged.
    int32_t lWidth = 0;
    int32_t lHeight = 0;
    int32_t lScaleWidth = 0;
    int32_t lScaleHeight = 0;
    float sngFactor = 0; // the layout factor f the pass used

    ControlPlace cmdMenu, cmdGoodLift, cmdNoLift, cmd3Function, cmdChallenge, cmdPlatform,
        lblAutomaticReferee;
    std::array<ControlPlace, 3> lblRef; // referees 1, 2, 3

    bool bTMK_Visible = false;
    bool bTKconsole_Visible = false;
    ControlPlace fraTMK, lblClockDisplay, lblTKconsole, txtNewTime, cmd10Minutes, cmd1Minute, cmdShrinkClock,
        cmdResetClock, cmdChooseTime, cmd15Minutes, cmd2Minutes, cmdStartClock, cmdStopClock;

    bool bNTF_Visible = false;
    ControlPlace fraNTF, cmdAcknowledge, lblNumberHash;
    std::array<ControlPlace, 6> lblNotification;

    // The grid: Left 0, Width the client width, rows and columns as set by the pass.
    TwipRect grdSession;
    int32_t lGrid_Rows = 0;
    std::array<int32_t, 15> lCol_Width{}; // column 0 is left as the grid set-up made it (0)
    std::vector<int32_t> lRow_Height;     // one per row, row 0 included (0)
    int16_t iGrid_Font_Size = 0;

    bool bClock_Visible = false;
    bool bExpand_Visible = false;
    ControlPlace fraClock, lblClock, lblInitialClock, cmdExpandClock;
};

// Design widths of grid columns 1 to 14 (index 0 unused).
inline constexpr std::array<int32_t, 15> kTLY_Column_Design_Width{
    0, 860, 5350, 2020, 1200, 1700, 1700, 2000, 1600, 910, 1490, 1490, 1490, 1490, 1490};

// Lays the window out; throws EngineError 6 when a figure leaves its integer range,
// as a nominal grid height beyond 32 bits would.
TallyMasterLayout gCompute_TLY_Layout(const TallyMasterLayoutInput& in);

// The reduced window of an extra slot: three fifths of the screen each way.
void gTLY_Reduced_Size(int32_t lScreen_Width, int32_t lScreen_Height, int32_t& lWidth, int32_t& lHeight);

// Rounding helpers of the pass, exposed for the tests: the factor times a design figure,
// rounded down, rounded to nearest (halves to even), and a font size of at least 1 point.
int32_t glFloor_Times(float f, int32_t n);
int32_t glRound_Times(float f, int32_t n);
int16_t giFont_Times(float f, int32_t n);

} // namespace ty
