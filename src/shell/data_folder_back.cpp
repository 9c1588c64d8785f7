/*
 * Judges the folder found at the data folder's path by its lock file and words the result for the
 * operator. The path is opened once, the lock is looked at through that descriptor, and the state
 * found decides between the program's own folder and a clause saying what stands there instead.
 * That clause is made to fit into the longer box text, which promises that nothing is written to
 * such a folder. Nothing here takes a lock or shows a box.
 */
#include "shell/data_folder_back.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/pending_saves.h"
#include "shell/lock_file.h"

namespace ty {

namespace {

// Gives "process 412 (name)", or just "process 412" when the look found no program name.
std::string msProcess(const LockLook& look) {
    std::string s = "process " + std::to_string(look.lProcess);
    if (!look.sProgram.isEmpty())
        s += " (" + look.sProgram.toStdString() + ")";
    return s;
}

// What a folder whose lock is not this program's is, for a person.
std::string msWhat(const LockLook& look) {
    switch (look.state) {
    case LockState::Gone:
        return "it has no lock file, so nothing shows it is this program's data folder";
    case LockState::Held:
        return "another Tally Master program holds it: " + msProcess(look) + " on this computer";
    case LockState::OtherComputer:
        return "its lock file names a Tally Master program on another computer: " + msProcess(look) + " on " +
               (look.sHost.isEmpty() ? std::string("a computer with no name") : look.sHost.toStdString());
    case LockState::NotAFile:
        return "something that is not a file stands at its lock file's place";
    case LockState::Unreadable:
    case LockState::Unlooked:
    case LockState::Untestable:
        return "its lock file cannot be read or tested, so nothing shows it is this program's data folder";
    // These two states leave the switch without a text: what is said then depends on whether the
    // lock file names a program.
    case LockState::Fresh:
    case LockState::Free:
        break;
    }
    if (!look.bNamed)
        return "its lock file names no program";
    return "its lock file names another program, " + msProcess(look) + ", which does not hold it";
}

} // namespace

// An open descriptor comes back for a folder that is not the program's own too, so the caller has
// to close it in that case as well.
FolderAtPath gLook_at_Path(const std::string& sFolder) {
    FolderAtPath at;
    // With O_DIRECTORY a plain file at the path fails to open and counts as nothing there;
    // O_CLOEXEC keeps the descriptor from programs started later.
    at.fdFolder = ::open(sFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (at.fdFolder < 0)
        return at;
    // Looked at through the descriptor, not the path, so the verdict belongs to the very folder
    // handed back even if the path changes meanwhile.
    const LockLook look = gLook_at_Lock(at.fdFolder, kLock_File_Name);
    // The program's own lock was never held by anyone but the program itself, through the disk
    // that went: on the disk come back no one holds it.
    at.bOwn = look.state == LockState::Free && gbNames_This_Program(look);
    if (!at.bOwn)
        at.sWhat = gbNames_This_Program(look) ? "another Tally Master program holds it now" : msWhat(look);
    return at;
}

std::string gsNot_Own_Folder_Text(const std::string& sFolder, const std::string& sWhy_Gone,
                                  const std::string& sWhat) {
    // Both reasons are set into running sentences, so they must be clauses without a capital or
    // full stop. The retry time comes from the constant that also paces the timer looking at the
    // path, cut to whole seconds: 2500 would read as 2.
    return "The data folder " + sFolder + " that this program holds cannot be reached: " + sWhy_Gone +
           ". The folder now at " + sFolder + " is not the data folder this program holds: " + sWhat +
           ".\n\nSo that no other competition's files are overwritten, this program writes nothing there: "
           "the results are kept in memory, and the session files not saved are named. It tries again "
           "every " +
           std::to_string(giSAVE_RETRY_MILLISECONDS / 1000) +
           " seconds.\n\nWhat to do: bring this program's data folder back to " + sFolder +
           " (put back the disk or share that holds it, if it went); the program then saves there by itself. "
           "Do not close the master or the program meanwhile: that loses the results not saved.";
}

std::string gsFolder_Back_Note(const std::string& sFolder) {
    return "The data folder " + sFolder +
           " can be reached again: the disk or share holding it is back, and this program has taken it "
           "again.";
}

} // namespace ty
