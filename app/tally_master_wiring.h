#pragma once

namespace ty {

// Gives the engine and the shell the master window's buttons, the display push and the
// notification window.
void gWire_Master_Console();

} // namespace ty
