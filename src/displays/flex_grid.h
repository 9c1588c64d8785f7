#pragma once
// What the score board asks of its grid control, on a QTableWidget: a grid without headers,
// scroll bars, selection or editing whose row heights and column widths are set in twips
// (0 hides a row or column), whose cells are written and read by row and column, each with
// its own text colour, back colour, font size, slant and alignment, and whose grid-level
// colours paint every cell without colours of its own and the area beyond the cells.

#include <QTableWidget>
#include <cstdint>
#include <string>

namespace ty {

// A new grid of iRows x iCols in parent, every cell in Arial bold of dPoints.
QTableWidget* gNew_Flex_Grid(QWidget* parent, const char* sName, int iRows, int iCols, double dPoints);

// The cell's item, made when it does not exist yet.
QTableWidgetItem* gFlex_Cell(QTableWidget* grid, int iRow, int iCol);
void gSet_Flex_Text(QTableWidget* grid, int iRow, int iCol, const std::string& sText);
std::string gsFlex_Text(const QTableWidget* grid, int iRow, int iCol);
// Empties every cell, formatting included.
void gClear_Flex(QTableWidget* grid);

void gSet_Flex_Row_Height(QTableWidget* grid, int iRow, int32_t lTwips);
int32_t glFlex_Row_Height(const QTableWidget* grid, int iRow);
void gSet_Flex_Col_Width(QTableWidget* grid, int iCol, int32_t lTwips);
int32_t glFlex_Col_Width(const QTableWidget* grid, int iCol);
// The cell's left edge from the grid's left, in twips.
int32_t glFlex_Cell_Left(const QTableWidget* grid, int iCol);

// Cell formatting; a cell without colours of its own reads the grid's colours.
void gSet_Flex_Cell_Colors(QTableWidget* grid, int iRow, int iCol, int32_t lText, int32_t lBack);
void gSet_Flex_Cell_Text_Color(QTableWidget* grid, int iRow, int iCol, int32_t lText);
void gSet_Flex_Cell_Back_Color(QTableWidget* grid, int iRow, int iCol, int32_t lBack);
int32_t glFlex_Cell_Text_Color(const QTableWidget* grid, int iRow, int iCol);
int32_t glFlex_Cell_Back_Color(const QTableWidget* grid, int iRow, int iCol);
void gSet_Flex_Cell_Font(QTableWidget* grid, int iRow, int iCol, int16_t iSize, bool bItalic);
int16_t giFlex_Cell_Font_Size(const QTableWidget* grid, int iRow, int iCol);
bool gbFlex_Cell_Italic(const QTableWidget* grid, int iRow, int iCol);
// Left-aligned (vertically centred) or centred.
void gSet_Flex_Cell_Left_Aligned(QTableWidget* grid, int iRow, int iCol, bool bLeft);

// The text colour and back colour of every cell without its own, of the area beyond the cells
// and of the grid lines.
void gSet_Flex_Grid_Colors(QTableWidget* grid, int32_t lText, int32_t lBack);
int32_t glFlex_Grid_Back_Color(const QTableWidget* grid);

// Painting suspended (false) or resumed (true).
bool gbFlex_Redraw(const QTableWidget* grid);
void gSet_Flex_Redraw(QTableWidget* grid, bool bRedraw);

} // namespace ty
