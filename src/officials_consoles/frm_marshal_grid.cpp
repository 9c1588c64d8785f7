// The Marshal window's lift-order grid: the fill from the group in lift order, the title rows,
// the result colours, the last lifter's highlight, the emptying, and the click that opens the
// athlete card.

#include <QEvent>
#include <QMouseEvent>

#include "cards/card_access.h"
#include "cards/card_window.h"
#include "console/athlete_grid.h"
#include "console/athlete_grid_texts.h"
#include "engine/athlete_arrays.h"
#include "engine/colon_fields.h"
#include "engine/conversions.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "officials_consoles/frm_marshal.h"
#include "platform/colors.h"
#include "shell/error_trap.h"
#include "shell/tally_master_state.h"

namespace ty {

namespace {

std::string msText(const QTableWidgetItem* item) {
    return item ? item->text().toLatin1().toStdString() : std::string();
}

} // namespace

AthleteGridColors frmMarshal::mGrid_Colors() const {
    const MarshalColors& c = mColors;
    AthleteGridColors g;
    g.lText = c.mlColor_Text;
    g.lBackground = c.mlColor_Background;
    g.lSeparator = c.mlColor_Separator;
    g.lTitle = c.mlColor_Title_Text;
    g.lOdd_Row = c.mlColor_Odd_Row_Text;
    g.lEven_Row = c.mlColor_Even_Row_Text;
    g.lNext_Weight = c.mlColor_Next_Weight_Text;
    g.lAttempt = c.mlColor_Attempt_Text;
    g.lGood_Lift_Text = c.mlColor_Good_Lift_Text;
    g.lGood_Lift_Background = c.mlColor_Good_Lift_Background;
    g.lNo_Lift_Text = c.mlColor_No_Lift_Text;
    g.lNo_Lift_Background = c.mlColor_No_Lift_Background;
    g.lHighlight = c.mlColor_Highlight;
    return g;
}

void frmMarshal::mReset_Grid() {
    grdSession->clearContents();
    grdSession->setRowCount(5);
    grdSession->setColumnCount(15);
    grdSession->setColumnWidth(0, 0);
    grdSession->setRowHeight(0, 0);
}

void frmMarshal::gClear_Display() {
    gTrap("frmMarshal: gClear_Display", [&] {
        mReset_Grid();
        gClear_Notification();
        // A session closed on the master leaves none to name.
        setWindowTitle(QString::fromLatin1(gsTLY_Window_Caption(giSession_Number, gsSession_Platform)));
    });
}

void frmMarshal::gCopy_Current_to_MAR() {
    gTrap("frmMarshal: gCopy_Current_to_MAR", [&] {
        if (giAthlete_Count == 0) {
            gClear_Display();
            return;
        }
        // A cell written with what it already shows does not change; each cell that does change
        // repaints itself alone, so the grid is not frozen here and then repainted whole.
        grdSession->setRowCount(giAthlete_Count + 5);
        gFill_Athlete_Rows(grdSession, gCURRENT, giCompetition_Status, mGrid_Colors());
        switch (giCompetition_Status) {
        case 0:
            break;
        case 4:
        case 5:
        case 6:
            gTitle_Row_Clean_and_Jerk();
            break;
        default:
            gTitle_Row_Snatch();
            break;
        }
        gHighlight_Athlete(
            giTLY_Highlight_Start(giCompetition_Status, giLast_Snatch_Lifter, giLast_Clean_Lifter));
        gAdjust_Buttons();
        setWindowTitle(QString::fromLatin1(gsTLY_Window_Caption(giSession_Number, gsSession_Platform)));
        gRefresh_Visible_Card();
    });
    gCall(gTLY_Hooks.gNotification_to_Front);
}

void frmMarshal::gSet_Completed_Lift_Background(int16_t iRow, int16_t iCol) {
    gTrap("frmMarshal: gSet_Completed_Lift_Background",
          [&] { gPaint_Result_Cell(grdSession, iRow, iCol, mGrid_Colors()); });
}

void frmMarshal::gHighlight_Athlete(int16_t iStart) {
    gTrap("frmMarshal: gHighlight_Athlete",
          [&] { gHighlight_Grid_Athlete(grdSession, iStart, mGrid_Colors()); });
}

void frmMarshal::gTitle_Row_Snatch() {
    gTrap("frmMarshal: gTitle_Row_Snatch", [&] { gWrite_Grid_Titles(grdSession, gTLY_Title_Rows_Snatch()); });
}

void frmMarshal::gTitle_Row_Clean_and_Jerk() {
    gTrap("frmMarshal: gTitle_Row_Clean_and_Jerk",
          [&] { gWrite_Grid_Titles(grdSession, gTLY_Title_Rows_Clean_and_Jerk()); });
}

// The grid's mouse: a release reports its button before the click is handled, so a right
// click only closes the card.

bool frmMarshal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdSession->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        grdSession_MouseUp(e->button());
        grdSession_Click(e->position().toPoint());
        return true;
    }
    return TaskWindow::eventFilter(watched, event);
}

void frmMarshal::grdSession_MouseUp(Qt::MouseButton button) {
    mbRight_Button = button == Qt::RightButton;
}

void frmMarshal::grdSession_Click(const QPoint& pos) {
    gTrap("frmMarshal: grdsession_Click", [&] {
        miClicked_Row = static_cast<int16_t>(grdSession->rowAt(pos.y()));
        miClicked_Col = static_cast<int16_t>(grdSession->columnAt(pos.x()));
        grdSession->setCurrentCell(miClicked_Row, std::max<int>(0, miClicked_Col));
        if (!mbRight_Button) {
            gCall(gTLY_Hooks.gHide_Color_Dialog);
            mActivate_Card_Form();
        } else if (gCard_Form && gCard_Form->isVisible()) {
            gCard_Form->gDeactivate();
        }
    });
}

void frmMarshal::mActivate_Card_Form() {
    const int iRow = miClicked_Row;
    const QTableWidgetItem* start = iRow >= 0 ? grdSession->item(iRow, 1) : nullptr;
    const QTableWidgetItem* name = iRow >= 0 ? grdSession->item(iRow, 2) : nullptr;
    gMAR_Activate_Card_Form(miClicked_Row, msText(start), msText(name));
}

} // namespace ty
