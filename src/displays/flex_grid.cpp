/*
 * Makes a QTableWidget behave as a plain board grid measured in twips, through free functions that
 * take the grid as an argument and keep no state outside it. Writers of cell text and formatting
 * go through gFlex_Cell, which makes a missing item on the first write. Readers go through mItem
 * and give a default for a cell that has no item yet. A cell position outside the grid raises
 * engine error 9 on both paths. Sizes become whole pixels on the way in and twips again on the way
 * out.
 */
#include "displays/flex_grid.h"

#include <QHeaderView>
#include <cmath>

#include "engine/error_report.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/screen.h"

namespace ty {

namespace {

// Rounds to the nearest whole pixel, so a size read back is a multiple of kTwips_Per_Pixel and can
// differ from the one set by up to half a pixel.
int miPixels(int32_t lTwips) {
    return static_cast<int>(std::lround(static_cast<double>(lTwips) / kTwips_Per_Pixel));
}

// QTableWidget::item answers null both for a bad position and for a cell not written yet. The
// throw keeps the two apart: a null result from here means an unwritten cell inside the grid.
const QTableWidgetItem* mItem(const QTableWidget* grid, int iRow, int iCol) {
    if (iRow < 0 || iCol < 0 || iRow >= grid->rowCount() || iCol >= grid->columnCount())
        throw EngineError{9, "Subscript out of range"};
    return grid->item(iRow, iCol);
}

} // namespace

QTableWidget* gNew_Flex_Grid(QWidget* parent, const char* sName, int iRows, int iCols, double dPoints) {
    auto* g = new QTableWidget(iRows, iCols, parent);
    g->setObjectName(sName);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    for (QHeaderView* h : {g->horizontalHeader(), g->verticalHeader()}) {
        // The style's own minimum section size would otherwise keep narrow rows and columns larger
        // than asked.
        h->setMinimumSectionSize(0);
        h->setSectionResizeMode(QHeaderView::Fixed);
    }
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The current cell only says where the last write went; moving it must not scroll the
    // board (a scroll repaints the whole grid).
    g->setAutoScroll(false);
    g->setFocusPolicy(Qt::NoFocus);
    g->setShowGrid(false);
    g->setFrameShape(QFrame::NoFrame);
    g->setWordWrap(false);
    // A cell too narrow for its text clips it, as a board shows it, instead of shortening it.
    g->setTextElideMode(Qt::ElideNone);
    g->setFont(gFont("Arial", dPoints, true));
    return g;
}

// A new item takes the grid's font as it is at this moment and keeps it as its own from then on.
// The grid owns the item after setItem, so callers must not delete it.
QTableWidgetItem* gFlex_Cell(QTableWidget* grid, int iRow, int iCol) {
    // Called only for its range check.
    mItem(grid, iRow, iCol);
    QTableWidgetItem* item = grid->item(iRow, iCol);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFont(grid->font());
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(iRow, iCol, item);
    }
    return item;
}

void gSet_Flex_Text(QTableWidget* grid, int iRow, int iCol, const std::string& sText) {
    gFlex_Cell(grid, iRow, iCol)->setText(QString::fromLatin1(sText));
}

// Converts with Latin-1, as gSet_Flex_Text does; a cell without an item reads as an empty string.
std::string gsFlex_Text(const QTableWidget* grid, int iRow, int iCol) {
    const QTableWidgetItem* item = mItem(grid, iRow, iCol);
    return item ? item->text().toLatin1().toStdString() : std::string();
}

// Deletes the items but keeps the row and column counts and sizes. Item pointers taken from
// gFlex_Cell before this call are invalid after it.
void gClear_Flex(QTableWidget* grid) {
    grid->clearContents();
}

void gSet_Flex_Row_Height(QTableWidget* grid, int iRow, int32_t lTwips) {
    // Column 0 stands in for the whole row here, to check iRow before the header is touched.
    mItem(grid, iRow, 0);
    grid->setRowHidden(iRow, lTwips <= 0);
    if (lTwips > 0)
        grid->setRowHeight(iRow, miPixels(lTwips));
}

int32_t glFlex_Row_Height(const QTableWidget* grid, int iRow) {
    mItem(grid, iRow, 0);
    return grid->isRowHidden(iRow) ? 0 : grid->rowHeight(iRow) * kTwips_Per_Pixel;
}

void gSet_Flex_Col_Width(QTableWidget* grid, int iCol, int32_t lTwips) {
    grid->setColumnHidden(iCol, lTwips <= 0);
    if (lTwips > 0)
        grid->setColumnWidth(iCol, miPixels(lTwips));
}

