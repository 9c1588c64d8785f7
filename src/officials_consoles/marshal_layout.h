#pragma once
// The Marshal window's grid fitted to the window and to the size of the group, without
// widgets: column widths in proportion to the grid's width, and one factor for row heights
// and font that lets the whole group stand below the button row. The window applies the
// figures; every other control is scaled proportionally from its recorded design place.

#include <array>
#include <cstdint>

namespace ty {

struct MarshalGridFitInput {
    int32_t lWidth = 0; // outer size, frame and title bar included
    int32_t lHeight = 0;
    int32_t lScaleWidth = 0; // client size
    int32_t lScaleHeight = 0;
    int32_t lBorder_Width = 0;    // outer width less client width, measured at start
    int32_t lMenu_Height = 0;     // the Menu button's present height
    int32_t lGrid_Line_Width = 0; // one grid line, measured at start
    int16_t iAthlete_Count = 0;   // 0 to 50
};

struct MarshalGridFit {
    double dFactor = 0;                   // f
    int32_t lRows = 0;                    // athletes + 5, row 0 hidden
    int32_t lGrid_Width = 0;              // client width less the border width
    int32_t lGrid_Height = 0;             // (athletes + 4) row heights
    std::array<int32_t, 15> lCol_Width{}; // column 0 stays 0
    int32_t lRow_Height = 0;              // rows 1 to athletes + 4
    int32_t lSeparator_Height = 0;        // row 3
    int16_t iFont_Size = 0;               // every cell, at least 1 point
};

// f = the smallest of outer width / 25200, outer height / 15700 and client height / P with
// P = Menu height + (grid line + 550) x (athletes + 4) + 20; rows 550 f, separator 20 f and
// font 24 f, each rounded down; columns their design width x grid width / 25200, rounded down.
MarshalGridFit gMAR_Grid_Fit(const MarshalGridFitInput& in);

// The design widths of columns 1 to 14 for a grid 25200 twips wide (index 0 unused).
inline constexpr std::array<int32_t, 15> kMAR_Column_Design_Width{
    0, 860, 5350, 2020, 1200, 1700, 1700, 2000, 1600, 910, 1490, 1490, 1490, 1490, 1490};

// A window made smaller than this fraction of the screen in one dimension springs back in it.
inline constexpr double kMAR_Minimum_Screen_Fraction = 0.4;

} // namespace ty
