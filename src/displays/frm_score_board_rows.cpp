// The score board's rows: the lift-order and start-number fills of the session grid, the
// athletes of the earlier group, the attempt cells' colours and the requested weights, the
// highlight of one athlete's row and the blink of the next athlete's name.

#include "console/athlete_grid_texts.h"
#include "displays/flex_grid.h"
#include "displays/frm_score_board.h"
#include "displays/score_board_rows.h"
#include "engine/athlete_arrays.h"
#include "engine/colon_fields.h"
#include "engine/conversions.h"
#include "engine/engine_state.h"
#include "shell/error_trap.h"

namespace ty {

namespace {

// The number is read back from the cell's text, so it is the start number as the row shows it. A
// cleared row reads 0, since text that starts with no number counts as 0.
int16_t miNumber_in(const QTableWidget* grd, int iRow, int iCol) {
    return static_cast<int16_t>(gdblVal(gsFlex_Text(grd, iRow, iCol)));
}

bool mbAttempt_Column(int iCol) {
    for (int c : kSB_Attempt_Columns)
        if (c == iCol)
            return true;
    return false;
}

} // namespace

void frmScoreBoard::mSet_Window_Caption() {
    setWindowTitle(QString::fromLatin1(gsTLY_Window_Caption(giSession_Number, gsSession_Platform)));
}

// The fills write every cell, but a cell written with what it already shows does not change,
// and each cell that does change repaints itself alone: a decision repaints the few cells it
// changed instead of the whole board (no freezing of the grids and no moving of their current
// cell, which would repaint every cell it passes).
void frmScoreBoard::gCopy_Current_to_SBR() {
    gTrap("frmScoreBoard: gCopy_Current_to_SBR", [&] {
        // Set before the test for athletes because gClear_Display sizes the emptied grid by it,
        // and the blink timer later finds the last athlete row with it.
        miExtra_Row_Pairs = 1;
        const int16_t n = giAthlete_Count;
        if (n == 0) {
            gClear_Display();
            return;
        }
        // Row 0, two rows for each athlete and one pair more: 3 athletes give 9 rows, with
        // athletes at rows 1, 3 and 5 and the extra pair at 7 and 8.
        const int iRows = 2 * n + 3;
        grdSession->setRowCount(iRows);
        // Forgets which record each row showed before, so a row this fill does not reach answers
        // with the empty record in mRow_Athlete.
        miSession_Row_Index.assign(static_cast<size_t>(iRows), kNo_Athlete);
        int iRow = 1;
        // A record beyond the grid's last row pair is not shown.
        for (size_t j = 0; j < gCURRENT.size() && iRow < iRows; ++j) {
            mCopy_Row_to_Session_Grid(static_cast<int16_t>(j), static_cast<int16_t>(iRow));
            ++iRow;
            mClear_Row(grdSession, static_cast<int16_t>(iRow));
            ++iRow;
        }
        // Comes after the rows are filled, because the highlight finds the lifter by the start
        // number standing in column 1 and the taken attempts by the row index. The 0 means that no
        // name blinks in this view.
        if (giCompetition_Status != 0)
            mHighlight_Athlete(
                giTLY_Highlight_Start(giCompetition_Status, giLast_Snatch_Lifter, giLast_Clean_Lifter), 0);
        mAdjust_Grid_Columns();
        mSet_Window_Caption();
        mCopy_Previous_to_Grid(gCURRENT[0].sAge_Group, gCURRENT[0].sCategory);
    });
}

void frmScoreBoard::gCopy_Current_to_SBS() {
    gTrap("frmScoreBoard: gCopy_Current_to_SBS", [&] {
        const int16_t n = giAthlete_Count;
        // This view has no extra pair, so 3 athletes take 7 rows. The 1 for an empty session is
        // there for gClear_Display, which then keeps two rows.
        miExtra_Row_Pairs = n == 0 ? 1 : 0;
        if (n == 0) {
            gClear_Display();
            return;
        }
        const int iRows = 2 * n + 1;
        grdSession->setRowCount(iRows);
        miSession_Row_Index.assign(static_cast<size_t>(iRows), kNo_Athlete);
        int iRow = 1;
        // The rows follow the start numbers, but j stays the record's place in gCURRENT, and that
        // is what the row index stores. Odd rows take athletes and the even row below each is
        // blanked.
        for (size_t j : gSB_Start_Number_Rows(gCURRENT, n)) {
            mCopy_Row_to_Session_Grid(static_cast<int16_t>(j), static_cast<int16_t>(iRow));
            mClear_Row(grdSession, static_cast<int16_t>(iRow + 1));
            iRow += 2;
        }
        // Rows a missing start number leaves over would keep an earlier fill's athletes.
        for (; iRow < iRows; ++iRow)
            mClear_Row(grdSession, static_cast<int16_t>(iRow));
        mAdjust_Grid_Columns();
        // The first two records of gCURRENT are the lifter and the next one, wherever their rows
        // stand in this order. With a single record the second comes from the empty record instead
        // of reading past the end.
        mHighlight_Athlete(gSB_Row_or_Empty(gCURRENT, 0).iStart_Number,
                           gSB_Row_or_Empty(gCURRENT, 1).iStart_Number);
        mSet_Window_Caption();
        mCopy_Previous_to_Grid(gCURRENT[0].sAge_Group, gCURRENT[0].sCategory);
        // Starting a running timer would begin its interval anew, so fills in quick succession
        // would keep putting off the blink.
        if (!tmr_NextLifter->isActive())
            tmr_NextLifter->start();
    });
}

// Leads from a grid row back to its record. Row 0, a spacer row, a row beyond the index and a
// stale index all give an empty record, so callers need no test of their own. The fallback is
// static because a reference to it is returned.
const AthleteRecord& frmScoreBoard::mRow_Athlete(int iRow) const {
    const int16_t iIndex = iRow >= 0 && static_cast<size_t>(iRow) < miSession_Row_Index.size()
                               ? miSession_Row_Index[iRow]
                               : kNo_Athlete;
    static const AthleteRecord none{};
    return iIndex == kNo_Athlete ? none : gSB_Row_or_Empty(gCURRENT, static_cast<size_t>(iIndex));
}

void frmScoreBoard::mCopy_Row_to_Session_Grid(int16_t iIndex, int16_t iRow) {
    gTrap("frmScoreBoard: mCopy_Row_to_Session_Grid", [&] {
        // The fills size the index beforehand; a row beyond it makes it grow, and the rows in
        // between count as having no athlete.
        if (static_cast<size_t>(iRow) >= miSession_Row_Index.size())
            miSession_Row_Index.resize(static_cast<size_t>(iRow) + 1, kNo_Athlete);
        miSession_Row_Index[static_cast<size_t>(iRow)] = iIndex;
        const AthleteRecord& a = gCURRENT.at(static_cast<size_t>(iIndex));
        const ScoreRowTexts t = gSB_Session_Row_Texts(a);
        // A cell of the next attempt is written once, by the next-attempt display: writing the
        // row's text there first would change (and repaint) it twice on every fill.
        std::array<bool, kSB_Columns> bNext{};
        for (const NextAttemptCell& cell : gSB_Next_Attempt_Cells(a, mbShow_Next_Attempt))
            if (cell.iCol > 0 && cell.iCol < kSB_Columns)
                bNext[static_cast<size_t>(cell.iCol)] = true;
        for (int c = 1; c < kSB_Columns; ++c)
            if (t.bWritten[static_cast<size_t>(c)] && !bNext[static_cast<size_t>(c)])
                gSet_Flex_Text(grdSession, iRow, c, t.sCell[static_cast<size_t>(c)]);
        // The six results run parallel to kSB_Attempt_Columns: results[k] colours column
        // kSB_Attempt_Columns[k]. Both must keep the same order.
        const std::array<float, 6> results = gSB_Results(a);
        for (size_t k = 0; k < results.size(); ++k)
            if (!bNext[static_cast<size_t>(kSB_Attempt_Columns[k])])
                mSet_Completed_Lift_Colors(grdSession, iRow, kSB_Attempt_Columns[k], results[k]);
        // Fills the cells passed over above, so it has to run for each row copied here; without it
        // they would keep an earlier fill's text and colours.
        mNext_Attempt_Display(iIndex, iRow);
    });
}

// The index counts in gCOMBINED, not in gCURRENT as for the session grid. There is no next-attempt
// step here, so all six attempt cells get their colours in this method.
void frmScoreBoard::mCopy_Row_to_Previous_Grid(int16_t iIndex, int16_t iRow) {
    gTrap("frmScoreBoard: mCopy_Row_to_Previous_Grid", [&] {
        const AthleteRecord& a = gCOMBINED.at(static_cast<size_t>(iIndex));
        const ScoreRowTexts t = gSB_Previous_Row_Texts(a);
        for (int c = 1; c < kSB_Columns; ++c)
            if (t.bWritten[static_cast<size_t>(c)])
                gSet_Flex_Text(grdPrevious, iRow, c, t.sCell[static_cast<size_t>(c)]);
        const std::array<float, 6> results = gSB_Results(a);
        for (size_t k = 0; k < results.size(); ++k)
            mSet_Completed_Lift_Colors(grdPrevious, iRow, kSB_Attempt_Columns[k], results[k]);
    });
}

void frmScoreBoard::mCopy_Previous_to_Grid(const std::string& sAge_Group, const std::string& sCategory) {
    gTrap("frmScoreBoard: mCopy_Previous_to_Grid", [&] {
        // Places 0 to 6 serve athletes at rows 1, 3 and 5. The loop below sets no limit itself, so
        // it relies on gSB_Previous_Rows giving three records at most.
        miPrevious_Row_Index.assign(7, 0);
        // Blanked first, so that fewer than three athletes leave empty rows and not those of the
        // group shown before.
        for (int16_t i : {1, 3, 5})
            mClear_Row(grdPrevious, i);
        int16_t iRow = 1;
        for (size_t j : gSB_Previous_Rows(gCOMBINED, gCURRENT, sAge_Group, sCategory, giSession_Number)) {
            mCopy_Row_to_Previous_Grid(static_cast<int16_t>(j), iRow);
            miPrevious_Row_Index[static_cast<size_t>(iRow)] = static_cast<int16_t>(j);
            iRow = static_cast<int16_t>(iRow + 2);
        }
    });
}

void frmScoreBoard::mClear_Row(QTableWidget* grd, int16_t iRow) {
    // The fills also pass the row below an athlete, which may lie past the grid's end; such a row
    // is ignored.
    if (iRow >= grd->rowCount())
        return;
    const int32_t lBack = glFlexGrid_Color(mColors.mlBackground_Color);
    for (int c = 1; c < kSB_Columns; ++c) {
        gSet_Flex_Cell_Back_Color(grd, iRow, c, lBack);
        gSet_Flex_Text(grd, iRow, c, std::string());
    }
}

void frmScoreBoard::mSet_Completed_Lift_Colors(QTableWidget* grd, int iRow, int iCol, float sngResult) {
    gTrap("frmScoreBoard: mSet_Completed_Lift_Colors", [&] {
        // Column 2 stands for the colour of the whole row. An attempt not yet taken borrows it and
        // so blends into the row, highlighted or not.
        const int32_t lRow_Color = glFlex_Cell_Back_Color(grd, iRow, 2);
        const ScoreBoardColors& c = mColors;
        switch (gSB_Attempt_Look(sngResult)) {
        case AttemptLook::NoLift:
            gSet_Flex_Cell_Colors(grd, iRow, iCol, glFlexGrid_Color(c.mlNo_Lift_Text_Color),
                                  glFlexGrid_Color(c.mlNo_Lift_Background_Color));
            gSet_Flex_Cell_Font(grd, iRow, iCol, miGrid_Font_Size, false);
            break;
        case AttemptLook::GoodLift:
            gSet_Flex_Cell_Colors(grd, iRow, iCol, glFlexGrid_Color(c.mlGood_Lift_Text_Color),
                                  glFlexGrid_Color(c.mlGood_Lift_Background_Color));
            gSet_Flex_Cell_Font(grd, iRow, iCol, miGrid_Font_Size, false);
            break;
        case AttemptLook::NotTaken:
            gSet_Flex_Cell_Colors(grd, iRow, iCol, glFlexGrid_Color(c.mlNext_Attempt_Text_Color),
                                  glFlexGrid_Color(lRow_Color));
            gSet_Flex_Cell_Font(grd, iRow, iCol, miNext_Attempt_Font_Size, true);
            break;
        }
    });
}

void frmScoreBoard::mNext_Attempt_Display(int16_t iIndex, int16_t iRow) {
    gTrap("frmScoreBoard: mNext_Attempt_Display", [&] {
        const AthleteRecord& a = gCURRENT.at(static_cast<size_t>(iIndex));
        // The same call with the same arguments decides in mCopy_Row_to_Session_Grid which cells
        // to leave out. The two must stay alike, or a cell would be written twice or not at all.
        const std::vector<NextAttemptCell> cells = gSB_Next_Attempt_Cells(a, mbShow_Next_Attempt);
        if (cells.empty())
            return;
        const int32_t lRow_Color = glFlex_Cell_Back_Color(grdSession, iRow, 2);
        for (const NextAttemptCell& cell : cells) {
            gSet_Flex_Text(grdSession, iRow, cell.iCol, cell.sText);
            gSet_Flex_Cell_Colors(grdSession, iRow, cell.iCol,
                                  glFlexGrid_Color(mColors.mlNext_Attempt_Text_Color),
                                  glFlexGrid_Color(lRow_Color));
            // Cells can be listed with the option off too. They then go back to the normal grid
            // font, which undoes the next-attempt font of an earlier fill.
            if (mbShow_Next_Attempt)
                gSet_Flex_Cell_Font(grdSession, iRow, cell.iCol, miNext_Attempt_Font_Size, true);
            else
                gSet_Flex_Cell_Font(grdSession, iRow, cell.iCol, miGrid_Font_Size, false);
        }
    });
}

// One pass both sets the new highlight and removes the old: each athlete row gets either the
// highlight or the plain background. A start number of 0 or less leaves the backgrounds as they
// are.
void frmScoreBoard::mHighlight_Athlete(int16_t iStart, int16_t iNext) {
    gTrap("frmScoreBoard: mHighlight_Athlete", [&] {
        const int32_t lBack = glFlexGrid_Color(mColors.mlBackground_Color);
        if (iStart > 0) {
            const int32_t lHighlight = glFlexGrid_Color(mColors.mlHighlight_Color);
            for (int i = 1; i < grdSession->rowCount(); i += 2) {
                const std::array<float, 6> results = gSB_Results(mRow_Athlete(i));
                const bool bLifter = miNumber_in(grdSession, i, 1) == iStart;
                for (int c = 1; c < kSB_Columns; ++c) {
                    bool bTaken = false;
                    // A nonzero result marks the attempt as taken, and its cell keeps the colour
                    // of the decision. With a first result of 80 and the rest 0, only the first
                    // attempt's cell is passed over.
                    for (size_t k = 0; k < results.size(); ++k)
                        if (kSB_Attempt_Columns[k] == c && results[k] != 0)
                            bTaken = true;
                    if (!bTaken)
                        gSet_Flex_Cell_Back_Color(grdSession, i, c, bLifter ? lHighlight : lBack);
                }
            }
        }
        // With nobody up, nobody is next either, and 0 never matches in the blink timer.
        miNext_Lifter = iStart == 0 ? 0 : iNext;
        // At this status no name blinks and the highlight is taken off the columns that hold no
        // attempts; attempt cells are not touched here.
        if (giCompetition_Status == 6) {
            miNext_Lifter = 0;
            for (int i = 1; i < grdSession->rowCount(); i += 2)
                for (int c = 1; c < kSB_Columns; ++c)
                    if (!mbAttempt_Column(c))
                        gSet_Flex_Cell_Back_Color(grdSession, i, c, lBack);
        }
    });
}

void frmScoreBoard::tmr_NextLifter_Timer() {
    if (grdSession->rowCount() > 2) {
        // The last athlete row, counting the extra pair: for 3 athletes it is row 5 without the
        // pair and row 7 with it.
        const int iLast = 2 * (giAthlete_Count + miExtra_Row_Pairs) - 1;
        int k = 0;
        for (int i = 1; i <= iLast && i < grdSession->rowCount(); i += 2) {
            // Athletes stand on odd grid rows only, so the alternating text colours need a count
            // of their own: rows 1, 3 and 5 count as 1, 2 and 3.
            ++k;
            int32_t lColor = k % 2 == 1 ? mColors.mlOdd_Row_Text_Color : mColors.mlEven_Row_Text_Color;
            const int16_t iNumber = miNumber_in(grdSession, i, 1);
            if (iNumber > 0 && iNumber == miNext_Lifter && miMy_Task == 7 && mbBlink_Phase)
                lColor = mColors.mlHighlight_Color;
            gSet_Flex_Cell_Text_Color(grdSession, i, 2, lColor);
        }
        // Flipping the phase on each tick makes the name change between the highlight and its
        // row's own colour.
        mbBlink_Phase = !mbBlink_Phase;
    } else {
        // No athlete row is left to paint: nothing blinks until the next fill.
        tmr_NextLifter->stop();
    }
    if (miMy_Task == 6)
        tmr_NextLifter->stop();
    // The phase has already flipped, so true means this tick painted the plain colours. Waiting
    // for that keeps the timer from stopping with a name left in the highlight colour. Without two
    // named athletes at the head there is nobody to announce.
    if (mbBlink_Phase && (gSB_Row_or_Empty(gCURRENT, 0).sDisplay_Name.empty() ||
                          gSB_Row_or_Empty(gCURRENT, 1).sDisplay_Name.empty()))
        tmr_NextLifter->stop();
}

void frmScoreBoard::gClear_Display() {
    gTrap("frmScoreBoard: gClear_Display", [&] {
        gClear_Flex(grdSession);
        // Both fills set the extra pair to 1 before coming here, which leaves two rows; the blink
        // timer takes that as a grid without athletes.
        grdSession->setRowCount(miExtra_Row_Pairs + 1);
        miSession_Row_Index.assign(static_cast<size_t>(grdSession->rowCount()), kNo_Athlete);
        grdSession->setColumnCount(kSB_Columns);
        // Column 0 and row 0 get no size, so what is seen begins at index 1, where the loops over
        // rows and columns start as well.
        gSet_Flex_Col_Width(grdSession, 0, 0);
        gSet_Flex_Row_Height(grdSession, 0, 0);
        gClear_Flex(grdPrevious);
        // A session closed on the master leaves none to name.
        mSet_Window_Caption();
    });
}

void frmScoreBoard::gClose_Slave_Session() {
    gTrap("frmScoreBoard: gClose_Slave_Session", [&] {
        // Acts only on a board with a task position above 0 and once the session number is back at
        // 0; otherwise the rows stay.
        if (miTask_Position <= 0 || giSession_Number != 0)
            return;
        gClear_Flex(grdSession);
        gAdjust_Display_Size_Parameters();
        mAdjust_Grid_Columns();
        gSet_Display_Colors();
        mSet_Window_Caption();
    });
}

} // namespace ty