int32_t glFlex_Col_Width(const QTableWidget* grid, int iCol) {
    return grid->isColumnHidden(iCol) ? 0 : grid->columnWidth(iCol) * kTwips_Per_Pixel;
}

// Adds up the columns before iCol, hidden ones counting 0: with widths of 300, 0 and 450 twips,
// column 3 starts at 750.
int32_t glFlex_Cell_Left(const QTableWidget* grid, int iCol) {
    int32_t lLeft = 0;
    for (int c = 0; c < iCol; ++c)
        lLeft += glFlex_Col_Width(grid, c);
    return lLeft;
}

void gSet_Flex_Cell_Colors(QTableWidget* grid, int iRow, int iCol, int32_t lText, int32_t lBack) {
    QTableWidgetItem* item = gFlex_Cell(grid, iRow, iCol);
    item->setForeground(gQColor(lText));
    item->setBackground(gQColor(lBack));
}

void gSet_Flex_Cell_Text_Color(QTableWidget* grid, int iRow, int iCol, int32_t lText) {
    gFlex_Cell(grid, iRow, iCol)->setForeground(gQColor(lText));
}

void gSet_Flex_Cell_Back_Color(QTableWidget* grid, int iRow, int iCol, int32_t lBack) {
    gFlex_Cell(grid, iRow, iCol)->setBackground(gQColor(lBack));
}

int32_t glFlex_Cell_Text_Color(const QTableWidget* grid, int iRow, int iCol) {
    const QTableWidgetItem* item = mItem(grid, iRow, iCol);
    // A brush that was not set has the style NoBrush, which tells a cell without its own colour
    // from one deliberately set to black.
    if (item && item->foreground().style() != Qt::NoBrush)
        return glColor_Value(item->foreground().color());
    return glColor_Value(grid->palette().color(QPalette::Text));
}

int32_t glFlex_Cell_Back_Color(const QTableWidget* grid, int iRow, int iCol) {
    const QTableWidgetItem* item = mItem(grid, iRow, iCol);
    if (item && item->background().style() != Qt::NoBrush)
        return glColor_Value(item->background().color());
    return glFlex_Grid_Back_Color(grid);
}

void gSet_Flex_Cell_Font(QTableWidget* grid, int iRow, int iCol, int16_t iSize, bool bItalic) {
    QTableWidgetItem* item = gFlex_Cell(grid, iRow, iCol);
    QFont f = item->font();
    // Qt refuses point sizes of zero or less, so a size of 0 becomes 1.
    f.setPointSizeF(std::max<int16_t>(iSize, 1));
    f.setItalic(bItalic);
    item->setFont(f);
}

// Gives whole points: a font of 27.75 points reads as 28.
int16_t giFlex_Cell_Font_Size(const QTableWidget* grid, int iRow, int iCol) {
    const QTableWidgetItem* item = mItem(grid, iRow, iCol);
    const QFont f = item ? item->font() : grid->font();
    return static_cast<int16_t>(std::lround(f.pointSizeF()));
}

bool gbFlex_Cell_Italic(const QTableWidget* grid, int iRow, int iCol) {
    const QTableWidgetItem* item = mItem(grid, iRow, iCol);
    return item && item->font().italic();
}

void gSet_Flex_Cell_Left_Aligned(QTableWidget* grid, int iRow, int iCol, bool bLeft) {
    gFlex_Cell(grid, iRow, iCol)
        ->setTextAlignment(bLeft ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
}

// Cells without their own brushes are painted from this palette, so a change here recolours them
// without touching an item. The viewport gets the palette too, because the cells and the area
// beyond them are painted on it.
void gSet_Flex_Grid_Colors(QTableWidget* grid, int32_t lText, int32_t lBack) {
    QPalette p = grid->palette();
    p.setColor(QPalette::Text, gQColor(lText));
    p.setColor(QPalette::Base, gQColor(lBack));
    p.setColor(QPalette::Window, gQColor(lBack));
    grid->setPalette(p);
    grid->viewport()->setPalette(p);
    grid->setAutoFillBackground(true);
}

int32_t glFlex_Grid_Back_Color(const QTableWidget* grid) {
    return glColor_Value(grid->palette().color(QPalette::Base));
}

bool gbFlex_Redraw(const QTableWidget* grid) {
    return grid->updatesEnabled();
}

// The switch is not counted, so the last call wins. A caller that may run inside another suspended
// update should keep the answer of gbFlex_Redraw and restore that.
void gSet_Flex_Redraw(QTableWidget* grid, bool bRedraw) {
    grid->setUpdatesEnabled(bRedraw);
}

} // namespace ty
