#pragma once
// What the duty roster window decides without a window: which duties a station may assign,
// the colour of each row, and the header text.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/duty_record.h"

namespace ty {

// The stations that may assign officials to duties at all: the master (0), the Marshal (1)
// and the Jury (3). Every other task sees the roster read-only.
bool gbRoster_Editing_Station(int16_t iTask);

// Whether station iTask may assign the official of a duty with this code: 1 yes, 0 no, -1 the
// code is none of the eight known ones.
int giDuty_Right(const std::string& sDuty_Code, int16_t iTask);

// Per row of the roster: may station iTask assign it. A row with an unknown code takes the
// decision of the row before it (row 0: not assignable).
std::vector<bool> gbAssignable_Rows(const std::vector<DutyRecord>& roster, int16_t iTask);

// Per row: the background of its official, nation and rank cells. Each run of one duty code
// takes the next colour of the cycle light yellow, light green, light red.
std::vector<int32_t> glDuty_Row_Colors(const std::vector<DutyRecord>& roster);

// "Session 3  /  Platform BLUE  Duty Roster".
std::string gsDuty_Roster_Title(int16_t iSession, const std::string& sPlatform);

} // namespace ty
