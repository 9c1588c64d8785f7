#pragma once
// The station network's program-wide state, on the master and on the clients. (gbNetwork_Valid,
// gbDIR_Connected and giTMK_Slot are engine values: engine/engine_state.h.)
// gInitialize_Network_Globals puts all of it to its start values.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/host_record.h"

namespace ty {

// Master: one record per client socket slot; slot 0 always exists. The slot's three tasks
// (primary role, extra windows 1 and 2) as numbers (-1 none) and codes ("" none; an empty first
// code means the station has not identified itself yet), indexed [slot][task].
inline std::vector<HostRecord> gHost_Table(1);
inline std::vector<std::array<int16_t, 3>> giHost_Task_Number(1, {0, 0, 0});
inline std::vector<std::array<std::string, 3>> gsHost_Task_ID(1);
// Accepted connections; the per-second walk of the host table runs while above 0.
inline int16_t giClient_Count = 0;

// Every station: itself. Client: the master as it sees it.
inline HostRecord gMy_Host;
inline HostRecord gTLY_Host;

inline bool gbNetwork_Operation_Begun = false; // client: a master has been picked
inline bool gbNetwork_Active = false;          // the network window was opened: checks are counted
inline bool gbBroadcasting = false;            // master: announcements are on
inline int16_t giBroadcast_Count = 5;          // seconds to the next announcement
inline int16_t giNetwork_Check_Count = 60;     // seconds to the next network check

// Client: the master's three task numbers and codes from its "[HIN]"; the link's state.
inline std::array<int16_t, 3> giTLY_Task_Numbers{0, 0, 0};
inline std::array<std::string, 3> gsTLY_Task_Codes;
inline bool gbTLY_Connected = false;
inline bool gbTLY_Socket_Error = false;
inline bool gbTLY_Shutting_Down = false;

// Holders of the unique roles (master), and on a client its own role's presence.
inline bool gbMAR_Connected = false;
inline std::string gsMAR_IP;
inline std::string gsMAR_Name;
inline int16_t giMAR_Slot = -1;
inline bool gbTMK_Connected = false;
inline std::string gsTMK_IP;
inline std::string gsTMK_Name;
inline bool gbJUR_Connected = false;
inline std::string gsJUR_IP;
inline std::string gsJUR_Name;
inline int16_t giJUR_Slot = -1;
inline std::string gsDIR_IP;
inline std::string gsDIR_Name;
inline int16_t giDIR_Slot = -1;

// The referee junction box: in service on this station's own USB port (set by the device
// layer) and its port; granted to a client station (master) and that station's slot and IP.
inline bool gbRJB_Enabled = false;
inline int16_t giRJB_Com_Port = 0;
inline bool gbRJB_Network_Enabled = false;
inline int16_t giRJB_Host_Slot = -1;
inline std::string gsRJB_Host_IP;

// The program's version, told to every station that identifies itself.
inline constexpr const char* kProgram_Version = "VKQ 2.0";

void gInitialize_Network_Globals();

} // namespace ty
