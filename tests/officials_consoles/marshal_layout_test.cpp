// The Marshal grid's fitting, figure by figure: the layout factor, rows, separator, font and
// column widths for the window's size and the size of the group.

#include "officials_consoles/marshal_layout.h"

#include <gtest/gtest.h>

namespace ty {
namespace {

MarshalGridFitInput mInput(int32_t lWidth, int32_t lHeight, int32_t lScaleHeight, int16_t iAthletes) {
    MarshalGridFitInput in;
    in.lWidth = lWidth;
    in.lHeight = lHeight;
    in.lScaleWidth = lWidth;
    in.lScaleHeight = lScaleHeight;
    in.lMenu_Height = 600;
    in.lGrid_Line_Width = 15;
    in.iAthlete_Count = iAthletes;
    return in;
}

TEST(MarshalGridFit, FactorRowsSeparatorAndFontByWindowAndGroup) {
    struct Case {
        const char* sName;
        MarshalGridFitInput in;
        double dFactor;
        int32_t lRow, lSeparator;
        int16_t iFont;
        int32_t lRows, lGrid_Height;
    };
    const Case cases[] = {
        // Fifty athletes under a reference-size window: the group decides, 15000 / 31130.
        {"50 athletes", mInput(25200, 15700, 15000, 50), 15000.0 / 31130, 265, 9, 11, 55, 54 * 265},
        // A few athletes at the reference size: the fit ratio is above 1, the window decides.
        {"reference", mInput(25200, 15700, 15000, 8), 1.0, 550, 20, 24, 13, 12 * 550},
        // No athletes: five rows, four of them sized.
        {"empty", mInput(25200, 15700, 15000, 0), 1.0, 550, 20, 24, 5, 4 * 550},
        // Half the reference width: the width ratio decides.
        {"half width", mInput(12600, 15700, 15000, 8), 0.5, 275, 10, 12, 13, 12 * 275},
        // A very low client area: no lower bound, the font stays at 1 point.
        {"low", mInput(25200, 15700, 300, 8), 300.0 / (600 + 565 * 12 + 20), 22, 0, 1, 13, 12 * 22},
    };
    for (const Case& c : cases) {
        const MarshalGridFit fit = gMAR_Grid_Fit(c.in);
        EXPECT_NEAR(fit.dFactor, c.dFactor, 1e-9) << c.sName;
        EXPECT_EQ(fit.lRow_Height, c.lRow) << c.sName;
        EXPECT_EQ(fit.lSeparator_Height, c.lSeparator) << c.sName;
        EXPECT_EQ(fit.iFont_Size, c.iFont) << c.sName;
        EXPECT_EQ(fit.lRows, c.lRows) << c.sName;
        EXPECT_EQ(fit.lGrid_Height, c.lGrid_Height) << c.sName;
    }
}

TEST(MarshalGridFit, ColumnsFollowTheGridWidth) {
    MarshalGridFitInput in = mInput(25200, 15700, 15000, 8);
    const std::array<int32_t, 15> full{0,    860, 5350, 2020, 1200, 1700, 1700, 2000,
                                       1600, 910, 1490, 1490, 1490, 1490, 1490};
    EXPECT_EQ(gMAR_Grid_Fit(in).lCol_Width, full);
    EXPECT_EQ(gMAR_Grid_Fit(in).lGrid_Width, 25200);

    in.lScaleWidth = 12600;
    const std::array<int32_t, 15> half{0,   430, 2675, 1010, 600, 850, 850, 1000,
                                       800, 455, 745,  745,  745, 745, 745};
    EXPECT_EQ(gMAR_Grid_Fit(in).lCol_Width, half);

    // The grid is the client width less the window's border; widths are rounded down.
    in.lScaleWidth = 25200 + 120;
    in.lBorder_Width = 120;
    EXPECT_EQ(gMAR_Grid_Fit(in).lGrid_Width, 25200);
    in.lScaleWidth = 10000;
    in.lBorder_Width = 0;
    EXPECT_EQ(gMAR_Grid_Fit(in).lCol_Width[2], 2123); // 5350 x 10000 / 25200 = 2123.0...
    EXPECT_EQ(gMAR_Grid_Fit(in).lCol_Width[9], 361);  // 910 x 10000 / 25200 = 361.1...
}

} // namespace
} // namespace ty
