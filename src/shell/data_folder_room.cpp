#include "shell/data_folder_room.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "engine/text_files.h"
#include "platform/descriptor_paths.h"
#include "platform/event_handlers.h"
#include "platform/file_system_questions.h"
#include "platform/message_box.h"
#include "platform/precise_timer.h"
#include "platform/share_wait.h"
#include "platform/stop_requests.h"
#include "shell/data_folder_reach.h"
#include "shell/folder_take.h"

namespace ty {

namespace {

using Clock = FileSystemClock;

// One save queued on the file system's thread. Until it begins, a newer save of the same file for
// the same take takes its place.
struct SaveSlot {
    std::mutex mutex;
    std::shared_ptr<FolderTake> take;
    std::string sPath;
    std::string sFolder;      // the data folder as the program named it at the hand-over
    Clock::time_point handed; // when the oldest content it holds was handed over
    uint64_t iOrder = 0;      // the place of the content it holds in the order of the saves
    bool bBegun = false;
    std::atomic<bool> bDropped{false};
    // The last look of its write found it wanted: it may have renamed, or may still.
    std::atomic<bool> bMay_Rename{false};
    // Begun for a take that was taken again since (read and set on the program's thread).
    bool bLeft_Behind = false;
    SaveWrite fWrite;
    std::function<void()> fAnswered;
};

// The saves of one file not answered yet, all of one take.
struct Waiting {
    const FolderTake* pTake = nullptr;
    std::shared_ptr<SaveSlot> pLast; // the last one queued
    int nQueued = 0;
    Clock::time_point handed; // when the oldest of them was handed over
    FileFailed fFailed;
    bool bTold_Failed = false;
};

struct Room {
    std::map<std::string, Waiting> waiting;
    std::vector<std::shared_ptr<SaveSlot>> queued; // every slot queued and not answered yet
    uint64_t iLast_Order = 0;
    bool bSlow_Told = false;
    // When its file system last answered after it had fallen silent: a silent one is told otherwise.
    Clock::time_point answering_Since{};
    QTimer* pSlow_Watch = nullptr;
};

// Never destroyed: the held folder's let-go at the program's exit may still ask it.
Room& mRoom() {
    static auto* room = new Room;
    return *room;
}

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

const EngineError kNot_Answering{
    68, "Device unavailable (the disk or share holding the data folder does not answer)"};
const EngineError kNot_In_Time{
    71, "Disk not ready (the disk or share holding the data folder answers slowly: it was not read in time)"};

// The file system the data folder's calls go to now.
std::string msFile_System() {
    const std::string sHeld = gsHeld_Folder_File_System();
    return sHeld.empty() ? gsFile_System_at(gsData_Folder) : sHeld;
}

// A slot answered or given up is waited for no more.
void mForget(const std::shared_ptr<SaveSlot>& slot) {
    Room& r = mRoom();
    std::erase(r.queued, slot);
    const auto it = r.waiting.find(slot->sPath);
    if (it == r.waiting.end() || it->second.pTake != slot->take.get())
        return;
    Waiting& w = it->second;
    if (w.pLast == slot)
        w.pLast.reset();
    if (--w.nQueued <= 0)
        r.waiting.erase(it);
    else if (w.pLast)
        w.handed = w.pLast->handed; // the one after it waits from its own hand-over
}

void mSlow_Look();

void mStart_Slow_Watch() {
    Room& r = mRoom();
    if (!r.pSlow_Watch) {
        r.pSlow_Watch = gNew_Timer(QCoreApplication::instance());
        r.pSlow_Watch->setInterval(1000);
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
    const Room& r = mRoom();
    return r.queued.empty() ? std::string() : r.queued.front()->sFolder;
}

// A result not on the share a while after it was handed over is told once, while saving goes on,
// and only while the share answers: one that does not is told by the box of the files not saved.
void mSlow_Look() {
    Room& r = mRoom();
    if (r.waiting.empty()) {
        r.pSlow_Watch->stop();
        if (std::exchange(r.bSlow_Told, false))
            gWithdraw_Boxes(kSlow_Title);
        return;
    }
    if (gbFile_System_Silent(msFile_System())) {
        r.answering_Since = Clock::now();
        if (std::exchange(r.bSlow_Told, false))
            gWithdraw_Boxes(kSlow_Title);
        return;
    }
    if (r.bSlow_Told)
        return;
    Clock::time_point oldest = Clock::time_point::max();
    for (const auto& [sPath, w] : r.waiting)
        oldest = std::min(oldest, w.handed);
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - oldest);
    if (waited < kSlow_Save_Notice_After || Clock::now() - r.answering_Since < kSlow_Save_Notice_After)
        return;
    r.bSlow_Told = true;
    gShow_Notice(
        kSlow_Title,
        QStringLiteral("The disk or share holding the data folder %1 answers slowly: results handed to "
                       "it %2 seconds ago are not saved there yet.\n\nSaving goes on by itself, in the "
                       "order of the results; nothing is lost while the program runs. Keep the program "
                       "open until they are saved.")
            .arg(QString::fromStdString(msWaiting_Folder()))
            .arg(waited.count()),
        MsgBoxOrigin::Own_Message);
}

void mAnswered(const std::shared_ptr<SaveSlot>& slot) {
    std::function<void()> fAnswered;
    {
        std::lock_guard lock(slot->mutex);
        fAnswered = std::move(slot->fAnswered);
    }
    // Begun before its folder was taken again: whatever it did there (a rename over what the take
    // held now wrote since), its file is written again from memory, there, now.
    if (slot->bLeft_Behind) {
        gSave_Left_Behind_Answered(slot->sPath, slot->bMay_Rename);
        return;
    }
    // Given up, or made for a folder no longer held: its outcome no longer counts.
    if (slot->bDropped || !slot->take->bHeld)
        return;
    mForget(slot);
    if (fAnswered)
        fAnswered();
}

// The engine's runner of the data folder's calls: at once where they are asked here (off the program's
// thread); from the program's thread on the file system's lane, within the patience, or within an act
// of the operator's for as long as the operator waits.
bool mbRun_Calls(std::function<void()> fCalls, EngineError& error, bool bWait) {
    const std::string sFile_System = msFile_System();
    if (gbAsked_Here(sFile_System)) {
        fCalls();
        return true;
    }
    if (!bWait) {
        error = kNot_In_Time;
        return false;
    }
    const bool bAct = gbAct_Waits();
    if (gbAsk_There(sFile_System, std::move(fCalls)))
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

// The wait for the saves taken over: within the patience, or within an act for as long as the
// operator waits (with ActWait::Within_Patience, the patience at most there too); their outcomes
// are told by then. While the program stops, until they are done or the stop's time for its waits
// has passed (stop_requests.h), whichever comes first: a disk that answers slowly, or a share that
// does not answer, leaves the rest to be given up and named, and the stop goes on to its own exit.
// Whether none waits now.
bool mbWait_For_Saves(ActWait act_Wait) {
    if (mRoom().waiting.empty())
        return true;
    const std::string sFile_System = msFile_System();
    if (gbStop_Requested()) {
        const Clock::time_point until = gStop_Waits_Until();
        // Each save done meanwhile is heard at once, so that it is not named.
        while (!gbFile_System_Done(sFile_System,
                                   std::min(until, Clock::now() + std::chrono::milliseconds(20))) &&
               Clock::now() < until)
            gTake_File_System_Answers_Now();
    } else if (gbAct_Waits())
        // The event loop turns meanwhile, from the first moment: the stations are answered.
        gbWait_Within_Act(
            [sFile_System] {
                return !gbFile_System_Busy(sFile_System) || gbFile_System_Silent(sFile_System);
            },
            act_Wait);
    else
        gbFile_System_Done(sFile_System, Clock::now() + kFile_System_Patience);
    gTake_File_System_Answers_Now();
    return mRoom().waiting.empty();
}

// The engine's wait for the saves taken over, giving up the rest when asked.
bool mbSaves_Done(bool bGive_Up_The_Rest) {
    if (mRoom().waiting.empty())
        return true;
    const bool bDone = mbWait_For_Saves(ActWait::Until_Done);
    if (bGive_Up_The_Rest)
        gDrop_Saves_Waiting();
    return bDone;
}

} // namespace

void gInstall_Data_Folder_Room() {
    DataFolderRoom& room = gData_Folder_Room();
    // Each call the engine's file routines make there counts as an answer of its file system.
    room.fCall_Answered = gFile_System_Call_Answered;
    room.bRun_Calls = mbRun_Calls;
    room.bSaves_Done = mbSaves_Done;
}

uint64_t giNew_Save_Order() {
    return ++mRoom().iLast_Order;
}

void gQueue_Save(const std::shared_ptr<FolderTake>& take, const std::string& sPath, SaveWrite fWrite,
                 std::function<void()> fAnswered, FileFailed fFailed, uint64_t iOrder) {
    Room& r = mRoom();
    if (iOrder == 0)
        iOrder = giNew_Save_Order();
    Waiting& w = r.waiting[sPath];
    if (w.pTake != take.get())
        w = Waiting{take.get(), {}, 0, {}, {}, false}; // what waited was another take's, no longer held
    if (w.pLast) {
        std::lock_guard lock(w.pLast->mutex);
        if (!w.pLast->bBegun) {
            // An older content queued again leaves a newer one waiting as it is.
            if (w.pLast->iOrder > iOrder)
                return;
            w.fFailed = std::move(fFailed);
            w.pLast->fWrite = std::move(fWrite);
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
    slot->handed = Clock::now();
    slot->iOrder = iOrder;
    if (w.nQueued == 0)
        w.handed = slot->handed;
    slot->fWrite = std::move(fWrite);
    slot->fAnswered = std::move(fAnswered);
    w.pLast = slot;
    ++w.nQueued;
    r.queued.push_back(slot);
    const Asked asked =
        gAsk_File_System({take->sFile_System,
                          [slot] {
                              SaveWrite fWrite_Now;
                              {
                                  std::lock_guard lock(slot->mutex);
                                  slot->bBegun = true;
                                  fWrite_Now = std::move(slot->fWrite);
                              }
                              if (fWrite_Now)
                                  fWrite_Now([&slot] { return slot->bMay_Rename = mbStill_Wanted(*slot); },
                                             [&slot] { mNote_Renamed(*slot); });
                          },
                          [slot] { mAnswered(slot); }, true},
                         FileSystemWait::None());
    if (asked == Asked::Answered) {
        mAnswered(slot);
        return;
    }
    if (asked == Asked::Not_Asked) {
        // No thread could be had: the save fails as a save that could not be made.
        const FileFailed fFailed_Now = w.fFailed;
        slot->bDropped = true;
        mForget(slot);
        if (fFailed_Now)
            fFailed_Now({68, "Device unavailable (no thread could be had to write to the data folder)"});
        return;
    }
    mStart_Slow_Watch();
}

namespace {

// take's saves not begun write nothing; those begun go on, but rename nothing once a newer content of
// their file is in place. With bLeave_Behind, each of these is left behind: its answer, whenever it
// comes, has its file written again from memory.
void mDrop_Saves_Of(const FolderTake& take, bool bLeave_Behind) {
    Room& r = mRoom();
    std::vector<std::shared_ptr<SaveSlot>> begun;
    std::erase_if(r.queued, [&take, &begun](const std::shared_ptr<SaveSlot>& slot) {
        if (slot->take.get() != &take)
            return false;
        std::lock_guard lock(slot->mutex);
        if (!slot->bBegun)
            slot->bDropped = true;
        else
            begun.push_back(slot);
        return true;
    });
    std::erase_if(r.waiting, [&take](const auto& entry) { return entry.second.pTake == &take; });
    if (!bLeave_Behind)
        return;
    for (const std::shared_ptr<SaveSlot>& slot : begun) {
        slot->bLeft_Behind = true;
        gSave_Left_Behind(slot->sPath);
    }
}

} // namespace

void gDrop_Saves_Of(const FolderTake& take) {
    mDrop_Saves_Of(take, false);
}

void gLeave_Saves_Behind(const FolderTake& take) {
    mDrop_Saves_Of(take, true);
}

void gDrop_Saves_Told_Failed() {
    Room& r = mRoom();
    std::erase_if(r.queued, [&r](const std::shared_ptr<SaveSlot>& slot) {
        const auto it = r.waiting.find(slot->sPath);
        if (it == r.waiting.end() || it->second.pTake != slot->take.get() || !it->second.bTold_Failed)
            return false;
        slot->bDropped = true;
        return true;
    });
    std::erase_if(r.waiting, [](const auto& entry) { return entry.second.bTold_Failed; });
}

std::vector<FileNotWritten> gFiles_Not_Written(const std::vector<FileNotWritten>& failed) {
    Room& r = mRoom();
    std::vector<FileNotWritten> lost;
    for (const FileNotWritten& f : failed) {
        const auto it = r.waiting.find(f.sPath);
        const bool bGoes_On =
            it != r.waiting.end() && !it->second.bTold_Failed &&
            std::any_of(r.queued.begin(), r.queued.end(), [&](const std::shared_ptr<SaveSlot>& slot) {
                return slot->sPath == f.sPath && slot->take.get() == it->second.pTake && !slot->bDropped &&
                       slot->take->bHeld;
            });
        if (!bGoes_On)
            lost.push_back(f);
    }
    return lost;
}

bool gbSaves_Done_Within_Patience() {
    return mbWait_For_Saves(ActWait::Within_Patience);
}

void gFail_Saves_Waiting(const EngineError& error) {
    std::vector<FileFailed> failed;
    for (auto& [sPath, w] : mRoom().waiting)
        if (!w.bTold_Failed && w.fFailed) {
            w.bTold_Failed = true;
            failed.push_back(w.fFailed);
        }
    for (const FileFailed& fFailed : failed)
        fFailed(error);
}

void gDrop_Saves_Waiting() {
    Room& r = mRoom();
    // Begun or not, each question holds its slot and its flag.
    for (const std::shared_ptr<SaveSlot>& slot : r.queued)
        slot->bDropped = true;
    r.queued.clear();
    r.waiting.clear();
}

bool gbSaves_Waiting() {
    return !mRoom().waiting.empty();
}

bool gbAsk_There(const std::string& sFile_System, std::function<void()> fQuestion) {
    return gbAsk_And_Wait(sFile_System, std::move(fQuestion));
}

void gClose_There(const std::string& sFile_System, int fd) {
    if (fd < 0)
        return;
    gAsk_File_System({sFile_System, [fd] { ::close(fd); }, {}, true}, FileSystemWait::None());
}

} // namespace ty
