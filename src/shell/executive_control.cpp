/*
 * Hands executive control over on this station alone: it stores the flag, updates the banner and
 * brings the athlete card into line, with one branch for the Marshal, task 1, and one for the
 * master, task 0.
 */
#include "shell/executive_control.h"

#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "shell/banner_raising.h"
#include "shell/error_trap.h"
#include "shell/network_hooks.h"
#include "shell/shell_hooks.h"
#include "shell/tally_master_state.h"

namespace ty {

void gMarshal_Supreme_Commander(bool bTakeControl) {
    gTrap("General: gMarshal_Supreme_Commander", [bTakeControl] {
        if (giMy_Task == 1) {
            gbMarshal_Supreme = bTakeControl;
            gCall(gShell_Hooks.gMAR_Show_Relinquish, bTakeControl);
            gCall(gShell_Hooks.gMAR_Supreme, bTakeControl);
            gMsg_Update_Marshal_Supreme();
            // The card stays on the athlete it shows; only its buttons follow.
            gCall(gNet_Hooks.gReactivate_Shown_Card);
        } else if (giMy_Task == 0) {
            gbMarshal_Supreme = bTakeControl;
            gMsg_Update_Marshal_Supreme();
            // Taking control switches the master's own card off, and giving it back revives
            // whichever card is shown.
            if (bTakeControl)
                gCall(gTLY_Hooks.gDeactivate_Visible_Card);
            else
                gCall(gNet_Hooks.gReactivate_Shown_Card);
            gCall(gServices.gAdjust_Buttons);
        }
    });
}

} // namespace ty
