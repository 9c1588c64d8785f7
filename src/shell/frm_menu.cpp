/*
 * Builds the pop-up column of command buttons, places it over a task window and passes on the
 * caption that was clicked. The commands must be in place before gActivate, so the order is
 * gRemove_All_Buttons, gAdd_Button for each command, then gActivate. Pointer movement over the
 * form or a button restarts the inactivity countdown, while a click leaves its result in
 * gsMenu_Selection and gfrmMenu_Target and starts a second timer of frmTimers. The free functions
 * serve the task windows themselves: their hidden Menu button, the items their menus share, and
 * the window border.
 */
#include "shell/frm_menu.h"

#include <QCloseEvent>
#include <QEvent>
#include <cmath>

#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/frm_timers.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/task_slots.h"
#include "shell/task_table.h"

namespace ty {

namespace {

// Sizes in twips for the unscaled menu. The step of 700 is the button height of 600 plus a gap of
// 100.
constexpr double kMenu_Width = 4590;
constexpr double kMenu_Height = 1395;
constexpr double kButton_Step = 700;
constexpr double kButton_Left = 250;
constexpr double kButton_Top = 200;
constexpr double kButton_Width = 4000;
constexpr double kButton_Height = 600;
constexpr double kButton_Font = 14;
constexpr double kMenu_Offset = 80;

// The QPointer turns null by itself when the menu is destroyed, so no destroyed window is handed
// out from here.
QPointer<frmMenu>& instance() {
    static QPointer<frmMenu> p;
    return p;
}

// The menu's own error box: "ERROR DETECTED", with the procedure on a line of its own.
template <class F> void mTrap(const char* sProcedure, F&& fn) {
    // Keeps an error from escaping into Qt's event loop, which cannot carry exceptions. An
    // EngineError shows its own number; other standard exceptions are shown as number 5.
    try {
        fn();
    } catch (const EngineError& e) {
        gShow_Error_Box("ERROR DETECTED", "Error number " + std::to_string(e.iNumber) + ": " +
                                              e.sDescription + "\nProcedure frmMenu: " + sProcedure);
    } catch (const std::exception& e) {
        gShow_Error_Box("ERROR DETECTED",
                        std::string("Error number 5: ") + e.what() + "\nProcedure frmMenu: " + sProcedure);
    }
}

// The result may be null for a slot with no window. gActivate turns that into error 91, while
// cmdMenu_Click stores it as it is.
TaskWindow* mSlot_Window(int16_t iTask_Slot) {
    if (iTask_Slot == -1)
        return gfrmTimeKeeper;
    if (iTask_Slot < 0 || iTask_Slot > 2)
        throw EngineError{9, "Subscript out of range"};
    return gTask_Windows[iTask_Slot];
}

} // namespace

frmMenu::frmMenu()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmMenu");
    // Hiding keeps the window and its buttons for the next use; closing destroys it, and gfrmMenu
    // then makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    gRegister_Window(this);
    gSet_Back_Color(this, 0xFF0000);
    setFont(gFont("Arial", 8.25));
    setMouseTracking(true);
    cmdMenu.push_back(mNew_Button());
    gPlace_Control(cmdMenu[0], kButton_Left, kButton_Top, kButton_Width, kButton_Height);
    gSet_Outer_Twips(this, QSizeF(kMenu_Width, kMenu_Height));
}

QPushButton* frmMenu::mNew_Button() {
    auto* b = new QPushButton(this);
    b->setObjectName("cmdMenu");
    b->setFont(gFont("Arial", kButton_Font));
    b->setMouseTracking(true);
    // Pointer moves over a button go to the button and not to the form, so the filter is needed
    // for them to count as activity.
    b->installEventFilter(this);
    connect(b, &QPushButton::clicked, this, [this, b] { cmdMenu_Click(b); });
    return b;
}

void frmMenu::gRemove_All_Buttons() {
    mTrap("gRemove_All_Buttons", [this] {
        while (cmdMenu.size() > 1)
            mRemove_Last_Button();
        mRemove_Last_Button();
    });
}

void frmMenu::mRemove_Last_Button() {
    // The first button is never deleted, only emptied, because gAdd_Button and gActivate read
    // cmdMenu[0] without checking.
    if (cmdMenu.size() == 1) {
        cmdMenu[0]->setText(QString());
        return;
    }
    QPushButton* last = cmdMenu.back();
    last->setText(QString());
    // The gap is measured, not taken from kButton_Step, because scaling may have changed it.
    // Unscaled, buttons at 200 and 900 give 700, and the window shrinks from 2095 to 1395.
    double dStep =
        std::round(gTwips_Geometry(last).top() - gTwips_Geometry(cmdMenu[cmdMenu.size() - 2]).top());
    cmdMenu.pop_back();
    delete last;
    bool bWas = mScaling.mbResize_Enabled;
    // With resizing off, resizeEvent leaves the remaining buttons alone while the window gets
    // shorter.
    mScaling.mbResize_Enabled = false;
    gSet_Outer_Twips(this, QSizeF(gOuter_Twips(this).width(), gOuter_Twips(this).height() - dStep));
    mScaling.mbResize_Enabled = bWas;
}

