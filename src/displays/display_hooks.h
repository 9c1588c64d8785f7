#pragma once
// Steps of the display windows' menus that another subsystem's window carries out: the USB
// device table. The start-up wiring fills it; an empty member (in tests) is skipped.

#include <functional>

namespace ty {

struct DisplayHooks {
    std::function<void()> gShow_USB_Devices; // the USB device table, not modal
};

inline DisplayHooks gDisplay_Hooks;

} // namespace ty
