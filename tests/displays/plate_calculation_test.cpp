/*
 * Checks the arithmetic behind a loaded barbell, from the requested weight to the drawing.
 * giLoader_Weight picks and rounds the athlete's weight, giPlate_Load turns it into a load above
 * the bar, gCount_Discs splits that load into discs for one end, and gLay_Out_Barbell gives the
 * discs, collar and sleeve their places. The load n is the kilograms on both ends together, so one
 * end holds n / 2 kg. The functions work on their arguments alone, and the tests can run in any
 * order.
 */
#include "displays/plate_calculation.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/error_report.h"

namespace ty {
namespace {

// The discs a count holds, largest first, as "25 25 20 0.5"; "-" for none.
std::string discs(const DiscCount& c) {
    // The separator goes before every entry but the first, so the text can be compared exactly
    // with the table. A count of zero or less adds nothing.
    std::string s;
    auto add = [&](int16_t n, const char* size) {
        for (int16_t i = 0; i < n; ++i)
            s += (s.empty() ? "" : " ") + std::string(size);
    };
    add(c.miDiscs_25, "25");
    add(c.miDiscs_20, "20");
    add(c.miDiscs_15, "15");
    add(c.miDiscs_10, "10");
    add(c.miDiscs_5, "5");
    add(c.miDiscs_2_5, "2.5");
    add(c.miDiscs_2, "2");
    add(c.miDiscs_1_5, "1.5");
    add(c.miDiscs_1, "1");
    add(c.miDiscs_0_5, "0.5");
    return s.empty() ? "-" : s;
}

// The minimum is one kilogram more than the bar with its collars, so the load is weight - minimum
// + 1. For 100 kg and minimum 26 that is 75, or 37.5 kg on each end: 25, 10 and 2.5.
struct LoadCase {
    int16_t iWeight;
    float sngMinimum;
    int16_t iLoad;
    const char* sDiscs;
};

// A men's bar with collars counts 25 kg (minimum barbell weight 26), a women's 20 kg (21).
TEST(PlateCalculation, DiscsForEveryWeightOfTheTable) {
    // Another 25 is taken only while more than 50 is left. 100 therefore gives one 25 and leaves
    // 50 for 20 and 5, while 101 gives two and leaves 1 for a 0.5. A weight and minimum both 0
    // give -1 and not the 1 of the formula, and a negative load holds no discs.
    const LoadCase cases[] = {
        {26, 26, 1, "0.5"},
        {27, 26, 2, "1"},
        {28, 26, 3, "1.5"},
        {29, 26, 4, "2"},
        {30, 26, 5, "2.5"},
        {34, 26, 9, "2.5 2"},
        {35, 26, 10, "5"},
        {45, 26, 20, "10"},
        {55, 26, 30, "15"},
        {60, 26, 35, "15 2.5"},
        {64, 26, 39, "15 2.5 2"},
        {65, 26, 40, "20"},
        {71, 26, 46, "20 2.5 0.5"},
        {72, 26, 47, "20 2.5 1"},
        {73, 26, 48, "20 2.5 1.5"},
        {74, 26, 49, "20 2.5 2"},
        {75, 26, 50, "20 5"}, // exactly 50 stays for the smaller discs
        {76, 26, 51, "25 0.5"},
        {100, 26, 75, "25 10 2.5"},
        {124, 26, 99, "25 20 2.5 2"},
        {125, 26, 100, "25 20 5"}, // one 25, not two
        {126, 26, 101, "25 25 0.5"},
        {225, 26, 200, "25 25 25 20 5"},
        {25, 26, 0, "-"},  // the bare bar
        {24, 26, -1, "-"}, // below the bar
        {0, 26, -25, "-"}, // no weight asked for
        {21, 21, 1, "0.5"},
        {40, 21, 20, "10"},
        {70, 21, 50, "20 5"},
        {71, 21, 51, "25 0.5"},
        {20, 21, 0, "-"},
        {0, 0, -1, "-"}, // nobody up
        {5, 0, 6, "2.5 0.5"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.iWeight) + " kg, minimum " + std::to_string(c.sngMinimum));
        const int16_t n = giPlate_Load(c.iWeight, c.sngMinimum);
        EXPECT_EQ(n, c.iLoad);
        EXPECT_EQ(discs(gCount_Discs(n)), c.sDiscs);
    }
}

TEST(PlateCalculation, EveryDiscSizeAppearsOnceAtMostBeside25s) {
    // The range covers up to seven 25s. The sum is doubled because n counts both ends, and halves
    // are exact in binary, so the comparison sees no rounding error.
    for (int16_t n = 0; n <= 400; ++n) {
        const DiscCount c = gCount_Discs(n);
        const double dOne_End = 25 * c.miDiscs_25 + 20 * c.miDiscs_20 + 15 * c.miDiscs_15 +
                                10 * c.miDiscs_10 + 5 * c.miDiscs_5 + 2.5 * c.miDiscs_2_5 + 2 * c.miDiscs_2 +
                                1.5 * c.miDiscs_1_5 + 1 * c.miDiscs_1 + 0.5 * c.miDiscs_0_5;
        ASSERT_DOUBLE_EQ(dOne_End * 2, n) << n;
        for (int16_t d : {c.miDiscs_20, c.miDiscs_15, c.miDiscs_10, c.miDiscs_5, c.miDiscs_2_5, c.miDiscs_2,
                          c.miDiscs_1_5, c.miDiscs_1, c.miDiscs_0_5})
            ASSERT_LE(d, 1) << n;
    }
}

TEST(PlateCalculation, WeightsOfTheLiftOnShowRoundedHalvesToEven) {
    AthleteRecord a;
    // Two different halves show the rounding rule: 102.5 goes down to 102 and 103.5 up to 104,
    // both to the even neighbour. Statuses 1 and 2 take the snatch weight, the others tried here
    // the clean and jerk.
    a.sngSN_Requested_Weight = 102.5f;
    a.sngCJ_Requested_Weight = 103.5f;
    EXPECT_EQ(giLoader_Weight(a, 1), 102);
    EXPECT_EQ(giLoader_Weight(a, 2), 102);
    for (int16_t iStatus : {0, 4, 5, 6})
        EXPECT_EQ(giLoader_Weight(a, iStatus), 104) << iStatus;
    EXPECT_EQ(gsLoader_Weight_Caption(143), "143 kg");
    EXPECT_EQ(gsLoader_Weight_Caption(1), "1 kg");
    EXPECT_EQ(gsLoader_Weight_Caption(0), "");
    EXPECT_EQ(gsLoader_Weight_Caption(-5), "");
}

TEST(PlateCalculation, WeightsBeyondSixteenBitsOverflow) {
    AthleteRecord a;
    a.sngSN_Requested_Weight = 40000;
    // 40000 does not fit into 16 bits, whose largest value is 32767. It has to raise error number
    // 6 and not wrap round to a negative weight.
    try {
        giLoader_Weight(a, 1);
        FAIL() << "no overflow";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.iNumber, 6);
    }
    // 32767 + 10 + 1 is too large, whereas 32767 - 1 + 1 just fits. The second call shows that the
    // limit itself is still allowed.
    EXPECT_THROW(giPlate_Load(32767, -10), EngineError);
    EXPECT_EQ(giPlate_Load(32767, 1), 32767);
}

