#pragma once
// The station settings file "TY_Admin.txt" in the data folder, and the settings it holds.
// The file is the station's only configuration; it is read over the start values each
// time the station selection window comes up and rewritten whole whenever a setting
// changes. (The data folder, the demonstration switch, the competition year, AURF, the
// follow-oneself time and the serial referee port are engine values: engine_state.h.)

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ty {

// One remembered task window.
struct TaskWindowPlacement {
    int16_t iTask = -1;       // task number; -1 no window
    int16_t iWindowState = 0; // 0 normal, 1 minimised, 2 maximised
    int32_t lTop = 0;         // twips
    int32_t lLeft = 0;
    int32_t lHeight = 0;
    int32_t lWidth = 0;
};

inline constexpr int32_t kDefault_TCP_Port = 1440;
inline constexpr int32_t kLowest_TCP_Port = 1435;
inline constexpr int32_t kHighest_TCP_Port = 1469;

inline std::string gsAdmin_File; // the settings file's full path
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
inline int32_t glTCP_Port = kDefault_TCP_Port;
inline int32_t glUDP_TLY_Port = kDefault_TCP_Port + 1;
inline int32_t glUDP_Client_Port = kDefault_TCP_Port + 2;
inline int16_t giSession_Source = 2; // 1 the network, 2 a folder
inline std::string gsSource_Folder;
inline std::string gsTLY_IP;
inline std::string gsTLY_Name;
inline std::string gsTLY_IP_Previous;
inline std::string gsTLY_Name_Previous;
inline std::string gsMy_Platform;
// Per task slot; slots 1 and 2 are the extra windows written as "WIND" lines, slot 0 only
// hands a placement over to a board start.
inline std::array<TaskWindowPlacement, 3> gTask_Window_Placements;
inline std::array<TaskWindowPlacement, 3>& gTaskWindow_Coordinates = gTask_Window_Placements;
inline std::array<std::string, 3> gsTask_Parameters;
// The extra window the restore offer is reopening: its saved placement and parameter text,
// handed over to the board start.
inline TaskWindowPlacement gRestore_Placement;
inline std::string gsRestore_Parameters;
inline int16_t giCard_Type = 1;
inline std::string gsCompetition_Name;
inline std::string gsCompetition_Detail;
inline std::string gsFlag_Folder;
inline std::string gsSerial_Settings;

inline const char* const kAdmin_File_Name = "TY_Admin.txt";
inline const char* const kData_Folder_Name = "Ax_TY";
// Message boxes dropped because too many were waiting, in the data folder. The name matches no
// session, settings, colour or temporary file, so no folder scan lists or moves it.
inline const char* const kDropped_Messages_File_Name = "Dropped_Messages.txt";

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
// Reads the settings file over the current values; a missing file, or none without a data
// folder, changes nothing.
void mRead_Admin_File();
// Rewrites the settings file whole from the current values; nothing without a data folder.
void gWrite_Admin_File();
// Takes the value of one "WIND" line into the first free extra slot.
void mParse_Window_Coordinate_Data(std::string& sData);
// Forgets the saved placements of the extra slots 1 and 2.
void gClear_TaskWindow_Coordinates();

} // namespace ty
