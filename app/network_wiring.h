#pragma once

namespace ty {

// Gives the engine the master's senders and the shell the master's network steps: start and
// stop, the network check, the one-second duties, the station's identification and platform.
void gWire_Network_Master();

} // namespace ty