BarbellMeasures design_measures() {
    BarbellMeasures m;
    // In these measures the bar ends at 4500 and the first disc starts at 2400 + 180 = 2580, the
    // outer side of the rim. The small disc widths run from the 20 down to the 0.5.
    m.dBar_Left = 0;
    m.dBar_Width = 4500;
    m.dSleeve_Left = 2400;
    m.dRim_Left = 2400;
    m.dRim_Width = 180;
    m.dDisc25_Width = 360;
    m.dDisc_Width = {300, 240, 180, 150, 126, 120, 114, 102, 90};
    m.dCollar_Width = 360;
    m.dSpin_Width = 120;
    return m;
}

TEST(PlateCalculation, OneDiscOfEverySizeLandsOnTheDesignPlaces) {
    DiscCount every;
    every.miDiscs_25 = 1;
    every.miDiscs_20 = every.miDiscs_15 = every.miDiscs_10 = every.miDiscs_5 = every.miDiscs_2_5 = 1;
    every.miDiscs_2 = every.miDiscs_1_5 = every.miDiscs_1 = every.miDiscs_0_5 = 1;
    const BarbellLayout l = gLay_Out_Barbell(design_measures(), every);
    ASSERT_EQ(l.dDisc25_Left.size(), 1u);
    EXPECT_EQ(l.dDisc25_Left[0], 2580);
    // Each place is the one before plus that disc's width: 2580 + 360 = 2940, then 2940 + 300 =
    // 3240. The 2.5 ends at 3936, where the collar begins. The 2 and smaller discs start beyond
    // the collar, at 3936 + 360 = 4296.
    const std::array<double, kSmall_Disc_Count> lefts{2940, 3240, 3480, 3660, 3810, 4296, 4416, 4530, 4632};
    for (size_t k = 0; k < kSmall_Disc_Count; ++k) {
        EXPECT_TRUE(l.bDisc_Shown[k]) << k;
        EXPECT_EQ(l.dDisc_Left[k], lefts[k]) << k;
    }
    EXPECT_EQ(l.dCollar_Left, 3936);
    EXPECT_EQ(l.dSpin_Left, 4176);
    // The outermost disc ends at 4722; the sleeve reaches a rim's width past it.
    EXPECT_EQ(l.dSleeve_Width, 4722 - 2400 + 180);
}

