#include "data_folder/lock_file.h"

#include "platform/file_system_questions.h"

#include <QList>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ty {

namespace {

// A starting program writes its process into the lock file right after creating it, and syncs
// it, within milliseconds; a lock that still cannot be read a few seconds later was left empty
// or half-written (a power cut between its creation and that sync) or put there by something
// else, and no program holds it. The margin is wide for a loaded computer yet short enough that
// an operator who starts again finds it taken over.
constexpr qint64 kUnwritten_Lock_Grace_ms = 5000;

Lock_Place_Stat& mpStat() {
    static Lock_Place_Stat pStat = ::fstatat;
    return pStat;
}

// What stands at a lock file's place, not following a link.
int miStat_At(int fdFolder, const std::string& sName, struct stat& st) {
    return gTold(mpStat()(fdFolder, sName.c_str(), &st, AT_SYMLINK_NOFOLLOW));
}

// A file of the lock's, made only where none is: never opened through a link or onto a FIFO at
// its place, which would truncate the link's target or wait for a reader for good.
int miMake_In(int fdFolder, const std::string& sName, int iAccess) {
    return gTold(::openat(fdFolder, sName.c_str(),
                          iAccess | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
}

// Why files cannot be made in the folder: the error of writing a probe file there (0: it can be
// written now). The lock's own error does not tell a full disk from a read-only folder.
int miWrite_Error(int fdFolder) {
    std::string sProbe = std::string(kLock_File_Name) + ".probe";
    int fd = miMake_In(fdFolder, sProbe, O_WRONLY);
    if (fd < 0 && errno == EEXIST) {
        struct stat st {};
        if (gTold(::fstatat(fdFolder, sProbe.c_str(), &st, AT_SYMLINK_NOFOLLOW)) == 0 &&
            S_ISREG(st.st_mode)) {
            // Left by a program killed while it probed.
            if (gTold(::unlinkat(fdFolder, sProbe.c_str(), 0)) != 0)
                return errno;
            fd = miMake_In(fdFolder, sProbe, O_WRONLY);
        } else {
            // Something else stands at the probe's place, and is left as it is: a name of this
            // program's own is made instead, where no file is.
            const std::string sOwn = sProbe + "." + std::to_string(::getpid()) + ".";
            for (int i = 0; i < 100 && fd < 0 && (i == 0 || errno == EEXIST); ++i) {
                sProbe = sOwn + std::to_string(i);
                fd = miMake_In(fdFolder, sProbe, O_WRONLY);
            }
        }
    }
    if (fd < 0)
        return errno;
    static const char block[4096] = {};
    errno = 0;
    int iError = 0;
    struct stat st {};
    if (gTold(::fstat(fd, &st)) != 0 || !S_ISREG(st.st_mode))
        iError = EEXIST;
    else if (gTold(::write(fd, block, sizeof block)) != static_cast<ssize_t>(sizeof block))
        iError = errno != 0 ? errno : ENOSPC;
    gTold(::close(fd));
    gTold(::unlinkat(fdFolder, sProbe.c_str(), 0));
    return iError;
}

// What stands at a lock's place. Looked at without following a link: a lock is read only from a
// plain file, never through a link nor from a FIFO, which would wait for good.
LockPlace mPlace(int fdFolder, const std::string& sName) {
    struct stat st {};
    if (miStat_At(fdFolder, sName, st) != 0 || S_ISREG(st.st_mode))
        return LockPlace::PlainFileOrNothing;
    if (S_ISDIR(st.st_mode))
        return LockPlace::Folder;
    if (S_ISLNK(st.st_mode))
        return LockPlace::Link;
    if (S_ISFIFO(st.st_mode))
        return LockPlace::FIFO;
    return LockPlace::Other;
}

// The lines other programs of this kind read from a lock (as QLockFile writes them): process,
// program name, host name, machine identity, boot identity.
QByteArray mLock_Lines() {
    std::error_code ec;
    const std::string sProgram = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    return QByteArray::number(static_cast<qint64>(::getpid())) + "\n" + QByteArray::fromStdString(sProgram) +
           "\n" + QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() + "\n" +
           QSysInfo::bootUniqueId() + "\n";
}

// Makes a lock file where none is, holds it for as long as its descriptor is open, writes it and
// syncs it; its descriptor, or -1 with errno (EEXIST: a file is there).
int miMake_Lock(int fdFolder, const std::string& sName) {
    const int fd = miMake_In(fdFolder, sName, O_RDWR);
    if (fd < 0)
        return -1;
    // Held before it is written: a lock found written is held while its program runs. Another
    // program that holds it already (it took this new file first) keeps it.
    if (gTold(::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EWOULDBLOCK) {
        gTold(::close(fd));
        errno = EEXIST;
        return -1;
    }
    const QByteArray lines = mLock_Lines();
    qsizetype iDone = 0;
    while (iDone < lines.size()) {
        const ssize_t n =
            gTold(::write(fd, lines.constData() + iDone, static_cast<size_t>(lines.size() - iDone)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int iError = n < 0 ? errno : ENOSPC;
            int fdMade = fd;
            gLet_Go_of_Lock(fdFolder, fdMade, sName);
            errno = iError;
            return -1;
        }
        iDone += n;
    }
    gTold(::fdatasync(fd));
    return fd;
}

// The lines of a lock: process, program, host name, machine id, boot id.
void mParse(const QByteArray& bytes, LockLook& look) {
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 3)
        return;
    bool bOk = false;
    look.lProcess = lines[0].toLongLong(&bOk);
    // A number no process can bear would be taken for a process group (or all processes) when
    // asked whether it runs.
    if (!bOk || look.lProcess <= 0 || look.lProcess > std::numeric_limits<pid_t>::max()) {
        look.lProcess = 0;
        return;
    }
    look.bNamed = true;
    look.sProgram = QString::fromUtf8(lines[1]);
    look.sHost = QString::fromUtf8(lines[2]);
    look.sMachine = lines.value(3).trimmed();
    look.sBoot = lines.value(4).trimmed();
}

// Another computer is told by its machine identity, which a lock holds; two computers may bear
// one host name. Only a lock without it is judged by the host name.
bool mbOther_Computer(const LockLook& look) {
    const QByteArray sOur_Machine = QSysInfo::machineUniqueId();
    if (!look.sMachine.isEmpty() && !sOur_Machine.isEmpty())
        return look.sMachine != sOur_Machine;
    return !look.sHost.isEmpty() && look.sHost != QSysInfo::machineHostName();
}

// A running program holds an advisory lock (flock) on its lock file for as long as it runs, and
// the system lets it go when that program ends, however it ends. Taken shared and let go at once,
// so that a holder never finds it taken; tried only on a file already written, which its program
// locked before writing.
LockState mHold(int fd, int& iError) {
    if (gTold(::flock(fd, LOCK_SH | LOCK_NB)) == 0) {
        gTold(::flock(fd, LOCK_UN));
        return LockState::Free;
    }
    if (errno == EWOULDBLOCK)
        return LockState::Held;
    iError = errno;
    return LockState::Untestable;
}

// A lock this user cannot read may be held by a program of another user: not taken over; nor is
// one that could not be looked at for another error.
void mNot_Read(LockLook& look, int iError) {
    look.state = iError == EACCES || iError == EPERM ? LockState::Unreadable : LockState::Unlooked;
    look.iError = iError;
}

// Reads the lock file and tests its hold through one descriptor, so both are of the same file.
LockLook mLook(int fdFolder, const std::string& sName) {
    LockLook look;
    struct stat named {};
    if (miStat_At(fdFolder, sName, named) != 0) {
        if (errno != ENOENT)
            mNot_Read(look, errno);
        return look;
    }
    look.state = LockState::NotAFile;
    if (!S_ISREG(named.st_mode))
        return look;
    const int fd = gTold(::openat(fdFolder, sName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (fd < 0) {
        if (errno == ELOOP)
            return look;
        if (errno == ENOENT)
            look.state = LockState::Gone;
        else
            mNot_Read(look, errno);
        return look;
    }
    struct stat st {};
    if (gTold(::fstat(fd, &st)) != 0 || !S_ISREG(st.st_mode)) {
        gTold(::close(fd));
        return look;
    }
    look.device = st.st_dev;
    look.inode = st.st_ino;
    QByteArray bytes(4096, '\0');
    const ssize_t lRead = gTold(::read(fd, bytes.data(), bytes.size()));
    bytes.truncate(lRead > 0 ? lRead : 0);
    mParse(bytes, look);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 lAge_ms = (static_cast<qint64>(now.tv_sec) - st.st_mtim.tv_sec) * 1000 +
                           (now.tv_nsec - st.st_mtim.tv_nsec) / 1000000;
    if (look.bNamed && mbOther_Computer(look))
        look.state = LockState::OtherComputer;
    else if (!look.bNamed && std::abs(lAge_ms) < kUnwritten_Lock_Grace_ms)
        look.state = LockState::Fresh;
    else
        look.state = mHold(fd, look.iError);
    look.bEnding = look.state == LockState::Held && look.bNamed && gbProcess_Lingers(look.lProcess);
    look.bWaits_For_Share = look.state == LockState::Held && look.bNamed && gbProcess_Ends(look.lProcess);
    gTold(::close(fd));
    return look;
}

// Removes the file at sName when it is still the one looked at.
bool mbRemove_Looked_At(int fdFolder, const std::string& sName, const LockLook& look, int& iError) {
    struct stat st {};
    if (miStat_At(fdFolder, sName, st) != 0 || st.st_dev != look.device || st.st_ino != look.inode) {
        iError = 0;
        return true; // gone or replaced meanwhile: judged again
    }
    if (gTold(::unlinkat(fdFolder, sName.c_str(), 0)) == 0)
        return true;
    iError = errno;
    return false;
}

// Takes the removal lock: made where none is, or one no program holds (its program killed while
// it removed a stale lock) held in its place. Its descriptor, or -1 with errno (EWOULDBLOCK: the
// removal lock found is not this program's to take, and found says what it is).
int miHold_Removal_Lock(int fdFolder, LockLook& found) {
    for (int iTry = 0; iTry < 2; ++iTry) {
        const int fd = miMake_Lock(fdFolder, kRemoval_Lock_Name);
        if (fd >= 0 || errno != EEXIST)
            return fd;
        found = mLook(fdFolder, kRemoval_Lock_Name);
        if (found.state == LockState::Gone)
            continue;
        if (found.state != LockState::Free)
            break;
        const int fdLeft = gTold(
            ::openat(fdFolder, kRemoval_Lock_Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fdLeft < 0)
            continue;
        int iError = 0;
        if (gTold(::flock(fdLeft, LOCK_EX | LOCK_NB)) == 0 &&
            gLook_at_Own_Lock(fdFolder, fdLeft, kRemoval_Lock_Name, iError) == OwnLock::InPlace)
            return fdLeft;
        gTold(::close(fdLeft));
    }
    errno = EWOULDBLOCK;
    return -1;
}

LockTaking mRefused(LockRefusal refusal, const std::string& sName = kLock_File_Name, int iError = 0) {
    LockTaking t;
    t.refusal = refusal;
    t.sName = sName;
    t.iError = iError;
    return t;
}

LockTaking mCannot_Be_Written(int iError) {
    return mRefused(LockRefusal::CannotBeWritten, kLock_File_Name, iError);
}

LockTaking mLooked_At(LockRefusal refusal, const LockLook& look, int iError = 0) {
    LockTaking t = mRefused(refusal, kLock_File_Name, iError);
    t.look = look;
    return t;
}

} // namespace

LockTaking gTake_Folder_Lock(int fdFolder) {
    // A stale lock is removed once; one that is back after that belongs to a program starting at
    // the same moment and is judged again, never looped on.
    for (int iLook = 0; iLook < 3; ++iLook) {
        for (const std::string& sName : {std::string(kLock_File_Name), kRemoval_Lock_Name}) {
            if (const LockPlace place = mPlace(fdFolder, sName); place != LockPlace::PlainFileOrNothing) {
                LockTaking t = mRefused(LockRefusal::NotAFile, sName);
                t.place = place;
                return t;
            }
        }
        if (const int fd = miMake_Lock(fdFolder, kLock_File_Name); fd >= 0) {
            LockTaking t;
            t.fdLock = fd;
            return t;
        }
        if (errno != EEXIST)
            return mCannot_Be_Written(miWrite_Error(fdFolder));
        const LockLook look = mLook(fdFolder, kLock_File_Name);
        switch (look.state) {
        case LockState::Gone:
            break;
        case LockState::NotAFile: {
            LockTaking t = mLooked_At(LockRefusal::NotAFile, look);
            const LockPlace place = mPlace(fdFolder, kLock_File_Name);
            t.place = place == LockPlace::PlainFileOrNothing ? LockPlace::Other : place;
            return t;
        }
        case LockState::Unreadable:
            return mLooked_At(LockRefusal::Unreadable, look);
        case LockState::Unlooked:
            return mLooked_At(LockRefusal::Unlooked, look, look.iError);
        case LockState::Untestable:
            return mLooked_At(LockRefusal::Untestable, look, look.iError);
        case LockState::Fresh:
            return mLooked_At(LockRefusal::Starting, look);
        case LockState::OtherComputer:
            return mLooked_At(LockRefusal::OtherComputer, look);
        case LockState::Held:
            return mLooked_At(LockRefusal::Held, look);
        case LockState::Free: {
            // Two programs starting together may find the same lock: the one that holds the
            // removal lock removes it, and the other then finds the first one's new lock.
            LockLook removal;
            int fdRemoval = miHold_Removal_Lock(fdFolder, removal);
            if (fdRemoval < 0) {
                if (errno != EWOULDBLOCK)
                    return mCannot_Be_Written(miWrite_Error(fdFolder));
                // A removal lock held, or just made, belongs to a program removing this lock now.
                // One left by a program elsewhere, or that cannot be judged, stays until someone
                // removes it: waiting for it never helps.
                if (removal.state == LockState::Held || removal.state == LockState::Fresh ||
                    removal.state == LockState::Free || removal.state == LockState::Gone)
                    return mLooked_At(LockRefusal::Starting, look);
                LockTaking t = mLooked_At(LockRefusal::RemovalLockLeft, removal, removal.iError);
                t.sName = kRemoval_Lock_Name;
                if (removal.state == LockState::NotAFile) {
                    const LockPlace place = mPlace(fdFolder, kRemoval_Lock_Name);
                    t.refusal = LockRefusal::NotAFile;
                    t.place = place == LockPlace::PlainFileOrNothing ? LockPlace::Other : place;
                }
                return t;
            }
            const LockLook again = mLook(fdFolder, kLock_File_Name);
            int iError = 0;
            const bool bRemoved = again.state != LockState::Free ||
                                  mbRemove_Looked_At(fdFolder, kLock_File_Name, again, iError);
            gLet_Go_of_Lock(fdFolder, fdRemoval, kRemoval_Lock_Name);
            if (bRemoved)
                break;
            // In a folder that cannot be written (a disk remounted read-only, say) that is what
            // the operator must hear, not only the lock.
            if (const int iWrite_Error = miWrite_Error(fdFolder); iWrite_Error != 0)
                return mCannot_Be_Written(iWrite_Error);
            return mLooked_At(LockRefusal::Unremovable, again, iError);
        }
        }
    }
    return mRefused(LockRefusal::Starting);
}

LockLook gLook_at_Lock(int fdFolder, const std::string& sName) {
    return mLook(fdFolder, sName);
}

bool gbNames_This_Program(const LockLook& look) {
    const QByteArray sOur_Boot = QSysInfo::bootUniqueId();
    return look.bNamed && look.lProcess == ::getpid() && !mbOther_Computer(look) &&
           (look.sBoot.isEmpty() || sOur_Boot.isEmpty() || look.sBoot == sOur_Boot);
}

OwnLock gLook_at_Own_Lock(int fdFolder, int fdLock, const std::string& sName, int& iError) {
    iError = 0;
    if (fdLock < 0)
        return OwnLock::Removed;
    struct stat own {};
    if (gTold(::fstat(fdLock, &own)) != 0) {
        iError = errno;
        return OwnLock::NotLooked;
    }
    if (own.st_nlink == 0)
        return OwnLock::Removed;
    struct stat there {};
    if (miStat_At(fdFolder, sName, there) != 0) {
        if (errno == ENOENT)
            return OwnLock::Removed;
        iError = errno;
        return OwnLock::NotLooked;
    }
    return own.st_dev == there.st_dev && own.st_ino == there.st_ino ? OwnLock::InPlace : OwnLock::Replaced;
}

void gLet_Go_of_Lock(int fdFolder, int& fdLock, const std::string& sName) {
    if (fdLock < 0)
        return;
    // Removed while still held, and let go only then. Let go first, it could be judged free by a
    // program starting in between, which removes it and makes its own at its place: the removal
    // here, by name, would then remove that program's new lock, and a third could start.
    int iError = 0;
    if (gLook_at_Own_Lock(fdFolder, fdLock, sName, iError) == OwnLock::InPlace)
        gTold(::unlinkat(fdFolder, sName.c_str(), 0));
    gTold(::close(fdLock));
    fdLock = -1;
}

bool gbProcess_Runs(qint64 lProcess) {
    return ::kill(static_cast<pid_t>(lProcess), 0) == 0 || errno == EPERM;
}

namespace {

// The process's name and state as the system shows them: its name in parentheses (which may hold any
// character), then its state. False when it is not to be read.
bool mbProcess_Stat(qint64 lProcess, std::string& sName, char& cState) {
    char sPath[64];
    std::snprintf(sPath, sizeof sPath, "/proc/%lld/stat", static_cast<long long>(lProcess));
    std::FILE* f = std::fopen(sPath, "r");
    if (!f)
        return false;
    char sStat[1024];
    const std::size_t n = std::fread(sStat, 1, sizeof sStat - 1, f);
    std::fclose(f);
    sStat[n] = '\0';
    const char* pOpen = std::strchr(sStat, '(');
    const char* pClose = std::strrchr(sStat, ')');
    if (!pOpen || !pClose || pClose < pOpen || pClose[1] != ' ')
        return false;
    sName.assign(pOpen + 1, pClose);
    cState = pClose[2];
    return true;
}

} // namespace

bool gbProcess_Ends(qint64 lProcess) {
    // Z once its main thread has ended, while it still has a thread, or is not reaped yet.
    std::string sName;
    char cState = 0;
    return mbProcess_Stat(lProcess, sName, cState) && (cState == 'Z' || cState == 'X');
}

void gShow_Process_Ending() {
    // The main thread's name is the process's as the system shows it.
    ::prctl(PR_SET_NAME, gsENDING_PROCESS_NAME, 0, 0, 0);
}

bool gbProcess_Lingers(qint64 lProcess) {
    std::string sName;
    char cState = 0;
    return mbProcess_Stat(lProcess, sName, cState) && cState != 'Z' && cState != 'X' &&
           sName == gsENDING_PROCESS_NAME;
}

Lock_Place_Stat gSet_Lock_Place_Stat(Lock_Place_Stat pStat) {
    return std::exchange(mpStat(), pStat ? pStat : ::fstatat);
}

} // namespace ty
