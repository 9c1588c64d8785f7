/*
 * Connects the engine and the shell to the master window, the notification window and the display
 * push by filling hook members with lambdas. The lambdas capture nothing and look their window up
 * at each call, so they hold no pointer that could outlive it. The hooks for the master's buttons
 * do nothing while there is no master window. gWire_Master_Console runs the other two wiring
 * functions, so one call to it fills everything here.
 */
#include "app/wiring.h"

#include "cards/card_access.h"
#include "console/frm_introduction.h"
#include "console/frm_notification.h"
#include "console/frm_session_manager.h"
#include "console/frm_tally_master.h"
#include "console/unsaved_files_question.h"
#include "data_folder/data_folder_hooks.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "shell/display_push.h"
#include "shell/network_globals.h"
#include "shell/shell_hooks.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_hooks.h"

namespace ty {

namespace {

// Null when there is no master window or the stored window is of another class, so a caller must
// allow for null.
frmTallyMaster* mMaster() {
    return qobject_cast<frmTallyMaster*>(gfrmTallyMaster.data());
}

void mWire_Notifications() {
    gShell_Hooks.gLoad_Notification_Window = [] { gLoad_Notification_Window(); };
    gShell_Hooks.gUnload_Notification_Window = [] { gUnload_Notification_Window(); };
    gTLY_Hooks.gInitialize_Notification = [] { gfrmNotification().gInitialize(); };
    gTLY_Hooks.gAcknowledge_Notification = [] { gfrmNotification().gAcknowledge(); };
    // Clearing a window that was never loaded has nothing to clear; it is not loaded for it.
    gTLY_Hooks.gClear_Notifications = [] {
        if (frmNotification* n = gfrmNotification_If_Loaded())
            n->gClear_Notifications();
    };
    // A hidden window is left alone, since raise() changes only the stacking order and would not
    // show it.
    gTLY_Hooks.gNotification_to_Front = [] {
        if (frmNotification* n = gfrmNotification_If_Loaded(); n && n->isVisible())
            n->raise();
    };
    gServices.gNotify_User = [] { gfrmNotification().gNotify_User(); };
    gServices.gClear_Old_Notifications = [](int16_t iStart) {
        if (frmNotification* n = gfrmNotification_If_Loaded())
            n->gClear_Old_Notifications(iStart);
    };
}

} // namespace

// Needs no master window, so it can also be wired on its own; a second call merely stores the same
// hooks again.
void gWire_Display_Push() {
    gServices.gCopy_Current_to_Display = [](int16_t iSlot, bool bForce) {
        gCopy_Current_to_Display(iSlot, bForce);
    };
    gServices.gUpdate_SBS_ATT = [] { gUpdate_SBS_ATT(); };
    gServices.gUpdate_My_Decision_Displays = [] { gUpdate_My_Decision_Displays(); };
    gShell_Hooks.gSet_Initial_Display_Colors = [](int16_t iSlot) { gSet_Initial_Display_Colors(iSlot); };
}

void gWire_Master_Console() {
    gWire_Display_Push();
    gServices.gAdjust_Buttons = [] {
        if (frmTallyMaster* m = mMaster())
            m->gAdjust_Buttons();
    };
    gShell_Hooks.gbMay_Lose_Results_at_Session_End = [] {
        return gbMay_Drop_Unsaved_Files(SavesDropped::Role_Stop, mMaster());
    };
    gServices.gPending_Saves_Changed = [] {
        if (frmTallyMaster* m = mMaster())
            m->gPending_Saves_Changed();
    };
    // Only the master lists the stored sessions, and tells the Director of them.
    gData_Folder_Hooks.gData_Folder_Reached_Again = [] {
        if (!mMaster())
            return;
        // The stored sessions are refreshed before the status goes out, and also when no Director
        // is connected; only the sending depends on the link.
        gRefresh_Stored_Sessions();
        if (gbDIR_Connected)
            gCall(gServices.gTLY_Transmit_Session_Status);
    };
    gServices.gSet_Challenge_Button = [] {
        if (frmTallyMaster* m = mMaster())
            m->gSet_Challenge_Button();
    };
    gServices.gTLY_Msg_Update_Display = [](int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
        if (frmTallyMaster* m = mMaster())
            m->gMsg_Update_Display(iMsgNumber, sMessage, bHide);
    };
    // The master's address banner reads the address the network check found for this station.
    gTLY_Hooks.gsMy_Host_IP = [] { return gMy_Host.sHostIP; };
    gTMK_Hooks.gAdjust_TLY_TMK_Buttons = [] {
        if (frmTallyMaster* m = mMaster())
            m->gAdjust_TLY_TMK_Buttons();
    };
    mWire_Notifications();
    // The introduction list gives way to the athlete card and keeps its rows.
    gCard_Hooks.gHide_Introduction_Window = [] {
        // Both tests matter: a list that was never loaded gives null, and one already hidden needs
        // nothing.
        if (frmIntroduction* f = gfrmIntroduction_If_Loaded(); f && f->isVisible())
            f->hide();
    };
}

} // namespace ty
