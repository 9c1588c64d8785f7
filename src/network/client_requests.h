#pragma once
// What a client station asks of the master. Client stations never change the session
// themselves: an operator's action becomes one of these messages, and the master's answer
// reaches every station. A message that cannot go out (no valid address, no connection) is
// dropped, never kept for later.

#include <array>
#include <cstdint>
#include <string>

namespace ty {

// The item texts (tag and payload, without "[EOD]").
std::string gsCLIENT_ID_Item(const std::string& sIP, const std::string& sHostName,
                             const std::array<std::string, 3>& sTask_Codes);
std::string gsMAR_Update_Item(const std::string& sTag, int16_t iStart, int16_t iLift, int16_t iAttempt,
                              int16_t iSlot, float sngValue);
// minutes : two-digit seconds : set minutes : two-digit set seconds : clock state.
std::string gsClock_Payload(int16_t iMinutes, int16_t iSeconds, int16_t iSet_Minutes, int16_t iSet_Seconds,
                            int16_t iState);
std::string gsTMK_Time_Item();
std::string gsFlag_Item(const char* sTag, bool bSet);
std::string gsReferee_Summon_Item(int16_t iReferee, bool bSummon, int16_t iSeconds);

// The send rule: sData + "[EOD]" on the connection to the master, only while the station's
// address is valid, a master address is known and the socket is connected or open; a send
// that goes out puts the keep-alive count back to 8. Reports whether it went out.
bool gbCLIENT_Transmit_to_TLY(const std::string& sData);
void gCLIENT_Transmit_to_TLY(const std::string& sData);

// Every station.
void gCLIENT_Transmit_ID();
void gCLIENT_Transmit_RJB_Request(bool bHaveRJB);
// The Marshal.
void gMAR_Transmit_Update_to_TLY(const std::string& sTag, int16_t iStart, int16_t iLift, int16_t iAttempt,
                                 int16_t iSlot, float sngValue);
void gMAR_Supreme(bool bTakeControl);
void gMAR_Pause_Competition(bool bResume);
void gMAR_Summon_TC(bool bRelease);
// The Time Keeper.
void gTMK_Send_Time_to_TLY();
void gTMK_Send_Clock_Event(bool bStart, bool bStop);
// The Jury.
void gJUR_Tech_Stop(bool bResume);
void gJUR_Summon_TC(bool bRelease);
void gJUR_Challenge(bool bResolve);
void gJUR_Summon_Referee(int16_t iReferee, bool bSummon, int16_t iSeconds);

} // namespace ty
