#pragma once
// The reset of the program-wide values the shell and its windows keep.

namespace ty {

// Puts the shell's program-wide values to their start values (the engine's reset calls it
// through gServices.gInitialize_Station_Globals).
void gInitialize_Station_Globals();

} // namespace ty
