#include "data_folder/data_folder_saves.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

#include "data_folder/data_folder_room.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "engine/saved_contents.h"
#include "engine/text_files.h"
#include "platform/descriptor_paths.h"
#include "platform/event_handlers.h"
#include "platform/file_system_questions.h"
#include "platform/message_box.h"
#include "platform/precise_timer.h"
#include "platform/share_wait.h"
#include "platform/stop_requests.h"

namespace ty {

namespace {

using Clock = FileSystemClock;

// One call of a take that is not a save (a read, a removal, a rename, a store: the engine's calls
// into the data folder), asked on the take's lane, followed until it is heard: one left behind when
// its take is taken again may still change the folder held.
struct TakeCall {
    std::shared_ptr<FolderTake> take;
    bool bLeft_Behind = false;
    bool bHeard = false;
};

// One save queued on the file system's thread. Until it begins, a newer save of the same file for
// the same take takes its place.
struct SaveSlot {
    std::shared_ptr<FolderTake> take;
    std::string sPath;
    std::string sFolder;      // the data folder as the program named it at the hand-over
    Clock::time_point handed; // when the oldest content it holds was handed over
    // Under the lock of the saves not begun (below) until it begins.
    uint64_t iOrder = 0; // the place of the content it holds in the order of the saves
    bool bBegun = false;
    std::shared_ptr<SaveThere> save;
    // The last look of its write, just before its rename, found it wanted: it may have renamed, or
    // may still.
    std::atomic<bool> bMay_Rename{false};
    // Under the lock of the saves not begun: its temporary file's name in the folder once made, and
    // whether it was begun for a take that was taken again since (left behind): no look lets it
    // rename from then on (set on the program's thread).
    std::string sTemporary;
    bool bLeft_Behind = false;
    // On the program's thread, once left behind: it could still rename then (its last look had let
    // it), and whether what it may do to its file is settled, known done or known impossible.
    bool bMay_Land = false;
    bool bSettled = false;
    // The take its temporary file's removal was last asked of.
    const FolderTake* pRemoval_Asked = nullptr;
    std::function<void()> fAnswered;
    std::atomic<bool> bDropped{false};
    bool bAnswered = false; // on the program's thread
};

// The saves not begun, in the order queued, as the file systems' threads see them: the first of a
// take to begin takes the others of its take with it, to be written as one.
struct NotBegun {
    std::mutex mutex;
    std::vector<std::shared_ptr<SaveSlot>> list;
};

NotBegun& mNot_Begun() {
    static auto* not_begun = new NotBegun;
    return *not_begun;
}

// The saves of one file not answered yet, all of one take.
struct Waiting {
    const FolderTake* pTake = nullptr;
    std::shared_ptr<SaveSlot> pLast; // the last one queued
    int nQueued = 0;
    FileFailed fFailed;
    bool bTold_Failed = false;
    bool bTold_Waiting = false; // told not saved yet, its save going on (gFail_Saves_Waiting)
};

struct Saves {
    std::map<std::string, Waiting> waiting;
    std::vector<std::shared_ptr<SaveSlot>> queued; // every slot queued and not answered yet
    uint64_t iLast_Order = 0;
    bool bSlow_Told = false;
    // Of each file whose save failed and that waits to be saved again, since when its oldest result
    // not saved has waited: the save that tries it again carries that wait on.
    std::map<std::string, Clock::time_point> failed_Since;
    // A look found the notice due: the next tells it, should results still wait then.
    bool bSlow_Due = false;
    QTimer* pSlow_Watch = nullptr;
    // Saves handed over together (SavesTogether): held until the last of them is handed over.
    int iTogether = 0;
    std::vector<std::shared_ptr<SaveSlot>> held;
    // Saves given up once begun: their write may still hold their file system's lane.
    std::vector<std::shared_ptr<SaveSlot>> given_Up;
    // Saves left behind not answered yet, and the other calls of a take left (TakeCall): calls that
    // may still change the folder, and what waits for them all to have answered (the let-go of the
    // folder's lock).
    std::vector<std::shared_ptr<SaveSlot>> left_Behind;
    std::vector<std::shared_ptr<TakeCall>> left_Calls;
    std::vector<std::function<void()>> after_Left_Behind;
    // The calls of the take held asked through it and not heard yet.
    std::vector<std::shared_ptr<TakeCall>> calls;
    // The files made as they must be after a call left behind answered, not confirmed yet: each by the
    // place in the order of the saves of the content that makes it so (a save of it renamed from that
    // place on confirms it). bRemake_All: every file is to be made so once a take is held.
    std::map<std::string, uint64_t> remakes;
    bool bRemake_All = false;
    // The next try of what failed (a removal of a temporary file left behind, a file made as it must
    // be) is posted, or, once the application has gone, due from then on.
    bool bRetry_Posted = false;
    Clock::time_point retry_Due = Clock::time_point::max();
};

// Never destroyed: the held folder's let-go at the program's exit may still ask it.
Saves& mSaves() {
    static auto* saves = new Saves;
    return *saves;
}

// How often the saves waiting are looked at for the notice that they go on slowly.
constexpr std::chrono::milliseconds kSlow_Look_Every{1000};

std::atomic<Clock::rep> mSlow_Notice_After{
    std::chrono::duration_cast<Clock::duration>(kSlow_Save_Notice_After).count()};

// Of each file, the newest content renamed into place, whichever take wrote it: read and written on
// the file systems' threads, so that an older save that was held up never replaces it.
struct Renamed {
    std::mutex mutex;
    std::map<std::string, uint64_t> newest;
};

Renamed& mRenamed() {
    static auto* renamed = new Renamed;
    return *renamed;
}

bool mbStill_Wanted(const SaveSlot& slot) {
    if (slot.bDropped)
        return false;
    Renamed& r = mRenamed();
    std::lock_guard lock(r.mutex);
    const auto it = r.newest.find(slot.sPath);
    return it == r.newest.end() || it->second < slot.iOrder;
}

void mNote_Renamed(const SaveSlot& slot) {
    Renamed& r = mRenamed();
    std::lock_guard lock(r.mutex);
    uint64_t& iNewest = r.newest[slot.sPath];
    iNewest = std::max(iNewest, slot.iOrder);
}

// A slot answered or given up is waited for no more.
void mForget(const std::shared_ptr<SaveSlot>& slot) {
    Saves& r = mSaves();
    std::erase(r.queued, slot);
    const auto it = r.waiting.find(slot->sPath);
    if (it == r.waiting.end() || it->second.pTake != slot->take.get())
        return;
    Waiting& w = it->second;
    if (w.pLast == slot)
        w.pLast.reset();
    if (--w.nQueued <= 0)
        r.waiting.erase(it);
}

void mSlow_Look();

void mStart_Slow_Watch() {
    Saves& r = mSaves();
    // Once the application has gone (the exit lingers for a call left behind), nothing is told.
    if (!QCoreApplication::instance())
        return;
    if (!r.pSlow_Watch) {
        r.pSlow_Watch = gNew_Timer(QCoreApplication::instance());
        r.pSlow_Watch->setInterval(kSlow_Look_Every);
        gOn_Timeout(r.pSlow_Watch, r.pSlow_Watch, [] { mSlow_Look(); });
    }
    if (!r.pSlow_Watch->isActive())
        r.pSlow_Watch->start();
}

const QString kSlow_Title = QStringLiteral("TallyMaster: data folder answers slowly");

// The folder the saves waiting were handed to: the one the program names, or, once the master's
// role has stopped and names none, the folder of the oldest save still going on there.
std::string msWaiting_Folder() {
    if (!gsData_Folder_Path.empty())
        return gsData_Folder_Path;
    const Saves& r = mSaves();
    return r.queued.empty() ? std::string() : r.queued.front()->sFolder;
}

// The saves told of are all answered and no file waits to be saved: the notice is no longer true.
void mEnd_Slow_Notice() {
    Saves& r = mSaves();
    r.failed_Since.clear();
    r.bSlow_Due = false;
    if (std::exchange(r.bSlow_Told, false))
        gWithdraw_Boxes(kSlow_Title);
}

// Results that keep waiting on the disk are told once, while saving goes on, and only at a moment
// its file system's calls return (one that has stopped answering is told by the box of the files not
// saved): once the oldest result still waiting has waited the notice's time, whether its save is
// under way or waits its turn, or its file failed and waits to be tried again; a newer result does
// not start the count again, and a result saved no longer counts. The notice stays until they are all
// saved, whatever the calls do meanwhile.
void mSlow_Look() {
    Saves& r = mSaves();
    if (r.queued.empty() && !gbFiles_Wait_to_Be_Saved()) {
        r.pSlow_Watch->stop();
        mEnd_Slow_Notice();
        return;
    }
    // A file given up, or saved by a newer content, no longer waits.
    std::erase_if(r.failed_Since, [](const auto& entry) { return !gbFile_Not_Saved(entry.first); });
    if (r.queued.empty())
        r.bSlow_Due = false;
    if (r.bSlow_Told || r.queued.empty())
        return;
    Clock::time_point oldest = Clock::time_point::max();
    for (const std::shared_ptr<SaveSlot>& slot : r.queued)
        oldest = std::min(oldest, slot->handed);
    for (const auto& [sPath, since] : r.failed_Since)
        oldest = std::min(oldest, since);
    const Clock::duration waited = Clock::now() - oldest;
    // Due at one look, told at the next while results still wait: a share that answers again after a
    // long silence writes what waited in a moment, and a notice then would only flash before the one
    // that the files are saved.
    if (!r.bSlow_Due) {
        r.bSlow_Due = waited >= Clock::duration(mSlow_Notice_After.load()) &&
                      !gbFile_System_Silent(r.queued.front()->take->sFile_System);
        return;
    }
    r.bSlow_Told = true;
    gShow_Notice(kSlow_Title,
                 QStringLiteral(
                     "The disk or share holding the data folder %1 answers slowly: for %2 seconds now, the "
                     "oldest result handed to it has waited to be saved there.\n\nSaving goes on by itself, "
                     "in the order of the results; nothing is lost while the program runs. Keep the program "
                     "open until they are saved, and do not pull the disk out or switch the computer "
                     "off meanwhile.")
                     .arg(QString::fromStdString(msWaiting_Folder()))
                     .arg(std::chrono::duration_cast<std::chrono::seconds>(waited).count()),
                 MsgBoxOrigin::Own_Message);
}

// The slot's answer for the wait of its file's results: saved, they wait no more; failed, they wait to
// be tried again, from when the oldest of them was handed over.
void mNote_Result_Wait(const SaveSlot& slot) {
    Saves& r = mSaves();
    const SaveAnswer& answer = slot.save->answer;
    if (answer.bWritten)
        r.failed_Since.erase(slot.sPath);
    else if (!answer.bNot_Wanted)
        if (const auto [it, bNew] = r.failed_Since.emplace(slot.sPath, slot.handed); !bNew)
            it->second = std::min(it->second, slot.handed);
}

void mQueue_Save(const std::shared_ptr<FolderTake>& take, const std::string& sPath, const std::string& data,
                 const FileRenamed& fRenamed, const FileFailed& fFailed, bool bLock_Taken_Again,
                 uint64_t iOrder = 0, bool bRemove = false);

SavesListener& mListener() {
    static SavesListener listener;
    return listener;
}

// The take the saves go to now; null while no folder is in use (between two roles, or none held).
std::shared_ptr<FolderTake> mHeld_Take() {
    return mListener().heldTake ? mListener().heldTake() : nullptr;
}

void mPost_Retry();

// The newest content of the file renamed into place (or its removal made), by its place in the order.
uint64_t miNewest_Made(const std::string& sPath) {
    Renamed& r = mRenamed();
    std::lock_guard lock(r.mutex);
    const auto it = r.newest.find(sPath);
    return it == r.newest.end() ? 0 : it->second;
}

// A save of sPath of the take held that waits its turn, not begun: the place of its content, else 0.
uint64_t miWaiting_Not_Begun(const std::shared_ptr<FolderTake>& take, const std::string& sPath) {
    const Saves& r = mSaves();
    const auto it = r.waiting.find(sPath);
    if (it == r.waiting.end() || it->second.pTake != take.get() || !it->second.pLast)
        return 0;
    std::lock_guard lock(mNot_Begun().mutex);
    return it->second.pLast->bBegun ? 0 : it->second.pLast->iOrder;
}

// A save of sPath of the take held, from iOrder on, is queued or under way, not answered yet.
bool mbUnder_Way(const std::shared_ptr<FolderTake>& take, const std::string& sPath, uint64_t iOrder) {
    const Saves& r = mSaves();
    return std::any_of(r.queued.begin(), r.queued.end(), [&](const std::shared_ptr<SaveSlot>& slot) {
        return slot->sPath == sPath && slot->take == take && slot->iOrder >= iOrder && !slot->bDropped;
    });
}

// sPath is made as it must be on the take held (data: its bytes; none: it is removed), in the saves'
// own queue, behind what was handed over there before, so that no newer save is overtaken: a save of
// it that waits its turn, not begun, writes what it must hold already and makes it so. Confirmed once
// a save of it from that content on is renamed into place; what fails is tried again.
void mRemake(const std::shared_ptr<FolderTake>& take, const std::string& sPath,
             const std::optional<std::string>& data) {
    Saves& r = mSaves();
    if (const uint64_t iWaiting = miWaiting_Not_Begun(take, sPath); iWaiting != 0) {
        r.remakes[sPath] = iWaiting;
        return;
    }
    const uint64_t iOrder = giNew_Save_Order();
    r.remakes[sPath] = iOrder;
    // A save of it under way keeps telling its own failure.
    const auto it = r.waiting.find(sPath);
    const FileFailed fFailed = it != r.waiting.end() && it->second.pTake == take.get() && it->second.fFailed
                                   ? it->second.fFailed
                                   : FileFailed([](const EngineError&) { mPost_Retry(); });
    mQueue_Save(take, sPath, data.value_or(std::string()), {}, fFailed, false, iOrder, !data);
}

// A call left behind answered, or failed: whatever it did there, every file this program keeps in the
// data folder held is made as it must be there now, not only the one it named; once a take is held,
// should none be now.
void mMake_All_As_They_Should_Be() {
    Saves& r = mSaves();
    const std::shared_ptr<FolderTake> take = mHeld_Take();
    if (!take) {
        r.bRemake_All = true;
        return;
    }
    r.bRemake_All = false;
    for (const MustHold& must : gMust_Hold_In_Folder())
        mRemake(take, must.sPath, must.data);
    mPost_Retry();
}

// What waits to be made as it must be: confirmed ones are forgotten; one not under way any more (it
// failed, or its take was left) is asked again on the take held.
void mRemake_Due() {
    Saves& r = mSaves();
    const std::shared_ptr<FolderTake> take = mHeld_Take();
    // Between two roles: done once the folder is used again.
    if (!take)
        return;
    if (r.bRemake_All) {
        mMake_All_As_They_Should_Be();
        return;
    }
    const std::vector<MustHold> musts = gMust_Hold_In_Folder();
    for (auto it = r.remakes.begin(); it != r.remakes.end();) {
        const auto must =
            std::find_if(musts.begin(), musts.end(), [&](const MustHold& m) { return m.sPath == it->first; });
        if (must == musts.end() || miNewest_Made(it->first) >= it->second) {
            it = r.remakes.erase(it);
            continue;
        }
        if (!mbUnder_Way(take, it->first, it->second))
            mRemake(take, must->sPath, must->data);
        ++it;
    }
    mPost_Retry();
}

// What a save left behind that could still rename may do to its file is settled: it may have put
// its older content there (bMay_Have_Changed), and every file is then made as it must be on the take
// held now; or it renamed nothing and never will.
void mSettle(SaveSlot& slot, bool bMay_Have_Changed) {
    if (!slot.bMay_Land || std::exchange(slot.bSettled, true))
        return;
    // Written again from memory where memory writes it, named not saved until that is confirmed; once
    // the application has gone (the exit lingers for it), memory writes nothing any more, and what the
    // file must hold is made below.
    gbSave_Left_Behind_Answered(slot.sPath, bMay_Have_Changed && QCoreApplication::instance());
    if (bMay_Have_Changed)
        mMake_All_As_They_Should_Be();
}

// Every call left behind has answered: what waited for that goes on.
void mLeft_Behind_Answered() {
    Saves& r = mSaves();
    if (!r.left_Behind.empty() || !r.left_Calls.empty())
        return;
    for (const std::function<void()>& fAfter : std::exchange(r.after_Left_Behind, {}))
        fAfter();
}

// The slot's save has run, or its rename is made: its answer counts once, while its take is held
// and it was not given up.
void mAnswered(const std::shared_ptr<SaveSlot>& slot) {
    if (std::exchange(slot->bAnswered, true))
        return;
    std::function<void()> fAnswered;
    {
        std::lock_guard lock(mNot_Begun().mutex);
        fAnswered = std::move(slot->fAnswered);
    }
    // Begun before its folder was taken again: whatever it did there (a rename over what the take
    // held now wrote since, or a failure that may hide one made), its file is made as it should be
    // there, now; and it changes the folder no more.
    if (slot->bLeft_Behind) {
        std::erase(mSaves().left_Behind, slot);
        mSettle(*slot, slot->bMay_Rename);
        mMake_All_As_They_Should_Be();
        mLeft_Behind_Answered();
        return;
    }
    // Given up, or made for a folder no longer held: its outcome no longer counts.
    if (slot->bDropped || !slot->take->bHeld)
        return;
    mForget(slot);
    mNote_Result_Wait(*slot);
    if (fAnswered)
        fAnswered();
}

// Takes the saves of take not begun, in their order, as begun: all of them, or (bAll false) the
// first only, none when it is of a file among written. Those given up meanwhile go with them,
// written by none.
std::vector<std::shared_ptr<SaveSlot>> mTake_Not_Begun(const FolderTake& take, bool bAll,
                                                       const std::vector<std::string>& written) {
    std::vector<std::shared_ptr<SaveSlot>> taken;
    std::lock_guard lock(mNot_Begun().mutex);
    std::vector<std::shared_ptr<SaveSlot>>& list = mNot_Begun().list;
    for (auto it = list.begin(); it != list.end();) {
        const std::shared_ptr<SaveSlot> s = *it;
        if (s->take.get() != &take) {
            ++it;
            continue;
        }
        if (!s->bDropped) {
            if (!bAll &&
                (!taken.empty() || std::find(written.begin(), written.end(), s->sPath) != written.end()))
                break;
            taken.push_back(s);
        }
        s->bBegun = true;
        it = list.erase(it);
    }
    return taken;
}

// Writes the saves taken, of one take, as one (gSave_There), each answered as soon as the renames
// are made, before their folder's flush (left to the caller without bFlush_Folder); whether one was
// renamed.
bool mWrite_Together(FolderTake& take, const std::vector<std::shared_ptr<SaveSlot>>& together,
                     bool bFlush_Folder = true) {
    std::vector<SaveThere*> saves;
    std::vector<bool> answered(together.size(), false);
    const auto answer = [&](std::size_t i) {
        if (!answered[i]) {
            answered[i] = true;
            gAnswer_Part([s = together[i]] { mAnswered(s); });
        }
    };
    for (std::size_t i = 0; i < together.size(); ++i) {
        // Held by together while they run: the slot's save holds no copy of the slot.
        SaveSlot* s = together[i].get();
        s->save->bStill_Wanted = [s] {
            std::lock_guard lock(mNot_Begun().mutex);
            const bool bWanted = !s->bLeft_Behind && mbStill_Wanted(*s);
            // Asked just before the rename once its temporary file is made.
            s->bMay_Rename = bWanted && !s->sTemporary.empty();
            return bWanted;
        };
        s->save->fTemporary_Made = [s](const std::string& sTemporary) {
            std::lock_guard lock(mNot_Begun().mutex);
            s->sTemporary = sTemporary;
        };
        s->save->fRenamed = [s, i, &answer] {
            mNote_Renamed(*s);
            answer(i);
        };
        saves.push_back(s->save.get());
    }
    const auto answer_all = [&] {
        for (std::size_t i = 0; i < together.size(); ++i)
            answer(i);
    };
    const bool bRenamed = gSave_There(take, saves, answer_all, bFlush_Folder);
    answer_all();
    for (SaveThere* save : saves) {
        save->bStill_Wanted = nullptr;
        save->fTemporary_Made = nullptr;
        save->fRenamed = nullptr;
    }
    return bRenamed;
}

// On the take's file system's thread, when slot's question runs; one written already with an
// earlier save has nothing left to do. On a disk of the computer's own, slot and every other save of
// its take not begun are written as one, their renames together. On a share, where each flush is a
// call of its own whatever is written with it, they are written one after another, each file once,
// each taken only as its turn comes, so that it writes the newest content by then. Either way each
// file is flushed on its own, and the folder once after the renames.
void mWrite_Waiting(const std::shared_ptr<SaveSlot>& slot) {
    FolderTake& take = *slot->take;
    {
        std::lock_guard lock(mNot_Begun().mutex);
        if (slot->bBegun)
            return;
    }
    if (take.bWrite_As_One) {
        mWrite_Together(take, mTake_Not_Begun(take, true, {}));
        return;
    }
    std::vector<std::string> written;
    bool bRenamed = false;
    for (auto one = mTake_Not_Begun(take, false, written); !one.empty();
         one = mTake_Not_Begun(take, false, written)) {
        written.push_back(one.front()->sPath);
        bRenamed = mWrite_Together(take, one, false) || bRenamed;
    }
    if (bRenamed)
        gFlush_Folder_Here(take.sRoute);
}

// The wait for the saves taken over: within the patience, or within an act for as long as the
// operator waits (with ActWait::Within_Patience, the patience at most there too); their outcomes
// are told by then, unless a save the operator gave up is still being written there, which nothing
// behind it would be answered before. While the program stops, until they are done or the stop's time for its
// waits has passed (stop_requests.h), whichever comes first; that time moves on while the disk answers,
// however slowly (its calls return, or its device completes requests: a USB stick whose one flush takes
// seconds), up to the stop's longest, and not once it has shown no sign of answering for the silence: a
// share that does not answer leaves the rest to be given up and named, and the stop goes on to its own
// exit. Whether none waits now.
bool mbGiven_Up_Under_Way();

// The file systems where a save left behind that may still put older content in its file waits,
// answering: it is waited for as a save still waiting is. One silent there is not.
std::vector<std::string> mLeft_Behind_Waiting() {
    std::vector<std::string> lanes;
    for (const std::shared_ptr<SaveSlot>& slot : mSaves().left_Behind) {
        const std::string& sLane = slot->take->sFile_System;
        if (slot->bMay_Land && !slot->bSettled && !gbFile_System_Silent(sLane) &&
            std::find(lanes.begin(), lanes.end(), sLane) == lanes.end())
            lanes.push_back(sLane);
    }
    for (const std::shared_ptr<TakeCall>& call : mSaves().left_Calls) {
        const std::string& sLane = call->take->sFile_System;
        if (!gbFile_System_Silent(sLane) && std::find(lanes.begin(), lanes.end(), sLane) == lanes.end())
            lanes.push_back(sLane);
    }
    return lanes;
}

bool mbWait_For_Saves(ActWait act_Wait) {
    if (mSaves().waiting.empty() && mLeft_Behind_Waiting().empty())
        return true;
    const std::string sFile_System =
        mListener().sFile_System ? mListener().sFile_System() : gsFile_System_at(gsData_Folder);
    const auto done = [sFile_System](Clock::time_point until) {
        bool bDone = mSaves().waiting.empty() || gbFile_System_Done(sFile_System, until);
        for (const std::string& sLane : mLeft_Behind_Waiting())
            bDone = gbFile_System_Done(sLane, until) && bDone;
        return bDone;
    };
    if (gbStop_Requested()) {
        for (;;) {
            std::vector<std::string> lanes = mLeft_Behind_Waiting();
            if (!mSaves().waiting.empty())
                lanes.push_back(sFile_System);
            for (const std::string& sLane : lanes)
                if (!gbFile_System_Silent(sLane))
                    gStop_Waits_Longer(Clock::now() + kFile_System_Silence - gFile_System_Waited(sLane));
            const Clock::time_point until = gStop_Waits_Until();
            // Each save done meanwhile is heard at once, so that it is not named.
            if (done(std::min(until, Clock::now() + std::chrono::milliseconds(20))) || Clock::now() >= until)
                break;
            gTake_File_System_Answers_Now();
        }
    } else if (gbAct_Waits())
        // The event loop turns meanwhile, from the first moment: the stations are answered.
        gbWait_Within_Act(
            [sFile_System] {
                return (mSaves().waiting.empty() || !gbFile_System_Busy(sFile_System) ||
                        gbFile_System_Silent(sFile_System) || mbGiven_Up_Under_Way()) &&
                       mLeft_Behind_Waiting().empty();
            },
            act_Wait, sFile_System);
    else if (!mbGiven_Up_Under_Way())
        done(Clock::now() + kFile_System_Patience);
    gTake_File_System_Answers_Now();
    return mSaves().waiting.empty();
}

// The saves of these files are given up: none of them renames its file from now on.
void mGive_Up(const std::vector<std::string>& paths) {
    Saves& r = mSaves();
    const auto named = [&paths](const std::string& sPath) {
        return std::find(paths.begin(), paths.end(), sPath) != paths.end();
    };
    // Each keeps what its last save confirmed, as the operator is told: a call left behind answering
    // later makes it so, not what was given up.
    for (const std::string& sPath : paths)
        gGive_Up_Must_Hold(sPath);
    std::erase_if(r.queued, [&](const std::shared_ptr<SaveSlot>& slot) {
        if (!named(slot->sPath))
            return false;
        slot->bDropped = true;
        std::lock_guard lock(mNot_Begun().mutex);
        if (slot->bBegun)
            r.given_Up.push_back(slot);
        return true;
    });
    std::erase_if(r.waiting, [&named](const auto& entry) { return named(entry.first); });
}

// A save given up is still being written: what waits behind it on its lane is not answered soon.
bool mbGiven_Up_Under_Way() {
    Saves& r = mSaves();
    std::erase_if(r.given_Up, [](const std::shared_ptr<SaveSlot>& slot) { return slot->bAnswered; });
    return !r.given_Up.empty();
}

// The engine's wait for the saves taken over, giving up the rest of the session files when asked:
// the settings and colours handed over with them go on by themselves.
bool mbSaves_Done(bool bGive_Up_The_Rest) {
    if (mSaves().waiting.empty() && mLeft_Behind_Waiting().empty())
        return true;
    const bool bDone = mbWait_For_Saves(ActWait::Until_Done);
    if (bGive_Up_The_Rest) {
        std::vector<std::string> rest;
        for (const auto& [sPath, w] : mSaves().waiting)
            if (gbFile_Not_Saved(sPath))
                rest.push_back(sPath);
        mGive_Up(rest);
    }
    return bDone;
}

// Puts slot's question to its take's file system.
void mAsk_Lane(const std::shared_ptr<SaveSlot>& slot) {
    const Asked asked = gAsk_File_System(
        {slot->take->sFile_System, [slot] { mWrite_Waiting(slot); }, [slot] { mAnswered(slot); }, true},
        FileSystemWait::None());
    if (asked == Asked::Answered) {
        mAnswered(slot);
        return;
    }
    if (asked == Asked::Not_Asked) {
        // No thread could be had: the save fails as a save that could not be made.
        {
            std::lock_guard lock(mNot_Begun().mutex);
            std::erase(mNot_Begun().list, slot);
        }
        const auto it = mSaves().waiting.find(slot->sPath);
        const FileFailed fFailed = it == mSaves().waiting.end() ? FileFailed() : it->second.fFailed;
        slot->bDropped = true;
        mForget(slot);
        if (fFailed)
            fFailed({68, "Device unavailable (no thread could be had to write to the data folder)"});
        return;
    }
    mStart_Slow_Watch();
}

// Saves handed over together begin (bBegins) or end: once the last ends, those held go to their
// file systems, in the order handed over.
void mSaves_Together(bool bBegins) {
    Saves& r = mSaves();
    if (bBegins) {
        ++r.iTogether;
        return;
    }
    if (r.iTogether == 0 || --r.iTogether > 0)
        return;
    for (const std::shared_ptr<SaveSlot>& slot : std::exchange(r.held, {})) {
        if (!slot->bDropped) {
            mAsk_Lane(slot);
            continue;
        }
        std::lock_guard lock(mNot_Begun().mutex);
        std::erase(mNot_Begun().list, slot);
    }
}

// On the program's thread, once the save's question has run, while its take (pTake) is held.
// bLock_Taken_Again: the save was queued again already, after its lock or its folder was taken again.
// iOrder: the place of its content in the order of the saves, which a save queued again keeps.
void mSave_Answered(const FolderTake* pTake, const std::string& sPath, const std::string& data,
                    const SaveAnswer& answer, const FileRenamed& fRenamed, const FileFailed& fFailed,
                    bool bLock_Taken_Again, uint64_t iOrder, bool bRemove) {
    const SavesListener& heard = mListener();
    if (answer.bNot_Wanted)
        return;
    if (answer.iFolder_Error != 0 || answer.bElsewhere) {
        const EngineError error =
            heard.fUnreachable ? heard.fUnreachable(answer.bElsewhere, answer.iFolder_Error) : EngineError{};
        if (fFailed)
            fFailed(error);
        return;
    }
    if (answer.own == OwnLock::Removed || answer.own == OwnLock::Replaced) {
        // Taken again, or another program holds the folder now: told as a write here tells it.
        EngineError error;
        if (heard.bLock_Lost && heard.bLock_Lost(answer.own, !bLock_Taken_Again, error)) {
            mQueue_Save(mHeld_Take(), sPath, data, fRenamed, fFailed, true, iOrder, bRemove);
            return;
        }
        if (fFailed)
            fFailed(error);
        return;
    }
    if (!answer.bWritten) {
        // A share gone or failing fails its calls: the folder cannot be reached from now on.
        if (answer.error.iNumber == 57 || answer.error.iNumber == 68) {
            if (heard.fUnreachable)
                heard.fUnreachable(false, answer.error.iNumber == 57 ? EIO : ENOTCONN);
        } else if (answer.error.iNumber == 76 && !bLock_Taken_Again && heard.bRemoved && heard.bRemoved()) {
            // The folder removed, and a copy of it taken back: the save is written there.
            const std::shared_ptr<FolderTake> take = mHeld_Take();
            if (take && take.get() != pTake) {
                mQueue_Save(take, sPath, data, fRenamed, fFailed, true, iOrder, bRemove);
                return;
            }
        }
        if (fFailed)
            fFailed(answer.error);
        return;
    }
    if (heard.fReached_Again)
        heard.fReached_Again();
    // A removal made leaves nothing of the file to note: the record of what it must hold may have
    // moved on meanwhile.
    if (!bRemove)
        gNote_Saved_File(sPath, data);
    if (fRenamed)
        fRenamed();
}

void mQueue_Save(const std::shared_ptr<FolderTake>& take, const std::string& sPath, const std::string& data,
                 const FileRenamed& fRenamed, const FileFailed& fFailed, bool bLock_Taken_Again,
                 uint64_t iOrder, bool bRemove) {
    if (iOrder == 0)
        iOrder = giNew_Save_Order();
    auto save = std::make_shared<SaveThere>();
    save->sName = sPath.substr(sPath.find_last_of('/') + 1);
    save->data = data;
    save->bRemove = bRemove;
    save->pStat = take ? take->pStat : nullptr;
    gQueue_Save(
        take, sPath, save,
        [save, pTake = take.get(), sPath, fRenamed, fFailed, bLock_Taken_Again, iOrder, bRemove] {
            mSave_Answered(pTake, sPath, save->data, save->answer, fRenamed, fFailed, bLock_Taken_Again,
                           iOrder, bRemove);
        },
        fFailed, iOrder);
}

// The engine's hand-over of a save in the data folder: from the program's thread it is taken over
// and written apart from it, whatever the disk; off it (a file system's own thread), here.
SaveHandOver mHand_Over(const std::string& sPath, const std::string& data, const FileRenamed& fRenamed,
                        const FileFailed& fFailed, EngineError& error) {
    const std::shared_ptr<FolderTake> take = mHeld_Take();
    if (!take || gbAsked_Here())
        return SaveHandOver::Caller_Writes;
    // The folder looked at first where it could not be reached: taken back, the save goes to its new take.
    if (mListener().bMay_Take_Over && !mListener().bMay_Take_Over(error))
        return SaveHandOver::Refused;
    mQueue_Save(mHeld_Take(), sPath, data, fRenamed, fFailed, false);
    return SaveHandOver::Taken;
}

} // namespace

std::chrono::milliseconds gSet_Slow_Save_Notice_After(std::chrono::milliseconds after) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration(
        mSlow_Notice_After.exchange(std::chrono::duration_cast<Clock::duration>(after).count())));
}

