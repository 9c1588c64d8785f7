#pragma once

namespace ty {

// Gives the engine the client station's senders and the master's decision relay, the shell
// the connect window, the station's port, the client's steps and one-second duties and the
// referee signals, and the windows their network status window.
void gWire_Client_Network();

} // namespace ty
