/*
 * Gives small display windows their common behaviour: a Menu button driven by pointer movement,
 * menu handling, activation and closing. Pointer moves over the window or a registered child end
 * in Form_MouseMove, in twips of the window. A click on the button fills the menu form, and the
 * chosen caption comes back to gExecute_Menu_Selection. The task slot read by mRead_Task_and_Slot
 * steers these steps, so it must be set before them. BannerDisplay adds message banners, which it
 * rescales together with the window.
 */
#include "displays/small_display.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <utility>

#include "displays/display_hooks.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/network_status.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/board_roles.h"
#include "shell/error_trap.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/shared_utilities.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/task_placement.h"
#include "shell/task_slots.h"

namespace ty {

SmallDisplay::SmallDisplay(const char* sWindow, int16_t iKind_Task)
    : msWindow(sWindow), miKind_Task(iKind_Task) {
    // Without tracking, Qt reports moves only while a mouse button is held down.
    setMouseTracking(true);
}

std::string SmallDisplay::msWhere(const char* sProcedure) const {
    return msWindow + ": " + sProcedure;
}

// Must run before gHide_My_Menu_Button or cmdMenu_Click, which use the controls made here. The
// tiny text field exists to take the keyboard focus away from the button.
void SmallDisplay::mCreate_Menu_Controls() {
    cmdMenu = new QPushButton("Menu", this);
    cmdMenu->setObjectName("cmdMenu");
    cmdMenu->setFont(gFont("Arial", 12, true));
    gSet_Back_Color(cmdMenu, 0xFFC0C0);
    gPlace_Control(cmdMenu, 20, 20, 1600, 500);
    cmdMenu->hide();
    txtDummyFocus = new QLineEdit(this);
    txtDummyFocus->setObjectName("txtDummyFocus");
    txtDummyFocus->setFrame(false);
    txtDummyFocus->setFont(gFont("Arial", 1.5));
    gSet_Back_Color(txtDummyFocus, 0x404040);
    gPlace_Control(txtDummyFocus, 0, 0, 15, 30);
    // Lets eventFilter see the button lose the focus.
    cmdMenu->installEventFilter(this);
    connect(cmdMenu, &QPushButton::clicked, this, &SmallDisplay::cmdMenu_Click);
}

void SmallDisplay::mRead_Task_and_Slot() {
    miMy_Task = giMy_Task_Number();
    miTask_Position = giMy_Slot();
}

// A child receives the moves over its own area, so it needs tracking of its own and this window as
// its filter. Otherwise the pointer goes unnoticed there unless a button is held.
void SmallDisplay::mReveal_From(QWidget* w) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

// Keeps mouse events that w does not handle from passing up to this window, so moves over w do not
// reach mouseMoveEvent.
void SmallDisplay::mSilence(QWidget* w) {
    w->setAttribute(Qt::WA_NoMousePropagation);
}

void SmallDisplay::mActivate() {
    if (miTask_Position == 0)
        gMsg_Update_Display(11, "", false);
    setEnabled(true);
    show();
}

// The enabled state doubles as the active mark: a second call returns at once and the slot is
// stopped only once. The window is disabled but not hidden.
void SmallDisplay::gDeactivate() {
    if (!isEnabled())
        return;
    // Disabled before the slot is stopped, so a call that comes back here meanwhile returns at the
    // check above.
    setEnabled(false);
    mStop_My_Slot();
}

void SmallDisplay::mStop_My_Slot() {
    // The slot is stopped under the task kind fixed at construction, not under miMy_Task.
    gStop_Board(miKind_Task, miTask_Position);
}

void SmallDisplay::gReduce_Window_Size() {
    gTrap(msWhere("gReduce_Window_Size"), [&] {
        gGet_Screen_Resolution(this);
        // Clears only these three states and leaves other state bits alone. It comes before the
        // resize, so that the new size applies to a normal window.
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
        // Whole-number arithmetic, multiplied first: a screen 28800 wide gives 17280.
        const int32_t lWidth = glScreen_Width * 3 / 5;
        const int32_t lHeight = glScreen_Height * 3 / 5;
        gSet_Outer_Twips(this, QSizeF(lWidth, lHeight));
    });
}

void SmallDisplay::Form_MouseMove(double X, double Y) {
    gMenu_Button_Pointer(cmdMenu, mbMenu_Button_Shown, X, Y);
}

void SmallDisplay::cmdMenu_LostFocus() {
    gTrap(msWhere("cmdMenu_LostFocus"), [&] { gMenu_Button_Away(cmdMenu, mbMenu_Button_Shown); });
}

void SmallDisplay::gHide_My_Menu_Button() {
    gTrap(msWhere("gHide_My_Menu_Button"), [&] {
        // Keyboard focus reaches a widget only in the active window, so the window is activated
        // before the focus moves.
        if (isVisible())
            activateWindow();
        // The focus leaves the button before it is hidden; hiding a focused button would let Qt
        // pick the next widget. If the button had the focus, this also leads to cmdMenu_LostFocus.
        txtDummyFocus->setFocus();
        cmdMenu->hide();
    });
}

void SmallDisplay::cmdMenu_Click() {
    gTrap(msWhere("cmdMenu_Click"), [&] {
        // The menu must be filled before gActivate is called on it below.
        mLoad_Menu();
        cmdMenu->hide();
        gStop_Inactivity_Timer();
        gfrmMenu().gActivate(miTask_Position, 5);
    });
}

void SmallDisplay::mLoad_Menu() {
    gTrap(msWhere("mLoad_Menu"), [&] {
        frmMenu& menu = gfrmMenu();
        // Buttons of an earlier filling go first, or they would mix with the new ones. The calls
        // after this fix the order: head, own items, border and flag, last items.
        menu.gRemove_All_Buttons();
        gAdd_Board_Menu_Head(menu, miTask_Position);
        mAdd_Own_Menu_Items(menu);
        gAdd_Board_Menu_Border_and_Flag(menu, miTask_Position, gbHas_Border());
        mAdd_Last_Menu_Items(menu);
    });
}

// Selections are recognised by their caption, so the texts here must match those of the menu
// exactly. The shared captions are tested first; the window's own selections come next, then
// launching, and changing the task last.
void SmallDisplay::gExecute_Menu_Selection(const std::string& sSelection) {
    gTrap(msWhere("Execute_Menu_Selection"), [&] {
        if (sSelection == "View Network Status") {
            gfrmNet_Client().gActivate();
        } else if (sSelection == "View USB Devices") {
            gCall(gDisplay_Hooks.gShow_USB_Devices);
        } else if (sSelection == "Launch Task Window") {
            gLoad_Launch_SubMenu();
            gfrmMenu().gActivate(miTask_Position, 10);
        } else if (sSelection == "Change to New Task") {
            gLoad_Change_Task_SubMenu(miMy_Task);
            gfrmMenu().gActivate(miTask_Position, 10);
        } else if (sSelection == "Remove Window Border") {
            gSet_Window_Border(this, false);
        } else if (sSelection == "Restore Window Border") {
            gSet_Window_Border(this, true);
        } else if (sSelection == "Set Flag Folder") {
            // Both calls act as well as test: a true result means the selection has been carried
            // out, and the short-circuit keeps the later steps from running.
            gSet_Flag_Folder();
        } else if (!mbExecute_Own_Selection(sSelection) && !gbLaunch_Task_Window(sSelection)) {
            const int16_t iTask = giChange_Task_Number(sSelection);
            // A negative number is not a task change, and choosing the kind this window already
            // shows does nothing.
            if (iTask >= 0 && iTask != miKind_Task)
                gChange_Task_to(miTask_Position, iTask);
        }
    });
}

// Decision 1 paints white and 2 red. Any other value leaves the circle's last colour, so
// visibility is decided by gbDecision_Lights_On alone, after the painting.
void SmallDisplay::mPaint_Decision_Circles(const std::array<ShapeCircle*, 3>& shpRef, QWidget* fraDecision) {
    for (size_t i = 0; i < 3; ++i) {
        if (giReferee_Decision[i] == 1)
            shpRef[i]->gSet_Fill_Color(0xFFFFFF);
        else if (giReferee_Decision[i] == 2)
            shpRef[i]->gSet_Fill_Color(0x0000FF);
    }
    fraDecision->setVisible(gbDecision_Lights_On);
}

void SmallDisplay::closeEvent(QCloseEvent* event) {
    // The clean-up goes to mClose as a callback; within it the slot is stopped before the colour
    // file is removed.
    mClose(event, msWindow, [&] {
        mStop_My_Slot();
        mRemove_Color_File();
    });
}

void SmallDisplay::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Qt gives pixels, while the Menu button logic works in twips.
    Form_MouseMove(at.x() * kTwips_Per_Pixel, at.y() * kTwips_Per_Pixel);
    TaskWindow::mouseMoveEvent(event);
}