void gInstall_Data_Folder_Saves(DataFolderRoom& room) {
    room.handOver = mHand_Over;
    room.bSaves_Done = mbSaves_Done;
    room.fGive_Up = mGive_Up;
    room.fSaves_Together = mSaves_Together;
}

uint64_t giNew_Save_Order() {
    return ++mSaves().iLast_Order;
}

void gQueue_Save(const std::shared_ptr<FolderTake>& take, const std::string& sPath,
                 std::shared_ptr<SaveThere> save, std::function<void()> fAnswered, FileFailed fFailed,
                 uint64_t iOrder) {
    Saves& r = mSaves();
    if (iOrder == 0)
        iOrder = giNew_Save_Order();
    Waiting& w = r.waiting[sPath];
    if (w.pTake != take.get())
        w = Waiting{take.get(), {}, 0, {}, false}; // what waited was another take's, no longer held
    if (w.pLast) {
        std::lock_guard lock(mNot_Begun().mutex);
        if (!w.pLast->bBegun) {
            // An older content queued again leaves a newer one waiting as it is.
            if (w.pLast->iOrder > iOrder)
                return;
            w.fFailed = std::move(fFailed);
            w.pLast->save = std::move(save);
            w.pLast->fAnswered = std::move(fAnswered);
            w.pLast->iOrder = iOrder;
            return;
        }
    }
    w.fFailed = std::move(fFailed);
    auto slot = std::make_shared<SaveSlot>();
    slot->take = take;
    slot->sPath = sPath;
    slot->sFolder = gsData_Folder_Path;
    // A file whose save failed carries the wait of its results on to the save that tries it again.
    const auto failed = r.failed_Since.find(sPath);
    slot->handed = failed != r.failed_Since.end() ? std::min(failed->second, Clock::now()) : Clock::now();
    slot->iOrder = iOrder;
    slot->save = std::move(save);
    slot->fAnswered = std::move(fAnswered);
    w.pLast = slot;
    ++w.nQueued;
    // Every save the notice told of was answered before the watch looked again.
    if (r.queued.empty() && !gbFiles_Wait_to_Be_Saved())
        mEnd_Slow_Notice();
    r.queued.push_back(slot);
    {
        std::lock_guard lock(mNot_Begun().mutex);
        mNot_Begun().list.push_back(slot);
    }
    if (r.iTogether > 0) {
        r.held.push_back(slot);
        return;
    }
    mAsk_Lane(slot);
}

