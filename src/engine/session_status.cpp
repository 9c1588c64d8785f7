#include "engine/session_status.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/pending_saves.h"
#include "engine/session_files.h"
#include "engine/session_names.h"
#include "engine/text_files.h"
#include "engine/text_utilities.h"

namespace ty {

namespace {

bool mbIs_Open(const SessionStatus& row) {
    return row.iSession >= 1 && row.iSession == giSession_Number && row.sPlatform == gsSession_Platform;
}

// "SESS", anything, "_D", ".txt".
bool mbIs_Session_File_Name(const std::string& sName) {
    return sName.size() >= 10 && sName.compare(0, 4, "SESS") == 0 &&
           sName.compare(sName.size() - 6, 6, "_D.txt") == 0;
}

// The session a file's name gives ("SESS05RED_D.txt": 5 on RED), for a damaged file whose lines
// name none; both stay as they are when the name is not one the writer gives.
void mSession_from_File_Name(const std::string& sPath, int16_t& iSession, std::string& sPlatform) {
    const std::string sName = std::filesystem::path(sPath).filename().string();
    const std::string sStem = sName.substr(4, sName.size() - 10); // between "SESS" and "_D.txt"
    const std::size_t n = sStem.find_first_not_of("0123456789");
    if (n == 0 || n == std::string::npos || n > 5)
        return;
    const long lSession = std::stol(sStem.substr(0, n));
    const std::string sRest = sStem.substr(n);
    // The entry's own name counts, not where a link of that name points.
    std::string sWhy;
    if (!gbValid_Session_Name_Text(lSession, sRest, sWhy) ||
        gsSession_FileName(static_cast<int16_t>(lSession), sRest, "", "_D") != "/" + sName)
        return;
    iSession = static_cast<int16_t>(lSession);
    sPlatform = sRest;
}

// A disk or share that fails, goes or does not answer in time while the list is made is the data
// folder that cannot be read, whichever call met it: told once, in the folder's box (unless the
// station told it already), and the list stays empty as that box says.
bool mbFolder_Fails(const EngineError& error) {
    return error.bTold || error.iNumber == 57 || error.iNumber == 68 || error.iNumber == 71;
}

void mTell_Folder_Not_Read(const EngineError& error) {
    if (!error.bTold)
        gShow_Error_Box(kData_Folder_Not_Read_Title, gsData_Folder_Not_Read_Text(error),
                        CompetitionMessage::None);
}

void mAdd_Row(const SessionStatus& row) {
    if (gSession_Status_Table.empty() || gSession_Status_Table[0].iSession < 1)
        gSession_Status_Table.assign(1, row);
    else
        gSession_Status_Table.push_back(row);
}

} // namespace

void gReAccess_Session_Status_All() {
    gSession_Status_Table.assign(1, SessionStatus{});
    // A folder whose disk went lists nothing, and the station has said why.
    if (gbDemo_Mode || gsData_Folder.empty() || !gbData_Folder_Reachable())
        return;
    try {
        // Every file is looked at and read in the one question that lists the folder: on a share,
        // a question a call would cost a hand-over each. The files after one whose read met the
        // folder's failure are not read: the list is given up there.
        FolderFiles found;
        EngineError error;
        if (!gbRead_Folder_Files(
                gsData_Folder, mbIs_Session_File_Name,
                [](const FolderFile& file) {
                    return file.bLooked && !file.bRead && mbFolder_Fails(file.error);
                },
                found, error)) {
            mTell_Folder_Not_Read(error);
            return;
        }
        if (found.listing) {
            // A disk or share that fails is told as the folder that cannot be read, with what to do.
            const int iError = found.listing.value();
            if (iError == EIO || gbDevice_Unavailable(iError))
                mTell_Folder_Not_Read(
                    iError == EIO ? EngineError{57, "Device I/O error"}
                                  : EngineError{68, "Device unavailable (" + found.listing.message() + ")"});
            else
                gReport_Error("'TallyMaster: gReAccess_Session_Status_All'", 76,
                              "Path not found: " + gsData_Folder + " (" + found.listing.message() + ")");
            return;
        }

        std::vector<AthleteRecord> athletes;
        bool bFolder_Failed = false;
        const ReadFailureTold fFolder_Failed = [&bFolder_Failed](const EngineError& error) {
            if (!mbFolder_Fails(error))
                return false;
            mTell_Folder_Not_Read(error);
            bFolder_Failed = true;
            return true;
        };
        for (const FolderFile& file : found.files) {
            const std::string& sPath = file.sPath;
            std::string sDamage;
            const GroupRead read = mRead_Session_File(
                file, athletes, sDamage, "The session is left out of the list of sessions.", fFolder_Failed);
            if (bFolder_Failed) {
                gSession_Status_Table.assign(1, SessionStatus{});
                return;
            }
            if (read == GroupRead::Missing || read == GroupRead::Unreadable)
                continue;
            SessionStatus row{athletes[0].iSession, athletes[0].sPlatform, false, true, true};
            if (read == GroupRead::Damaged) {
                // Listed, so that the operator sees why it does not open; no box, as the list is
                // built again on every refresh.
                row.bDamaged = true;
                row.sDamage = sPath + " is damaged: " + sDamage;
                row.sDamaged_File = sPath;
                row.bComplete = row.bNot_Started = false;
                if (row.iSession < 1)
                    mSession_from_File_Name(sPath, row.iSession, row.sPlatform);
            }
            if (row.iSession < 1) {
                // A file without athletes is a session still to come; one that holds something
                // else cannot be listed, and the operator is told why it is missing.
                if (read == GroupRead::Damaged || file.data.find_first_not_of(" \t\r\n") != std::string::npos)
                    gShow_Error_Box(
                        "ERROR in procedure 'TallyMaster: gReAccess_Session_Status_All'",
                        sPath + " is damaged: " +
                            (read == GroupRead::Damaged ? sDamage : "its first line names no session") +
                            ".\r\n\r\nThe session is left out of the list of sessions.",
                        CompetitionMessage::Damaged_File);
                continue;
            }
            row.bOpen = mbIs_Open(row);
            if (!row.bDamaged) {
                row.bNot_Started = std::none_of(athletes.begin(), athletes.end(), [](const AthleteRecord& a) {
                    return a.sngSN_Result_1 != 0 || a.sngSN1_Change1 != 0 || a.sngCJ1_Change1 != 0;
                });
                row.bComplete = std::none_of(athletes.begin(), athletes.end(),
                                             [](const AthleteRecord& a) { return a.sngCJ_Result_3 == 0; });
            }
            mAdd_Row(row);
        }
    } catch (const std::exception& e) {
        gReport_Error("'TallyMaster: gReAccess_Session_Status_All'", 5, e.what());
    }
}

void gUpdate_Session_Status(int16_t iSession, const std::string& sPlatform, bool bComplete,
                            bool bNot_Started) {
    if (gbDemo_Mode)
        return;
    try {
        if (gSession_Status_Table.empty())
            gSession_Status_Table.resize(1);
        for (SessionStatus& row : gSession_Status_Table)
            row.bOpen = mbIs_Open(row);
        for (SessionStatus& row : gSession_Status_Table)
            if (row.sPlatform == sPlatform && row.iSession == iSession) {
                row.bComplete = bComplete;
                row.bNot_Started = bNot_Started;
                row.bDamaged = false;
                row.sDamage.clear();
                row.sDamaged_File.clear();
                return;
            }
        SessionStatus row{iSession, sPlatform, false, bComplete, bNot_Started};
        row.bOpen = mbIs_Open(row);
        mAdd_Row(row);
    } catch (const std::exception& e) {
        gReport_Error("TallyMaster: gUpdate_Session_Status", 5, e.what());
    }
}

} // namespace ty
