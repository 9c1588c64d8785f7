#include "shell/data_folder_lock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QString>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/engine_state.h"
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

struct HeldFolder {
    std::string sFolder;
    // The folder itself, opened when its lock was taken: the lock is reached through it, so that
    // letting it go removes this folder's lock file even when the folder's path has come to lead
    // to another folder (a link retargeted, a share mounted over it), whose lock is not ours.
    int fdFolder = -1;
    std::unique_ptr<QLockFile> lock;
};

HeldFolder& held() {
    static HeldFolder h;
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

std::string msStarting_Text(const std::string& sFolder, const std::string& sLock_File) {
    return msIn_Use_Text(
        sFolder, "one is just starting on it (its lock file " + sLock_File + " is not written yet)", kNot_Two,
        "If no program is starting, start this one again in a few seconds: a lock file that no "
        "program has written is then taken over.");
}

// The probe file, made only where none is: never opened through a link or onto a FIFO at its
// place, which would truncate the link's target or wait for a reader for good.
int miMake_Probe(const std::string& sProbe) {
    return ::open(sProbe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
}

// Why files cannot be made in sFolder: the error of writing a probe file there (0: it can be
// written now). QLockFile's error does not tell a full disk from a read-only folder.
int miWrite_Error(const std::string& sFolder) {
    std::string sProbe = sFolder + "/" + kLock_File_Name + ".probe";
    int fd = miMake_Probe(sProbe);
    if (fd < 0 && errno == EEXIST) {
        struct stat st {};
        if (::lstat(sProbe.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            // Left by a program killed while it probed.
            if (::unlink(sProbe.c_str()) != 0)
                return errno;
            fd = miMake_Probe(sProbe);
        } else {
            // Something else stands at the probe's place, and is left as it is: a name of this
            // program's own is made instead, where no file is.
            sProbe += ".XXXXXX";
            fd = ::mkostemp(sProbe.data(), O_CLOEXEC);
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
    ::unlink(sProbe.c_str());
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
// when a plain file or nothing is there. Looked at without following a link: QLockFile reads a
// lock it finds through a link and waits for good on a FIFO, so it is only let near a plain file.
std::string msNot_A_Plain_File(const std::string& sPath) {
    struct stat st {};
    if (::lstat(sPath.c_str(), &st) != 0 || S_ISREG(st.st_mode))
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
            QString::fromStdString(sText + gsFolder_Left_Note(mMove().sLeft, mMove().sFound)));
}

// A lock no program holds that cannot be removed: in a folder that cannot be written (a disk
// remounted read-only, say) that is what the operator must hear, not only the lock.
void mRefuse_Unremovable(const std::string& sFolder, const std::string& sLock_File,
                         const std::string& sWhat) {
    if (const int iError = miWrite_Error(sFolder); iError != 0)
        mRefuse("Data Folder Cannot Be Written", msCannot_Be_Written_Text(sFolder, iError));
    else
        mRefuse("Data Folder Locked", msLocked_Text(sFolder, sLock_File, sWhat));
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
    bool bNamed = false; // it names a process, as QLockFile writes it
    qint64 lProcess = 0;
    QString sProgram;
    QString sHost;
    QByteArray sMachine;
    int iError = 0; // why the hold could not be tested
};

// The lines QLockFile writes: process, program, host name, machine id, boot id.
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

// Another computer is told by its machine identity, which QLockFile writes; two computers may
// bear one host name. Only a lock without it is judged by the host name.
bool mbOther_Computer(const LockLook& look) {
    const QByteArray sOur_Machine = QSysInfo::machineUniqueId();
    if (!look.sMachine.isEmpty() && !sOur_Machine.isEmpty())
        return look.sMachine != sOur_Machine;
    return !look.sHost.isEmpty() && look.sHost != QSysInfo::machineHostName();
}

// A running QLockFile holds an advisory lock (flock) on its file for as long as its program
// runs, and the system lets it go when that program ends, however it ends. Taken shared and let
// go at once, so that a holder never finds it taken; tried only on a file already written, which
// its program locked before writing.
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
LockLook mLook(const std::string& sLock_File) {
    LockLook look;
    const QFileInfo info(QString::fromStdString(sLock_File));
    if (!info.exists() && !info.isSymLink())
        return look;
    look.state = LockState::NotAFile;
    if (!info.isFile() || info.isSymLink())
        return look;
    const int fd = ::open(sLock_File.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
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
    QByteArray bytes(4096, '\0');
    const ssize_t lRead = ::read(fd, bytes.data(), bytes.size());
    bytes.truncate(lRead > 0 ? lRead : 0);
    mParse(bytes, look);
    const qint64 lAge_ms = info.lastModified().msecsTo(QDateTime::currentDateTime());
    if (look.bNamed && mbOther_Computer(look))
        look.state = LockState::OtherComputer;
    else if (!look.bNamed && std::abs(lAge_ms) < kUnwritten_Lock_Grace_ms)
        look.state = LockState::Fresh;
    else
        look.state = mHold(fd, look.iError);
    ::close(fd);
    return look;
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

std::string msOther_Computer_Text(const std::string& sFolder, const std::string& sLock_File,
                                  const LockLook& look) {
    const std::string sHost = look.sHost.toStdString();
    const bool bSame_Name = look.sHost == QSysInfo::machineHostName();
    const std::string sComputer =
        bSame_Name ? "another computer that is also named " + sHost + " (its machine identity " +
                         look.sMachine.toStdString() + " is not this computer's)"
                   : "the computer " + (sHost.empty() ? std::string("(no name)") : sHost);
    return "The data folder " + sFolder + " may be in use by a Tally Master program on another computer: " +
           msProcess(look.lProcess, look.sProgram) + " on " + sComputer + ", as its lock file " + sLock_File +
           " says.\n\nWhether that program still runs cannot be judged from this computer, and two "
           "programs on one data folder would overwrite each other's session files, so this one does not "
           "start.\n\nOnly when no Tally Master program on " +
           (sHost.empty() || bSame_Name ? std::string("that computer") : sHost) +
           " runs on this folder any more, remove the file " + sLock_File +
           " and start this one again. To run another station on this computer, " + msAnother_Folder();
}

// Takes sFolder's lock into taken, or tells the operator why not and returns false.
bool mbLock(const std::string& sFolder, HeldFolder& taken) {
    const std::string sLock_File = sFolder + "/" + kLock_File_Name;
    const QString qsLock_File = QString::fromStdString(sLock_File);
    taken.fdFolder = ::open(sFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (taken.fdFolder < 0) {
        mRefuse("Data Folder Cannot Be Written", msCannot_Be_Written_Text(sFolder, errno));
        return false;
    }
    const std::string sThrough_Folder = "/proc/self/fd/" + std::to_string(taken.fdFolder);
    auto lock =
        std::make_unique<QLockFile>(::access(sThrough_Folder.c_str(), F_OK) == 0
                                        ? QString::fromStdString(sThrough_Folder + "/" + kLock_File_Name)
                                        : qsLock_File);
    // QLockFile's own judgement of a lock is by its process number and host name, which a
    // crashed program's number given to another program, or two computers of one name, mislead;
    // it only removes a lock no program holds, and every other lock is judged below.
    lock->setStaleLockTime(0);
    // A stale lock is removed once; one that is back after that belongs to a program starting at
    // the same moment and is judged again, never looped on.
    for (int iLook = 0; iLook < 3; ++iLook) {
        for (const std::string& sPlace : {sLock_File, sLock_File + ".rmlock"}) {
            if (const std::string sWhat = msNot_A_Plain_File(sPlace); !sWhat.empty()) {
                mRefuse("Data Folder Locked", msLocked_Text(sFolder, sPlace, sWhat));
                return false;
            }
        }
        if (lock->tryLock(0)) {
            taken.sFolder = sFolder;
            taken.lock = std::move(lock);
            return true;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            mRefuse("Data Folder Cannot Be Written",
                    msCannot_Be_Written_Text(sFolder, miWrite_Error(sFolder)));
            return false;
        }
        const LockLook look = mLook(sLock_File);
        switch (look.state) {
        case LockState::Gone:
            break;
        case LockState::NotAFile: {
            const std::string sWhat = msNot_A_Plain_File(sLock_File);
            mRefuse("Data Folder Locked",
                    msLocked_Text(sFolder, sLock_File, sWhat.empty() ? "is not a plain file" : sWhat));
            return false;
        }
        case LockState::Unreadable:
            mRefuse(
                "Data Folder Locked",
                msLocked_Text(sFolder, sLock_File,
                              "cannot be read by this user, so whether a program holds it cannot be told"));
            return false;
        case LockState::Untestable:
            mRefuse("Data Folder Locked", msLocked_Text(sFolder, sLock_File,
                                                        "cannot be tested for a program that holds it (" +
                                                            std::string(std::strerror(look.iError)) + ")"));
            return false;
        case LockState::Fresh:
            mRefuse("Data Folder in Use", msStarting_Text(sFolder, sLock_File));
            return false;
        case LockState::OtherComputer:
            mRefuse("Data Folder in Use", msOther_Computer_Text(sFolder, sLock_File, look));
            return false;
        case LockState::Held:
            mRefuse("Data Folder in Use",
                    msIn_Use_Text(sFolder, msHolder(look, sLock_File), kNot_Two,
                                  "A program may still be running after its windows were closed: if that one "
                                  "should not be running, end it and start this one again."));
            return false;
        case LockState::Free: {
            // Two programs starting together may find the same lock: the one that holds the
            // removal lock (the one QLockFile itself takes to remove a stale lock) removes it,
            // and the other then finds the first one's new lock.
            QLockFile removal(qsLock_File + ".rmlock");
            if (!removal.tryLock(0)) {
                if (removal.error() == QLockFile::LockFailedError)
                    mRefuse("Data Folder in Use", msStarting_Text(sFolder, sLock_File));
                else
                    mRefuse("Data Folder Cannot Be Written",
                            msCannot_Be_Written_Text(sFolder, miWrite_Error(sFolder)));
                return false;
            }
            const LockLook again = mLook(sLock_File);
            if (again.state != LockState::Free)
                break;
            QFile stale(qsLock_File);
            if (!stale.remove()) {
                mRefuse_Unremovable(sFolder, sLock_File,
                                    (again.bNamed
                                         ? "names " + msProcess(again.lProcess, again.sProgram) + ", "
                                         : std::string("names no process, ")) +
                                        "is held by no program, and cannot be removed (" +
                                        stale.errorString().toStdString() + ")");
                return false;
            }
            break;
        }
        }
    }
    mRefuse("Data Folder in Use", msStarting_Text(sFolder, sLock_File));
    return false;
}

// The held folder when the search found it again, though perhaps by another path now.
bool mbHolds(const HeldFolder& h, const std::string& sFolder) {
    struct stat held_st {};
    struct stat found_st {};
    return h.lock && h.fdFolder >= 0 && !sFolder.empty() && ::fstat(h.fdFolder, &held_st) == 0 &&
           ::stat(sFolder.c_str(), &found_st) == 0 && held_st.st_dev == found_st.st_dev &&
           held_st.st_ino == found_st.st_ino;
}

void mRelease(HeldFolder& h) {
    // The lock first: it is removed through the folder's descriptor.
    h.lock.reset();
    if (h.fdFolder >= 0)
        ::close(h.fdFolder);
    h.fdFolder = -1;
    h.sFolder.clear();
}

} // namespace

bool gbTake_Data_Folder() {
    mbRefused() = false;
    const std::string sFolder = gsSearch_Data_Folder();
    HeldFolder& h = held();
    if (mbHolds(h, sFolder)) {
        h.sFolder = sFolder;
        gUse_Data_Folder(gsHeld_Data_Folder_Route());
        return true;
    }
    // Neither the folder left nor the one found is used until the found one's lock is held.
    gUse_Data_Folder({});
    mMove() = {h.lock ? h.sFolder : std::string(), sFolder};
    HeldFolder taken;
    bool bTaken = false;
    // Nothing is written anywhere else, least of all at the file system's root.
    if (sFolder.empty())
        mRefuse("Data Folder Cannot Be Written", gsNo_Data_Folder_Text());
    else
        bTaken = mbLock(sFolder, taken);
    const std::string sLeft = mMove().sLeft;
    mMove() = {};
    mRelease(h);
    if (!bTaken) {
        mRelease(taken);
        return false;
    }
    h = std::move(taken);
    gUse_Data_Folder(gsHeld_Data_Folder_Route());
    gTell_Folder_Passed_Over(sLeft);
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
    if (!h.lock || h.fdFolder < 0)
        return {};
    const std::string sThrough_Folder = "/proc/self/fd/" + std::to_string(h.fdFolder);
    return ::access(sThrough_Folder.c_str(), F_OK) == 0 ? sThrough_Folder : h.sFolder;
}

std::string gsHeld_Data_Folder_Found() {
    return held().lock ? held().sFolder : std::string();
}

} // namespace ty
