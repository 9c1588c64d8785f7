#include "shell/program_stop.h"

#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "platform/descriptor_paths.h"
#include "platform/program_windows.h"
#include "shell/error_trap.h"
#include "shell/program_entry.h"
#include "shell/shell_hooks.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

std::vector<std::string>& mUnsaved() {
    static std::vector<std::string> sPaths;
    return sPaths;
}

// The data folder as the note names it. The note is rebuilt at every change of the files not
// saved (twice a file per decision), so the name is made again only when the data folder, or where
// it may be, has changed since (giPlaces_Changed: a mount detached or put back, a folder taken),
// and afresh at the stop's request.
const std::string& msFolder_Named(bool bAfresh) {
    static struct {
        bool bNamed = false;
        std::string sData_Folder;
        unsigned iPlaces = 0;
        std::string sNamed;
    } named;
    const unsigned iPlaces = giPlaces_Changed();
    if (bAfresh || !named.bNamed || named.sData_Folder != gsData_Folder || named.iPlaces != iPlaces) {
        named.bNamed = true;
        named.sData_Folder = gsData_Folder;
        named.iPlaces = iPlaces;
        // The folder as it is named now: the data folder is reached through its descriptor.
        named.sNamed = gsWhere_Now(gsData_Folder);
    }
    return named.sNamed;
}

void mSet_Note(bool bAfresh = false) {
    const std::vector<std::string>& sPaths = mUnsaved();
    if (sPaths.empty()) {
        gSet_Stop_Watchdog_Note({});
        return;
    }
    std::string sNote = "These session files were not saved in the data folder " + msFolder_Named(bAfresh) +
                        "; the results not saved in them are lost:";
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
    mSet_Note(true);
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

bool gbMay_End_Session(const std::function<bool()>& fMay_Ask) {
    // Nothing would be lost: the session's end is not held up for the operator.
    if (!gShell_Hooks.gbMay_Lose_Results_at_Session_End ||
        gsPending_Saves_Question(SavesDropped::Role_Stop).empty())
        return true;
    return !fMay_Ask() || gShell_Hooks.gbMay_Lose_Results_at_Session_End();
}

void gLast_Try_at_Exit() {
    gTrap("General: gLast_Try_at_Exit", [] { gStop_Pending_Saves("The program stops"); });
}

} // namespace ty
