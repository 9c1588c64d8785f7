#include "network/director_link.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "console/frm_session_manager.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/lift_order.h"
#include "engine/pending_saves.h"
#include "engine/saved_contents.h"
#include "engine/session_files.h"
#include "engine/session_names.h"
#include "engine/session_status.h"
#include "engine/text_files.h"
#include "engine/text_utilities.h"
#include "network/director_officials.h"
#include "network/director_upload.h"
#include "network/master_messages.h"
#include "network/message_frame.h"
#include "network/net_trap.h"
#include "network/tcp_transport.h"
#include "shell/network_globals.h"

namespace ty {

namespace {

namespace fs = std::filesystem;

// The handlers, declared here so that the table can come first; each is defined further down.
using DirectorItem = void(int16_t iSlot, std::string& sPayload);
DirectorItem mSession_List_Asked, mUpload_Header, mUpload_Athlete, mUpload_Complete,
    mUpload_Companion_Athlete, mUpload_Companion_Complete;
DirectorItem mOfficials_Begin, mOfficial_Row, mOfficials_Complete, mOfficial_Update, mRoster_Begin,
    mRoster_Row, mRoster_Complete, mDuty_Update;
DirectorItem mSession_Asked, mSession_Deleted;

// Everything the master understands from the Director. Only the slot that holds the Director's
// role reaches this table (its receiver sees to it); what is not here goes on to the master's
// table of what any station may send. In demonstration mode every item is dropped here.
constexpr DispatchRow<DirectorItemHandler> kDirector_Items[] = {
    // The list of stored sessions.
    {"[RQ1]", mSession_List_Asked, kIdentified_Only, {kTask_DIR}},
    // An upload: its header, the main group's athletes and end, the companion group's.
    {"[SNW]", mUpload_Header, kIdentified_Only, {kTask_DIR}},
    {"[BSN]", mUpload_Header, kIdentified_Only, {kTask_DIR}},
    {"[AIN]", mUpload_Athlete, kIdentified_Only, {kTask_DIR}},
    {"[ASC]", mUpload_Complete, kIdentified_Only, {kTask_DIR}},
    {"[BAI]", mUpload_Companion_Athlete, kIdentified_Only, {kTask_DIR}},
    {"[BSC]", mUpload_Companion_Complete, kIdentified_Only, {kTask_DIR}},
    // Technical officials and the duty roster: whole lists, and single updates.
    {"[TSN]", mOfficials_Begin, kIdentified_Only, {kTask_DIR}},
    {"[TON]", mOfficial_Row, kIdentified_Only, {kTask_DIR}},
    {"[TSC]", mOfficials_Complete, kIdentified_Only, {kTask_DIR}},
    {"[TOU]", mOfficial_Update, kIdentified_Only, {kTask_DIR}},
    {"[DRN]", mRoster_Begin, kIdentified_Only, {kTask_DIR}},
    {"[DUN]", mRoster_Row, kIdentified_Only, {kTask_DIR}},
    {"[DRC]", mRoster_Complete, kIdentified_Only, {kTask_DIR}},
    {"[DUU]", mDuty_Update, kIdentified_Only, {kTask_DIR}},
    // A stored session fetched, or deleted.
    {"[SND]", mSession_Asked, kIdentified_Only, {kTask_DIR}},
    {"[DMP]", mSession_Deleted, kIdentified_Only, {kTask_DIR}},
    // Known to the Director's protocol; nothing for the master to do.
    {"[CMP]", nullptr, kIdentified_Only, {kTask_DIR}},
    {"[SDT]", nullptr, kIdentified_Only, {kTask_DIR}},
};

const std::string kFrm = "frmNet_TLY: ";
const std::string kData_Item_Procedure = "'frmNet_TLY: mProcess_Data_from_DIR'";

std::string mSession_Text(int16_t iSession, const std::string& sPlatform) {
    return "Session " + std::to_string(iSession) + " " + sPlatform;
}

int16_t miClamp16(std::size_t n) {
    return static_cast<int16_t>(std::min<std::size_t>(n, INT16_MAX));
}

bool mbExists(const std::string& sPath) {
    auto bExists = std::make_shared<bool>(false);
    EngineError error;
    if (!gbAsk_Data_Folder(
            sPath,
            [bExists, sPath] {
                std::error_code ec;
                *bExists = fs::exists(fs::symlink_status(sPath, ec));
            },
            error))
        return false;
    return *bExists;
}

// The open group's athletes only: nameless rows out, one blank row when none is left.
void mCompact_Current() {
    std::erase_if(gCURRENT, [](const AthleteRecord& a) { return a.sDisplay_Name.empty(); });
    if (gCURRENT.empty())
        gCURRENT.resize(1);
}

// The athletes kept aside beyond the platform's 50 go back behind the platform's, so that the
// session prepared again keeps them in its files (and a Director's row with their lot finds them).
void mFold_Extras_into_Current() {
    const std::vector<AthleteRecord> extras = gGroup_Overflow();
    mCompact_Current();
    for (const AthleteRecord& extra : extras) {
        if (extra.iSession != giSession_Number || extra.sPlatform != gsSession_Platform)
            continue;
        const bool bOn_Platform = std::any_of(gCURRENT.begin(), gCURRENT.end(), [&](const AthleteRecord& a) {
            return !a.sDisplay_Name.empty() && a.iStart_Number == extra.iStart_Number;
        });
        if (!bOn_Platform)
            gCURRENT.push_back(extra);
    }
    mCompact_Current();
}

// Both groups into gCOMBINED, the count stamped, the platform's 50 taken again. A merge changes
// no result, so the lift history stays in the order the attempts were really taken.
void mPrepare_Open_Session() {
    mCompact_Current();
    giAthlete_Count = miClamp16(giNamed_Athletes(gCURRENT));
    const std::vector<LiftSequenceRecord> history = gLift_Sequence;
    const int16_t iLast_Snatch = giLast_Snatch_Lifter;
    const int16_t iLast_Clean = giLast_Clean_Lifter;
    mPrepare_Session();
    gLift_Sequence = history;
    giLast_Snatch_Lifter = iLast_Snatch;
    giLast_Clean_Lifter = iLast_Clean;
}

// The open session changed by an upload: lift order, every station, displays and files. The
// stations hear of it first, so neither the repaint nor the disk holds the session back. The
// working copy is written before the group file: an upload may add athletes, and a working copy
// that lacks one its group file holds reads as damaged at the next start.
void mPublish_Open_Session(bool bCompanion) {
    gTidy_and_Sort_CURRENT();
    gTLY_Transmit_Session_to_All_Clients();
    gCall(gServices.gCopy_Current_to_Display, int16_t{-1}, false);
    gWrite_Current_and_Session(bCompanion);
}

void mAdd_Status_Row(int16_t iSession, const std::string& sPlatform, bool bComplete, bool bNot_Started) {
    const bool bListed = std::any_of(
        gSession_Status_Table.begin(), gSession_Status_Table.end(),
        [&](const SessionStatus& row) { return row.iSession == iSession && row.sPlatform == sPlatform; });
    if (!bListed)
        gAdd_by_Adding_Rule(gSession_Status_Table,
                            SessionStatus{iSession, sPlatform, false, bComplete, bNot_Started},
                            [](const SessionStatus& row) { return row.iSession < 1; });
}

// The list of stored sessions is not built again after the group completed last: that group found
// the data folder out of reach, at its own look or at an earlier part's (the station has said so
// once for the upload), or it is the open session's and its file was not saved (the box of files
// not saved tells the upload, and the folder's list would not show it). Built again, the list would
// ask the folder once more, and a folder out of reach would be told a second time.
bool mbList_Kept = false;

// The open session's group file (bCompanion: its companion group's) waits to be saved.
bool mbOpen_Group_Not_Saved(bool bCompanion) {
    const std::vector<std::string> pending = gPending_Save_Files();
    return std::find(pending.begin(), pending.end(),
                     gsSession_FileName(giSession_Number, gsSession_Platform, gsData_Folder,
                                        bCompanion ? "_B" : "_D")) != pending.end();
}

void mComplete_Main_Group() {
    const int16_t iSession = giPending_Session_Number;
    const std::string sPlatform = gsPending_Session_Platform;
    const std::string sProcedure = kFrm + "mProcess_Pending_Session";
    if (iSession == 0)
        return;
    // Its duty roster found the folder out of reach first: nothing of the upload is stored.
    if (gPending_Upload_Fate == UploadFate::Not_Reached) {
        mbList_Kept = true;
        return;
    }
    // Refused until stored: a failure on the way keeps the companion group out as well.
    gPending_Upload_Fate = UploadFate::Refused;
    if (giPending_Refused_Rows > 0) {
        gReport_Error(sProcedure, 5,
                      mSession_Text(iSession, sPlatform) + ": " + std::to_string(giPending_Refused_Rows) +
                          " athlete rows of the upload were refused; the upload was not stored, and the "
                          "stored group and its companion group are kept as they are.");
        return;
    }
    // An upload without athletes leaves a group it would be merged into, its files and the
    // stations as they are; where it replaces a group, it empties it.
    const bool bNothing_to_Merge = giNamed_Athletes(gPENDING) == 0;
    if (gbHeader_Names_Open_Session()) {
        if (!bNothing_to_Merge) {
            const GroupChange change;
            mFold_Extras_into_Current();
            mUpdate_Session_Information(gPENDING, gCURRENT, false);
            mPrepare_Open_Session();
            mPublish_Open_Session(false);
            mbList_Kept = mbOpen_Group_Not_Saved(false);
        }
        gPending_Upload_Fate = UploadFate::Stored;
        return;
    }
    // Stored by a folder whose disk went, the upload would land where no one finds it, or over a
    // session not seen; the station has said why it is not stored.
    if (!gbUpload_Reaches_Data_Folder()) {
        mbList_Kept = true;
        return;
    }
    const std::string sPath = gsSession_FileName(iSession, sPlatform, gsData_Folder, "_D");
    if (!mbExists(sPath)) {
        if (gWrite_Session(iSession, sPlatform, false, true)) {
            gPending_Upload_Fate = UploadFate::Stored;
            mAdd_Status_Row(iSession, sPlatform, gbUpload_Complete(gPENDING), gbUpload_Not_Started(gPENDING));
        }
        return;
    }
    // Whether the session has started is read from its file itself, which a list built
    // earlier may no longer match.
    std::vector<AthleteRecord> stored(1);
    if (!gRead_Stored_Session(iSession, sPlatform, stored)) {
        gReport_Error(sProcedure, 75,
                      mSession_Text(iSession, sPlatform) + ": the stored group " + sPath +
                          " could not be read; the upload was not stored.");
        return;
    }
    if (!gbUpload_Not_Started(stored)) {
        if (bNothing_to_Merge) {
            gPending_Upload_Fate = UploadFate::Stored;
            return;
        }
        mUpdate_Session_Information(gPENDING, stored, true);
    }
    if (gWrite_Session(iSession, sPlatform, false, true))
        gPending_Upload_Fate = UploadFate::Stored;
}

void mComplete_Companion_Group() {
    const int16_t iSession = giPending_Session_Number;
    const std::string sPlatform = gsPending_Session_Platform;
    if (iSession == 0)
        return;
    // The box of the main group has said that nothing of this upload is stored: the folder is
    // neither asked again nor written, even when it came back meanwhile.
    if (gPending_Upload_Fate == UploadFate::Not_Reached) {
        mbList_Kept = true;
        return;
    }
    if (giPending_B_Refused_Rows > 0) {
        gReport_Error(kFrm + "mProcess_Pending_B_Session", 5,
                      mSession_Text(iSession, sPlatform) + ": " + std::to_string(giPending_B_Refused_Rows) +
                          " athlete rows of the companion group were refused; the stored companion group "
                          "is kept as it is.");
        return;
    }
    // Beside a main group that was refused, a new companion group would make a session that was
    // never uploaded.
    if (gPending_Upload_Fate == UploadFate::Refused)
        return;
    if (!gbHeader_Names_Open_Session()) {
        if (!gbData_Folder_Reachable()) {
            mbList_Kept = true;
            return;
        }
        gWrite_Session(iSession, sPlatform, true, true);
        return;
    }
    const GroupChange change(true);
    mFold_Extras_into_Current();
    gEmpty_Array(gSESSION_B);
    mUpdate_Session_Information(gPENDING_B, gSESSION_B, false);
    gbB_Session_Present = !gSESSION_B[0].sFamily_Name.empty() || gSESSION_B.size() > 1;
    mPrepare_Open_Session();
    mPublish_Open_Session(true);
    mbList_Kept = mbOpen_Group_Not_Saved(true);
}

void mSend_Session_Request(int16_t iSlot, std::string& sPayload) {
    const UploadHeader header = gRead_Upload_Header(sPayload);
    mTransmit_Specified_Session(iSlot, header.iSession, header.sPlatform);
}

void mDelete_Session(std::string& sPayload) {
    const UploadHeader header = gRead_Upload_Header(sPayload);
    if (header.bOverflow)
        gReport_Error(kFrm + "mRemove_Session_Files", 6, "Overflow");
    else
        mRemove_Session_Files(header.iSession, header.sPlatform);
    mRefresh_Session_List();
    gTLY_Transmit_Session_Status();
}

void mSession_List_Asked(int16_t, std::string&) {
    gTLY_Transmit_Session_Status();
}

void mUpload_Header(int16_t, std::string& sPayload) {
    mTake_Upload_Header(sPayload);
}

void mUpload_Athlete(int16_t, std::string& sPayload) {
    mAdd_Athlete_to_Pending(sPayload, false);
}

void mUpload_Complete(int16_t, std::string&) {
    mProcess_Pending_Session();
    if (!mbList_Kept)
        mRefresh_Session_List();
    gTLY_Transmit_Session_Status();
}

void mUpload_Companion_Athlete(int16_t, std::string& sPayload) {
    mAdd_Athlete_to_Pending(sPayload, true);
}

void mUpload_Companion_Complete(int16_t, std::string&) {
    mProcess_Pending_B_Session();
    if (!mbList_Kept)
        mRefresh_Session_List();
}

void mOfficials_Begin(int16_t, std::string&) {
    mBegin_Officials_Upload();
}

void mOfficial_Row(int16_t, std::string& sPayload) {
    mProcess_Technical_Official(sPayload, false);
}

void mOfficials_Complete(int16_t, std::string&) {
    mComplete_Officials_Upload();
}

void mOfficial_Update(int16_t, std::string& sPayload) {
    mProcess_Technical_Official(sPayload, true);
}

void mRoster_Begin(int16_t, std::string& sPayload) {
    mBegin_Duty_Roster_Upload(sPayload);
}

void mRoster_Row(int16_t, std::string& sPayload) {
    mAdd_Duty_to_Received_Roster(sPayload);
}

void mRoster_Complete(int16_t, std::string&) {
    mProcess_Pending_Duty_Roster();
}

void mDuty_Update(int16_t, std::string& sPayload) {
    mProcess_Duty_Roster_Update(sPayload);
}

void mSession_Asked(int16_t iSlot, std::string& sPayload) {
    mSend_Session_Request(iSlot, sPayload);
}

void mSession_Deleted(int16_t, std::string& sPayload) {
    mDelete_Session(sPayload);
}

} // namespace

std::span<const DispatchRow<DirectorItemHandler>> gDirector_Item_Table() {
    return kDirector_Items;
}

bool gbHeader_Names_Open_Session() {
    return giPending_Session_Number > 0 && giPending_Session_Number == giSession_Number &&
           gsPending_Session_Platform == gsSession_Platform;
}

bool gbUpload_Reaches_Data_Folder() {
    if (gPending_Upload_Fate == UploadFate::Not_Reached)
        return false;
    if (gbData_Folder_Reachable())
        return true;
    gPending_Upload_Fate = UploadFate::Not_Reached;
    return false;
}

void mTake_Upload_Header(std::string& sPayload) {
    if (giPending_Session_Number != 0)
        return;
    const UploadHeader header = gRead_Upload_Header(sPayload);
    if (header.bOverflow) {
        gReport_Error(kData_Item_Procedure, 6, "Overflow");
        return;
    }
    if (header.iSession == 0) {
        gsPending_Session_Platform = header.sPlatform;
        return;
    }
    std::string sWhy;
    if (!gbValid_Session_Name(header.iSession, header.sPlatform, sWhy)) {
        gReport_Error(kData_Item_Procedure, 75, "Upload refused: " + sWhy);
        return;
    }
    giPending_Session_Number = header.iSession;
    gsPending_Session_Platform = header.sPlatform;
    giPending_Refused_Rows = 0;
    giPending_B_Refused_Rows = 0;
    gPending_Upload_Fate = UploadFate::None;
}

void mAdd_Athlete_to_Pending(const std::string& sData, bool bCompanion) {
    gNet_Trap(kFrm + "mAdd_Athlete_to_Pending", [&] {
        if (giPending_Session_Number == 0)
            return;
        std::vector<AthleteRecord>& buffer = bCompanion ? gPENDING_B : gPENDING;
        int16_t& iRefused = bCompanion ? giPending_B_Refused_Rows : giPending_Refused_Rows;
        AthleteRecord athlete;
        const UploadedAthlete read =
            gRead_Uploaded_Athlete(sData, giPending_Session_Number, gsPending_Session_Platform, athlete);
        if (read == UploadedAthlete::Other_Session)
            return;
        if (buffer.size() >= giMAX_UPLOAD_ROWS || read == UploadedAthlete::Unreadable) {
            if (iRefused < INT16_MAX)
                ++iRefused;
            return;
        }
        gAdd_by_Adding_Rule(buffer, athlete, [](const AthleteRecord& a) { return a.iSession <= 0; });
    });
}

void mProcess_Pending_Session() {
    mbList_Kept = false;
    gNet_Trap(kFrm + "mProcess_Pending_Session", [] { mComplete_Main_Group(); });
    gEmpty_Array(gPENDING);
    giPending_Refused_Rows = 0;
}

void mProcess_Pending_B_Session() {
    mbList_Kept = false;
    gNet_Trap(kFrm + "mProcess_Pending_B_Session", [] { mComplete_Companion_Group(); });
    giPending_Session_Number = 0;
    gsPending_Session_Platform.clear();
    gEmpty_Array(gPENDING);
    gEmpty_Array(gPENDING_B);
    giPending_Refused_Rows = 0;
    giPending_B_Refused_Rows = 0;
    gPending_Upload_Fate = UploadFate::None;
}

void gTLY_Transmit_Session_Status() {
    gNet_Trap(kFrm + "gTLY_Transmit_Session_Status", [] {
        gTLY_Transmit_to_DIR("[SRS]");
        for (std::size_t i = 0; i < gSession_Status_Table.size(); ++i) {
            const SessionStatus row = gSession_Status_Table[i];
            if (row.iSession > 0)
                gTLY_Transmit_to_DIR(gsSession_Status_Item(row));
        }
    });
}

void mTransmit_Specified_Session(int16_t iSlot, int16_t iSession, const std::string& sPlatform) {
    const std::string sProcedure = "'" + kFrm + "mTransmit_Specified_Session'";
    gNet_Trap(sProcedure, [&] {
        if (!gbNetwork_Valid || iSession < 1)
            return;
        if (iSession == giSession_Number && sPlatform == gsSession_Platform)
            return;
        std::string sWhy;
        if (!gbValid_Session_Name(iSession, sPlatform, sWhy)) {
            gReport_Error(sProcedure, 75, "Session refused: " + sWhy);
            return;
        }
        if (!gbData_Folder_Reachable())
            return;
        gTLY_Transmit_to_CLIENT(iSlot, "[SNW]" + gsNet_Integer(iSession) + ":" + sPlatform);
        std::vector<AthleteRecord> group(1);
        if (!gRead_Stored_Session(iSession, sPlatform, group)) {
            const std::string sPath = gsSession_FileName(iSession, sPlatform, gsData_Folder, "_D");
            if (!mbExists(sPath))
                gReport_Error(sProcedure, 53, "File not found: " + sPath);
            else if (!gbFile_Exists(sPath))
                gReport_Error(sProcedure, 75, "Path/File access error: " + sPath);
            return;
        }
        if (!group[0].sFamily_Name.empty()) {
            std::string sLine;
            for (const AthleteRecord& athlete : group) {
                if (athlete.sFamily_Name.empty())
                    continue;
                gWrite_Athlete_Data_to_String(athlete, sLine);
                gTLY_Transmit_to_CLIENT(iSlot, "[AIN]" + sLine);
            }
        }
        gTLY_Transmit_to_CLIENT(iSlot, "[ASC]");
    });
}

void mRemove_Session_Files(int16_t iSession, const std::string& sPlatform) {
    const std::string sProcedure = kFrm + "mRemove_Session_Files";
    gNet_Trap(sProcedure, [&] {
        std::string sWhy;
        if (!gbValid_Session_Name(iSession, sPlatform, sWhy)) {
            gReport_Error(sProcedure, 75, "Session refused: " + sWhy);
            return;
        }
        if (!gbData_Folder_Reachable())
            return;
        // The open session's companion group and records are never written again while it
        // runs: deleting its files would lose them.
        if (giSession_Number > 0 && iSession == giSession_Number && sPlatform == gsSession_Platform) {
            gReport_Error(sProcedure, 75,
                          mSession_Text(iSession, sPlatform) +
                              " is open on this master; its files were not deleted.");
            return;
        }
        for (const char* sSuffix : {"_D", "_B", "_R", "_J", "_U", "_T"}) {
            const std::string sPath = gsSession_FileName(iSession, sPlatform, gsData_Folder, sSuffix);
            // Asked where the data folder's file system is asked: apart from this thread on a share.
            struct Removal {
                bool bThere = false, bRegular = false, bRemoved = false;
                std::string sWhy;
            };
            auto removal = std::make_shared<Removal>();
            EngineError error;
            if (!gbAsk_Data_Folder(
                    sPath,
                    [removal, sPath] {
                        std::error_code ec;
                        const fs::file_status status = fs::symlink_status(sPath, ec);
                        removal->bThere = !ec && fs::exists(status);
                        removal->bRegular = removal->bThere && fs::is_regular_file(status);
                    },
                    error)) {
                gReport_Error(sProcedure, error.iNumber,
                              "Could not delete " + sPath + ": " + error.sDescription);
                continue;
            }
            if (!removal->bThere)
                continue;
            if (!removal->bRegular || !gbPath_In_Data_Folder(sPath)) {
                gReport_Error(sProcedure, 75,
                              sPath + " is not a session file of the data folder; it was kept.");
                continue;
            }
            if (!gbAsk_Data_Folder(
                    sPath,
                    [removal, sPath] {
                        std::error_code ec;
                        fs::remove(sPath, ec);
                        removal->bRemoved = !ec;
                        removal->sWhy = ec.message();
                    },
                    error))
                removal->sWhy = error.sDescription;
            if (!removal->bRemoved)
                gReport_Error(sProcedure, 75, "Could not delete " + sPath + ": " + removal->sWhy);
            else
                gNote_Removed_File(sPath);
        }
    });
}

void mRefresh_Session_List() {
    gRefresh_Stored_Sessions();
}

void gAbandon_Director_Upload() {
    giPending_Session_Number = 0;
    gsPending_Session_Platform.clear();
    gEmpty_Array(gPENDING);
    gEmpty_Array(gPENDING_B);
    giPending_Refused_Rows = 0;
    giPending_B_Refused_Rows = 0;
    gPending_Upload_Fate = UploadFate::None;
    gAbandon_Director_Officials_Upload();
}

bool gbProcess_Item_from_DIR(int16_t iSlot, const std::string& sTag, std::string& sPayload) {
    if (gbDemo_Mode)
        return true;
    const DispatchRow<DirectorItemHandler>* row = gpFind_Row(gDirector_Item_Table(), sTag);
    if (row == nullptr)
        return false;
    if (row->pHandler != nullptr)
        row->pHandler(iSlot, sPayload);
    return true;
}

} // namespace ty
