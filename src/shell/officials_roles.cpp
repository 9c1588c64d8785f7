#include "shell/officials_roles.h"

#include "engine/data_folder_checks.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/master_clock.h"
#include "platform/program_windows.h"
#include "shell/board_roles.h"
#include "shell/clock_setting.h"
#include "shell/error_trap.h"
#include "shell/frm_admin.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/role_windows.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"
#include "shell/task_placement.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

void mLabel_Window(TaskWindow* w, const char* sTask, const char* sSlot) {
    w->lblMy_Task->setText(sTask);
    w->lblTask_Position->setText(sSlot);
}

// The steps every client role takes once its window is initialised: join the master, show the
// window, the device table, the offer to reopen extra windows, the tick, the announcement.
void mJoin_and_Run(const QPointer<TaskWindow>& w) {
    gCall(gShell_Hooks.gCLIENT_Begin_Network_Operation);
    if (w)
        w->gActivate();
    gCall(gShell_Hooks.gLoad_USB_Device_Window);
    gCall(gShell_Hooks.gActivate_Restore_Offer);
    // The offer waits modally; an operator who closed the role meanwhile has stopped it.
    if (!w || gTask_Windows[0] != w)
        return;
    gStart_Heartbeat(false);
    gTransmit_My_ID();
}

// The first steps of every client role's stop: tick off, the windows' placements, colours and
// parameters saved, the device table gone, the settings file written, the master link down.
void mBegin_Client_Stop() {
    gStop_Heartbeat(false);
    gSave_TaskWindow_Coordinates();
    gSave_TaskWindow_Colors();
    gSave_Task_Parameters();
    gCall(gShell_Hooks.gUnload_USB_Device_Window);
    gWrite_Admin_File();
    // The settings and colours handed over are on the disk before the link goes, within the
    // patience: a stop must not leave them behind.
    gbData_Folder_Saves_Done();
    gCall(gShell_Hooks.gCLIENT_Deactivate_Network);
}

// Slot 0's window unloaded and the slot freed.
void mEnd_Client_Stop(QPointer<TaskWindow>& role_window) {
    if (role_window)
        gUnload_Window(role_window);
    if (gTask_Windows[0])
        gUnload_Window(gTask_Windows[0]);
    role_window = nullptr;
    gTask_Windows[0] = nullptr;
    giTask_Numbers[0] = -1;
    gsTask_Codes[0].clear();
}

// The session emptied, and back to the station selection window.
void mFinish_Client_Stop() {
    gInitialize_Session();
    gfrmAdmin().gActivate();
}

void mStart_TimeKeeper_Station() {
    giTask_Numbers[0] = 2;
    gsTask_Codes[0] = "TMK";
    gInitialize_Session();
    QPointer<TaskWindow> w = gTime_Keeper_Instance();
    gfrmTimeKeeper = w.data();
    gTask_Windows[0] = w;
    mLabel_Window(w, "2", "0");
    giTask_Window_Count = 1;
    giTimeKeeper_Control = 0;
    giClock_State = 0;
    giClock_Minutes = 1;
    giClock_Seconds = 0;
    giClock_Set_Minutes = 1;
    giClock_Set_Seconds = 0;
    w->gInitialize();
    mJoin_and_Run(w);
}

// The master's own Time Keeper window: no slot, shown only when the operator detaches it.
void mStart_Master_TimeKeeper() {
    TimeKeeperWindow* w = gTime_Keeper_Instance();
    gfrmTimeKeeper = w;
    mLabel_Window(w, "2", "-1");
    if (giTimeKeeper_Control == 2 || (giTimeKeeper_Control == 3 && giClock_State == 0))
        giClock_State = 1;
    // The master's clock is the clock now: a count a lost Time Keeper station may bring back is not.
    gNote_Since_Keeper_Heard(SinceKeeperHeard::Attempt_Changed);
    w->gInitialize();
    // A clock taken over while it runs runs on here: the set-up has shown its time.
    if (gbClock_Running) {
        giClock_State = 3;
        gCall(gServices.gTMK_Adjust_Buttons);
    }
    w->gMsg_Update_Display(11, {}, true);
    w->gMsg_Update_Display(12, {}, true);
    gCall(gShell_Hooks.gShow_lblMyTMK, true);
    gTransmit_My_ID();
    // The master takes the clock, from nobody or over from a Time Keeper station (which may not
    // answer for a while): it makes the setting owed the athlete up now. A running clock is not
    // set.
    gMake_Owed_Clock_Setting();
}

} // namespace

