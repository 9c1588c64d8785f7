#include "app/wiring.h"
#include "console/frm_tally_master_menu.h"
#include "officials_consoles/marshal_hooks.h"
#include "officials_consoles/time_keeper_hooks.h"
#include "shell/board_roles.h"
#include "shell/officials_roles.h"
#include "shell/shell_hooks.h"

namespace ty {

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
