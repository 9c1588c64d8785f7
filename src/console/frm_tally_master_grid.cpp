// The master window's athlete grid: the fill from the group in lift order, the title rows,
// the result colours, the last lifter's highlight and the grid's mouse handling.

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>

#include "console/athlete_grid.h"
#include "console/athlete_grid_texts.h"
#include "console/frm_tally_master.h"
#include "engine/athlete_arrays.h"
#include "engine/colon_fields.h"
#include "engine/conversions.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/display_push.h"
#include "shell/error_trap.h"
#include "shell/tally_master_state.h"

namespace ty {

void frmTallyMaster::gCopy_Current_to_TLY() {
    gTrap("frmTallyMaster: gCopy_Current_to_TLY", [&] {
        if (giAthlete_Count == 0) {
            gClear_Display();
            return;
        }
        // A cell written with what it already shows does not change; each cell that does change
        // repaints itself alone, so the grid is not frozen here and then repainted whole.
        const int iRows_Before = grdSession->rowCount();
        // Three athletes make 8 rows, 0 to 7; grdSession_MouseMove looks for athletes from row 4
        // on.
        grdSession->setRowCount(giAthlete_Count + 5);
        gFill_Athlete_Rows(grdSession, gCURRENT, giCompetition_Status, mGrid_Colors());
        // Rows of athletes added to the open group (a Director upload, an athlete card) take
        // the grid's colours as a session opened with them would; the others keep theirs.
        if (grdSession->rowCount() > iRows_Before)
            gSet_Display_Colors();
        // Titles and highlight follow the status, but not at the same step: status 4 already has
        // the clean and jerk titles while the last snatch lifter is still highlighted. From status
        // 5 the last clean lifter is. Any other status leaves both as they were.
        switch (giCompetition_Status) {
        case 1:
        case 2:
        case 3:
        case 4:
            if (giCompetition_Status == 4)
                gTitle_Row_Clean_and_Jerk();
            else
                gTitle_Row_Snatch();
            gHighlight_Athlete(giLast_Snatch_Lifter);
            break;
        case 5:
        case 6:
            gTitle_Row_Clean_and_Jerk();
            gHighlight_Athlete(giLast_Clean_Lifter);
            break;
        default:
            break;
        }
        gAdjust_Buttons();
        setWindowTitle(QString::fromLatin1(gsTLY_Window_Caption(giSession_Number, gsSession_Platform)));
        gCall(gTLY_Hooks.gRefresh_Visible_Card);
    });
    // Outside the trap, so it also runs after the early return for an empty group.
    gCall(gTLY_Hooks.gNotification_to_Front);
}

void frmTallyMaster::gSet_Completed_Lift_Background(int16_t iRow, int16_t iCol) {
    gPaint_Result_Cell(grdSession, iRow, iCol, mGrid_Colors());
}

void frmTallyMaster::gHighlight_Athlete(int16_t iStart) {
    gHighlight_Grid_Athlete(grdSession, iStart, mGrid_Colors());
}

void frmTallyMaster::mWrite_Title_Rows(const GridTitleRows& titles) {
    // The titles are written before the merge, which compares the texts it finds in the cells.
    gWrite_Grid_Titles(grdSession, titles);
    if (mbMerge_Title_Row)
        mMerge_Title_Row();
}

// Equal neighbouring titles of row 1 are drawn as one cell.
void frmTallyMaster::mMerge_Title_Row() {
    // Spans of the former titles would otherwise stay and cover cells whose texts now differ. This
    // drops all spans of the grid, not just those of row 1.
    grdSession->clearSpans();
    int c = 1;
    while (c < kTLY_Grid_Columns) {
        const QString sText = mCell(1, c)->text();
        int iEnd = c + 1;
        // Finds the end of the run that starts at c. With equal titles in columns 1 and 2 and
        // another in 3, iEnd stops at 3, columns 1 and 2 become one cell, and the search goes on
        // from 3. Blank titles are not merged, and column 0 is left out.
        while (iEnd < kTLY_Grid_Columns && mCell(1, iEnd)->text() == sText)
            ++iEnd;
        if (!sText.isEmpty() && iEnd - c > 1)
            grdSession->setSpan(1, c, 1, iEnd - c);
        c = iEnd;
    }
}

void frmTallyMaster::gTitle_Row_Snatch() {
    mWrite_Title_Rows(gTLY_Title_Rows_Snatch());
}

void frmTallyMaster::gTitle_Row_Clean_and_Jerk() {
    mWrite_Title_Rows(gTLY_Title_Rows_Clean_and_Jerk());
}

void frmTallyMaster::gSet_Columns_and_Title_Rows() {
    // Set before the titles are written so that these are merged at once. It stays set, so later
    // changes between snatch and clean and jerk titles are merged as well.
    mbMerge_Title_Row = true;
    mWrite_Title_Rows(gTLY_Title_Rows_for_Display_Mode(giDisplay_Mode));
}

bool frmTallyMaster::eventFilter(QObject* watched, QEvent* event) {
    // A table's mouse events go to its viewport, not to the table itself, so that is the object to
    // watch.
    if (watched == grdSession->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            // The button is noted first because grdSession_Click reads mbRight_Button to choose
            // its action. The release is then used up and does not reach the table.
            grdSession_MouseUp(e->button());
            grdSession_Click(e->position().toPoint());
            return true;
        }
        case QEvent::MouseMove:
            grdSession_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        default:
            break;
        }
    }
    return TaskWindow::eventFilter(watched, event);
}

