// The score board's grids built at creation, their nominal layout, and the fit of the whole
// group into whatever size the window has, on every resize and every new session.

#include <QResizeEvent>
#include <cmath>

#include "displays/flex_grid.h"
#include "displays/frm_score_board.h"
#include "displays/score_board_fit.h"
#include "displays/score_board_rows.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/station_globals.h"

namespace ty {

namespace {

// Empties a grid and gives it its shape: no lines, no border, row 0 and column 0 hidden.
void mShape_Grid(QTableWidget* grd, int iRows, int iCols) {
    grd->setShowGrid(false);
    grd->setFrameShape(QFrame::NoFrame);
    // Cleared before the new counts are set, because the same grid is shaped again on every
    // gInitialize and may still hold an earlier session.
    gClear_Flex(grd);
    grd->setRowCount(iRows);
    grd->setColumnCount(iCols);
    // With row 0 and column 0 at zero size, visible cells count from 1, which is why the text,
    // font and alignment loops start there.
    gSet_Flex_Col_Width(grd, 0, 0);
    gSet_Flex_Row_Height(grd, 0, 0);
}

void mAlign_Row(QTableWidget* grd, int iRow, int iLeft_Column) {
    for (int c = 1; c < grd->columnCount(); ++c)
        gSet_Flex_Cell_Left_Aligned(grd, iRow, c, c == iLeft_Column);
}

// Keeps the left edge and the width, which makes it the tool for stacking grids: the top is
// usually mdBottom of the control above.
void mSet_Top_Height(QWidget* w, double dTop, double dHeight) {
    const QRectF r = gTwips_Geometry(w);
    gPlace_Control(w, r.left(), dTop, r.width(), dHeight);
}

// Read from the geometry as it stands, so the control must already have its final place when
// something is stacked below it.
double mdBottom(const QWidget* w) {
    const QRectF r = gTwips_Geometry(w);
    return r.top() + r.height();
}

// Changes a copy of the present font, so the family and the bold setting remain.
void mSet_Font_Size(QWidget* w, int16_t iSize) {
    QFont f = w->font();
    f.setPointSizeF(iSize);
    w->setFont(f);
}

// gSB_Fit is told this because a maximized, minimized or full-screen window has its size set by
// its state.
bool mbNormal(const QWidget* w) {
    return !w->isMaximized() && !w->isMinimized() && !w->isFullScreen();
}

} // namespace

// Brings the grids back to an empty board of one extra row pair and resets the blinking of the
// next lifter. It must run before any dimensions are set and before athletes are copied in.
void frmScoreBoard::mSet_Task_Specific_Features() {
    gTrap("frmScoreBoard: mSet_Task_Specific_Features", [&] {
        miExtra_Row_Pairs = 1;
        mShape_Grid(grdTitle1, 2, 13);
        mAlign_Row(grdTitle1, 1, 1);
        mShape_Grid(grdTitle2, 3, 24);
        mAlign_Row(grdTitle2, 1, 2);
        // Columns without a caption have a null entry in the table and are skipped, which leaves
        // their cells blank.
        const auto& c1 = gSB_Title1_Captions();
        for (int c = 1; c < 13; ++c)
            if (c1[static_cast<size_t>(c)])
                gSet_Flex_Text(grdTitle1, 1, c, c1[static_cast<size_t>(c)]);
        // The start column's caption stands at the left of its cell, vertically centred.
        gSet_Flex_Cell_Left_Aligned(grdTitle1, 1, 1, true);
        const auto& c2 = gSB_Title2_Captions();
        for (int c = 1; c < 24; ++c)
            if (c2[static_cast<size_t>(c)])
                gSet_Flex_Text(grdTitle2, 1, c, c2[static_cast<size_t>(c)]);
        // One extra pair gives 2 * 1 + 1 = 3 rows: the hidden row 0, one text row and its spacer.
        mShape_Grid(grdSession, 2 * miExtra_Row_Pairs + 1, kSB_Columns);
        // One entry for each grid row, the hidden one included, so a grid row number can be used
        // directly as the index. Code that changes the row count has to keep the two equal.
        miSession_Row_Index.assign(static_cast<size_t>(grdSession->rowCount()), kNo_Athlete);
        lblPrevious->hide();
        mShape_Grid(grdPrevious, 7, kSB_Columns);
        // Seven entries match the seven rows. Zero is no sign of an empty row here;
        // gSet_Display_Colors judges that by the text in column 2.
        miPrevious_Row_Index.assign(7, 0);
        grdPrevious->show();
        // The setting is read from the label and written straight back, so the label holds the
        // standard text even if it was empty before.
        mbShow_Next_Attempt = gbSB_Show_Next_Attempt(lblTask_Parameters->text().toLatin1().toStdString());
        mSave_Task_Parameters();
        miNext_Lifter = 0;
        mbBlink_Phase = false;
        tmr_NextLifter->stop();
        tmr_NextLifter->setInterval(500);
    });
}

// Scales the starting layout to the screen, gives the window its reference size, stacks the
// controls and then records the result. The recorded sizes are the base from which mForm_Resize
// scales.
void frmScoreBoard::mSet_Initial_Dimensions() {
    gTrap("frmScoreBoard: mSet_Initial_Dimensions", [&] {
        gGet_Screen_Resolution(this);
        mbDimensions_Set = false;
        gScale_Controls(this, gsngScreen_Factor());
        mBanners.mSet_Initial_Dimensions();
        const QSizeF outer = gOuter_Twips(this);
        const QSizeF inner = gInner_Twips(this);
        // Title bar and border height. mApply_Fit falls back on this figure while the window is
        // not visible.
        mlFrame_Height = static_cast<int32_t>(std::lround(outer.height() - inner.height()));
        gSet_Outer_Twips(this, QSizeF(kSB_Reference_Width, kSB_Reference_Height));
        const QRectF clock = gTwips_Geometry(lblClock);
        const QRectF decision = gTwips_Geometry(fraDecision);
        // Placed against the clock's right edge as it stands after scaling, not at the starting
        // 2400.
        gPlace_Control(fraDecision, clock.left() + clock.width(), 0, decision.width(), decision.height());
        mSet_Initial_Grid_Dimensions();
        // Must come last: whatever is moved after this is missing from the base sizes, and the
        // next gResize_Controls would undo it.
        gSave_Sizes(this, mControl_Sizes, mlNominal_ScaleWidth, mlNominal_ScaleHeight);
    });
}

// Works from top to bottom, because each control takes its top from the bottom of the one just
// placed.
void frmScoreBoard::mSet_Initial_Grid_Dimensions() {
    gTrap("frmScoreBoard: mSet_Initial_Grid_Dimensions", [&] {
        const double dScale_Width = gInner_Twips(this).width();
        gSet_Flex_Row_Height(grdTitle1, 1, 650);
        gPlace_Control(grdTitle1, 0, mdBottom(lblClock), dScale_Width, 650);
        gSet_Flex_Row_Height(grdTitle2, 1, 650);
        gSet_Flex_Row_Height(grdTitle2, 2, 20);
        // 670 is the sum of the caption row, 650, and the strip below it, 20.
        gPlace_Control(grdTitle2, 0, mdBottom(grdTitle1), dScale_Width, 670);
        const QRectF session = gTwips_Geometry(grdSession);
        gPlace_Control(grdSession, session.left(), mdBottom(grdTitle2), session.width(), session.height());
        // The space between the right edge of column 1 and the left edge of column 2. If column 1
        // starts at 0 and is 600 wide while column 2 starts at 615, the result is 15. It is
        // measured before mAdjust_Grid_Columns, which needs it.
        mlGrid_Line_Width = glFlex_Cell_Left(grdSession, 2) -
                            (glFlex_Cell_Left(grdSession, 1) + glFlex_Col_Width(grdSession, 1));
        const QRectF previous = gTwips_Geometry(lblPrevious);
        gPlace_Control(lblPrevious, previous.left(), mdBottom(grdSession) + 210, previous.width(), 510);
        // Three pairs of 600 + 90 make 2070, the height grdPrevious was created with.
        const std::array<int32_t, 6> lHeights{600, 90, 600, 90, 600, 90};
        for (int i = 1; i <= 6; ++i)
            gSet_Flex_Row_Height(grdPrevious, i, lHeights[static_cast<size_t>(i - 1)]);
        const QRectF grid = gTwips_Geometry(grdPrevious);
        gPlace_Control(grdPrevious, 0, mdBottom(lblPrevious), grid.width(), grid.height());
        mAdjust_Grid_Columns();
    });
}

// Derives the grid and column widths from the present inner width, so it must run again whenever
// the window's width changes.
void frmScoreBoard::mAdjust_Grid_Columns() {
    gTrap("frmScoreBoard: mAdjust_Grid_Columns", [&] {
        const double dScale_Width = gInner_Twips(this).width();
        for (QTableWidget* g : {grdTitle1, grdTitle2, grdSession, grdPrevious}) {
            const QRectF r = gTwips_Geometry(g);
            gPlace_Control(g, r.left(), r.top(), dScale_Width, r.height());
        }
        const auto w1 = gSB_Title1_Widths(dScale_Width, mlGrid_Line_Width);
        for (int c = 0; c < 13; ++c)
            gSet_Flex_Col_Width(grdTitle1, c, w1[static_cast<size_t>(c)]);
        const auto w2 = gSB_Title2_Widths(dScale_Width);
        for (int c = 0; c < 24; ++c)
            gSet_Flex_Col_Width(grdTitle2, c, w2[static_cast<size_t>(c)]);
        // Both athlete grids take the same widths, which keeps the previous group's columns in
        // line with the session's.
        const auto wd = gSB_Data_Widths(dScale_Width);
        for (int c = 0; c < 24; ++c) {
            gSet_Flex_Col_Width(grdSession, c, wd[static_cast<size_t>(c)]);
            gSet_Flex_Col_Width(grdPrevious, c, wd[static_cast<size_t>(c)]);
        }
    });
}

void frmScoreBoard::resizeEvent(QResizeEvent* event) {
    TaskWindow::resizeEvent(event);
    mForm_Resize();
}

// Lets a resize through only once the setup is complete and no fit is running. It first enforces a
// minimum size, then scales everything in proportion, then fits the grids, and adapts the banners
// last to the result.
void frmScoreBoard::mForm_Resize() {
    if (!mbDimensions_Set || gbSetting_Window_Coordinates || isMinimized())
        return;
    gGet_Screen_Resolution(this);
    QSizeF outer = gOuter_Twips(this);
    // The window may not fall below 40 percent of the screen in either direction: on a screen
    // 16200 twips high, a height under 6480 is raised to 6480.
    if (outer.height() < 0.4 * glScreen_Height)
        gSet_Outer_Twips(this, QSizeF(outer.width(), 0.4 * glScreen_Height));
    // Read again so that the width correction keeps the height just set.
    outer = gOuter_Twips(this);
    if (outer.width() < 0.4 * glScreen_Width)
        gSet_Outer_Twips(this, QSizeF(0.4 * glScreen_Width, outer.height()));
    // Scales from the recorded base sizes, not from the current ones, so repeated resizes do not
    // add up rounding errors. The fit that follows then replaces many of these positions.
    gResize_Controls(this, mControl_Sizes, mlNominal_ScaleWidth, mlNominal_ScaleHeight);
    gAdjust_Display_Size_Parameters();
    mBanners.mMsg_Translate_Nominal_Frame_Parameters();
    mBanners.mMsg_Resize_Major_Frame();
}

void frmScoreBoard::gAdjust_Display_Size_Parameters() {
    if (isMinimized())
        return;
    // mApply_Fit may resize the window, and that would come back through resizeEvent. Clearing the
    // flag stops mForm_Resize from starting a second fit inside the first. The old value is
    // restored, not simply true, because a caller may have had it false.
    const bool bSaved = mbDimensions_Set;
    mbDimensions_Set = false;
    {
        // The session grid's redraw state stands for all four. If a caller has already switched
        // redrawing off, it stays off afterwards.
        const bool bRedraw = gbFlex_Redraw(grdSession);
        for (QTableWidget* g : {grdTitle1, grdTitle2, grdSession, grdPrevious})
            gSet_Flex_Redraw(g, false);
        gTrap("frmScoreBoard: gAdjust_Display_Size_Parameters", [&] { mApply_Fit(); });
        for (QTableWidget* g : {grdTitle1, grdTitle2, grdSession, grdPrevious})
            gSet_Flex_Redraw(g, bRedraw);
    }
    mbDimensions_Set = bSaved;
}

// Measures the window, lets gSB_Fit work out all sizes from the measurements and the athlete
// count, and then applies them from top to bottom. The window's own size comes first, as the
// columns depend on it, and each lower control is placed from the one above.
void frmScoreBoard::mApply_Fit() {
    const bool bNormal = mbNormal(this);
    ScoreBoardFitInput in;
    QSizeF outer = gOuter_Twips(this);
    QSizeF inner = gInner_Twips(this);
    in.dWidth = outer.width();
    in.dHeight = outer.height();
    in.dScale_Width = inner.width();
    in.dScale_Height = inner.height();
    in.bNormal = bNormal;
    // The frame is known only once the window is shown; until then the recorded one serves.
    const int32_t lFrame_Now = static_cast<int32_t>(std::lround(outer.height() - inner.height()));
    in.lFrame_Height = isVisible() ? lFrame_Now : mlFrame_Height;
    in.g = mlGrid_Line_Width;
    in.r = miExtra_Row_Pairs;
    in.n = giAthlete_Count;
    in.bPrevious = gbB_Session_Present;
    const ScoreBoardFit fit = gSB_Fit(in);
    // Each resize takes the other dimension from the window as it is at that moment, so an earlier
    // step is not undone by a stale value.
    if (fit.bSet_Width)
        gSet_Outer_Twips(this, QSizeF(fit.dNew_Width, gOuter_Twips(this).height()));
    if (fit.bSet_Height)
        gSet_Outer_Twips(this, QSizeF(gOuter_Twips(this).width(), fit.dNew_Height));
    // Only now is the width settled, so the column widths can be computed from it.
    mAdjust_Grid_Columns();
    if (fit.bSet_Floor_Height)
        gSet_Outer_Twips(this, QSizeF(gOuter_Twips(this).width(), fit.dFloor_Height));

    const auto place = [](QWidget* w, const ScoreRect& r) {
        gPlace_Control(w, r.lLeft, r.lTop, r.lWidth, r.lHeight);
    };
    place(cmdMenu, fit.cmdMenu);
    mSet_Font_Size(cmdMenu, fit.iMenu_Font_Size);
    place(lblClock, fit.lblClock);
    mSet_Font_Size(lblClock, fit.iClock_Font_Size);
    // The frame is only moved along with the clock; its size stays as the proportional scaling
    // left it.
    const QRectF decision = gTwips_Geometry(fraDecision);
    gPlace_Control(fraDecision, fit.lDecision_Left, 0, decision.width(), decision.height());
    const double dOld_Initial_Height = gTwips_Geometry(lblInitialClock).height();
    gPlace_Control(lblInitialClock, fit.lblClock.lLeft, mdBottom(lblClock) - dOld_Initial_Height,
                   fit.lblInitialClock.lWidth, fit.lblInitialClock.lHeight);
    mSet_Font_Size(lblInitialClock, fit.iInitial_Clock_Font_Size);
    mSet_Font_Size(lblPlatform, fit.iPlatform_Font_Size);
    // The size hint depends on the font just set, so it is read afterwards. A hint of 200 by 40
    // pixels becomes 3000 by 600 twips at 15 twips to the pixel.
    const QRectF platform = gTwips_Geometry(lblPlatform);
    const QSize hint = lblPlatform->sizeHint();
    gPlace_Control(lblPlatform, platform.left(), platform.top(), hint.width() * 15.0, hint.height() * 15.0);

    miGrid_Font_Size = fit.iGrid_Font_Size;
    miNext_Attempt_Font_Size = fit.iNext_Attempt_Font_Size;
    // R is the height of a text row and S that of the spacer row beneath it, the same for both
    // athlete grids.
    const int32_t R = fit.R, S = fit.S, g = mlGrid_Line_Width;

    mSet_Top_Height(grdTitle1, mdBottom(lblClock), R);
    gSet_Flex_Row_Height(grdTitle1, 1, R);
    for (int c = 1; c < 13; ++c)
        gSet_Flex_Cell_Font(grdTitle1, 1, c, miGrid_Font_Size, false);

    gSet_Flex_Row_Height(grdTitle2, 1, R);
    gSet_Flex_Row_Height(grdTitle2, 2, fit.lTitle2_Row2_Height);
    // The height is the sum of the two rows as the grid reports them plus one line width, so the
    // strip in row 2 is not cut off.
    mSet_Top_Height(grdTitle2, mdBottom(grdTitle1),
                    glFlex_Row_Height(grdTitle2, 1) + glFlex_Row_Height(grdTitle2, 2) + g);
    for (int c = 1; c < 24; ++c)
        gSet_Flex_Cell_Font(grdTitle2, 1, c, miGrid_Font_Size, false);

    if (grdSession->rowCount() > 2) {
        mSet_Top_Height(grdSession, mdBottom(grdTitle2), fit.lSession_Height);
        // With 8 athletes and one extra pair the last text row is 17 and its spacer 18, which
        // takes a grid of 19 rows. The second loop condition ends earlier on a shorter grid, so no
        // missing row is touched.
        const int iLast = 2 * (miExtra_Row_Pairs + giAthlete_Count) - 1;
        for (int i = 1; i <= iLast && i + 1 < grdSession->rowCount(); i += 2) {
            gSet_Flex_Row_Height(grdSession, i, R);
            gSet_Flex_Row_Height(grdSession, i + 1, S);
            for (int c = 1; c < kSB_Columns; ++c) {
                // Italic marks a cell that takes the smaller next-attempt size, as do columns 21
                // and up. The mark lives only in the cell's font, so it is read first and passed
                // on again; dropping it would enlarge the cell at the next fit.
                const bool bSmall = gbFlex_Cell_Italic(grdSession, i, c) || c >= 21;
                gSet_Flex_Cell_Font(grdSession, i, c, bSmall ? miNext_Attempt_Font_Size : miGrid_Font_Size,
                                    gbFlex_Cell_Italic(grdSession, i, c));
                gSet_Flex_Cell_Left_Aligned(grdSession, i, c, c == 2);
            }
        }
    }

    // Placed below the session grid whether or not there is a previous group; the label and its
    // grid are then shown only if gbB_Session_Present is set.
    const QRectF previous = gTwips_Geometry(lblPrevious);
    gPlace_Control(lblPrevious, previous.left(), mdBottom(grdSession) + fit.dPrevious_Gap,
                   fit.dPrevious_Label_Width, fit.dPrevious_Label_Height);
    mSet_Font_Size(lblPrevious, fit.iPrevious_Font_Size);
    lblPrevious->setVisible(gbB_Session_Present);

    mSet_Top_Height(grdPrevious, mdBottom(lblPrevious), fit.lPrevious_Height);
    // Three fixed pairs, rows 1 to 6, whatever the number of athletes in them. Heights are set
    // even while the grid is hidden, so it is ready once a previous group arrives.
    for (int i = 1; i <= 5; i += 2) {
        gSet_Flex_Row_Height(grdPrevious, i, R);
        gSet_Flex_Row_Height(grdPrevious, i + 1, S);
        for (int r = i; r <= i + 1; ++r)
            for (int c = 1; c < kSB_Columns; ++c) {
                gSet_Flex_Cell_Left_Aligned(grdPrevious, r, c, c == 2);
                // Unlike in the session grid, italic does not reduce the size here; only columns
                // 21 and up are small.
                gSet_Flex_Cell_Font(grdPrevious, r, c, c >= 21 ? miNext_Attempt_Font_Size : miGrid_Font_Size,
                                    gbFlex_Cell_Italic(grdPrevious, r, c));
            }
    }
    grdPrevious->setVisible(gbB_Session_Present);
}

// Takes the window out of its maximized or minimized state and gives it the size computed from the
// screen.
void frmScoreBoard::gReduce_Window_Size() {
    gTrap("frmScoreBoard: gReduce_Window_Size", [&] {
        gGet_Screen_Resolution(this);
        // Has to come first, since a size set on a maximized window would not give a normal window
        // of that size.
        setWindowState(Qt::WindowNoState);
        const ReducedSize s = gSB_Reduced_Size(glScreen_Width, glScreen_Height);
        // The width goes first with the present height. That resize can run the fit, which may
        // change the height, so the second call sets both dimensions again.
        gSet_Outer_Twips(this, QSizeF(s.lWidth, gOuter_Twips(this).height()));
        gSet_Outer_Twips(this, QSizeF(s.lWidth, s.lHeight));
    });
}

} // namespace ty
