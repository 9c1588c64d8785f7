#pragma once
// Which board of each model is in service on this station, and on which COM port (0 none).
// The in-service flags of the console and the junction box live with their readers
// (console/tally_master_state.h, network/network_globals.h); the jury box's with the Jury
// window. The device layer alone sets them (the Time Keeper window also clears the console's).

#include <cstdint>

namespace ty {

inline int16_t giTKconsole_Com_Port = 0;

} // namespace ty
