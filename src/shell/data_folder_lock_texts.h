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

// The data folder sFolder this program holds cannot be reached (sWhy_Gone: "the disk or share
// holding it is no longer mounted", say), and the folder now at its path is not this program's:
// sWhat says what it is (gsNot_Own_Folder_What). Nothing is written there.
inline const char* const kNot_Own_Folder_Title = "Data Folder Cannot Be Reached";
std::string gsNot_Own_Folder_Text(const std::string& sFolder, const std::string& sWhy_Gone,
                                  const std::string& sWhat);
// What a folder is whose lock file, as look says, is not this program's own.
std::string gsNot_Own_Folder_What(const LockLook& look);

// The data folder sFolder this program holds is back at its path (its lock file there names this
// program), but no lock can be made there because the folder cannot be written (iError: a disk
// mounted read-only, a write-protect switch, a full disk; 0 when not known). Nothing is written there; it is
// taken back once it can be written. Told under kCannot_Be_Written_Title.
std::string gsOwn_Folder_Not_Writable_Text(const std::string& sFolder, int iError);

// The notice that the data folder sFolder came back and was taken again.
std::string gsFolder_Back_Note(const std::string& sFolder);

} // namespace ty
