/*
 * Starts and stops the board windows for task numbers 4 to 11 in the station's three task slots.
 * The public routines only choose a task number and pass on to mStart_Board or mStop_Board. Slot 0
 * is the primary role, and its start and stop also handle the network, the session and the
 * heartbeat; slots 1 and 2 hold extra windows, which are filled from the current session and
 * simply unloaded. A start or stop that runs to its end finishes with gTransmit_My_ID.
 */
#include "shell/board_roles.h"

#include <QPointer>
#include <array>
#include <string>

#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "platform/program_windows.h"
#include "shell/display_push.h"
#include "shell/error_trap.h"
#include "shell/frm_admin.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/role_windows.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"
#include "shell/task_placement.h"
#include "shell/task_slots.h"
#include "shell/task_table.h"

namespace ty {

namespace {

// The stop a board's own routine is named by, for the error box.
const char* msStop_Name(int16_t iTask) {
    switch (iTask) {
    case 4:
        return "gStop_AttemptBoard";
    case 5:
        return "gStop_AttemptBoard_Small";
    case 6:
    case 7:
        return "gStop_ScoreBoard";
    case 8:
        return "gStop_ClockDisplay";
    case 9:
        return "gStop_Decision_Lights_Board";
    case 10:
        return "gStop_LoaderBoard";
    default:
        return "gStop_BroadcastBoard";
    }
}

// Only 11 reaches the default, since the callers pass nothing outside 4 to 11.
const char* msStart_Name(int16_t iTask) {
    switch (iTask) {
    case 4:
        return "gStart_AttemptBoard";
    case 5:
        return "gStart_AttemptBoard_Small";
    case 6:
    case 7:
        return "gStart_ScoreBoard";
    case 8:
        return "gStart_ClockDisplay";
    case 9:
        return "gStart_Decision_Lights_Board";
    case 10:
        return "gStart_LoaderBoard";
    default:
        return "gStart_BroadcastBoard";
    }
}

bool mbScore_Board(int16_t iTask) {
    return iTask == 6 || iTask == 7;
}

// An extra board's first data, from the station's copy of the session.
void mFirst_Fill(int16_t iTask, int16_t iSlot, TaskWindow* w) {
    // Tasks 8 and 9 get no first data here.
    switch (iTask) {
    case 4:
        gCopy_Current_to_AttemptBoard(iSlot);
        break;
    case 5:
        w->gCopy_Current_to_ATS();
        break;
    case 6:
    case 7:
        gCopy_Current_to_Display(iSlot, true);
        break;
    case 10:
        w->gCopy_Current_to_LBD();
        break;
    case 11:
        w->gCopy_Current_to_Web();
        break;
    default:
        break;
    }
}

void mStart_Board(int16_t iTask, bool bAdditional, bool bRestore) {
    gTrap(std::string("General: ") + msStart_Name(iTask), [&] {
        int16_t iSlot = 0;
        if (bAdditional) {
            // The primary role holds slot 0: an extra window takes the lowest free of 1 and 2.
            iSlot = -1;
            // Counting down lets the last match win: with both free, 2 is noted first and then
            // replaced by 1. With neither free the start ends quietly, before the window count or
            // any slot is touched.
            for (int16_t i = 2; i >= 1; --i)
                if (giTask_Numbers[i] == -1)
                    iSlot = i;
            if (iSlot < 0)
                return;
        }
        const size_t s = static_cast<size_t>(iSlot);
        // Only a window the restore offer reopens gets its saved parameter text.
        const QString sParameters =
            iSlot != 0 && bRestore ? QString::fromLatin1(gsRestore_Parameters) : QString();

        ++giTask_Window_Count;
        // The QPointer becomes null by itself if the window is deleted during one of the calls
        // below, which a plain pointer would not show.
        QPointer<TaskWindow> w = gNew_Board_Window(iTask);
        // The slot entries and labels are filled before gInitialize, so code running inside it
        // already finds this window registered under its task and position.
        gTask_Windows[s] = w;
        giTask_Numbers[s] = iTask;
        gsTask_Codes[s] = gsTask_Number_to_Code(iTask);
        w->lblMy_Task->setText(QString::number(iTask));
        w->lblTask_Position->setText(QString::number(iSlot));
        // The score board reads its options in gInitialize and writes them back there.
        if (mbScore_Board(iTask))
            w->lblTask_Parameters->setText(sParameters);
        w->gInitialize();
        if (iSlot == 0) {
            gCall(gShell_Hooks.gCLIENT_Begin_Network_Operation);
            gInitialize_Session();
        } else {
            mFirst_Fill(iTask, iSlot, w);
        }
        // Initialising may have closed the window, and so may activating it, hence a test after
        // each before the window is used again.
        if (!w)
            return;
        w->gActivate();
        if (!w)
            return;
        // The primary board is maximised after clearing the minimised bit, a reopened extra
        // returns to its saved coordinates, and a newly launched extra is made smaller.
        if (iSlot == 0)
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        else if (bRestore)
            gSet_TaskWindow_Coordinates(w);
        else
            w->gReduce_Window_Size();
        // An extra window the operator launched from the Menu comes in front of the window the
        // Menu belongs to; a primary board and the windows the restore offer reopens do not.
        if (bAdditional && !bRestore)
            gShow_In_Front(w);
        // The score boards are left out because this would overwrite the options gInitialize wrote
        // back.
        if (!mbScore_Board(iTask))
            w->lblTask_Parameters->setText(sParameters);
        if (iSlot == 0)
            gStart_Heartbeat(false);
        // The last argument is the hide flag: banner 11 stays hidden while slot 0 holds task 0 or
        // the connection is up.
        w->gMsg_Update_Display(11, {}, giTask_Numbers[0] == 0 || gbTLY_Connected);
        // A primary task 9 gets neither the USB device window nor the restore offer.
        if (iSlot == 0 && iTask != 9) {
            gCall(gShell_Hooks.gLoad_USB_Device_Window);
            gCall(gShell_Hooks.gActivate_Restore_Offer);
        }
        gTransmit_My_ID();
    });
}

// A stop under way for each slot: a board whose closing handling runs the stop again while the
// stop unloads it leaves the slots as one stop leaves them.
std::array<bool, 3>& mStopping() {
    static std::array<bool, 3> a{};
    return a;
}

// A slot without a window still has its number and code cleared, but the window count falls only
// when there was a window, so stopping an empty slot leaves it correct.
void mStop_Extra_Slot(size_t s) {
    if (TaskWindow* w = gTask_Windows[s]) {
        // Disabled first, so the window takes no more clicks or keys while it is being unloaded.
        w->setEnabled(false);
        gUnload_Window(w);
        gTask_Windows[s] = nullptr;
        --giTask_Window_Count;
    }
    giTask_Numbers[s] = -1;
    gsTask_Codes[s].clear();
}

// The order matters: coordinates, colours and parameters are saved while the windows still exist,
// and the extra tasks are shut down before slot 0 is emptied. The admin window is activated last,
// when the primary slot is free again.
void mStop_Primary() {
    gStop_Heartbeat(false);
    gSave_TaskWindow_Coordinates();
    gSave_TaskWindow_Colors();
    gSave_Task_Parameters();
    gCall(gShell_Hooks.gUnload_USB_Device_Window);
    gWrite_Admin_File();
    gCall(gShell_Hooks.gCLIENT_Deactivate_Network);
    gShutdown_Additional_Tasks();
    if (gTask_Windows[0])
        gUnload_Window(gTask_Windows[0]);
    gTask_Windows[0] = nullptr;
    giTask_Numbers[0] = -1;
    gsTask_Codes[0].clear();
    gInitialize_Session();
    gfrmAdmin().gActivate();
}

// The slot alone decides which window goes; iTask only supplies the routine name for the error
// box. A position outside 0 to 2 raises the subscript error before any slot is touched.
void mStop_Board(int16_t iTask, int16_t iTask_Position) {
    gTrap(std::string("General: ") + msStop_Name(iTask), [&] {
        if (iTask_Position < 0 || iTask_Position > 2)
            throw EngineError{9, "Subscript out of range"};
        const size_t s = static_cast<size_t>(iTask_Position);
        // A stop called again from within the same slot's unloading returns here, so the cleanup
        // and the ID message happen once.
        if (mStopping()[s])
            return;
        mStopping()[s] = true;
        // The destructor clears the mark even when an exception leaves the stop; otherwise the
        // slot could not be stopped again.
        struct Done {
            size_t s;
            ~Done() { mStopping()[s] = false; }
        } done{s};
        if (s == 0)
            mStop_Primary();
        else
            mStop_Extra_Slot(s);
        gTransmit_My_ID();
    });
}

} // namespace

void gStart_AttemptBoard(bool bAdditional, bool bRestore) {
    mStart_Board(4, bAdditional, bRestore);
}

void gStart_AttemptBoard_Small(bool bAdditional, bool bRestore) {
    mStart_Board(5, bAdditional, bRestore);
}

void gStart_ScoreBoard(bool bStatic, bool bAdditional, bool bRestore) {
    mStart_Board(bStatic ? 7 : 6, bAdditional, bRestore);
}

void gStart_ClockDisplay(bool bAdditional, bool bRestore) {
    mStart_Board(8, bAdditional, bRestore);
}

void gStart_Decision_Lights_Board(bool bAdditional, bool bRestore) {
    mStart_Board(9, bAdditional, bRestore);
}

void gStart_LoaderBoard(bool bAdditional, bool bRestore) {
    mStart_Board(10, bAdditional, bRestore);
}

void gStart_BroadcastBoard(bool bAdditional, bool bRestore) {
    mStart_Board(11, bAdditional, bRestore);
}

void gStop_AttemptBoard(int16_t iTask_Position) {
    mStop_Board(4, iTask_Position);
}

void gStop_AttemptBoard_Small(int16_t iTask_Position) {
    mStop_Board(5, iTask_Position);
}

// 6 serves for the static board 7 as well, because both share one routine name.
void gStop_ScoreBoard(int16_t iTask_Position) {
    mStop_Board(6, iTask_Position);
}

void gStop_ClockDisplay(int16_t iTask_Position) {
    mStop_Board(8, iTask_Position);
}

void gStop_Decision_Lights_Board(int16_t iTask_Position) {
    mStop_Board(9, iTask_Position);
}

void gStop_LoaderBoard(int16_t iTask_Position) {
    mStop_Board(10, iTask_Position);
}

void gStop_BroadcastBoard(int16_t iTask_Position) {
    mStop_Board(11, iTask_Position);
}

// A number outside 4 to 11 is ignored without an error.
void gStart_Board(int16_t iTask, bool bAdditional, bool bRestore) {
    if (iTask >= 4 && iTask <= 11)
        mStart_Board(iTask, bAdditional, bRestore);
}

// The task number is filtered here, the position only in mStop_Board.
void gStop_Board(int16_t iTask, int16_t iTask_Position) {
    if (iTask >= 4 && iTask <= 11)
        mStop_Board(iTask, iTask_Position);
}

} // namespace ty
