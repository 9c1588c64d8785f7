#pragma once

namespace ty {

// Gives the network, the master's menu and button, the officials' consoles and the athlete
// card the officials editor, the duty roster and the awards window.
void gWire_Admin();

} // namespace ty
