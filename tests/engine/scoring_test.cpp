/*
 * Checks the scoring functions against fixed numbers: best lift, total, logarithm, Sinclair
 * coefficient and age factor. Tables of cases run through one loop, with the inputs streamed into
 * the failure text so that a failing row can be told apart. Where a function reports a problem
 * instead of throwing, the test creates a RecordingServices before the call and reads the message
 * from its errors list. The same object supplies the clock for Sinclair calls without a usable
 * year.
 */
#include "engine/scoring.h"

#include <gtest/gtest.h>

#include "support/recording_services.h"

namespace ty {
namespace {

TEST(BestLift, CountsOnlyGoodLiftsRoundedHalfToEven) {
    struct Case {
        float r1, r2, r3;
        int16_t iBest;
    };
    // A negative lift never counts, whatever its size: -100, 105, -110 gives 105, and three
    // negatives give 0. A half goes to the even neighbour, so 102.5 gives 102 but 103.5 gives 104.
    const Case cases[] = {
        {-100, 105, -110, 105}, {-100, -100, -100, 0}, {100, -1, 0, 100}, {0, 0, 0, 0},
        {102.5f, 0, 0, 102},    {103.5f, 0, 0, 104},   {90, 95, 92, 95},  {-1, -1, 120, 120},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gsngBest_Lift(c.r1, c.r2, c.r3), c.iBest) << c.r1 << " " << c.r2 << " " << c.r3;
}

TEST(BestLift, TooLargeForSixteenBitsKeepsBestSoFarAndReports) {
    test::RecordingServices fake;
    // 40000 is above 32767, the largest int16_t, so it cannot replace the 100 found before it.
    EXPECT_EQ(gsngBest_Lift(100, 40000, 0), 100);
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0], "ERROR in procedure Ardex_Functions: gsngBest_Lift|Error number 6: Overflow");
}

TEST(Total, NeedsBothLifts) {
    EXPECT_EQ(gsngTotal(100, 130), 230);
    EXPECT_EQ(gsngTotal(0, 130), 0);
    EXPECT_EQ(gsngTotal(100, 0), 0);
}

TEST(Log10, ReportsNonPositiveArgument) {
    test::RecordingServices fake;
    float x = 1000;
    EXPECT_NEAR(gsngLog10(x), 3.0f, 1e-6);
    EXPECT_EQ(x, 1000);
    EXPECT_TRUE(fake.errors.empty());
    float zero = 0;
    EXPECT_EQ(gsngLog10(zero), 0);
    ASSERT_EQ(fake.errors.size(), 1u);
    // Only the text before the '|' is compared, which leaves the wording of the error itself free.
    EXPECT_EQ(fake.errors[0].substr(0, fake.errors[0].find('|')),
              "ERROR in procedure Ardex_Functions: gsngLog10");
}

TEST(Sinclair, MatchesTheIwfWorkedExample) {
    int16_t iYear = 2003;
    float sngCoefficient = gsngSinclair(83.5f, "m", iYear);
    EXPECT_NEAR(sngCoefficient, 1.17699569414, 1e-6);
    EXPECT_NEAR(sngCoefficient * 390.0f, 459.028, 1e-3);
    EXPECT_EQ(iYear, 2003);
}

TEST(Sinclair, CycleOfEachYear) {
    struct Case {
        int16_t iYear;
        const char* sSex;
        float sngBody_Weight;
        double dExpected;
    };
    // Expected values from 10^(A*log10(x/b)^2) with each cycle's published pair.
    const Case cases[] = {
        {2019, "m", 73, 1.2857},    {2019, "f", 76, 1.1837}, {2020, "m", 180, 1.0},
        {2017, "m", 175.508f, 1.0}, {2022, "m", 73, 1.3480}, // 2021-2024
        {2024, "f", 64, 1.3003},    {2025, "m", 73, 1.3671}, // 2025-2028
        {2028, "f", 64, 1.2956},    {2031, "m", 73, 1.3671}, // after the last cycle: the last cycle's pair
        {2099, "f", 64, 1.2956},    {1992, "m", 73, 0.0},    // before the first cycle
        {1500, "f", 64, 0.0},       {1993, "m", 73, 1.2482}, // men and women share b in 1993-1996, not A
        {1996, "f", 73, 1.1823},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(gsngSinclair(c.sngBody_Weight, c.sSex, c.iYear), c.dExpected, 1e-4)
            << c.iYear << " " << c.sSex << " " << c.sngBody_Weight;
}

TEST(Sinclair, OnlyLowerCaseMIsAMan) {
    int16_t iYear = 2019;
    float sngWoman = gsngSinclair(76, "f", iYear);
    EXPECT_EQ(gsngSinclair(76, "M", iYear), sngWoman);
    EXPECT_EQ(gsngSinclair(76, "", iYear), sngWoman);
    EXPECT_NE(gsngSinclair(76, "m", iYear), sngWoman);
}

TEST(Sinclair, YearZeroOrBelowReadsTheStationClock) {
    test::RecordingServices fake;
    int16_t iZero = 0, iNegative = -5;
    int16_t iExplicit = 2023;
    // tm_year counts from 1900, so 2023 is stored as 123.
    fake.now.tm_year = 2023 - 1900;
    EXPECT_EQ(gsngSinclair(73, "m", iZero), gsngSinclair(73, "m", iExplicit));
    EXPECT_EQ(gsngSinclair(73, "m", iNegative), gsngSinclair(73, "m", iExplicit));
    EXPECT_EQ(iZero, 0);
    // The clock in a year beyond the last known cycle keeps the totals alive.
    fake.now.tm_year = 2033 - 1900;
    EXPECT_GT(gsngSinclair(73, "m", iZero), 1.0f);
    fake.now.tm_year = 1990 - 1900;
    EXPECT_EQ(gsngSinclair(73, "m", iZero), 0.0f);
}

TEST(Sinclair, BodyWeightZeroReportsOnceAndGivesOne) {
    test::RecordingServices fake;
    int16_t iYear = 2019;
    EXPECT_EQ(gsngSinclair(0, "m", iYear), 1.0f);
    EXPECT_EQ(fake.errors.size(), 1u);
    fake.clear();
    // The year is settled before the body weight: without a cycle for 1980 the answer is 0 and
    // nothing is reported.
    int16_t iOld = 1980;
    EXPECT_EQ(gsngSinclair(0, "m", iOld), 0.0f);
    EXPECT_TRUE(fake.errors.empty());
}

TEST(MeltzerFaber, TableAndEnds) {
    struct Case {
        int16_t iAge;
        float sngFactor;
    };
    // Ages below 30, even negative ones, give 1, and ages above 90 keep the factor of 90.
    const Case cases[] = {{12, 1.000f}, {29, 1.000f}, {30, 1.000f}, {45, 1.203f},  {59, 1.488f},
                          {75, 2.117f}, {89, 4.145f}, {90, 4.493f}, {101, 4.493f}, {-3, 1.000f}};
    for (const Case& c : cases)
        EXPECT_EQ(gsngMeltzer_Faber(c.iAge), c.sngFactor) << c.iAge;
}

} // namespace
} // namespace ty