namespace {

// take's saves not begun write nothing; those begun go on, but rename nothing once a newer content of
// their file is in place. With bLeave_Behind, each of these is left behind: its answer, whenever it
// comes, has its file written again from memory.
void mDrop_Saves_Of(const FolderTake& take, bool bLeave_Behind) {
    Saves& r = mSaves();
    std::vector<std::shared_ptr<SaveSlot>> begun;
    std::erase_if(r.queued, [&take, &begun](const std::shared_ptr<SaveSlot>& slot) {
        if (slot->take.get() != &take)
            return false;
        std::lock_guard lock(mNot_Begun().mutex);
        if (!slot->bBegun)
            slot->bDropped = true;
        else
            begun.push_back(slot);
        return true;
    });
    std::erase_if(r.waiting, [&take](const auto& entry) { return entry.second.pTake == &take; });
    // Its other calls not heard yet: left behind with it, or, let go, followed no more (the let-go of
    // its lock waits its turn behind them on its lane).
    std::erase_if(r.calls, [&](const std::shared_ptr<TakeCall>& call) {
        if (call->take.get() != &take)
            return false;
        if (bLeave_Behind) {
            call->bLeft_Behind = true;
            r.left_Calls.push_back(call);
        }
        return true;
    });
    if (!bLeave_Behind)
        return;
    for (const std::shared_ptr<SaveSlot>& slot : begun) {
        {
            std::lock_guard lock(mNot_Begun().mutex);
            slot->bLeft_Behind = true;
            slot->bMay_Land = slot->bMay_Rename;
        }
        r.left_Behind.push_back(slot);
        // One whose last look has not let it rename yet is stopped at that look: it renames nothing.
        if (slot->bMay_Land)
            gSave_Left_Behind(slot->sPath);
    }
}

// The removal of a left-behind save's temporary file through the take held now answered (iError):
// done, the rename that waits finds nothing to put in place; its file gone, the rename was made, or
// failed and took it away itself; anything else tells nothing, and its own answer settles it.
void mTemporary_Removed(const std::shared_ptr<SaveSlot>& slot, int iError) {
    if (iError == 0)
        mSettle(*slot, false);
    else if (iError == ENOENT)
        mSettle(*slot, true);
    else if (iError != EINPROGRESS) {
        // Failed (the new mount failed it): asked again in a while, as a failed save is.
        slot->pRemoval_Asked = nullptr;
        mPost_Retry();
    }
}

// The call was heard: its answer came, or it was never asked. One left behind has whatever it did
// made right.
void mCall_Heard(const std::shared_ptr<TakeCall>& call) {
    if (std::exchange(call->bHeard, true))
        return;
    Saves& r = mSaves();
    std::erase(r.calls, call);
    if (!call->bLeft_Behind)
        return;
    std::erase(r.left_Calls, call);
    mMake_All_As_They_Should_Be();
    mLeft_Behind_Answered();
}

// What failed is tried again: the removals of temporary files left behind, and the files not made as
// they must be yet.
void mRetry_Due() {
    Saves& r = mSaves();
    r.bRetry_Posted = false;
    r.retry_Due = Clock::time_point::max();
    if (const std::shared_ptr<FolderTake> take = mHeld_Take())
        gDisarm_Left_Behind(take);
    mRemake_Due();
}

// Something waits to be tried again: a removal of a temporary file left behind not done, or a file
// not confirmed made as it must be.
// Files are waited for only while the folder is used: once it is used again (a role started, the
// folder taken back) they are asked of its take (gDisarm_Left_Behind).
bool mbRetry_Waits() {
    const Saves& r = mSaves();
    const bool bRemakes_Wait =
        mHeld_Take() &&
        (r.bRemake_All || std::any_of(r.remakes.begin(), r.remakes.end(), [](const auto& remake) {
             return miNewest_Made(remake.first) < remake.second;
         }));
    return bRemakes_Wait ||
           std::any_of(r.left_Behind.begin(), r.left_Behind.end(), [](const std::shared_ptr<SaveSlot>& slot) {
               return slot->bMay_Land && !slot->bSettled && !slot->pRemoval_Asked;
           });
}

void mPost_Retry() {
    Saves& r = mSaves();
    if (r.bRetry_Posted || !mbRetry_Waits())
        return;
    r.bRetry_Posted = true;
    r.retry_Due = Clock::now() + std::chrono::milliseconds(giSAVE_RETRY_MILLISECONDS);
    // Once the application has gone, the exit's wait tries it in its turn (gRetry_Left_Behind_Due).
    if (QCoreApplication::instance())
        gSingle_Shot(giSAVE_RETRY_MILLISECONDS, nullptr, [] {
            if (mSaves().bRetry_Posted)
                mRetry_Due();
        });
}

} // namespace

