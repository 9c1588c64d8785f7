#include "shell/master_role.h"

#include "data_folder/data_folder_saves.h"
#include "engine/data_folder_checks.h"
#include "engine/declarations.h"
#include "engine/demo_session.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/lift_order.h"
#include "engine/pending_saves.h"
#include "engine/session_files.h"
#include "engine/session_predicates.h"
#include "engine/session_status.h"
#include "platform/file_system_questions.h"
#include "platform/held_for_act.h"
#include "platform/program_windows.h"
#include "platform/share_wait.h"
#include "platform/stop_deadline.h"
#include "platform/stop_requests.h"
#include "shell/error_trap.h"
#include "shell/frm_admin.h"
#include "shell/frm_timers.h"
#include "shell/role_windows.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// The steps the normal and the demonstration start share, up to the master's network.
void mStart_Master_Window() {
    gCall(gShell_Hooks.gTLY_Network_Check);
    giTask_Numbers[0] = 0;
    gsTask_Codes[0] = "TLY";
    gCall(gShell_Hooks.gAdopt_Own_Host_as_TLY);
    gInitialize_Session();
    TaskWindow* w = gNew_TallyMaster_Window();
    gfrmTallyMaster = w;
    gTask_Windows[0] = w;
    w->lblMy_Task->setText("0");
    w->lblTask_Position->setText("0");
    giTask_Window_Count = 1;
    gCall(gShell_Hooks.gSet_Card_Type, int16_t(0));
    gCall(gShell_Hooks.gLoad_Notification_Window);
    w->gInitialize();
    gCall(gShell_Hooks.gTLY_Activate_Network);
}

void mShow_Session() {
    gTidy_and_Sort_CURRENT();
    gCall(gServices.gCopy_Current_to_Display, int16_t(-1), false);
    gCall(gShell_Hooks.gSet_Initial_Display_Colors, int16_t(-1));
}

// The steps after the session is in place: settings file, window, devices, the offer to
// reopen the extra windows, and last the one-second tick.
void mFinish_Start() {
    gWrite_Admin_File();
    if (gfrmTallyMaster)
        gfrmTallyMaster->gActivate();
    gCall(gShell_Hooks.gLoad_USB_Device_Window);
    gCall(gShell_Hooks.gActivate_Restore_Offer);
    gStart_Heartbeat(true);
}

} // namespace

void gStart_TallyMaster() {
    gTrap("TallyMaster: gStart_TallyMaster", [] {
        const ShareWaitAct act(QStringLiteral("the master's start"), ActHolds::Items);
        mStart_Master_Window();
        if (gbSession_Already_Open()) {
            gRead_Current();
            mShow_Session();
        }
        gReAccess_Session_Status_All();
        mFinish_Start();
    });
}

void gStart_TallyMaster_Demo() {
    gTrap("TallyMaster: gStart_TallyMaster_Demo", [] {
        mStart_Master_Window();
        mLoad_Demo_Session_Data();
        mShow_Session();
        mFinish_Start();
    });
}

void gStop_TallyMaster() {
    gTrap("TallyMaster: gStop_TallyMaster", [] {
        const ShareWaitAct act(QStringLiteral("the master's close"), ActHolds::Items);
        gSave_TaskWindow_Coordinates();
        gSave_Task_Parameters();
        const bool bStopping = gbStop_Requested();
        const std::string sStopping =
            bStopping ? "The program stops" : "The master's role stops (the station selection comes back)";
        // A stop's time is bounded: the session files go first, alone, so that a slow stick writes
        // the results before anything else (its next save carries them only, not the settings and
        // colours too). Their last try is made now and waited for; all saved, that is told now, as
        // the last try below would; what still fails is told as lost below, with the settings and
        // colours.
        if (bStopping) {
            if (gbSaves_Pending())
                gRetry_Pending_Saves();
            gbData_Folder_Saves_Done();
            if (!gbFiles_Wait_to_Be_Saved())
                gReport_Pending_Saves();
        }
        std::vector<FileNotWritten> not_written;
        // The settings and colours follow, at a stop only while its time for its waits lasts: begun
        // past it, their saves could only leave their temporary files behind.
        const bool bSettings = !bStopping || FileSystemClock::now() < gStop_Waits_Until();
        if (bSettings) {
            WriteErrorsGathered gathered;
            {
                const SavesTogether together;
                gSave_TaskWindow_Colors();
                gWrite_Admin_File();
            }
            // Handed over: their answers within the patience come here, so that a failure is
            // gathered with the others; on a share that answers slowly the rest goes on by itself
            // rather than hold the station selection, and behind a save the operator gave up (the
            // results lost) none is waited for. At a stop, until its time for its waits has passed.
            gbSaves_Done_Within_Patience();
            // A failure told meanwhile may be an earlier content's, while the one just handed over
            // goes on by itself: that file is written still, and named by nothing as lost.
            not_written = gFiles_Not_Written(gathered.gFiles());
        } else {
            gShow_Error_Box("TallyMaster: files not saved",
                            sStopping +
                                " and its time to stop has passed: the settings and the windows' "
                                "colours changed since their last save in the data folder " +
                                gsData_Folder + " are not kept.",
                            CompetitionMessage::File_Not_Saved);
        }
        // Files that could not be saved get a last try; what still fails is told as lost, in the one
        // box that names the colour and settings files not saved as well. Only the master's role
        // stops here, unless the program is stopping.
        gStop_Pending_Saves(sStopping, not_written);
        // What was told lost is not written after all; what is merely slow is saved still.
        gDrop_Saves_Told_Failed();
        gCall(gShell_Hooks.gUnload_USB_Device_Window);
        // What the stations and the referee system sent while the close waited would be handled
        // by no master, or against the session it resets: the role has gone as far as they know, as
        // if the close had taken no time; what would have changed the session is named to the
        // operator as not applied.
        gDrop_Held_Work();
        gClose_Session_on_Clients();
        gCall(gShell_Hooks.gTLY_Deactivate_Network);
        gCall(gShell_Hooks.gClose_Card_Window);
        gCall(gShell_Hooks.gUnload_Notification_Window);
        gShutdown_Additional_Tasks();
        if (gfrmTallyMaster)
            gUnload_Window(gfrmTallyMaster);
        if (gTask_Windows[0])
            gUnload_Window(gTask_Windows[0]);
        gfrmTallyMaster = nullptr;
        gTask_Windows[0] = nullptr;
        giTask_Numbers[0] = -1;
        gsTask_Codes[0].clear();
        gCall(gShell_Hooks.gClear_MAR_Connected);
        gInitialize_Session();
        gfrmAdmin().gActivate();
        gStop_Heartbeat(true);
    });
}

} // namespace ty
