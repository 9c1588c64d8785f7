/*
 * Shows and hides the Time Keeper window and drives its clock once a second. Showing and hiding
 * keep the detached flag current and then have the master window recompute its display sizes. The
 * master and the Time Keeper station each have their own tick, with different conditions and a
 * different send step, but both count on the same window.
 */
#include "officials_consoles/time_keeper_access.h"

#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "officials_consoles/frm_time_keeper.h"
#include "shell/error_trap.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"

namespace ty {

frmTimeKeeper* gTime_Keeper_Form() {
    return qobject_cast<frmTimeKeeper*>(gfrmTimeKeeper.data());
}

namespace {

void mRelay_Master_Window() {
    if (gfrmTallyMaster)
        gfrmTallyMaster->gAdjust_Display_Size_Parameters();
}

} // namespace

void gShow_TimeKeeper_Window() {
    gTrap("frmTallyMaster: Detach TMK window", [] {
        frmTimeKeeper* w = gTime_Keeper_Form();
        // This return leaves only the lambda; without a window the detached flag stays as it was.
        if (!w)
            return;
        w->gActivate();
        gbTMK_Window_Detached = true;
        mRelay_Master_Window();
    });
}

void gHide_TimeKeeper_Window() {
    gTrap("frmTimeKeeper: Form_QueryUnload", [] {
        if (frmTimeKeeper* w = gTime_Keeper_Form())
            w->hide();
        // The flag is cleared even when there was no window to hide.
        gbTMK_Window_Detached = false;
        mRelay_Master_Window();
    });
}

void gTLY_Clock_Second() {
    // The master keeps time while its Time Keeper panel is shown; the clock counts while it runs.
    if (!gbTMK_Panel_Shown || !gbClock_Running)
        return;
    frmTimeKeeper* w = gTime_Keeper_Form();
    if (!w)
        throw EngineError{91, "Object variable or With block variable not set"};
    // Counting comes first, so that the send and the displays follow the new time.
    w->gCount_Down_One_Second();
    gCall(gServices.gTLY_Transmit_Clock_Time, int16_t{-1});
    gCall(gServices.gUpdate_My_Time_Displays);
}

void gTMK_Clock_Second() {
    if (!gbClock_Running || giTimeKeeper_Control != 1)
        return;
    // The window is required only once the clock is due to count, so an idle station without one
    // does not throw.
    frmTimeKeeper* w = gTime_Keeper_Form();
    if (!w)
        throw EngineError{91, "Object variable or With block variable not set"};
    w->gCount_Down_One_Second();
    gCall(gServices.gTMK_Send_Time_to_TLY);
    gCall(gServices.gUpdate_My_Time_Displays);
}

} // namespace ty
