#pragma once
// Steps of the display windows' menus that another subsystem's window carries out and that is
// not part of this program yet: the USB device table. An empty member is skipped where the
// menu calls it; the subsystem that brings the window fills it.

#include <functional>

namespace ty {

struct DisplayHooks {
    std::function<void()> gShow_USB_Devices; // the USB device table, not modal
};

inline DisplayHooks gDisplay_Hooks;

} // namespace ty
