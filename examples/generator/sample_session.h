#pragma once
// A sample session to try the master with: one group as the Director program delivers it (the
// athletes' "_D" file, the duty roster "_J" and the technical officials), made by the engine's
// own writers so that every line has the exact form the master reads.

#include <cstdint>
#include <string>

namespace ty {

inline constexpr int16_t giSAMPLE_SESSION = 1;
inline constexpr const char* gsSAMPLE_PLATFORM = "RED";

// Fills the Director's upload arrays (gPENDING, gDuty_Roster_Received) and gTechnical_Officials
// with the sample.
void gFill_Sample_Session();

// Writes the sample into gsData_Folder through the session-file writers: SESS01RED_D.txt,
// SESS01RED_J.txt and Technical_Officials.txt. False when a write failed (reported).
bool gbWrite_Sample_Session();

} // namespace ty
