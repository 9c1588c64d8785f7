/*
 * Decides what the Marshal's two signal buttons and its menu show, and whether a new clock time is
 * lower than the last. Each function works from its arguments alone, so the caller must ask again
 * after a change of state.
 */
#include "officials_consoles/marshal_commands.h"

namespace ty {

SignalButtonLook gMAR_Tech_Stop_Look(bool bOn) {
    return bOn ? SignalButtonLook{"RESUME", 0x00FF00} : SignalButtonLook{"Tech Stop", 0x00FFFF};
}

SignalButtonLook gMAR_Summons_Look(bool bOn) {
    return bOn ? SignalButtonLook{"Release TC", 0x00FF00} : SignalButtonLook{"Summon TC", 0xFFFF80};
}

std::vector<MenuButton> gMAR_Menu_Buttons(const MarshalMenuState& s) {
    std::vector<MenuButton> menu;
    // Without the TLY connection neither control entry appears, whatever bMarshal_Supreme holds;
    // with it, exactly one does.
    if (s.bTLY_Connected) {
        if (s.bMarshal_Supreme)
            menu.push_back({"Resume Operation", 0x00FF00});
        else
            menu.push_back({"Executive Control", 0x0000FF});
    }
    menu.push_back({"View Network Status", 0xFFFF00});
    menu.push_back({"View USB Devices", 0xFFFF00});
    if (s.iSession_Number > 0)
        menu.push_back({"Technical Officials", 0xFF00FF});
    menu.push_back({s.bNotification_Shown ? "Hide Notification" : "Show Notification", 0xC0FFC0});
    if (s.iTask_Window_Count < 3 && s.iTask_Slot == 0)
        menu.push_back({"Launch Task Window", 0x00FFFF});
    if (!s.bSequence_Visible)
        menu.push_back({"View Lift Sequence", 0xFF00FF});
    menu.push_back({"Set Flag Folder", 0x00FFFF});
    menu.push_back({"Adjust Window Colors", 0x00A5FF});
    return menu;
}

// Seconds count only when the minutes are equal: 0:59 after 1:00 is lower although 59 exceeds 0.
// An unchanged time gives false.
bool gbMAR_Clock_Ran_Down(int16_t iMinutes, int16_t iSeconds, int16_t iLast_Minutes, int16_t iLast_Seconds) {
    return iMinutes < iLast_Minutes || (iMinutes == iLast_Minutes && iSeconds < iLast_Seconds);
}

} // namespace ty
