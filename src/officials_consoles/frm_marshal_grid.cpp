// The Marshal window's lift-order grid: the fill from the group in lift order, the title rows,
// the result colours, the last lifter's highlight, the emptying, and the click that opens the
// athlete card.

#include <QEvent>
#include <QMouseEvent>

#include "cards/card_access.h"
#include "cards/card_window.h"
#include "console/athlete_grid_texts.h"
#include "console/tally_master_state.h"
#include "engine/athlete_arrays.h"
#include "engine/colon_fields.h"
#include "engine/conversions.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "officials_consoles/frm_marshal.h"
#include "platform/colors.h"
#include "shell/error_trap.h"

namespace ty {

namespace {

std::string msText(const QTableWidgetItem* item) {
    return item ? item->text().toLatin1().toStdString() : std::string();
}

} // namespace

QTableWidgetItem* frmMarshal::mCell(int iRow, int iCol) {
    QTableWidgetItem* item = grdSession->item(iRow, iCol);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(iCol == 2 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
        grdSession->setItem(iRow, iCol, item);
    }
    return item;
}

void frmMarshal::mSet_Cell_Colors(int iRow, int iCol, int32_t lText, int32_t lBack) {
    QTableWidgetItem* item = mCell(iRow, iCol);
    item->setForeground(gQColor(glFlexGrid_Color(lText)));
    item->setBackground(gQColor(glFlexGrid_Color(lBack)));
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
    });
}

void frmMarshal::gCopy_Current_to_MAR() {
    gTrap("frmMarshal: gCopy_Current_to_MAR", [&] {
        if (giAthlete_Count == 0) {
            gClear_Display();
            return;
        }
        grdSession->setUpdatesEnabled(false);
        struct Resume {
            QTableWidget* grid;
            ~Resume() { grid->setUpdatesEnabled(true); }
        } resume{grdSession};

        grdSession->setRowCount(giAthlete_Count + 5);
        int iRow = 4;
        for (const AthleteRecord& athlete : gCURRENT) {
            if (iRow >= grdSession->rowCount())
                break;
            const GridRowTexts texts = gTLY_Athlete_Row_Texts(athlete, giCompetition_Status);
            const int iLast_Column = texts.bPhase_Columns ? 14 : 7;
            for (int c = 1; c <= iLast_Column; ++c)
                mCell(iRow, c)->setText(QString::fromLatin1(texts.sCell[static_cast<size_t>(c)]));
            for (int16_t c = 10; c <= 12; ++c)
                gSet_Completed_Lift_Background(static_cast<int16_t>(iRow), c);
            ++iRow;
        }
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
    gTrap("frmMarshal: gSet_Completed_Lift_Background", [&] {
        const MarshalColors& c = mColors;
        switch (gTLY_Result_Look(msText(mCell(iRow, iCol)))) {
        case ResultLook::NoLift:
            mSet_Cell_Colors(iRow, iCol, c.mlColor_No_Lift_Text, c.mlColor_No_Lift_Background);
            break;
        case ResultLook::GoodLift:
            mSet_Cell_Colors(iRow, iCol, c.mlColor_Good_Lift_Text, c.mlColor_Good_Lift_Background);
            break;
        case ResultLook::Plain:
            mSet_Cell_Colors(iRow, iCol, c.mlColor_Text, c.mlColor_Background);
            break;
        }
    });
}

void frmMarshal::gHighlight_Athlete(int16_t iStart) {
    gTrap("frmMarshal: gHighlight_Athlete", [&] {
        if (iStart <= 0)
            return;
        for (int r = 4; r < grdSession->rowCount(); ++r) {
            const bool bLifter = gdblVal(msText(mCell(r, 1))) == iStart;
            const QColor back =
                gQColor(glFlexGrid_Color(bLifter ? mColors.mlColor_Highlight : mColors.mlColor_Background));
            for (int c = 1; c <= 9; ++c)
                mCell(r, c)->setBackground(back);
        }
        grdSession->setCurrentCell(0, 0);
    });
}

void frmMarshal::mWrite_Title_Rows(bool bClean) {
    const GridTitleRows titles = bClean ? gTLY_Title_Rows_Clean_and_Jerk() : gTLY_Title_Rows_Snatch();
    if (grdSession->rowCount() < 3)
        grdSession->setRowCount(5);
    for (size_t c = 1; c < titles.sRow1.size(); ++c) {
        mCell(1, static_cast<int>(c))->setText(QString::fromLatin1(titles.sRow1[c]));
        mCell(2, static_cast<int>(c))->setText(QString::fromLatin1(titles.sRow2[c]));
    }
}

void frmMarshal::gTitle_Row_Snatch() {
    gTrap("frmMarshal: gTitle_Row_Snatch", [&] { mWrite_Title_Rows(false); });
}

void frmMarshal::gTitle_Row_Clean_and_Jerk() {
    gTrap("frmMarshal: gTitle_Row_Clean_and_Jerk", [&] { mWrite_Title_Rows(true); });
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
