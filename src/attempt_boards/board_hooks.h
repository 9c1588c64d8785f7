#pragma once
// Steps of the display boards' menus that other windows carry out and that are not part of
// this program yet: the station's network status window and the USB device table. An empty
// member is skipped where the menu calls it; the subsystem that brings the window fills it.

#include <functional>

namespace ty {

struct BoardHooks {
    std::function<void()> gActivate_Net_Client; // the network status window, brought up
    std::function<void()> gShow_USB_Devices;    // the USB device table, not modal
};

inline BoardHooks gBoard_Hooks;

} // namespace ty
