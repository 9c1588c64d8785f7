#pragma once
// The master's messages to its client stations. Each operation composes its item and hands it,
// slot by slot in ascending order, to the per-slot send, which sends only while the station's
// address is valid and the slot's socket is connected.

#include <cstdint>
#include <string>

#include "engine/duty_record.h"
#include "engine/technical_official_record.h"

namespace ty {

// Identity, platform and shut-down.
void gTLY_Transmit_ID(int16_t iClient_Index); // one slot; below 0 every slot in use
void gTLY_Transmit_Platform();
void gTLY_Transmit_Shutdown();

// Session, athletes and lift history.
void mTransmit_Entire_Session(int16_t iSlot);
void gTLY_Transmit_Session_to_All_Clients();
void gTLY_Transmit_Athlete_to_All_Clients(int16_t iRow);
void gTLY_Transmit_Attempt_Taken();
void gTLY_Transmit_Sequence_Update();
void gTLY_Transmit_Sequence_Create();

// Lift updates to the Marshal.
void gTLY_Transmit_Update_to_MAR(const std::string& sTag, int16_t iStart, int16_t iLift, int16_t iAttempt,
                                 int16_t iSlot, float sngValue);

// Clock.
void gTLY_Transmit_Clock_Time(int16_t iClient_Index); // a slot of the table; any other value every slot
void gTLY_Transmit_Clock_Starts();
void mTransmit_Clock_Starts(int16_t iSlot); // one slot, unless it is the Director's
void gTLY_Transmit_Clock_Stops();
void gTLY_Transmit_TMK_Caught_Napping();

// The Time Keeper station's control of the clock.
void mTransmit_Timer_Location_to_TMK(int16_t iSlot);
void gTLY_Transmit_Usurp_Request();
void gTLY_Transmit_Relinquish_Request();
void gTLY_Transmit_Force_Clock_Stop();
void gTLY_Transmit_Follow_Oneself_Time();
// "[SNC]" with the delay, then the time the master holds due to the athlete up (minutes, seconds,
// set minutes, set seconds).
void gTLY_Transmit_Set_New_Clock(int16_t iDelay);

// Signals and banners.
void gTLY_Transmit_Tech_Stop();
void gTLY_Transmit_Athlete_Change(bool bHide);
void gTLY_Transmit_New_Athlete(const std::string& sName, bool bHide);
void gTLY_Transmit_Weight_Change(bool bHide);
void gTLY_Transmit_New_Weight(const std::string& sWeight, bool bHide);

// Technical officials and duty roster. The update senders go to the Director (bTo_DIR) and to
// every identified station but the Director (bTo_Stations).
void mTransmit_Technical_Officials(int16_t iSlot);
void mTransmit_Technical_Officials_to_All_Clients();
void mTransmit_Technical_Official_Update(const TechnicalOfficialRecord& official, bool bTo_DIR,
                                         bool bTo_Stations);
void mTransmit_Duty_Roster(int16_t iSlot);
void mTransmit_Duty_Roster_to_All_Clients();
void mTransmit_Duty_Update(const DutyRecord& duty, bool bTo_DIR, bool bTo_Stations);

// The referee junction box granted to (true) or taken from (false) a station's slot.
void gTLY_Transmit_RJB_Enable(int16_t iClient_Index, bool bEnable);

} // namespace ty
