#pragma once

namespace ty {

// Gives the engine the master window's buttons and the display push.
void gWire_Master_Console();

} // namespace ty
