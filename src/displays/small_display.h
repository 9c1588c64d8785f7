#pragma once
// What the clock display, the decision lights board and the loader board share as task
// windows: the task and slot read from the hidden labels, the Menu button that shows only
// while the pointer is over its place and hides again with the shared inactivity timer, the
// pop-up menu with its common items (network status, USB devices, launching and changing
// boards, the window border, the flag folder), the reduced size of an extra window, the stop
// of the window's slot from gDeactivate (once) or from its own close box, and the referee
// decision circles of the clock display and the loader board.

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <string>

#include "platform/shape_circle.h"
#include "shell/banner_panels.h"
#include "shell/task_window.h"
#include "shell/window_scaling.h"

namespace ty {

class frmMenu;

class SmallDisplay : public TaskWindow {
    Q_OBJECT
public:
    // When enabled: disabled, and the window's slot stopped.
    void gDeactivate() override;
    void gExecute_Menu_Selection(const std::string& sSelection) override;
    void gHide_My_Menu_Button() override;
    // Normal state, three fifths of the screen's width and height (whole twips, width first);
    // the top left corner stays.
    void gReduce_Window_Size() override;
    void gAdjust_Display_Size_Parameters() override {}

    // Events.
    void cmdMenu_Click();
    void cmdMenu_LostFocus();
    // The pointer at X, Y twips of the client area, over a part of the window that reveals
    // the Menu button: inside the button's place (edges included) it shows, once, with the
    // inactivity timer; outside it hides.
    void Form_MouseMove(double X, double Y);

    QPushButton* cmdMenu = nullptr;
    QLineEdit* txtDummyFocus = nullptr;

    // Read by tests and by the windows that work with this one.
    int16_t giTask_Slot() const { return miTask_Position; }
    bool gbMenu_Button_Shown() const { return mbMenu_Button_Shown; }
    bool gbHas_Border() const { return !(windowFlags() & Qt::FramelessWindowHint); }
    const WindowScaling& gScaling() const { return mScaling; }

protected:
    // sWindow: the window's name in error boxes ("frmClockDisplay", "frmlights"); iKind_Task:
    // the board it is (8, 9, 10), whose stop ends it.
    SmallDisplay(const char* sWindow, int16_t iKind_Task);

    std::string msWhere(const char* sProcedure) const;
    // The Menu button (hidden) and the focus holder at their design places.
    void mCreate_Menu_Controls();
    // miMy_Task and miTask_Position from the hidden labels.
    void mRead_Task_and_Slot();
    // The pointer over w (a child of the window) reveals the Menu button like the window's
    // own background; over a silent element nothing happens at all.
    void mReveal_From(QWidget* w);
    static void mSilence(QWidget* w);
    // Shown in slot 0 with banner 11, enabled and shown modeless.
    void mActivate();

    // The window's own menu items, after "Launch Task Window" and before the border item, and
    // after "Set Flag Folder"; its own menu commands (true when handled).
    virtual void mAdd_Own_Menu_Items(frmMenu&) {}
    virtual void mAdd_Last_Menu_Items(frmMenu&) {}
    virtual bool mbExecute_Own_Selection(const std::string&) { return false; }
    // Deletes the slot's colour file after the operator closed the window.
    virtual void mRemove_Color_File() {}

    // A decision of 1 paints circle i white, 2 red, any other leaves it; the frame shows
    // exactly while the lights are on.
    static void mPaint_Decision_Circles(const std::array<ShapeCircle*, 3>& shpRef, QWidget* fraDecision);

    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::string msWindow;
    int16_t miKind_Task;
    int16_t miMy_Task = -1;
    int16_t miTask_Position = 0;
    bool mbMenu_Button_Shown = false;
    WindowScaling mScaling;

private:
    void mLoad_Menu();
    void mStop_My_Slot();
};

// The clock display and the decision lights board: a small display with the banner panels the
// score board shares (the strip hanging from the top edge, the major stack centred), scaled to
// the screen at its set-up and laid out again on every resize, kept at least a fraction of the
// screen each way.
class BannerDisplay : public SmallDisplay {
    Q_OBJECT
public:
    void gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) override;
    void gScroll(bool& bMovement, bool& bBlink) override;
    void gBlink(bool bTurn_Off) override;

    BannerPanels mBanners;

protected:
    BannerDisplay(const char* sWindow, int16_t iKind_Task, double dMinimum_Fraction);
    // Scales the window to the screen, gives the banners their nominal geometry and records
    // every control's.
    void mSet_Initial_Dimensions();
    void resizeEvent(QResizeEvent* event) override;

private:
    double mdMinimum_Fraction;
};

} // namespace ty
