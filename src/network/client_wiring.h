#pragma once

namespace ty {

// Gives the engine the client station's senders, and the shell the connect window, the
// station's port and the client's one-second duties.
void gWire_Client_Network();

} // namespace ty
