#include "shell/program_stop.h"

#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "platform/descriptor_paths.h"
#include "platform/program_windows.h"
#include "shell/error_trap.h"
#include "shell/program_entry.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

std::vector<std::string>& mUnsaved() {
    static std::vector<std::string> sPaths;
    return sPaths;
}

void mSet_Note() {
    const std::vector<std::string>& sPaths = mUnsaved();
    if (sPaths.empty()) {
        gSet_Stop_Watchdog_Note({});
        return;
    }
    // The folder as it is named now: the data folder is reached through its descriptor.
    std::string sNote = "These session files were not saved in the data folder " +
                        gsWhere_Now(gsData_Folder) + "; the results not saved in them are lost:";
    for (const std::string& sPath : sPaths)
        sNote += "\n    " + sPath.substr(sPath.find_last_of('/') + 1);
    gSet_Stop_Watchdog_Note(QByteArray::fromStdString(sNote));
}

} // namespace

void gKeep_Unsaved_Files_Note(const std::vector<std::string>& sPaths) {
    mUnsaved() = sPaths;
    mSet_Note();
}

void gStop_on_Request(StopCause) {
    // The folder may have been renamed or removed since the note was made.
    mSet_Note();
    gTrap("General: gStop_on_Request", [] {
        // The primary role's slot first: its stop ends the windows of the other slots itself.
        // Should its last try of the files not saved hang (a network folder that does not
        // answer), the note kept of them names what is still not saved.
        for (std::size_t i = 0; i < gTask_Windows.size(); ++i)
            if (TaskWindow* w = gTask_Windows[i]; w && !gbUnloading_By_Code(w))
                w->close();
    });
    gExit_Program();
}

void gLast_Try_at_Exit() {
    gTrap("General: gLast_Try_at_Exit", [] { gStop_Pending_Saves("The program stops"); });
}

} // namespace ty