void gDrop_Saves_Of(const FolderTake& take) {
    mDrop_Saves_Of(take, false);
}

void gLeave_Saves_Behind(const FolderTake& take) {
    mDrop_Saves_Of(take, true);
}

void gDisarm_Left_Behind(const std::shared_ptr<FolderTake>& now) {
    if (!now)
        return;
    for (const std::shared_ptr<SaveSlot>& slot : mSaves().left_Behind) {
        if (!slot->bMay_Land || slot->bSettled || slot->pRemoval_Asked == now.get())
            continue;
        std::string sTemporary;
        {
            std::lock_guard lock(mNot_Begun().mutex);
            sTemporary = slot->sTemporary;
        }
        slot->pRemoval_Asked = now.get();
        auto iError = std::make_shared<int>(EINPROGRESS);
        const Asked asked =
            gAsk_File_System({now->sFile_System,
                              [now, sTemporary, iError] {
                                  *iError = ::unlinkat(now->fdFolder, sTemporary.c_str(), 0) == 0 ? 0 : errno;
                                  gFile_System_Call_Answered();
                              },
                              [slot, iError] { mTemporary_Removed(slot, *iError); }, true},
                             FileSystemWait::None());
        if (asked == Asked::Answered)
            mTemporary_Removed(slot, *iError);
    }
    // Then what was to be made as it must be: what was under way through the take before is dropped
    // with it.
    if (now == mHeld_Take())
        mRemake_Due();
}

