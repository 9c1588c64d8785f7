/*
 * Decides the score board's cell texts, row choices and highlights from athlete records, without
 * touching a grid. Both row builders fill their shared columns through mCommon_Cells and then add
 * the columns in which they differ. The row selectors return indices into the caller's vector,
 * which hold only while that vector keeps its order. No call changes a record or leaves state
 * behind.
 */
#include "displays/score_board_rows.h"

#include <algorithm>

#include "engine/lift_data_texts.h"
#include "engine/text_utilities.h"

namespace ty {

namespace {

std::string msResult(float sngResult) {
    return gsZero_to_Blank_Single(sngResult, "0", true);
}

// The columns both grids share: name to category, the six results, the places but the total.
void mCommon_Cells(const AthleteRecord& a, ScoreRowTexts& r) {
    // Text and flag are set together, so a column left out here and by the callers stays
    // unwritten. Those are column 0 and the odd columns 7 to 19.
    auto set = [&r](int c, std::string s) {
        r.sCell[static_cast<size_t>(c)] = std::move(s);
        r.bWritten[static_cast<size_t>(c)] = true;
    };
    set(2, a.sDisplay_Name);
    set(3, a.sNation);
    // An empty record shows no year even when one is stored.
    set(4, a.sDisplay_Name.empty() ? std::string() : gsZero_to_Blank_Integer(a.iBirth_Year));
    set(5, a.sAge_Group);
    set(6, a.sCategory + " " + a.sGroup);
    const std::array<float, 6> results = gSB_Results(a);
    // Result k belongs to column entry k, so gSB_Results and kSB_Attempt_Columns must keep the
    // same order: k = 2 is the third snatch in column 12, k = 3 the first clean and jerk in column
    // 14.
    for (size_t k = 0; k < results.size(); ++k)
        set(kSB_Attempt_Columns[k], msResult(results[k]));
}

} // namespace

std::array<float, 6> gSB_Results(const AthleteRecord& a) {
    return {a.sngSN_Result_1, a.sngSN_Result_2, a.sngSN_Result_3,
            a.sngCJ_Result_1, a.sngCJ_Result_2, a.sngCJ_Result_3};
}

// A third result other than 0 means the lift is finished. With a best snatch of 100 and jerks of
// -120 three times, no best exists and the text is "-"; while the third jerk is still 0 it is " ".
// Without a best snatch the third snatch decides, whatever the clean and jerk holds.
std::string gsSB_Total_Text(const AthleteRecord& a) {
    if (a.sngBest_Snatch != 0 && a.sngBest_CJ != 0)
        return msResult(a.sngTotal);
    if (a.sngBest_Snatch != 0)
        return a.sngCJ_Result_3 != 0 ? "-" : " ";
    return a.sngSN_Result_3 != 0 ? "-" : " ";
}

ScoreRowTexts gSB_Session_Row_Texts(const AthleteRecord& a) {
    ScoreRowTexts r;
    r.sCell[1] = gsZero_to_Blank_Integer(a.iStart_Number);
    r.bWritten[1] = true;
    mCommon_Cells(a, r);
    r.sCell[20] = gsSB_Total_Text(a);
    r.sCell[21] = gsZero_to_Blank_Integer(a.iSnatch_Place);
    r.sCell[22] = gsZero_to_Blank_Integer(a.iCJ_Place);
    r.sCell[23] = gsZero_to_Blank_Integer(a.iTotal_Place);
    for (int c = 20; c <= 23; ++c)
        r.bWritten[static_cast<size_t>(c)] = true;
    return r;
}

ScoreRowTexts gSB_Previous_Row_Texts(const AthleteRecord& a) {
    ScoreRowTexts r;
    r.sCell[1] = gsZero_to_Blank_Integer(a.iLot);
    r.bWritten[1] = true;
    mCommon_Cells(a, r);
    // Unlike the session row, which passes its places through the zero-to-blank conversion, this
    // row marks a missing place.
    auto place = [](int16_t iPlace) { return iPlace < 1 ? std::string("-") : std::to_string(iPlace); };
    r.sCell[20] = gsPlain_Number(a.sngTotal);
    r.sCell[21] = place(a.iSnatch_Place);
    r.sCell[22] = place(a.iCJ_Place);
    r.sCell[23] = place(a.iTotal_Place);
    for (int c = 20; c <= 23; ++c)
        r.bWritten[static_cast<size_t>(c)] = true;
    return r;
}

AttemptLook gSB_Attempt_Look(float sngResult) {
    // The sign alone decides: a refused 120 is held as -120, so its size plays no part.
    if (sngResult < 0)
        return AttemptLook::NoLift;
    if (sngResult > 0)
        return AttemptLook::GoodLift;
    return AttemptLook::NotTaken;
}

std::vector<NextAttemptCell> gSB_Next_Attempt_Cells(const AthleteRecord& a, bool bShow) {
    std::vector<NextAttemptCell> cells;
    auto add = [&](int16_t iNext, int iFirst_Column, float sngWeight) {
        // Numbers outside 1 to 3 must stop here: a fourth snatch would give 8 + 2 x 3 = 14, the
        // first clean and jerk column.
        if (iNext < 1 || iNext > 3)
            return;
        // Attempt columns lie two apart because of the gaps, so the second clean and jerk is 14 +
        // 2 = 16. With bShow false the cell is still returned, so that the caller overwrites a
        // weight shown before.
        cells.push_back({iFirst_Column + 2 * (iNext - 1), bShow ? gsPlain_Number(sngWeight) : std::string()});
    };
    add(a.iSN_Next_Attempt, 8, a.sngSN_Requested_Weight);
    add(a.iCJ_Next_Attempt, 14, a.sngCJ_Requested_Weight);
    return cells;
}

std::vector<size_t> gSB_Start_Number_Rows(const std::vector<AthleteRecord>& current, int16_t n) {
    // The rows that hold an athlete, wherever the lift order puts them: the group's empty record
    // sorts in among the athletes once one of them has finished a lift, and first when all have.
    // Every athlete is shown, also where the numbers leave gaps or run past the group's size; a
    // number held twice shows both, in the order of current. A count below the athletes held
    // keeps the lowest numbers.
    std::vector<size_t> rows;
    for (size_t j = 0; j < current.size(); ++j)
        if (!current[j].sDisplay_Name.empty())
            rows.push_back(j);
    // Indices are sorted, not records, so current keeps its lift order. They were collected in
    // ascending order, which the stable sort keeps for equal numbers.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](size_t a, size_t b) { return current[a].iStart_Number < current[b].iStart_Number; });
    // A negative n is raised to 0 before the cast; cast directly it would become a huge count and
    // keep every row. Five athletes with n = 3 leave three rows.
    rows.resize(std::min(rows.size(), static_cast<size_t>(std::max<int16_t>(n, 0))));
    return rows;
}

std::vector<size_t> gSB_Previous_Rows(const std::vector<AthleteRecord>& combined,
                                      const std::vector<AthleteRecord>& current, std::string sAge_Group,
                                      std::string sCategory, int16_t iSession_Number) {
    std::vector<size_t> rows;
    // The fallback needs both texts empty. If just one is given, current is not consulted and the
    // check below returns no rows.
    if (sAge_Group.empty() && sCategory.empty() && !current.empty()) {
        sAge_Group = current.back().sAge_Group;
        sCategory = current.back().sCategory;
    }
    if (sAge_Group.empty() || sCategory.empty())
        return rows;
    // Rows are taken in the order of combined, so that order decides which three appear when more
    // match. For session 3, records of sessions 1 and 2 qualify.
    for (size_t j = 0; j < combined.size() && rows.size() < 3; ++j) {
        const AthleteRecord& a = combined[j];
        if (a.sAge_Group == sAge_Group && a.iSession < iSession_Number && a.sCategory == sCategory)
            rows.push_back(j);
    }
    return rows;
}

const AthleteRecord& gSB_Row_or_Empty(const std::vector<AthleteRecord>& current, size_t i) {
    // Static, so the returned reference stays valid after the call. A reference to a row of
    // current lasts only until that vector is changed.
    static const AthleteRecord empty{};
    return i < current.size() ? current[i] : empty;
}

FirstHighlight gSB_First_Highlight(bool bStart_Number_Order, int16_t iCompetition_Status,
                                   const std::vector<AthleteRecord>& current, int16_t iLast_Snatch_Lifter,
                                   int16_t iLast_Clean_Lifter) {
    FirstHighlight h;
    // A start-number board looks only at the first two rows of current and highlights nothing in
    // status 2 or 5. A lift-order board uses only the last lifters and leaves iNext at 0.
    if (bStart_Number_Order) {
        if (iCompetition_Status == 1 || iCompetition_Status == 4)
            h = {true, gSB_Row_or_Empty(current, 0).iStart_Number,
                 gSB_Row_or_Empty(current, 1).iStart_Number};
    } else if (iCompetition_Status == 1 || iCompetition_Status == 2) {
        h = {true, iLast_Snatch_Lifter, 0};
    } else if (iCompetition_Status == 4 || iCompetition_Status == 5) {
        h = {true, iLast_Clean_Lifter, 0};
    }
    return h;
}

} // namespace ty
