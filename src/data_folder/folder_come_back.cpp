#include "data_folder/folder_come_back.h"

#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/session_names.h"
#include "platform/file_system_questions.h"

namespace ty {

namespace {

// Whether the file sName of the folder holds the very bytes this program saved there (saved);
// when it does not, changed says how.
bool mbAs_Saved(int fdFolder, const std::string& sName, const SavedFile& saved, ChangedFile& changed) {
    changed = {sName, ChangedFile::How::Differs, 0};
    const int fd = gTold(::openat(fdFolder, sName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd < 0) {
        if (errno == ENOENT)
            changed.how = ChangedFile::How::Missing;
        else if (errno != ELOOP) {
            changed.how = ChangedFile::How::Unreadable;
            changed.iError = errno;
        }
        return false;
    }
    struct stat st {};
    bool bSame = gTold(::fstat(fd, &st)) == 0 && S_ISREG(st.st_mode) &&
                 static_cast<std::uint64_t>(st.st_size) == saved.lSize;
    if (bSame) {
        std::string data;
        data.reserve(saved.lSize);
        char buf[65536];
        for (;;) {
            const ssize_t n = gTold(::read(fd, buf, sizeof buf));
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                changed.how = ChangedFile::How::Unreadable;
                changed.iError = errno;
                bSame = false;
                break;
            }
            data.append(buf, static_cast<std::size_t>(n));
        }
        bSame = bSame && data.size() == saved.lSize && glContent_Hash(data) == saved.lHash;
    }
    gTold(::close(fd));
    return bSame;
}

// A file system stamps a file with the time of the system clock's last tick, which lags the wall
// clock the record reads by up to one tick: a file written just after this program's last save
// may bear a time a few milliseconds before it. No other program writes that soon after.
constexpr std::int64_t kClock_Tick_ns = 20'000'000;

std::int64_t mlModified_ns(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

bool gbOf_An_Earlier_Start(const LockLook& look) {
    const QByteArray sOur_Boot = QSysInfo::bootUniqueId();
    return !look.sBoot.isEmpty() && !sOur_Boot.isEmpty() && look.sBoot != sOur_Boot;
}

ThereLock gJudge_Lock(const LockLook& look) {
    switch (look.state) {
    case LockState::Gone:
        return ThereLock::None;
    case LockState::Held:
        return ThereLock::Held;
    case LockState::OtherComputer:
        return ThereLock::OtherComputer;
    case LockState::Fresh:
        return ThereLock::Starting;
    case LockState::Free:
        if (gbNames_This_Program(look))
            return ThereLock::Own;
        // A lock's hold may not be seen through another mount of the same disk: the process it
        // names is asked too.
        if (look.bNamed && !gbOf_An_Earlier_Start(look) && gbProcess_Runs(look.lProcess))
            return ThereLock::Running;
        return ThereLock::Ended;
    case LockState::NotAFile:
    case LockState::Unreadable:
    case LockState::Untestable:
    case LockState::Unlooked:
        break;
    }
    return ThereLock::Unjudged;
}

bool gbCompare_Session_Files(int fdFolder, const SavedContents& saved, std::vector<ChangedFile>& changed,
                             int& iError) {
    changed.clear();
    iError = 0;
    for (const auto& [sName, file] : saved.files) {
        ChangedFile one;
        if (gbIs_Session_File_Name(sName) && !mbAs_Saved(fdFolder, sName, file, one))
            changed.push_back(one);
    }
    const int fdList = gTold(::openat(fdFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* list = fdList < 0 ? nullptr : ::fdopendir(fdList);
    if (!list) {
        iError = errno;
        if (fdList >= 0)
            gTold(::close(fdList));
        return false;
    }
    int iList_Error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = gTold(::readdir(list));
        if (!entry) {
            iList_Error = errno;
            break;
        }
        const std::string sName = entry->d_name;
        if (!gbIs_Session_File_Name(sName) || saved.files.contains(sName))
            continue;
        struct stat st {};
        if (gTold(::fstatat(fdFolder, sName.c_str(), &st, AT_SYMLINK_NOFOLLOW)) != 0) {
            if (errno != ENOENT)
                changed.push_back({sName, ChangedFile::How::Unreadable, errno});
        } else if (mlModified_ns(st) > saved.lSince_ns - kClock_Tick_ns) {
            changed.push_back({sName, ChangedFile::How::WrittenSince, 0});
        }
    }
    gTold(::closedir(list));
    if (iList_Error != 0) {
        iError = iList_Error;
        return false;
    }
    std::sort(changed.begin(), changed.end(),
              [](const ChangedFile& a, const ChangedFile& b) { return a.sName < b.sName; });
    return true;
}

ComeBack gLook_at_Come_Back(int fdFolder, const LockLook& look, const SavedContents& saved) {
    ComeBack back;
    back.lock = gJudge_Lock(look);
    if (back.lock == ThereLock::Own) {
        back.bTake = true;
        return back;
    }
    back.bCompared = gbCompare_Session_Files(fdFolder, saved, back.changed, back.iError);
    const bool bAs_Left = back.bCompared && back.changed.empty();
    back.bAs_Saved = bAs_Left && std::any_of(saved.files.begin(), saved.files.end(), [](const auto& file) {
                         return gbIs_Session_File_Name(file.first) && file.second.bSaved;
                     });
    const bool bKnown = std::any_of(saved.files.begin(), saved.files.end(),
                                    [](const auto& file) { return gbIs_Session_File_Name(file.first); });
    // Known only by what this program read or saved there: a folder of which it knows nothing is
    // not told from another one.
    back.bTake = bAs_Left && bKnown && (back.lock == ThereLock::None || back.lock == ThereLock::Ended);
    return back;
}

} // namespace ty
