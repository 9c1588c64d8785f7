#include "engine/data_folder_checks.h"

#include <utility>

#include "engine/engine_state.h"

namespace ty {

namespace {

DataFolderWriteCheck& mWrite_Check() {
    static DataFolderWriteCheck check;
    return check;
}

DataFolderReadCheck& mRead_Check() {
    static DataFolderReadCheck check;
    return check;
}

DataFolderReachCheck& mReach_Check() {
    static DataFolderReachCheck check;
    return check;
}

} // namespace

bool gbIn_Data_Folder(const std::string& sPath) {
    return !gsData_Folder.empty() && sPath.size() > gsData_Folder.size() + 1 &&
           sPath.compare(0, gsData_Folder.size(), gsData_Folder) == 0 && sPath[gsData_Folder.size()] == '/';
}

DataFolderWriteCheck gSet_Data_Folder_Write_Check(DataFolderWriteCheck check) {
    return std::exchange(mWrite_Check(), std::move(check));
}

bool gbData_Folder_May_Be_Written(const std::string& sPath, EngineError& error) {
    return !mWrite_Check() || !gbIn_Data_Folder(sPath) || mWrite_Check()(error);
}

DataFolderReadCheck gSet_Data_Folder_Read_Check(DataFolderReadCheck check) {
    return std::exchange(mRead_Check(), std::move(check));
}

bool gbData_Folder_May_Be_Read(const std::string& sPath, EngineError& error) {
    return !mRead_Check() || !gbIn_Data_Folder(sPath) || mRead_Check()(error);
}

DataFolderReachCheck gSet_Data_Folder_Reach_Check(DataFolderReachCheck check) {
    return std::exchange(mReach_Check(), std::move(check));
}

bool gbData_Folder_Reachable() {
    return gsData_Folder.empty() || !mReach_Check() || mReach_Check()();
}

} // namespace ty