bool gbLeft_Behind_Calls() {
    return !mSaves().left_Behind.empty() || !mSaves().left_Calls.empty();
}

bool gbLeft_Behind_Settled() {
    return !gbLeft_Behind_Calls() && !mbRetry_Waits();
}

void gRetry_Left_Behind_Due() {
    if (mSaves().retry_Due <= Clock::now())
        mRetry_Due();
}

bool gbAsk_Take(const std::string& sFile_System, std::function<void()> fCalls) {
    const std::shared_ptr<FolderTake> take = gbAsked_Here() ? nullptr : mHeld_Take();
    if (!take || take->sFile_System != sFile_System)
        return gbAsk_There(sFile_System, std::move(fCalls));
    auto call = std::make_shared<TakeCall>();
    call->take = take;
    mSaves().calls.push_back(call);
    // As gbAsk_And_Wait asks, its late answer heard.
    const bool bAct = gbAct_Waits();
    if (bAct && gbFile_System_Silent(sFile_System)) {
        mCall_Heard(call);
        return false;
    }
    auto bDone = std::make_shared<bool>(false);
    const Asked asked = gAsk_File_System({sFile_System, std::move(fCalls),
                                          [bDone, call] {
                                              *bDone = true;
                                              mCall_Heard(call);
                                          },
                                          bAct},
                                         bAct ? FileSystemWait::None() : FileSystemWait::Patience());
    if (asked != Asked::Late) {
        mCall_Heard(call);
        return asked == Asked::Answered;
    }
    gbWait_Within_Act([bDone, sFile_System] { return *bDone || gbFile_System_Silent(sFile_System); });
    return *bDone;
}