bool SmallDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmdMenu && event->type() == QEvent::FocusOut) {
        cmdMenu_LostFocus();
    } else if (event->type() == QEvent::MouseMove) {
        auto* w = qobject_cast<QWidget*>(watched);
        // The button's own moves pass through untouched. The ancestor test is needed because mapTo
        // accepts only a parent of w.
        if (w && w != cmdMenu && isAncestorOf(w)) {
            const QPointF at = w->mapTo(this, static_cast<QMouseEvent*>(event)->position());
            Form_MouseMove(at.x() * kTwips_Per_Pixel, at.y() * kTwips_Per_Pixel);
            // Consumes the move, so it does not also travel up to mouseMoveEvent and get handled
            // twice. The child does not see it either.
            return true;
        }
    }
    return TaskWindow::eventFilter(watched, event);
}

BannerDisplay::BannerDisplay(const char* sWindow, int16_t iKind_Task, double dMinimum_Fraction)
    : SmallDisplay(sWindow, iKind_Task),
      mBanners(this, sWindow, mScaling.mlNominal_ScaleWidth, mScaling.mlNominal_ScaleHeight,
               BannerPanelsLayout{true, BannerPanelsLayout::Major::Centred, true}),
      mdMinimum_Fraction(dMinimum_Fraction) {}

