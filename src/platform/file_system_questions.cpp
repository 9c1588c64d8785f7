#include "platform/file_system_questions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/disk_requests.h"
#include "platform/event_handlers.h"
#include "platform/precise_timer.h"
#include "platform/stop_deadline.h"

namespace ty {

namespace {

using Clock = FileSystemClock;

// How long a lane's thread with nothing to ask waits for the next question, and how many wait so:
// a session open's next read comes within milliseconds; a folder browser's volumes come once each.
constexpr std::chrono::milliseconds kKept_Idle{500};
constexpr std::size_t kMost_Kept_Idle = 4;
// How often the count of a busy disk's block device is looked at.
constexpr std::chrono::milliseconds kDisk_Look_Every{250};

struct Job {
    explicit Job(FileSystemQuestion&& question) : q(std::move(question)) {}
    FileSystemQuestion q;
    bool bDone = false;
    bool bLate = false; // its asker stopped waiting: its fLater runs once it has run
};

// The states of the header's table.
enum class LaneState { Answering, Silent };

// The questions to one file system, asked one after another by a thread while any wait.
struct Lane {
    std::string sName;
    std::deque<std::shared_ptr<Job>> queue;
    std::shared_ptr<Job> running;
    bool bServed = false; // a thread serves it now
    // Written under the asker's lock; read without it by the lane's own calls.
    std::atomic<LaneState> state{LaneState::Answering};
    // When the call under way began: its question began, or the call before it returned
    // (nanoseconds of Clock).
    std::atomic<Clock::rep> callBegan{0};
    // Under the asker's lock. When the lane was made; and, for a disk of this computer's own, the
    // count files of the devices that complete its requests (found at the first look, none when it
    // has none), the count last seen, when it was last looked at and when it was last seen to move on.
    Clock::rep made = 0;
    bool bDisk = false;
    std::optional<std::vector<std::string>> requests_Files;
    std::optional<std::uint64_t> lastDone;
    Clock::rep lastLook = 0;
    Clock::rep doneMoved = 0;
};

// A kept thread waiting for a lane to serve.
struct Idle {
    std::condition_variable wake;
    std::shared_ptr<Lane> lane;
};

struct Asker {
    std::mutex mutex;
    std::condition_variable answered;
    std::map<std::string, std::shared_ptr<Lane>> lanes;
    std::vector<Idle*> idle; // the most recently kept last
    // Takes the answers to the program's thread; null once the application is gone.
    QObject* pReceiver = nullptr;
    // Fires when the first call under way may have waited the silence.
    QTimer* pSilence = nullptr;
    std::map<int, FileSystemChanged> listeners;
    int iNext_Listener = 0;
    // A test's, run on each thread before its first question while set.
    std::function<void()> fThread_Start;
    // A test's count of a disk's requests done, in place of the kernel's, while set.
    DiskRequests fDisk_Requests;
    // The program's thread, once it has asked: still the one that must not wait on a file system
    // after the application has gone (the program's exit lets go of the data folder's lock).
    std::atomic<std::thread::id> program{};
};

std::atomic<Clock::rep> mSilence{std::chrono::duration_cast<Clock::duration>(kFile_System_Silence).count()};

// Never destroyed: a thread still waiting on a file system uses it until the process ends. A child
// forked since has none of its parent's threads, and perhaps a lock one of them held: it starts
// afresh.
Asker& mAsker() {
    static Asker* asker = nullptr;
    static pid_t iPid = 0;
    if (!asker || iPid != ::getpid()) {
        asker = new Asker;
        iPid = ::getpid();
    }
    return *asker;
}

// A test's, told of each wait of the program's thread (only ever set and read there).
ProgramThreadWaits& mWaits() {
    static ProgramThreadWaits f;
    return f;
}

// The lane whose question this thread runs.
thread_local Lane* tpLane = nullptr;
// This thread ran a test's start (a filter it cannot shed): it serves no other lane once its own
// is empty.
thread_local bool tbStarted = false;

bool mbOn_Program_Thread() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return mAsker().program.load() == std::this_thread::get_id();
    return QThread::currentThread() == app->thread();
}

Clock::rep mNow() {
    return Clock::now().time_since_epoch().count();
}

bool mbBusy(const Lane& lane) {
    return lane.running || !lane.queue.empty();
}

// Under the asker's lock: since when the lane has shown no sign of answering, the call under way
// waiting since it began (or the call before it returned), and a disk's device completing nothing
// since its count last moved on.
Clock::rep mQuiet_Since(const Lane& lane) {
    return std::max(lane.callBegan.load(), lane.doneMoved);
}

// Under the asker's lock: the lane's device is looked at while busy, a disk of this computer's own
// whose count can be read; a share's never is.
bool mbLooked_At(const Lane& lane) {
    return lane.bDisk && (!lane.requests_Files || !lane.requests_Files->empty() || mAsker().fDisk_Requests);
}

// Under the asker's lock: when the lane's device is looked at next.
Clock::rep mNext_Look(const Lane& lane) {
    return (lane.lastLook != 0 ? lane.lastLook : lane.made) +
           std::chrono::duration_cast<Clock::duration>(kDisk_Look_Every).count();
}

// Under the asker's lock: fWork runs on the program's thread, as a handler (it may not open a box).
void mPost(Asker& a, std::function<void()> fWork) {
    if (a.pReceiver)
        QMetaObject::invokeMethod(
            a.pReceiver,
            [fWork = std::move(fWork)] {
                HandlerScope scope;
                if (fWork)
                    fWork();
            },
            Qt::QueuedConnection);
}

// Under the asker's lock: every listener hears that the file system fell silent or answers again.
void mTell(Asker& a, const std::string& sName, bool bAnswering) {
    for (const auto& [i, fChanged] : a.listeners)
        mPost(a, [iListener = i, sName, bAnswering] {
            FileSystemChanged fNow;
            {
                std::lock_guard lock(mAsker().mutex);
                const auto it = mAsker().listeners.find(iListener);
                if (it == mAsker().listeners.end())
                    return;
                fNow = it->second;
            }
            fNow(sName, bAnswering);
        });
}

void mSet_Silence_Timer(Asker& a, bool bLook = false);

// The table's events, each under the asker's lock.

// A busy disk's device is looked at, when due: a count that moved on is a sign of answering, and
// brings a silent disk back. The first look counts from itself: what the disk did before is not known.
void mLook_at_Disk(Asker& a, Lane& lane) {
    const Clock::rep now = mNow();
    if (!mbBusy(lane) || !mbLooked_At(lane) || now < mNext_Look(lane))
        return;
    lane.lastLook = now;
    std::optional<std::uint64_t> done;
    if (a.fDisk_Requests) {
        done = a.fDisk_Requests(lane.sName);
    } else {
        if (!lane.requests_Files)
            lane.requests_Files = gDisk_Requests_Files(lane.sName);
        done = gDisk_Requests_Done(*lane.requests_Files);
    }
    if (!done)
        return;
    const bool bMoved = lane.lastDone && *done != *lane.lastDone;
    if (bMoved || !lane.lastDone)
        lane.doneMoved = now;
    lane.lastDone = done;
    if (bMoved && lane.state.exchange(LaneState::Answering) == LaneState::Silent) {
        mTell(a, lane.sName, true);
        mPost(a, [] {
            std::lock_guard lock(mAsker().mutex);
            mSet_Silence_Timer(mAsker());
        });
    }
}

// A call returned: the next call waits from now.
void mCall_Returned(Asker& a, Lane& lane) {
    lane.callBegan = mNow();
    if (lane.state.exchange(LaneState::Answering) == LaneState::Silent) {
        mTell(a, lane.sName, true);
        // Its next call's silence is watched again, from the program's thread, which owns the timer.
        mPost(a, [] {
            std::lock_guard lock(mAsker().mutex);
            mSet_Silence_Timer(mAsker());
        });
    }
}

// Whether the call under way has waited the silence by now, its disk's device (bLook: looked at again
// when due) completing nothing as long; told once, when it has.
bool mbSilence_Passed(Asker& a, Lane& lane, bool bLook = true) {
    if (bLook)
        mLook_at_Disk(a, lane);
    if (lane.state == LaneState::Silent)
        return true;
    if (!lane.running || mNow() - mQuiet_Since(lane) < mSilence.load())
        return false;
    lane.state = LaneState::Silent;
    mTell(a, lane.sName, false);
    return true;
}

// Under the asker's lock: the silence timer set for the first call under way that may wait the
// silence, or the next look at a busy disk's device, or stopped when no question is under way or
// queued. A question queued now begins now at the soonest, so its silence is no sooner than one
// silence from now. With bLook, the disks whose look is due are looked at first.
void mSet_Silence_Timer(Asker& a, bool bLook) {
    if (!a.pSilence)
        return;
    Clock::rep next = 0;
    bool bAny = false;
    for (auto& [sName, lane] : a.lanes) {
        if (!mbBusy(*lane))
            continue;
        Clock::rep due = std::numeric_limits<Clock::rep>::max();
        if (!mbSilence_Passed(a, *lane, bLook))
            due = lane->running ? mQuiet_Since(*lane) + mSilence.load() : mNow() + mSilence.load();
        // A busy disk is looked at every while: its device's count tells that it answers.
        if (mbLooked_At(*lane))
            due = std::min(due, mNext_Look(*lane));
        if (due == std::numeric_limits<Clock::rep>::max())
            continue;
        next = bAny ? std::min(next, due) : due;
        bAny = true;
    }
    if (!bAny) {
        a.pSilence->stop();
        return;
    }
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(Clock::duration(std::max<Clock::rep>(next - mNow(), 0)));
    a.pSilence->start(wait);
}

// Made on the program's thread, at its first question.
void mMake_Receiver() {
    Asker& a = mAsker();
    // Once the application has gone, the answers of questions not waited for are heard by no one.
    if (!QCoreApplication::instance())
        return;
    a.program = std::this_thread::get_id();
    {
        std::lock_guard lock(a.mutex);
        if (a.pReceiver)
            return;
    }
    auto* receiver = new QObject(QCoreApplication::instance());
    QTimer* silence = gNew_Timer(receiver);
    silence->setSingleShot(true);
    gOn_Timeout(silence, receiver, [] {
        std::lock_guard lock(mAsker().mutex);
        mSet_Silence_Timer(mAsker(), true);
    });
    QObject::connect(receiver, &QObject::destroyed, [] {
        std::lock_guard lock(mAsker().mutex);
        mAsker().pReceiver = nullptr;
        mAsker().pSilence = nullptr;
    });
    std::lock_guard lock(a.mutex);
    a.pReceiver = receiver;
    a.pSilence = silence;
}

// Under the asker's lock, held in lock: runs the lane's questions until none is left, then lets
// the lane go (forgotten, when it is still the one of its name).
void mServe(Asker& a, const std::shared_ptr<Lane>& lane, std::unique_lock<std::mutex>& lock) {
    tpLane = lane.get();
    while (!lane->queue.empty()) {
        std::shared_ptr<Job> job = std::move(lane->queue.front());
        lane->queue.pop_front();
        lane->running = job;
        lane->callBegan = mNow();
        std::function<void()> fQuestion = std::move(job->q.fQuestion);
        std::function<void()> fStart = tbStarted ? nullptr : a.fThread_Start;
        lock.unlock();
        if (fStart) {
            tbStarted = true;
            fStart();
        }
        fQuestion();
        // What it captured goes here, whatever it holds.
        fQuestion = nullptr;
        lock.lock();
        job->bDone = true;
        lane->running.reset();
        mCall_Returned(a, *lane);
        bool bPosted = false;
        if (job->bLate && job->q.fLater) {
            mPost(a, std::move(job->q.fLater));
            bPosted = true;
        }
        job->q.fLater = nullptr;
        // A wait for the lane to empty hears it.
        if (!bPosted && lane->queue.empty())
            mPost(a, {});
        a.answered.notify_all();
    }
    tpLane = nullptr;
    lane->bServed = false;
    // A lane with nothing to ask is forgotten: Browse asks each of many volumes once.
    if (const auto it = a.lanes.find(lane->sName); it != a.lanes.end() && it->second == lane)
        a.lanes.erase(it);
    a.answered.notify_all();
}

// A lane's thread: serves its lane, then waits a while, among the few kept, for another to serve.
void mWork(std::shared_ptr<Lane> lane) {
    Asker& a = mAsker();
    std::unique_lock lock(a.mutex);
    Idle idle;
    while (lane) {
        mServe(a, lane, lock);
        lane.reset();
        if (tbStarted || a.idle.size() >= kMost_Kept_Idle)
            break;
        a.idle.push_back(&idle);
        if (!idle.wake.wait_for(lock, kKept_Idle, [&idle] { return idle.lane != nullptr; }))
            std::erase(a.idle, &idle);
        lane = std::move(idle.lane);
    }
}

// Under the asker's lock: queues the question on its lane, a kept thread or a new one set to serve
// it when none does. Null when no thread can be had.
std::shared_ptr<Job> mQueue(Asker& a, FileSystemQuestion&& q) {
    std::shared_ptr<Lane>& lane = a.lanes[q.sFile_System];
    const bool bNew = !lane;
    if (bNew) {
        lane = std::make_shared<Lane>();
        lane->sName = q.sFile_System;
        lane->made = mNow();
        lane->bDisk = q.sFile_System.starts_with("disk ");
    }
    auto job = std::make_shared<Job>(std::move(q));
    lane->queue.push_back(job);
    if (!lane->bServed) {
        if (!a.idle.empty()) {
            Idle* idle = a.idle.back();
            a.idle.pop_back();
            idle->lane = lane;
            idle->wake.notify_one();
            lane->bServed = true;
        } else {
            try {
                std::thread(mWork, lane).detach();
                lane->bServed = true;
            } catch (const std::system_error&) {
                lane->queue.pop_back();
                if (lane->queue.empty() && !lane->running)
                    a.lanes.erase(job->q.sFile_System);
                return nullptr;
            }
        }
    }
    // A new disk's first look may come before the silence the timer waits for.
    if (a.pSilence && (!a.pSilence->isActive() || (bNew && lane->bDisk)))
        mSet_Silence_Timer(a);
    return job;
}

} // namespace