TimeKeeperWindow* gTime_Keeper_Instance() {
    QPointer<TimeKeeperWindow>& p = gfrmTimeKeeper_Instance;
    if (!p || gbUnloading_By_Code(p))
        p = gNew_TimeKeeper_Window();
    return p;
}

void gStart_Client() {
    gTrap("Clients: gStart_Client", [] {
        switch (giMy_Task) {
        case 1:
            gStart_Marshal();
            break;
        case 2:
            gStart_TimeKeeper();
            break;
        case 3:
            gStart_Jury();
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
            gStart_Board(giMy_Task, false, false);
            break;
        default:
            gQuit_Program();
            break;
        }
    });
}

void gStart_Marshal() {
    gTrap("Clients: gStart_Marshal", [] {
        giTask_Numbers[0] = 1;
        gsTask_Codes[0] = "MAR";
        gbMAR_Connected = true;
        gInitialize_Session();
        QPointer<TaskWindow> w = gNew_Marshal_Window();
        gfrmMarshal = w;
        gTask_Windows[0] = w;
        mLabel_Window(w, "1", "0");
        giTask_Window_Count = 1;
        gCall(gShell_Hooks.gSet_Card_Type, int16_t(0));
        gCall(gShell_Hooks.gLoad_Notification_Window);
        w->gInitialize();
        mJoin_and_Run(w);
    });
}

void gStart_Jury() {
    gTrap("Clients: gStart_Jury", [] {
        giTask_Numbers[0] = 3;
        gsTask_Codes[0] = "JUR";
        gbJUR_Connected = true;
        gInitialize_Session();
        QPointer<TaskWindow> w = gNew_Jury_Window();
        gfrmJury = w;
        gTask_Windows[0] = w;
        mLabel_Window(w, "3", "0");
        giTask_Window_Count = 1;
        w->gInitialize();
        mJoin_and_Run(w);
    });
}

void gStart_TimeKeeper() {
    gTrap("Clients: gStart_TimeKeeper", [] {
        if (giMy_Task == 2)
            mStart_TimeKeeper_Station();
        else
            mStart_Master_TimeKeeper();
    });
}

void gStop_Marshal() {
    gTrap("Clients: gStop_Marshal", [] {
        mBegin_Client_Stop();
        gCall(gShell_Hooks.gClose_Card_Window);
        gCall(gShell_Hooks.gUnload_Notification_Window);
        gShutdown_Additional_Tasks();
        mEnd_Client_Stop(gfrmMarshal);
        gbMAR_Connected = false;
        mFinish_Client_Stop();
    });
}

void gStop_Jury() {
    gTrap("Clients: gStop_Jury", [] {
        mBegin_Client_Stop();
        gShutdown_Additional_Tasks();
        mEnd_Client_Stop(gfrmJury);
        gbJUR_Connected = false;
        mFinish_Client_Stop();
    });
}

void gStop_TimeKeeper() {
    gTrap("Clients: gStop_TimeKeeper", [] {
        if (TimeKeeperWindow* tk = gTime_Keeper_Window())
            tk->tmrClock_Set_Delay->stop();
        if (giMy_Task == 2) {
            mBegin_Client_Stop();
            gShutdown_Additional_Tasks();
            mEnd_Client_Stop(gfrmTimeKeeper);
            mFinish_Client_Stop();
            return;
        }
        gCall(gShell_Hooks.gShow_lblMyTMK, false);
        if (QPointer<TaskWindow> w = gfrmTimeKeeper.data()) {
            w->lblMy_Task->setText("-1");
            // On the master the window's own close turns this into hiding it, so the same
            // window serves the next start.
            if (giMy_Task == 0)
                w->close();
            else
                gUnload_Window(w);
        }
        gfrmTimeKeeper = nullptr;
    });
}

} // namespace ty
