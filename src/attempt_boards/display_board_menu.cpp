// A display board's pop-up menu: the entries its slot offers, and what each one does.

#include "attempt_boards/board_hooks.h"
#include "attempt_boards/display_board.h"
#include "engine/engine_services.h"
#include "shell/error_trap.h"
#include "shell/frm_color_adjust.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/shared_utilities.h"
#include "shell/station_settings.h"
#include "shell/task_placement.h"
#include "shell/task_slots.h"

namespace ty {

void DisplayBoard::cmdMenu_Click() {
    gTrap(msWhere("cmdMenu_Click"), [&] {
        if (frmColorAdjust* dialog = gfrmColorAdjust_If_Loaded())
            if (dialog->isVisible())
                dialog->hide();
        mLoad_Menu();
        cmdMenu->hide();
        gStop_Inactivity_Timer();
        gfrmMenu().gActivate(miTask_Position, 5);
    });
}

void DisplayBoard::mLoad_Menu() {
    gTrap(msWhere("mLoad_Menu"), [&] {
        frmMenu& menu = gfrmMenu();
        menu.gRemove_All_Buttons();
        const bool bPrimary = miTask_Position == 0;
        if (bPrimary) {
            menu.gAdd_Button("View Network Status", 0xFFFF00);
            menu.gAdd_Button("View USB Devices", 0xFFFF00);
        } else {
            menu.gAdd_Button("Change to New Task", 0x00FFFF);
        }
        if (bPrimary && giTask_Window_Count < 3)
            menu.gAdd_Button("Launch Task Window", 0x00FFFF);
        if (windowFlags() & Qt::FramelessWindowHint)
            menu.gAdd_Button("Restore Window Border", 0xFF00FF);
        else
            menu.gAdd_Button("Remove Window Border", 0xFF00FF);
        if (bPrimary)
            menu.gAdd_Button("Set Flag Folder", 0x00FFFF);
        menu.gAdd_Button("Adjust Window Colors", 0x00A5FF);
    });
}

void DisplayBoard::gExecute_Menu_Selection(const std::string& sSelection) {
    gTrap(msWhere("Execute_Menu_Selection"), [&] {
        if (sSelection == "View Network Status") {
            gCall(gBoard_Hooks.gActivate_Net_Client);
        } else if (sSelection == "View USB Devices") {
            gCall(gBoard_Hooks.gShow_USB_Devices);
        } else if (sSelection == "Launch Task Window") {
            gLoad_Launch_SubMenu();
            gfrmMenu().gActivate(miTask_Position, 10);
        } else if (sSelection == "Change to New Task") {
            gLoad_Change_Task_SubMenu(miMy_Task);
            gfrmMenu().gActivate(miTask_Position, 10);
        } else if (sSelection == "Remove Window Border") {
            mSet_Border(false);
        } else if (sSelection == "Restore Window Border") {
            mSet_Border(true);
        } else if (sSelection == "Adjust Window Colors") {
            mActivate_ColorAdjust_Form();
        } else if (sSelection == "Set Flag Folder") {
            const std::string sChosen =
                gsBrowse_For_Folder(nullptr, gsFlag_Folder, "Select Folder with Flag Images");
            // A cancelled browser gives the folder back as it was.
            if (sChosen != gsFlag_Folder && !sChosen.empty())
                gsFlag_Folder = sChosen.back() == '/' ? sChosen : sChosen + "/";
        } else if (!gbLaunch_Task_Window(sSelection)) {
            const int16_t iTask = giChange_Task_Number(sSelection);
            if (iTask >= 4 && iTask != miMy_Task)
                gChange_Task_to(miTask_Position, iTask);
        }
    });
}

void DisplayBoard::mSet_Border(bool bBorder) {
    const bool bShown = isVisible();
    const bool bMaximized = isMaximized();
    if (bMaximized && !bBorder)
        setWindowState(windowState() & ~Qt::WindowMaximized);
    // A change of the window's kind hides it; it comes back as it was.
    setWindowFlag(Qt::FramelessWindowHint, !bBorder);
    setWindowTitle(windowTitle());
    if (bShown)
        show();
    if (bMaximized && !bBorder)
        setWindowState(windowState() | Qt::WindowMaximized);
}

} // namespace ty
