#pragma once
// What the operator is told of a data folder's lock: why a folder cannot be taken, who holds it
// now, and that its lock was taken again. Made from what the lock file's own work found
// (lock_file.h); the boxes are shown by the held folder's life (data_folder_lock.cpp).

#include <string>

#include "data_folder/folder_come_back.h"
#include "data_folder/lock_file.h"
#include "engine/error_report.h"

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

// The data folder this program holds cannot be reached, and the folder now at its path was not
// taken back in its place: why (sWhy, a clause: "the folder now at ... is not the data folder this
// program holds: its lock file names another program ..."), and what brings it back (sWhat_to_Do,
// a clause; with bComplete it says what the program does then itself). sOtherwise: sentences
// of what to do when the folder there is this program's after all, or "". Nothing is written there
// meanwhile. bNot_Writable: it is this program's own folder, back on a disk that cannot be written
// (iError: why; 0 when not known).
struct NotTakenBack {
    std::string sWhy;
    std::string sWhat_to_Do;
    bool bComplete = false;
    std::string sOtherwise;
    bool bNot_Writable = false;
    int iError = 0;
    // What stands there ("its lock file names another program ..."), or why the folder cannot be
    // written ("its disk is read-only ..."), as the box says it.
    std::string sWhat;
    // bNot_Writable: what shows the folder is this program's ("its lock file there names this
    // program").
    std::string sOwn;
};
// The folder at the path sFolder, judged as a folder come back (back; look: what its lock file
// says), is not taken: what it is (another program's folder, or this program's changed since its
// last save there, and which files; this program's folder as it left it, but another program holds
// it), and what to do.
NotTakenBack gNot_Taken_Back(const std::string& sFolder, const ComeBack& back, const LockLook& look);
// It is this program's own (its lock file names this program, or it is as this program left it),
// but its lock could not be taken: sWho says what stands in the way ("" when not known).
NotTakenBack gLock_Not_Taken(const std::string& sFolder, const std::string& sWho);
// It is this program's own (bBy_Its_Lock: its lock file names this program; else its session files
// are as this program left them), but no lock can be made there because it cannot be written
// (iError: a disk mounted read-only, a write-protect switch, a full disk; 0 when not known). It is
// taken back once it can be written.
NotTakenBack gOwn_Folder_Not_Writable(const std::string& sFolder, int iError, bool bBy_Its_Lock = true);
// The box that tells it, once: the folder sFolder this program holds cannot be reached (sWhy_Gone:
// "the disk or share holding it is no longer mounted", say), and why the folder at its path was not
// taken back. What is said of the results not saved is said only while files wait (bFiles_Wait).
inline const char* const kNot_Own_Folder_Title = "Data Folder Cannot Be Reached";
LockBox gNot_Taken_Back_Box(const std::string& sFolder, const std::string& sWhy_Gone,
                            const NotTakenBack& not_taken, bool bFiles_Wait);
// The box of a read refused meanwhile (titled kData_Folder_Not_Read_Title): the folder is back at
// its path sFolder but was not taken back, why, and what to do.
std::string gsFolder_Not_Taken_Read_Text(const std::string& sFolder, const NotTakenBack& not_taken,
                                         bool bFiles_Wait);

// The notice that the data folder sFolder came back and was taken again.
std::string gsFolder_Back_Note(const std::string& sFolder);

} // namespace ty
