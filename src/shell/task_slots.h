#pragma once
// The station's three task slots: slot 0 the primary role, slots 1 and 2 extra display
// windows. A free slot has task number -1, no window and an empty code.

#include <QPointer>
#include <array>
#include <cstdint>
#include <string>

#include "shell/task_window.h"

namespace ty {

inline std::array<QPointer<TaskWindow>, 3> gTask_Windows;
inline std::array<int16_t, 3> giTask_Numbers{-1, -1, -1};
inline std::array<std::string, 3> gsTask_Codes;
inline int16_t giTask_Window_Count = 0;

// The master's window while the master role runs; the master's own Time Keeper window,
// which stands in no slot (its slot number is -1).
inline QPointer<TaskWindow> gfrmTallyMaster;
inline QPointer<TaskWindow> gfrmTimeKeeper;

// Frees every slot.
void gClear_Task_Slots();

// At the stop of a primary role: every slot's placement, colour file and parameter text.
void gSave_TaskWindow_Coordinates();
void gSave_TaskWindow_Colors();
void gSave_Task_Parameters();
// Ends the extra windows of slots 1 and 2 and the master's own Time Keeper window.
void gShutdown_Additional_Tasks();

} // namespace ty
