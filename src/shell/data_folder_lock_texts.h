#pragma once
// What the operator is told of a data folder's lock: why a folder cannot be taken, who holds it
// now, and that its lock was taken again. Made from what the lock file's own work found
// (lock_file.h); the boxes are shown by the held folder's life (data_folder_lock.cpp).

#include <string>

#include "engine/error_report.h"
#include "shell/lock_file.h"

namespace ty {

// A refused folder's box, and, unless no lock file could be made at all (bFile_Error), a clause
// saying what stands in the way (sWho: which program holds the folder now, or what its lock file
// is).
struct LockRefusalText {
    const char* sTitle = "";
    std::string sText;
    std::string sWho;
    bool bFile_Error = false;
};

// Why the lock of the data folder sFolder was not taken, as taken says.
LockRefusalText gLock_Refusal_Text(const LockTaking& taken, const std::string& sFolder);

// The data folder sFolder cannot be written, for the system's error iError (0: not known).
inline const char* const kCannot_Be_Written_Title = "Data Folder Cannot Be Written";
std::string gsCannot_Be_Written_Text(const std::string& sFolder, int iError);

// The lock file sLock_File of the data folder sFolder in use was taken again, after a program
// held the folder (bWas_Lost) or after someone removed or replaced it; seen is what the last check
// that did not hold it found in its way (refusal None: nothing).
inline const char* const kLock_Taken_Again_Title = "Data Folder Lock Taken Again";
std::string gsLock_Taken_Again_Text(const LockTaking& seen, bool bWas_Lost, const std::string& sFolder,
                                    const std::string& sLock_File);

// At a save: the lock file sLock_File of the data folder sFolder in use is not this program's
// any more, and seen (sWho) stands in the way; the program writes nothing more there.
struct LockBox {
    const char* sTitle = "";
    std::string sText;
};
LockBox gFolder_Taken_Box(const LockTaking& seen, const std::string& sFolder, const std::string& sLock_File,
                          const std::string& sWho);

// What the writes in the data folder fail with while seen stands in the way of its lock.
EngineError gLock_Write_Error(const LockTaking& seen);

} // namespace ty
