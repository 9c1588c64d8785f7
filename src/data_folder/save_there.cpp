#include "data_folder/save_there.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "engine/text_files.h"
#include "platform/file_system_questions.h"

namespace ty {

namespace {

// The saves whose file must hold nothing: each removed through the take's own descriptor, once the
// last look before it finds it still wanted; a file already gone is as it should be. Whether one was
// removed.
bool mbRemove_There(FolderTake& take, const std::vector<SaveThere*>& removed) {
    bool bRemoved = false;
    for (SaveThere* save : removed) {
        SaveAnswer& answer = save->answer;
        if (save->bStill_Wanted && !save->bStill_Wanted()) {
            answer.bNot_Wanted = true;
            continue;
        }
        const int iError = gTold(::unlinkat(take.fdFolder, save->sName.c_str(), 0)) == 0 ? 0 : errno;
        if (iError != 0 && iError != ENOENT) {
            answer.error = iError == EIO                  ? EngineError{57, "Device I/O error"}
                           : gbDevice_Unavailable(iError) ? EngineError{68, "Device unavailable"}
                                                          : EngineError{75, "Path/File access error"};
            answer.error.sDescription +=
                " (" + save->sName + " could not be removed: " + std::strerror(iError) + ")";
            continue;
        }
        answer.bWritten = true;
        bRemoved = bRemoved || iError == 0;
        if (save->fRenamed)
            save->fRenamed();
    }
    return bRemoved;
}

} // namespace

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
        std::vector<SaveThere*> written, removed;
        for (SaveThere* save : saves)
            (save->bRemove ? removed : written).push_back(save);
        std::vector<FileWrite> files(written.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            files[i].sPath = take.sRoute + "/" + written[i]->sName;
            files[i].data = written[i]->data;
            files[i].fStill_Wanted = written[i]->bStill_Wanted;
            files[i].fTemporary_Made = written[i]->fTemporary_Made;
            // Its answer is whole at its rename, and may be heard from then on: not touched after.
            files[i].fRenamed = [save = written[i]] {
                save->answer.bWritten = true;
                if (save->fRenamed)
                    save->fRenamed();
            };
        }
        bool bRenamed = !files.empty() && gbWrite_Files_Here(files);
        for (std::size_t i = 0; i < written.size(); ++i) {
            SaveAnswer& answer = written[i]->answer;
            if (answer.bWritten)
                continue;
            answer.bNot_Wanted = files[i].bNot_Wanted;
            answer.error = files[i].error;
        }
        bRenamed = mbRemove_There(take, removed) || bRenamed;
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
