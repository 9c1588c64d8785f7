#pragma once
// A client station's start of its primary role once a master has been chosen, and the start
// and stop of the officials' roles: Marshal (task 1), Time Keeper (2) and Jury (3). The Time
// Keeper routines serve twice: as a Time Keeper station's primary role in slot 0, and on the
// master, where they open and close the master's own Time Keeper window outside the slots.

#include <QPointer>

#include "shell/task_window.h"
#include "shell/time_keeper_window.h"

namespace ty {

// The Marshal's and the Jury's window while the role runs (a new window each start).
inline QPointer<TaskWindow> gfrmMarshal;
inline QPointer<TaskWindow> gfrmJury;

// The station's one Time Keeper window once made; the master keeps it, hidden, between its
// Time Keeper starts.
inline QPointer<TimeKeeperWindow> gfrmTimeKeeper_Instance;
// That window, made on first use (and again after it was unloaded).
TimeKeeperWindow* gTime_Keeper_Instance();

// Starts the role giMy_Task (1 to 11) as this station's primary role; any other task number
// ends the program at once.
void gStart_Client();

void gStart_Marshal();
void gStart_Jury();
// On a Time Keeper station its primary role; on any other station (the master) its own Time
// Keeper window, prepared but not shown. The caller sets giTimeKeeper_Control first there.
void gStart_TimeKeeper();

// Each ends in the station selection window with every slot free; the master's own Time Keeper
// window is only put away (hidden, kept for the next start).
void gStop_Marshal();
void gStop_Jury();
void gStop_TimeKeeper();

} // namespace ty
