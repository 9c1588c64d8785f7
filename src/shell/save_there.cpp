#include "shell/save_there.h"

#include <algorithm>
#include <cerrno>

#include "engine/text_files.h"
#include "platform/file_system_questions.h"
#include "shell/data_folder_lock.h"

namespace ty {

bool gSave_There(FolderTake& take, const std::vector<SaveThere*>& saves,
                 const std::function<void()>& fRenamed_All, bool bFlush_Folder) {
    if (saves.empty())
        return false;
    const int fdLock = take.fdLock.load();
    const auto each = [&saves](const auto& f) {
        for (SaveThere* save : saves)
            f(save->answer);
    };
    const auto write = [&]() -> bool {
        std::vector<FileWrite> files(saves.size());
        for (std::size_t i = 0; i < saves.size(); ++i) {
            files[i].sPath = take.sRoute + "/" + saves[i]->sName;
            files[i].data = saves[i]->data;
            files[i].fStill_Wanted = saves[i]->bStill_Wanted;
            files[i].fTemporary_Made = saves[i]->fTemporary_Made;
            // Its answer is whole at its rename, and may be heard from then on: not touched after.
            files[i].fRenamed = [save = saves[i]] {
                save->answer.bWritten = true;
                if (save->fRenamed)
                    save->fRenamed();
            };
        }
        const bool bRenamed = gbWrite_Files_Here(files);
        for (std::size_t i = 0; i < saves.size(); ++i) {
            SaveAnswer& answer = saves[i]->answer;
            if (answer.bWritten)
                continue;
            answer.bNot_Wanted = files[i].bNot_Wanted;
            answer.error = files[i].error;
        }
        if (!bRenamed)
            return false;
        // A save that went through vouches for the folder as a check does.
        gVouch(take);
        if (fRenamed_All)
            fRenamed_All();
        if (bFlush_Folder)
            gFlush_Folder_Here(take.sRoute);
        return true;
    };
    // None wanted any more: nothing is asked of the folder.
    const auto wanted = [](const SaveThere* save) { return !save->bStill_Wanted || save->bStill_Wanted(); };
    if (std::none_of(saves.begin(), saves.end(), wanted)) {
        each([](SaveAnswer& answer) { answer.bNot_Wanted = true; });
        return false;
    }
    if (gbVouched(take))
        return write();
    const Folder_Stat pStat = saves.front()->pStat ? saves.front()->pStat : ::fstat;
    struct stat st {};
    if (pStat(take.fdFolder, &st) != 0) {
        const int iError = errno;
        each([iError](SaveAnswer& answer) { answer.iFolder_Error = iError; });
        return false;
    }
    gFile_System_Call_Answered();
    // Without /proc the folder is reached by its path, which must still lead to it.
    if (!take.sBy_Path.empty()) {
        struct stat there {};
        const bool bThere = ::stat(take.sBy_Path.c_str(), &there) == 0;
        gFile_System_Call_Answered();
        if (!bThere || there.st_dev != st.st_dev || there.st_ino != st.st_ino) {
            each([](SaveAnswer& answer) { answer.bElsewhere = true; });
            return false;
        }
    }
    // A removed folder's write fails on its own, naming the folder: its lock, removed with it, says
    // nothing of another program.
    if (st.st_nlink == 0)
        return write();
    int iError = 0;
    const OwnLock own = gLook_at_Own_Lock(take.fdFolder, fdLock, kLock_File_Name, iError);
    gFile_System_Call_Answered();
    each([own](SaveAnswer& answer) { answer.own = own; });
    // Given up meanwhile (the operator closed the master, losing it): the file keeps what it held.
    if (own == OwnLock::Removed || own == OwnLock::Replaced)
        return false;
    if (own == OwnLock::InPlace)
        gVouch(take);
    return write();
}

} // namespace ty
