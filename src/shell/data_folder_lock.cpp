#include "shell/data_folder_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "engine/text_files.h"
#include "platform/descriptor_paths.h"
#include "platform/dropped_message_log.h"
#include "platform/event_handlers.h"
#include "platform/message_box.h"
#include "platform/precise_timer.h"
#include "shell/data_folder_lock_texts.h"
#include "shell/folder_passed_over.h"
#include "shell/lock_file.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"

namespace ty {

namespace {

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
    // What the last check that did not hold the lock found in its way (refusal None: nothing).
    LockTaking seen;
    // What stands at the folder's path while the folder cannot be reached, as last told: told once.
    std::string sThere_Told;
    // The folder could not be reached at the last look: the dropped boxes' log goes to standard
    // error only, rather than into a mount that is gone, until it can be reached again.
    bool bUnreachable = false;
    // The session open when the folder was first found unreachable ("5 MAIN"), whose working copy
    // stays there: told from memory, as nothing on a disk that went can be read.
    std::string sSession_When_Gone;
};

// The held folder is the data folder the engine uses now: only then are its reads and writes checked.
bool mbIn_Use(const HeldFolder& h) {
    return h.fdFolder >= 0 && gsData_Folder == h.sIn_Use;
}

// Looks at the held folder's path every few seconds while the folder cannot be reached; made at
// the first need.
QTimer* gpLook_Timer = nullptr;

void mLook_Again();

// The timer lives on the program's thread, whichever thread found the folder gone (a test's).
void mOn_Program_Thread(std::function<void()> fWork) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fWork));
}

void mStart_Looking() {
    mOn_Program_Thread([] {
        if (!gpLook_Timer) {
            gpLook_Timer = gNew_Timer(nullptr);
            gpLook_Timer->setInterval(giSAVE_RETRY_MILLISECONDS);
            gOn_Timeout(gpLook_Timer, gpLook_Timer, [] { mLook_Again(); });
        }
        if (!gpLook_Timer->isActive())
            gpLook_Timer->start();
    });
}

void mStop_Looking() {
    if (gpLook_Timer)
        mOn_Program_Thread([] { gpLook_Timer->stop(); });
}

void mRelease(HeldFolder& h);

HeldFolder& held() {
    static HeldFolder h;
    // However the program ends by its own exit, its lock goes with it.
    static struct AtExit {
        ~AtExit() { mRelease(h); }
    } at_exit;
    return h;
}

