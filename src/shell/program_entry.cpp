#include "shell/program_entry.h"

#include "data_folder/data_folder_lock.h"
#include "engine/engine_state.h"
#include "platform/program_windows.h"
#include "platform/share_wait.h"
#include "platform/standard_error.h"
#include "shell/error_trap.h"
#include "shell/frm_splash.h"
#include "shell/program_exit.h"
#include "shell/program_stop.h"

namespace ty {

void Main() {
    // A standard error nobody reads never holds the program. Again now that the application is
    // made: lines left out while it started are told once standard error takes writes.
    gUse_Stderr_Writer();
    // From the start on, a signal or the desktop session's end stops the program in order; the
    // session's end asks first where results would be lost.
    gWatch_Stop_Requests(gStop_on_Request, 1, gLast_Try_at_Exit, gbMay_End_Session);
    // Before any window, so that a program refused its folder starts no role there.
    const ShareWaitAct act(QStringLiteral("the program's start"), ActHolds::Nothing);
    if (!gbTake_Data_Folder()) {
        gExit_Program();
        return;
    }
    bool bStarted = gTrap("General: Main", [] {
        giMy_Task = -1;
        gfrmSplash().gActivate();
    });
    if (!bStarted)
        gExit_Program();
}

} // namespace ty
