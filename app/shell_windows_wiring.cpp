#include "app/wiring.h"

#include "shell/frm_color_adjust.h"
#include "shell/frm_restore_slaves.h"
#include "shell/shell_hooks.h"
#include "shell/tally_master_state.h"

namespace ty {

void gWire_Shell_Windows() {
    gShell_Hooks.gActivate_Restore_Offer = [] { gfrmRestoreSlaves().gActivate(); };
    gTLY_Hooks.gActivate_Color_Dialog = [](TaskWindow* owner) { gfrmColorAdjust().gActivate(owner); };
    // Hiding keeps the dialog open for its owner and writes no colour file.
    gTLY_Hooks.gHide_Color_Dialog = [] {
        if (frmColorAdjust* d = gfrmColorAdjust_If_Loaded())
            d->hide();
    };
}

} // namespace ty
