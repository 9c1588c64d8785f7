// The score board's colours: the default sets, the painting of the window and its four
// grids, the colour dialog's elements and the colour file of the board's task slot.

#include "displays/flex_grid.h"
#include "displays/frm_score_board.h"
#include "displays/score_board_rows.h"
#include "engine/athlete_arrays.h"
#include "engine/colon_fields.h"
#include "engine/conversions.h"
#include "engine/engine_state.h"
#include "engine/text_utilities.h"
#include "platform/colors.h"
#include "platform/drawing_frozen.h"
#include "shell/color_exchange.h"
#include "shell/error_trap.h"
#include "shell/frm_color_adjust.h"

namespace ty {

// Replaces the whole colour set in memory but repaints nothing except the Menu button, whose
// colour is fixed and not part of ScoreBoardColors. The board itself changes at the next
// gSet_Display_Colors.
void frmScoreBoard::gSet_Color_Variables_to_Default_Values(bool bProjector) {
    gTrap("frmScoreBoard: gSet_Color_Variables_to_Default_Values", [&] {
        mColors = gSB_Default_Colors(bProjector);
        gSet_Back_Color(cmdMenu, 0xFFC0C0);
    });
}

// Starts at column 1 because column 0 has no width. The colours are applied as given, so callers
// convert them beforehand where needed.
void frmScoreBoard::mPaint_Row(QTableWidget* grd, int iRow, int32_t lText, int32_t lBack) {
    for (int c = 1; c < kSB_Columns; ++c)
        gSet_Flex_Cell_Colors(grd, iRow, c, lText, lBack);
}

// Paints from the general to the particular: window, whole grids, rows, then single attempt cells.
// Each step overwrites part of the one before, so the order must stay. It reads texts and row
// indexes already in the grids and changes neither.
void frmScoreBoard::gSet_Display_Colors() {
    // Declared outside the trapped block, so it covers the whole repaint and ends with the method.
    DrawingFrozen frozen(this);
    gTrap("frmScoreBoard: gSet_Display_Colors", [&] {
        const ScoreBoardColors& k = mColors;
        const int32_t lBack = glFlexGrid_Color(k.mlBackground_Color);
        gSet_Text_Color(this, 0xFFFFFF);
        gSet_Back_Color(this, k.mlBackground_Color);
        setAutoFillBackground(true);
        gSet_Text_Color(lblClock, k.mlClock_Text_Color);
        gSet_Back_Color(lblClock, k.mlClock_Background_Color);
        gSet_Text_Color(lblInitialClock, k.mlClock_Text_Color);

        const int32_t lTitle = glFlexGrid_Color(k.mlTitle_Text_Color);
        gSet_Flex_Grid_Colors(grdTitle1, lTitle, lBack);
        gSet_Flex_Grid_Colors(grdTitle2, lTitle, lBack);
        for (int c = 1; c < 24; ++c)
            gSet_Flex_Cell_Colors(grdTitle2, 1, c, lTitle, lBack);
        // Row 2 is the thin strip under the captions, 20 twips high in the nominal layout. Its
        // colour is derived from the background, so it follows when the background is changed.
        for (int c = 1; c < 24; ++c)
            gSet_Flex_Cell_Back_Color(grdTitle2, 2, c, glFlexGrid_Color(glMaximum(k.mlBackground_Color)));

        gSet_Flex_Grid_Colors(grdSession, 0xFFFFFF, k.mlBackground_Color);
        if (grdSession->rowCount() > 2) {
            // Athletes stand in odd rows with a spacer row below each. With 10 athletes and one
            // extra pair the last text row is 2 * (1 + 10) - 1 = 21, and its spacer is row 22.
            const int iLast = 2 * (miExtra_Row_Pairs + giAthlete_Count) - 1;
            // The first row of gCURRENT supplies the start number to highlight. The test iUp > 0
            // below keeps a start number of 0 from matching rows whose cell is blank.
            const int16_t iUp = gSB_Row_or_Empty(gCURRENT, 0).iStart_Number;
            int iCount = 0;
            // A grid shorter than the group (a push still to come) is painted as far as it goes.
            for (int i = 1; i <= iLast && i < grdSession->rowCount(); i += 2) {
                if (i + 1 < grdSession->rowCount())
                    mPaint_Row(grdSession, i + 1, glFlexGrid_Color(0xFFFFFF), lBack);
                ++iCount;
                // The colours alternate by text row, not by grid row: rows 1, 5 and 9 take the odd
                // colour, rows 3 and 7 the even one.
                const int32_t lText = iCount % 2 == 1 ? k.mlOdd_Row_Text_Color : k.mlEven_Row_Text_Color;
                const bool bUp =
                    iUp > 0 && static_cast<int16_t>(gdblVal(gsFlex_Text(grdSession, i, 1))) == iUp;
                mPaint_Row(grdSession, i, glFlexGrid_Color(lText), bUp ? k.mlHighlight_Color : lBack);
                // Attempt cells are coloured after mPaint_Row, which would otherwise overwrite
                // them. The athlete is found through the grid row's own index, not by counting
                // rows, so either order works.
                const std::array<float, 6> results = gSB_Results(mRow_Athlete(i));
                for (size_t a = 0; a < results.size(); ++a)
                    mSet_Completed_Lift_Colors(grdSession, i, kSB_Attempt_Columns[a], results[a]);
            }
        }

        gSet_Text_Color(lblPrevious, k.mlTitle_Text_Color);
        // Passes the grid's present text colour back in, so that only the background changes here;
        // the loop below then colours the athlete rows.
        gSet_Flex_Grid_Colors(grdPrevious, glColor_Value(grdPrevious->palette().color(QPalette::Text)),
                              k.mlBackground_Color);
        // Three athletes at most, in rows 1, 3 and 5; the middle one takes the even colour.
        for (int i = 1; i <= 5; i += 2) {
            const int32_t lText = i == 3 ? k.mlEven_Row_Text_Color : k.mlOdd_Row_Text_Color;
            mPaint_Row(grdPrevious, i, glFlexGrid_Color(lText), lBack);
            // An empty column 2 marks a row without an athlete. The index cannot tell, because its
            // initial 0 is also a valid row of gCOMBINED, whose results would then colour a blank
            // line.
            if (gsFlex_Text(grdPrevious, i, 2).empty())
                continue;
            const size_t iIndex = static_cast<size_t>(miPrevious_Row_Index.at(static_cast<size_t>(i)));
            const std::array<float, 6> results = gSB_Results(gSB_Row_or_Empty(gCOMBINED, iIndex));
            for (size_t a = 0; a < results.size(); ++a)
                mSet_Completed_Lift_Colors(grdPrevious, i, kSB_Attempt_Columns[a], results[a]);
        }
    });
}

// The defaults go in first, so every colour has a value before the file is read over them. Nothing
// is painted on the board yet; gActivate does that through gSet_Display_Colors.
void frmScoreBoard::mSet_Initial_Colors() {
    gTrap("frmScoreBoard: mSet_Initial_Colors", [&] {
        gSet_Color_Variables_to_Default_Values(false);
        mRead_Color_File();
        gTurn_Off_Referee_Decision_Lights();
    });
}

void frmScoreBoard::mRead_Color_File() {
    gSB_Read_Color_File(gsColor_File_Path(), mColors);
}

// Uses the same path as mRead_Color_File, so colours saved from a slot are the ones read when a
// board is initialized there.
void frmScoreBoard::gWrite_Color_File() {
    gbSB_Write_Color_File(gsColor_File_Path(), mColors);
}

void frmScoreBoard::mActivate_ColorAdjust_Form() {
    gTrap("frmScoreBoard: mActivate_ColorAdjust_Form", [&] {
        // The element names and the element number are shared with the dialog, so they are set for
        // this board and its first element before the dialog is activated.
        gsColor_Element_Names = gsColor_Element_Names_of(gSB_Color_Elements());
        giColor_Element = 1;
        gSelect_Color_Element(gSB_Color_Elements(), mColors);
        gfrmColorAdjust().gActivate(this);
    });
}

// Hands the selected element's colour out of mColors; gUpdate_Control_Color stores it back through
// the same element table, so both must use the same one.
void frmScoreBoard::gSelect_Control_for_Color_Adjustment() {
    gTrap("frmScoreBoard: gSelect_Control_for_Color_Adjustment",
          [&] { gSelect_Color_Element(gSB_Color_Elements(), mColors); });
}

// Stores the adjusted colour and repaints the whole board at once, since one colour may appear in
// several grids. The file is not written here; gWrite_Color_File does that separately.
void frmScoreBoard::gUpdate_Control_Color() {
    gTrap("frmScoreBoard: gUpdate_Control_Color", [&] {
        gStore_Color_Element(gSB_Color_Elements(), mColors);
        gSet_Display_Colors();
    });
}

} // namespace ty
