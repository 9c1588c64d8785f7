#pragma once
// A client station's one TCP connection to the master: opened when the station's main role
// starts, announced as soon as it is up, watched once a second, closed and reopened when the
// master falls silent, when the socket reports an error or when the master closes it. There
// is no give-up rule: the station reconnects until its role stops. The socket belongs to the
// client network window (frmNet_Client); these are that window's operations.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ty {

// Socket error numbers the link retries after 5 seconds.
inline constexpr int16_t kError_Connection_Aborted = 10053;
inline constexpr int16_t kError_Timed_Out = 10060;
inline constexpr int16_t kError_Connection_Refused = 10061;

// Called by a client role's start, after its window's gInitialize and before its gActivate.
void gCLIENT_Begin_Network_Operation();
// One connection attempt to gsTLY_IP on port glTCP_Port; the outcome arrives as an event.
void mInitiate_TCP_to_TLY();
void gCLIENT_Reconnect_to_TLY();
void mClose_TCP();
// Reads this station's host name and address again and decides gbNetwork_Valid.
void gClient_Network_Check();

// The per-second duties of a client role: keep-alive, silence and retry of the link; then the
// periodic network check while the network window has been opened. Each sets iTest_Point to
// the step it reaches (8 the keep-alive, 9 the silence count while connected, 10 the silence
// count after a socket error, 11 the network check), which the tick's error line names.
void gCLIENT_Link_Second(int16_t& iTest_Point);
void gClient_Network_Check_Second(int16_t& iTest_Point);

// Events of the connection's socket.
void wsckCLI_Connect();
void wsckCLI_Close();
void wsckCLI_Error(int16_t iNumber);
// Text arrived: appended to the receive queue, which is cut into items for the dispatcher.
void wsckCLI_DataArrival(const std::string& sArrived);
// The status text of a socket error: shown as the master's status until the next close.
std::string gsSocket_Error_Text(int16_t iNumber);

// The most text the receive queue holds without an "[EOD]". A master that sends more has lost
// its framing; the queue is thrown away and the connection made again.
inline constexpr std::size_t kMax_Client_Queue_Length = 1 << 20;

// The colour adjustment dialog goes when the station's session is replaced or lost.
void gUnload_Color_Adjust_If_Shown();

// The client network window: refresh (only while shown) and the end of network operation
// when the role stops.
void gCLIENT_Update_Network_Display();
void gCLIENT_Deactivate_Network();

} // namespace ty
