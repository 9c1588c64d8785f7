#pragma once

namespace ty {

// Gives the role starts the restore offer and the master window the colour dialog.
void gWire_Shell_Windows();

} // namespace ty
