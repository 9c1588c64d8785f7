#pragma once
// What the score board's rows show, decided without the grid: the cell texts of an athlete
// row of the session grid and of the previous-groups grid, the total column, which records
// the start-number order shows, which athletes of the earlier group are listed, how an attempt
// cell looks by its result, and the requested weights written into the next attempts' cells.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/athlete_record.h"

namespace ty {

inline constexpr int kSB_Columns = 24; // column 0 hidden
// The six attempt columns: snatch 1 to 3, then clean and jerk 1 to 3.
inline constexpr std::array<int, 6> kSB_Attempt_Columns{8, 10, 12, 14, 16, 18};

// Columns 1 to 23 of an athlete row (index 0 unused); gap columns stay empty and are never
// written (bWritten false).
struct ScoreRowTexts {
    std::array<std::string, kSB_Columns> sCell;
    std::array<bool, kSB_Columns> bWritten{};
};

// The session grid's row: start number, name, nation, birth year, age group, category and
// group, the six results ("-" for a passed attempt), the total, the three places.
ScoreRowTexts gSB_Session_Row_Texts(const AthleteRecord& a);
// The previous-groups grid's row: the lot number in column 1, the total always as a number,
// "-" for a place below 1.
ScoreRowTexts gSB_Previous_Row_Texts(const AthleteRecord& a);

// Column 20 of the session grid: the total once both lifts have a best; "-" once the athlete
// can no longer make one; otherwise a single blank.
std::string gsSB_Total_Text(const AthleteRecord& a);

// The six results in attempt-column order.
std::array<float, 6> gSB_Results(const AthleteRecord& a);

// An attempt cell's look by its result: below 0 (a no lift or a passed attempt), above 0,
// or 0 (not taken yet: the next-attempt style on the row's colour).
enum class AttemptLook { NoLift, GoodLift, NotTaken };
AttemptLook gSB_Attempt_Look(float sngResult);

// A requested weight written into the cell of the next attempt: the snatch's, then the
// clean and jerk's; a lift without a next attempt (1 to 3) gives none. bShow false empties
// the cell instead of writing the weight.
struct NextAttemptCell {
    int iCol;
    std::string sText;
};
std::vector<NextAttemptCell> gSB_Next_Attempt_Cells(const AthleteRecord& a, bool bShow);

// The rows of current shown in start-number order: the records that hold an athlete, wherever
// they stand in current, in ascending start number (records holding the same number in their
// order in current), at most n of them.
std::vector<size_t> gSB_Start_Number_Rows(const std::vector<AthleteRecord>& current, int16_t n);

// The rows of combined listed under the group: the first three whose age group and category
// equal the given ones (exactly) and whose session is below iSession_Number. Both texts empty:
// those of current's last row are used; either still empty: none.
std::vector<size_t> gSB_Previous_Rows(const std::vector<AthleteRecord>& combined,
                                      const std::vector<AthleteRecord>& current, std::string sAge_Group,
                                      std::string sCategory, int16_t iSession_Number);

// The start numbers the board highlights when it is activated: the athlete up and the next
// on a start-number board in status 1 or 4; the last snatch lifter (status 1, 2) or the last
// clean-and-jerk lifter (status 4, 5) on a lift-order board; bHighlight false otherwise.
struct FirstHighlight {
    bool bHighlight = false;
    int16_t iStart = 0;
    int16_t iNext = 0;
};
FirstHighlight gSB_First_Highlight(bool bStart_Number_Order, int16_t iCompetition_Status,
                                   const std::vector<AthleteRecord>& current, int16_t iLast_Snatch_Lifter,
                                   int16_t iLast_Clean_Lifter);

// Row i of current, or an empty record when there is no such row.
const AthleteRecord& gSB_Row_or_Empty(const std::vector<AthleteRecord>& current, size_t i);

} // namespace ty
