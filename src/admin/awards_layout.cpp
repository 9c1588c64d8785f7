/*
 * Turns a window size into the positions, row heights and font size of three stacked grids, and a
 * client width into their column widths. The two scale factors are found first, with 0.6 as their
 * floor, and the second and third grids then start where the one above ends. No state is kept
 * between calls.
 */
#include "admin/awards_layout.h"

#include <algorithm>
#include <cmath>

namespace ty {

namespace {

constexpr float kDesign_Width = 25200;
constexpr float kDesign_Height = 15700;
constexpr float kMinimum_Factor = 0.6f;

// Whole twips, halves to the even neighbour.
int32_t mlRound(float sngValue) {
    return static_cast<int32_t>(std::nearbyint(sngValue));
}

} // namespace

// Labels are 3960 wide with gaps of 200: index 0 starts at 2180 and index 4 at 18820, which ends
// 200 before kMore_Right.
TwipRectF gGroup_Label_Rect(int iIndex) {
    return {2180.0f + static_cast<float>(iIndex) * (3960 + 200), 0, 3960, 600};
}

TwipRectF gLift_Label_Rect(int iIndex) {
    return {5400.0f * static_cast<float>(iIndex + 1), 900, 3600, 600};
}

AwardsGridLayout gAwards_Grid_Layout(float sngWindow_Width, float sngWindow_Height, bool bNormal_State) {
    AwardsGridLayout g{};
    g.sngX = sngWindow_Width / kDesign_Width;
    // A width of 12600 gives 0.5, raised to 0.6; in the normal state the result also asks for a
    // width of 15120.
    if (g.sngX < kMinimum_Factor) {
        g.sngX = kMinimum_Factor;
        if (bNormal_State)
            g.sngGrown_Width = kMinimum_Factor * kDesign_Width;
    }
    g.sngY = sngWindow_Height / kDesign_Height;
    if (g.sngY < kMinimum_Factor) {
        g.sngY = kMinimum_Factor;
        if (bNormal_State)
            g.sngGrown_Height = kMinimum_Factor * kDesign_Height;
    }
    g.sngFont_Size = 24 * std::max(g.sngX, g.sngY);
    const float y = g.sngY;
    g.lTitle1_Row = mlRound(650 * y);
    g.sngTitle1_Height = static_cast<float>(g.lTitle1_Row) + 15;
    g.sngTitle1_Top = 1800 * y;
    g.lTitle2_Row1 = mlRound(650 * y);
    g.lTitle2_Row2 = mlRound(30 * y);
    g.sngTitle2_Height = static_cast<float>(g.lTitle2_Row1 + g.lTitle2_Row2) + 30;
    g.sngTitle2_Top = g.sngTitle1_Top + g.sngTitle1_Height;
    g.sngAwards_Height = 2070 * y + 90;
    g.lPlace_Row = mlRound(600 * y);
    g.lSpacer_Row = mlRound(90 * y);
    g.sngAwards_Top = g.sngTitle2_Top + g.sngTitle2_Height;
    return g;
}

// The factor has no floor of 0.6 here: at a client width of 12600 a column of 4980 becomes 2490
// and one of 15 becomes 7.
template <std::size_t N>
std::vector<int32_t> glAwards_Column_Widths(const std::array<int32_t, N>& nominal, float sngClient_Width) {
    const float s = sngClient_Width / kDesign_Width;
    std::vector<int32_t> widths;
    widths.reserve(N);
    for (int32_t w : nominal)
        widths.push_back(static_cast<int32_t>(std::floor(static_cast<float>(w) * s)));
    return widths;
}

// The template's body is in this source file, so a width table of another length needs its own
// instantiation here to link.
template std::vector<int32_t> glAwards_Column_Widths(const std::array<int32_t, 13>&, float);
template std::vector<int32_t> glAwards_Column_Widths(const std::array<int32_t, 24>&, float);

} // namespace ty
