#include "shell/program_stop.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

#include "data_folder/data_folder_saves.h"
#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "platform/descriptor_paths.h"
#include "platform/event_handlers.h"
#include "platform/file_system_questions.h"
#include "platform/program_windows.h"
#include "platform/standard_error.h"
#include "shell/error_trap.h"
#include "shell/program_exit.h"
#include "shell/shell_hooks.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

std::vector<std::string>& mUnsaved() {
    static std::vector<std::string> sPaths;
    return sPaths;
}

// How the note names the data folder: afresh (the stop's request), as it is now (made again only
// when the data folder, or where it may be, has changed since: giPlaces_Changed, a mount detached
// or put back, a folder taken), or as last named while the kernel's link of the folder's
// descriptor is unchanged, so that a decision's items do not wait for a mount table read again
// and again while other mounts come and go (a folder whose disk went is named so at once).
enum class Naming { Afresh, Now, Kept };

const std::string& msFolder_Named(Naming naming) {
    static struct {
        bool bNamed = false;
        std::string sData_Folder;
        unsigned iPlaces = 0;
        std::string sLinks;
        std::string sNamed;
    } named;
    const std::string sLinks = gsDescriptor_Links(gsData_Folder);
    const bool bKnown = named.bNamed && named.sData_Folder == gsData_Folder && named.sLinks == sLinks;
    if (naming == Naming::Kept && bKnown)
        return named.sNamed;
    const unsigned iPlaces = giPlaces_Changed();
    if (naming == Naming::Afresh || !bKnown || named.iPlaces != iPlaces) {
        named.bNamed = true;
        named.sData_Folder = gsData_Folder;
        named.iPlaces = iPlaces;
        named.sLinks = sLinks;
        // The folder as it is named now: the data folder is reached through its descriptor.
        named.sNamed = gsWhere_Now(gsData_Folder);
    }
    return named.sNamed;
}

void mSet_Note(Naming naming) {
    const std::vector<std::string>& sPaths = mUnsaved();
    if (sPaths.empty()) {
        gSet_Stop_Watchdog_Note({});
        return;
    }
    std::string sNote = "These session files were not saved in the data folder " + msFolder_Named(naming) +
                        "; the results not saved in them are lost:";
    for (const std::string& sPath : sPaths)
        sNote += "\n    " + sPath.substr(sPath.find_last_of('/') + 1);
    gSet_Stop_Watchdog_Note(QByteArray::fromStdString(sNote));
}

// The stop has waited all it may: the saves still going on end with the program, each file keeping
// what it held at its last save, and a temporary file one of them has made is left in the folder,
// where nothing but the next start of the program on that folder removes it.
void mName_Saves_Not_Ended() {
    gTake_File_System_Answers_Now();
    const std::vector<SaveNotEnded> saves = gSaves_Not_Ended();
    if (saves.empty())
        return;
    std::vector<std::string> folders;
    for (const SaveNotEnded& save : saves)
        if (std::find(folders.begin(), folders.end(), save.sFolder) == folders.end())
            folders.push_back(save.sFolder);
    for (const std::string& sFolder : folders) {
        std::vector<std::string> names;
        std::string sFiles, sTemporary;
        for (const SaveNotEnded& save : saves) {
            if (save.sFolder != sFolder)
                continue;
            if (std::find(names.begin(), names.end(), save.sName) == names.end()) {
                names.push_back(save.sName);
                sFiles += "    " + save.sName + "\n";
            }
            if (!save.sTemporary.empty())
                sTemporary += "    " + save.sTemporary + "\n";
        }
        std::string sText = "TallyMaster stops before its saves of these files in the data folder " +
                            sFolder + " have ended; each keeps what it held at its last save:\n" + sFiles;
        if (!sTemporary.empty())
            sText += "These temporary files of those saves are left there; the next start of Tally Master on "
                     "that folder removes them:\n" +
                     sTemporary;
        gWrite_Stderr(sText);
    }
}

} // namespace

void gKeep_Unsaved_Files_Note(const std::vector<std::string>& sPaths) {
    mUnsaved() = sPaths;
    // The files named at once, in the words of the folder as last named; the folder's name is
    // looked at again once the handler that changed them (a decision's) has sent its items.
    if (!QCoreApplication::instance()) {
        mSet_Note(Naming::Now);
        return;
    }
    mSet_Note(Naming::Kept);
    static bool bLook_Posted = false;
    if (!std::exchange(bLook_Posted, true))
        gAfter_Handlers(nullptr, [] {
            bLook_Posted = false;
            mSet_Note(Naming::Now);
        });
}

void gStop_on_Request(StopCause) {
    // The folder may have been renamed or removed since the note was made.
    mSet_Note(Naming::Afresh);
    gTrap("General: gStop_on_Request", [] {
        // The primary role's slot first: its stop ends the windows of the other slots itself.
        // Should its last try of the files not saved hang (a network folder that does not
        // answer), the note kept of them names what is still not saved.
        for (std::size_t i = 0; i < gTask_Windows.size(); ++i)
            if (TaskWindow* w = gTask_Windows[i]; w && !gbUnloading_By_Code(w))
                w->close();
        mName_Saves_Not_Ended();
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
    gTrap("General: gLast_Try_at_Exit", [] {
        gStop_Pending_Saves("The program stops");
        mName_Saves_Not_Ended();
    });
}

} // namespace ty