void frmTallyMaster::grdSession_MouseUp(Qt::MouseButton button) {
    mbRight_Button = button == Qt::RightButton;
}

void frmTallyMaster::grdSession_Click(const QPoint& pos) {
    gTrap("frmTallyMaster: grdSession_Click", [&] {
        // Below the last row rowAt gives -1, and that value is kept and passed on to the card
        // hook. A column of -1, right of the last column, becomes 0.
        miGrid_Row = static_cast<int16_t>(grdSession->rowAt(pos.y()));
        grdSession->setCurrentCell(miGrid_Row, std::max(0, grdSession->columnAt(pos.x())));
        // The right button puts the visible card away; any other opens the card for the clicked
        // row.
        if (!mbRight_Button) {
            gCall(gTLY_Hooks.gHide_Color_Dialog);
            gCall(gTLY_Hooks.mActivate_Card_Form, miGrid_Row);
        } else {
            gCall(gTLY_Hooks.gDeactivate_Visible_Card);
        }
    });
}

// Shows the athlete's team in a small frame while the mouse is over a filled cell of column 3, and
// hides it everywhere else.
void frmTallyMaster::grdSession_MouseMove(const QPoint& pos) {
    gTrap("frmTallyMaster: grdSession_MouseMove", [&] {
        const int r = grdSession->rowAt(pos.y());
        const int c = grdSession->columnAt(pos.x());
        QTableWidgetItem* cell = (r > 3 && c == 3) ? grdSession->item(r, c) : nullptr;
        if (!cell || cell->text().isEmpty()) {
            fraTeamName->hide();
            return;
        }
        // Column 1 holds the number by which giCurrent_Row_Number finds the athlete in gCURRENT.
        // The grid row itself is not used as the index.
        const int16_t iStart = static_cast<int16_t>(gdblVal(mCell(r, 1)->text().toStdString()));
        const int16_t iIndex = giCurrent_Row_Number(iStart);
        lblTeamName->setText(QString::fromLatin1(gCURRENT[static_cast<size_t>(iIndex)].sTeam));
        lblTeamName->setFont(cell->font());
        // Measured after the text and font are set, because the resulting width becomes the
        // frame's width below.
        lblTeamName->adjustSize();
        // Just under the cell, a quarter of its width in from its left edge.
        const QRect cellPx(grdSession->columnViewportPosition(c), grdSession->rowViewportPosition(r),
                           grdSession->columnWidth(c), grdSession->rowHeight(r));
        // The cell's position is relative to the viewport but the frame is placed in the master
        // window, hence the mapping. Sizes then go to twips for gPlace_Control: for a cell 80
        // pixels wide the frame starts 20 pixels in.
        const QPoint topLeft = grdSession->viewport()->mapTo(this, cellPx.topLeft());
        const int32_t lCell_Left = topLeft.x() * kTwips_Per_Pixel;
        const int32_t lCell_Top = topLeft.y() * kTwips_Per_Pixel;
        const int32_t lCell_Width = cellPx.width() * kTwips_Per_Pixel;
        const int32_t lCell_Height = cellPx.height() * kTwips_Per_Pixel;
        gPlace_Control(fraTeamName, lCell_Left + lCell_Width / 4, lCell_Top + lCell_Height,
                       lblTeamName->width() * kTwips_Per_Pixel, lCell_Height);
        lblTeamName->move(0, 0);
        lblTeamName->resize(lblTeamName->width(), fraTeamName->height());
        fraTeamName->show();
        // Raised so that the grid does not cover the frame.
        fraTeamName->raise();
        grdSession->setCurrentCell(r, c);
    });
}

} // namespace ty
