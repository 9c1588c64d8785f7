#pragma once
// The master's Time Keeper panel without widgets: which buttons each clock state offers. The
// panel differs from the Time Keeper window's own buttons in one state: at 0:00 (state 5) it
// offers START as well.

#include <cstdint>

namespace ty {

// The panel's buttons for a clock state, each enabled and shown together, except "? Min."
// while a time is typed (state 2): shown but disabled. The set-time box is enabled only then.
struct ClockPanelButtons {
    bool bChooseTime = false;
    bool bChooseTime_Enabled = false;
    bool b15Minutes = false;
    bool b10Minutes = false;
    bool b2Minutes = false;
    bool b1Minute = false;
    bool bResetClock = false;
    bool bStartClock = false;
    bool bStopClock = false;
    bool bNewTime_Enabled = false;
};
// During a tech stop the panel offers nothing.
ClockPanelButtons gTLY_TMK_Buttons(int16_t iClock_State, bool bTech_Stop);

} // namespace ty
