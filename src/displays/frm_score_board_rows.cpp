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

// Suspends painting of some grids and gives them back the setting the first one had, also
// when the fill stops on an error.
class RedrawOff {
public:
    RedrawOff(std::initializer_list<QTableWidget*> grids)
        : mGrids(grids), mbWas(gbFlex_Redraw(*grids.begin())) {
        for (QTableWidget* g : mGrids)
            gSet_Flex_Redraw(g, false);
    }
    ~RedrawOff() {
        for (QTableWidget* g : mGrids)
            gSet_Flex_Redraw(g, mbWas);
    }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    std::vector<QTableWidget*> mGrids;
    bool mbWas;
};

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

void frmScoreBoard::gCopy_Current_to_SBR() {
    RedrawOff off{grdSession, grdTitle1, grdTitle2, grdPrevious};
    gTrap("frmScoreBoard: gCopy_Current_to_SBR", [&] {
        miExtra_Row_Pairs = 1;
        const int16_t n = giAthlete_Count;
        if (n == 0) {
            gClear_Display();
            return;
        }
        const int iRows = 2 * n + 3;
        grdSession->setRowCount(iRows);
        miSession_Row_Index.assign(static_cast<size_t>(iRows), 0);
        int iRow = 1;
        // A record beyond the grid's last row pair is not shown.
        for (size_t j = 0; j < gCURRENT.size() && iRow < iRows; ++j) {
            mCopy_Row_to_Session_Grid(static_cast<int16_t>(j), static_cast<int16_t>(iRow));
            ++iRow;
            mClear_Row(grdSession, static_cast<int16_t>(iRow));
            ++iRow;
        }
        if (giCompetition_Status != 0)
            mHighlight_Athlete(
                giTLY_Highlight_Start(giCompetition_Status, giLast_Snatch_Lifter, giLast_Clean_Lifter), 0);
        mAdjust_Grid_Columns();
        mSet_Window_Caption();
        mCopy_Previous_to_Grid(gCURRENT[0].sAge_Group, gCURRENT[0].sCategory);
    });
}

void frmScoreBoard::gCopy_Current_to_SBS() {
    RedrawOff off{grdSession};
    gTrap("frmScoreBoard: gCopy_Current_to_SBS", [&] {
        const int16_t n = giAthlete_Count;
        miExtra_Row_Pairs = n == 0 ? 1 : 0;
        if (n == 0) {
            gClear_Display();
            return;
        }
        const int iRows = 2 * n + 1;
        grdSession->setRowCount(iRows);
        miSession_Row_Index.assign(static_cast<size_t>(iRows), 0);
        int iRow = 1;
        for (size_t j : gSB_Start_Number_Rows(gCURRENT, n)) {
            mCopy_Row_to_Session_Grid(static_cast<int16_t>(j), static_cast<int16_t>(iRow));
            mClear_Row(grdSession, static_cast<int16_t>(iRow + 1));
            iRow += 2;
        }
        // Rows a missing start number leaves over would keep an earlier fill's athletes.
        for (; iRow < iRows; ++iRow)
            mClear_Row(grdSession, static_cast<int16_t>(iRow));
        mAdjust_Grid_Columns();
        mHighlight_Athlete(gSB_Row_or_Empty(gCURRENT, 0).iStart_Number,
                           gSB_Row_or_Empty(gCURRENT, 1).iStart_Number);
        mSet_Window_Caption();
        mCopy_Previous_to_Grid(gCURRENT[0].sAge_Group, gCURRENT[0].sCategory);
        if (!tmr_NextLifter->isActive())
            tmr_NextLifter->start();
    });
}

