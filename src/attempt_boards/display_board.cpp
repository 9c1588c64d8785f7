/*
 * Carries the common life of a display board, from taking its task slot to stopping it. A derived
 * board creates its controls first; gInitialize then fixes slot, banners, layout and colours, and
 * gActivate shows the window. Later size changes run through mForm_Resize, which scales the
 * controls and then corrects the banners and the flag. Colours live in mlColors and pass through
 * global variables to and from the colour dialog. Pointer moves, from the window itself or from
 * watched elements through the event filter, decide whether the Menu button shows.
 */
#include "attempt_boards/display_board.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QResizeEvent>

#include "attempt_boards/board_color_file.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/board_roles.h"
#include "shell/clock_rules.h"
#include "shell/color_exchange.h"
#include "shell/error_trap.h"
#include "shell/frm_color_adjust.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/station_globals.h"

namespace ty {

// mlColors is copied from mlDefaults, which works because the class declares mlDefaults first:
// members are initialised in declaration order, whatever the order written here.
DisplayBoard::DisplayBoard(const char* sWindow, const char* sCode, std::vector<int32_t> lDefaults,
                           std::vector<BoardColorItem> items, std::vector<int16_t> miMajor,
                           bool bMajor_Takes_Text)
    : mBanners(this, sWindow, mScaling.mlNominal_ScaleWidth, mScaling.mlNominal_ScaleHeight,
               BannerPanelsLayout{false, BannerPanelsLayout::Major::Centred, bMajor_Takes_Text}),
      mFlag(this, sWindow), msWindow(sWindow), msCode(sCode), mlDefaults(std::move(lDefaults)),
      mlColors(mlDefaults), mItems(std::move(items)), miMajor_Numbers(std::move(miMajor)) {
    setObjectName(QString::fromLatin1(sWindow));
    setWindowTitle("Attempt Board");
    setMouseTracking(true);
}

std::string DisplayBoard::msWhere(const char* sProcedure) const {
    return msWindow + ": " + sProcedure;
}

std::string DisplayBoard::gsColor_File_Path() const {
    return gsBoard_Color_File_Path(gsData_Folder, msCode, miTask_Position);
}

// Must run before gInitialize, which hides cmdMenu without testing the pointer. The tiny line edit
// is there to take the focus when the button is put away, and the event filter on the button lets
// the board notice its loss of focus.
void DisplayBoard::mCreate_Menu_Controls() {
    txtDummyFocus = new QLineEdit(this);
    txtDummyFocus->setObjectName("txtDummyFocus");
    txtDummyFocus->setFrame(false);
    txtDummyFocus->setFont(gFont("Arial", 1.5));
    gPlace_Control(txtDummyFocus, 0, 0, 15, 30);
    cmdMenu = new QPushButton("Menu", this);
    cmdMenu->setObjectName("cmdMenu");
    cmdMenu->setFont(gFont("Arial", 12, true));
    cmdMenu->setFocusPolicy(Qt::ClickFocus);
    gPlace_Control(cmdMenu, 20, 20, 1600, 500);
    cmdMenu->hide();
    cmdMenu->installEventFilter(this);
    connect(cmdMenu, &QPushButton::clicked, this, &DisplayBoard::cmdMenu_Click);
}

QLabel* DisplayBoard::mNew_Label(QWidget* parent, const QString& sName, double dLeft, double dTop,
                                 double dWidth, double dHeight, double dFont, bool bOpaque,
                                 Qt::Alignment align, const char* sCaption) {
    auto* l = new QLabel(QString::fromLatin1(sCaption), parent);
    l->setObjectName(sName);
    if (dFont > 0)
        l->setFont(gFont("Arial", dFont, true));
    l->setAlignment(align);
    l->setAutoFillBackground(bOpaque);
    gPlace_Control(l, dLeft, dTop, dWidth, dHeight);
    return l;
}

// Without tracking, Qt sends move events only while a mouse button is held, so merely passing over
// the element would go unnoticed.
void DisplayBoard::mWatch_Pointer(QWidget* element, bool bReveals) {
    element->setMouseTracking(true);
    element->installEventFilter(this);
    (bReveals ? mReveal_Elements : mHide_Elements).push_back(element);
}

void DisplayBoard::mShow_Clock_Texts(QLabel* lblClock, QLabel* lblInitialClock) {
    lblClock->setText(QString::fromStdString(gsClock_Text(giClock_Minutes, giClock_Seconds)));
    lblInitialClock->setText(QString::fromStdString(gsClock_Text(giClock_Set_Minutes, giClock_Set_Seconds)));
}

// Lifecycle.

void DisplayBoard::gInitialize() {
    gTrap(msWhere("gInitialize"), [&] {
        // The slot must be known before the steps below: the banner lists are chosen by it, and it
        // is part of the colour file's path.
        miMy_Task = giMy_Task_Number();
        miTask_Position = giMy_Slot();
        mShow_Clock();
        gClear_Board();
        mBanners.mMsg_Numbers_Specific_to_Task(miTask_Position, miMajor_Numbers);
        mSet_Initial_Dimensions();
        mSet_Initial_Colors(msWindow);
        gStop_Inactivity_Timer();
        cmdMenu->hide();
    });
}

void DisplayBoard::mSet_Initial_Dimensions() {
    gTrap(msWhere("mSet_Initial_Dimensions"), [&] {
        gGet_Screen_Resolution(this);
        // Scaling the window can raise resize events. With the flag off, mForm_Resize ignores
        // them, so no proportional layout runs before mSave has recorded the sizes that it starts
        // from. The banners get their nominal geometry before that record for the same reason.
        mScaling.mbResize_Enabled = false;
        gScale_Controls(this, gsngScreen_Factor());
        mBanners.mSet_Initial_Dimensions();
        mScaling.mSave(this);
        mScaling.mbResize_Enabled = true;
    });
}

void DisplayBoard::gActivate() {
    gTrap(msWhere("gActivate"), [&] {
        if (miTask_Position == 0)
            gMsg_Update_Display(11, "", false);
        setEnabled(true);
        show();
    });
}

void DisplayBoard::gDeactivate() {
    gTrap(msWhere("gDeactivate"), [&] {
        // The enabled state marks the board as active, and gActivate sets it again. As it is
        // cleared before gStop_Board, a repeated or nested call returns here and the slot is not
        // stopped twice.
        if (!isEnabled())
            return;
        setEnabled(false);
        gStop_Board(miMy_Task, miTask_Position);
    });
}

void DisplayBoard::closeEvent(QCloseEvent* event) {
    // The operator's close: the slot stops, and the next board in it starts with the default
    // colours.
    mClose(event, msWindow, [&] {
        gStop_Board(miMy_Task, miTask_Position);
        mRemove_Color_File();
    });
}

// Layout.

void DisplayBoard::resizeEvent(QResizeEvent* event) {
    TaskWindow::resizeEvent(event);
    mForm_Resize();
}

void DisplayBoard::gAdjust_Display_Size_Parameters() {
    mForm_Resize(true);
}

void DisplayBoard::mForm_Resize(bool bPlacement) {
    // A minimised window has no useful size to lay out for, so the controls keep their last
    // geometry.
    if (isMinimized() || !mScaling.mbResize_Enabled)
        return;
    gTrap(msWhere(bPlacement ? "gAdjust_Display_Size_Parameters" : "Form_Resize"), [&] {
        mScaling.mForm_Resize(this, 0.4);
        // The general scaling has just treated the panels and the flag box like ordinary controls.
        // These steps come after it because they replace that result with the panels' own
        // placement and the flag's true proportions; run earlier, they would be overwritten.
        mBanners.mMsg_Translate_Nominal_Frame_Parameters();
        mBanners.mMsg_Resize_Major_Frame();
        if (mFlag.msngFlag_Aspect > 0) {
            if (bPlacement)
                mFit_Flag_After_Placement();
            else
                mFit_Flag();
        }
    });
}

void DisplayBoard::gReduce_Window_Size() {
    gTrap(msWhere("gReduce_Window_Size"), [&] {
        gGet_Screen_Resolution(this);
        setWindowState(Qt::WindowNoState);
        // Three fifths of the screen in whole twips: a height of 16200 gives 9720. The product is
        // formed in 64 bits before the division, so it cannot overflow.
        const int64_t lHeight = int64_t(glScreen_Height) * 3 / 5;
        const int64_t lWidth = int64_t(glScreen_Width) * 3 / 5;
        gSet_Outer_Twips(this, QSizeF(double(lWidth), double(lHeight)));
    });
}

// Banners.

void DisplayBoard::gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    mBanners.gMsg_Update_Display(iMsgNumber, sMessage, bHide);
}

