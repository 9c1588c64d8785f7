#pragma once
// How the rest of the station reaches the devices: the device table's load and unload at a
// role's start and stop, "View USB Devices" on every menu, the sends to the boards in
// service, the master's grant of the referee junction box, and the Online Referee System link.

namespace ty {

void gWire_Devices();

} // namespace ty
