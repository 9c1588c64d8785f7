#include "shell/data_folder_room.h"

#include <unistd.h>
#include <utility>

#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "platform/descriptor_paths.h"
#include "platform/file_system_questions.h"
#include "platform/share_wait.h"
#include "shell/data_folder_reach.h"
#include "shell/data_folder_saves.h"

namespace ty {

std::string gsData_Folder_File_System() {
    const std::string sHeld = gsHeld_Folder_File_System();
    return sHeld.empty() ? gsFile_System_at(gsData_Folder) : sHeld;
}

namespace {

const EngineError kNot_Answering{
    68, "Device unavailable (the disk or share holding the data folder does not answer)"};
const EngineError kNot_In_Time{
    71, "Disk not ready (the disk or share holding the data folder answers slowly: it was not read in time)"};

// The engine's runner of the data folder's calls: at once where they are asked here (off the program's
// thread); from the program's thread on the file system's lane, within the patience, or within an act
// of the operator's for as long as the operator waits.
bool mbRun_Calls(std::function<void()> fCalls, EngineError& error, bool bWait) {
    if (gbAsked_Here()) {
        fCalls();
        return true;
    }
    if (!bWait) {
        error = kNot_In_Time;
        return false;
    }
    const std::string sFile_System = gsData_Folder_File_System();
    const bool bAct = gbAct_Waits();
    if (gbAsk_Take(sFile_System, std::move(fCalls)))
        return true;
    const bool bSilent = gbFile_System_Silent(sFile_System);
    error = bSilent ? kNot_Answering : kNot_In_Time;
    if (bSilent)
        gNote_Held_Folder_Silent(sFile_System);
    // The operator hears why an act read nothing, and anyone why a share that does not answer was
    // not read; a read in a handler that was merely slow is the caller's to tell.
    if (bAct || bSilent) {
        gTell_Not_Read(error);
        error.bTold = true;
    }
    return false;
}

} // namespace

void gInstall_Data_Folder_Room() {
    DataFolderRoom& room = gData_Folder_Room();
    // Each call the engine's file routines make there counts as an answer of its file system.
    room.fCall_Answered = gFile_System_Call_Answered;
    room.bRun_Calls = mbRun_Calls;
}

bool gbAsk_There(const std::string& sFile_System, std::function<void()> fQuestion) {
    return gbAsk_And_Wait(sFile_System, std::move(fQuestion));
}

void gClose_There(const std::string& sFile_System, int fd) {
    if (fd < 0)
        return;
    gAsk_File_System({sFile_System, [fd] { ::close(fd); }, {}, true}, FileSystemWait::None());
}

} // namespace ty
