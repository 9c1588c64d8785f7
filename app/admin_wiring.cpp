/*
 * Fills hook tables with the steps that open, update and hide the duty roster, the officials
 * editor and the awards window. Update and hide requests go through the two lookups below, so they
 * act only on a window that is loaded and visible and pass over a hidden one. Opening goes through
 * the window's own accessor instead.
 */
#include "app/wiring.h"

#include <QPointer>

#include "admin/frm_awards.h"
#include "admin/frm_duty_roster.h"
#include "admin/frm_official.h"
#include "cards/card_access.h"
#include "console/frm_tally_master_menu.h"
#include "engine/engine_state.h"
#include "officials_consoles/jury_hooks.h"
#include "shell/network_hooks.h"
#include "shell/tally_master_state.h"

namespace ty {

namespace {

frmDutyRoster* mShown_Roster() {
    frmDutyRoster* f = gfrmDutyRoster_If_Loaded();
    return f && f->isVisible() ? f : nullptr;
}

frmOfficial* mShown_Editor() {
    frmOfficial* f = gfrmOfficial_If_Loaded();
    return f && f->isVisible() ? f : nullptr;
}

} // namespace

void gWire_Admin() {
    gNet_Hooks.gUpdate_Official = [] {
        if (frmOfficial* f = mShown_Editor())
            f->gUpdate_Official();
    };
    gNet_Hooks.gUpdate_Roster = [] {
        if (frmDutyRoster* f = mShown_Roster())
            f->gUpdate_Roster();
    };
    // The master's and the Marshal's menus, the Jury's button and menu.
    gTLY_Menu_Hooks.gActivate_Duty_Roster = [] {
        if (giSession_Number > 0)
            gfrmDutyRoster().gActivate();
    };
    // Copies the step as it stands now, so it must follow the assignment above; a later change to
    // the menu's member would not reach the Jury's.
    gJUR_Hooks.gActivate_Duty_Roster = gTLY_Menu_Hooks.gActivate_Duty_Roster;
    // The master's "Awards" button; the window is modal.
    gTLY_Hooks.gShow_Awards = [] {
        // The window may be deleted while gActivate runs; the QPointer then turns null and the
        // closing call is skipped.
        QPointer<frmAwards> f = &gfrmAwards();
        f->gInitialize();
        f->gActivate();
        if (f)
            f->gDeactivate();
    };
    gCard_Hooks.gHide_Duty_Roster_Window = [] {
        if (frmDutyRoster* f = mShown_Roster())
            f->hide();
    };
    gCard_Hooks.gHide_Official_Window = [] {
        if (frmOfficial* f = mShown_Editor())
            f->hide();
    };
}

} // namespace ty
