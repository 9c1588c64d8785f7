// Opening and closing a session on the master window: the session is read, shown and handed
// to every station, and on closing written back, its working copy removed and every station told.
// Files that could not be saved are tried again from here until they are.

#include "console/frm_tally_master.h"
#include "console/session_notices.h"
#include "console/unsaved_files_question.h"
#include "engine/athlete_arrays.h"
#include "engine/declarations.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/pending_saves.h"
#include "engine/session_files.h"
#include "engine/session_names.h"
#include "engine/session_predicates.h"
#include "engine/session_status.h"
#include "platform/event_handlers.h"
#include "platform/held_for_act.h"
#include "platform/message_box.h"
#include "platform/share_wait.h"
#include "platform/shown_text.h"
#include "shell/display_push.h"
#include "shell/error_trap.h"
#include "shell/tally_master_state.h"

namespace ty {

namespace {

// What the reads of a session tell when they fail: once the operator gave up the wait for the share,
// each read after it fails so, and none of it is news.
const char* const kRead_Failure_Titles[] = {
    "ERROR in procedure TallyMaster: gRead_Session",
    "ERROR in procedure 'TallyMaster: mRead_Session_File'",
    "ERROR in procedure 'TallyMaster: mRead_Record_File'",
    "ERROR in procedure 'TallyMaster: mRead_Duty_Roster_File'",
    "ERROR in procedure 'TallyMaster: mRead_Officials_File'",
    kData_Folder_Not_Read_Title,
};

// Reads the session; false, nothing opened and nothing told but one line, when the operator gave
// up the wait for the share meanwhile. A group read whole before that is not opened either: its
// companion group, roster or officials may be what was left unread, and closing the session would
// write them back empty.
bool mbRead_Unless_Cancelled(int16_t iSession, const std::string& sPlatform, bool& bRead) {
    {
        const MsgBoxHold hold;
        bRead = gRead_Session(iSession, sPlatform);
        if (!gbAct_Cancelled())
            return true;
        for (const char* sTitle : kRead_Failure_Titles)
            hold.gWithdraw(QString::fromLatin1(sTitle));
    }
    giSession_Number = 0;
    gsSession_Platform.clear();
    giAthlete_Count = 0;
    gbB_Session_Present = false;
    giCompetition_Status = 0;
    gTell_Session_Not_Opened(iSession, sPlatform);
    return false;
}

// Why the close left the session open, its working copy still in the data folder: the removal did
// not answer in time or was given up, or the folder refused it.
std::string msCopy_Kept(const EngineError& why, bool bCancelled) {
    const std::string sCopy = "the session's working copy " + std::string(gsCURRENT_FILE_NAME);
    if (bCancelled)
        return "the disk or share holding the data folder " + gsData_Folder + " " + gsData_Folder_Stands() +
               ", and the wait for the removal of " + sCopy + " there was given up.";
    if (why.iNumber == 68 || why.iNumber == 71)
        return "the disk or share holding the data folder " + gsData_Folder + " " + gsData_Folder_Stands() +
               ", so " + sCopy + " could not be removed there.";
    return sCopy + " could not be removed from the data folder " + gsData_Folder + " (error " +
           std::to_string(why.iNumber) + ": " + why.sDescription + ").";
}

} // namespace

bool frmTallyMaster::gTLY_Open_Session() {
    bool bNot_Cancelled = true;
    gTrap("frmTallyMaster: gTLY_Open_Session", [&] {
        const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
        const int16_t iSession = giSession_Number;
        const std::string sPlatform = gsSession_Platform;
        bool bRead = false;
        bNot_Cancelled = mbRead_Unless_Cancelled(iSession, sPlatform, bRead);
        if (!bNot_Cancelled)
            return;
        // A session whose athlete file has gone since it was listed (or cannot be read) is not
        // opened: the reader has said why, and the previous group left in the arrays must not be
        // written or sent under this number. No session is open then.
        if (!bRead && !gbDemo_Mode) {
            giSession_Number = 0;
            gsSession_Platform.clear();
            return;
        }
        if (giSession_Number <= 0)
            return;
        gWithdraw_Not_Opened(giSession_Number, gsSession_Platform);
        gSet_Display_Mode();
        gTidy_and_Sort_CURRENT();
        // The stations get the session before the disk and the repaint take their time.
        gCall(gServices.gTLY_Transmit_Session_to_All_Clients);
        gWrite_Current();
        gCopy_Current_to_Display(-1, false);
        gSet_Initial_Display_Colors(-1);
        gAdjust_Display_for_New_Session();
        const bool bComplete = gbSession_Complete(gCURRENT);
        const bool bNot_Started = gbSession_Virgin(gCURRENT);
        if (!gbDemo_Mode) {
            gUpdate_Session_Status(giSession_Number, gsSession_Platform, bComplete, bNot_Started);
            if (gbDIR_Connected)
                gCall(gServices.gTLY_Transmit_Session_Status);
        }
    });
    return bNot_Cancelled;
}

bool frmTallyMaster::gTLY_Close_Session() {
    bool bGoes_On = false;
    gTrap("frmTallyMaster: gTLY_Close_Session", [&] {
        if (giSession_Number <= 0)
            return;
        const int16_t iClosed_Session = giSession_Number;
        const std::string sClosed_Platform = gsSession_Platform;
        // What an earlier close of it told is told anew by this one, as it ends.
        gWithdraw_Not_Closed(iClosed_Session, sClosed_Platform);
        SessionFilesClosed closed = SessionFilesClosed::Kept_Open;
        EngineError not_removed{0, {}};
        bool bCancelled = false;
        {
            // What the act raises, but its question, comes once it is over, beside the windows: no box
            // of its own holds what the stations send, which waits for the act's end alone.
            const MsgBoxHold hold;
            const ShareWaitAct act(QStringLiteral("Close Session"), ActHolds::Items);
            // Writes the session's files and then removes the working copy, but only once its group
            // is safely saved; in demonstration mode no file is touched, a real working copy included.
            // What would be lost once the saves were waited for is asked of the operator first, in
            // front; a wait given up asks nothing and closes nothing, whenever Cancel is pressed.
            closed = gClose_Session_Files(
                [this] {
                    // The question waits for the operator, not for the folder, the session still whole:
                    // what the stations send meanwhile is handled as it comes.
                    const ItemsLetThrough let_through;
                    return !gbAct_Cancelled() && gbMay_Drop_Unsaved_Files(SavesDropped::Session_Close, this);
                },
                [] { return !gbAct_Cancelled(); }, &not_removed);
            bCancelled = gbAct_Cancelled();
        }
        switch (closed) {
        case SessionFilesClosed::Kept_Open:
            // Kept open as the operator answered is what was asked; a wait given up is told.
            if (bCancelled)
                gTell_Session_Not_Closed(iClosed_Session, sClosed_Platform,
                                         "the disk or share holding the data folder " + gsData_Folder + " " +
                                             gsData_Folder_Stands() + ", and the wait for it was given up.");
            return;
        case SessionFilesClosed::Copy_Kept:
            // The session stays open as the disk holds it. Its removal may still land on a folder that
            // answers late: the working copy is written again behind it, in the folder's own order.
            gWrite_Current();
            gTell_Session_Not_Closed(iClosed_Session, sClosed_Platform, msCopy_Kept(not_removed, bCancelled));
            return;
        case SessionFilesClosed::Closed:
        case SessionFilesClosed::Failed:
            break;
        }
        bGoes_On = !bCancelled;
        const bool bComplete = gbSession_Complete(gCURRENT);
        const bool bNot_Started = gbSession_Virgin(gCURRENT);

        giSession_Number = 0;
        gsSession_Platform.clear();
        giAthlete_Count = 0;
        gbB_Session_Present = false;
        giCompetition_Status = 0;

        mReset_Grid();
        gAdjust_Display_Size_Parameters();
        gTitle_Row_Snatch();
        gSet_Display_Colors();
        gAdjust_Buttons();
        gCall(gTLY_Hooks.gDeactivate_Card);
        gCall(gTLY_Hooks.gClear_Notifications);
        gClose_Session_on_Clients();
        if (!gbDemo_Mode) {
            gUpdate_Session_Status(iClosed_Session, sClosed_Platform, bComplete, bNot_Started);
            if (gbDIR_Connected)
                gCall(gServices.gTLY_Transmit_Session_Status);
        }
    });
    return bGoes_On;
}

void frmTallyMaster::gPending_Saves_Changed() {
    if (!gbSaves_Pending())
        tmrSave_Retry->stop();
    else if (!tmrSave_Retry->isActive())
        tmrSave_Retry->start();
    // The failure of a decision's saves is told once all of them were tried, in one box; a box
    // raised here could also interrupt the decision half-way.
    if (mbSave_Report_Posted)
        return;
    mbSave_Report_Posted = true;
    gAfter_Handlers(this, [this] {
        mbSave_Report_Posted = false;
        gTrap("frmTallyMaster: gReport_Pending_Saves", [] { gReport_Pending_Saves(); });
    });
}

void frmTallyMaster::tmrSave_Retry_Timer() {
    gTrap("frmTallyMaster: tmrSave_Retry_Timer", [] { gRetry_Pending_Saves(); });
}

} // namespace ty
