#include "cards/card_access.h"

#include "cards/frm_card_standard.h"
#include "console/frm_tally_master.h"
#include "console/tally_master_state.h"
#include "engine/athlete_arrays.h"
#include "engine/colon_fields.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/network_hooks.h"
#include "shell/error_trap.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

bool mbCard_Shown() {
    return gCard_Form && gCard_Form->isVisible();
}

} // namespace

void gSet_Card_Type(int16_t iStart) {
    gTrap("General: gSet_Card_Type", [&] {
        if (gCard_Form)
            gCard_Form->gDeactivate();
        // Every card type is the standard card: the settings reader always stores type 1.
        gCard_Form = &gfrmCard_Standard();
        gCard_Form->gInitialize();
        if (iStart >= 1 && iStart <= giAthlete_Count)
            gCard_Form->gActivate(iStart);
    });
}

void gRefresh_Visible_Card() {
    gTrap("General: gRefresh_Visible_Card", [] {
        if (!mbCard_Shown() || gCard_Form->isMinimized())
            return;
        int16_t iStart = 0;
        gbCInt16(gdblVal(gCard_Form->lblStartNumber->text().toStdString()), iStart);
        gCard_Form->gActivate(iStart);
    });
}

void gDeactivate_Visible_Card() {
    if (mbCard_Shown())
        gCard_Form->gDeactivate();
}

void gDeactivate_Card() {
    if (gCard_Form)
        gCard_Form->gDeactivate();
}

void gHide_Visible_Card() {
    if (mbCard_Shown())
        gCard_Form->hide();
}

void gMinimize_Visible_Card() {
    if (mbCard_Shown())
        gCard_Form->setWindowState(gCard_Form->windowState() | Qt::WindowMinimized);
}

void gClose_Card_Window() {
    gTrap("General: gClose_Card_Window", [] {
        QPointer<CardWindow> card = gCard_Form;
        if (!card)
            return;
        card->gDeactivate();
        card->setProperty(kClosing_by_Code, true);
        card->close();
        card->setProperty(kClosing_by_Code, false);
        // The window outlives the role's main window, which owned it while shown.
        if (card->parentWidget())
            card->setParent(nullptr, card->windowFlags() | Qt::Window);
        gCard_Form = nullptr;
    });
}

namespace {

// A left click on an athlete grid's row: rows 0 to 3 are titles and separator, a row without
// a name holds no athlete; a start number below 1 closes the card.
void mActivate_Card_Form(const char* sWhere, bool bMaster, int16_t iClicked_Row,
                         const std::string& sStart_Cell, const std::string& sName_Cell) {
    gTrap(sWhere, [&] {
        if (giCompetition_Status == 0)
            return;
        if (iClicked_Row <= 3 || iClicked_Row > giAthlete_Count + 4)
            return;
        if (sName_Cell.empty())
            return;
        if (!gCard_Form)
            gSet_Card_Type(0);
        gCall(gCard_Hooks.gHide_Duty_Roster_Window);
        gCall(gCard_Hooks.gHide_Official_Window);
        if (bMaster)
            gCall(gCard_Hooks.gHide_Introduction_Window);
        if (!gCard_Form)
            return;
        int16_t iStart = 0;
        if (!gbCInt16(gdblVal(sStart_Cell), iStart))
            throw EngineError{6, "Overflow"};
        if (iStart < 1)
            gCard_Form->gDeactivate();
        else
            gCard_Form->gActivate(iStart);
    });
}

} // namespace

void gTLY_Activate_Card_Form(int16_t iClicked_Row, const std::string& sStart_Cell,
                             const std::string& sName_Cell) {
    mActivate_Card_Form("frmTallyMaster: mActivate_Card_Form", true, iClicked_Row, sStart_Cell, sName_Cell);
}

void gMAR_Activate_Card_Form(int16_t iClicked_Row, const std::string& sStart_Cell,
                             const std::string& sName_Cell) {
    mActivate_Card_Form("frmMarshal: mActivate_Card_Form", false, iClicked_Row, sStart_Cell, sName_Cell);
}

namespace {

std::string msGrid_Text(const QTableWidget* grid, int iRow, int iCol) {
    const QTableWidgetItem* item = grid->item(iRow, iCol);
    return item ? item->text().toLatin1().toStdString() : std::string();
}

// The master window's grid click: the start number and name of the clicked row.
void mTLY_Grid_Click(int16_t iGrid_Row) {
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