std::vector<Asked> gAsk_File_Systems(std::vector<FileSystemQuestion> questions, FileSystemWait wait) {
    std::vector<Asked> asked(questions.size(), Asked::Not_Asked);
    const bool bHere = !mbOn_Program_Thread();
    if (!bHere)
        mMake_Receiver();
    Asker& a = mAsker();
    std::vector<std::shared_ptr<Job>> jobs(questions.size());
    std::vector<std::string> names;
    if (mWaits())
        for (const FileSystemQuestion& q : questions)
            names.push_back(q.sFile_System);
    // Not waited for: late whenever it runs, so that its fLater runs even when a kept thread has
    // answered it before the asker looks.
    const bool bNo_Wait = wait.until == FileSystemWait::None().until;
    {
        std::lock_guard lock(a.mutex);
        for (std::size_t i = 0; i < questions.size(); ++i) {
            FileSystemQuestion& q = questions[i];
            if (bHere)
                continue;
            const auto it = a.lanes.find(q.sFile_System);
            if (it != a.lanes.end() && !q.bWaits_Its_Turn && mbSilence_Passed(a, *it->second))
                continue;
            jobs[i] = mQueue(a, std::move(q));
            if (jobs[i]) {
                asked[i] = Asked::Late;
                jobs[i]->bLate = bNo_Wait;
            }
        }
    }
    for (std::size_t i = 0; i < questions.size(); ++i)
        if (bHere) {
            questions[i].fQuestion();
            asked[i] = Asked::Answered;
        }
    if (bNo_Wait)
        return asked;
    if (const ProgramThreadWaits fWaits = mWaits())
        for (std::size_t i = 0; i < jobs.size(); ++i)
            if (jobs[i])
                fWaits(names[i]);
    std::unique_lock lock(a.mutex);
    a.answered.wait_until(lock, std::min(wait.until, gStop_Waits_Until()), [&jobs] {
        return std::all_of(jobs.begin(), jobs.end(), [](const auto& job) { return !job || job->bDone; });
    });
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!jobs[i])
            continue;
        if (jobs[i]->bDone) {
            asked[i] = Asked::Answered;
            continue;
        }
        // Given up on: it still runs in its turn, and its fLater then.
        jobs[i]->bLate = true;
    }
    return asked;
}

