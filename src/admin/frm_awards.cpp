/*
 * Shows the medal groups of gCOMBINED as clickable labels and, for the chosen group and lift, the
 * athletes in places 1 to 3 with the best lift blinking. gInitialize shapes the grids and saves
 * the design sizes, and gActivate then finds the groups, selects the first one and shows the
 * window. Clicks on a group or lift change one of two selection fields and lead to mSelect_Group,
 * which rebuilds the rows and restarts the blink timer. mbResize_Ready keeps resize events from
 * starting a layout while the code itself changes the window.
 */
#include "admin/frm_awards.h"

#include <QHeaderView>
#include <algorithm>
#include <cmath>

#include "admin/awards_layout.h"
#include "console/modal_wait.h"
#include "engine/athlete_arrays.h"
#include "engine/placements.h"
#include "platform/colors.h"
#include "platform/event_handlers.h"
#include "platform/fonts.h"
#include "platform/label_click.h"
#include "platform/precise_timer.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/station_globals.h"

namespace ty {

namespace {

constexpr int32_t kBlack = 0x000000;
constexpr int32_t kWhite = 0xFFFFFF;

// A grid's redrawing stays off for the life of the guard and comes back as it was, after an
// error too.
class NoRedraw {
public:
    // The old state is read before redrawing is switched off, so a guard inside another one does
    // not switch it on too early.
    explicit NoRedraw(QWidget* w) : mw(w), mbBefore(w->updatesEnabled()) { mw->setUpdatesEnabled(false); }
    ~NoRedraw() { mw->setUpdatesEnabled(mbBefore); }
    NoRedraw(const NoRedraw&) = delete;
    NoRedraw& operator=(const NoRedraw&) = delete;

private:
    QWidget* mw;
    bool mbBefore;
};

// Sets a bool for the life of the scope and then puts the old value back, not simply the opposite.
// When gActivate has mbResize_Ready at false, a Flag used further down therefore leaves it false.
// The bool must outlive the Flag, which holds a reference to it.
class Flag {
public:
    Flag(bool& b, bool bValue) : mb(b), mbBefore(b) { mb = bValue; }
    ~Flag() { mb = mbBefore; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& mb;
    bool mbBefore;
};

// Makes an empty grid that can be neither edited, selected nor focused; the parent owns it. Rows,
// columns and cells come later from mShape_Grid.
QTableWidget* mGrid(QWidget* parent, const char* sName) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(sName);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    // Without a minimum of 0 Qt would keep narrow sections at the style's minimum size, and
    // neither the hidden column 0 nor the thin spacer rows could have their sizes.
    g->horizontalHeader()->setMinimumSectionSize(0);
    g->verticalHeader()->setMinimumSectionSize(0);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setFocusPolicy(Qt::NoFocus);
    g->setFrameShape(QFrame::NoFrame);
    g->setShowGrid(false);
    g->setWordWrap(false);
    g->setTextElideMode(Qt::ElideNone);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setFont(gFont("Arial", 8.25));
    // The area beyond the last column and row is the window's black.
    gSet_Back_Color(g, kBlack);
    gSet_Back_Color(g->viewport(), kBlack);
    gPlace_Control(g, 0, 0, 0, 0);
    return g;
}

// Cleared to rows x cols cells, each black with the grid's text colour; column 0 and row 0 hidden.
void mShape_Grid(QTableWidget* g, int iRows, int iCols, int32_t lText) {
    // clear() deletes the old items, so item pointers taken before this call are no longer valid.
    // The new items belong to the grid.
    g->clear();
    g->setRowCount(iRows);
    g->setColumnCount(iCols);
    for (int r = 0; r < iRows; ++r)
        for (int c = 0; c < iCols; ++c) {
            auto* item = new QTableWidgetItem;
            item->setBackground(gQColor(kBlack));
            item->setForeground(gQColor(lText));
            item->setTextAlignment(Qt::AlignCenter);
            item->setFont(gFont("Arial", 8.25));
            g->setItem(r, c, item);
        }
    g->setColumnWidth(0, 0);
    g->setRowHeight(0, 0);
}

// Gives the item of a cell and makes one where there is none, so callers need no null check. An
// item made here has Qt's default look, not the black of mShape_Grid. Row and column must lie
// inside the grid.
QTableWidgetItem* mCell(QTableWidget* g, int r, int c) {
    QTableWidgetItem* item = g->item(r, c);
    if (!item) {
        item = new QTableWidgetItem;
        g->setItem(r, c, item);
    }
    return item;
}

void mSet_Cell_Colors(QTableWidget* g, int r, int c, const CellColors& colors) {
    QTableWidgetItem* item = mCell(g, r, c);
    item->setForeground(gQColor(colors.lText));
    item->setBackground(gQColor(colors.lBack));
}

// The size is changed on a copy of the item's font, so family and weight stay as they were.
void mSet_Font_Size(QTableWidget* g, int r, int c, float sngSize) {
    QTableWidgetItem* item = mCell(g, r, c);
    QFont f = item->font();
    f.setPointSizeF(sngSize);
    item->setFont(f);
}

int mPixels(double dTwips) {
    return giPixels(dTwips);
}

// A label that serves as a button: it has a border and a back colour but no click of its own,
// which the constructor adds with gOn_Label_Click.
QLabel* mLabel_Button(QWidget* parent, const char* sName, const char* sCaption, int32_t lBack,
                      Qt::Alignment align) {
    auto* lbl = new QLabel(QString::fromLatin1(sCaption), parent);
    lbl->setObjectName(sName);
    lbl->setFont(gFont("Arial", 22, true));
    lbl->setAlignment(align | Qt::AlignVCenter);
    lbl->setFrameShape(QFrame::Box);
    lbl->setLineWidth(1);
    gSet_Back_Color(lbl, lBack);
    gSet_Text_Color(lbl, kBlack);
    return lbl;
}

// Selected labels are drawn without a border and the others with one, so both the colour and the
// frame tell them apart.
void mSet_Label_Look(QLabel* lbl, int32_t lBack, bool bBorder) {
    gSet_Back_Color(lbl, lBack);
    lbl->setFrameShape(bBorder ? QFrame::Box : QFrame::NoFrame);
}

// Puts a label at its design rectangle and sets 22 points, whatever size an earlier layout gave
// its font.
void mPlace(QLabel* lbl, const TwipRectF& r) {
    gPlace_Control(lbl, r.sngLeft, r.sngTop, r.sngWidth, r.sngHeight);
    QFont f = lbl->font();
    f.setPointSizeF(22);
    lbl->setFont(f);
}

} // namespace

frmAwards::frmAwards()
    : QDialog(nullptr,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmAwards");
    gRegister_Window(this);
    setWindowTitle("Awards");
    gSet_Back_Color(this, kBlack);

    cmdMore[0] = mLabel_Button(this, "cmdMore", "<   MORE", kAward_Group_Back, Qt::AlignLeft);
    for (int b = 0; b < kAward_Group_Labels; ++b) {
        cmdGroup[static_cast<size_t>(b)] =
            mLabel_Button(this, "cmdGroup", "", kAward_Group_Back, Qt::AlignHCenter);
        // b is captured by value because the loop variable is gone when the click comes. The
        // number passed on is that of the button, which miGroup_of_Button turns into a group.
        gOn_Label_Click(cmdGroup[static_cast<size_t>(b)], [this, b] { cmdGroup_Click(b); });
    }
    cmdMore[1] = mLabel_Button(this, "cmdMore", "MORE >", kAward_Group_Back, Qt::AlignRight);
    const char* sLifts[] = {"Snatch", "Clean and Jerk", "Total"};
    for (int i = 0; i < 3; ++i) {
        cmdLift[static_cast<size_t>(i)] =
            mLabel_Button(this, "cmdLift", sLifts[i], kAward_Lift_Back, Qt::AlignHCenter);
        gOn_Label_Click(cmdLift[static_cast<size_t>(i)], [this, i] { cmdLift_Click(i); });
    }
    for (int i = 0; i < 2; ++i) {
        gOn_Label_Click(cmdMore[static_cast<size_t>(i)], [this, i] { cmdMore_Click(i); });
        cmdMore[static_cast<size_t>(i)]->hide();
    }
    grdTitle1 = mGrid(this, "grdTitle1");
    grdTitle2 = mGrid(this, "grdTitle2");
    grdAwards = mGrid(this, "grdAwards");

    tmrBlink = gNew_Timer(this);
    tmrBlink->setObjectName("tmrBlink");
    gOn_Timeout(tmrBlink, this, [this] { tmrBlink_Timer(); });
}

// The grids must have their rows and columns before mSet_Initial_Dimensions sizes them. The window
// leaves the maximized state first, so that it can take its design size.
void frmAwards::gInitialize() {
    setWindowState(Qt::WindowNoState);
    mSet_Task_Specific_Features();
    mSet_Initial_Dimensions();
}

void frmAwards::mSet_Task_Specific_Features() {
    gTrap("frmAwards: mSet_Task_Specific_Features", [this] {
        tmrBlink->stop();
        tmrBlink->setInterval(500);
        mbBlink_Phase = false;
        // Column 20 is the total. mSelect_Group replaces these values before it starts the timer.
        miBest_Lift_Column = {20, 20, 20};

        // Row 0 is hidden, so grdTitle1 shows one row of titles and grdTitle2 a row of titles with
        // a second row beneath it.
        mShape_Grid(grdTitle1, 2, 13, 0xC0E0FF);
        mShape_Grid(grdTitle2, 3, 24, 0xC0FFFF);
        for (int c = 1; c <= 12; ++c)
            mCell(grdTitle1, 1, c)
                ->setTextAlignment(c == 1 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
        for (int c = 1; c <= 23; ++c) {
            mCell(grdTitle2, 1, c)
                ->setTextAlignment(c == 2 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
            // Row 2 gets a height of only 30 twips at the design size, so its white cells form a
            // thin line under the titles.
            mCell(grdTitle2, 2, c)->setBackground(gQColor(kWhite));
        }
        for (int c = 0; c < 13; ++c)
            mCell(grdTitle1, 1, c)->setText(QString::fromLatin1(kTitle1_Titles[static_cast<size_t>(c)]));
        for (int c = 0; c < 24; ++c)
            mCell(grdTitle2, 1, c)->setText(QString::fromLatin1(kTitle2_Titles[static_cast<size_t>(c)]));

        // Of the seven rows, 0 is hidden, 1, 3 and 5 hold places 1 to 3, and 2, 4 and 6 are
        // spacers.
        mShape_Grid(grdAwards, 7, kAwards_Columns, kWhite);
        for (int r = 1; r <= 6; ++r)
            for (int c = 1; c <= 23; ++c) {
                mSet_Font_Size(grdAwards, r, c, 24);
                mCell(grdAwards, r, c)
                    ->setTextAlignment(c == 2 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
            }
        grdAwards->show();
    });
}

void frmAwards::mSet_Initial_Dimensions() {
    gTrap("frmAwards: mSet_Initial_Dimensions", [this] {
        // The size change below raises a resize event, which must do nothing before the control
        // sizes are saved. The flag stays false until gActivate sets it.
        mbResize_Ready = false;
        gSet_Outer_Twips(this, QSizeF(kDesign_Screen_Width, kDesign_Screen_Height));
        mPlace(cmdMore[0], kMore_Left);
        for (int b = 0; b < kAward_Group_Labels; ++b)
            mPlace(cmdGroup[static_cast<size_t>(b)], gGroup_Label_Rect(b));
        mPlace(cmdMore[1], kMore_Right);
        for (int i = 0; i < 3; ++i)
            mPlace(cmdLift[static_cast<size_t>(i)], gLift_Label_Rect(i));
        mAdjust_Grid_Columns();
        // The sizes saved here are the base from which resizeEvent scales the controls, so the
        // labels and columns must already stand at their design sizes.
        gSave_Sizes(this, mControl_Sizes, mlNominal_Scale_Width, mlNominal_Scale_Height);
        gAdjust_Display_Size_Parameters();
    });
}

// Lays out the three grids for the present outer size; the labels are not touched. It needs grids
// shaped by mSet_Task_Specific_Features, since it sets rows and cells by fixed numbers.
void frmAwards::gAdjust_Display_Size_Parameters() {
    if (isMinimized())
        return;
    // The size changes made here start no second layout.
    Flag not_ready(mbResize_Ready, false);
    NoRedraw no_redraw(grdAwards);
    gTrap("frmAwards: gAdjust_Display_Size_Parameters", [this] {
        const QSizeF outer = gOuter_Twips(this);
        const bool bNormal = !isMaximized() && !isMinimized() && !isFullScreen();
        const AwardsGridLayout g = gAwards_Grid_Layout(static_cast<float>(outer.width()),
                                                       static_cast<float>(outer.height()), bNormal);
        // The layout need not be computed again after the window grows: its factor was already
        // raised to 0.6, which is the factor of the grown size. A side that stays has 0 here and
        // keeps its outer size.
        if (g.sngGrown_Width > 0 || g.sngGrown_Height > 0)
            gSet_Outer_Twips(this, QSizeF(g.sngGrown_Width > 0 ? g.sngGrown_Width : outer.width(),
                                          g.sngGrown_Height > 0 ? g.sngGrown_Height : outer.height()));
        // Read after the window may have grown, so the grids get the new width.
        const double dClient_Width = gInner_Twips(this).width();

        grdTitle1->setRowHeight(1, mPixels(g.lTitle1_Row));
        gPlace_Control(grdTitle1, 0, g.sngTitle1_Top, dClient_Width, g.sngTitle1_Height);
        for (int c = 1; c <= 12; ++c)
            mSet_Font_Size(grdTitle1, 1, c, g.sngFont_Size);

        grdTitle2->setRowHeight(1, mPixels(g.lTitle2_Row1));
        grdTitle2->setRowHeight(2, mPixels(g.lTitle2_Row2));
        gPlace_Control(grdTitle2, 0, g.sngTitle2_Top, dClient_Width, g.sngTitle2_Height);
        for (int c = 1; c <= 23; ++c)
            mSet_Font_Size(grdTitle2, 1, c, g.sngFont_Size);

        // Odd rows are place rows and even rows spacers: 600 and 90 twips at a factor of 1. Three
        // of each make 2070, the base of the grid's height.
        for (int r = 1; r <= 6; ++r)
            grdAwards->setRowHeight(r, mPixels(r % 2 == 1 ? g.lPlace_Row : g.lSpacer_Row));
        gPlace_Control(grdAwards, 0, g.sngAwards_Top, dClient_Width, g.sngAwards_Height);
        for (int r = 1; r <= 5; r += 2)
            for (int c = 1; c <= 23; ++c)
                mSet_Font_Size(grdAwards, r, c, g.sngFont_Size);
        mAdjust_Grid_Columns();
    });
}

// Stretches each grid to the client width and then sets its columns from the nominal widths. Row
// heights and tops stay as they are.
void frmAwards::mAdjust_Grid_Columns() {
    gTrap("frmAwards: mAdjust_Grid_Columns", [this] {
        const auto sngClient_Width = static_cast<float>(gInner_Twips(this).width());
        auto apply = [&](QTableWidget* grid, const std::vector<int32_t>& widths) {
            QRectF r = gTwips_Geometry(grid);
            r.setWidth(sngClient_Width);
            gSet_Twips_Geometry(grid, r);
            // Starting at 1 leaves column 0 at width 0, and the second test keeps a width table
            // longer than the grid from reaching past its last column.
            for (size_t c = 1; c < widths.size() && static_cast<int>(c) < grid->columnCount(); ++c)
                grid->setColumnWidth(static_cast<int>(c), mPixels(widths[c]));
        };
        apply(grdTitle1, glAwards_Column_Widths(kTitle1_Widths, sngClient_Width));
        apply(grdTitle2, glAwards_Column_Widths(kTitle2_Widths, sngClient_Width));
        apply(grdAwards, glAwards_Column_Widths(kAwards_Widths, sngClient_Width));
    });
}

// Blanks texts and backgrounds but leaves the text colours, which blinking may have changed.
// mCopy_Row_to_Awards_Grid sets both colours again in the result and total cells.
void frmAwards::mClear_Row(int iRow) {
    gTrap("frmAwards: mClear_Row", [&] {
        if (iRow < 0 || iRow >= grdAwards->rowCount())
            return;
        for (int c = 1; c <= 23; ++c) {
            QTableWidgetItem* item = mCell(grdAwards, iRow, c);
            item->setBackground(gQColor(kBlack));
            item->setText(QString());
        }
        // Cell 0, 0 lies in the hidden row and column, so no visible cell is marked as the current
        // one.
        grdAwards->setCurrentCell(0, 0);
    });
}

void frmAwards::gActivate() {
    gTrap("frmAwards: gActivate", [this] {
        // Maximizing raises a resize event too; with the flag off it is ignored, and the layout is
        // done once by the direct call below.
        mbResize_Ready = false;
        setWindowState(Qt::WindowMaximized);
        gAdjust_Display_Size_Parameters();
        miSelected_Lift = kLift_Total;
        mFind_Groups_for_Awards();
        if (mbGroups_Found) {
            // The labels are loaded before a group is selected, because loading gives each the
            // unselected look and mSelect_Group then marks the chosen one.
            mLoad_Group_Buttons();
            miSelected_Group = 0;
            mSelect_Group();
        } else {
            for (QLabel* l : cmdGroup)
                l->hide();
        }
        mbResize_Ready = true;
        setEnabled(true);
    });
    // Set again outside the trapped block, so that the layout follows later resizes even if the
    // block ended before its own assignment.
    mbResize_Ready = true;
    gShow_Modal(*this);
}

void frmAwards::mFind_Groups_for_Awards() {
    gTrap("frmAwards: mFind_Groups_for_Awards", [this] {
        // This sorts gCOMBINED itself, so row indices taken from it earlier no longer fit.
        mMedal_Groups = gFind_Groups_for_Awards(gCOMBINED);
        // With two groups, buttons 0 and 1 get groups 0 and 1 and buttons 2 to 4 get -1, which
        // hides them.
        for (int b = 0; b < kAward_Group_Labels; ++b)
            miGroup_of_Button[static_cast<size_t>(b)] = b < static_cast<int>(mMedal_Groups.size()) ? b : -1;
        mbGroups_Found = !mMedal_Groups.empty();
    });
}

void frmAwards::mLoad_Group_Buttons() {
    gTrap("frmAwards: mLoad_Group_Buttons", [this] {
        for (size_t b = 0; b < cmdGroup.size(); ++b) {
            const int iGroup = miGroup_of_Button[b];
            cmdGroup[b]->setVisible(iGroup >= 0);
            mSet_Label_Look(cmdGroup[b], kAward_Group_Back, true);
            if (iGroup >= 0)
                cmdGroup[b]->setText(
                    QString::fromLatin1(gsMedal_Group_Caption(mMedal_Groups[static_cast<size_t>(iGroup)])));
        }
    });
}

// The selected lift is kept, so the new group is shown for the same lift as before.
void frmAwards::cmdGroup_Click(int Index) {
    miSelected_Group = Index;
    mSelect_Group();
}

void frmAwards::cmdLift_Click(int Index) {
    miSelected_Lift = giLift_of_Label(Index);
    mSelect_Group();
}

// Rebuilds the whole display from miSelected_Group and miSelected_Lift. The rows are cleared and
// the labels marked before the selection is checked, so a button without a group leaves blank rows
// and a stopped timer.
void frmAwards::mSelect_Group() {
    // The timer stops first because miBest_Lift_Column still belongs to the old rows, and a blink
    // must not colour cells of the new ones by it.
    tmrBlink->stop();
    NoRedraw no_redraw(grdAwards);
    gTrap("frmAwards: mSelect_Group", [this] {
        for (int r : {1, 3, 5})
            mClear_Row(r);
        for (int b = 0; b < kAward_Group_Labels; ++b) {
            const bool bSelected = b == miSelected_Group;
            mSet_Label_Look(cmdGroup[static_cast<size_t>(b)],
                            bSelected ? kAward_Selected_Back : kAward_Group_Back, !bSelected);
        }
        for (int i = 0; i < 3; ++i) {
            // The lift is compared by its code and not by the label's number: label 2 stands for
            // code 4, the total.
            const bool bSelected = giLift_of_Label(i) == miSelected_Lift;
            mSet_Label_Look(cmdLift[static_cast<size_t>(i)],
                            bSelected ? kAward_Selected_Back : kAward_Lift_Back, !bSelected);
        }
        if (miSelected_Group < 0 || miSelected_Group >= kAward_Group_Labels)
            return;
        const int iGroup = miGroup_of_Button[static_cast<size_t>(miSelected_Group)];
        if (iGroup < 0 || iGroup >= static_cast<int>(mMedal_Groups.size()))
            return;
        const std::array<int, 3> rows =
            giPlace_Rows(gCOMBINED, mMedal_Groups[static_cast<size_t>(iGroup)], miSelected_Lift);
        for (int p = 1; p <= 3; ++p) {
            const int iRow = rows[static_cast<size_t>(p - 1)];
            // Place p goes to row 2p - 1, so places 1, 2 and 3 land in rows 1, 3 and 5. A place
            // nobody holds has -1 and its row stays cleared.
            if (iRow >= 0)
                mCopy_Row_to_Awards_Grid(gCOMBINED[static_cast<size_t>(iRow)], 2 * p - 1);
        }
        // This reads the texts back from the grid, so it must follow the copying of the rows and
        // come before the timer starts.
        mSet_Best_Lift_Colors();
        tmrBlink->start();
    });
}

void frmAwards::mCopy_Row_to_Awards_Grid(const AthleteRecord& athlete, int iRow) {
    gTrap("frmAwards: mCopy_Row_to_Awards_Grid", [&] {
        const std::array<std::string, kAwards_Columns> texts = gsAwards_Row_Texts(athlete);
        for (int c = 1; c < kAwards_Columns; ++c) {
            const std::string& s = texts[static_cast<size_t>(c)];
            // The odd columns 7 to 19 are the gaps between the results and keep their black, empty
            // cells.
            if (c >= 7 && c <= 19 && c % 2 == 1)
                continue;
            mCell(grdAwards, iRow, c)
                ->setText(QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())));
        }
        const std::array<float, 6> results{athlete.sngSN_Result_1, athlete.sngSN_Result_2,
                                           athlete.sngSN_Result_3, athlete.sngCJ_Result_1,
                                           athlete.sngCJ_Result_2, athlete.sngCJ_Result_3};
        for (size_t k = 0; k < results.size(); ++k)
            mSet_Completed_Lift_Colors(iRow, kAward_Result_Columns[k], results[k]);
        // Written on each copy because the blink may have left the total cell in one of its own
        // colours.
        mSet_Cell_Colors(grdAwards, iRow, kAward_Total_Column, kAward_Total_Colors);
        grdAwards->setCurrentCell(0, 0);
    });
}

void frmAwards::mSet_Completed_Lift_Colors(int iRow, int iCol, float sngResult) {
    gTrap("frmAwards: mSet_Completed_Lift_Colors",
          [&] { mSet_Cell_Colors(grdAwards, iRow, iCol, gResult_Cell_Colors(sngResult)); });
}

// Finds the column to blink for each place row and stores it; no colour is set here, that is left
// to tmrBlink_Timer.
void frmAwards::mSet_Best_Lift_Colors() {
    gTrap("frmAwards: mSet_Best_Lift_Colors", [this] {
        for (int i = 0; i < 3; ++i) {
            std::array<std::string, kAwards_Columns> texts{};
            // The cells were filled from Latin-1 and toStdString gives UTF-8, but
            // giBest_Lift_Column reads just the result and total columns, where digits are the
            // same in both.
            for (int c = 0; c < kAwards_Columns; ++c)
                texts[static_cast<size_t>(c)] = mCell(grdAwards, 2 * i + 1, c)->text().toStdString();
            miBest_Lift_Column[static_cast<size_t>(i)] = giBest_Lift_Column(texts, miSelected_Lift);
        }
    });
}

// Colours one cell in each place row on each tick and then turns the phase, so the three rows
// blink together. At 500 ms a tick, a full cycle takes one second.
void frmAwards::tmrBlink_Timer() {
    gTrap("frmAwards: tmrBlink_Timer", [this] {
        for (int i = 0; i < 3; ++i) {
            const int iCol = miBest_Lift_Column[static_cast<size_t>(i)];
            // A row without a good lift has -1 and is left alone.
            if (iCol > 0)
                mSet_Cell_Colors(grdAwards, 2 * i + 1, iCol, gBest_Lift_Blink_Colors(mbBlink_Phase));
        }
        grdAwards->setCurrentCell(0, 0);
        mbBlink_Phase = !mbBlink_Phase;
    });
}

void frmAwards::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!mbResize_Ready || isMinimized())
        return;
    gTrap("frmAwards: Form_Resize", [this] {
        // Called before glScreen_Height and glScreen_Width are read, so that the minimum is taken
        // for the screen this window is on.
        gGet_Screen_Resolution(this);
        const QSizeF outer = gOuter_Twips(this);
        const double dMin_Height = 0.6 * glScreen_Height;
        const double dMin_Width = 0.6 * glScreen_Width;
        // The limit here is 0.6 of the screen, not of the design size as in gAwards_Grid_Layout.
        // Only the side that is too small changes: with a screen 16200 twips high, a height of
        // 9000 becomes 9720 and a sufficient width stays.
        if (outer.height() < dMin_Height || outer.width() < dMin_Width)
            gSet_Outer_Twips(
                this, QSizeF(std::max(outer.width(), dMin_Width), std::max(outer.height(), dMin_Height)));
        // Scales the controls from the saved design sizes, not from their present ones, so
        // rounding does not add up over many resizes. gAdjust_Display_Size_Parameters must come
        // after it, as it gives the grids their final rows, fonts and places.
        gResize_Controls(this, mControl_Sizes, mlNominal_Scale_Width, mlNominal_Scale_Height);
        gAdjust_Display_Size_Parameters();
    });
}

void frmAwards::reject() {
    // The close box and Escape alike: the blink stops with the window.
    if (!gbUnloading_All_Forms)
        tmrBlink->stop();
    QDialog::reject();
}

frmAwards& gfrmAwards() {
    return LoadedWindow<frmAwards>::gLoad();
}

// Gives a pointer where gfrmAwards gives a reference, so a caller can test for the window before
// using it.
frmAwards* gfrmAwards_If_Loaded() {
    return LoadedWindow<frmAwards>::gIf_Loaded();
}

} // namespace ty
