#pragma once
// The master window's command menu: which commands it offers in the station's present state,
// and the steps behind each (the master window's gExecute_Menu_Selection). Steps that belong to
// windows and senders of other subsystems go through the hooks below; an empty hook is skipped.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ty {

// The state the menu's commands are chosen by.
struct TallyMasterMenuState {
    bool bDemo_Mode = false;
    int16_t iCompetition_Status = 0;
    bool bNotification_Shown = false;
    bool bNotification_Attached = true;
    int16_t iSession_Number = 0;
    bool bShow_IP_Address = false;
    int16_t iTask_Window_Count = 1;
    bool bSequence_Visible = false;
    int16_t iTimeKeeper_Control = 0;
    bool bTimeKeeper_Visible = false;
    bool bAURF = false;
    bool bRJB_Enabled = false;
    bool bRJB_Network_Enabled = false;
    int16_t iFollow_Oneself_Minutes = 2;
};

struct MenuButton {
    std::string sCaption;
    int32_t lColor; // blue-green-red

    friend bool operator==(const MenuButton&, const MenuButton&) = default;
};

// The menu's buttons, top to bottom.
std::vector<MenuButton> gTLY_Menu_Buttons(const TallyMasterMenuState& state);

struct TallyMasterMenuHooks {
    // Windows of other subsystems.
    std::function<void()> gActivate_Duty_Roster;    // the session duty roster
    std::function<void()> gActivate_Network_Status; // the master's network status window
    std::function<void()> gShow_USB_Devices;        // the USB device table, not modal
    // The master's own Time Keeper window.
    std::function<void()> gStart_TimeKeeper;
    std::function<void()> gStop_TimeKeeper;
    // Senders to the Time Keeper station: "[TKU]", "[TKR]" with the clock state, "[FOS]" with
    // the follow-oneself minutes.
    std::function<void()> gTLY_Transmit_Usurp_Request;
    std::function<void()> gTLY_Transmit_Relinquish_Request;
    std::function<void()> gTLY_Transmit_Follow_Oneself_Time;
};

inline TallyMasterMenuHooks gTLY_Menu_Hooks;

} // namespace ty