void frmScoreBoard::mCopy_Row_to_Session_Grid(int16_t iIndex, int16_t iRow) {
    gTrap("frmScoreBoard: mCopy_Row_to_Session_Grid", [&] {
        if (static_cast<size_t>(iRow) >= miSession_Row_Index.size())
            miSession_Row_Index.resize(static_cast<size_t>(iRow) + 1, 0);
        miSession_Row_Index[static_cast<size_t>(iRow)] = iIndex;
        const AthleteRecord& a = gCURRENT.at(static_cast<size_t>(iIndex));
        const ScoreRowTexts t = gSB_Session_Row_Texts(a);
        for (int c = 1; c < kSB_Columns; ++c)
            if (t.bWritten[static_cast<size_t>(c)])
                gSet_Flex_Text(grdSession, iRow, c, t.sCell[static_cast<size_t>(c)]);
        const std::array<float, 6> results = gSB_Results(a);
        for (size_t k = 0; k < results.size(); ++k)
            mSet_Completed_Lift_Colors(grdSession, iRow, kSB_Attempt_Columns[k], results[k]);
        mNext_Attempt_Display(iIndex, iRow);
    });
}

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
    RedrawOff off{grdPrevious};
    gTrap("frmScoreBoard: mCopy_Previous_to_Grid", [&] {
        miPrevious_Row_Index.assign(7, 0);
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
    if (iRow >= grd->rowCount())
        return;
    const int32_t lBack = glFlexGrid_Color(mColors.mlBackground_Color);
    for (int c = 1; c < kSB_Columns; ++c) {
        gSet_Flex_Cell_Back_Color(grd, iRow, c, lBack);
        gSet_Flex_Text(grd, iRow, c, std::string());
    }
    grd->setCurrentCell(0, 0);
}

void frmScoreBoard::mSet_Completed_Lift_Colors(QTableWidget* grd, int iRow, int iCol, float sngResult) {
    gTrap("frmScoreBoard: mSet_Completed_Lift_Colors", [&] {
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
        grd->setCurrentCell(iRow, iCol);
    });
}

void frmScoreBoard::mNext_Attempt_Display(int16_t iIndex, int16_t iRow) {
    gTrap("frmScoreBoard: mNext_Attempt_Display", [&] {
        const AthleteRecord& a = gCURRENT.at(static_cast<size_t>(iIndex));
        const std::vector<NextAttemptCell> cells = gSB_Next_Attempt_Cells(a, mbShow_Next_Attempt);
        if (cells.empty())
            return;
        const int32_t lRow_Color = glFlex_Cell_Back_Color(grdSession, iRow, 2);
        for (const NextAttemptCell& cell : cells) {
            gSet_Flex_Text(grdSession, iRow, cell.iCol, cell.sText);
            gSet_Flex_Cell_Colors(grdSession, iRow, cell.iCol,
                                  glFlexGrid_Color(mColors.mlNext_Attempt_Text_Color),
                                  glFlexGrid_Color(lRow_Color));
            if (mbShow_Next_Attempt)
                gSet_Flex_Cell_Font(grdSession, iRow, cell.iCol, miNext_Attempt_Font_Size, true);
            else
                gSet_Flex_Cell_Font(grdSession, iRow, cell.iCol, miGrid_Font_Size, false);
        }
    });
}

void frmScoreBoard::mHighlight_Athlete(int16_t iStart, int16_t iNext) {
    gTrap("frmScoreBoard: mHighlight_Athlete", [&] {
        const int32_t lBack = glFlexGrid_Color(mColors.mlBackground_Color);
        if (iStart > 0) {
            const int32_t lHighlight = glFlexGrid_Color(mColors.mlHighlight_Color);
            for (int i = 1; i < grdSession->rowCount(); i += 2) {
                const size_t iIndex =
                    static_cast<size_t>(i) < miSession_Row_Index.size() ? miSession_Row_Index[i] : 0;
                const std::array<float, 6> results = gSB_Results(gSB_Row_or_Empty(gCURRENT, iIndex));
                const bool bLifter = miNumber_in(grdSession, i, 1) == iStart;
                for (int c = 1; c < kSB_Columns; ++c) {
                    bool bTaken = false;
                    for (size_t k = 0; k < results.size(); ++k)
                        if (kSB_Attempt_Columns[k] == c && results[k] != 0)
                            bTaken = true;
                    if (!bTaken)
                        gSet_Flex_Cell_Back_Color(grdSession, i, c, bLifter ? lHighlight : lBack);
                }
            }
            grdSession->setCurrentCell(0, 0);
        }
        miNext_Lifter = iStart == 0 ? 0 : iNext;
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
        const int iLast = 2 * (giAthlete_Count + miExtra_Row_Pairs) - 1;
        int k = 0;
        for (int i = 1; i <= iLast && i < grdSession->rowCount(); i += 2) {
            ++k;
            int32_t lColor = k % 2 == 1 ? mColors.mlOdd_Row_Text_Color : mColors.mlEven_Row_Text_Color;
            const int16_t iNumber = miNumber_in(grdSession, i, 1);
            if (iNumber > 0 && iNumber == miNext_Lifter && miMy_Task == 7 && mbBlink_Phase)
                lColor = mColors.mlHighlight_Color;
            gSet_Flex_Cell_Text_Color(grdSession, i, 2, lColor);
        }
        mbBlink_Phase = !mbBlink_Phase;
    } else {
        // No athlete row is left to paint: nothing blinks until the next fill.
        tmr_NextLifter->stop();
    }
    if (miMy_Task == 6)
        tmr_NextLifter->stop();
    if (mbBlink_Phase && (gSB_Row_or_Empty(gCURRENT, 0).sDisplay_Name.empty() ||
                          gSB_Row_or_Empty(gCURRENT, 1).sDisplay_Name.empty()))
        tmr_NextLifter->stop();
}

void frmScoreBoard::gClear_Display() {
    gTrap("frmScoreBoard: gClear_Display", [&] {
        gClear_Flex(grdSession);
        grdSession->setRowCount(miExtra_Row_Pairs + 1);
        miSession_Row_Index.assign(static_cast<size_t>(grdSession->rowCount()), 0);
        grdSession->setColumnCount(kSB_Columns);
        gSet_Flex_Col_Width(grdSession, 0, 0);
        gSet_Flex_Row_Height(grdSession, 0, 0);
        gClear_Flex(grdPrevious);
    });
}

void frmScoreBoard::gClose_Slave_Session() {
    gTrap("frmScoreBoard: gClose_Slave_Session", [&] {
        if (miTask_Position <= 0 || giSession_Number != 0)
            return;
        gClear_Flex(grdSession);
        gAdjust_Display_Size_Parameters();
        mAdjust_Grid_Columns();
        gSet_Display_Colors();
    });
}

} // namespace ty
