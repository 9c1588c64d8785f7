/*
 * Fills the hook tables through which the shell, the officials' windows and the master's menu
 * reach the program's windows and role routines. Each hook is a lambda without captures, so wiring
 * only stores it: no window is created and no role started or stopped until the hook is called.
 * The functions write different members and can run in any order, but must run before the first
 * call through their hooks.
 */
#include "app/wiring.h"
#include "attempt_boards/frm_attempt_board.h"
#include "attempt_boards/frm_attempt_board_small.h"
#include "attempt_boards/frm_broadcast_board.h"
#include "console/frm_tally_master.h"
#include "console/frm_tally_master_menu.h"
#include "displays/frm_clock_display.h"
#include "displays/frm_decision_lights.h"
#include "displays/frm_loader_board.h"
#include "displays/frm_score_board.h"
#include "officials_consoles/frm_jury.h"
#include "officials_consoles/frm_marshal.h"
#include "officials_consoles/frm_time_keeper.h"
#include "officials_consoles/marshal_hooks.h"
#include "shell/board_roles.h"
#include "shell/officials_roles.h"
#include "shell/role_windows.h"
#include "shell/shell_hooks.h"
#include "shell/time_keeper_hooks.h"

namespace ty {

void gWire_Role_Windows() {
    RoleWindowHooks& h = gRole_Window_Hooks;
    h.gNew_TallyMaster = []() -> TaskWindow* { return new frmTallyMaster; };
    h.gNew_Marshal = []() -> TaskWindow* { return new frmMarshal; };
    h.gNew_Jury = []() -> TaskWindow* { return new frmJury; };
    h.gNew_TimeKeeper = []() -> TimeKeeperWindow* { return new frmTimeKeeper; };
    // Picks the window by task number: 6 and 7 share the score board, and a number outside 4 to
    // 11, such as 3 or 12, gets the placeholder, so the caller receives a new window for every
    // number.
    h.gNew_Board = [](int16_t iTask) -> TaskWindow* {
        switch (iTask) {
        case 4:
            return new frmAttemptBoard;
        case 5:
            return new frmAttemptBoardSmall;
        case 6:
        case 7:
            return new frmScoreBoard;
        case 8:
            return new frmClockDisplay;
        case 9:
            return new frmLights;
        case 10:
            return new frmLoaderBoard;
        case 11:
            return new frmBroadcastBoard;
        default:
            return new frmRole_Placeholder;
        }
    };
}

void gWire_Board_Roles() {
    gShell_Hooks.gStart_Board = [](int16_t iTask, bool bAdditional, bool bRestore) {
        gStart_Board(iTask, bAdditional, bRestore);
    };
    gShell_Hooks.gStop_Board = [](int16_t iTask, int16_t iSlot) { gStop_Board(iTask, iSlot); };
}

void gWire_Officials_Roles() {
    gTMK_Hooks.gStop_TimeKeeper = [] { gStop_TimeKeeper(); };
    gMAR_Hooks.gStop_Marshal = [] { gStop_Marshal(); };
    gTLY_Menu_Hooks.gStart_TimeKeeper = [] { gStart_TimeKeeper(); };
    gTLY_Menu_Hooks.gStop_TimeKeeper = [] { gStop_TimeKeeper(); };
}

} // namespace ty
