#pragma once

namespace ty {

// Gives the engine the station's message box and wall clock. Role starts add the windows
// and sockets they bring.
void gWire_Engine_Services();

} // namespace ty
