/*
 * Puts athlete rows, titles and colours into a QTableWidget and keeps no state of its own; what
 * the cells hold is the state. Texts arrive ready made from gTLY_Athlete_Row_Texts and the title
 * functions, and the colouring reads them back out of the cells, so a row must be filled before
 * its result cells or the highlight can be right. gPaint_Athlete_Grid puts the athlete rows back
 * on the plain background, so a highlight has to be set again after it.
 */
#include "console/athlete_grid.h"

#include "engine/colon_fields.h"
#include "engine/conversions.h"
#include "platform/colors.h"

namespace ty {

namespace {

QColor mCell_Color(int32_t lColor) {
    return gQColor(glFlexGrid_Color(lColor));
}

} // namespace

// The row and column must exist in the grid, which takes ownership of a new item through setItem.
// Alignment is set only at creation; an item already there keeps its own.
QTableWidgetItem* gGrid_Cell(QTableWidget* grid, int iRow, int iCol) {
    QTableWidgetItem* item = grid->item(iRow, iCol);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(iCol == 2 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
        grid->setItem(iRow, iCol, item);
    }
    return item;
}

void gSet_Grid_Cell_Colors(QTableWidget* grid, int iRow, int iCol, int32_t lText, int32_t lBack) {
    QTableWidgetItem* item = gGrid_Cell(grid, iRow, iCol);
    item->setForeground(mCell_Color(lText));
    item->setBackground(mCell_Color(lBack));
}

void gSet_Grid_Cell_Back(QTableWidget* grid, int iRow, int iCol, int32_t lBack) {
    gGrid_Cell(grid, iRow, iCol)->setBackground(mCell_Color(lBack));
}

void gPaint_Result_Cell(QTableWidget* grid, int iRow, int iCol, const AthleteGridColors& c) {
    switch (gTLY_Result_Look(gGrid_Cell(grid, iRow, iCol)->text().toLatin1().toStdString())) {
    case ResultLook::NoLift:
        gSet_Grid_Cell_Colors(grid, iRow, iCol, c.lNo_Lift_Text, c.lNo_Lift_Background);
        break;
    case ResultLook::GoodLift:
        gSet_Grid_Cell_Colors(grid, iRow, iCol, c.lGood_Lift_Text, c.lGood_Lift_Background);
        break;
    case ResultLook::Plain:
        gSet_Grid_Cell_Colors(grid, iRow, iCol, c.lText, c.lBackground);
        break;
    }
}

void gFill_Athlete_Rows(QTableWidget* grid, const std::vector<AthleteRecord>& athletes,
                        int16_t iCompetition_Status, const AthleteGridColors& c) {
    int iRow = kTLY_First_Athlete_Row;
    for (const AthleteRecord& athlete : athletes) {
        // The grid is not grown here: athletes beyond its last row are left out, and rows below
        // the last athlete keep what they held.
        if (iRow >= grid->rowCount())
            break;
        const GridRowTexts texts = gTLY_Athlete_Row_Texts(athlete, iCompetition_Status);
        // Outside the lift phases columns 8 to 14 are not written, so their earlier texts stay and
        // the result cells are painted by those.
        const int iLast_Column = texts.bPhase_Columns ? 14 : 7;
        for (int col = 1; col <= iLast_Column; ++col)
            gGrid_Cell(grid, iRow, col)->setText(QString::fromLatin1(texts.sCell[static_cast<size_t>(col)]));
        for (int col = 10; col <= 12; ++col)
            gPaint_Result_Cell(grid, iRow, col, c);
        ++iRow;
    }
}

void gHighlight_Grid_Athlete(QTableWidget* grid, int16_t iStart, const AthleteGridColors& c) {
    // A blank start-number cell reads as 0, so a search for 0 would light up the empty rows.
    if (iStart <= 0)
        return;
    for (int r = kTLY_First_Athlete_Row; r < grid->rowCount(); ++r) {
        const bool bLifter = gdblVal(gGrid_Cell(grid, r, 1)->text().toLatin1().toStdString()) == iStart;
        // Stops at column 9 so that the result cells keep their good-lift and no-lift backgrounds.
        for (int col = 1; col <= 9; ++col)
            gSet_Grid_Cell_Back(grid, r, col, bLifter ? c.lHighlight : c.lBackground);
    }
    grid->setCurrentCell(0, 0);
}

void gWrite_Grid_Titles(QTableWidget* grid, const GridTitleRows& titles) {
    // Five rows are numbers 0 to 4: the two title rows, the separator in row 3 and the first
    // athlete row.
    if (grid->rowCount() < 3)
        grid->setRowCount(5);
    for (int col = 1; col < kTLY_Grid_Columns; ++col) {
        // A column the layout does not write keeps its old title, as column 14 does under a
        // 13-column layout.
        if (!titles.bWritten[static_cast<size_t>(col)])
            continue;
        gGrid_Cell(grid, 1, col)->setText(QString::fromLatin1(titles.sRow1[static_cast<size_t>(col)]));
        gGrid_Cell(grid, 2, col)->setText(QString::fromLatin1(titles.sRow2[static_cast<size_t>(col)]));
    }
}

void gPaint_Grid_Window(QWidget* window, QTableWidget* grid, int32_t lText, int32_t lBackground) {
    gSet_Text_Color(window, lText);
    gSet_Text_Color(grid, lText);
    gSet_Back_Color(window, lBackground);
    // Starts from the grid's current palette so that its other roles survive. The viewport gets
    // the same palette because it is the widget that shows the area behind the cells.
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, gQColor(lBackground));
    p.setColor(QPalette::Window, gQColor(lBackground));
    grid->setPalette(p);
    grid->viewport()->setPalette(p);
}

void gPaint_Athlete_Grid(QTableWidget* grid, const AthleteGridColors& c, int16_t iAthlete_Count) {
    const int iRows = grid->rowCount();
    for (int col = 1; col < kTLY_Grid_Columns; ++col) {
        for (int r = 1; r <= 2 && r < iRows; ++r)
            gGrid_Cell(grid, r, col)->setForeground(mCell_Color(c.lTitle));
        if (iRows > 3)
            gSet_Grid_Cell_Back(grid, 3, col, c.lSeparator);
    }
    // Later steps override earlier ones: row colours first, then the two special columns, then
    // plain result cells, and last the good-lift and no-lift colours where the text calls for
    // them.
    for (int r = kTLY_First_Athlete_Row; r < iRows; ++r) {
        for (int col = 1; col < kTLY_Grid_Columns; ++col)
            gSet_Grid_Cell_Colors(grid, r, col, gbTLY_Odd_Row(r) ? c.lOdd_Row : c.lEven_Row, c.lBackground);
        gGrid_Cell(grid, r, 9)->setForeground(mCell_Color(c.lAttempt));
        gGrid_Cell(grid, r, 8)->setForeground(mCell_Color(c.lNext_Weight));
        for (int col = 10; col <= 12; ++col)
            gSet_Grid_Cell_Colors(grid, r, col, c.lText, c.lBackground);
    }
    for (int r = kTLY_First_Athlete_Row; r <= iAthlete_Count + 4 && r < iRows; ++r)
        for (int col = 10; col <= 12; ++col)
            gPaint_Result_Cell(grid, r, col, c);
}

} // namespace ty