Asked gAsk_File_System(FileSystemQuestion question, FileSystemWait wait) {
    std::vector<FileSystemQuestion> questions;
    questions.push_back(std::move(question));
    return gAsk_File_Systems(std::move(questions), wait).front();
}

bool gbAsked_Here() {
    return !mbOn_Program_Thread();
}

bool gbFile_System_Silent(const std::string& sFile_System) {
    Asker& a = mAsker();
    std::lock_guard lock(a.mutex);
    const auto it = a.lanes.find(sFile_System);
    return it != a.lanes.end() && mbSilence_Passed(a, *it->second);
}

std::chrono::milliseconds gFile_System_Waited(const std::string& sFile_System) {
    Asker& a = mAsker();
    std::lock_guard lock(a.mutex);
    const auto it = a.lanes.find(sFile_System);
    if (it == a.lanes.end() || !it->second->running)
        return {};
    mLook_at_Disk(a, *it->second);
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        Clock::duration(std::max<Clock::rep>(mNow() - mQuiet_Since(*it->second), 0)));
}

bool gbFile_System_Busy(const std::string& sFile_System) {
    std::lock_guard lock(mAsker().mutex);
    const auto it = mAsker().lanes.find(sFile_System);
    return it != mAsker().lanes.end() && mbBusy(*it->second);
}

