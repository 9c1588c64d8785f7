#pragma once
// Whether a folder found at the held data folder's path, while the held folder cannot be reached,
// is this program's own come back, to be taken again. A disk put back as it was holds this
// program's lock file still. But a disk put back elsewhere first (a desktop's automounter gives it
// another name), where another program started on it, holds that program's lock file, or none
// once it ended: such a folder is this program's own only while nothing of it was changed since
// this program last saved there. The rule:
//   - its lock file names this program and no one holds it: taken, as it stands;
//   - otherwise only when no program can be using it (no lock file, or one that no program holds
//     and whose program has ended: not running on this computer, or written before the computer
//     last started), and its session files (gbIs_Session_File_Name) are as this program left them:
//     every session file this program saved there holds the very bytes it last saved, and no
//     other session file there was written after this program took the folder or last saved in
//     it, whichever came later (its modification time says so, give or take the file system's
//     clock tick). Settings, colour, lock and log files do not count: another program writes its
//     own. A file this program removed there counts as one it never saved. A session file it only
//     read there counts as saved with the bytes it read; and a folder where it neither read nor
//     saved any session file is not known as its own (two sticks swapped before the first save).
// Everything else is not taken, and told as what it is (data_folder_lock_texts.h).
// The look reads the folder: it runs inside the question to the folder's file system.

#include <string>
#include <vector>

#include "data_folder/lock_file.h"
#include "engine/saved_contents.h"

namespace ty {

// What the lock file at the path says of the folder.
enum class ThereLock {
    Own,           // names this program, and no one holds it
    None,          // there is no lock file
    Ended,         // no one holds it, and the program it names has ended (or it names none)
    Running,       // no one holds it, but the process it names runs on this computer
    Held,          // a program on this computer holds it
    OtherComputer, // written on another computer, where whether it is held cannot be seen
    Starting,      // a program is just writing it
    Unjudged,      // not a file, unreadable, or its hold cannot be tested
};

// A session file not as this program left it.
struct ChangedFile {
    enum class How {
        Differs,      // not the bytes this program last saved there
        Missing,      // this program saved it there, and it is gone
        WrittenSince, // this program did not save it, and it was written since
        Unreadable,   // it could not be read (iError: why)
    };
    std::string sName;
    How how = How::Differs;
    int iError = 0;
};

struct ComeBack {
    ThereLock lock = ThereLock::Unjudged;
    bool bCompared = false; // its session files were compared with the record
    int iError = 0;         // the folder could not be listed (bCompared false)
    // Sorted by name.
    std::vector<ChangedFile> changed;
    // The record holds a session file this program saved, and each is there as it saved or read it:
    // nothing shows it is another folder.
    bool bAs_Saved = false;
    bool bTake = false;
};

// The lock was written before this computer last started: its program has ended.
bool gbOf_An_Earlier_Start(const LockLook& look);

// The lock file's look (gLook_at_Lock) judged.
ThereLock gJudge_Lock(const LockLook& look);

// The session files of the folder open at fdFolder that are not as this program left them, by
// saved; false with iError when the folder could not be listed.
bool gbCompare_Session_Files(int fdFolder, const SavedContents& saved, std::vector<ChangedFile>& changed,
                             int& iError);

// The folder open at fdFolder, found at the held folder's path, whose lock file look says what it
// says, judged by the rule above against what this program saved (saved). Its session files are
// read only when its lock does not name this program.
ComeBack gLook_at_Come_Back(int fdFolder, const LockLook& look, const SavedContents& saved);

} // namespace ty
