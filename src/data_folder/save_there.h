#pragma once
// What a save of the data folder does on its file system's own thread (data_folder_saves.h): it
// works only on what it was given, the take it was made for (folder_take.h) and its bytes, since
// the program may have taken the folder again elsewhere, or given the save up, by the time it runs.
// The folder and this program's lock in it are looked at first, as a write is checked, unless a
// look or a save of the same take vouched for them a moment ago; nothing is written when the lock
// is seen gone or replaced, nor renamed into place once the save is no longer wanted.

#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "data_folder/folder_take.h"
#include "data_folder/lock_file.h"
#include "engine/error_report.h"

namespace ty {

// What the save found before it wrote, and what the write did.
struct SaveAnswer {
    int iFolder_Error = 0;   // the folder could not be looked at
    bool bElsewhere = false; // reached by its path, which leads to another folder now
    OwnLock own = OwnLock::NotLooked;
    bool bWritten = false;
    bool bNot_Wanted = false; // given up, or a newer content of the file is in place
    EngineError error;
};

// One save of the take's folder: data replaces sName there whole.
struct SaveThere {
    std::string sName;
    std::string data;
    // What the file must hold is nothing: it is removed rather than written (data unused), after the
    // renames of the saves written with it; a file already gone is as it should be.
    bool bRemove = false;
    // The call that looks at the folder (null: ::fstat).
    Folder_Stat pStat = nullptr;
    // Asked before anything is written and once more just before the rename.
    std::function<bool()> bStill_Wanted;
    // Once its temporary file is made, with its name in the folder, on the file system's thread.
    std::function<void(const std::string& sTemporary)> fTemporary_Made;
    // Right after the rename, on the file system's thread.
    std::function<void()> fRenamed;
    SaveAnswer answer;
};

// Writes the saves, all of one take, as one (gbWrite_Files_Here): the folder and the lock are looked
// at once for them all, with the first one's pStat, then every file wanted still is written, each
// flushed on its own, and renamed in their order, those to be removed removed after them, and, with
// bFlush_Folder, the folder is flushed once after them. fRenamed_All runs once the files are renamed and each
// answer is in place, before that flush. Whether one was renamed: without bFlush_Folder the caller flushes
// the folder after its last write of several (gFlush_Folder_Here).
bool gSave_There(FolderTake& take, const std::vector<SaveThere*>& saves,
                 const std::function<void()>& fRenamed_All = {}, bool bFlush_Folder = true);

} // namespace ty
