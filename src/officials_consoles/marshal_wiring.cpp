/*
 * Hooks the Marshal's summons countdown and relinquish display into the shell. The window is
 * looked up in task slot 0 when needed, so no pointer to it is kept.
 */
#include "officials_consoles/marshal_wiring.h"

#include "engine/engine_state.h"
#include "officials_consoles/frm_marshal.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/task_slots.h"

namespace ty {

frmMarshal* gMarshal_Form() {
    return qobject_cast<frmMarshal*>(gTask_Windows[0].data());
}

void gMAR_Summons_Second() {
    if (!gbMarshal_Summons_TC)
        return;
    --giTC_Summons_Countdown;
    // While no Marshal window is found, the count runs on below zero and each further second tries
    // the release again.
    if (giTC_Summons_Countdown > 0)
        return;
    if (frmMarshal* w = gMarshal_Form())
        w->gMAR_Release_TC();
}

void gWire_Marshal() {
    gShell_Hooks.gMAR_Second = [](int16_t&) { gMAR_Summons_Second(); };
    gShell_Hooks.gMAR_Show_Relinquish = [](bool bShow) {
        if (frmMarshal* w = gMarshal_Form())
            w->gShow_Relinquish(bShow);
    };
}

} // namespace ty
