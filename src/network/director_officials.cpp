#include "network/director_officials.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/athlete_arrays.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/officials_roster.h"
#include "engine/session_files.h"
#include "engine/session_names.h"
#include "engine/text_files.h"
#include "network/director_link.h"
#include "network/director_upload.h"
#include "network/master_messages.h"
#include "network/net_trap.h"
#include "shell/network_hooks.h"

namespace ty {

namespace {

const std::string kFrm = "frmNet_TLY: ";

bool mbOfficial_Blank(const TechnicalOfficialRecord& o) {
    return o.sFamily_Name.empty();
}

void mCount_Refused(int16_t& iRefused) {
    if (iRefused < INT16_MAX)
        ++iRefused;
}

// The officials window, and the duty-roster window when the upload in hand is the open session's.
void mRefresh_Officials_Windows() {
    gCall(gNet_Hooks.gUpdate_Official);
    if (gbHeader_Names_Open_Session())
        gCall(gNet_Hooks.gUpdate_Roster);
}

// A duty update for a session that is not open: the rows with its title in that session's stored
// roster take it; no row is added. The roster upload in hand, if any, is left as it is.
void mPatch_Stored_Roster(const DutyRecord& entry) {
    const std::string sProcedure = kFrm + "mProcess_Duty_Roster_Update";
    std::string sWhy;
    if (!gbValid_Session_Name(entry.iSession, entry.sPlatform, sWhy)) {
        gReport_Error(sProcedure, 75, "Session refused: " + sWhy);
        return;
    }
    // Nothing of a folder whose disk went is looked at, read or written: a detached mount still
    // answers a read, and the write that follows cannot land; the station has said why.
    if (!gbData_Folder_Reachable())
        return;
    const std::string sPath = gsSession_FileName(entry.iSession, entry.sPlatform, gsData_Folder, "_J");
    auto bExists = std::make_shared<bool>(false);
    EngineError asked;
    gbAsk_Data_Folder(
        sPath,
        [bExists, sPath] {
            std::error_code ec;
            *bExists = std::filesystem::exists(std::filesystem::symlink_status(sPath, ec));
        },
        asked);
    if (!*bExists) {
        gReport_Error(sProcedure, 53, "File not found: " + sPath);
        return;
    }
    std::vector<DutyRecord> working(1);
    if (!gRead_Stored_Duty_Roster(entry.iSession, entry.sPlatform, working))
        return;
    for (DutyRecord& row : working)
        if (row.sTitle == entry.sTitle)
            row = entry;
    std::swap(gDuty_Roster_Received, working);
    gWrite_Duty_Roster(entry.iSession, entry.sPlatform, true, false);
    std::swap(gDuty_Roster_Received, working);
}

} // namespace

void mBegin_Officials_Upload() {
    gbOfficials_Upload_Begun = true;
    gEmpty_Array(gTechnical_Officials_Received);
    giOfficials_Refused_Rows = 0;
}

void mProcess_Technical_Official(const std::string& sOfficial, bool bUpdate) {
    const std::string sProcedure = kFrm + "mProcess_Technical_Official";
    gNet_Trap(sProcedure, [&] {
        TechnicalOfficialRecord official;
        const bool bRead = gbRead_Uploaded_Official(sOfficial, official);
        if (!bUpdate && gbOfficials_Upload_Begun) {
            if (!bRead || gTechnical_Officials_Received.size() >= giMAX_UPLOAD_ROWS)
                mCount_Refused(giOfficials_Refused_Rows);
            else
                gAdd_by_Adding_Rule(gTechnical_Officials_Received, official, mbOfficial_Blank);
            return;
        }
        if (!bRead) {
            gReport_Error(sProcedure, 13, "Official refused: \"" + sOfficial + "\" names no official.");
            return;
        }
        if (!bUpdate) {
            gAdd_by_Adding_Rule(gTechnical_Officials, official, mbOfficial_Blank);
            gWrite_Technical_Officials(giSession_Number, gsSession_Platform, false);
            return;
        }
        // The Director's own change waits in the queue, unmarked, and goes back to it with the
        // next change made at the stations.
        if (giSession_Number > 0) {
            gAdd_by_Adding_Rule(gOfficials_Update_Pending, official, mbOfficial_Blank);
            gWrite_Technical_Officials(giSession_Number, gsSession_Platform, true);
        }
        mRefresh_Officials_Windows();
    });
}

void mComplete_Officials_Upload() {
    const std::string sProcedure = kFrm + "mComplete_Officials_Upload";
    gNet_Trap(sProcedure, [&] {
        if (gbOfficials_Upload_Begun) {
            gbOfficials_Upload_Begun = false;
            std::vector<TechnicalOfficialRecord> received;
            received.swap(gTechnical_Officials_Received);
            gEmpty_Array(gTechnical_Officials_Received);
            const int16_t iRefused = giOfficials_Refused_Rows;
            giOfficials_Refused_Rows = 0;
            if (iRefused > 0) {
                gReport_Error(sProcedure, 5,
                              std::to_string(iRefused) +
                                  " official rows of the upload were refused; the officials list is kept as "
                                  "it is.");
                return;
            }
            gTechnical_Officials = std::move(received);
            gWrite_Technical_Officials(giSession_Number, gsSession_Platform, false);
        }
        gSort_Technical_Officials_by_Name();
        mRefresh_Officials_Windows();
        mTransmit_Technical_Officials_to_All_Clients();
    });
}

void mBegin_Duty_Roster_Upload(std::string& sPayload) {
    mTake_Upload_Header(sPayload);
    gEmpty_Array(gDuty_Roster_Received);
    gbDuty_Roster_Upload_Begun = true;
    giDuty_Roster_Refused_Rows = 0;
}

void mAdd_Duty_to_Received_Roster(const std::string& sDuty) {
    gNet_Trap(kFrm + "mAdd_Duty_to_Received_Roster", [&] {
        if (gDuty_Roster_Received.size() >= giMAX_UPLOAD_ROWS ||
            !gbRead_Uploaded_Duty(sDuty, gDIR_Duty_Entry)) {
            mCount_Refused(giDuty_Roster_Refused_Rows);
            return;
        }
        gAdd_Duty_to_Duty_Roster(gDIR_Duty_Entry, gDuty_Roster_Received);
    });
}

void mProcess_Pending_Duty_Roster() {
    const std::string sProcedure = kFrm + "mProcess_Pending_Duty_Roster";
    gNet_Trap(sProcedure, [&] {
        const int16_t iSession = giPending_Session_Number;
        const std::string sPlatform = gsPending_Session_Platform;
        // Without its "[DRN]" the received roster is still an earlier upload's.
        if (!gbDuty_Roster_Upload_Begun) {
            gReport_Error(sProcedure, 5, "A duty roster closed without being begun; it was not stored.");
            return;
        }
        if (giDuty_Roster_Refused_Rows > 0) {
            gReport_Error(sProcedure, 5,
                          std::to_string(giDuty_Roster_Refused_Rows) +
                              " duty rows of the roster were refused; the stored roster is kept as it is.");
            return;
        }
        if (iSession == 0) {
            gReport_Error(sProcedure, 5, "The duty roster names no session; it was not stored.");
            return;
        }
        // A session not open keeps its roster in its file only: with the data folder out of reach,
        // the station's look has told the upload not stored, and the write would be a second box.
        if (!gbHeader_Names_Open_Session() && !gbUpload_Reaches_Data_Folder())
            return;
        gWrite_Duty_Roster(iSession, sPlatform, true, false);
        if (gbHeader_Names_Open_Session()) {
            gDuty_Roster = gDuty_Roster_Received;
            gSort_Duty_Roster_by_Introduction();
            mTransmit_Duty_Roster_to_All_Clients();
            gCall(gNet_Hooks.gUpdate_Roster);
        }
        gCall(gNet_Hooks.gUpdate_Official);
    });
    gbDuty_Roster_Upload_Begun = false;
    giDuty_Roster_Refused_Rows = 0;
}

void mProcess_Duty_Roster_Update(const std::string& sDuty) {
    const std::string sProcedure = kFrm + "mProcess_Duty_Roster_Update";
    gNet_Trap(sProcedure, [&] {
        if (!gbRead_Uploaded_Duty(sDuty, gDIR_Duty_Entry)) {
            gReport_Error(sProcedure, 13, "Duty refused: \"" + sDuty + "\" names no duty.");
            return;
        }
        const DutyRecord entry = gDIR_Duty_Entry;
        const bool bOpen = giSession_Number > 0 && entry.iSession == giSession_Number &&
                           entry.sPlatform == gsSession_Platform;
        if (!bOpen) {
            // The stations hold the open session's roster only and apply a duty by its title:
            // another session's duty must not reach them.
            mPatch_Stored_Roster(entry);
            return;
        }
        gUpdate_Duty_Roster(entry);
        gWrite_Duty_Roster(giSession_Number, gsSession_Platform, false, false);
        mTransmit_Duty_Update(entry, false, true);
        gCall(gNet_Hooks.gUpdate_Official);
        gCall(gNet_Hooks.gUpdate_Roster);
    });
    gErase_Duty(gDIR_Duty_Entry);
}

void gAbandon_Director_Officials_Upload() {
    gbOfficials_Upload_Begun = false;
    gEmpty_Array(gTechnical_Officials_Received);
    giOfficials_Refused_Rows = 0;
    gEmpty_Array(gDuty_Roster_Received);
    gbDuty_Roster_Upload_Begun = false;
    giDuty_Roster_Refused_Rows = 0;
}

} // namespace ty
