#pragma once
// The pop-up command menu of every task window: one column of large coloured buttons over
// the top-left corner of the window that opened it. A click hides the menu and hands the
// button's caption to that window half a second later; the menu closes by itself after a
// few seconds without pointer movement and when it loses activation.

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/task_window.h"
#include "shell/window_scaling.h"

namespace ty {

// The caption chosen last and the window that is to receive it.
inline std::string gsMenu_Selection;
inline QPointer<TaskWindow> gfrmMenu_Target;

class frmMenu : public QWidget {
    Q_OBJECT
public:
    frmMenu();

    // Element 0 always exists; an empty caption on it means the menu has no commands.
    std::vector<QPushButton*> cmdMenu;

    void gRemove_All_Buttons();
    void gAdd_Button(const std::string& sCaption, int32_t lColor);
    // Opens the menu for the window in task slot iTask_Slot (-1: the master's own Time
    // Keeper window); it closes after iDelay seconds without pointer movement.
    void gActivate(int16_t iTask_Slot, int16_t iDelay);

    int16_t giTask_Slot() const { return miTask_Slot; }
    int16_t giDelay() const { return miDelay; }
    // Closed by its close box or unloaded: the next use makes a new menu.
    bool gbClosed() const { return mbClosed; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void mRemove_Last_Button();
    void mRestart_Inactivity();
    void cmdMenu_Click(QPushButton* button);
    QPushButton* mNew_Button();

    int16_t miTask_Slot = 0;
    int16_t miDelay = 5;
    bool mbClosed = false;
    WindowScaling mScaling;
};

// A task window's Menu button, hidden until the pointer passes over its place. The pointer at
// X, Y (twips of the window's client area) over a part of the window that reveals the button:
// inside the button's rectangle (edges included) the button shows, raised, once, with the
// shared inactivity timer restarted and mbMenu_Button_Shown set; outside it the button is put
// away. Once the timer has hidden it the flag stays set, so the pointer must leave the place
// and come back to bring it up again.
void gMenu_Button_Pointer(QPushButton* cmdMenu, bool& mbMenu_Button_Shown, double X, double Y);
// The Menu button put away: hidden, the inactivity timer stopped, mbMenu_Button_Shown cleared.
void gMenu_Button_Away(QPushButton* cmdMenu, bool& mbMenu_Button_Shown);

// The first items of a display board's menu: in slot 0 "View Network Status" and "View USB
// Devices", in slot 1 or 2 "Change to New Task"; then, in slot 0 while fewer than three task
// windows are open, "Launch Task Window".
void gAdd_Board_Menu_Head(frmMenu& menu, int16_t iTask_Position);
// The border item ("Remove Window Border" while the window has one, else "Restore Window
// Border") and, in slot 0, "Set Flag Folder".
void gAdd_Board_Menu_Border_and_Flag(frmMenu& menu, int16_t iTask_Position, bool bHas_Border);
// "Remove Window Border" and "Restore Window Border": the window loses or gets back its
// border and title bar; a maximised window stays maximised and a shown one stays shown.
void gSet_Window_Border(QWidget* window, bool bBorder);

// The menu window, created at its first use (again after it was closed).
frmMenu& gfrmMenu();
frmMenu* gfrmMenu_If_Loaded();

} // namespace ty
