#pragma once

#include <cstdint>
#include <string>

namespace ty {

// One stored session in the master's list; a row with session 0 is the empty first row.
struct SessionStatus {
    int16_t iSession = 0;
    std::string sPlatform;
    bool bOpen = false;
    bool bComplete = false;
    bool bNot_Started = false;
    // Its group file is damaged: it cannot be opened, and whether it started or is complete is
    // not known (both flags clear). sDamage says what was found, naming the file sDamaged_File.
    bool bDamaged = false;
    std::string sDamage = {};
    std::string sDamaged_File = {};

    friend bool operator==(const SessionStatus&, const SessionStatus&) = default;
};

// Rebuilds gSession_Status_Table from the SESS*_D.txt files of the data folder (empty in
// demonstration mode), each read by the one group-file reader. A damaged file is listed as
// damaged without a message, named by its first whole line or else by its file name. While the
// data folder cannot be reached (gbData_Folder_Reachable) the table is left empty. A disk or share
// that fails, goes or does not answer in time while the list is made, at its listing or at a file's
// read, is told as the folder that cannot be read, in one box (none when the station told it
// already), and the table is left empty as that box says.
void gReAccess_Session_Status_All();

// Refreshes every row's open flag and sets the two flags of one session, adding it when it is
// not listed; that session's file has just been read or written whole, so it is no longer
// damaged. Nothing in demonstration mode.
void gUpdate_Session_Status(int16_t iSession, const std::string& sPlatform, bool bComplete,
                            bool bNot_Started);

} // namespace ty