void DisplayBoard::gBlink(bool bTurn_Off) {
    mBanners.gBlink(bTurn_Off);
}

void DisplayBoard::gScroll(bool& bMovement, bool& bBlink) {
    mBanners.gScroll(bMovement, bBlink);
}

// The flag.

void DisplayBoard::gLoad_Flag(const std::string& sNation, const std::string& sAltFlag) {
    const BoardFlag::Outcome outcome = mFlag.gLoad_Flag(sNation, sAltFlag);
    // The board's own step runs for every outcome, Unchanged and Failed included, so an override
    // must tell them apart. It has a trap of its own because the lookup's trap has already ended.
    gTrap(msWhere("gLoad_Flag"), [&] { mFlag_Looked_Up(outcome); });
}

// Colours.

void DisplayBoard::gSet_Color_Variables_to_Default_Values(bool) {
    mlColors = mlDefaults;
}

void DisplayBoard::mRead_Color_File() {
    // Colours that the file does not set keep their present values, so mlColors should hold the
    // defaults before this call.
    gRead_Board_Color_File(msWindow, gsColor_File_Path(), mlColors);
}

void DisplayBoard::gWrite_Color_File() {
    gbWrite_Board_Color_File(msWindow, gsColor_File_Path(), mlColors);
}

void DisplayBoard::mRemove_Color_File() {
    gRemove_Board_Color_File(msWindow, gsColor_File_Path());
}

