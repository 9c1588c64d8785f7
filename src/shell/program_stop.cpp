#include "shell/program_stop.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "platform/program_windows.h"
#include "shell/error_trap.h"
#include "shell/program_entry.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// Should the last try hang (a network folder that does not answer), the watchdog that ends the
// program still names what it had not saved.
void mLeave_Watchdog_Note() {
    const std::vector<std::string> files = gPending_Save_Files();
    if (files.empty())
        return;
    std::string sNote = "These session files could not be saved in the data folder " + gsData_Folder +
                        "; the results not saved in them are lost:";
    for (const std::string& sPath : files)
        sNote += "\n    " + sPath.substr(sPath.find_last_of('/') + 1);
    gSet_Stop_Watchdog_Note(QByteArray::fromStdString(sNote));
}

} // namespace

void gStop_on_Request(StopCause cause) {
    std::fprintf(stderr, "TallyMaster stops: %s.\n", gsStop_Cause(cause));
    gTrap("General: gStop_on_Request", [] {
        mLeave_Watchdog_Note();
        // The primary role's slot first: its stop ends the windows of the other slots itself.
        for (std::size_t i = 0; i < gTask_Windows.size(); ++i)
            if (TaskWindow* w = gTask_Windows[i]; w && !gbUnloading_By_Code(w))
                w->close();
        gSet_Stop_Watchdog_Note({});
    });
    gExit_Program();
}

} // namespace ty
