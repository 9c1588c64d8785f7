/*
 * Works out which discs a requested weight needs on one end of the bar and where each drawn piece
 * goes. A caller takes the weight from giLoader_Weight, turns it into a load with giPlate_Load,
 * splits that with gCount_Discs and hands the count to gLay_Out_Barbell. No state is kept between
 * the calls.
 */
#include "displays/plate_calculation.h"

#include <algorithm>
#include <cmath>

#include "engine/colon_fields.h"
#include "engine/error_report.h"

namespace ty {

namespace {

int16_t miWhole(double dValue) {
    int16_t i = 0;
    if (!gbCInt16(dValue, i))
        throw EngineError{6, "Overflow"};
    return i;
}

// A place and a width added up land on a whole twip.
double mdSum(double dPlace, double dWidth) {
    return std::nearbyint(dPlace + dWidth);
}

// Disc units (half kilograms on one end) of the smaller discs, in SmallDisc order.
constexpr std::array<int16_t, kSmall_Disc_Count> kUnits{40, 30, 20, 10, 5, 4, 3, 2, 1};

int16_t& miDisc(DiscCount& c, SmallDisc disc) {
    switch (disc) {
    case SmallDisc::d20:
        return c.miDiscs_20;
    case SmallDisc::d15:
        return c.miDiscs_15;
    case SmallDisc::d10:
        return c.miDiscs_10;
    case SmallDisc::d5:
        return c.miDiscs_5;
    case SmallDisc::d2_5:
        return c.miDiscs_2_5;
    case SmallDisc::d2:
        return c.miDiscs_2;
    case SmallDisc::d1_5:
        return c.miDiscs_1_5;
    case SmallDisc::d1:
        return c.miDiscs_1;
    // The smallest disc leaves the switch for the return below, so every path yields a reference.
    case SmallDisc::d0_5:
        break;
    }
    return c.miDiscs_0_5;
}

} // namespace

bool gbLoader_Shows_Snatch(int16_t iCompetition_Status) {
    return iCompetition_Status == 1 || iCompetition_Status == 2;
}

int16_t giLoader_Weight(const AthleteRecord& athlete, int16_t iCompetition_Status) {
    return miWhole(gbLoader_Shows_Snatch(iCompetition_Status) ? athlete.sngSN_Requested_Weight
                                                              : athlete.sngCJ_Requested_Weight);
}

std::string gsLoader_Weight_Caption(int16_t iWeight) {
    if (iWeight < 1)
        return {};
    return std::to_string(iWeight) + " kg";
}

int16_t giPlate_Load(int16_t iBarbell_Weight, float sngMinimum_Weight) {
    if (iBarbell_Weight < 1 && sngMinimum_Weight == 0)
        return -1;
    // For 100 kg and a minimum weight of 21 the load is 80, or 40 kg on each end.
    return miWhole(double(iBarbell_Weight) - double(sngMinimum_Weight) + 1.0);
}

DiscCount gCount_Discs(int16_t iPlate_Load) {
    DiscCount c;
    if (iPlate_Load < 0)
        return c;
    int32_t n = iPlate_Load;
    // More than 50, not 50 or more: a remainder of exactly 50 is a 20 and a 5.
    while (n > 50) {
        ++c.miDiscs_25;
        n -= 50;
    }
    for (size_t k = 0; k < kSmall_Disc_Count; ++k) {
        int16_t& disc = miDisc(c, static_cast<SmallDisc>(k));
        disc = n >= kUnits[k] ? 1 : 0;
        if (disc)
            n -= kUnits[k];
    }
    return c;
}

bool gbHas_Disc(const DiscCount& count, SmallDisc disc) {
    DiscCount c = count;
    return miDisc(c, disc) != 0;
}

BarbellLayout gLay_Out_Barbell(const BarbellMeasures& m, const DiscCount& count) {
    BarbellLayout l;
    const double s = mdSum(m.dBar_Left + m.dBar_Width, -m.dSleeve_Left);
    double x = mdSum(m.dRim_Left, m.dRim_Width);
    for (int16_t i = 0; i < count.miDiscs_25; ++i) {
        l.dDisc25_Left.push_back(x);
        x = mdSum(x, m.dDisc25_Width);
    }
    // The place is passed by reference and moves on only for a disc that is shown, so absent discs
    // leave no gap.
    auto lay = [&](double& dAt, SmallDisc disc) {
        const size_t k = static_cast<size_t>(disc);
        l.bDisc_Shown[k] = gbHas_Disc(count, disc);
        if (!l.bDisc_Shown[k])
            return;
        l.dDisc_Left[k] = dAt;
        dAt = mdSum(dAt, m.dDisc_Width[k]);
    };
    for (SmallDisc d : {SmallDisc::d20, SmallDisc::d15, SmallDisc::d10, SmallDisc::d5, SmallDisc::d2_5})
        lay(x, d);
    l.dCollar_Left = x;
    double y = mdSum(x, m.dCollar_Width);
    // Puts the spin's right edge level with the collar's outer edge.
    l.dSpin_Left = mdSum(y, -m.dSpin_Width);
    for (SmallDisc d : {SmallDisc::d2, SmallDisc::d1_5, SmallDisc::d1, SmallDisc::d0_5})
        lay(y, d);
    // With the sleeve at 100, the bar's end at 450, the last piece ending at 480 and a rim of 20,
    // the widths are 350 and 400, and 400 is taken.
    l.dSleeve_Width = std::max(s, mdSum(y - m.dSleeve_Left, m.dRim_Width));
    return l;
}

} // namespace ty