Held_Folder_Stat& mpFolder_Stat() {
    static Held_Folder_Stat pStat = ::fstat;
    return pStat;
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

void mRefuse(const char* sTitle, const std::string& sText) {
    mbRefused() = true;
    gMsgBox(MsgBoxKind::Critical, sTitle,
            QString::fromStdString(sText + gsFolder_Left_Note(mMove().sLeft, mMove().sFound, mMove().left)));
}

// What came of a try at a folder's lock: this program's lock file held, or the refusal's box and,
// unless no lock file could be made at all (bFile_Error), a clause saying what stands in the way
// (sWho: which program holds the folder now, or what its lock file is), and what the try found.
struct LockTry {
    int fdLock = -1;
    const char* sTitle = "";
    std::string sText;
    std::string sWho;
    bool bFile_Error = false;
    LockTaking taken;
};

// Takes the lock of the folder open at fdFolder, whose path is sFolder, judging the lock found
// there; all through the folder's descriptor.
LockTry mTry_Lock(int fdFolder, const std::string& sFolder) {
    LockTaking taken = gTake_Folder_Lock(fdFolder);
    if (taken.fdLock >= 0)
        return {taken.fdLock, "", {}, {}, false, {}};
    LockRefusalText refusal = gLock_Refusal_Text(taken, sFolder);
    return {-1,
            refusal.sTitle,
            std::move(refusal.sText),
            std::move(refusal.sWho),
            refusal.bFile_Error,
            std::move(taken)};
}

// Takes sFolder's lock into taken, or tells the operator why not and returns false.
bool mbLock(const std::string& sFolder, HeldFolder& taken) {
    taken.fdFolder = ::open(sFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (taken.fdFolder < 0) {
        mRefuse(kCannot_Be_Written_Title, gsCannot_Be_Written_Text(sFolder, errno));
        return false;
    }
    LockTry t = mTry_Lock(taken.fdFolder, sFolder);
    if (t.fdLock < 0) {
        mRefuse(t.sTitle, t.sText);
        return false;
    }
    taken.sFolder = sFolder;
    taken.fdLock = t.fdLock;
    std::erase(gData_Folders_Gone, sFolder);
    return true;
}

// The held folder when the search found it again, though perhaps by another path now.
bool mbHolds(const HeldFolder& h, const std::string& sFolder) {
    struct stat held_st {};
    struct stat found_st {};
    return h.fdFolder >= 0 && !sFolder.empty() && mpFolder_Stat()(h.fdFolder, &held_st) == 0 &&
           ::stat(sFolder.c_str(), &found_st) == 0 && held_st.st_dev == found_st.st_dev &&
           held_st.st_ino == found_st.st_ino;
}

void mRelease(HeldFolder& h) {
    mStop_Looking();
    // The lock first: it is removed through the folder's descriptor.
    gLet_Go_of_Lock(h.fdFolder, h.fdLock, kLock_File_Name);
    if (h.fdFolder >= 0) {
        gName_Taken_At(h.fdFolder, {});
        ::close(h.fdFolder);
    }
    h = HeldFolder{};
}

// The held folder is the data folder from now on, reached through the route its descriptor gives.
void mUse(HeldFolder& h) {
    gUse_Data_Folder(gsHeld_Data_Folder_Route());
    h.sIn_Use = gsData_Folder;
    // Its route tells a person nothing.
    gsData_Folder_Path = h.sFolder;
    gName_Taken_At(h.fdFolder, h.sFolder);
}

// Where the held folder is now, for a person: it may have been renamed meanwhile.
std::string msWhere_Now(const HeldFolder& h) {
    const std::string sShown = gsShown(gDescriptor_Place(h.fdFolder));
    return sShown.empty() ? h.sFolder : sShown;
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
// A look at the lock that fails (a share that does not answer) tells nothing of it: the hold is
// kept, the write goes on and fails or not on its own, and the next check looks again.
bool mbKeep_Own_Lock(HeldFolder& h, bool bAt_Save) {
    int iError = 0;
    const OwnLock own = gLook_at_Own_Lock(h.fdFolder, h.fdLock, kLock_File_Name, iError);
    if (own == OwnLock::NotLooked)
        return true;
    if (own == OwnLock::InPlace) {
        h.seen = {};
        return true;
    }
    const bool bWas_Lost = h.fdLock < 0;
    const std::string sFolder = msWhere_Now(h);
    const std::string sLock_File = sFolder + "/" + kLock_File_Name;
    LockTry t = mTry_Lock(h.fdFolder, sFolder);
    if (t.fdLock >= 0) {
        // The hold on the old lock goes only now that a new one is held.
        if (h.fdLock >= 0)
            ::close(h.fdLock);
        h.fdLock = t.fdLock;
        h.sHolder_Told.clear();
        if (bWas_Lost)
            gSet_Dropped_Message_Log(msDropped_Message_Log(h.sIn_Use));
        const std::string sText = gsLock_Taken_Again_Text(h.seen, bWas_Lost, sFolder, sLock_File);
        h.seen = {};
        if (bAt_Save)
            gAfter_Handlers(nullptr, [sText] {
                gMsgBox(MsgBoxKind::Warning, kLock_Taken_Again_Title, QString::fromStdString(sText), nullptr,
                        MsgBoxOrigin::Own_Message);
            });
        else
            gMsgBox(MsgBoxKind::Warning, kLock_Taken_Again_Title, QString::fromStdString(sText), nullptr,
                    MsgBoxOrigin::Own_Message);
        return true;
    }
    // Put back at its place meanwhile (moved aside and back): this program's own after all.
    if (gLook_at_Own_Lock(h.fdFolder, h.fdLock, kLock_File_Name, iError) == OwnLock::InPlace) {
        h.seen = {};
        return true;
    }
    if (!bAt_Save) {
        mRefuse(t.sTitle, t.sText);
        return false;
    }
    h.seen = std::move(t.taken);
    if (t.bFile_Error)
        return true;
    // Another program's lock at its place is never removed: only the hold on ours goes, which
    // keeps no one out any more.
    if (h.fdLock >= 0) {
        ::close(h.fdLock);
        h.fdLock = -1;
    }
    // Nothing more is written into a folder that another program may be using: the dropped boxes'
    // log goes to standard error only until the lock is this program's again.
    if (!bWas_Lost)
        gSet_Dropped_Message_Log({});
    if (t.sWho != h.sHolder_Told) {
        h.sHolder_Told = t.sWho;
        const LockBox box = gFolder_Taken_Box(h.seen, sFolder, sLock_File, t.sWho);
        gAfter_Handlers(nullptr, [box] {
            gMsgBox(MsgBoxKind::Critical, box.sTitle, QString::fromStdString(box.sText), nullptr,
                    MsgBoxOrigin::Own_Message);
        });
    }
    return false;
}

// Why the held folder cannot be written through the path the engine uses now.
enum class Unreachable { No, Removed, Detached, Not_Answering, Elsewhere };

// Whether the held folder can be reached now: the kernel's tables are asked before its file
// system, which may not answer for long on a share that hangs.
Unreachable mUnreachable(const HeldFolder& h, int& iError) {
    const bool bBy_Path = h.sIn_Use == h.sFolder;
    if (!bBy_Path && gDescriptor_Place(h.fdFolder).reach == Reach::Detached)
        return Unreachable::Detached;
    struct stat held_st {};
    if (mpFolder_Stat()(h.fdFolder, &held_st) != 0) {
        iError = errno;
        return Unreachable::Not_Answering;
    }
    if (held_st.st_nlink == 0)
        return Unreachable::Removed;
    if (!bBy_Path)
        return Unreachable::No;
    // Without /proc the folder is reached by its path, which must still lead to it.
    struct stat path_st {};
    return ::stat(h.sFolder.c_str(), &path_st) == 0 && path_st.st_dev == held_st.st_dev &&
                   path_st.st_ino == held_st.st_ino
               ? Unreachable::No
               : Unreachable::Elsewhere;
}

std::string msWhy_Gone(Unreachable why, int iError) {
    switch (why) {
    case Unreachable::Removed:
        return "it was removed";
    case Unreachable::Detached:
        return "the disk or share holding it is no longer mounted";
    case Unreachable::Not_Answering:
        return "the disk or share holding it does not answer (" + std::string(std::strerror(iError)) + ")";
    case Unreachable::Elsewhere:
        return "it is not at that path any more (without /proc this program reaches it only by its path)";
    case Unreachable::No:
        break;
    }
    return {};
}

// No lock can be made in the folder because it cannot be written, not because of what stands
// there.
bool mbNot_Writable(const LockTaking& taken) {
    return taken.refusal == LockRefusal::CannotBeWritten ||
           (taken.refusal == LockRefusal::Unremovable &&
            (taken.iError == EROFS || taken.iError == EACCES || taken.iError == EPERM));
}

// The folder held cannot be reached: when the folder at its path is the program's own come back
// (its disk or share put back), that one is taken, its lock first, and reached through the same
// descriptor number, so that every path made from the data folder's route, and every file named
// as not saved, leads there now; true then. Anything else there is never written, and told once.
bool mbTake_Back(HeldFolder& h, Unreachable why, int iError) {
    const int fdThere = ::open(h.sFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fdThere < 0) {
        h.sThere_Told.clear();
        return false;
    }
    // A folder that did not answer is not asked again.
    struct stat held_st {};
    struct stat there_st {};
    const bool bSame = why != Unreachable::Not_Answering && mpFolder_Stat()(h.fdFolder, &held_st) == 0 &&
                       ::fstat(fdThere, &there_st) == 0 && held_st.st_dev == there_st.st_dev &&
                       held_st.st_ino == there_st.st_ino;
    int fdLock = -1;
    if (!bSame) {
        const LockLook look = gLook_at_Lock(fdThere, kLock_File_Name);
        std::string sWhat = gsNot_Own_Folder_What(look);
        // The folder's own, back on a disk that cannot be written (a write-protect switch, a disk
        // mounted read-only): why its lock cannot be made there (iNot_Writable, 0 when not known).
        bool bNot_Writable = false;
        int iNot_Writable = 0;
        // The program's own lock was never held by anyone but the program itself, through the disk
        // that went: on the disk come back no one holds it.
        if (look.state == LockState::Free && gbNames_This_Program(look)) {
            LockTry t = mTry_Lock(fdThere, h.sFolder);
            fdLock = t.fdLock;
            bNot_Writable = fdLock < 0 && mbNot_Writable(t.taken);
            if (bNot_Writable) {
                iNot_Writable = t.taken.iError;
                sWhat = "it cannot be written (" + std::to_string(iNot_Writable) + ")";
            } else {
                sWhat = t.sWho.empty() ? "its lock cannot be taken" : t.sWho;
            }
        }
        if (fdLock < 0) {
            ::close(fdThere);
            if (sWhat != h.sThere_Told) {
                h.sThere_Told = sWhat;
                const char* sTitle = bNot_Writable ? kCannot_Be_Written_Title : kNot_Own_Folder_Title;
                const std::string sText =
                    bNot_Writable ? gsOwn_Folder_Not_Writable_Text(h.sFolder, iNot_Writable)
                                  : gsNot_Own_Folder_Text(h.sFolder, msWhy_Gone(why, iError), sWhat);
                gAfter_Handlers(nullptr, [sTitle, sText] {
                    gMsgBox(MsgBoxKind::Critical, sTitle, QString::fromStdString(sText), nullptr,
                            MsgBoxOrigin::Own_Message);
                });
            }
            return false;
        }
    }
    if (::dup3(fdThere, h.fdFolder, O_CLOEXEC) < 0) {
        gLet_Go_of_Lock(fdThere, fdLock, kLock_File_Name);
        ::close(fdThere);
        return false;
    }
    ::close(fdThere);
    // Another mount now, perhaps another folder: looked up afresh.
    gName_Taken_At(h.fdFolder, h.sFolder);
    h.sThere_Told.clear();
    if (bSame)
        return true; // the same folder, reached again through a mount of its path
    // The lock on the disk that went is let go only now that the new one is held.
    if (h.fdLock >= 0)
        ::close(h.fdLock);
    h.fdLock = fdLock;
    h.sHolder_Told.clear();
    h.seen = {};
    // Also after a lock lost to another program before the disk went, which set the log aside.
    h.bUnreachable = false;
    gSet_Dropped_Message_Log(msDropped_Message_Log(h.sIn_Use));
    gData_Folder_Back(gsFolder_Back_Note(h.sFolder));
    return true;
}

// Whether the held folder can be reached now, taken back first when the folder at its path is its
// own come back: Unreachable::No when it can. While it cannot, the dropped boxes' log goes to
// standard error only and the path is looked at every few seconds, whether or not a file waits to
// be saved; a disk that went is noted, so that the search makes no data folder at its path.
Unreachable mReach(HeldFolder& h, int& iError) {
    const bool bWas_Unreachable = h.bUnreachable;
    const Unreachable why = mUnreachable(h, iError);
    const bool bReachable = why == Unreachable::No || mbTake_Back(h, why, iError);
    if (!bReachable && !bWas_Unreachable)
        h.sSession_When_Gone = giSession_Number > 0
                                   ? std::to_string(giSession_Number) + " " + gsSession_Platform
                                   : std::string();
    if (bReachable == h.bUnreachable) {
        h.bUnreachable = !bReachable;
        if (h.fdLock >= 0)
            gSet_Dropped_Message_Log(bReachable ? msDropped_Message_Log(h.sIn_Use) : QString());
    }
    std::vector<std::string>& gone = gData_Folders_Gone;
    if (!bReachable) {
        if (why == Unreachable::Detached && std::find(gone.begin(), gone.end(), h.sFolder) == gone.end())
            gone.push_back(h.sFolder);
        mStart_Looking();
        return why;
    }
    mStop_Looking();
    if (why != Unreachable::No || bWas_Unreachable) {
        std::erase(gone, h.sFolder);
        h.sSession_When_Gone.clear();
        // Not in the middle of the write or read that reached it.
        gAfter_Handlers(nullptr, [] { gCall(gShell_Hooks.gData_Folder_Reached_Again); });
    }
    return Unreachable::No;
}

// The timer's look at the held folder's path; it raises no box itself.
void mLook_Again() {
    HeldFolder& h = held();
    if (!mbIn_Use(h)) {
        mStop_Looking();
        return;
    }
    int iError = 0;
    mReach(h, iError);
}

// What the writes and reads of the data folder fail with while it cannot be reached (why).
EngineError mUnreachable_Error(const HeldFolder& h, Unreachable why, int iError) {
    switch (why) {
    case Unreachable::Not_Answering:
        return iError == EIO
                   ? EngineError{57, "Device I/O error"}
                   : EngineError{68, "Device unavailable (" + std::string(std::strerror(iError)) + ")"};
    case Unreachable::Detached:
        return {68, "Device unavailable (the disk or share holding the data folder is no longer mounted)"};
    case Unreachable::Elsewhere:
        return {76, "Path not found (the data folder is not at " + h.sFolder + " any more)"};
    case Unreachable::Removed:
    case Unreachable::No:
        break;
    }
    return {0, {}};
}

// The engine's check before each write in the data folder.
bool mbMay_Write(EngineError& error) {
    HeldFolder& h = held();
    if (!mbIn_Use(h))
        return true;
    int iError = 0;
    const Unreachable why = mReach(h, iError);
    // A removed folder's write fails on its own: the folder is not found.
    if (why == Unreachable::Removed)
        return true;
    if (why != Unreachable::No) {
        error = mUnreachable_Error(h, why, iError);
        return false;
    }
    if (mbKeep_Own_Lock(h, true))
        return true;
    error = gLock_Write_Error(h.seen);
    return false;
}

// The engine's check before the data folder is read: while the folder cannot be reached, the read
// is refused and one box says why, once for all the reads of one act of the operator's.
bool mbMay_Read() {
    HeldFolder& h = held();
    if (!mbIn_Use(h))
        return true;
    int iError = 0;
    const Unreachable why = mReach(h, iError);
    if (why == Unreachable::No || why == Unreachable::Removed)
        return true;
    static bool bPosted = false;
    if (!bPosted) {
        bPosted = true;
        const std::string sText = gsData_Folder_Not_Read_Text(mUnreachable_Error(h, why, iError));
        gAfter_Handlers(nullptr, [sText] {
            gMsgBox(MsgBoxKind::Critical, kData_Folder_Not_Read_Title, QString::fromStdString(sText), nullptr,
                    MsgBoxOrigin::Own_Message);
            bPosted = false;
        });
    }
    return false;
}

} // namespace

bool gbTake_Data_Folder() {
    mbRefused() = false;
    gSet_Data_Folder_Write_Check(mbMay_Write);
    gSet_Data_Folder_Reach_Check(mbMay_Read);
    HeldFolder& h = held();
    // Taken back first when it is back at its path; a disk still gone is noted for the search.
    if (mbIn_Use(h)) {
        int iError = 0;
        mReach(h, iError);
    }
    const std::string sFolder = gsSearch_Data_Folder();
    if (mbHolds(h, sFolder)) {
        if (!mbKeep_Own_Lock(h, false)) {
            gUse_Data_Folder({});
            mRelease(h);
            return false;
        }
        h.sFolder = sFolder;
        mUse(h);
        return true;
    }
    // Neither the folder left nor the one found is used until the found one's lock is held.
    gUse_Data_Folder({});
    mMove() = {h.fdFolder >= 0 ? h.sFolder : std::string(), sFolder, gLook_at_Folder_Left(h.fdFolder)};
    if (mMove().left.reach == Reach::Detached)
        mMove().left.sSession_Left = h.sSession_When_Gone;
    HeldFolder taken;
    bool bTaken = false;
    // Nothing is written anywhere else, least of all at the file system's root.
    if (sFolder.empty())
        mRefuse(kCannot_Be_Written_Title, gsNo_Data_Folder_Text());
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
    mUse(h);
    gTell_Folder_Passed_Over(move.sLeft, sFolder, move.left);
    return true;
}

Held_Folder_Stat gSet_Held_Folder_Stat(Held_Folder_Stat pStat) {
    return std::exchange(mpFolder_Stat(), pStat ? pStat : ::fstat);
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
