/*
 * Empties the station's slots and, when a role stops, copies what each slot's window shows into
 * globals and colour files. The save routines read the live windows, so they have to run while
 * these still stand: a slot whose window is gone is recorded as blank.
 */
#include "shell/task_slots.h"

#include "engine/engine_state.h"
#include "platform/program_windows.h"
#include "shell/error_trap.h"
#include "shell/station_settings.h"
#include "shell/window_scaling.h"

namespace ty {

// Only drops the pointers: a QPointer doesn't own its window, so nothing is closed or deleted
// here.
void gClear_Task_Slots() {
    for (int i = 0; i < 3; ++i) {
        gTask_Windows[i] = nullptr;
        giTask_Numbers[i] = -1;
        gsTask_Codes[i].clear();
        gsTask_Parameters[i].clear();
    }
    giTask_Window_Count = 0;
}

void gSave_TaskWindow_Coordinates() {
    gTrap("General: gSave_TaskWindow_Coordinates", [] {
        for (int i = 0; i < 3; ++i) {
            TaskWindowPlacement& p = gTask_Window_Placements[i];
            TaskWindow* w = gTask_Windows[i];
            if (!w) {
                // An empty slot overwrites the placement of an earlier role, which would otherwise
                // linger.
                p = TaskWindowPlacement{};
                continue;
            }
            p.iTask = giTask_Numbers[i];
            p.iWindowState = giWindow_State(w);
            WindowRect r = gWindow_Rect_Twips(w);
            p.lTop = r.lTop;
            p.lLeft = r.lLeft;
            p.lHeight = r.lHeight;
            p.lWidth = r.lWidth;
        }
    });
}

void gSave_TaskWindow_Colors() {
    gTrap("General: gSave_TaskWindow_Colors", [] {
        for (int i = 0; i < 3; ++i)
            if (TaskWindow* w = gTask_Windows[i])
                w->gWrite_Color_File();
    });
}

void gSave_Task_Parameters() {
    gTrap("General: gSave_Task_Parameters", [] {
        for (int i = 0; i < 3; ++i) {
            TaskWindow* w = gTask_Windows[i];
            gsTask_Parameters[i] = w ? w->lblTask_Parameters->text().toLatin1().toStdString() : std::string();
        }
    });
}

void gShutdown_Additional_Tasks() {
    gTrap("General: gShutdown_Additional_Tasks", [] {
        for (int i = 1; i <= 2; ++i)
            if (TaskWindow* w = gTask_Windows[i]; w && giTask_Numbers[i] != -1)
                w->gDeactivate();
        // The master's own Time Keeper window stands in no slot, so the loop above can't reach it.
        if (giMy_Task == 0 && gfrmTimeKeeper) {
            gfrmTimeKeeper->gDeactivate();
            // Tested again because the QPointer turns null if gDeactivate has already destroyed
            // the window.
            if (gfrmTimeKeeper)
                gUnload_Window(gfrmTimeKeeper);
            gfrmTimeKeeper = nullptr;
        }
    });
}

} // namespace ty
