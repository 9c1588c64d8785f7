#include "data_folder/data_folder_lock.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "data_folder/data_folder_lock_texts.h"
#include "data_folder/data_folder_reach.h"
#include "data_folder/data_folder_room.h"
#include "data_folder/data_folder_saves.h"
#include "data_folder/data_folder_search.h"
#include "data_folder/folder_passed_over.h"
#include "data_folder/held_data_folder.h"
#include "data_folder/lock_file.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "engine/saved_contents.h"
#include "platform/descriptor_paths.h"
#include "platform/dropped_message_log.h"
#include "platform/event_handlers.h"
#include "platform/file_system_questions.h"
#include "platform/message_box.h"
#include "platform/stop_requests.h"

namespace ty {

namespace {

void mRelease(HeldFolder& h);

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

// Takes sFolder's lock into taken, or tells the operator why not and returns false. The search has
// just had the folder answer.
bool mbLock(const std::string& sFolder, HeldFolder& taken) {
    struct Taking {
        int fdFolder = -1;
        int iError = ETIMEDOUT;
        LockTry t;
    };
    auto taking = std::make_shared<Taking>();
    const std::string sFile_System = gsFile_System_at(sFolder);
    const bool bAnswered = gbAsk_There(sFile_System, [taking, sFolder] {
        taking->fdFolder = gTold(::open(sFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        taking->iError = taking->fdFolder < 0 ? errno : 0;
        if (taking->fdFolder >= 0)
            taking->t = gTry_Lock(taking->fdFolder, sFolder);
    });
    if (!bAnswered) {
        // What it opens and takes late is let go there, in its turn.
        gAsk_File_System({sFile_System,
                          [taking] {
                              gLet_Go_of_Lock(taking->fdFolder, taking->t.fdLock, kLock_File_Name);
                              if (taking->fdFolder >= 0)
                                  ::close(taking->fdFolder);
                          },
                          {},
                          true},
                         FileSystemWait::None());
        mRefuse(kCannot_Be_Written_Title, gsCannot_Be_Written_Text(sFolder, ETIMEDOUT));
        return false;
    }
    taken.fdFolder = taking->fdFolder;
    if (taken.fdFolder < 0) {
        mRefuse(kCannot_Be_Written_Title, gsCannot_Be_Written_Text(sFolder, taking->iError));
        return false;
    }
    LockTry t = std::move(taking->t);
    if (t.fdLock < 0) {
        mRefuse(t.sTitle, t.sText);
        return false;
    }
    taken.sFolder = sFolder;
    taken.fdLock = t.fdLock;
    std::erase(gData_Folders_Gone, sFolder);
    return true;
}

// Lets go of the folder's lock, removing its lock file when it is this program's own, and closes
// both, on sFile_System, the folder's own file system, after every call queued there before: it may
// not answer.
// The file system the last let-go was queued on: the program's end waits for it there.
std::string gsLast_Let_Go;

void mLet_Go(int fdFolder, int fdLock, const std::string& sFile_System) {
    if (fdFolder < 0 && fdLock < 0)
        return;
    const auto let_go = [fdFolder, fdLock]() mutable {
        gLet_Go_of_Lock(fdFolder, fdLock, kLock_File_Name);
        if (fdFolder >= 0)
            ::close(fdFolder);
    };
    gsLast_Let_Go = sFile_System;
    if (gAsk_File_System({sFile_System, let_go, {}, true}, FileSystemWait::None()) == Asked::Not_Asked) {
        // No thread to be had: the hold goes with the descriptors, left open; no program holds the
        // lock file left.
    }
}

void mRelease(HeldFolder& h) {
    gStop_Looking();
    // The lock is let go on the lane its take's saves ran on, behind them, which read its
    // descriptor: the program's descriptor may name another file system by now (a stick pulled
    // leaves no mount to name it by).
    const std::string sFile_System =
        h.pTake ? h.pTake->sFile_System : gsFile_System_of(h.fdFolder >= 0 ? h.fdFolder : h.fdLock);
    gEnd_Take(h);
    if (h.fdFolder >= 0)
        gName_Taken_At(h.fdFolder, {});
    // A call left behind on a mount the folder was taken again from (a save's, a removal) may still
    // change the folder: the lock, and its file, stay until every such call has answered.
    gAfter_Left_Behind_Calls([fdFolder = h.fdFolder, fdLock = h.fdLock, sFile_System] {
        mLet_Go(fdFolder, fdLock, sFile_System);
    });
    h = HeldFolder{};
}

// The held folder is the data folder from now on, reached through the route its descriptor gives.
void mUse(HeldFolder& h) {
    gUse_Data_Folder(gsHeld_Data_Folder_Route());
    h.sIn_Use = gsData_Folder;
    // Its route tells a person nothing.
    gsData_Folder_Path = h.sFolder;
    gName_Taken_At(h.fdFolder, h.sFolder);
    // Its questions go to the file system it was taken on, as named now.
    gKeep_Take(h);
}

} // namespace

HeldFolder& gHeld_Folder() {
    static HeldFolder h;
    // However the program ends by its own exit, its lock goes with it. A let-go still queued on the
    // folder's thread is waited for, as long as its file system answers: an end that cut it short
    // would leave the lock file behind. A stop waits no longer than its time for its waits; should the
    // let-go not be done by then, or a call left behind on a mount the folder was taken again from
    // still wait there, a thread of the program still waits in that file system, and the program ends
    // here, as its watchdog would, its stop having said what it did not save: nothing after this may
    // wait for that thread (the exit's leak check stops every thread first).
    static struct AtExit {
        ~AtExit() {
            const FileSystemClock::time_point longest =
                FileSystemClock::now() + std::chrono::seconds(giSTOP_LONGEST_SECONDS);
            // A call left behind on a mount the folder was taken again from may still change the
            // folder: the program lingers, its windows gone, the folder and its lock kept, and acts
            // on its answer as it runs, every file made as it must be, until that is confirmed or the
            // stop's bound has passed. Meanwhile a program started on the folder is told this one is
            // still ending.
            if (!gbLeft_Behind_Settled()) {
                const FileSystemClock::time_point until = mWaits_Until(longest, longest);
                gShow_Process_Ending();
                while (!gbLeft_Behind_Settled() && FileSystemClock::now() < until) {
                    gbFile_Systems_Done(
                        std::min(until, FileSystemClock::now() + std::chrono::milliseconds(20)));
                    gTake_File_System_Answers_Now();
                    gRetry_Left_Behind_Due();
                }
            }
            mRelease(h);
            // The let-go, queued behind whatever the folder's thread still does there, is waited for
            // while its file system answers, however slowly (a stick whose flush takes seconds), up to
            // the stop's bound; not past the silence once it shows no sign of answering. A let-go still
            // held back by a call left behind goes once that call answers, while time is left; else the
            // lock stays with the process, whose end lets it go, its file left for the next program to
            // take over.
            FileSystemClock::time_point until =
                mWaits_Until(FileSystemClock::now() + kFile_System_Silence, longest);
            bool bDone = false;
            for (;;) {
                const FileSystemClock::time_point step =
                    std::min(until, FileSystemClock::now() + std::chrono::milliseconds(20));
                bDone = !gbLeft_Behind_Calls() &&
                        (gsLast_Let_Go.empty() || gbFile_System_Done(gsLast_Let_Go, step)) &&
                        gbFile_Systems_Done(step);
                if (bDone || FileSystemClock::now() >= until)
                    break;
                gTake_File_System_Answers_Now();
                if (!gsLast_Let_Go.empty() && !gbFile_System_Silent(gsLast_Let_Go))
                    until = std::max(until, mWaits_Until(FileSystemClock::now() + kFile_System_Silence -
                                                             gFile_System_Waited(gsLast_Let_Go),
                                                         longest));
            }
            if (!bDone && gbStop_Requested())
                ::_exit(gbData_Folder_Refused() ? 1 : 0);
        }
        // How long the exit may wait on the folder: until t, no later than longest (the stop's bound
        // from the exit; an exit of the program's own is given as long), nor than the stop's own
        // bound from its request, the watchdog moved on to follow.
        static FileSystemClock::time_point mWaits_Until(FileSystemClock::time_point t,
                                                        FileSystemClock::time_point longest) {
            t = std::min(t, longest);
            if (!gbStop_Requested())
                return t;
            gStop_Waits_Longer(t);
            return std::min(t, gStop_Waits_Until());
        }
    } at_exit;
    return h;
}

bool gbIn_Use(const HeldFolder& h) {
    return h.fdFolder >= 0 && gsData_Folder == h.sIn_Use;
}

std::string gsWhere_Held_Now(const HeldFolder& h) {
    const std::string sShown = gsShown(gDescriptor_Place(h.fdFolder));
    return sShown.empty() ? h.sFolder : sShown;
}

QString gsDropped_Message_Log_In(const std::string& sData_Folder) {
    return QFile::decodeName(QByteArray::fromStdString(sData_Folder + "/" + kDropped_Messages_File_Name));
}

LockTry gTry_Lock(int fdFolder, const std::string& sFolder) {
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

// Another program that holds the folder now, or a lock that cannot be judged, is told in one box
// (at a save: which program and what to do, once while it lasts; at the station selection: the
// refusal, as at the start); a lock taken again is told in one box too. When no lock file can be
// made at all, the folder cannot be written either: true, and the write that follows fails for
// that reason and is told. A look at the lock that fails (a share that does not answer) tells
// nothing of it: the hold is kept, the write goes on and fails or not on its own, and the next
// check looks again.
bool gbKeep_Own_Lock(HeldFolder& h, bool bAt_Save, std::optional<OwnLock> own) {
    if (!own)
        own = gLook_at_Held_Lock(h);
    if (!own || *own == OwnLock::NotLooked)
        return true;
    if (*own == OwnLock::InPlace) {
        h.seen = {};
        return true;
    }
    const bool bWas_Lost = h.fdLock < 0;
    const std::string sFolder = gsWhere_Held_Now(h);
    const std::string sLock_File = sFolder + "/" + kLock_File_Name;
    auto tried = std::make_shared<LockTry>();
    // Through the take's own descriptor when there is one: the program's may lead elsewhere by the
    // time a slow share answers. And on its lane, where its saves read the lock's descriptor: the
    // lock's close goes behind them.
    const std::shared_ptr<FolderTake> take = h.pTake;
    const int fdFolder = take ? take->fdFolder : h.fdFolder;
    const std::string sFile_System = take ? take->sFile_System : gsHeld_Folder_File_System();
    // Not answered in time tells nothing of the lock: the hold is kept, and the next check looks again.
    if (!gbAsk_There(sFile_System,
                     [tried, take, fdFolder, sFolder] { *tried = gTry_Lock(fdFolder, sFolder); })) {
        // A lock it takes late is held by no one here: let go there, in its turn, so that the next
        // check takes the folder's lock again.
        gAsk_File_System({sFile_System,
                          [tried, take, fdFolder] {
                              if (tried->fdLock >= 0)
                                  gLet_Go_of_Lock(fdFolder, tried->fdLock, kLock_File_Name);
                          },
                          {},
                          true},
                         FileSystemWait::None());
        return true;
    }
    LockTry& t = *tried;
    if (t.fdLock >= 0) {
        // The hold on the old lock goes only now that a new one is held.
        gClose_There(sFile_System, h.fdLock);
        h.fdLock = t.fdLock;
        if (h.pTake)
            gSet_Take_Lock(*h.pTake, h.fdLock);
        h.sHolder_Told.clear();
        if (bWas_Lost)
            gSet_Dropped_Message_Log(gsDropped_Message_Log_In(h.sIn_Use));
        const std::string sText = gsLock_Taken_Again_Text(h.seen, bWas_Lost, sFolder, sLock_File);
        h.seen = {};
        if (bAt_Save)
            gAfter_Handlers(nullptr, [sText] {
                gShow_Notice(MsgBoxKind::Warning, kLock_Taken_Again_Title, QString::fromStdString(sText),
                             MsgBoxOrigin::Own_Message);
            });
        else
            gShow_Notice(MsgBoxKind::Warning, kLock_Taken_Again_Title, QString::fromStdString(sText),
                         MsgBoxOrigin::Own_Message);
        return true;
    }
    // Put back at its place meanwhile (moved aside and back): this program's own after all.
    if (gLook_at_Held_Lock(h) == OwnLock::InPlace) {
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
    gClose_There(sFile_System, h.fdLock);
    h.fdLock = -1;
    if (h.pTake)
        gSet_Take_Lock(*h.pTake, -1);
    // Nothing more is written into a folder that another program may be using: the dropped boxes'
    // log goes to standard error only until the lock is this program's again.
    if (!bWas_Lost)
        gSet_Dropped_Message_Log({});
    if (t.sWho != h.sHolder_Told) {
        h.sHolder_Told = t.sWho;
        const LockBox box = gFolder_Taken_Box(h.seen, sFolder, sLock_File, t.sWho);
        gAfter_Handlers(nullptr, [box] {
            gShow_Notice(MsgBoxKind::Critical, box.sTitle, QString::fromStdString(box.sText),
                         MsgBoxOrigin::Own_Message);
        });
    }
    return false;
}

void gInstall_Data_Folder() {
    DataFolderRoom room;
    // Each call the engine's file routines make there counts as an answer of its file system.
    room.fCall_Answered = gFile_System_Call_Answered;
    gInstall_Data_Folder_Saves(room);
    gInstall_Data_Folder_Reach(room);
    gData_Folder_Room() = std::move(room);
}

bool gbTake_Data_Folder() {
    mbRefused() = false;
    HeldFolder& h = gHeld_Folder();
    // The results still on their way to the folder held are waited for first, in the act's window:
    // nothing the search asks of that folder comes before them.
    if (gbSaves_Waiting())
        gbData_Folder_Saves_Done();
    // Taken back first when it is back at its path; a disk still gone is noted for the search.
    gLook_at_Held_Folder(h);
    // The folder held is never left for another while its calls complete, however slowly, nor while
    // results wait to be saved there: not answered in time (the operator gave up the wait), it is
    // kept as it is.
    bool bKept = false;
    const std::string sFolder = gsSearch_Data_Folder([&h, &bKept](const std::string& sData_Folder) {
        bKept = h.fdFolder >= 0 && sData_Folder == h.sFolder && !gbDetached(h) &&
                (gbSaves_Waiting() || !gbFile_System_Silent(gsHeld_File_System(h)));
        return bKept;
    });
    if (bKept || gbHeld_Folder_At(h, sFolder)) {
        if (!gbKeep_Own_Lock(h, false)) {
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
    // Taken afresh, not taken back: what a folder at its path had to hold says nothing of this one.
    gForget_Must_Hold_Of(sFolder);
    h = std::move(taken);
    mUse(h);
    gTell_Folder_Passed_Over(move.sLeft, sFolder, move.left);
    return true;
}

bool gbData_Folder_Refused() {
    return mbRefused();
}

void gRelease_Data_Folder() {
    if (!gsData_Folder.empty() && gsData_Folder == gsHeld_Data_Folder_Route())
        gUse_Data_Folder({});
    mRelease(gHeld_Folder());
}

std::string gsHeld_Data_Folder_Route() {
    const HeldFolder& h = gHeld_Folder();
    if (h.fdFolder < 0)
        return {};
    // Read from /proc alone: following the link would ask the folder's file system.
    const std::string sThrough_Folder = "/proc/self/fd/" + std::to_string(h.fdFolder);
    char c = 0;
    return ::readlink(sThrough_Folder.c_str(), &c, 1) > 0 ? sThrough_Folder : h.sFolder;
}

std::string gsHeld_Data_Folder_Found() {
    return gHeld_Folder().fdFolder >= 0 ? gHeld_Folder().sFolder : std::string();
}

} // namespace ty
