#pragma once
// Carries the open session into the task windows the station has open, without knowing their
// kinds: the athlete data, the display colours, the grid headings, the layout after a new
// session, the referee lights and the platform name. Held targets (the attempt boards, the
// broadcast board, the static score board) keep the finished lift while the boards' hold runs.

#include <cstdint>

namespace ty {

// Which heading set the master's and the Marshal's grids show: 1 snatch, 2 clean and jerk,
// 4 a finished competition.
inline int16_t giDisplay_Mode = 1;

// Pushes the current data to one slot (0 to 2) or, with -1, to slots 0, 1 and 2; a held target
// only when bForce or the hold is over. A slot above 2 is ignored.
void gCopy_Current_to_Display(int16_t iSlot, bool bForce);
// Writes the detailed attempt board of the slot (it has no copy member of its own).
void gCopy_Current_to_AttemptBoard(int16_t iSlot);
// The end of the hold: every held target is pushed.
void gUpdate_SBS_ATT();
void gSet_Platform_Name();
void gSet_Initial_Display_Colors(int16_t iSlot);
void gSet_Display_Mode();
void gAdjust_Display_for_New_Session();
void gAdjust_Client_Display(int16_t iSlot);
void gUpdate_My_Decision_Displays();

} // namespace ty
