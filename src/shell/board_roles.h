#pragma once
// The seven display boards (tasks 4 to 11) as a station's primary role in slot 0 or as an extra
// window in slot 1 or 2, on clients and on the master alike. bAdditional: open as an extra
// window in the lowest free extra slot (nothing starts when both are taken); bRestore: that
// extra window is one the restore offer reopens, placed at gRestore_Placement with the
// parameter text gsRestore_Parameters (any other start gives the board an empty text). A stop
// takes the slot (0 to 2) of the board to stop; slot 0 ends the station's role and returns to
// the station selection window.

#include <cstdint>

namespace ty {

void gStart_AttemptBoard(bool bAdditional, bool bRestore);
void gStart_AttemptBoard_Small(bool bAdditional, bool bRestore);
// bStatic: the static score board (task 7), else the dynamic one (task 6).
void gStart_ScoreBoard(bool bStatic, bool bAdditional, bool bRestore);
void gStart_ClockDisplay(bool bAdditional, bool bRestore);
void gStart_Decision_Lights_Board(bool bAdditional, bool bRestore);
void gStart_LoaderBoard(bool bAdditional, bool bRestore);
void gStart_BroadcastBoard(bool bAdditional, bool bRestore);

void gStop_AttemptBoard(int16_t iTask_Position);
void gStop_AttemptBoard_Small(int16_t iTask_Position);
void gStop_ScoreBoard(int16_t iTask_Position);
void gStop_ClockDisplay(int16_t iTask_Position);
void gStop_Decision_Lights_Board(int16_t iTask_Position);
void gStop_LoaderBoard(int16_t iTask_Position);
void gStop_BroadcastBoard(int16_t iTask_Position);

// The same by task number (4 to 11; 7 the static score board); any other number does nothing.
void gStart_Board(int16_t iTask, bool bAdditional, bool bRestore);
void gStop_Board(int16_t iTask, int16_t iTask_Position);

} // namespace ty
