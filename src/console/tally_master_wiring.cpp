/*
 * Hooks engine requests to the master window, which is looked up at each call, so the wiring holds
 * no window pointer that could go stale.
 */
#include "console/tally_master_wiring.h"

#include "console/frm_tally_master.h"
#include "engine/engine_services.h"
#include "shell/display_push.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

frmTallyMaster* mMaster() {
    // Null when there is no window or it is of another type; the callbacks then do nothing.
    return qobject_cast<frmTallyMaster*>(gfrmTallyMaster.data());
}

} // namespace

void gWire_Master_Console() {
    gWire_Display_Push();
    gServices.gAdjust_Buttons = [] {
        if (frmTallyMaster* m = mMaster())
            m->gAdjust_Buttons();
    };
    gServices.gSet_Challenge_Button = [] {
        if (frmTallyMaster* m = mMaster())
            m->gSet_Challenge_Button();
    };
}

} // namespace ty