void gAfter_Left_Behind_Calls(std::function<void()> fAfter) {
    mSaves().after_Left_Behind.push_back(std::move(fAfter));
    mLeft_Behind_Answered();
}

void gDrop_Saves_Told_Failed() {
    Saves& r = mSaves();
    std::erase_if(r.queued, [&r](const std::shared_ptr<SaveSlot>& slot) {
        const auto it = r.waiting.find(slot->sPath);
        if (it == r.waiting.end() || it->second.pTake != slot->take.get() || !it->second.bTold_Failed)
            return false;
        slot->bDropped = true;
        return true;
    });
    std::erase_if(r.waiting, [](const auto& entry) {
        if (entry.second.bTold_Failed)
            gGive_Up_Must_Hold(entry.first);
        return entry.second.bTold_Failed;
    });
}

std::vector<FileNotWritten> gFiles_Not_Written(const std::vector<FileNotWritten>& failed) {
    Saves& r = mSaves();
    std::vector<FileNotWritten> lost;
    for (const FileNotWritten& f : failed) {
        const auto it = r.waiting.find(f.sPath);
        const bool bGoes_On =
            it != r.waiting.end() && !it->second.bTold_Failed &&
            std::any_of(r.queued.begin(), r.queued.end(), [&](const std::shared_ptr<SaveSlot>& slot) {
                return slot->sPath == f.sPath && slot->take.get() == it->second.pTake && !slot->bDropped &&
                       slot->take->bHeld;
            });
        const bool bNamed = std::any_of(lost.begin(), lost.end(),
                                        [&f](const FileNotWritten& l) { return l.sPath == f.sPath; });
        if (!bGoes_On && !bNamed)
            lost.push_back(f);
    }
    return lost;
}

