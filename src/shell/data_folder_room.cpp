#include "shell/data_folder_room.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/engine_state.h"
#include "engine/text_files.h"
#include "platform/descriptor_paths.h"
#include "platform/event_handlers.h"
#include "platform/file_system_questions.h"
#include "platform/message_box.h"
#include "platform/precise_timer.h"
#include "platform/share_wait.h"
#include "platform/stop_requests.h"
#include "shell/data_folder_reach.h"

namespace ty {

namespace {

using Clock = FileSystemClock;

// One save queued on the file system's thread. Until it begins, a newer save of the same file
// takes its place.
struct SaveSlot {
    std::mutex mutex;
    Clock::time_point handed; // when the oldest content it holds was handed over
    bool bBegun = false;
    std::atomic<bool> bDropped{false};
    SaveWrite fWrite;
    std::function<void()> fAnswered;
};

// The saves of one file not answered yet.
struct Waiting {
    std::shared_ptr<SaveSlot> pLast; // the last one queued
    int nQueued = 0;
    Clock::time_point handed; // when the oldest of them was handed over
    FileFailed fFailed;
    bool bTold_Failed = false;
};

struct Room {
    std::map<std::string, Waiting> waiting;
    std::vector<std::shared_ptr<SaveSlot>> queued; // every slot queued and not answered yet
    bool bSlow_Told = false;
    QTimer* pSlow_Watch = nullptr;
};

Room& mRoom() {
    static Room room;
    return room;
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

// A result not on the share a while after it was handed over is told once, while saving goes on.
void mSlow_Look() {
    Room& r = mRoom();
    if (r.waiting.empty()) {
        r.bSlow_Told = false;
        r.pSlow_Watch->stop();
        return;
    }
    if (r.bSlow_Told)
        return;
    Clock::time_point oldest = Clock::time_point::max();
    for (const auto& [sPath, w] : r.waiting)
        oldest = std::min(oldest, w.handed);
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - oldest);
    if (waited < kSlow_Save_Notice_After)
        return;
    r.bSlow_Told = true;
    gShow_Notice(
        QStringLiteral("TallyMaster: data folder answers slowly"),
        QStringLiteral("The disk or share holding the data folder %1 answers slowly: results handed to "
                       "it %2 seconds ago are not saved there yet.\n\nSaving goes on by itself, in the "
                       "order of the results; nothing is lost while the program runs. Keep the program "
                       "open until they are saved.")
            .arg(QString::fromStdString(gsData_Folder_Path))
            .arg(waited.count()),
        MsgBoxOrigin::Own_Message);
}

void mAnswered(const std::string& sPath, const std::shared_ptr<SaveSlot>& slot) {
    std::function<void()> fAnswered;
    {
        std::lock_guard lock(slot->mutex);
        fAnswered = std::move(slot->fAnswered);
    }
    Room& r = mRoom();
    std::erase(r.queued, slot);
    if (slot->bDropped)
        return; // given up: its outcome no longer counts
    if (const auto it = r.waiting.find(sPath); it != r.waiting.end()) {
        Waiting& w = it->second;
        if (w.pLast == slot)
            w.pLast.reset();
        if (--w.nQueued <= 0)
            r.waiting.erase(it);
        else if (w.pLast)
            w.handed = w.pLast->handed; // the one after it waits from its own hand-over
    }
    if (fAnswered)
        fAnswered();
}

// The engine's runner of the data folder's calls: at once on a disk of the computer's own; on a
// share within the patience, or within an act of the operator's for as long as the operator waits.
bool mbRun_Calls(std::function<void()> fCalls, EngineError& error, bool bWait) {
    const std::string sFile_System = msFile_System();
    if (gbAnswers_At_Once(sFile_System)) {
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
    // The operator hears why an act read nothing, and anyone why a share that does not answer was
    // not read; a read in a handler that was merely slow is the caller's to tell.
    if (bAct || bSilent)
        gTell_Not_Read(error);
    return false;
}

// The engine's wait for the saves taken over: within the patience, or within an act for as long as
// the operator waits; their outcomes are told by then.
bool mbSaves_Done() {
    if (mRoom().waiting.empty())
        return true;
    const std::string sFile_System = msFile_System();
    if (gbStop_Requested())
        // The program stops: its stop's own bound (stop_requests.h) ends it, naming what is not
        // saved then, should the share not answer before; each save done meanwhile is heard at once,
        // so that it is not named.
        while (!gbFile_System_Done(sFile_System, Clock::now() + std::chrono::milliseconds(20)))
            gTake_File_System_Answers_Now();
    else if (!gbFile_System_Done(sFile_System, Clock::now() + kFile_System_Patience))
        gbWait_Within_Act([sFile_System] {
            return !gbFile_System_Busy(sFile_System) || gbFile_System_Silent(sFile_System);
        });
    gTake_File_System_Answers_Now();
    return mRoom().waiting.empty();
}

} // namespace

void gInstall_Data_Folder_Room() {
    // Each call the engine's file routines make there counts as an answer of its file system.
    gSet_File_Calls_Answered(gFile_System_Call_Answered);
    gSet_Data_Folder_Calls(mbRun_Calls);
    gSet_Data_Folder_Saves_Done(mbSaves_Done);
}

void gQueue_Save(const std::string& sFile_System, const std::string& sPath, SaveWrite fWrite,
                 std::function<void()> fAnswered, FileFailed fFailed) {
    Room& r = mRoom();
    Waiting& w = r.waiting[sPath];
    w.fFailed = std::move(fFailed);
    if (w.pLast) {
        std::lock_guard lock(w.pLast->mutex);
        if (!w.pLast->bBegun) {
            w.pLast->fWrite = std::move(fWrite);
            w.pLast->fAnswered = std::move(fAnswered);
            return;
        }
    }
    auto slot = std::make_shared<SaveSlot>();
    slot->handed = Clock::now();
    if (w.nQueued == 0)
        w.handed = slot->handed;
    slot->fWrite = std::move(fWrite);
    slot->fAnswered = std::move(fAnswered);
    w.pLast = slot;
    ++w.nQueued;
    r.queued.push_back(slot);
    const Asked asked = gAsk_File_System({sFile_System,
                                          [slot] {
                                              SaveWrite fWrite_Now;
                                              {
                                                  std::lock_guard lock(slot->mutex);
                                                  slot->bBegun = true;
                                                  fWrite_Now = std::move(slot->fWrite);
                                              }
                                              if (fWrite_Now && !slot->bDropped)
                                                  fWrite_Now(slot->bDropped);
                                          },
                                          [sPath, slot] { mAnswered(sPath, slot); }, true},
                                         FileSystemWait::None());
    if (asked == Asked::Answered) {
        mAnswered(sPath, slot);
        return;
    }
    if (asked == Asked::Not_Asked) {
        // No thread could be had: the save fails as a save that could not be made.
        const FileFailed fFailed_Now = w.fFailed;
        mAnswered(sPath, slot);
        if (fFailed_Now)
            fFailed_Now({68, "Device unavailable (no thread could be had to write to the data folder)"});
        return;
    }
    mStart_Slow_Watch();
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
