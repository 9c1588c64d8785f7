#pragma once

namespace ty {

// Gives the role starts the restore offer, the master window the colour dialog and the
// network the change of executive control.
void gWire_Shell_Windows();

} // namespace ty
