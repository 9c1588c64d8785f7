#pragma once
// What the awards window shows, decided without a window: the medal groups of the session (one
// sex, age group and weight category with an athlete of group "A" or of no group), the athletes
// holding places 1 to 3 of a group in one lift, their row's texts and the colours of its cells.
// The places themselves are the engine's.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/athlete_record.h"

namespace ty {

struct MedalGroup {
    std::string sSex;
    std::string sAge_Group;
    std::string sCategory;

    bool bIn_Use() const { return !sSex.empty(); }
    friend bool operator==(const MedalGroup&, const MedalGroup&) = default;
};

// Group labels the window has.
inline constexpr int kAward_Group_Labels = 5;
inline constexpr int kAwards_Columns = 24;

// Sorts the athletes into the awards order (gSort_Athletes_by_Group) and returns the medal groups
// in that order: every run of rows of one class that holds a named athlete of group "A" or of
// no group. Every row is walked, the last one too.
std::vector<MedalGroup> gFind_Groups_for_Awards(std::vector<AthleteRecord>& athletes);

// "Women / " for sex "f", "Men / " for anything else, then age group, " / ", category.
std::string gsMedal_Group_Caption(const MedalGroup& group);

// The lift code of lift label i: 1 snatch, 2 clean and jerk, 4 total (any other label).
int16_t giLift_of_Label(int iIndex);

// The place of an athlete in a lift code (1, 2, 4).
int16_t giPlace_in_Lift(const AthleteRecord& athlete, int16_t iLift);

// Per place 1, 2, 3: the row shown for it, the last row of the group's class (athletes of
// every group of the session) holding that place in the lift; -1 when nobody does.
std::array<int, 3> giPlace_Rows(const std::vector<AthleteRecord>& athletes, const MedalGroup& group,
                                int16_t iLift);

// The texts of one athlete's place row, column by column (empty where nothing is written).
std::array<std::string, kAwards_Columns> gsAwards_Row_Texts(const AthleteRecord& athlete);

// The columns of the six attempts, snatch then clean and jerk, and of the total.
inline constexpr std::array<int, 6> kAward_Result_Columns{8, 10, 12, 14, 16, 18};
inline constexpr int kAward_Total_Column = 20;

struct CellColors {
    int32_t lText;
    int32_t lBack;
    friend bool operator==(const CellColors&, const CellColors&) = default;
};

// An attempt's cell: blue on green for a good lift, black on red for a no lift or a pass,
// white on black for an attempt not taken.
CellColors gResult_Cell_Colors(float sngResult);
inline constexpr CellColors kAward_Total_Colors{0xFFFFFF, 1};
// The blinking best lift in its two phases.
CellColors gBest_Lift_Blink_Colors(bool bBlink_Phase);

// The cell of the best lift of a written row, found from the row's texts: the last good snatch
// (columns 12, 10, 8), the last good clean and jerk (18, 16, 14) or the total; -1 when none.
int giBest_Lift_Column(const std::array<std::string, kAwards_Columns>& texts, int16_t iLift);

// Label colours.
inline constexpr int32_t kAward_Group_Back = 0xC0FFC0;
inline constexpr int32_t kAward_Lift_Back = 0xFFFFC0;
inline constexpr int32_t kAward_Selected_Back = 0x00FFFF;

} // namespace ty
