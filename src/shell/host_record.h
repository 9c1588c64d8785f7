#pragma once
// The state of one station as seen over the network: a client slot of the master's host
// table, this station itself, or (on a client) the master.

#include <cstdint>
#include <string>

namespace ty {

struct HostRecord {
    std::string sHostName;
    std::string sHostIP;
    int32_t lTCPport = 0; // far end's port; in this station's own record, its own port
    bool bREF = false;    // hosts the referee junction box
    std::string sReceive_Queue;
    bool bInUse = false;         // the slot holds an accepted connection
    int16_t iKAL_Count = 8;      // seconds until a "[KAL]" is due
    int16_t iReceive_Count = 12; // seconds of silence left before the connection is given up
    std::string sStatus;
};

// Puts every field to its cleared value.
void gClear_Host_Info(HostRecord& host);

} // namespace ty
