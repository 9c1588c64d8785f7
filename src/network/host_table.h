#pragma once
// The master's connections to its client stations: the listener on the station's port, one
// slot of the host table per client connection (one per client address), the routing of each
// slot's data to the handler of the station's primary task, the closing of a slot with the
// release of the unique role it held, the network check of the master's own address and the
// one-second duties of the host table.

#include <cstdint>
#include <string>

namespace ty {

// Starts the master's network: listens on the station's port while its address is valid
// (otherwise it starts as soon as a network check finds a valid address).
void gTLY_Activate_Network();
// Reads the station's host name and address into gMy_Host and decides gbNetwork_Valid; a change
// begins or ceases the broadcast.
void gTLY_Network_Check();
// Closes one slot; sMessage becomes its status. Nothing while the address is not valid.
void gTLY_Close_TCP_Connection(int16_t iClient_Index, const std::string& sMessage);
// "[SNW]" without fields to every identified slot.
void gTLY_Close_Session_on_All_Clients();
// Stops the master's network: listener, every slot, broadcast; the host table back to one slot.
void gTLY_Deactivate_Network();
// The host table redrawn on the master's network window.
void gTLY_Update_Host_Table_Display();

// One-second duties: keep-alives and silence of every slot in use; the network check's count.
void gTLY_Host_Table_Second();
void gTLY_Network_Check_Second();

// Socket events of the listener and of slot Index.
void wsckDiscover_ConnectionRequest(int32_t lRequestID);
void wsckDiscover_Close();
void wsckDiscover_Error();
void wsckTCP_DataArrival(int16_t Index);
void wsckTCP_Close(int16_t Index);
void wsckTCP_Error(int16_t Index, int16_t iNumber, const std::string& sDescription);

// The status a slot gets for a socket error number.
std::string gsSocket_Error_Status(int16_t iNumber);

// Releases, as a close does, each unique role (Marshal, Time Keeper, Jury, Director) that the slot
// holds by its address and first task, except the role whose code is sKeep.
void gRelease_Roles_Except(int16_t iSlot, const std::string& sKeep);

} // namespace ty
