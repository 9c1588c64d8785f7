#pragma once
// The station's say over the data folder's files: before a file there is written or read, and
// before an act of the operator's or the Director's reads the folder, the station is asked whether
// it can be done now. Its disk or share may have gone, may not answer, or another program may hold
// the folder; the engine cannot tell, so the station installs the checks. None is installed by
// default, and with no data folder in use nothing is checked.

#include <functional>
#include <string>

#include "engine/error_report.h"

namespace ty {

// The path lies in the data folder in use (under gsData_Folder).
bool gbIn_Data_Folder(const std::string& sPath);

// Asked by gbWrite_File_Bytes before it writes a file in the data folder: true when this program
// may write there now; else false with the error the write fails with, before anything on disk
// changes. The station installs the check that its folder can be reached and its lock is still its
// own. Returns the previous check.
using DataFolderWriteCheck = std::function<bool(EngineError& error)>;
DataFolderWriteCheck gSet_Data_Folder_Write_Check(DataFolderWriteCheck check);
// The installed check's answer for a file at sPath; true when it lies outside the data folder.
bool gbData_Folder_May_Be_Written(const std::string& sPath, EngineError& error);

// Asked by gbRead_File_Bytes before it reads a file in the data folder (a settings or colour file,
// a session file): true when the folder can be read now; else false with the error the read fails
// with. It tells the operator nothing itself. Returns the previous check.
using DataFolderReadCheck = std::function<bool(EngineError& error)>;
DataFolderReadCheck gSet_Data_Folder_Read_Check(DataFolderReadCheck check);
bool gbData_Folder_May_Be_Read(const std::string& sPath, EngineError& error);

// Asked before the data folder is read for the operator or the Director (the list of stored
// sessions, a session opened, moved, asked for or uploaded): true when it can be read now. The
// station installs the check that its folder can be reached, which takes the folder back first
// when its disk or share came back at its path, and itself tells the operator why it cannot be
// read, once for the act. Returns the previous check.
using DataFolderReachCheck = std::function<bool()>;
DataFolderReachCheck gSet_Data_Folder_Reach_Check(DataFolderReachCheck check);
// The installed check's answer; true when none is installed or no data folder is used.
bool gbData_Folder_Reachable();

} // namespace ty
