#pragma once
// The Director's uploads of technical officials and duty rosters, its official changes and
// duty updates. (The queued changes that go back to the Director one a second are the engine's
// gProcess_Pending_Officials_Updates and gProcess_Pending_Duty_Roster_Updates.)
//
// An officials list begun with "[TSN]" is gathered aside and replaces the master's list only at
// its "[TSC]"; a duty roster is written only at its "[DRC]". Either is refused whole when one of
// its rows was refused, so a broken upload never leaves half a list or roster behind.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/technical_official_record.h"

namespace ty {

// The officials upload in hand: begun by "[TSN]", its officials so far, its refused rows.
inline bool gbOfficials_Upload_Begun = false;
inline std::vector<TechnicalOfficialRecord> gTechnical_Officials_Received(1);
inline int16_t giOfficials_Refused_Rows = 0;
// The duty roster in hand: begun by "[DRN]", its refused rows.
inline bool gbDuty_Roster_Upload_Begun = false;
inline int16_t giDuty_Roster_Refused_Rows = 0;

void mBegin_Officials_Upload();                                               // "[TSN]"
void mProcess_Technical_Official(const std::string& sOfficial, bool bUpdate); // "[TON]", "[TOU]"
void mComplete_Officials_Upload();                                            // "[TSC]"

void mBegin_Duty_Roster_Upload(std::string& sPayload);       // "[DRN]"
void mAdd_Duty_to_Received_Roster(const std::string& sDuty); // "[DUN]"
void mProcess_Pending_Duty_Roster();                         // "[DRC]"
void mProcess_Duty_Roster_Update(const std::string& sDuty);  // "[DUU]"

// The Director has gone: its unfinished officials list and roster are dropped.
void gAbandon_Director_Officials_Upload();

} // namespace ty
