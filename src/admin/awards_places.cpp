/*
 * Works out the content of an awards display from athlete records: which classes get medals, who
 * holds the first three places in a lift, and the texts and colours of each row. The groups are
 * found first, a group and a lift then select row indices, and each row is turned into texts. The
 * best lift is found from those texts and not from the record, so it follows what the row shows.
 */
#include "admin/awards_places.h"

#include "engine/colon_fields.h"
#include "engine/lift_data_texts.h"
#include "engine/placements.h"
#include "engine/text_utilities.h"

namespace ty {

namespace {

// sGroup is not compared, so rows of group "A" and group "B" with the same three fields belong to
// one class.
bool mbSame_Class(const AthleteRecord& a, const MedalGroup& g) {
    return a.sSex == g.sSex && a.sAge_Group == g.sAge_Group && a.sCategory == g.sCategory;
}

std::string mPlace_Text(int16_t iPlace) {
    return iPlace < 1 ? "-" : std::to_string(iPlace);
}

} // namespace

std::vector<MedalGroup> gFind_Groups_for_Awards(std::vector<AthleteRecord>& athletes) {
    gSort_Athletes_by_Group(athletes);
    // The slot being filled: a run of athletes of other groups leaves it free, and the next
    // class starts in the same slot.
    std::vector<MedalGroup> groups;
    MedalGroup slot;
    for (const AthleteRecord& a : athletes) {
        // An athlete whose sex, age group and category are all empty equals the unused slot and is
        // skipped as well.
        if (a.sDisplay_Name.empty() || mbSame_Class(a, slot))
            continue;
        if (slot.bIn_Use())
            groups.push_back(slot);
        // Rows X/B, X/A, X/B, Y/B give just X: the first leaves the slot free, the second fills
        // it, the third matches it, and the fourth stores X and frees the slot again.
        slot = MedalGroup{};
        if (a.sGroup == "A" || a.sGroup.empty())
            slot = MedalGroup{a.sSex, a.sAge_Group, a.sCategory};
    }
    // The last class has no later row of another class to store it, so it is stored here.
    if (slot.bIn_Use())
        groups.push_back(slot);
    return groups;
}

std::string gsMedal_Group_Caption(const MedalGroup& group) {
    return (group.sSex == "f" ? "Women / " : "Men / ") + group.sAge_Group + " / " + group.sCategory;
}

int16_t giLift_of_Label(int iIndex) {
    return iIndex == 0 ? kLift_Snatch : iIndex == 1 ? kLift_Clean : kLift_Total;
}

int16_t giPlace_in_Lift(const AthleteRecord& athlete, int16_t iLift) {
    switch (iLift) {
    case kLift_Snatch:
        return athlete.iSnatch_Place;
    case kLift_Clean:
        return athlete.iCJ_Place;
    default:
        return athlete.iTotal_Place;
    }
}

// The indices fit the vector only in its present order; sorting it again makes them point to other
// athletes.
std::array<int, 3> giPlace_Rows(const std::vector<AthleteRecord>& athletes, const MedalGroup& group,
                                int16_t iLift) {
    std::array<int, 3> rows{-1, -1, -1};
    for (int p = 1; p <= 3; ++p)
        for (size_t i = 0; i < athletes.size(); ++i)
            if (mbSame_Class(athletes[i], group) && giPlace_in_Lift(athletes[i], iLift) == p)
                rows[static_cast<size_t>(p - 1)] = static_cast<int>(i);
    return rows;
}

// Column 0 and the odd columns 7 to 19 are never assigned and stay empty; they separate the
// results.
std::array<std::string, kAwards_Columns> gsAwards_Row_Texts(const AthleteRecord& a) {
    std::array<std::string, kAwards_Columns> t{};
    t[1] = gsZero_to_Blank_Integer(a.iLot);
    t[2] = a.sDisplay_Name;
    t[3] = a.sNation;
    t[4] = gsZero_to_Blank_Integer(a.iBirth_Year);
    t[5] = a.sAge_Group;
    t[6] = a.sCategory + " " + a.sGroup;
    const std::array<float, 6> results{a.sngSN_Result_1, a.sngSN_Result_2, a.sngSN_Result_3,
                                       a.sngCJ_Result_1, a.sngCJ_Result_2, a.sngCJ_Result_3};
    for (size_t k = 0; k < results.size(); ++k)
        t[static_cast<size_t>(kAward_Result_Columns[k])] = gsZero_to_Blank_Single(results[k], "0", true);
    t[kAward_Total_Column] = gsPlain_Number(a.sngTotal);
    t[21] = mPlace_Text(a.iSnatch_Place);
    t[22] = mPlace_Text(a.iCJ_Place);
    t[23] = mPlace_Text(a.iTotal_Place);
    return t;
}

// Colours hold blue in the high byte and red in the low one, so 0xFF0000 is blue. A back colour of
// 1 is black but for one step of red.
CellColors gResult_Cell_Colors(float sngResult) {
    if (sngResult > 0)
        return {0xFF0000, 0x00FF00};
    if (sngResult < 0)
        return {0x000000, 0x0000FF};
    return {0xFFFFFF, 1};
}

CellColors gBest_Lift_Blink_Colors(bool bBlink_Phase) {
    return bBlink_Phase ? CellColors{1, 0x00FFFF} : CellColors{0x00FFFF, 1};
}

// Attempts are tried from the last to the first in steps of 2, past the gap columns. With values
// above 0 in columns 8 and 10 but not in 12, the snatch gives 10.
int giBest_Lift_Column(const std::array<std::string, kAwards_Columns>& texts, int16_t iLift) {
    auto value = [&](int c) { return gdblVal(texts[static_cast<size_t>(c)]); };
    if (iLift == kLift_Snatch || iLift == kLift_Clean) {
        const int iFirst = iLift == kLift_Snatch ? 8 : 14;
        for (int c = iFirst + 4; c >= iFirst; c -= 2)
            if (value(c) > 0)
                return c;
        return -1;
    }
    return value(kAward_Total_Column) > 0 ? kAward_Total_Column : -1;
}

} // namespace ty
