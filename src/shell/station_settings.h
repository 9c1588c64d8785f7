#pragma once
// The station settings file "TY_Admin.txt" in the data folder, and the settings it holds.
// The file is the station's only configuration; it is read over the start values each
// time the station selection window comes up and rewritten whole whenever a setting
// changes. (Where the data folder is: data_folder_search.h. The data folder, the demonstration
// switch, the competition year, AURF, the follow-oneself time and the serial referee port are
// engine values: engine_state.h.)

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data_folder/data_folder_search.h"
#include "shell/flag_folder.h"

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
inline std::string gsSerial_Settings;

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
