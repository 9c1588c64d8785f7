#pragma once
// The Marshal window's commands without widgets: the captions and colours of its two signal
// buttons, the entries its menu offers in the station's present state, and when a clock
// message shows the clock running down (which clears the notifications).

#include <cstdint>
#include <vector>

#include "console/frm_tally_master_menu.h"

namespace ty {

struct SignalButtonLook {
    const char* sCaption;
    int32_t lColor; // blue-green-red
};

// "Tech Stop" on &HFFFF while off, "RESUME" on &HFF00 while on.
SignalButtonLook gMAR_Tech_Stop_Look(bool bOn);
// "Summon TC" on &HFFFF80 while off, "Release TC" on &HFF00 while on.
SignalButtonLook gMAR_Summons_Look(bool bOn);

struct MarshalMenuState {
    bool bTLY_Connected = false;
    bool bMarshal_Supreme = false;
    int16_t iSession_Number = 0;
    bool bNotification_Shown = false;
    int16_t iTask_Window_Count = 1;
    int16_t iTask_Slot = 0;
    bool bSequence_Visible = false;
};

// The menu's buttons, top to bottom.
std::vector<MenuButton> gMAR_Menu_Buttons(const MarshalMenuState& state);

// True when the new time left is lower than the one remembered: fewer minutes, or the same
// minutes and fewer seconds.
bool gbMAR_Clock_Ran_Down(int16_t iMinutes, int16_t iSeconds, int16_t iLast_Minutes, int16_t iLast_Seconds);

} // namespace ty