void DisplayBoard::mActivate_ColorAdjust_Form() {
    gTrap(msWhere("mActivate_ColorAdjust_Form"), [&] {
        // An empty entry fills index 0, so that item numbers, which count from 1, index the names
        // directly. giColor_Element must be set before the selection below, which loads that
        // item's colours for the dialog.
        gsColor_Element_Names.assign(1, std::string());
        for (const BoardColorItem& item : mItems)
            gsColor_Element_Names.emplace_back(item.sName);
        giColor_Element = 1;
        gSelect_Control_for_Color_Adjustment();
        gfrmColorAdjust().gActivate(this);
    });
}

// Hands the chosen item's present and default colours to the dialog through the globals. Item and
// colour numbers both count from 1: element 2 is mItems[1], and its iText of 3 reads
// mlDefaults[2]. A number out of range leaves the globals as they were.
void DisplayBoard::gSelect_Control_for_Color_Adjustment() {
    if (giColor_Element < 1 || static_cast<size_t>(giColor_Element) > mItems.size())
        return;
    const BoardColorItem& item = mItems[static_cast<size_t>(giColor_Element - 1)];
    glColor_Text = glColor(item.iText);
    glColor_Background = glColor(item.iBack);
    glColor_Text_Default = mlDefaults.at(static_cast<size_t>(item.iText - 1));
    glColor_Background_Default = mlDefaults.at(static_cast<size_t>(item.iBack - 1));
}

void DisplayBoard::gUpdate_Control_Color() {
    // The way back from the dialog: the globals are stored in the item's two colours. Two items
    // that share a colour number change together. The display is recoloured even when the element
    // number is out of range and nothing was stored.
    if (giColor_Element >= 1 && static_cast<size_t>(giColor_Element) <= mItems.size()) {
        const BoardColorItem& item = mItems[static_cast<size_t>(giColor_Element - 1)];
        mlColors.at(static_cast<size_t>(item.iText - 1)) = glColor_Text;
        mlColors.at(static_cast<size_t>(item.iBack - 1)) = glColor_Background;
    }
    gSet_Display_Colors();
}

// Pointer and focus.

void DisplayBoard::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    Form_MouseMove(at.x() * kTwips_Per_Pixel, at.y() * kTwips_Per_Pixel);
    TaskWindow::mouseMoveEvent(event);
}

void DisplayBoard::Form_MouseMove(double, double) {
    mPointer_Hides();
}

bool DisplayBoard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmdMenu && event->type() == QEvent::FocusOut) {
        cmdMenu_LostFocus();
        // Returning false lets the button still handle its own loss of focus.
        return false;
    }
    if (event->type() != QEvent::MouseMove)
        return TaskWindow::eventFilter(watched, event);
    for (QWidget* w : mReveal_Elements)
        if (watched == w) {
            const QPointF at = static_cast<QMouseEvent*>(event)->position();
            mPointer_Reveals(at.x() * kTwips_Per_Pixel, at.y() * kTwips_Per_Pixel);
            // The move is consumed here. Left unhandled by the element, it could pass up to the
            // window, whose mouseMoveEvent would put the button away again at once.
            return true;
        }
    for (QWidget* w : mHide_Elements)
        if (watched == w) {
            mPointer_Hides();
            return true;
        }
    return TaskWindow::eventFilter(watched, event);
}

void DisplayBoard::mPointer_Reveals(double X, double Y) {
    gMenu_Button_Pointer(cmdMenu, mbMenu_Button_Shown, X, Y);
}

void DisplayBoard::mPointer_Hides() {
    gMenu_Button_Away(cmdMenu, mbMenu_Button_Shown);
}

void DisplayBoard::cmdMenu_LostFocus() {
    mPointer_Hides();
}

void DisplayBoard::gHide_My_Menu_Button() {
    gTrap(msWhere("gHide_My_Menu_Button"), [&] {
        // Moving the focus to the line edit takes it from the button if it was there, which also
        // runs cmdMenu_LostFocus. A hidden window is not activated, but its button is hidden all
        // the same.
        if (isVisible()) {
            activateWindow();
            txtDummyFocus->setFocus();
        }
        cmdMenu->hide();
    });
}

} // namespace ty
