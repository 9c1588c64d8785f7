/*
 * Connects the athlete card to the master window, the network, the shell and the engine by storing
 * small steps in their hook tables. A click in the master's grid first has its row turned into a
 * start number and a name, read from the grid at the moment of the click. The other steps pass
 * straight on to the card's functions.
 */
#include <QTableWidgetItem>
#include <string>

#include "app/wiring.h"
#include "cards/card_access.h"
#include "console/frm_tally_master.h"
#include "engine/engine_services.h"
#include "shell/network_hooks.h"
#include "shell/shell_hooks.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// A cell that was never given an item reads as empty text; characters outside Latin-1 do not
// survive the conversion.
std::string msGrid_Text(const QTableWidget* grid, int iRow, int iCol) {
    const QTableWidgetItem* item = grid->item(iRow, iCol);
    return item ? item->text().toLatin1().toStdString() : std::string();
}

// The master window's grid click: the start number and name of the clicked row.
void mTLY_Grid_Click(int16_t iGrid_Row) {
    // The cast gives null when there is no window or it is of another class, and the click is then
    // dropped.
    auto* w = qobject_cast<frmTallyMaster*>(gfrmTallyMaster.data());
    if (!w)
        return;
    gTLY_Activate_Card_Form(iGrid_Row, msGrid_Text(w->grdSession, iGrid_Row, 1),
                            msGrid_Text(w->grdSession, iGrid_Row, 2));
}

} // namespace

void gWire_Athlete_Card() {
    gTLY_Hooks.mActivate_Card_Form = [](int16_t iGrid_Row) { mTLY_Grid_Click(iGrid_Row); };
    gTLY_Hooks.gDeactivate_Visible_Card = [] { gDeactivate_Visible_Card(); };
    gTLY_Hooks.gDeactivate_Card = [] { gDeactivate_Card(); };
    gTLY_Hooks.gRefresh_Visible_Card = [] { gRefresh_Visible_Card(); };
    gNet_Hooks.gReactivate_Shown_Card = [] { gRefresh_Visible_Card(); };
    gShell_Hooks.gSet_Card_Type = [](int16_t iStart) { gSet_Card_Type(iStart); };
    gShell_Hooks.gClose_Card_Window = [] { gClose_Card_Window(); };
    gShell_Hooks.gHide_Card_Window = [] { gHide_Visible_Card(); };
    gServices.gMinimize_Card = [] { gMinimize_Visible_Card(); };
}

} // namespace ty
