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
#include <memory>
#include <unistd.h>

#include "engine/engine_state.h"
#include "platform/message_box.h"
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

// Why files cannot be made in sFolder: the error of writing a probe file there (0: it can be
// written now). QLockFile's error does not tell a full disk from a read-only folder.
int miWrite_Error(const std::string& sFolder) {
    const std::string sProbe = sFolder + "/" + kLock_File_Name + ".probe";
    const int fd = ::open(sProbe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    static const char block[4096] = {};
    errno = 0;
    int iError = 0;
    if (::write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block))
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

void mRefuse(const char* sTitle, const std::string& sText) {
    mbRefused() = true;
    gMsgBox(MsgBoxKind::Critical, sTitle, QString::fromStdString(sText));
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

enum class LockState { Named, Gone, NotAFile, Unreadable, Fresh, Unclaimed };

// What the lock file that stopped lock says, and whether a program may still be writing it.
LockState mLock_State(const QLockFile& lock, const QString& sLock_File, qint64& lProcess, QString& sHost,
                      QString& sProgram) {
    if (lock.getLockInfo(&lProcess, &sHost, &sProgram))
        return LockState::Named;
    const QFileInfo info(sLock_File);
    if (!info.exists() && !info.isSymLink())
        return LockState::Gone;
    if (!info.isFile())
        return LockState::NotAFile;
    // A lock this user cannot read may be held by a program of another user: not taken over.
    if (QFile file(sLock_File); !file.open(QIODevice::ReadOnly))
        return LockState::Unreadable;
    const qint64 lAge_ms = info.lastModified().msecsTo(QDateTime::currentDateTime());
    return std::abs(lAge_ms) < kUnwritten_Lock_Grace_ms ? LockState::Fresh : LockState::Unclaimed;
}

} // namespace

bool gbTake_Data_Folder() {
    mbRefused() = false;
    mFind_Admin_Folder();
    const std::string sFolder = gsData_Folder;
    HeldFolder& h = held();
    if (h.lock && h.sFolder == sFolder)
        return true;
    gRelease_Data_Folder();
    if (sFolder.empty())
        return true;

    const std::string sLock_File = sFolder + "/" + kLock_File_Name;
    const QString qsLock_File = QString::fromStdString(sLock_File);
    auto lock = std::make_unique<QLockFile>(qsLock_File);
    // A running program holds its lock however long it runs; only a lock whose process is gone
    // is stale, whatever its age.
    lock->setStaleLockTime(0);
    // A lock that no program wrote is removed once; one that is back after that belongs to a
    // program starting at the same moment and is judged again, never looped on.
    for (int iLook = 0; iLook < 3; ++iLook) {
        if (lock->tryLock(0)) {
            h.sFolder = sFolder;
            h.lock = std::move(lock);
            return true;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            mRefuse("Data Folder Cannot Be Written",
                    msCannot_Be_Written_Text(sFolder, miWrite_Error(sFolder)));
            return false;
        }
        qint64 lProcess = 0;
        QString sHost, sProgram;
        switch (mLock_State(*lock, qsLock_File, lProcess, sHost, sProgram)) {
        case LockState::Named: {
            // On this computer QLockFile has seen the process run, or failed to remove its lock;
            // on another one it cannot be seen from here.
            const bool bHere = sHost.isEmpty() || sHost == QSysInfo::machineHostName();
            if (bHere && ::kill(static_cast<pid_t>(lProcess), 0) != 0 && errno == ESRCH)
                mRefuse_Unremovable(sFolder, sLock_File,
                                    "was left by " + msProcess(lProcess, sProgram) +
                                        ", which no longer runs, and cannot be removed");
            else if (bHere)
                mRefuse(
                    "Data Folder in Use",
                    msIn_Use_Text(sFolder, msProcess(lProcess, sProgram) + " on this computer", kNot_Two,
                                  "A program may still be running after its windows were closed: if that one "
                                  "should not be running, end it and start this one again."));
            else
                mRefuse(
                    "Data Folder in Use",
                    msIn_Use_Text(sFolder,
                                  msProcess(lProcess, sProgram) + " on the computer " + sHost.toStdString() +
                                      ", as its lock file " + sLock_File + " says",
                                  "Whether that program still runs cannot be judged from this computer, and "
                                  "two programs on one data folder would overwrite each other's session "
                                  "files, so this one does not start.",
                                  "Only when no Tally Master program on " + sHost.toStdString() +
                                      " runs on this folder any more, remove the file " + sLock_File +
                                      " and start this one again."));
            return false;
        }
        case LockState::Gone:
            break;
        case LockState::NotAFile:
            mRefuse("Data Folder Locked",
                    msLocked_Text(sFolder, sLock_File,
                                  QFileInfo(qsLock_File).isDir() ? "is a folder, not a file"
                                                                 : "is not a plain file"));
            return false;
        case LockState::Unreadable:
            mRefuse(
                "Data Folder Locked",
                msLocked_Text(sFolder, sLock_File,
                              "cannot be read by this user, so whether a program holds it cannot be told"));
            return false;
        case LockState::Fresh:
            mRefuse("Data Folder in Use", msStarting_Text(sFolder, sLock_File));
            return false;
        case LockState::Unclaimed: {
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
            if (mLock_State(*lock, qsLock_File, lProcess, sHost, sProgram) != LockState::Unclaimed)
                break;
            QFile stale(qsLock_File);
            if (!stale.remove()) {
                mRefuse_Unremovable(sFolder, sLock_File,
                                    "names no process and cannot be removed (" +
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

bool gbData_Folder_Refused() {
    return mbRefused();
}

void gRelease_Data_Folder() {
    HeldFolder& h = held();
    h.lock.reset();
    h.sFolder.clear();
}

} // namespace ty