void frmMenu::gAdd_Button(const std::string& sCaption, int32_t lColor) {
    mTrap("gAdd_Button", [&] {
        // A first button with a caption, or a second button, means the menu is in use, so the new
        // command goes below the last one. Unscaled, three commands land at tops 200, 900 and
        // 1600, and the window grows from 1395 to 2095 and 2795.
        if (!cmdMenu[0]->text().isEmpty() || cmdMenu.size() > 1) {
            mScaling.mbResize_Enabled = false;
            QSizeF outer = gOuter_Twips(this);
            gSet_Outer_Twips(this, QSizeF(outer.width(), outer.height() + kButton_Step));
            QPushButton* previous = cmdMenu.back();
            QRectF r = gTwips_Geometry(previous);
            QPushButton* b = mNew_Button();
            b->setFont(previous->font());
            gPlace_Control(b, r.left(), r.top() + kButton_Step, r.width(), r.height());
            b->setText(QString::fromLatin1(sCaption));
            b->setVisible(true);
            gSet_Back_Color(b, lColor);
            cmdMenu.push_back(b);
            mScaling.mbResize_Enabled = true;
            return;
        }
        // The first command reuses the permanent button and puts window, button and font back to
        // the design size, so that the scaling of an earlier showing does not carry over.
        QPushButton* b = cmdMenu[0];
        b->setText(QString::fromLatin1(sCaption));
        gSet_Back_Color(b, lColor);
        mScaling.mbResize_Enabled = false;
        gSet_Outer_Twips(this, QSizeF(kMenu_Width, kMenu_Height));
        gPlace_Control(b, kButton_Left, kButton_Top, kButton_Width, kButton_Height);
        b->setFont(gFont("Arial", kButton_Font));
        mScaling.mbResize_Enabled = true;
    });
}

// The delay is in seconds and the timer takes milliseconds: a delay of 5 gives 5000. miDelay must
// be set before this is called.
void frmMenu::mRestart_Inactivity() {
    QTimer* t = gfrmTimers().tmrMenu_Inactivity;
    t->stop();
    t->setInterval(miDelay * 1000);
    t->start();
}

void frmMenu::gActivate(int16_t iTask_Slot, int16_t iDelay) {
    mTrap("gActivate", [&] {
        miTask_Slot = iTask_Slot;
        if (giMy_Task == 0 || giMy_Task == 1)
            gCall(gShell_Hooks.gHide_Card_Window);
        miDelay = iDelay;
        mRestart_Inactivity();

        TaskWindow* target = mSlot_Window(iTask_Slot);
        if (!target)
            throw EngineError{91, "Object variable or With block variable not set"};
        std::string sName =
            iTask_Slot == -1 ? std::string("Time Keeper") : gsTask_Number_to_Name(target->giMy_Task_Number());
        setWindowTitle(QString::fromLatin1(sName + " Menu"));

        QSizeF outer = gOuter_Twips(target);
        QSizeF inner = gInner_Twips(target);
        // The side border is half the difference in width; what is left of the height difference
        // after one bottom border is the title bar. Outer 4800 by 3600 and inner 4560 by 3060 give
        // 120 and 420, so the menu opens 200 right of and 500 below the window's corner.
        double dBorder = std::round((outer.width() - inner.width()) / 2);
        double dTitle = std::round(outer.height() - inner.height() - dBorder);
        QPointF at = gWindow_Position_Twips(target);
        gMove_Window_Twips(this, at.x() + dBorder + kMenu_Offset, at.y() + dTitle + kMenu_Offset);

        mScaling.mScale_at_Creation(this);

        // A menu without commands stays hidden.
        if (!cmdMenu[0]->text().isEmpty())
            gShow_In_Front(this);
    });
}

void frmMenu::cmdMenu_Click(QPushButton* button) {
    mTrap("cmdMenu_Click", [&] {
        // The caption is Latin-1 in both directions, so the window receives the same text that was
        // given to gAdd_Button.
        gsMenu_Selection = button->text().toLatin1().toStdString();
        // Held in a QPointer, so it turns null if the window is destroyed before the timer fires.
        // An invalid slot throws here, before the timer is started.
        gfrmMenu_Target = mSlot_Window(miTask_Slot);
        QTimer* t = gfrmTimers().tmrMenu_Execute;
        t->setInterval(500);
        t->start();
        hide();
    });
}

