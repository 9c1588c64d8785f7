#include "platform/file_system_questions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <unistd.h>

#include "platform/event_handlers.h"
#include "platform/precise_timer.h"

namespace ty {

namespace {

using Clock = FileSystemClock;

struct Job {
    explicit Job(FileSystemQuestion&& question) : q(std::move(question)) {}
    FileSystemQuestion q;
    bool bDone = false;
    bool bLate = false;     // its asker stopped waiting: its fLater runs once it has run
    bool bGiven_Up = false; // its asker waited for it, and not long enough
};

// The questions to one file system, asked one after another by a thread of its own while any wait.
struct Lane {
    std::string sName;
    std::deque<std::shared_ptr<Job>> queue;
    std::shared_ptr<Job> running;
    bool bServed = false; // a thread serves it now
    bool bSilent = false; // its listeners were told it fell silent
    // When the question under way began, or one of its calls last answered (nanoseconds of Clock).
    std::atomic<Clock::rep> lastAnswer{0};
    // The thread that serves it, and how many times it had slept and woken by the last look: each
    // call that waits on the file system sleeps until it answers, so a count that moved tells that
    // a call answered, whatever made it.
    std::atomic<pid_t> iThread{0};
    long lWakes = -1;
};

// How many times thread iThread of this process went to sleep of its own accord
// (voluntary_ctxt_switches); -1 when it cannot be read.
long mlWakes(pid_t iThread) {
    char sPath[64];
    std::snprintf(sPath, sizeof sPath, "/proc/self/task/%d/status", static_cast<int>(iThread));
    std::FILE* f = std::fopen(sPath, "r");
    if (!f)
        return -1;
    long n = -1;
    char sLine[256];
    while (std::fgets(sLine, sizeof sLine, f))
        if (std::sscanf(sLine, "voluntary_ctxt_switches: %ld", &n) == 1)
            break;
    std::fclose(f);
    return n;
}

struct Asker {
    std::mutex mutex;
    std::condition_variable answered;
    std::map<std::string, std::shared_ptr<Lane>> lanes;
    // Takes the answers to the program's thread; null once the application is gone.
    QObject* pReceiver = nullptr;
    QTimer* pWatch = nullptr;
    std::map<int, FileSystemChanged> listeners;
    int iNext_Listener = 0;
};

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

// The lane whose question this thread runs.
thread_local Lane* tpLane = nullptr;

bool mbOn_Program_Thread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Nothing is asked at once on the program's thread, whatever the file system: a USB stick whose
// flush takes seconds would hold every window and station as a share that hangs does.
bool mbAt_Once(const std::string&) {
    return false;
}

Clock::rep mNow() {
    return Clock::now().time_since_epoch().count();
}

// Under the asker's lock.
bool mbSilent(const Lane& lane) {
    return lane.bSilent ||
           (lane.running && mNow() - lane.lastAnswer.load() >=
                                std::chrono::duration_cast<Clock::duration>(kFile_System_Silence).count());
}

// Under the asker's lock: a question given up on waits there, unanswered.
bool mbGiven_Up_Waits(const Lane& lane) {
    return (lane.running && lane.running->bGiven_Up) ||
           std::any_of(lane.queue.begin(), lane.queue.end(), [](const auto& job) { return job->bGiven_Up; });
}

bool mbBusy(const Lane& lane) {
    return lane.running || !lane.queue.empty();
}

// Under the asker's lock: fWork runs on the program's thread, as a handler (it may not open a box).
void mPost(Asker& a, std::function<void()> fWork) {
    if (a.pReceiver)
        QMetaObject::invokeMethod(
            a.pReceiver,
            [fWork = std::move(fWork)] {
                HandlerScope scope;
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

// On the program's thread, while any question waits: a file system that has answered nothing for
// the silence is told silent.
void mWatch_Silence() {
    Asker& a = mAsker();
    std::lock_guard lock(a.mutex);
    bool bAny_Busy = false;
    for (auto& [sName, lane] : a.lanes) {
        bAny_Busy = bAny_Busy || mbBusy(*lane);
        if (lane->running && lane->iThread != 0) {
            const long lWakes = mlWakes(lane->iThread);
            if (lWakes >= 0 && lWakes != lane->lWakes) {
                if (lane->lWakes >= 0)
                    lane->lastAnswer = mNow();
                lane->lWakes = lWakes;
            }
        }
        if (!lane->bSilent && mbSilent(*lane)) {
            lane->bSilent = true;
            mTell(a, sName, false);
        }
    }
    if (!bAny_Busy && a.pWatch)
        a.pWatch->stop();
}

// Made on the program's thread, at its first question.
void mMake_Receiver() {
    Asker& a = mAsker();
    {
        std::lock_guard lock(a.mutex);
        if (a.pReceiver)
            return;
    }
    auto* receiver = new QObject(QCoreApplication::instance());
    QTimer* watch = gNew_Timer(receiver);
    watch->setInterval(250);
    gOn_Timeout(watch, receiver, [] { mWatch_Silence(); });
    QObject::connect(receiver, &QObject::destroyed, [] {
        std::lock_guard lock(mAsker().mutex);
        mAsker().pReceiver = nullptr;
        mAsker().pWatch = nullptr;
    });
    std::lock_guard lock(a.mutex);
    a.pReceiver = receiver;
    a.pWatch = watch;
}

void mServe(std::shared_ptr<Lane> lane) {
    tpLane = lane.get();
    Asker& a = mAsker();
    std::unique_lock lock(a.mutex);
    lane->iThread = static_cast<pid_t>(::gettid());
    lane->lWakes = -1;
    while (!lane->queue.empty()) {
        std::shared_ptr<Job> job = std::move(lane->queue.front());
        lane->queue.pop_front();
        lane->running = job;
        lane->lastAnswer = mNow();
        std::function<void()> fQuestion = std::move(job->q.fQuestion);
        lock.unlock();
        fQuestion();
        // What it captured goes here, whatever it holds.
        fQuestion = nullptr;
        lock.lock();
        job->bDone = true;
        lane->running.reset();
        lane->lastAnswer = mNow();
        if (job->bLate && job->q.fLater)
            mPost(a, std::move(job->q.fLater));
        job->q.fLater = nullptr;
        if (lane->bSilent) {
            lane->bSilent = false;
            mTell(a, lane->sName, true);
        }
        a.answered.notify_all();
    }
    lane->bServed = false;
    // A lane with nothing to ask is forgotten: Browse asks each of many volumes once.
    if (const auto it = a.lanes.find(lane->sName); it != a.lanes.end() && it->second == lane)
        a.lanes.erase(it);
    a.answered.notify_all();
    tpLane = nullptr;
}

// Under the asker's lock: queues the question on its lane, the lane's thread started when none
// serves it. Null when no thread can be started.
std::shared_ptr<Job> mQueue(Asker& a, FileSystemQuestion&& q) {
    std::shared_ptr<Lane>& lane = a.lanes[q.sFile_System];
    if (!lane) {
        lane = std::make_shared<Lane>();
        lane->sName = q.sFile_System;
    }
    auto job = std::make_shared<Job>(std::move(q));
    lane->queue.push_back(job);
    if (!lane->bServed) {
        try {
            std::thread(mServe, lane).detach();
            lane->bServed = true;
        } catch (const std::system_error&) {
            lane->queue.pop_back();
            if (lane->queue.empty() && !lane->running)
                a.lanes.erase(job->q.sFile_System);
            return nullptr;
        }
    }
    if (a.pWatch && !a.pWatch->isActive())
        a.pWatch->start();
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
    {
        std::lock_guard lock(a.mutex);
        for (std::size_t i = 0; i < questions.size(); ++i) {
            FileSystemQuestion& q = questions[i];
            if (bHere || mbAt_Once(q.sFile_System))
                continue;
            const auto it = a.lanes.find(q.sFile_System);
            if (it != a.lanes.end() && !q.bWaits_Its_Turn &&
                (mbSilent(*it->second) || mbGiven_Up_Waits(*it->second)))
                continue;
            jobs[i] = mQueue(a, std::move(q));
            if (jobs[i])
                asked[i] = Asked::Late;
        }
    }
    for (std::size_t i = 0; i < questions.size(); ++i)
        if (bHere || mbAt_Once(questions[i].sFile_System)) {
            questions[i].fQuestion();
            asked[i] = Asked::Answered;
        }
    std::unique_lock lock(a.mutex);
    a.answered.wait_until(lock, wait.until, [&jobs] {
        return std::all_of(jobs.begin(), jobs.end(), [](const auto& job) { return !job || job->bDone; });
    });
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!jobs[i])
            continue;
        if (jobs[i]->bDone) {
            asked[i] = Asked::Answered;
        } else {
            jobs[i]->bLate = true;
            jobs[i]->bGiven_Up = wait.until != FileSystemWait::None().until;
        }
    }
    return asked;
}

Asked gAsk_File_System(FileSystemQuestion question, FileSystemWait wait) {
    std::vector<FileSystemQuestion> questions;
    questions.push_back(std::move(question));
    return gAsk_File_Systems(std::move(questions), wait).front();
}

bool gbAnswers_At_Once(const std::string& sFile_System) {
    return mbAt_Once(sFile_System) || !mbOn_Program_Thread();
}

bool gbFile_System_Silent(const std::string& sFile_System) {
    std::lock_guard lock(mAsker().mutex);
    const auto it = mAsker().lanes.find(sFile_System);
    return it != mAsker().lanes.end() && mbSilent(*it->second);
}

bool gbFile_System_Busy(const std::string& sFile_System) {
    std::lock_guard lock(mAsker().mutex);
    const auto it = mAsker().lanes.find(sFile_System);
    return it != mAsker().lanes.end() && mbBusy(*it->second);
}

void gFile_System_Call_Answered() {
    if (tpLane)
        tpLane->lastAnswer = mNow();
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
    return a.answered.wait_until(lock, until, [&a, &sFile_System] {
        const auto it = a.lanes.find(sFile_System);
        return it == a.lanes.end() || !mbBusy(*it->second);
    });
}

} // namespace ty
