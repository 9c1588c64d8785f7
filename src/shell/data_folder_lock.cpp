#include "shell/data_folder_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "engine/text_files.h"
#include "platform/dropped_message_log.h"
#include "platform/event_handlers.h"
#include "platform/message_box.h"
#include "shell/folder_passed_over.h"
#include "shell/station_settings.h"

namespace ty {

namespace {

// A starting program writes its process into the lock file right after creating it, and syncs
// it, within milliseconds; a lock that still cannot be read a few seconds later was left empty
// or half-written (a power cut between its creation and that sync) or put there by something
// else, and no program holds it. The margin is wide for a loaded computer yet short enough that
// an operator who starts again finds it taken over.
constexpr qint64 kUnwritten_Lock_Grace_ms = 5000;

// Taken by a program that removes a lock no program holds, so that two programs starting
// together never both remove one, the second removing the first one's new lock.
const std::string kRemoval_Lock_Name = std::string(kLock_File_Name) + ".rmlock";

struct HeldFolder {
    std::string sFolder;
    // The folder itself, opened when its lock was taken: every file work of the lock goes through
    // it, so that the lock stays this folder's even when the folder's path has come to lead to
    // another folder (a link retargeted, a share mounted over it), whose lock is not ours.
    int fdFolder = -1;
    // This program's lock file, held (flock) for as long as the program runs; -1 while another
    // program holds the folder.
    int fdLock = -1;
    // The data folder as the engine names it while this folder is used: only its files are checked.
    std::string sIn_Use;
    // Who holds the folder now, as this program last told the operator: told once.
    std::string sHolder_Told;
};

void mRelease(HeldFolder& h);

HeldFolder& held() {
    static HeldFolder h;
    // However the program ends by its own exit, its lock goes with it.
    static struct AtExit {
        ~AtExit() { mRelease(h); }
    } at_exit;
    return h;
}

bool& mbRefused() {
    static bool b = false;
    return b;
}

// While another data folder's lock is taken: the folder this program is leaving (empty at the
// start) and the one the search found.
struct FolderMove {
    std::string sLeft;
    std::string sFound;
    // The folder left seen through its descriptor, while it is still held.
    FolderLeft left;
};

FolderMove& mMove() {
    static FolderMove move;
    return move;
}

std::string msAnother_Folder() {
    return "give it a data folder of its own: set the environment variable TYFOLDER to another folder that "
           "exists before starting the program, for example TYFOLDER=/srv/tally2, which keeps its data in "
           "/srv/tally2/" +
           std::string(kData_Folder_Name) + ".";
}

const char* const kNot_Two =
    "Two programs on one data folder would overwrite each other's session files, so this one does not start.";

std::string msIn_Use_Text(const std::string& sFolder, const std::string& sWho, const std::string& sWhy_Not,
                          const std::string& sWhat_Now) {
    return "The data folder " + sFolder + " is in use by another Tally Master program: " + sWho + ".\n\n" +
           sWhy_Not + "\n\n" + sWhat_Now + " To run another station on this computer, " + msAnother_Folder();
}

std::string msProcess(qint64 lProcess, const QString& sProgram) {
    std::string s = "process " + std::to_string(lProcess);
    const std::string sName = QFileInfo(sProgram).fileName().toStdString();
    if (!sName.empty())
        s += " (" + sName + ")";
    return s;
}

const char* const kStarting = "one is just starting on it";

std::string msStarting_Text(const std::string& sFolder, const std::string& sLock_File) {
    return msIn_Use_Text(
        sFolder, std::string(kStarting) + " (its lock file " + sLock_File + " is not written yet)", kNot_Two,
        "If no program is starting, start this one again in a few seconds: a lock file that no "
        "program has written is then taken over.");
}

// A file of the lock's, made only where none is: never opened through a link or onto a FIFO at
// its place, which would truncate the link's target or wait for a reader for good.
int miMake_In(int fdFolder, const std::string& sName, int iAccess) {
    return ::openat(fdFolder, sName.c_str(), iAccess | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                    0666);
}

// Why files cannot be made in the folder: the error of writing a probe file there (0: it can be
// written now). The lock's own error does not tell a full disk from a read-only folder.
int miWrite_Error(int fdFolder) {
    std::string sProbe = std::string(kLock_File_Name) + ".probe";
    int fd = miMake_In(fdFolder, sProbe, O_WRONLY);
    if (fd < 0 && errno == EEXIST) {
        struct stat st {};
        if (::fstatat(fdFolder, sProbe.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
            // Left by a program killed while it probed.
            if (::unlinkat(fdFolder, sProbe.c_str(), 0) != 0)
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
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        iError = EEXIST;
    else if (::write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block))
        iError = errno != 0 ? errno : ENOSPC;
    ::close(fd);
    ::unlinkat(fdFolder, sProbe.c_str(), 0);
    return iError;
}

std::string msCannot_Be_Written_Text(const std::string& sFolder, int iError) {
    std::string sWhy = "its lock file " + sFolder + "/" + kLock_File_Name + " could not be made";
    std::string sWhat_Now = "Check the folder and its disk";
    if (iError == ENOSPC || iError == EDQUOT) {
        sWhy = "the disk that holds it is full";
        sWhat_Now = "Make room on that disk";
    } else if (iError == EROFS || iError == EACCES || iError == EPERM) {
        sWhy = "it is read-only, or this user may not write in it";
        sWhat_Now = "Make the folder writable";
    } else if (iError != 0) {
        sWhy = "files cannot be made in it";
    }
    if (iError != 0)
        sWhy += " (" + std::string(std::strerror(iError)) + ")";
    return "The data folder " + sFolder + " cannot be written: " + sWhy +
           ".\n\nThe program keeps its settings and session files there, and without its lock file there a "
           "second program could start on the same files, so this one does not start.\n\n" +
           sWhat_Now + " and start the program again, or " + msAnother_Folder();
}

std::string msLocked_Text(const std::string& sFolder, const std::string& sLock_File,
                          const std::string& sWhat) {
    return "The data folder " + sFolder + " cannot be taken: its lock file " + sLock_File + " " + sWhat +
           ".\n\nWhen no Tally Master program runs on this data folder, remove " + sLock_File +
           " and start this program again.";
}

// What stands at a lock's place when it is not a plain file (a folder, a link, a FIFO); empty
// when a plain file or nothing is there. Looked at without following a link: a lock is read only
// from a plain file, never through a link nor from a FIFO, which would wait for good.
std::string msNot_A_Plain_File(int fdFolder, const std::string& sName) {
    struct stat st {};
    if (::fstatat(fdFolder, sName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return "is a folder, not a file";
    if (S_ISLNK(st.st_mode))
        return "is a link, not a file";
    if (S_ISFIFO(st.st_mode))
        return "is a named pipe (FIFO), not a file";
    return "is not a plain file";
}

void mRefuse(const char* sTitle, const std::string& sText) {
    mbRefused() = true;
    gMsgBox(MsgBoxKind::Critical, sTitle,
            QString::fromStdString(sText + gsFolder_Left_Note(mMove().sLeft, mMove().sFound, mMove().left)));
}

// The lock file's own: the one at its place in the folder, still linked.
bool mbIn_Place(int fdFolder, int fdLock, const std::string& sName) {
    struct stat own {};
    struct stat there {};
    return fdFolder >= 0 && fdLock >= 0 && ::fstat(fdLock, &own) == 0 && own.st_nlink > 0 &&
           ::fstatat(fdFolder, sName.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
           own.st_dev == there.st_dev && own.st_ino == there.st_ino;
}

// Removes a lock file of this program's own, and only that (never one another program made at
// its place), then lets go of its hold.
void mLet_Go(int fdFolder, int& fdLock, const std::string& sName) {
    if (fdLock < 0)
        return;
    // Removed while still held, so that no program judges it free meanwhile.
    if (mbIn_Place(fdFolder, fdLock, sName))
        ::unlinkat(fdFolder, sName.c_str(), 0);
    ::close(fdLock);
    fdLock = -1;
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
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        errno = EEXIST;
        return -1;
    }
    const QByteArray lines = mLock_Lines();
    qsizetype iDone = 0;
    while (iDone < lines.size()) {
        const ssize_t n = ::write(fd, lines.constData() + iDone, static_cast<size_t>(lines.size() - iDone));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int iError = n < 0 ? errno : ENOSPC;
            int fdMade = fd;
            mLet_Go(fdFolder, fdMade, sName);
            errno = iError;
            return -1;
        }
        iDone += n;
    }
    ::fdatasync(fd);
    return fd;
}

enum class LockState {
    Gone,
    NotAFile,
    Unreadable,
    Fresh,         // names no process and is new: a program may be writing it now
    OtherComputer, // written on another computer, where whether it is held cannot be seen
    Held,          // a running program on this computer holds it
    Free,          // no program holds it: stale, whatever process it names
    Untestable,    // whether a program holds it cannot be tested
};

// What a lock file says and who holds it.
struct LockLook {
    LockState state = LockState::Gone;
    bool bNamed = false; // it names a process, as a lock is written
    qint64 lProcess = 0;
    QString sProgram;
    QString sHost;
    QByteArray sMachine;
    int iError = 0; // why the hold could not be tested
    // The file looked at.
    dev_t device = 0;
    ino_t inode = 0;
};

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
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return LockState::Free;
    }
    if (errno == EWOULDBLOCK)
        return LockState::Held;
    iError = errno;
    return LockState::Untestable;
}

// Reads the lock file and tests its hold through one descriptor, so both are of the same file.
LockLook mLook(int fdFolder, const std::string& sName) {
    LockLook look;
    struct stat named {};
    if (::fstatat(fdFolder, sName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            look.state = LockState::Unreadable;
        return look;
    }
    look.state = LockState::NotAFile;
    if (!S_ISREG(named.st_mode))
        return look;
    const int fd = ::openat(fdFolder, sName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ELOOP)
            return look;
        // A lock this user cannot read may be held by a program of another user: not taken over.
        look.state = errno == ENOENT ? LockState::Gone : LockState::Unreadable;
        return look;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return look;
    }
    look.device = st.st_dev;
    look.inode = st.st_ino;
    QByteArray bytes(4096, '\0');
    const ssize_t lRead = ::read(fd, bytes.data(), bytes.size());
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
    ::close(fd);
    return look;
}

// Removes the file at sName when it is still the one looked at.
bool mbRemove_Looked_At(int fdFolder, const std::string& sName, const LockLook& look, int& iError) {
    struct stat st {};
    if (::fstatat(fdFolder, sName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != look.device ||
        st.st_ino != look.inode) {
        iError = 0;
        return true; // gone or replaced meanwhile: judged again
    }
    if (::unlinkat(fdFolder, sName.c_str(), 0) == 0)
        return true;
    iError = errno;
    return false;
}

// Takes the removal lock: made where none is, or one no program holds (its program killed while
// it removed a stale lock) held in its place. Its descriptor, or -1 with errno (EWOULDBLOCK: a
// program holds it, or is making it now).
int miHold_Removal_Lock(int fdFolder) {
    for (int iTry = 0; iTry < 2; ++iTry) {
        const int fd = miMake_Lock(fdFolder, kRemoval_Lock_Name);
        if (fd >= 0 || errno != EEXIST)
            return fd;
        const LockLook look = mLook(fdFolder, kRemoval_Lock_Name);
        if (look.state == LockState::Gone)
            continue;
        if (look.state != LockState::Free)
            break;
        const int fdLeft =
            ::openat(fdFolder, kRemoval_Lock_Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fdLeft < 0)
            continue;
        if (::flock(fdLeft, LOCK_EX | LOCK_NB) == 0 && mbIn_Place(fdFolder, fdLeft, kRemoval_Lock_Name))
            return fdLeft;
        ::close(fdLeft);
    }
    errno = EWOULDBLOCK;
    return -1;
}

bool mbRuns(qint64 lProcess) {
    return ::kill(static_cast<pid_t>(lProcess), 0) == 0 || errno == EPERM;
}

// Who holds the lock on this computer: the process the file names when it runs (the holder wrote
// it), else only that some program does.
std::string msHolder(const LockLook& look, const std::string& sLock_File) {
    if (look.bNamed && mbRuns(look.lProcess))
        return msProcess(look.lProcess, look.sProgram) + " on this computer";
    std::string s = "a program on this computer that holds its lock file " + sLock_File;
    if (look.bNamed)
        s += " (the " + msProcess(look.lProcess, look.sProgram) + " that the file names no longer runs)";
    else
        s += " (the file names no process)";
    return s;
}

std::string msComputer(const LockLook& look) {
    const std::string sHost = look.sHost.toStdString();
    if (look.sHost == QSysInfo::machineHostName())
        return "another computer that is also named " + sHost + " (its machine identity " +
               look.sMachine.toStdString() + " is not this computer's)";
    return "the computer " + (sHost.empty() ? std::string("(no name)") : sHost);
}

std::string msOther_Computer_Text(const std::string& sFolder, const std::string& sLock_File,
                                  const LockLook& look) {
    const std::string sHost = look.sHost.toStdString();
    const bool bSame_Name = look.sHost == QSysInfo::machineHostName();
    return "The data folder " + sFolder + " may be in use by a Tally Master program on another computer: " +
           msProcess(look.lProcess, look.sProgram) + " on " + msComputer(look) + ", as its lock file " +
           sLock_File +
           " says.\n\nWhether that program still runs cannot be judged from this computer, and two "
           "programs on one data folder would overwrite each other's session files, so this one does not "
           "start.\n\nOnly when no Tally Master program on " +
           (sHost.empty() || bSame_Name ? std::string("that computer") : sHost) +
           " runs on this folder any more, remove the file " + sLock_File +
           " and start this one again. To run another station on this computer, " + msAnother_Folder();
}

// What came of a try at a folder's lock: this program's lock file held, or the refusal's box and,
// unless no lock file could be made at all (bFile_Error), a clause saying what stands in the way
// (sWho: which program holds the folder now, or what its lock file is).
struct LockTry {
    int fdLock = -1;
    const char* sTitle = "";
    std::string sText;
    std::string sWho;
    bool bFile_Error = false;
};

LockTry mRefusal(const char* sTitle, std::string sText, std::string sWho) {
    return {-1, sTitle, std::move(sText), std::move(sWho), false};
}

LockTry mCannot_Be_Written(const std::string& sFolder, int iError) {
    return {-1, "Data Folder Cannot Be Written", msCannot_Be_Written_Text(sFolder, iError), {}, true};
}

LockTry mLocked(const std::string& sFolder, const std::string& sLock_File, const std::string& sWhat) {
    return mRefusal("Data Folder Locked", msLocked_Text(sFolder, sLock_File, sWhat),
                    "the lock file at its place " + sWhat);
}

LockTry mStarting(const std::string& sFolder, const std::string& sLock_File) {
    return mRefusal("Data Folder in Use", msStarting_Text(sFolder, sLock_File),
                    "another Tally Master program is just starting on the folder (the lock file at its place "
                    "is not written yet)");
}

// Takes the lock of the folder open at fdFolder, whose path is sFolder, judging the lock found
// there; all through the folder's descriptor.
LockTry mTry_Lock(int fdFolder, const std::string& sFolder) {
    const std::string sLock_File = sFolder + "/" + kLock_File_Name;
    // A stale lock is removed once; one that is back after that belongs to a program starting at
    // the same moment and is judged again, never looped on.
    for (int iLook = 0; iLook < 3; ++iLook) {
        for (const std::string& sName : {std::string(kLock_File_Name), kRemoval_Lock_Name}) {
            if (const std::string sWhat = msNot_A_Plain_File(fdFolder, sName); !sWhat.empty())
                return mLocked(sFolder, sFolder + "/" + sName, sWhat);
        }
        if (const int fd = miMake_Lock(fdFolder, kLock_File_Name); fd >= 0)
            return {fd, "", {}, {}, false};
        if (errno != EEXIST)
            return mCannot_Be_Written(sFolder, miWrite_Error(fdFolder));
        const LockLook look = mLook(fdFolder, kLock_File_Name);
        switch (look.state) {
        case LockState::Gone:
            break;
        case LockState::NotAFile: {
            const std::string sWhat = msNot_A_Plain_File(fdFolder, kLock_File_Name);
            return mLocked(sFolder, sLock_File, sWhat.empty() ? "is not a plain file" : sWhat);
        }
        case LockState::Unreadable:
            return mLocked(sFolder, sLock_File,
                           "cannot be read by this user, so whether a program holds it cannot be told");
        case LockState::Untestable:
            return mLocked(sFolder, sLock_File,
                           "cannot be tested for a program that holds it (" +
                               std::string(std::strerror(look.iError)) + ")");
        case LockState::Fresh:
            return mStarting(sFolder, sLock_File);
        case LockState::OtherComputer:
            return mRefusal("Data Folder in Use", msOther_Computer_Text(sFolder, sLock_File, look),
                            "a Tally Master program on another computer may hold the folder: " +
                                msProcess(look.lProcess, look.sProgram) + " on " + msComputer(look) +
                                ", as the lock file at its place says");
        case LockState::Held: {
            const std::string sWho = msHolder(look, sLock_File);
            return mRefusal("Data Folder in Use",
                            msIn_Use_Text(sFolder, sWho, kNot_Two,
                                          "A program may still be running after its windows were closed: if "
                                          "that one should not be running, end it and start this one again."),
                            "another Tally Master program holds the folder: " + sWho);
        }
        case LockState::Free: {
            // Two programs starting together may find the same lock: the one that holds the
            // removal lock removes it, and the other then finds the first one's new lock.
            int fdRemoval = miHold_Removal_Lock(fdFolder);
            if (fdRemoval < 0) {
                if (errno == EWOULDBLOCK)
                    return mStarting(sFolder, sLock_File);
                return mCannot_Be_Written(sFolder, miWrite_Error(fdFolder));
            }
            const LockLook again = mLook(fdFolder, kLock_File_Name);
            int iError = 0;
            const bool bRemoved = again.state != LockState::Free ||
                                  mbRemove_Looked_At(fdFolder, kLock_File_Name, again, iError);
            mLet_Go(fdFolder, fdRemoval, kRemoval_Lock_Name);
            if (bRemoved)
                break;
            const std::string sWhat =
                (again.bNamed ? "names " + msProcess(again.lProcess, again.sProgram) + ", "
                              : std::string("names no process, ")) +
                "is held by no program, and cannot be removed (" + std::strerror(iError) + ")";
            // In a folder that cannot be written (a disk remounted read-only, say) that is what
            // the operator must hear, not only the lock.
            if (const int iWrite_Error = miWrite_Error(fdFolder); iWrite_Error != 0)
                return mCannot_Be_Written(sFolder, iWrite_Error);
            return mLocked(sFolder, sLock_File, sWhat);
        }
        }
    }
    return mStarting(sFolder, sLock_File);
}

// Takes sFolder's lock into taken, or tells the operator why not and returns false.
bool mbLock(const std::string& sFolder, HeldFolder& taken) {
    taken.fdFolder = ::open(sFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (taken.fdFolder < 0) {
        mRefuse("Data Folder Cannot Be Written", msCannot_Be_Written_Text(sFolder, errno));
        return false;
    }
    LockTry t = mTry_Lock(taken.fdFolder, sFolder);
    if (t.fdLock < 0) {
        mRefuse(t.sTitle, t.sText);
        return false;
    }
    taken.sFolder = sFolder;
    taken.fdLock = t.fdLock;
    return true;
}

// The held folder when the search found it again, though perhaps by another path now.
bool mbHolds(const HeldFolder& h, const std::string& sFolder) {
    struct stat held_st {};
    struct stat found_st {};
    return h.fdFolder >= 0 && !sFolder.empty() && ::fstat(h.fdFolder, &held_st) == 0 &&
           ::stat(sFolder.c_str(), &found_st) == 0 && held_st.st_dev == found_st.st_dev &&
           held_st.st_ino == found_st.st_ino;
}

void mRelease(HeldFolder& h) {
    // The lock first: it is removed through the folder's descriptor.
    mLet_Go(h.fdFolder, h.fdLock, kLock_File_Name);
    if (h.fdFolder >= 0)
        ::close(h.fdFolder);
    h = HeldFolder{};
}

// Where the held folder is now, read from its descriptor: it may have been renamed meanwhile.
std::string msWhere_Now(const HeldFolder& h) {
    std::error_code ec;
    const std::filesystem::path where =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(h.fdFolder), ec);
    return ec || where.empty() ? h.sFolder : where.string();
}

QString msDropped_Message_Log(const std::string& sData_Folder) {
    return QFile::decodeName(QByteArray::fromStdString(sData_Folder + "/" + kDropped_Messages_File_Name));
}

// The held folder's lock file, taken again when it is not this program's any more (removed or
// replaced by someone else): true when this program holds it now. Another program that holds the
// folder now, or a lock that cannot be judged, is told in one box (at a save: which program and
// what to do, once while it lasts; at the station selection: the refusal, as at the start); a
// lock taken again is told in one box too. When no lock file can be made at all, the folder
// cannot be written either: true, and the write that follows fails for that reason and is told.
bool mbKeep_Own_Lock(HeldFolder& h, bool bAt_Save) {
    if (mbIn_Place(h.fdFolder, h.fdLock, kLock_File_Name))
        return true;
    const bool bWas_Lost = h.fdLock < 0;
    int fdOld = h.fdLock;
    h.fdLock = -1;
    // Another program's lock at its place is never removed: only the hold on ours goes.
    if (fdOld >= 0)
        ::close(fdOld);
    const std::string sFolder = msWhere_Now(h);
    const std::string sLock_File = sFolder + "/" + kLock_File_Name;
    LockTry t = mTry_Lock(h.fdFolder, sFolder);
    if (t.fdLock >= 0) {
        h.fdLock = t.fdLock;
        h.sHolder_Told.clear();
        if (bWas_Lost)
            gSet_Dropped_Message_Log(msDropped_Message_Log(h.sIn_Use));
        const std::string sText =
            bWas_Lost ? "No other Tally Master program holds the data folder " + sFolder +
                            " now. This program has taken its lock again, and saves its files there again."
                      : "The lock file " + sLock_File +
                            " of the data folder this program uses was removed or replaced while the program "
                            "ran, by someone else. No other Tally Master program held the folder, so this "
                            "program has made its lock file there again: no second program can start on this "
                            "folder while this one runs.";
        if (bAt_Save)
            gAfter_Handlers(nullptr, [sText] {
                gMsgBox(MsgBoxKind::Warning, "Data Folder Lock Taken Again", QString::fromStdString(sText),
                        nullptr, MsgBoxOrigin::Own_Message);
            });
        else
            gMsgBox(MsgBoxKind::Warning, "Data Folder Lock Taken Again", QString::fromStdString(sText),
                    nullptr, MsgBoxOrigin::Own_Message);
        return true;
    }
    if (!bAt_Save) {
        mRefuse(t.sTitle, t.sText);
        return false;
    }
    if (t.bFile_Error)
        return true;
    // Nothing more is written into a folder that another program may be using: the dropped boxes'
    // log goes to standard error only until the lock is this program's again.
    if (!bWas_Lost)
        gSet_Dropped_Message_Log({});
    if (t.sWho != h.sHolder_Told) {
        h.sHolder_Told = t.sWho;
        const std::string sText =
            "The lock file " + sLock_File + " of the data folder " + sFolder +
            ", which this program uses, was removed or replaced by someone else while the program ran, " +
            "and now " + t.sWho +
            ".\n\nSo that the two programs do not overwrite each other's session files, this program "
            "writes nothing more into the folder: the results are kept in memory, and the session files "
            "not saved are named. It tries again every " +
            std::to_string(giSAVE_RETRY_MILLISECONDS / 1000) +
            " seconds.\n\nWhat to do: end that program (or, when no program runs on the folder, remove its "
            "lock file); this one then takes the lock again at its next try and saves its files. Or close "
            "this program: the results not saved are then lost.";
        gAfter_Handlers(nullptr, [sText] {
            gMsgBox(MsgBoxKind::Critical, "Data Folder Taken by Another Program",
                    QString::fromStdString(sText), nullptr, MsgBoxOrigin::Own_Message);
        });
    }
    return false;
}

// The engine's check before each write in the data folder.
bool mbMay_Write(EngineError& error) {
    HeldFolder& h = held();
    if (h.fdFolder < 0 || gsData_Folder != h.sIn_Use || mbKeep_Own_Lock(h, true))
        return true;
    error = {70, "Permission denied"};
    return false;
}

} // namespace

bool gbTake_Data_Folder() {
    mbRefused() = false;
    gSet_Data_Folder_Write_Check(mbMay_Write);
    const std::string sFolder = gsSearch_Data_Folder();
    HeldFolder& h = held();
    if (mbHolds(h, sFolder)) {
        if (!mbKeep_Own_Lock(h, false)) {
            gUse_Data_Folder({});
            mRelease(h);
            return false;
        }
        h.sFolder = sFolder;
        gUse_Data_Folder(gsHeld_Data_Folder_Route());
        h.sIn_Use = gsData_Folder;
        return true;
    }
    // Neither the folder left nor the one found is used until the found one's lock is held.
    gUse_Data_Folder({});
    mMove() = {h.fdFolder >= 0 ? h.sFolder : std::string(), sFolder, gLook_at_Folder_Left(h.fdFolder)};
    HeldFolder taken;
    bool bTaken = false;
    // Nothing is written anywhere else, least of all at the file system's root.
    if (sFolder.empty())
        mRefuse("Data Folder Cannot Be Written", gsNo_Data_Folder_Text());
    else
        bTaken = mbLock(sFolder, taken);
    const FolderMove move = mMove();
    mMove() = {};
    mRelease(h);
    if (!bTaken) {
        mRelease(taken);
        return false;
    }
    h = std::move(taken);
    gUse_Data_Folder(gsHeld_Data_Folder_Route());
    h.sIn_Use = gsData_Folder;
    gTell_Folder_Passed_Over(move.sLeft, sFolder, move.left);
    return true;
}

bool gbData_Folder_Refused() {
    return mbRefused();
}

void gRelease_Data_Folder() {
    if (!gsData_Folder.empty() && gsData_Folder == gsHeld_Data_Folder_Route())
        gUse_Data_Folder({});
    mRelease(held());
}

std::string gsHeld_Data_Folder_Route() {
    const HeldFolder& h = held();
    if (h.fdFolder < 0)
        return {};
    const std::string sThrough_Folder = "/proc/self/fd/" + std::to_string(h.fdFolder);
    return ::access(sThrough_Folder.c_str(), F_OK) == 0 ? sThrough_Folder : h.sFolder;
}

std::string gsHeld_Data_Folder_Found() {
    return held().fdFolder >= 0 ? held().sFolder : std::string();
}

} // namespace ty