bool gbSaves_Done_Within_Patience() {
    return mbWait_For_Saves(ActWait::Within_Patience);
}

void gFail_Saves_Waiting(const EngineError& error) {
    std::vector<std::pair<FileFailed, EngineError>> failed;
    for (auto& [sPath, w] : mSaves().waiting) {
        if (w.bTold_Failed || w.bTold_Waiting || !w.fFailed)
            continue;
        // A file written from memory is marked and written again by its retry. Any other (the
        // settings, a window's colours) is merely not answered yet: its save goes on, told so once,
        // and a later failure or success of it is its own.
        EngineError told = error;
        if (gbFile_Not_Saved(sPath)) {
            w.bTold_Failed = true;
        } else {
            w.bTold_Waiting = true;
            told.bGoes_On = true;
        }
        failed.emplace_back(w.fFailed, told);
    }
    for (const auto& [fFailed, told] : failed)
        fFailed(told);
}

void gDrop_Saves_Waiting() {
    Saves& r = mSaves();
    // Begun or not, each question holds its slot and its flag.
    for (const std::shared_ptr<SaveSlot>& slot : r.queued)
        slot->bDropped = true;
    r.queued.clear();
    for (const auto& [sPath, w] : r.waiting)
        gGive_Up_Must_Hold(sPath);
    r.waiting.clear();
}

bool gbSaves_Waiting() {
    return !mSaves().waiting.empty();
}

std::vector<SaveNotEnded> gSaves_Not_Ended() {
    Saves& r = mSaves();
    std::vector<SaveNotEnded> saves;
    std::lock_guard lock(mNot_Begun().mutex);
    for (const std::vector<std::shared_ptr<SaveSlot>>* pSlots : {&r.queued, &r.given_Up})
        for (const std::shared_ptr<SaveSlot>& slot : *pSlots)
            if (!slot->bAnswered)
                saves.push_back(
                    {slot->sPath.substr(slot->sPath.find_last_of('/') + 1), slot->sFolder, slot->sTemporary});
    return saves;
}

void gListen_to_Saves(SavesListener listener) {
    mListener() = std::move(listener);
}

} // namespace ty