void frmMenu::mouseMoveEvent(QMouseEvent* event) {
    mTrap("Form_MouseMove", [this] { mRestart_Inactivity(); });
    QWidget::mouseMoveEvent(event);
}

bool frmMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove)
        mTrap("cmdMenu_MouseMove", [this] { mRestart_Inactivity(); });
    // The move is only observed; the button still receives it.
    return QWidget::eventFilter(watched, event);
}

void frmMenu::changeEvent(QEvent* event) {
    // Qt sends this event on gaining and on losing activation, so isActiveWindow picks out the
    // loss. A menu that is already hidden needs nothing.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) {
        mTrap("Form_Deactivate", [this] {
            gfrmTimers().tmrMenu_Inactivity->stop();
            hide();
        });
    }
    QWidget::changeEvent(event);
}

void frmMenu::closeEvent(QCloseEvent* event) {
    if (!gbUnloading_All_Forms && !gbProgram_Ending()) {
        mTrap("Form_QueryUnload", [this] {
            gRemove_All_Buttons();
            // Asks for the timer window only if it is loaded, so that closing the menu does not
            // create it.
            if (frmTimers* t = gfrmTimers_If_Loaded())
                t->tmrMenu_Inactivity->stop();
            hide();
        });
    }
    // Deletion after a close is deferred, so the QPointer stays set for a while. This flag keeps
    // gfrmMenu from handing out the closed window in that time.
    mbClosed = true;
    event->accept();
}

void frmMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized() || !mScaling.mbResize_Enabled)
        return;
    gTrap("frmMenu: Form_Resize", [this] {
        gResize_Controls(this, mScaling.mNominal_Sizes, mScaling.mlNominal_ScaleWidth,
                         mScaling.mlNominal_ScaleHeight);
    });
}

void gMenu_Button_Pointer(QPushButton* cmdMenu, bool& mbMenu_Button_Shown, double X, double Y) {
    const QRectF r = gTwips_Geometry(cmdMenu);
    const bool bInside =
        r.left() <= X && X <= r.left() + r.width() && r.top() <= Y && Y <= r.top() + r.height();
    if (!bInside) {
        gMenu_Button_Away(cmdMenu, mbMenu_Button_Shown);
        return;
    }
    // Further moves inside the rectangle do not restart the timer, so the button disappears in
    // time even under a moving pointer.
    if (mbMenu_Button_Shown)
        return;
    cmdMenu->show();
    cmdMenu->raise();
    gStart_Inactivity_Timer();
    mbMenu_Button_Shown = true;
}

void gMenu_Button_Away(QPushButton* cmdMenu, bool& mbMenu_Button_Shown) {
    cmdMenu->hide();
    gStop_Inactivity_Timer();
    mbMenu_Button_Shown = false;
}

// A click passes on nothing but the caption, so these texts must match what the receiving window
// compares with.
void gAdd_Board_Menu_Head(frmMenu& menu, int16_t iTask_Position) {
    const bool bPrimary = iTask_Position == 0;
    if (bPrimary) {
        menu.gAdd_Button("View Network Status", 0xFFFF00);
        menu.gAdd_Button("View USB Devices", 0xFFFF00);
    } else {
        menu.gAdd_Button("Change to New Task", 0x00FFFF);
    }
    if (bPrimary && giTask_Window_Count < 3)
        menu.gAdd_Button("Launch Task Window", 0x00FFFF);
}

void gAdd_Board_Menu_Border_and_Flag(frmMenu& menu, int16_t iTask_Position, bool bHas_Border) {
    menu.gAdd_Button(bHas_Border ? "Remove Window Border" : "Restore Window Border", 0xFF00FF);
    if (iTask_Position == 0)
        menu.gAdd_Button("Set Flag Folder", 0x00FFFF);
}

void gSet_Window_Border(QWidget* window, bool bBorder) {
    const bool bShown = window->isVisible();
    // Both states are read before anything changes, since setting the window flag hides the
    // window. Maximising is taken off first and put back last.
    const bool bMaximized = window->isMaximized();
    if (bMaximized)
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    // A change of the window's kind hides it; it comes back as it was, with its frame drawn anew.
    window->setWindowFlag(Qt::FramelessWindowHint, !bBorder);
    window->setWindowTitle(window->windowTitle());
    if (bShown)
        window->show();
    if (bMaximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

// A new menu is made when there is none, or when the present one is closed or being unloaded; that
// one is left to its own deletion.
frmMenu& gfrmMenu() {
    QPointer<frmMenu>& p = instance();
    if (!p || gbUnloading_By_Code(p) || p->gbClosed())
        p = new frmMenu;
    return *p;
}

frmMenu* gfrmMenu_If_Loaded() {
    QPointer<frmMenu>& p = instance();
    if (!p || gbUnloading_By_Code(p) || p->gbClosed())
        return nullptr;
    return p;
}

} // namespace ty