TEST(PlateCalculation, BareBarHasTheCollarAgainstTheRimAndTheSleeveToTheBarsEnd) {
    const BarbellLayout l = gLay_Out_Barbell(design_measures(), gCount_Discs(0));
    EXPECT_TRUE(l.dDisc25_Left.empty());
    for (bool b : l.bDisc_Shown)
        EXPECT_FALSE(b);
    EXPECT_EQ(l.dCollar_Left, 2580);
    // The spin part ends flush with the collar's outer side, so its own width is taken off again.
    EXPECT_EQ(l.dSpin_Left, 2580 + 360 - 120);
    EXPECT_EQ(l.dSleeve_Width, 2100);
}

TEST(PlateCalculation, DiscsGoOnFromTheRimOutwardWithTheSmallOnesBeyondTheCollar) {
    // 101: two 25s and a 0.5 outside the collar.
    const BarbellLayout l = gLay_Out_Barbell(design_measures(), gCount_Discs(101));
    ASSERT_EQ(l.dDisc25_Left.size(), 2u);
    EXPECT_EQ(l.dDisc25_Left[0], 2580);
    EXPECT_EQ(l.dDisc25_Left[1], 2940);
    EXPECT_EQ(l.dCollar_Left, 3300);
    EXPECT_EQ(l.dSpin_Left, 3540);
    const size_t half = static_cast<size_t>(SmallDisc::d0_5);
    EXPECT_TRUE(l.bDisc_Shown[half]);
    EXPECT_EQ(l.dDisc_Left[half], 3660);
    // Ends at 3750, short of the bar's end at 4500: the sleeve ends with the bar.
    EXPECT_EQ(l.dSleeve_Width, 2100);

    // Seven 25s (n = 351) reach beyond the bar's end: the sleeve goes a rim's width further.
    const BarbellLayout wide = gLay_Out_Barbell(design_measures(), gCount_Discs(351));
    ASSERT_EQ(wide.dDisc25_Left.size(), 7u);
    EXPECT_EQ(wide.dDisc25_Left[6], 2580 + 6 * 360);
    EXPECT_EQ(wide.dCollar_Left, 2580 + 7 * 360);
    // The terms are the seven 25s up to 5100, the collar, the 0.5 disc of 90, then the start of
    // the sleeve taken off and a rim's width added: 5550 - 2400 + 180 = 3330.
    EXPECT_EQ(wide.dSleeve_Width, 2580 + 7 * 360 + 360 + 90 - 2400 + 180);
}

TEST(PlateCalculation, EverySumOfAPlaceAndAWidthIsAWholeTwip) {
    BarbellMeasures m = design_measures();
    // Every sum is rounded before the next width is added. Adding the raw figures first would give
    // 100.4 + 10.3 + 10.5 = 121.2 and put the collar at 121 instead of 122.
    m.dRim_Left = 100.4;
    m.dRim_Width = 10.3;     // 110.7 -> 111
    m.dDisc25_Width = 10.5;  // 111 + 10.5 = 121.5 -> 122 (halves to even)
    m.dCollar_Width = 20.25; // 122 + 20.25 -> 142
    m.dSpin_Width = 4.5;     // 142 - 4.5 = 137.5 -> 138
    const BarbellLayout l = gLay_Out_Barbell(m, gCount_Discs(51));
    EXPECT_EQ(l.dDisc25_Left[0], 111);
    EXPECT_EQ(l.dCollar_Left, 122);
    EXPECT_EQ(l.dSpin_Left, 138);
    EXPECT_EQ(l.dDisc_Left[static_cast<size_t>(SmallDisc::d0_5)], 142);
}

} // namespace
} // namespace ty
