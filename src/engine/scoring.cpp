/*
 * Turns attempt results, body weight, sex, year and age into best lifts, totals and two factors,
 * the factors coming from constant tables. gsngSinclair chooses its table row by year, asks
 * giCurrent_Year when given none, and takes its logarithm from gsngLog10. No result is kept
 * between calls. An overflowing lift and a logarithm of 0 or below are reported through
 * gReport_Error, and the caller still gets a number.
 */
#include "engine/scoring.h"

#include <array>
#include <cmath>
#include <ctime>

#include "engine/engine_services.h"
#include "engine/error_report.h"

namespace ty {

namespace {

// A scales the exponent; b is the body weight at which the coefficient comes down to 1. A row
// holds until the next row's first year.
struct SinclairCycle {
    int16_t iFirst_Year;
    float sngMen_A;
    float sngMen_b;
    float sngWomen_A;
    float sngWomen_b;
};

// Four-year Olympic cycles, oldest first. A year after the last cycle keeps using the
// last one, so the totals do not drop to 0 the day a new cycle starts before the table
// learns its coefficients.
constexpr std::array<SinclairCycle, 9> kSinclair_Cycles{{
    {1993, 1.425833f, 132.8f, 1.077085f, 132.8f},
    {1997, 1.3481961f, 135.39f, 1.3481961f, 135.39f},
    {2001, 0.93857384f, 157.141f, 1.0054877f, 112.811f},
    {2005, 0.84571695f, 168.091f, 1.3160814f, 107.844f},
    {2009, 0.7847807f, 173.961f, 1.0566839f, 125.441f},
    {2013, 0.79435813f, 174.393f, 0.8972607f, 148.026f},
    {2017, 0.751945f, 175.508f, 0.78349745f, 153.655f},
    {2021, 0.722762521f, 193.609f, 0.787004341f, 153.757f},
    {2025, 0.700767819f, 201.159f, 0.674107991f, 163.918f},
}};

// Indexed by age minus 30, ages 30 to 90: age 47 is entry 17, 1.233.
constexpr std::array<float, 61> kMeltzer_Faber{{
    1.000f, 1.016f, 1.031f, 1.046f, 1.059f, 1.072f, 1.083f, 1.096f, 1.109f, 1.122f, // 30
    1.135f, 1.149f, 1.162f, 1.176f, 1.189f, 1.203f, 1.218f, 1.233f, 1.248f, 1.263f, // 40
    1.279f, 1.297f, 1.316f, 1.338f, 1.361f, 1.385f, 1.411f, 1.437f, 1.462f, 1.488f, // 50
    1.514f, 1.541f, 1.568f, 1.598f, 1.629f, 1.663f, 1.699f, 1.738f, 1.779f, 1.823f, // 60
    1.867f, 1.910f, 1.953f, 2.004f, 2.060f, 2.117f, 2.181f, 2.255f, 2.336f, 2.419f, // 70
    2.504f, 2.597f, 2.702f, 2.831f, 2.981f, 3.153f, 3.352f, 3.580f, 3.843f, 4.145f, // 80
    4.493f,                                                                         // 90
}};

// Whole kilograms with halves to the even neighbour (102.5 -> 102, 103.5 -> 104).
double gdRound_Half_Even(double d) {
    double dFloor = std::floor(d);
    double dDiff = d - dFloor;
    if (dDiff > 0.5)
        return dFloor + 1;
    if (dDiff < 0.5)
        return dFloor;
    return std::fmod(dFloor, 2.0) == 0 ? dFloor : dFloor + 1;
}

} // namespace

int16_t giCurrent_Year() {
    std::tm now{};
    if (gServices.gNow) {
        // A clock supplied by the services takes precedence over the system's local time.
        now = gServices.gNow();
    } else {
        std::time_t t = std::time(nullptr);
        localtime_r(&t, &now);
    }
    return static_cast<int16_t>(now.tm_year + 1900);
}

int16_t gsngBest_Lift(float sngResult_1, float sngResult_2, float sngResult_3) {
    int16_t iBest = 0;
    for (float sngResult : {sngResult_1, sngResult_2, sngResult_3}) {
        // Starting from 0 keeps out untaken, passed and failed lifts: 100, -105, 103.5 gives 100,
        // then skips, then gives 104.
        if (sngResult > iBest) {
            double dRounded = gdRound_Half_Even(sngResult);
            // Checked before the cast, since converting a value out of range is undefined; the
            // best of the earlier results is returned.
            if (dRounded > INT16_MAX) {
                gReport_Error("Ardex_Functions: gsngBest_Lift", 6, "Overflow");
                return iBest;
            }
            iBest = static_cast<int16_t>(dRounded);
        }
    }
    return iBest;
}

float gsngTotal(float sngBest_Snatch, float sngBest_CJ) {
    if (sngBest_Snatch > 0 && sngBest_CJ > 0)
        return sngBest_Snatch + sngBest_CJ;
    return 0;
}

float gsngLog10(const float& x) {
    // Written as a negation so that NaN is refused too.
    if (!(x > 0)) {
        gReport_Error("Ardex_Functions: gsngLog10", 5, "Invalid procedure call or argument");
        return 0;
    }
    return static_cast<float>(std::log(static_cast<double>(x)) / std::log(10.0));
}

float gsngSinclair(float sngBody_Weight, const std::string& sSex, const int16_t& iYear) {
    int16_t iUse_Year = iYear < 1 ? giCurrent_Year() : iYear;
    if (iUse_Year < kSinclair_Cycles.front().iFirst_Year)
        return 0;
    const SinclairCycle* pCycle = &kSinclair_Cycles.front();
    // Runs to the end without a break, so the last row that has begun wins and the table must stay
    // oldest first: 2019 passes 2017 but not 2021.
    for (const SinclairCycle& cycle : kSinclair_Cycles)
        if (iUse_Year >= cycle.iFirst_Year)
            pCycle = &cycle;
    // Any text other than exactly "m" takes the women's values.
    bool bMan = sSex == "m";
    float sngA = bMan ? pCycle->sngMen_A : pCycle->sngWomen_A;
    float sngB = bMan ? pCycle->sngMen_b : pCycle->sngWomen_b;
    if (sngBody_Weight > sngB)
        return 1;
    float x = sngBody_Weight / sngB;
    double dL = gsngLog10(x);
    // A man of 100 kg in 2025: x is about 0.497, its logarithm -0.3035, squared 0.0921, times
    // 0.7008 is 0.0646, and the coefficient about 1.160.
    return static_cast<float>(std::pow(10.0, static_cast<double>(sngA) * dL * dL));
}

float gsngMeltzer_Faber(int16_t iAge) {
    // The two limits keep the index below within 0 to 60.
    if (iAge < 30)
        return kMeltzer_Faber.front();
    if (iAge > 90)
        return kMeltzer_Faber.back();
    return kMeltzer_Faber[static_cast<size_t>(iAge - 30)];
}

} // namespace ty
