#pragma once
// Extra task windows across role stops and while a role runs: placing a reopened window,
// turning an extra board into another kind, the launch and change-of-task sub-menus of the
// pop-up menu, and announcing the station's tasks. (Saving the placements, colours and
// parameter texts at a role stop is in task_slots.h.)

#include <cstdint>
#include <string>

#include "shell/station_settings.h"

class QWidget;

namespace ty {

class TaskWindow;

// Places a reopened extra window at gRestore_Placement. A window saved minimised comes
// back normal, with negative edges moved to 0.
void gSet_TaskWindow_Coordinates(TaskWindow* window);

// Turns the board in extra slot 1 or 2 into the board of iNew_Task (4 to 11), keeping its
// window state and, when normal, its rectangle; then announces the station's tasks.
void gChange_Task_to(int16_t iSlot, int16_t iNew_Task);

// The station's three task codes to the other side of the network.
void gTransmit_My_ID();

// The pop-up menu's sub-menus: the eight launch items, and the change-of-task items for a
// board of task iOwn_Task.
void gLoad_Launch_SubMenu();
void gLoad_Change_Task_SubMenu(int16_t iOwn_Task);
// The task an item of the change-of-task sub-menu stands for ("Attempt Board" 4 ...
// "Broadcast Board" 11); -1 for any other caption.
int16_t giChange_Task_Number(const std::string& sCaption);

// A launch item of a task window's menu: starts its board as an extra window and gives
// true; any other caption starts nothing and gives false.
bool gbLaunch_Task_Window(const std::string& sSelection);

// The board starts and stops by task number (4 to 11; the score board's static order for
// 7). A start with bAdditional opens an extra window in the lowest free slot, placed at
// gRestore_Placement when bRestore, else reduced; any other task starts nothing.
void gStart_Task_Window(int16_t iTask, bool bAdditional, bool bRestore);
void gStop_Task_Window(int16_t iTask, int16_t iSlot);

} // namespace ty
