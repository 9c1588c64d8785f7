/*
 * Works out the sizes of the Marshal's grid from the window's measures and the number of athletes.
 * Columns follow the width alone, while rows, separator and font share one factor, the tightest of
 * three limits.
 */
#include "officials_consoles/marshal_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/error_report.h"

namespace ty {

namespace {

constexpr int32_t kDesign_Width = 25200;
constexpr int32_t kDesign_Height = 15700;
constexpr int32_t kRow_Height = 550;

int32_t mlFloor_Times(double f, int32_t n) {
    return static_cast<int32_t>(std::floor(f * n));
}

} // namespace

MarshalGridFit gMAR_Grid_Fit(const MarshalGridFitInput& in) {
    if (in.iAthlete_Count < 0)
        throw EngineError{9, "Subscript out of range"};
    MarshalGridFit fit;
    const int64_t n = in.iAthlete_Count;
    fit.lRows = static_cast<int32_t>(n + 5);
    fit.lGrid_Width = std::max(0, in.lScaleWidth - in.lBorder_Width);
    // The product is taken in 64 bits because a design width times a wide grid can exceed 32 bits.
    for (size_t c = 1; c < fit.lCol_Width.size(); ++c)
        fit.lCol_Width[c] = static_cast<int32_t>(static_cast<int64_t>(kMAR_Column_Design_Width[c]) *
                                                 fit.lGrid_Width / kDesign_Width);
    // With a menu of 500, a grid line of 15 and ten athletes this is 500 + 565 x 14 + 20 = 8430; a
    // client height of 4215 then limits the factor to 0.5, giving rows of 275.
    const int64_t lP = static_cast<int64_t>(in.lMenu_Height) +
                       (static_cast<int64_t>(in.lGrid_Line_Width) + kRow_Height) * (n + 4) + 20;
    if (lP <= 0)
        throw EngineError{11, "Division by zero"};
    fit.dFactor = std::min({static_cast<double>(in.lWidth) / kDesign_Width,
                            static_cast<double>(in.lHeight) / kDesign_Height,
                            static_cast<double>(in.lScaleHeight) / static_cast<double>(lP)});
    fit.lRow_Height = mlFloor_Times(fit.dFactor, kRow_Height);
    fit.lSeparator_Height = mlFloor_Times(fit.dFactor, 20);
    // Rounding down could give 0, as 24 x 0.04 does, so the size is held at 1.
    fit.iFont_Size = static_cast<int16_t>(std::max(1, mlFloor_Times(fit.dFactor, 24)));
    fit.lGrid_Height = static_cast<int32_t>((n + 4) * fit.lRow_Height);
    return fit;
}

} // namespace ty
