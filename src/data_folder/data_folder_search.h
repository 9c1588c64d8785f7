#pragma once
// Where the data folder is: the folders looked in, in order, the data folder each holds (made when
// missing), and the one found made the folder in use. Nothing here holds a lock or speaks to the
// operator: the search notes what it passed over and why (folder_passed_over.h tells it), and the
// folder found is used only once its lock is held (data_folder_lock.h).

#include <functional>
#include <string>
#include <vector>

namespace ty {

inline const char* const kAdmin_File_Name = "TY_Admin.txt";
inline std::string gsAdmin_File; // the settings file's full path
inline const char* const kData_Folder_Name = "Ax_TY";
// Message boxes dropped because too many were waiting, in the data folder. The name matches no
// session, settings, colour or temporary file, so no folder scan lists or moves it.
inline const char* const kDropped_Messages_File_Name = "Dropped_Messages.txt";

// A folder the last search passed over: the folder, its data folder when that was what could
// not be made, used or written (empty when the folder itself failed the folder test, or is the
// data folder itself), and the error.
struct PassedOverFolder {
    std::string sFolder;
    std::string sData_Folder;
    int iError = 0;
    // The data folder is there, but no file can be made in it.
    bool bNot_Writable = false;
    // The data folder (sData_Folder) was on a disk or share that went while the program ran, and
    // none is there now: none is made at its path (gData_Folders_Gone).
    bool bDisk_Gone = false;
    // The data folder's disk or share did not answer in time (a share whose server went): nothing
    // more is asked of it.
    bool bNot_Answering = false;
};
// Every folder the last search passed over, in the order it looked.
inline std::vector<PassedOverFolder> gFolders_Passed_Over;
// The folder TYFOLDER named when the last search passed it over, as in gFolders_Passed_Over;
// an empty sFolder when TYFOLDER is not set or its folder was used.
inline PassedOverFolder gTYFOLDER_Passed_Over;

// The data folders whose disk or share went while the program ran (no longer mounted), by the path
// each was found at. While none is there, the search makes no data folder at such a path: it would
// be made on this computer's own disk, in the mount point left empty, and the session left open on
// the disk that went would seem lost. A folder taken again at its path is taken off.
inline std::vector<std::string> gData_Folders_Gone;

// The data folder the search finds (made when needed), or "" when no folder gives one; sets
// nothing else. Each folder's data folder is itself tested, at every search: made when missing
// (in a folder that passes the folder test), then a file made in it. A folder that fails the
// folder test, or whose data folder cannot be made, used (a link to a share that is not mounted)
// or written, is passed over and noted in gFolders_Passed_Over (and gTYFOLDER_Passed_Over when
// TYFOLDER names it); a folder that cannot be written itself but holds a data folder that can is
// used; a missing data folder of gData_Folders_Gone is passed over (bDisk_Gone), not made. A
// variable that is not set gives no folder; a relative one is taken from the current folder once,
// here, so that every path and box names the folder in full.
// A data folder whose disk or share does not answer the search in time is passed over (bNot_Answering),
// unless bKeep_Unanswered(its data folder) says it is kept: it is then the one found, untested (the
// folder this program holds, whose saves still go on there).
std::string
gsSearch_Data_Folder(const std::function<bool(const std::string& sData_Folder)>& bKeep_Unanswered = {});
// Makes sFolder the data folder: gsData_Folder, gsAdmin_File and the message boxes' log of
// dropped boxes there; "" leaves them empty, so that nothing is read or written, and nothing at
// the file system's root. Only for a folder whose lock this program holds, by the path its lock
// is held through (data_folder_lock.h). Another folder than the one in use forgets what this
// program saved in that one (saved_contents.h).
void gUse_Data_Folder(const std::string& sFolder);
// The search, and the folder it finds used, without taking its lock (tests, tools); the program
// takes its folder through gbTake_Data_Folder, which holds the lock first.
void mFind_Admin_Folder();
// The data folder a folder of the search holds: the folder itself when it is one already.
std::string gsData_Folder_In(const std::string& sFolder);

} // namespace ty
