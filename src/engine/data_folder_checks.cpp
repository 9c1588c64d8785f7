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

DataFolderSaveHandOver& mHand_Over() {
    static DataFolderSaveHandOver handOver;
    return handOver;
}

DataFolderSavesDone& mSaves_Done() {
    static DataFolderSavesDone done;
    return done;
}

DataFolderCalls& mCalls() {
    static DataFolderCalls calls;
    return calls;
}

} // namespace

bool gbIn_Data_Folder(const std::string& sPath) {
    return !gsData_Folder.empty() && sPath.size() > gsData_Folder.size() + 1 &&
           sPath.compare(0, gsData_Folder.size(), gsData_Folder) == 0 && sPath[gsData_Folder.size()] == '/';
}

DataFolderSaveHandOver gSet_Data_Folder_Save_Hand_Over(DataFolderSaveHandOver handOver) {
    return std::exchange(mHand_Over(), std::move(handOver));
}

SaveHandOver gHand_Over_Save(const std::string& sPath, const std::string& data, const FileRenamed& fRenamed,
                             const FileFailed& fFailed, EngineError& error) {
    if (!mHand_Over() || !gbIn_Data_Folder(sPath))
        return SaveHandOver::Here;
    return mHand_Over()(sPath, data, fRenamed, fFailed, error);
}

DataFolderSavesDone gSet_Data_Folder_Saves_Done(DataFolderSavesDone done) {
    return std::exchange(mSaves_Done(), std::move(done));
}

bool gbData_Folder_Saves_Done(bool bGive_Up_The_Rest) {
    return !mSaves_Done() || mSaves_Done()(bGive_Up_The_Rest);
}

DataFolderCalls gSet_Data_Folder_Calls(DataFolderCalls calls) {
    return std::exchange(mCalls(), std::move(calls));
}

bool gbAsk_Data_Folder(const std::string& sPath, std::function<void()> fCalls, EngineError& error,
                       bool bWait) {
    if (!mCalls() || (sPath != gsData_Folder && !gbIn_Data_Folder(sPath)) || gsData_Folder.empty()) {
        fCalls();
        return true;
    }
    return mCalls()(std::move(fCalls), error, bWait);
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
