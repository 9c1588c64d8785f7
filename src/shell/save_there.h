#pragma once
// What a save of the data folder does on its file system's own thread (data_folder_room.h): it
// works only on what it was given, the take it was made for (folder_take.h) and its bytes, since
// the program may have taken the folder again elsewhere, or given the save up, by the time it runs.
// The folder and this program's lock in it are looked at first, as a write is checked, unless a
// look or a save of the same take vouched for them a moment ago; nothing is written when the lock
// is seen gone or replaced, nor renamed into place once the save is no longer wanted.

#include <functional>
#include <string>
#include <sys/stat.h>

#include "engine/error_report.h"
#include "shell/folder_take.h"
#include "shell/lock_file.h"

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

using Folder_Stat = int (*)(int fdFolder, struct stat* st);

// Saves data as sName in the take's folder, replacing the file whole (gbWrite_File_Here).
// bStill_Wanted is asked before anything is written and once more just before the rename;
// fRenamed runs right after the rename, on this thread.
void gSave_There(FolderTake& take, const std::string& sName, const std::string& data, Folder_Stat pStat,
                 const std::function<bool()>& bStill_Wanted, const std::function<void()>& fRenamed,
                 SaveAnswer& answer);

} // namespace ty
