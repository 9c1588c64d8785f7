#pragma once
// The athlete card's weight cells by number, and the cells open to each action, worked out
// from the athlete's record alone. A cell number is 16 x (lift - 1) + 4 x attempt + slot
// (slot 0 Automatic, 1 Declaration, 2 1st Change, 3 2nd Change): 5 to 15 for the snatch,
// 21 to 31 for the clean and jerk; the first attempt has no Automatic cell.

#include <array>
#include <cstdint>

#include "engine/athlete_record.h"

namespace ty {

inline constexpr int16_t kFirst_Card_Cell = 5;
inline constexpr int16_t kLast_Card_Cell = 31;

int16_t giCard_Cell(int16_t iLift, int16_t iAttempt, int16_t iSlot);
// True for the 22 numbers that are weight cells.
bool gbIs_Card_Cell(int16_t iCell);
// The cell's lift (1, 2), attempt (1 to 3) and slot (0 to 3), read back from its number.
inline int16_t giCell_Lift(int16_t iCell) {
    return (iCell & 16) ? 2 : 1;
}
inline int16_t giCell_Attempt(int16_t iCell) {
    return static_cast<int16_t>((iCell & 12) / 4);
}
inline int16_t giCell_Slot(int16_t iCell) {
    return static_cast<int16_t>(iCell & 3);
}

// The record's field shown in a cell; null for a number that is no cell.
float* gpsngCard_Cell_Field(AthleteRecord& athlete, int16_t iCell);
float gsngCard_Cell_Value(const AthleteRecord& athlete, int16_t iCell);
// The attempt's result: the weight for a good lift, minus it for a no lift, 0 untaken, -1 passed.
float gsngCard_Result(const AthleteRecord& athlete, int16_t iLift, int16_t iAttempt);

// The attempt's last filled cell: its 2nd Change, 1st Change, Declaration or (attempts 2 and
// 3) Automatic cell, the first that holds a weight; the opener when nothing of attempt 1 does.
int16_t giLast_Filled_Cell(const AthleteRecord& athlete, int16_t iLift, int16_t iAttempt);

// The cell taking the lift's next declaration or change: the first empty Declaration or
// change cell of the first attempt not yet decided; 0 when every attempt is decided or the
// cells of that attempt are all filled.
int16_t giOpen_Cell(const AthleteRecord& athlete, int16_t iLift);
// The cell of the lift's latest attempt that ended in a decision (a withdrawal's -1 does
// not count); 0 when there is none.
int16_t giUnDo_Cell(const AthleteRecord& athlete, int16_t iLift);
// Per attempt (snatch 1 to 3, then clean and jerk 1 to 3) the cell at which it was decided,
// a withdrawal's -1 included; 0 for an attempt not yet decided.
std::array<int16_t, 6> gReverse_Cells(const AthleteRecord& athlete);
// The cells whose weight may be corrected, ascending from entry 0, then zeros.
std::array<int16_t, 33> gEdit_Cells(const AthleteRecord& athlete);

// The lowest weight a correction may give the attempt: for the first attempt the start total
// less the other lift's opener as it now stands, else the attempt's automatic weight.
float gsngLowest_Correction(const AthleteRecord& athlete, int16_t iLift, int16_t iAttempt);
// Whether a blank correction erases the slot: only the last filled cell of the attempt's
// declaration and changes, never the opener.
bool gbErasable(const AthleteRecord& athlete, int16_t iLift, int16_t iAttempt, int16_t iSlot);

} // namespace ty
