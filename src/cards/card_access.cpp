#include "cards/card_access.h"

#include "cards/frm_card_standard.h"
#include "engine/athlete_arrays.h"
#include "engine/colon_fields.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "platform/program_windows.h"
#include "shell/error_trap.h"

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
        if (iStart < 1) {
            gCard_Form->gDeactivate();
            return;
        }
        gCard_Form->gActivate(iStart);
        // The operator's click: the card comes in front of the grid's window, also when it was
        // already shown behind it. A refresh from the data changes (gRefresh_Visible_Card) does not.
        if (gCard_Form && gCard_Form->isVisible())
            gShow_In_Front(gCard_Form);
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

} // namespace ty
