#pragma once
// Steps of the Time Keeper window's routines that other windows, the network and the devices
// carry out. The station fills them at start-up (gWire_Time_Keeper and the subsystems that
// bring the master panel and the devices); tests fill them with recorders. An empty member
// is skipped where the window calls it.

#include <functional>
#include <string>

namespace ty {

struct TimeKeeperHooks {
    // The master window's Time Keeper panel brought into line with the clock state.
    std::function<void()> gAdjust_TLY_TMK_Buttons;
    // A text to the time keeper console in service (the device adds "[EOD]"; nothing is sent
    // when no console is in service or its port is closed).
    std::function<void(const std::string& sData)> gSend_to_TKconsole;
    // A Time Keeper station's clock start ("[CKB]") or stop ("[CKE]") to the master.
    std::function<void(bool bStart, bool bStop)> gTMK_Send_Clock_Event;
    // Ends the role on a Time Keeper station; releases the master's own Time Keeper window.
    std::function<void()> gStop_TimeKeeper;
    // The menu's windows: the station's network status and the USB device table.
    std::function<void()> gActivate_Net_Client;
    std::function<void()> gShow_USB_Devices;
};

inline TimeKeeperHooks gTMK_Hooks;

} // namespace ty
