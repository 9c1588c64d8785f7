#pragma once
// What the loader board shows, decided without a window: the weights of the athlete up and of
// the four after, the discs for each end of the bar, and where each piece of the drawn end of
// the bar goes. Weights are whole kilograms (halves to the even neighbour, 16-bit); a value out
// of that range raises an overflow (EngineError 6).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/athlete_record.h"

namespace ty {

// Snatch weights while the snatch has not started or is under way (status 1 or 2), the clean
// and jerk's at every other status.
bool gbLoader_Shows_Snatch(int16_t iCompetition_Status);
// The athlete's requested weight of the lift the board shows, in whole kilograms.
int16_t giLoader_Weight(const AthleteRecord& athlete, int16_t iCompetition_Status);
// The caption of a weight: empty below 1, else the number and " kg".
std::string gsLoader_Weight_Caption(int16_t iWeight);

// The discs on each end: any number of 25-kg discs, at most one of each smaller size.
struct DiscCount {
    int16_t miDiscs_25 = 0;
    int16_t miDiscs_20 = 0;
    int16_t miDiscs_15 = 0;
    int16_t miDiscs_10 = 0;
    int16_t miDiscs_5 = 0;
    int16_t miDiscs_2_5 = 0;
    int16_t miDiscs_2 = 0;
    int16_t miDiscs_1_5 = 0;
    int16_t miDiscs_1 = 0;
    int16_t miDiscs_0_5 = 0;

    bool operator==(const DiscCount&) const = default;
};

// The load of both ends together in kilograms (that is one end's load in half kilograms): the
// bar weight less the bar with its collars, which counts one kilogram less than the athlete's
// minimum barbell weight. Negative when the weight is below what the bar weighs, and -1 when
// nobody is up (no weight and no minimum weight): the board then shows no load at all.
int16_t giPlate_Load(int16_t iBarbell_Weight, float sngMinimum_Weight);
// The discs for a load: 25-kg discs while more than 50 remains, then each smaller disc once
// while it fits. A negative load gets no discs.
DiscCount gCount_Discs(int16_t iPlate_Load);

// The smaller discs in the order they go on, inner ones (inside the collar) first.
enum class SmallDisc { d20, d15, d10, d5, d2_5, d2, d1_5, d1, d0_5 };
inline constexpr size_t kSmall_Disc_Count = 9;
// Whether a count holds one disc of that size.
bool gbHas_Disc(const DiscCount& count, SmallDisc disc);

// The horizontal measures of the drawn end of the bar, in twips, as the pieces stand.
struct BarbellMeasures {
    double dBar_Left = 0;
    double dBar_Width = 0;
    double dSleeve_Left = 0;
    double dRim_Left = 0;
    double dRim_Width = 0;
    double dDisc25_Width = 0;
    std::array<double, kSmall_Disc_Count> dDisc_Width{}; // by SmallDisc
    double dCollar_Width = 0;
    double dSpin_Width = 0;
};

// Where the pieces go for a count: the 25-kg discs from the rim outward, the inner discs, the
// collar with its spin at its outer end, the outer discs beyond it, and the sleeve reaching the
// bar's end or, when the pieces go further, past the outermost one by the rim's width. A disc
// not in the count keeps no place (its shown flag is false). Every sum of a place and a width is
// a whole twip.
struct BarbellLayout {
    std::vector<double> dDisc25_Left;
    std::array<bool, kSmall_Disc_Count> bDisc_Shown{};
    std::array<double, kSmall_Disc_Count> dDisc_Left{};
    double dCollar_Left = 0;
    double dSpin_Left = 0;
    double dSleeve_Width = 0;
};
BarbellLayout gLay_Out_Barbell(const BarbellMeasures& m, const DiscCount& count);

} // namespace ty