void BannerDisplay::gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    mBanners.gMsg_Update_Display(iMsgNumber, sMessage, bHide);
}

void BannerDisplay::gScroll(bool& bMovement, bool& bBlink) {
    mBanners.gScroll(bMovement, bBlink);
}

void BannerDisplay::gBlink(bool bTurn_Off) {
    mBanners.gBlink(bTurn_Off);
}

void BannerDisplay::mSet_Initial_Dimensions() {
    // The banners' first layout is passed as a callback, so it runs as part of the scaling at
    // creation.
    gTrap(msWhere("mSet_Initial_Dimensions"),
          [&] { mScaling.mScale_at_Creation(this, 0, [&] { mBanners.mSet_Initial_Dimensions(); }); });
}

void BannerDisplay::resizeEvent(QResizeEvent* event) {
    SmallDisplay::resizeEvent(event);
    // Skips resizes while scaling is switched off, and those of a minimised window, whose size
    // says nothing about the layout.
    if (!mScaling.mbResize_Enabled || isMinimized())
        return;
    gTrap(msWhere("Form_Resize"), [&] {
        // The window's scale is worked out first; the banner frame is then translated from its
        // nominal values and resized.
        mScaling.mForm_Resize(this, mdMinimum_Fraction);
        mBanners.mMsg_Translate_Nominal_Frame_Parameters();
        mBanners.mMsg_Resize_Major_Frame();
    });
}

} // namespace ty
