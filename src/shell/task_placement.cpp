/*
 * Starts, stops, swaps and places the station's board windows and fills the menus that offer them.
 * One table ties each board's captions to its task number: the menus are built from it, and the
 * caption chosen is looked up in it again. The starting and stopping itself goes through
 * gShell_Hooks, while giTask_Numbers and gTask_Windows tell which of the slots 0 to 2 is taken. A
 * swap stops the old window, starts the new one and gives it the old one's place, then announces
 * the station again.
 */
#include "shell/task_placement.h"

#include <QPointer>
#include <array>

#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/frm_menu.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/task_slots.h"
#include "shell/window_scaling.h"

namespace ty {

namespace {

// The captions serve as keys and are compared letter for letter. The launch and change texts of a
// board may differ, as with "Launch Clock Display" and "Display Clock".
struct SubMenuItem {
    const char* sLaunch_Caption;
    int32_t lLaunch_Color;
    const char* sChange_Caption;
    int16_t iTask;
};

// In the order the sub-menus list them.
constexpr std::array<SubMenuItem, 8> kBoards{{
    {"Launch Attempt Board", 0xC0FFFF, "Attempt Board", 4},
    {"Launch Simple Attempt Board", 0x00C0C0, "Simple Attempt Board", 5},
    {"Launch Dynamic Score Board", 0x00C0FF, "Dynamic Score Board", 6},
    {"Launch Static Score Board", 0x0099C0, "Static Score Board", 7},
    {"Launch Clock Display", 0xDDDDFF, "Display Clock", 8},
    {"Launch Decision Lights", 0xC0C0FF, "Decision Lights Board", 9},
    {"Launch Loader Board", 0x8080FF, "Loader Board", 10},
    {"Launch Broadcast Board", 0x9999C0, "Broadcast Board", 11},
}};

constexpr int32_t kChange_Task_Color = 0x00FFFF;

// This range has to match the task numbers in kBoards; a board outside it would be listed but
// neither started nor stopped.
bool mbIs_Board(int16_t iTask) {
    return iTask >= 4 && iTask <= 11;
}

void mSet_Window_State(QWidget* window, int16_t iState) {
    // Both flags are cleared first so that a maximised window can become normal or minimised; the
    // other state flags are kept.
    Qt::WindowStates keep = window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (iState == 1)
        keep |= Qt::WindowMinimized;
    else if (iState == 2)
        keep |= Qt::WindowMaximized;
    window->setWindowState(keep);
}

// Placements are listed top before left and height before width, while both calls below take the
// horizontal value first.
void mSet_Rectangle(QWidget* window, int32_t lTop, int32_t lLeft, int32_t lHeight, int32_t lWidth) {
    gMove_Window_Twips(window, lLeft, lTop);
    gSet_Outer_Twips(window, QSizeF(lWidth, lHeight));
}

int16_t miLowest_Free_Slot() {
    for (int16_t i = 0; i <= 2; ++i)
        if (giTask_Numbers[i] == -1)
            return i;
    return -1;
}

} // namespace

void gSet_TaskWindow_Coordinates(TaskWindow* window) {
    gTrap("General: gSet_TaskWindow_Coordinates", [window] {
        if (!window)
            return;
        // A copy, so the figures stay the same throughout, even if the shared placement changes
        // while the window is being moved.
        const TaskWindowPlacement p = gRestore_Placement;
        // The saved rectangle is applied only to a window in the normal state.
        if (giWindow_State(window) == 0) {
            gbSetting_Window_Coordinates = true;
            mSet_Rectangle(window, p.lTop, p.lLeft, p.lHeight, p.lWidth);
            gbSetting_Window_Coordinates = false;
            window->gAdjust_Display_Size_Parameters();
        }
        // A window saved as minimised comes back in normal state, and a negative position is
        // pulled to the edge: -200, 300 becomes 0, 300.
        if (p.iWindowState == 1) {
            mSet_Window_State(window, 0);
            window->gAdjust_Display_Size_Parameters();
            QPointF at = gWindow_Position_Twips(window);
            if (at.x() < 0 || at.y() < 0)
                gMove_Window_Twips(window, std::max(0.0, at.x()), std::max(0.0, at.y()));
        } else {
            mSet_Window_State(window, p.iWindowState == 2 ? 2 : 0);
        }
    });
    // Repeated after the trap, so the flag does not stay raised if the steps above ended before
    // their own reset.
    gbSetting_Window_Coordinates = false;
}

void gChange_Task_to(int16_t iSlot, int16_t iNew_Task) {
    gTrap("General: gChange_Task_to", [iSlot, iNew_Task] {
        if (iSlot < 0 || iSlot > 2)
            throw EngineError{9, "Subscript out of range"};
        // Task numbers -1 to 3 are not boards. The -1 that giChange_Task_Number gives for an
        // unknown caption ends here too.
        if (iNew_Task == giTask_Numbers[iSlot] || (iNew_Task >= -1 && iNew_Task <= 3))
            return;
        if (iSlot == 1 || iSlot == 2) {
            QPointer<TaskWindow> old = gTask_Windows[iSlot];
            if (old) {
                // Place and state are read before the stop, as the old window may be gone
                // afterwards.
                WindowRect r = gWindow_Rect_Twips(old);
                int16_t iState = giWindow_State(old);
                gStop_Task_Window(giTask_Numbers[iSlot], iSlot);
                // Asked after the stop, so the slot just given up can count. The new window may
                // land elsewhere: with slot 0 taken and slot 1 empty, a change in slot 2 expects
                // it in slot 1.
                int16_t iFree = miLowest_Free_Slot();
                gStart_Task_Window(iNew_Task, true, false);
                // A start that left the expected slot empty gives no window to place.
                if (iFree >= 0 && giTask_Numbers[iFree] != -1 && gTask_Windows[iFree]) {
                    TaskWindow* w = gTask_Windows[iFree];
                    mSet_Window_State(w, iState);
                    if (iState == 0)
                        mSet_Rectangle(w, r.lTop, r.lLeft, r.lHeight, r.lWidth);
                }
            }
        }
        gTransmit_My_ID();
    });
}

void gTransmit_My_ID() {
    gTrap("General: gTransmit_My_ID", [] {
        if (giMy_Task == 0) {
            gCall(gShell_Hooks.gTLY_Transmit_ID, int16_t(-1));
            gCall(gShell_Hooks.gRefresh_Host_Table_Window);
        } else {
            gCall(gShell_Hooks.gCLIENT_Transmit_ID);
            gCall(gShell_Hooks.gRefresh_Client_Network_Window);
        }
    });
}

void gLoad_Launch_SubMenu() {
    gTrap("General: gLoad_Launch_SubMenu", [] {
        frmMenu& menu = gfrmMenu();
        menu.gRemove_All_Buttons();
        for (const SubMenuItem& item : kBoards)
            menu.gAdd_Button(item.sLaunch_Caption, item.lLaunch_Color);
    });
}

void gLoad_Change_Task_SubMenu(int16_t iOwn_Task) {
    gTrap("General: gLoad_Change_Task_SubMenu", [iOwn_Task] {
        frmMenu& menu = gfrmMenu();
        menu.gRemove_All_Buttons();
        // The two score boards, 6 and 7, are not offered to each other: task 6 gets six buttons,
        // task 4 gets seven.
        bool bScore_Board = iOwn_Task == 6 || iOwn_Task == 7;
        for (const SubMenuItem& item : kBoards) {
            bool bScore_Item = item.iTask == 6 || item.iTask == 7;
            if (item.iTask == iOwn_Task || (bScore_Board && bScore_Item))
                continue;
            menu.gAdd_Button(item.sChange_Caption, kChange_Task_Color);
        }
    });
}

int16_t giChange_Task_Number(const std::string& sCaption) {
    for (const SubMenuItem& item : kBoards)
        if (sCaption == item.sChange_Caption)
            return item.iTask;
    return -1;
}

// True means that the selection was a launch caption, not that a window opened.
bool gbLaunch_Task_Window(const std::string& sSelection) {
    for (const SubMenuItem& item : kBoards) {
        if (sSelection == item.sLaunch_Caption) {
            gStart_Task_Window(item.iTask, true, false);
            return true;
        }
    }
    return false;
}

void gStart_Task_Window(int16_t iTask, bool bAdditional, bool bRestore) {
    if (mbIs_Board(iTask))
        gCall(gShell_Hooks.gStart_Board, iTask, bAdditional, bRestore);
}

void gStop_Task_Window(int16_t iTask, int16_t iSlot) {
    if (mbIs_Board(iTask))
        gCall(gShell_Hooks.gStop_Board, iTask, iSlot);
}

} // namespace ty