void gFile_System_Call_Answered() {
    Lane* lane = tpLane;
    if (!lane)
        return;
    lane->callBegan = mNow();
    // Only a silent lane's return has more to do than the time: a look without the lock, as this
    // follows each system call.
    if (lane->state.load() == LaneState::Silent) {
        // Told right after the call, before its caller reads errno.
        const int iErrno = errno;
        {
            std::lock_guard lock(mAsker().mutex);
            mCall_Returned(mAsker(), *lane);
        }
        errno = iErrno;
    }
}

void gAnswer_Part(std::function<void()> fLater) {
    if (!tpLane)
        return;
    std::lock_guard lock(mAsker().mutex);
    mPost(mAsker(), std::move(fLater));
}

ProgramThreadWaits gSet_Program_Thread_Waits(ProgramThreadWaits fWaits) {
    return std::exchange(mWaits(), std::move(fWaits));
}

DiskRequests gSet_Disk_Requests(DiskRequests fRequests) {
    std::lock_guard lock(mAsker().mutex);
    return std::exchange(mAsker().fDisk_Requests, std::move(fRequests));
}

void gSet_File_System_Thread_Start(std::function<void()> fStart) {
    std::lock_guard lock(mAsker().mutex);
    mAsker().fThread_Start = std::move(fStart);
}

