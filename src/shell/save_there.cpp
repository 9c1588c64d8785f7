#include "shell/save_there.h"

#include <cerrno>

#include "engine/text_files.h"
#include "platform/file_system_questions.h"
#include "shell/data_folder_lock.h"

namespace ty {

void gSave_There(FolderTake& take, const std::string& sName, const std::string& data, Folder_Stat pStat,
                 const std::function<bool()>& bStill_Wanted, const std::function<void()>& fRenamed,
                 SaveAnswer& answer) {
    const int fdLock = take.fdLock.load();
    const auto write = [&] {
        bool bWanted = true;
        answer.bWritten = gbWrite_File_Here(take.sRoute + "/" + sName, data, answer.error, fRenamed, false,
                                            [&] { return bWanted = bStill_Wanted(); });
        answer.bNot_Wanted = !bWanted;
        // A save that went through vouches for the folder as a check does.
        if (answer.bWritten)
            gVouch(take);
    };
    if (!bStill_Wanted()) {
        answer.bNot_Wanted = true;
        return;
    }
    if (gbVouched(take)) {
        write();
        return;
    }
    struct stat st {};
    if (pStat(take.fdFolder, &st) != 0) {
        answer.iFolder_Error = errno;
        return;
    }
    gFile_System_Call_Answered();
    // Without /proc the folder is reached by its path, which must still lead to it.
    if (!take.sBy_Path.empty()) {
        struct stat there {};
        const bool bThere = ::stat(take.sBy_Path.c_str(), &there) == 0;
        gFile_System_Call_Answered();
        if (!bThere || there.st_dev != st.st_dev || there.st_ino != st.st_ino) {
            answer.bElsewhere = true;
            return;
        }
    }
    // A removed folder's write fails on its own, naming the folder: its lock, removed with it, says
    // nothing of another program.
    if (st.st_nlink == 0) {
        write();
        return;
    }
    int iError = 0;
    answer.own = gLook_at_Own_Lock(take.fdFolder, fdLock, kLock_File_Name, iError);
    gFile_System_Call_Answered();
    // Given up meanwhile (the operator closed the master, losing it): the file keeps what it held.
    if (answer.own == OwnLock::Removed || answer.own == OwnLock::Replaced)
        return;
    if (!bStill_Wanted()) {
        answer.bNot_Wanted = true;
        return;
    }
    if (answer.own == OwnLock::InPlace)
        gVouch(take);
    write();
}

} // namespace ty
