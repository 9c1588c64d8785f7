/*
 * Turns a clock state into the panel's button flags, starting with all of them off and switching
 * on what the state offers.
 */
#include "console/tally_master_clock_panel.h"

namespace ty {

ClockPanelButtons gTLY_TMK_Buttons(int16_t iClock_State, bool bTech_Stop) {
    ClockPanelButtons b;
    if (bTech_Stop)
        return b;
    switch (iClock_State) {
    case 1:
    case 4:
    case 5:
        b.bChooseTime = b.bChooseTime_Enabled = true;
        b.b15Minutes = b.b10Minutes = b.b2Minutes = b.b1Minute = true;
        b.bResetClock = b.bStartClock = true;
        break;
    case 2:
        b.bChooseTime = true;
        b.bNewTime_Enabled = true;
        break;
    case 3:
        b.bStopClock = true;
        break;
    // An unlisted state, 0 for instance, leaves the panel empty.
    default:
        break;
    }
    return b;
}

} // namespace ty