std::chrono::milliseconds gSet_File_System_Silence(std::chrono::milliseconds silence) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        Clock::duration(mSilence.exchange(std::chrono::duration_cast<Clock::duration>(silence).count())));
}

int giOn_File_System_Changed(FileSystemChanged fChanged) {
    std::lock_guard lock(mAsker().mutex);
    const int i = ++mAsker().iNext_Listener;
    mAsker().listeners[i] = std::move(fChanged);
    return i;
}

void gStop_Hearing_File_System(int iListener) {
    std::lock_guard lock(mAsker().mutex);
    mAsker().listeners.erase(iListener);
}

void gTake_File_System_Answers_Now() {
    QObject* pReceiver = nullptr;
    {
        std::lock_guard lock(mAsker().mutex);
        pReceiver = mAsker().pReceiver;
    }
    if (pReceiver && mbOn_Program_Thread())
        QCoreApplication::sendPostedEvents(pReceiver, QEvent::MetaCall);
}

bool gbFile_System_Done(const std::string& sFile_System, FileSystemClock::time_point until) {
    Asker& a = mAsker();
    std::unique_lock lock(a.mutex);
    return a.answered.wait_until(lock, std::min(until, gStop_Waits_Until()), [&a, &sFile_System] {
        const auto it = a.lanes.find(sFile_System);
        return it == a.lanes.end() || !mbBusy(*it->second);
    });
}

bool gbFile_Systems_Done(FileSystemClock::time_point until) {
    Asker& a = mAsker();
    std::unique_lock lock(a.mutex);
    return a.answered.wait_until(lock, std::min(until, gStop_Waits_Until()), [&a] {
        return std::none_of(a.lanes.begin(), a.lanes.end(),
                            [](const auto& entry) { return mbBusy(*entry.second); });
    });
}

} // namespace ty
