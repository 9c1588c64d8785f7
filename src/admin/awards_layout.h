#pragma once
// The awards window's grids and labels in twips: their nominal geometry at the design size and
// the rule by which the grids follow the window's size (heights by the vertical factor, widths by
// the horizontal one, cell fonts by the larger of the two).

#include <array>
#include <cstdint>
#include <vector>

namespace ty {

// Nominal column widths, column 0 (hidden) first.
inline constexpr std::array<int32_t, 13> kTitle1_Widths{0,   1320, 4980, 1800, 1530, 1410, 1680,
                                                        150, 4415, 15,   4415, 1320, 1800};
inline constexpr std::array<int32_t, 24> kTitle2_Widths{0,    1020, 5280, 1800, 1530, 1410, 1680, 150,
                                                        1320, 150,  1320, 150,  1320, 180,  1320, 150,
                                                        1320, 150,  1320, 150,  1320, 600,  600,  600};
inline constexpr std::array<int32_t, 24> kAwards_Widths{0,    870, 5430, 1800, 1530, 1410, 1680, 180,
                                                        1290, 180, 1290, 180,  1290, 180,  1290, 180,
                                                        1290, 180, 1290, 150,  1320, 600,  600,  600};

// Row 1 titles, column 0 first.
inline constexpr std::array<const char*, 13> kTitle1_Titles{
    "", "Lot", "", "", "Birth", "Age", "Wt.", "", "Snatch", "", "Clean and Jerk", "", "Place"};
inline constexpr std::array<const char*, 24> kTitle2_Titles{
    "",  "No.", "    Athlete", "Team", "Year", "Grp.", "Cat.", "", "1",     "",   "2",  "",
    "3", "",    "1",           "",     "2",    "",     "3",    "", "Total", "sn", "cj", "T"};

struct TwipRectF {
    float sngLeft;
    float sngTop;
    float sngWidth;
    float sngHeight;
};

// The labels at the design size: "<   MORE", the five group labels, "MORE >", the three lift labels.
inline constexpr TwipRectF kMore_Left{0, 0, 1980, 600};
TwipRectF gGroup_Label_Rect(int iIndex);
inline constexpr TwipRectF kMore_Right{22980, 0, 1980, 600};
TwipRectF gLift_Label_Rect(int iIndex);

// The grids for a window of the given outer size.
struct AwardsGridLayout {
    float sngX; // horizontal factor, at least 0.6
    float sngY; // vertical factor, at least 0.6
    float sngFont_Size;
    // A window in the normal state below 0.6 of the design size grows to that size.
    float sngGrown_Width;  // 0 when the width stays
    float sngGrown_Height; // 0 when the height stays
    int32_t lTitle1_Row;
    float sngTitle1_Top;
    float sngTitle1_Height;
    int32_t lTitle2_Row1;
    int32_t lTitle2_Row2;
    float sngTitle2_Top;
    float sngTitle2_Height;
    int32_t lPlace_Row;
    int32_t lSpacer_Row;
    float sngAwards_Top;
    float sngAwards_Height;
};
AwardsGridLayout gAwards_Grid_Layout(float sngWindow_Width, float sngWindow_Height, bool bNormal_State);

// The column widths of a grid for a client width: each nominal width times client width / 25200,
// rounded down to a whole twip; column 0 stays 0.
template <std::size_t N>
std::vector<int32_t> glAwards_Column_Widths(const std::array<int32_t, N>& nominal, float sngClient_Width);

} // namespace ty
