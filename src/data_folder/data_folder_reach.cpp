#include "data_folder/data_folder_reach.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <utility>

#include "data_folder/data_folder_hooks.h"
#include "data_folder/data_folder_lock_texts.h"
#include "data_folder/data_folder_room.h"
#include "data_folder/data_folder_saves.h"
#include "data_folder/data_folder_search.h"
#include "data_folder/folder_come_back.h"
#include "data_folder/held_data_folder.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "engine/saved_contents.h"
#include "engine/text_files.h"
#include "platform/descriptor_paths.h"
#include "platform/dropped_message_log.h"
#include "platform/event_handlers.h"
#include "platform/file_system_questions.h"
#include "platform/message_box.h"
#include "platform/mount_table_watch.h"
#include "platform/precise_timer.h"
#include "platform/share_wait.h"
#include "platform/stop_deadline.h"

namespace ty {

namespace {

// Set while a take-back may wait for its file systems inside a handler (gReach_Waiting).
bool mbWaits_In_Handler = false;

// Whether what the held folder's reach asks is waited for here: not inside a handler, where the
// stations' items wait meanwhile, but within an act, off the program's thread, at the stop, and
// where the caller waits of its own.
bool mbMay_Wait() {
    return !gbInside_Handler() || gbAsked_Here() || gbStop_Requested() || mbWaits_In_Handler;
}

Held_Folder_Stat& mpFolder_Stat() {
    static Held_Folder_Stat pStat = ::fstat;
    return pStat;
}

// A descriptor a question opened itself, closed with the last copy of its answer: the program's
// thread takes it only when the answer came in time.
using OpenedHere = std::shared_ptr<const int>;

OpenedHere mOpened_Here(int fd) {
    if (fd < 0)
        return {};
    return OpenedHere(new int(fd), [](const int* p) {
        ::close(*p);
        delete p;
    });
}

} // namespace

std::string gsHeld_File_System(const HeldFolder& h) {
    return gsFile_System_of(h.fdFolder);
}

namespace {

// What the held folder's file system answers of the folder open at fdFolder, and of this
// program's lock (held at fdLock, -1 when none is) when bLook_at_Lock.
void mAnswer_Held(int fdFolder, int fdLock, Held_Folder_Stat pStat, bool bLook_at_Lock, HeldAnswer& answer) {
    if (gTold(pStat(fdFolder, &answer.st)) != 0) {
        answer.iError = errno;
        return;
    }
    if (!bLook_at_Lock)
        return;
    int iError = 0;
    answer.own = gLook_at_Own_Lock(fdFolder, fdLock, kLock_File_Name, iError);
    answer.bLock_Looked = true;
}

// Asks the held folder's file system about the folder, and about this program's lock file in it
// when bLook_at_Lock, in one question, on its lane within the patience, whatever the disk; at once
// where it is asked here (off the program's thread).
HeldAnswer mAsk_Held(const HeldFolder& h, bool bLook_at_Lock) {
    const std::string sFile_System = gsHeld_File_System(h);
    auto answer = std::make_shared<HeldAnswer>();
    const int fdFolder = h.fdFolder, fdLock = h.fdLock;
    if (!gbAsk_There(sFile_System, [answer, fdFolder, fdLock, pStat = mpFolder_Stat(), bLook_at_Lock] {
            mAnswer_Held(fdFolder, fdLock, pStat, bLook_at_Lock, *answer);
        }))
        return {};
    answer->bAnswered = true;
    return *answer;
}

// What stands at the held folder's path: the folder there, opened, and its lock file; and, when
// asked with what this program saved, whether it is this program's folder come back.
struct PathAnswer {
    bool bAnswered = false; // in time
    OpenedHere fdThere;     // null: no folder there
    bool bStat = false;
    struct stat st {};
    LockLook look;
    ComeBack back;
};

PathAnswer mAsk_Path(const std::string& sFolder, std::optional<SavedContents> saved = std::nullopt) {
    auto answer = std::make_shared<PathAnswer>();
    if (!gbAsk_There(gsFile_System_at(sFolder), [answer, sFolder, saved] {
            answer->fdThere = mOpened_Here(gTold(::open(sFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)));
            if (!answer->fdThere)
                return;
            answer->bStat = gTold(::fstat(*answer->fdThere, &answer->st)) == 0;
            answer->look = gLook_at_Lock(*answer->fdThere, kLock_File_Name);
            if (saved)
                answer->back = gLook_at_Come_Back(*answer->fdThere, answer->look, *saved);
        }))
        return {};
    answer->bAnswered = true;
    return *answer;
}

bool mbBy_Path(const HeldFolder& h) {
    return h.sIn_Use == h.sFolder;
}

} // namespace

bool gbDetached(const HeldFolder& h) {
    // From the kernel's tables alone: a folder removed from a disk that answers slowly is not asked.
    return !mbBy_Path(h) && gbDescriptor_Detached(h.fdFolder);
}

namespace {

// A mount was added or removed on the way to the folder's path since it was last looked at there.
bool mbPath_Changed(const HeldFolder& h) {
    return !h.mounts_Looked || gMounts_Over(h.sFolder) != *h.mounts_Looked;
}

// Why the held folder could not be reached when it was last found so.
struct WhyGone {
    Unreachable why = Unreachable::No;
    int iError = 0;
};
WhyGone gLast_Why;

// Whether the held folder can be reached now: the kernel's tables are asked before its file
// system, which may not answer for long on a share that hangs.
Unreachable mUnreachable(const HeldFolder& h, int& iError, HeldAnswer& held, bool bLook_at_Lock,
                         const HeldAnswer* pAnswered) {
    if (gbDetached(h))
        return Unreachable::Detached;
    // A share that does not answer is asked only by its look, without waiting.
    if (!pAnswered && h.reach == HeldReach::Not_Answering && !gbAsked_Here()) {
        iError = gLast_Why.iError;
        return Unreachable::Not_Answering;
    }
    held = pAnswered ? *pAnswered : mAsk_Held(h, bLook_at_Lock);
    if (!held.bAnswered && !gbAsked_Here()) {
        // A share that answers slowly is not one that does not answer: only its silence says so
        // (file_system_questions.h), and a call that failed. One that did not answer stays so.
        if (h.reach == HeldReach::Reachable && !gbFile_System_Silent(gsHeld_File_System(h)))
            return Unreachable::No;
        iError = h.reach == HeldReach::Not_Answering ? gLast_Why.iError : ETIMEDOUT;
        return Unreachable::Not_Answering;
    }
    if (!held.bAnswered || held.iError != 0) {
        iError = held.bAnswered ? held.iError : ETIMEDOUT;
        return Unreachable::Not_Answering;
    }
    if (held.st.st_nlink == 0)
        return Unreachable::Removed;
    if (!mbBy_Path(h))
        return Unreachable::No;
    // Without /proc the folder is reached by its path, which must still lead to it.
    const PathAnswer there = mAsk_Path(h.sFolder);
    return there.bAnswered && there.bStat && there.st.st_dev == held.st.st_dev &&
                   there.st.st_ino == held.st.st_ino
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

// What a take-back needs to know of the folder at the held folder's path: what stands there, whether
// it is the held folder itself (bSame), and the lock tried there when it is the program's own come
// back (fdLock, or why it was not taken).
struct BackAnswer {
    PathAnswer there;
    bool bSame = false;
    int fdLock = -1;
    NotTakenBack not_Taken;
};

// The answer a take-back asked inside a handler, where nothing waits on a file system: asked without
// waiting, each part filled on its lane, and taken once the path's part has answered. The
// held folder's own part (whether the path leads to it) is waited for the patience at most, as a
// take-back that waits does.
struct PreparedBack {
    std::string sFolder;
    const FolderTake* pTake = nullptr;
    Unreachable why = Unreachable::No;
    std::string sThere_File_System;
    std::optional<SavedContents> saved;
    FileSystemClock::time_point asked;
    // Read and written on the program's thread; each part's fields written on its lane before.
    bool bPath_Done = false;
    bool bHeld_Asked = false, bHeld_Done = false;
    BackAnswer answer;
    HeldAnswer held;
};
std::shared_ptr<PreparedBack> mpPrepared;

// The lock a take-back took at the path and does not use is let go there, in its turn.
void mLet_Go_There(const std::string& sFile_System, const OpenedHere& fdThere, int& fdLock) {
    if (fdLock < 0 || !fdThere)
        return;
    gAsk_File_System(
        {sFile_System,
         [fdThere = ::fcntl(*fdThere, F_DUPFD_CLOEXEC, 0), fdLock = std::exchange(fdLock, -1)]() mutable {
             gLet_Go_of_Lock(fdThere, fdLock, kLock_File_Name);
             if (fdThere >= 0)
                 ::close(fdThere);
         },
         {},
         true},
        FileSystemWait::None());
}

// A prepared answer no take-back takes: once its path's part has run, the lock it took is let go.
void mDrop_Prepared(const std::shared_ptr<PreparedBack>& p) {
    if (mpPrepared == p)
        mpPrepared.reset();
    if (p && p->bPath_Done)
        mLet_Go_There(p->sThere_File_System, p->answer.there.fdThere, p->answer.fdLock);
}

// What stands at sFolder (the held folder's path), and the lock tried there when it is this
// program's own folder come back, in one question on the path's file system.
void mAnswer_Path_And_Lock(const std::string& sFolder, const std::optional<SavedContents>& saved,
                           BackAnswer& a) {
    a.there.bAnswered = true;
    a.there.fdThere = mOpened_Here(gTold(::open(sFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)));
    if (!a.there.fdThere)
        return;
    a.there.bStat = gTold(::fstat(*a.there.fdThere, &a.there.st)) == 0;
    a.there.look = gLook_at_Lock(*a.there.fdThere, kLock_File_Name);
    if (saved)
        a.there.back = gLook_at_Come_Back(*a.there.fdThere, a.there.look, *saved);
    a.not_Taken = gNot_Taken_Back(sFolder, a.there.back, a.there.look);
    if (!a.there.back.bTake)
        return;
    const LockTry t = gTry_Lock(*a.there.fdThere, sFolder);
    a.fdLock = t.fdLock;
    // The folder's own, back on a disk that cannot be written (a write-protect switch, a disk mounted
    // read-only): why its lock cannot be made there.
    if (a.fdLock < 0)
        a.not_Taken = mbNot_Writable(t.taken) ? gOwn_Folder_Not_Writable(sFolder, t.taken.iError,
                                                                         a.there.back.lock == ThereLock::Own)
                                              : gLock_Not_Taken(sFolder, t.sWho);
}

// The take-back p was asked inside a handler for h and why a moment ago, of the path's file system
// now.
bool mbFor_Now(const PreparedBack& p, const HeldFolder& h, Unreachable why,
               const std::string& sThere_File_System) {
    return p.sFolder == h.sFolder && p.pTake == h.pTake.get() && p.why == why &&
           p.sThere_File_System == sThere_File_System &&
           FileSystemClock::now() - p.asked <
               std::chrono::duration_cast<FileSystemClock::duration>(kCheck_Again_After);
}

// Whether the folder at the path is the held folder itself: only asked of a folder that answered.
bool mbSame(const HeldAnswer& held, const PathAnswer& there) {
    return held.bAnswered && held.iError == 0 && there.bStat && held.st.st_dev == there.st.st_dev &&
           held.st.st_ino == there.st.st_ino;
}

// A take-back prepared inside a handler, taken as a look's answer: its lock passes to the look.
void mTake_Prepared(PreparedBack& p, BackAnswer& a) {
    a = std::move(p.answer);
    p.answer.fdLock = -1;
}

// The folder at the path is the held one after all (a.bSame): the lock taken there is let go.
void mLet_Go_If_Same(const std::string& sThere_File_System, BackAnswer& a) {
    if (a.bSame)
        mLet_Go_There(sThere_File_System, a.there.fdThere, a.fdLock);
}

// This program's own folder come back at the path: its lock is taken there, or why not is told in
// a.not_Taken.
void mTry_Lock_There(const HeldFolder& h, const std::string& sThere_File_System, BackAnswer& a) {
    auto t = std::make_shared<LockTry>();
    if (gbAsk_There(sThere_File_System, [t, fdThere = *a.there.fdThere, sFolder = h.sFolder] {
            *t = gTry_Lock(fdThere, sFolder);
        })) {
        a.fdLock = t->fdLock;
        if (a.fdLock < 0)
            a.not_Taken = mbNot_Writable(t->taken)
                              ? gOwn_Folder_Not_Writable(h.sFolder, t->taken.iError,
                                                         a.there.back.lock == ThereLock::Own)
                              : gLock_Not_Taken(h.sFolder, t->sWho);
    } else {
        // A lock it takes late is held by no one here: let go there, in its turn.
        gAsk_File_System({sThere_File_System,
                          [t, fdThere = ::fcntl(*a.there.fdThere, F_DUPFD_CLOEXEC, 0)]() mutable {
                              gLet_Go_of_Lock(fdThere, t->fdLock, kLock_File_Name);
                              if (fdThere >= 0)
                                  ::close(fdThere);
                          },
                          {},
                          true},
                         FileSystemWait::None());
    }
}

// The path asked now, and waited for, within the patience: false when it did not answer in time.
bool mbAsk_Path_Now(const HeldFolder& h, Unreachable why, const std::string& sThere_File_System,
                    BackAnswer& a) {
    // A folder that did not answer is not asked again, nor one detached (its share may hold).
    const bool bAsk_Held = why != Unreachable::Not_Answering && why != Unreachable::Detached;
    a.there = mAsk_Path(h.sFolder, gSaved_Contents());
    if (!a.there.bAnswered || !a.there.fdThere)
        return a.there.bAnswered;
    a.bSame = bAsk_Held && a.there.bStat && mbSame(mAsk_Held(h, false), a.there);
    if (a.bSame)
        return true;
    a.not_Taken = gNot_Taken_Back(h.sFolder, a.there.back, a.there.look);
    if (a.there.back.bTake)
        mTry_Lock_There(h, sThere_File_System, a);
    return true;
}

// Waited for: a take-back asked inside a handler of the same path comes first on that lane: waited
// for behind it, its answer is taken when it is one for now, or its lock let go before the path is
// asked again (the lock is this program's own there, which a new try would find taken).
bool mbAsk_Back_Waiting(HeldFolder& h, Unreachable why, const std::string& sThere_File_System,
                        BackAnswer& a) {
    if (const std::shared_ptr<PreparedBack> p = mpPrepared; p && p->sFolder == h.sFolder) {
        if (!p->bPath_Done && !gbAsk_There(p->sThere_File_System, [] {}))
            return false;
        p->bPath_Done = true;
        mpPrepared.reset();
        if (mbFor_Now(*p, h, why, sThere_File_System)) {
            mTake_Prepared(*p, a);
            a.bSame = why != Unreachable::Not_Answering && a.there.fdThere && a.there.bStat &&
                      mbSame(mAsk_Held(h, false), a.there);
            mLet_Go_If_Same(sThere_File_System, a);
            return true;
        }
        mDrop_Prepared(p);
    }
    return mbAsk_Path_Now(h, why, sThere_File_System, a);
}

// What a look inside a handler does with the take-back prepared: waits for it (one at a time: a path
// asked and not answered yet brings the take-back again once it answers; the held folder's part is
// waited for the patience at most), takes it (answered, and for now), or asks anew.
enum class PreparedStep { Wait, Take, Ask_Anew };
PreparedStep mPrepared_Step(const PreparedBack* p, const HeldFolder& h, Unreachable why,
                            const std::string& sThere_File_System, FileSystemClock::time_point now) {
    if (p && p->sFolder == h.sFolder && !p->bPath_Done)
        return PreparedStep::Wait;
    const bool bMine = p && mbFor_Now(*p, h, why, sThere_File_System);
    if (bMine && p->bHeld_Asked && !p->bHeld_Done && now - p->asked < kFile_System_Patience)
        return PreparedStep::Wait;
    return bMine ? PreparedStep::Take : PreparedStep::Ask_Anew;
}

// The take-back's questions asked without waiting: the path's answer brings the look again, which
// takes the answer then.
void mPrepare_Back(HeldFolder& h, Unreachable why, const std::string& sThere_File_System,
                   FileSystemClock::time_point now) {
    auto q = std::make_shared<PreparedBack>();
    q->sFolder = h.sFolder;
    q->pTake = h.pTake.get();
    q->why = why;
    q->sThere_File_System = sThere_File_System;
    q->saved = gSaved_Contents();
    q->asked = now;
    mpPrepared = q;
    // Once answered, the take-back goes on from what was answered, asking the held folder nothing
    // more: a share that hangs beneath a mount of its path would hold the look that asks it.
    const auto answered = [q] {
        HeldFolder& held = gHeld_Folder();
        if (mpPrepared != q || !gbIn_Use(held) || !gbUnreachable(held)) {
            mDrop_Prepared(q);
            return;
        }
        // The held folder's part not in by now counts as not answered: it is not asked again
        // here, where the program's thread would wait for it.
        int iError = 0;
        HeldAnswer now;
        const HeldAnswer none;
        gReach(held, iError, now, false,
               q->bHeld_Done                          ? &q->held
               : q->why != Unreachable::Not_Answering ? &none
                                                      : nullptr);
        // Not taken after all (the folder found otherwise): the lock it took there goes.
        if (mpPrepared == q)
            mDrop_Prepared(q);
    };
    // Not asked of a folder that did not answer, nor of one the kernel's tables show detached: its
    // share may hold any question, and its folder is not at the path whatever stands there.
    if (why != Unreachable::Not_Answering && why != Unreachable::Detached)
        q->bHeld_Asked = gAsk_File_System({gsHeld_File_System(h),
                                           [q, fdFolder = h.fdFolder, pStat = mpFolder_Stat()] {
                                               mAnswer_Held(fdFolder, -1, pStat, false, q->held);
                                               q->held.bAnswered = true;
                                           },
                                           [q, answered] {
                                               q->bHeld_Done = true;
                                               if (q->bPath_Done)
                                                   answered();
                                           }},
                                          FileSystemWait::None()) == Asked::Late;
    if (gAsk_File_System({sThere_File_System,
                          [q, sFolder = h.sFolder] { mAnswer_Path_And_Lock(sFolder, q->saved, q->answer); },
                          [q, answered] {
                              q->bPath_Done = true;
                              if (!q->bHeld_Asked || q->bHeld_Done)
                                  answered();
                              else
                                  // The held folder's part is waited for the patience at most.
                                  gSingle_Shot(static_cast<int>(kFile_System_Patience.count()), nullptr,
                                               [q, answered] {
                                                   if (!q->bHeld_Done)
                                                       answered();
                                               });
                          }},
                         FileSystemWait::None()) != Asked::Late)
        mpPrepared.reset();
}

// Inside a handler, nothing is waited for: the take-back is asked, and taken from a later look once
// answered (false until then).
bool mbAsk_Back_Later(HeldFolder& h, Unreachable why, const std::string& sThere_File_System, BackAnswer& a) {
    const std::shared_ptr<PreparedBack> p = mpPrepared;
    const auto now = FileSystemClock::now();
    switch (mPrepared_Step(p.get(), h, why, sThere_File_System, now)) {
    case PreparedStep::Wait:
        return false;
    case PreparedStep::Take:
        mpPrepared.reset();
        mTake_Prepared(*p, a);
        a.bSame = a.there.fdThere && p->bHeld_Done && mbSame(p->held, a.there);
        mLet_Go_If_Same(sThere_File_System, a);
        return true;
    case PreparedStep::Ask_Anew:
        break;
    }
    mDrop_Prepared(p);
    mPrepare_Back(h, why, sThere_File_System, now);
    return false;
}

// What a take-back needs, asked of the file systems: waited for (within an act, off the program's
// thread, at the stop, or where the caller is no handler), or, inside a handler, asked without
// waiting and taken from a later look once answered (false until then).
bool mbAsk_Back(HeldFolder& h, Unreachable why, const std::string& sThere_File_System, BackAnswer& a) {
    return mbMay_Wait() ? mbAsk_Back_Waiting(h, why, sThere_File_System, a)
                        : mbAsk_Back_Later(h, why, sThere_File_System, a);
}

// The folder held cannot be reached: when the folder at its path is the program's own come back
// (its disk or share put back, folder_come_back.h), that one is taken, its lock first, and reached
// through the same descriptor number, so that every path made from the data folder's route, and
// every file named as not saved, leads there now; true then. Anything else there is never
// written, and told once.
// A folder that does not answer is looked for there only when a mount on the way changed. Inside a
// handler nothing waits on a file system: what stands at the path is asked then, and the take-back
// made once it has answered.
bool mbTake_Back(HeldFolder& h, Unreachable why, int iError) {
    // What it asked inside a handler is taken once answered.
    if (why == Unreachable::Not_Answering && !mbBy_Path(h) && !mbPath_Changed(h) &&
        !(mpPrepared && mpPrepared->sFolder == h.sFolder && mpPrepared->why == why))
        return false;
    h.mounts_Looked = gMounts_Over(h.sFolder);
    // The path leads into the very file system that fails (a share whose calls fail, a disk with
    // I/O errors): what stands there is this program's own folder failing, and what its lock says
    // cannot be read from it meanwhile. Nothing there is judged; the box of the files not saved
    // tells the failure.
    if (why == Unreachable::Not_Answering && gsFile_System_at(h.sFolder) == gsFile_System_of(h.fdFolder))
        return false;
    const std::string sThere_File_System = gsFile_System_at(h.sFolder);
    BackAnswer back;
    if (!mbAsk_Back(h, why, sThere_File_System, back))
        return false;
    const PathAnswer& there = back.there;
    if (!there.fdThere) {
        h.sThere_Told.clear();
        h.not_Taken = {};
        return false;
    }
    const int fdThere = *there.fdThere;
    const bool bSame = back.bSame;
    int fdLock = back.fdLock;
    if (!bSame && fdLock < 0) {
        const NotTakenBack& not_taken = back.not_Taken;
        h.not_Taken = not_taken;
        if (not_taken.sWhy != h.sThere_Told) {
            h.sThere_Told = not_taken.sWhy;
            // A save under way (a lift's, whose check this is) waits as much as a marked one.
            const LockBox box = gNot_Taken_Back_Box(h.sFolder, msWhy_Gone(why, iError), not_taken,
                                                    gbFiles_Wait_to_Be_Saved());
            gAfter_Handlers(nullptr, [box] {
                gShow_Notice(MsgBoxKind::Critical, box.sTitle, QString::fromStdString(box.sText),
                             MsgBoxOrigin::Own_Message);
            });
        }
        return false;
    }
    // The lock left is closed on the lane its take's saves ran on, behind them.
    const std::string sLeft_File_System = h.pTake ? h.pTake->sFile_System : gsHeld_File_System(h);
    if (::dup3(fdThere, h.fdFolder, O_CLOEXEC) < 0) {
        gAsk_File_System({sThere_File_System,
                          [fdThere = ::fcntl(fdThere, F_DUPFD_CLOEXEC, 0), fdLock]() mutable {
                              gLet_Go_of_Lock(fdThere, fdLock, kLock_File_Name);
                              if (fdThere >= 0)
                                  ::close(fdThere);
                          },
                          {},
                          true},
                         FileSystemWait::None());
        return false;
    }
    // Another mount now, perhaps another folder: looked up afresh.
    gName_Taken_At(h.fdFolder, h.sFolder);
    h.sThere_Told.clear();
    h.not_Taken = {};
    // The box that told why the folder at its path was not taken is no longer true; as it was
    // raised, it goes once the station's current work is done.
    gAfter_Handlers(nullptr, [] {
        gWithdraw_Boxes(QString::fromLatin1(kNot_Own_Folder_Title));
        gWithdraw_Boxes(QString::fromLatin1(kCannot_Be_Written_Title), [](const QString& sText) {
            return sText.contains(QLatin1String(" that this program holds is back at its path"));
        });
    });
    if (bSame) {
        // The same folder, reached again through a mount of its path: a take of its own.
        gNew_Take(h);
        return true;
    }
    // The lock on the disk that went is let go only now that the new one is held, and there: that
    // disk may be a share that does not answer, mounted over.
    gClose_There(sLeft_File_System, h.fdLock);
    h.fdLock = fdLock;
    gNew_Take(h);
    h.sHolder_Told.clear();
    h.seen = {};
    // Also after a lock lost to another program before the disk went, which set the log aside.
    h.reach = HeldReach::Reachable;
    gSet_Dropped_Message_Log(gsDropped_Message_Log_In(h.sIn_Use));
    gData_Folder_Back(gsFolder_Back_Note(h.sFolder));
    return true;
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

} // namespace

bool gbUnreachable(const HeldFolder& h) {
    return h.reach != HeldReach::Reachable;
}

EngineError gUnreachable_Error(const HeldFolder& h, Unreachable why, int iError) {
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

void gGone(HeldFolder& h, Unreachable why, int iError) {
    if (!gbUnreachable(h)) {
        h.sSession_When_Gone = giSession_Number > 0
                                   ? std::to_string(giSession_Number) + " " + gsSession_Platform
                                   : std::string();
        if (h.fdLock >= 0)
            gSet_Dropped_Message_Log({});
    }
    h.reach = why == Unreachable::Not_Answering ? HeldReach::Not_Answering : HeldReach::Gone;
    h.unreachable_Error = gUnreachable_Error(h, why, iError);
    gLast_Why = {why, iError};
    std::vector<std::string>& gone = gData_Folders_Gone;
    if (why == Unreachable::Detached && std::find(gone.begin(), gone.end(), h.sFolder) == gone.end())
        gone.push_back(h.sFolder);
    mStart_Looking();
}

void gReached(HeldFolder& h, bool bWas_Lost) {
    gStop_Looking();
    h.mounts_Looked.reset();
    if (gbUnreachable(h)) {
        h.reach = HeldReach::Reachable;
        if (h.fdLock >= 0)
            gSet_Dropped_Message_Log(gsDropped_Message_Log_In(h.sIn_Use));
    }
    if (!bWas_Lost)
        return;
    std::erase(gData_Folders_Gone, h.sFolder);
    h.sSession_When_Gone.clear();
    // Not in the middle of the write or read that reached it. The boxes of the reads refused
    // meanwhile are no longer true.
    gAfter_Handlers(nullptr, [] {
        gWithdraw_Boxes(QString::fromLatin1(kData_Folder_Not_Read_Title));
        gCall(gData_Folder_Hooks.gData_Folder_Reached_Again);
    });
}

Unreachable gReach_Waiting(HeldFolder& h, int& iError, HeldAnswer& held) {
    const bool bBefore = std::exchange(mbWaits_In_Handler, true);
    const Unreachable why = gReach(h, iError, held, false);
    mbWaits_In_Handler = bBefore;
    return why;
}

Unreachable gReach(HeldFolder& h, int& iError, HeldAnswer& held, bool bLook_at_Lock,
                   const HeldAnswer* pAnswered) {
    const bool bWas_Unreachable = gbUnreachable(h);
    const Unreachable why = mUnreachable(h, iError, held, bLook_at_Lock, pAnswered);
    if (why == Unreachable::No) {
        gReached(h, bWas_Unreachable);
        return why;
    }
    held.bLock_Looked = false;
    if (!mbTake_Back(h, why, iError)) {
        gGone(h, why, iError);
        return why;
    }
    gReached(h, true);
    return Unreachable::No;
}

namespace {

// The look at the held folder while it cannot be reached: the file system the look needs (the
// folder's own, or the one at its path when its disk went or a mount on the way changed) is asked
// first without waiting, and the look runs once it has answered. The look raises no box itself.
// Nothing more is asked of a file system while a look waits there; its answer brings the next look.
void mLook_Again() {
    HeldFolder& h = gHeld_Folder();
    if (!gbIn_Use(h)) {
        gStop_Looking();
        return;
    }
    std::string sFile_System;
    std::function<void()> fQuestion;
    // What the folder's own file system answered, when it was the one asked: the look goes on from
    // that answer rather than asking it again.
    auto answered = std::make_shared<std::optional<HeldAnswer>>();
    if (gbDetached(h) || (!mbBy_Path(h) && mbPath_Changed(h))) {
        sFile_System = gsFile_System_at(h.sFolder);
        fQuestion = [sFolder = h.sFolder] {
            struct stat st {};
            ::stat(sFolder.c_str(), &st);
        };
    } else {
        sFile_System = gsHeld_File_System(h);
        fQuestion = [answered, fdFolder = h.fdFolder, fdLock = h.fdLock, pStat = mpFolder_Stat()] {
            HeldAnswer answer;
            mAnswer_Held(fdFolder, fdLock, pStat, false, answer);
            answer.bAnswered = true;
            *answered = answer;
        };
    }
    const auto look = [answered] {
        HeldFolder& h = gHeld_Folder();
        if (!gbIn_Use(h) || !gbUnreachable(h))
            return;
        int iError = 0;
        HeldAnswer held;
        gReach(h, iError, held, false, answered->has_value() ? &**answered : nullptr);
    };
    if (gbFile_System_Busy(sFile_System) && !gbAsked_Here())
        return;
    if (gAsk_File_System({sFile_System, std::move(fQuestion), look}, FileSystemWait::None()) ==
        Asked::Answered)
        look();
}

// The mount table changed: a disk or share that went while nothing was written or read is seen now
// (no box: nothing waits), one that went after it failed or fell silent is told gone at once where
// the files not saved were told, and a disk or share mounted on the way to the folder's path is
// looked at at once.
void mMount_Table_Changed() {
    HeldFolder& h = gHeld_Folder();
    if (!gbIn_Use(h))
        return;
    if (!gbUnreachable(h)) {
        if (!gbDetached(h))
            return;
        // Pulled and put back may come in one change: the path is looked at at once too.
        gGone(h, Unreachable::Detached, 0);
    } else if (gLast_Why.why != Unreachable::Detached && gbDetached(h)) {
        gGone(h, Unreachable::Detached, 0);
        gData_Folder_Stand_Changed();
    }
    if (mbPath_Changed(h))
        mLook_Again();
}

// How the held folder's disk or share stands, for the words of the boxes: gone only where its mount
// is gone; while it is still mounted, silent as long as a call there waits past the silence, else
// failing where its calls failed, else answering.
FolderStanding mStanding() {
    HeldFolder& h = gHeld_Folder();
    if (!gbIn_Use(h))
        return {};
    if (gbDetached(h) || (gbUnreachable(h) && gLast_Why.why == Unreachable::Detached))
        return {FolderStand::Gone, 0};
    const auto waited = gFile_System_Waited(gsHeld_File_System(h));
    if (gbFile_System_Silent(gsHeld_File_System(h)))
        return {FolderStand::Silent,
                static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(waited).count())};
    if (h.reach == HeldReach::Not_Answering && gLast_Why.iError != ETIMEDOUT)
        return {FolderStand::Failing, 0};
    return {FolderStand::Answering, 0};
}

// The held folder's file system fell silent (bAnswering false) or answers again.
void mFile_System_Changed(const std::string& sFile_System, bool bAnswering) {
    HeldFolder& h = gHeld_Folder();
    if (!gbIn_Use(h) || sFile_System != gsHeld_File_System(h))
        return;
    if (bAnswering) {
        if (gbUnreachable(h))
            mLook_Again();
        return;
    }
    gNote_Held_Folder_Silent(sFile_System);
    // The saves waiting there are told failed as any failed save is, and written once it answers.
    gFail_Saves_Waiting(h.unreachable_Error);
}

// The engine's check before each write in the data folder that its caller makes itself (off the
// program's thread, on the folder's lane).
bool mbMay_Write(EngineError& error) {
    HeldFolder& h = gHeld_Folder();
    if (!gbIn_Use(h))
        return true;
    int iError = 0;
    HeldAnswer held;
    const Unreachable why = gReach(h, iError, held, true);
    // A removed folder's write fails on its own: the folder is not found.
    if (why == Unreachable::Removed)
        return true;
    if (why != Unreachable::No) {
        error = gUnreachable_Error(h, why, iError);
        return false;
    }
    if (gbKeep_Own_Lock(h, true, held.bLock_Looked ? std::optional<OwnLock>(held.own) : std::nullopt))
        return true;
    error = gLock_Write_Error(h.seen);
    return false;
}

// Why the held folder in use cannot be read now: No when it can, or when none is in use. A removed
// folder's read fails on its own: the file is not found. On a share the file reads themselves ask,
// apart from the program's thread, and only an act's check (bFor_Act) asks the folder first; one
// that does not answer is not asked here at all: its look asks it, without waiting, and takes it
// back, as a look or a save that still waits there will.
Unreachable mWhy_Not_Read(int& iError, bool bFor_Act) {
    HeldFolder& h = gHeld_Folder();
    if (!gbIn_Use(h))
        return Unreachable::No;
    if (!gbAsked_Here()) {
        if (gbDetached(h) && !gbUnreachable(h))
            gGone(h, Unreachable::Detached, 0);
        // A save or read under way there tells soon enough whether it answers.
        if (!gbUnreachable(h) && (!bFor_Act || gbFile_System_Busy(gsHeld_File_System(h))))
            return Unreachable::No;
        if (h.reach == HeldReach::Not_Answering ||
            (gbUnreachable(h) && gbFile_System_Busy(gsHeld_File_System(h)) && !gbDetached(h))) {
            iError = gLast_Why.iError;
            return gLast_Why.why == Unreachable::Removed ? Unreachable::No : gLast_Why.why;
        }
    }
    HeldAnswer held;
    const Unreachable why = gReach(h, iError, held, false);
    return why == Unreachable::Removed ? Unreachable::No : why;
}

// The engine's check before each file of the data folder is read: nothing is told here.
bool mbMay_Read_File(EngineError& error) {
    int iError = 0;
    const Unreachable why = mWhy_Not_Read(iError, false);
    if (why == Unreachable::No)
        return true;
    error = gUnreachable_Error(gHeld_Folder(), why, iError);
    return false;
}

// The box of a read refused, once for all the reads of one act of the operator's: one posted and not
// shown yet takes no other.
void mPost_Not_Read(const std::string& sText) {
    static bool bPosted = false;
    // The operator gave the wait up: the act tells that in a line of its own.
    if (bPosted || gbAct_Cancelled())
        return;
    bPosted = true;
    gAfter_Handlers(nullptr, [sText] {
        gShow_Notice(MsgBoxKind::Critical, kData_Folder_Not_Read_Title, QString::fromStdString(sText),
                     MsgBoxOrigin::Own_Message);
        bPosted = false;
    });
}

// The engine's check before the data folder is read for an act: while the folder cannot be
// reached, the read is refused and one box says why, once for all the reads of one act of the
// operator's.
bool mbMay_Read() {
    int iError = 0;
    const Unreachable why = mWhy_Not_Read(iError, true);
    if (why == Unreachable::No)
        return true;
    const HeldFolder& h = gHeld_Folder();
    // A folder back at the path of one whose disk went, but not taken again, is told as such, not
    // as gone.
    mPost_Not_Read(h.not_Taken.sWhy.empty() || why != Unreachable::Detached
                       ? gsData_Folder_Not_Read_Text(gUnreachable_Error(h, why, iError))
                       : gsFolder_Not_Taken_Read_Text(h.sFolder, h.not_Taken, gbSaves_Pending()));
    return false;
}

} // namespace

std::string gsData_Folder_File_System() {
    const std::string sHeld = gsHeld_Folder_File_System();
    return sHeld.empty() ? gsFile_System_at(gsData_Folder) : sHeld;
}

namespace {

const EngineError kNot_Answering{
    68, "Device unavailable (the disk or share holding the data folder does not answer)"};
const EngineError kNot_In_Time{
    71, "Disk not ready (the disk or share holding the data folder answers slowly: it was not read in time)"};

// The engine's runner of the data folder's calls: at once where they are asked here (off the program's
// thread); from the program's thread on the file system's lane, within the patience, or within an act
// of the operator's for as long as the operator waits.
bool mbRun_Calls(std::function<void()> fCalls, EngineError& error, bool bWait) {
    if (gbAsked_Here()) {
        fCalls();
        return true;
    }
    if (!bWait) {
        error = kNot_In_Time;
        return false;
    }
    const std::string sFile_System = gsData_Folder_File_System();
    const bool bAct = gbAct_Waits();
    if (gbAsk_Take(sFile_System, std::move(fCalls)))
        return true;
    const bool bSilent = gbFile_System_Silent(sFile_System);
    error = bSilent ? kNot_Answering : kNot_In_Time;
    if (bSilent)
        gNote_Held_Folder_Silent(sFile_System);
    // The operator hears why an act read nothing, and anyone why a share that does not answer was
    // not read; a read in a handler that was merely slow is the caller's to tell.
    if (bAct || bSilent) {
        gTell_Not_Read(error);
        error.bTold = true;
    }
    return false;
}

// Before a save is handed over to the saves' queue: the kernel's tables first, a disk or share no
// longer mounted refused at once.
bool mbMay_Take_Over(EngineError& error) {
    HeldFolder& h = gHeld_Folder();
    if (gbDetached(h) && !gbUnreachable(h))
        gGone(h, Unreachable::Detached, 0);
    // On a disk of the computer's own, a folder out of reach is looked at again before its save is
    // refused: one put back takes the save now, not at the next retry (the program's stop may not
    // wait for it). A share is looked at by its retry alone.
    if (gbUnreachable(h) && h.unreachable_Error.iNumber != 0 && h.reach != HeldReach::Not_Answering &&
        gsHeld_File_System(h).starts_with("disk ")) {
        int iError = 0;
        HeldAnswer held;
        gReach(h, iError, held, false);
    }
    // A removed folder's save is handed over all the same: it fails on its own, the folder not found,
    // and its answer looks for a copy to take back.
    if (gbUnreachable(h) && h.unreachable_Error.iNumber != 0) {
        error = h.unreachable_Error;
        return false;
    }
    return true;
}

// What the saves' answers found of the held folder: the saves know only the take they write for,
// and whether the folder is reached, taken back or its lock taken again is decided here.
SavesListener mSaves_Listener() {
    SavesListener heard;
    heard.heldTake = []() -> std::shared_ptr<FolderTake> {
        const HeldFolder& h = gHeld_Folder();
        return gbIn_Use(h) ? h.pTake : nullptr;
    };
    heard.sFile_System = gsData_Folder_File_System;
    heard.bMay_Take_Over = mbMay_Take_Over;
    heard.fUnreachable = [](bool bElsewhere, int iError) {
        HeldFolder& h = gHeld_Folder();
        const Unreachable why = bElsewhere ? Unreachable::Elsewhere : Unreachable::Not_Answering;
        if (gbIn_Use(h))
            gGone(h, why, iError);
        return gUnreachable_Error(h, why, iError);
    };
    // The folder removed: its path is looked at now, as a write's check did, and a copy of it this
    // program may take back is taken.
    heard.bRemoved = [] {
        HeldFolder& h = gHeld_Folder();
        if (!gbIn_Use(h))
            return false;
        int iError = 0;
        HeldAnswer held;
        return gReach_Waiting(h, iError, held) == Unreachable::No;
    };
    // Taken again, or another program holds the folder now: told as a write here tells it.
    heard.bLock_Lost = [](OwnLock own, bool bMay_Take_Again, EngineError& error) {
        HeldFolder& h = gHeld_Folder();
        if (gbIn_Use(h) && bMay_Take_Again && gbKeep_Own_Lock(h, true, own))
            return true;
        error = gLock_Write_Error(h.seen);
        return false;
    };
    heard.fReached_Again = [] {
        HeldFolder& h = gHeld_Folder();
        if (gbIn_Use(h) && gbUnreachable(h) && h.reach == HeldReach::Not_Answering)
            gReached(h, true);
    };
    return heard;
}

} // namespace

void gInstall_Data_Folder_Reach(DataFolderRoom& room) {
    room.bMay_Write = mbMay_Write;
    room.bMay_Read = mbMay_Read_File;
    room.bReachable = mbMay_Read;
    room.standing = mStanding;
    room.bRun_Calls = mbRun_Calls;
    gListen_to_Saves(mSaves_Listener());
    static bool bWatched = false;
    if (!bWatched && QCoreApplication::instance()) {
        bWatched = true;
        gWatch_Mount_Table(QCoreApplication::instance(), mMount_Table_Changed);
        giOn_File_System_Changed(mFile_System_Changed);
    }
}

void gNote_Held_Folder_Silent(const std::string& sFile_System) {
    HeldFolder& h = gHeld_Folder();
    if (gbIn_Use(h) && sFile_System == gsHeld_File_System(h) && !gbUnreachable(h))
        gGone(h, Unreachable::Not_Answering, ETIMEDOUT);
}

void gTell_Not_Read(const EngineError& error) {
    mPost_Not_Read(gsData_Folder_Not_Read_Text(error));
}

int giStat_Held(const HeldFolder& h, struct stat& st) {
    const HeldAnswer held = mAsk_Held(h, false);
    if (!held.bAnswered)
        return ETIMEDOUT;
    st = held.st;
    return held.iError;
}

std::optional<OwnLock> gLook_at_Held_Lock(const HeldFolder& h) {
    auto own = std::make_shared<OwnLock>(OwnLock::NotLooked);
    if (!gbAsk_There(gsHeld_File_System(h), [own, fdFolder = h.fdFolder, fdLock = h.fdLock] {
            int iError = 0;
            *own = gLook_at_Own_Lock(fdFolder, fdLock, kLock_File_Name, iError);
        }))
        return std::nullopt;
    return *own;
}

bool gbHeld_Folder_At(const HeldFolder& h, const std::string& sPath) {
    if (h.fdFolder < 0 || sPath.empty())
        return false;
    struct stat held_st {};
    if (giStat_Held(h, held_st) != 0)
        return false;
    const PathAnswer there = mAsk_Path(sPath);
    return there.bAnswered && there.bStat && there.st.st_dev == held_st.st_dev &&
           there.st.st_ino == held_st.st_ino;
}

void gNew_Take(HeldFolder& h) {
    const bool bTaken_Again = h.pTake != nullptr;
    if (bTaken_Again)
        gLeave_Saves_Behind(*h.pTake);
    gEnd_Take(h);
    h.pTake = gNew_Folder_Take(h.fdFolder, h.fdLock, gsHeld_File_System(h),
                               mbBy_Path(h) ? h.sFolder : std::string());
    if (h.pTake)
        h.pTake->pStat = mpFolder_Stat();
    // First of all asked of the new take: what an old save may still rename is taken from under it.
    gDisarm_Left_Behind(h.pTake);
    if (bTaken_Again)
        // What waited to be saved through the take before is written to this one, from memory.
        gAfter_Handlers(nullptr, [pTake = std::weak_ptr<FolderTake>(h.pTake)] {
            if (!pTake.expired() && gHeld_Folder().pTake == pTake.lock())
                gWrite_Handed_Over_Again();
        });
}

void gKeep_Take(HeldFolder& h) {
    const std::string sBy_Path = mbBy_Path(h) ? h.sFolder : std::string();
    if (!h.pTake || h.pTake->sBy_Path != sBy_Path || h.pTake->sFile_System != gsHeld_File_System(h))
        gNew_Take(h);
    else
        // Used again (a role started): what a call left behind called for meanwhile is done now.
        gDisarm_Left_Behind(h.pTake);
}

void gEnd_Take(HeldFolder& h) {
    if (!h.pTake)
        return;
    h.pTake->bHeld = false;
    gDrop_Saves_Of(*h.pTake);
    h.pTake.reset();
}

void gLook_at_Held_Folder(HeldFolder& h) {
    if (!gbIn_Use(h))
        return;
    int iError = 0;
    HeldAnswer held;
    gReach(h, iError, held, false);
}

void gStop_Looking() {
    if (gpLook_Timer)
        mOn_Program_Thread([] { gpLook_Timer->stop(); });
}

std::string gsHeld_Folder_File_System() {
    const HeldFolder& h = gHeld_Folder();
    return h.fdFolder < 0 ? std::string() : gsHeld_File_System(h);
}

Held_Folder_Stat gSet_Held_Folder_Stat(Held_Folder_Stat pStat) {
    const Held_Folder_Stat pBefore = std::exchange(mpFolder_Stat(), pStat ? pStat : ::fstat);
    // The folder's questions go to another file system from now on: the take held is made anew
    // for it, as a folder reached through another mount would be.
    HeldFolder& h = gHeld_Folder();
    if (h.pTake) {
        gEnd_Take(h);
        h.pTake = gNew_Folder_Take(h.fdFolder, h.fdLock, gsHeld_File_System(h),
                                   mbBy_Path(h) ? h.sFolder : std::string());
        if (h.pTake)
            h.pTake->pStat = mpFolder_Stat();
    }
    return pBefore;
}

} // namespace ty
