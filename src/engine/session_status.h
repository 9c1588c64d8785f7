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

    friend bool operator==(const SessionStatus&, const SessionStatus&) = default;
};

// Rebuilds gSession_Status_Table from the SESS*_D.txt files of the data folder (empty in
// demonstration mode).
void gReAccess_Session_Status_All();

// Refreshes every row's open flag and sets the two flags of one session, adding it when it is
// not listed. Nothing in demonstration mode.
void gUpdate_Session_Status(int16_t iSession, const std::string& sPlatform, bool bComplete,
                            bool bNot_Started);

} // namespace ty
