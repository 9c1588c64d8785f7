/*
 * Routes the engine's requests about data folder files to callbacks held in one shared
 * DataFolderRoom. Each function looks at its own callback when called and falls back to a default
 * when it is empty, so the engine also works alone. Where a path is given, files outside the
 * folder take that default too.
 */
#include "engine/data_folder_checks.h"

#include <utility>

#include "engine/engine_state.h"

namespace ty {

namespace {

DataFolderRoom mRoom;

} // namespace

DataFolderRoom& gData_Folder_Room() {
    return mRoom;
}

// With the folder "/data", "/data/a" lies inside, but "/data" itself, "/data/" and "/database/a"
// do not. The length test also keeps the index of the '/' within the path.
bool gbIn_Data_Folder(const std::string& sPath) {
    return !gsData_Folder.empty() && sPath.size() > gsData_Folder.size() + 1 &&
           sPath.compare(0, gsData_Folder.size(), gsData_Folder) == 0 && sPath[gsData_Folder.size()] == '/';
}

SaveHandOver gHand_Over_Save(const std::string& sPath, const std::string& data, const FileRenamed& fRenamed,
                             const FileFailed& fFailed, EngineError& error) {
    if (!mRoom.handOver || !gbIn_Data_Folder(sPath))
        return SaveHandOver::Caller_Writes;
    return mRoom.handOver(sPath, data, fRenamed, fFailed, error);
}

bool gbData_Folder_Saves_Done(bool bGive_Up_The_Rest) {
    return !mRoom.bSaves_Done || mRoom.bSaves_Done(bGive_Up_The_Rest);
}

SavesTogether::SavesTogether() {
    if (mRoom.fSaves_Together)
        mRoom.fSaves_Together(true);
}

SavesTogether::~SavesTogether() {
    if (mRoom.fSaves_Together)
        mRoom.fSaves_Together(false);
}

void gGive_Up_Data_Folder_Saves(const std::vector<std::string>& paths) {
    if (mRoom.fGive_Up)
        mRoom.fGive_Up(paths);
}

bool gbAsk_Data_Folder(const std::string& sPath, std::function<void()> fCalls, EngineError& error,
                       bool bWait) {
    // The folder itself is accepted separately, since gbIn_Data_Folder refuses it. An empty path
    // would equal an empty gsData_Folder, hence the last test.
    if (!mRoom.bRun_Calls || (sPath != gsData_Folder && !gbIn_Data_Folder(sPath)) || gsData_Folder.empty()) {
        fCalls();
        return true;
    }
    return mRoom.bRun_Calls(std::move(fCalls), error, bWait);
}

bool gbData_Folder_May_Be_Written(const std::string& sPath, EngineError& error) {
    // The callback runs only for a path inside the folder; otherwise error is left as it was.
    return !mRoom.bMay_Write || !gbIn_Data_Folder(sPath) || mRoom.bMay_Write(error);
}

bool gbData_Folder_May_Be_Read(const std::string& sPath, EngineError& error) {
    return !mRoom.bMay_Read || !gbIn_Data_Folder(sPath) || mRoom.bMay_Read(error);
}

FolderStanding gData_Folder_Standing() {
    return mRoom.standing ? mRoom.standing() : FolderStanding{};
}

bool gbData_Folder_Reachable() {
    return gsData_Folder.empty() || !mRoom.bReachable || mRoom.bReachable();
}

} // namespace ty
