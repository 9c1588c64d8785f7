#pragma once
// Steps of the display boards' menus that other windows carry out: the station's network
// status window and the USB device table. The start-up wiring fills them; an empty member
// (in tests) is skipped.

#include <functional>

namespace ty {

struct BoardHooks {
    std::function<void()> gActivate_Net_Client; // the network status window, brought up
    std::function<void()> gShow_USB_Devices;    // the USB device table, not modal
};

inline BoardHooks gBoard_Hooks;

} // namespace ty
