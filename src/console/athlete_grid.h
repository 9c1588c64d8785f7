#pragma once
// The athlete grid the master's and the Marshal's windows share: cells made on first use,
// colours given through glFlexGrid_Color (black reaches a cell as 1), athlete rows filled from
// the group in lift order, result cells in their good-lift and no-lift colours, the last
// lifter's highlight, and the full repaint of the grid in a window's colours.

#include <QTableWidget>
#include <cstdint>
#include <vector>

#include "console/athlete_grid_texts.h"
#include "engine/athlete_record.h"

namespace ty {

// The colours a window paints its athlete grid with (24-bit blue-green-red).
struct AthleteGridColors {
    int32_t lText = 0;
    int32_t lBackground = 0;
    int32_t lSeparator = 0;
    int32_t lTitle = 0;
    int32_t lOdd_Row = 0;
    int32_t lEven_Row = 0;
    int32_t lNext_Weight = 0;
    int32_t lAttempt = 0;
    int32_t lGood_Lift_Text = 0;
    int32_t lGood_Lift_Background = 0;
    int32_t lNo_Lift_Text = 0;
    int32_t lNo_Lift_Background = 0;
    int32_t lHighlight = 0;
};

// The cell, made (centred; column 2 left-aligned) when it does not exist yet.
QTableWidgetItem* gGrid_Cell(QTableWidget* grid, int iRow, int iCol);
void gSet_Grid_Cell_Colors(QTableWidget* grid, int iRow, int iCol, int32_t lText, int32_t lBack);
void gSet_Grid_Cell_Back(QTableWidget* grid, int iRow, int iCol, int32_t lBack);

// One result cell by what it holds: a no lift, a good lift, or nothing (also "-") in the text
// colour on the background.
void gPaint_Result_Cell(QTableWidget* grid, int iRow, int iCol, const AthleteGridColors& c);

// The group from row 4 on, one row an athlete while the grid has rows: columns 1 to 7 always,
// 8 to 14 in the lift phases, then the row's result cells (columns 10 to 12) painted.
void gFill_Athlete_Rows(QTableWidget* grid, const std::vector<AthleteRecord>& athletes,
                        int16_t iCompetition_Status, const AthleteGridColors& c);

// Columns 1 to 9 of the athlete's rows on the highlight, those of every other athlete row on the
// background; the current cell goes back to row 0, column 0. Nothing for a start number below 1.
void gHighlight_Grid_Athlete(QTableWidget* grid, int16_t iStart, const AthleteGridColors& c);

// Rows 1 and 2 of the columns the titles write.
void gWrite_Grid_Titles(QTableWidget* grid, const GridTitleRows& titles);

// The window's and the grid's own text and background colours (the grid's area beyond its
// cells included).
void gPaint_Grid_Window(QWidget* window, QTableWidget* grid, int32_t lText, int32_t lBackground);

// The grid whole: title text, the separator row, athlete rows in the odd and even text colours
// on the background, the next-weight and attempt columns, and the result cells of the
// athletes' rows.
void gPaint_Athlete_Grid(QTableWidget* grid, const AthleteGridColors& c, int16_t iAthlete_Count);

} // namespace ty
