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
        // The accessor hands back null when the colour dialog was never loaded, so a click on the
        // menu does not create the dialog just to hide it.
        if (frmColorAdjust* dialog = gfrmColorAdjust_If_Loaded())
            if (dialog->isVisible())
                dialog->hide();
        // The entries are rebuilt at each click, before the menu is activated, because they depend
        // on the window's present border.
        mLoad_Menu();
        cmdMenu->hide();
        gStop_Inactivity_Timer();
        gfrmMenu().gActivate(miTask_Position, 5);
    });
}

// Every user of gfrmMenu() shares one form, so the old buttons go first; otherwise entries would
// pile up from click to click. The border argument is true while the window still has its frame,
// that is, while the frameless flag is not set.
void DisplayBoard::mLoad_Menu() {
    gTrap(msWhere("mLoad_Menu"), [&] {
        frmMenu& menu = gfrmMenu();
        menu.gRemove_All_Buttons();
        gAdd_Board_Menu_Head(menu, miTask_Position);
        gAdd_Board_Menu_Border_and_Flag(menu, miTask_Position, !(windowFlags() & Qt::FramelessWindowHint));
        menu.gAdd_Button("Adjust Window Colors", 0x00A5FF);
    });
}

// Entries are recognised by their exact caption, so a caption changed where a button is added must
// be changed here too. Whatever matches no fixed caption is offered to gbLaunch_Task_Window first
// and is read as a task change only if that returns false.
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
            gSet_Window_Border(this, false);
        } else if (sSelection == "Restore Window Border") {
            gSet_Window_Border(this, true);
        } else if (sSelection == "Adjust Window Colors") {
            mActivate_ColorAdjust_Form();
        } else if (sSelection == "Set Flag Folder") {
            gSet_Flag_Folder();
        } else if (!gbLaunch_Task_Window(sSelection)) {
            // Numbers below 4 and the board's own task are ignored: on a board whose miMy_Task is
            // 4, a result of 4 does nothing and 5 changes the slot to task 5.
            const int16_t iTask = giChange_Task_Number(sSelection);
            if (iTask >= 4 && iTask != miMy_Task)
                gChange_Task_to(miTask_Position, iTask);
        }
    });
}

} // namespace ty
