#include "platform/file_system_questions.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/event_handlers.h"

namespace ty {

namespace {

using Clock = std::chrono::steady_clock;

// Set on the threads that run questions for the program's thread.
thread_local bool tbQuestion_Thread = false;

struct Question {
    std::string sFile_System;
    std::function<void()> fQuestion;
    std::function<void(bool)> fAnswered; // asked without waiting
    Clock::time_point deadline;
    bool bDone = false;
    bool bGiven_Up = false; // the program's thread stopped waiting for it
};

struct Asker {
    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable answered;
    std::deque<std::shared_ptr<Question>> queue;
    std::size_t iIdle = 0;
    std::set<std::string> unanswered;
    std::set<std::string> slow;
    // Takes the answers to the program's thread; null once the application is gone.
    QObject* pReceiver = nullptr;
    LateAnswer fLate;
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

bool mbOn_Program_Thread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// A file system of this computer's own disks: asked at once, where the caller is.
bool mbAnswers_At_Once(const std::string& sFile_System) {
    return sFile_System.starts_with("disk ");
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
    QObject::connect(receiver, &QObject::destroyed, [] {
        std::lock_guard lock(mAsker().mutex);
        mAsker().pReceiver = nullptr;
    });
    std::lock_guard lock(a.mutex);
    a.pReceiver = receiver;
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

void mServe() {
    tbQuestion_Thread = true;
    Asker& a = mAsker();
    std::unique_lock lock(a.mutex);
    for (;;) {
        ++a.iIdle;
        a.work.wait(lock, [&a] { return !a.queue.empty(); });
        --a.iIdle;
        const std::shared_ptr<Question> q = std::move(a.queue.front());
        a.queue.pop_front();
        lock.unlock();
        q->fQuestion();
        // What it captured goes here, whatever it holds.
        q->fQuestion = nullptr;
        lock.lock();
        q->bDone = true;
        const bool bIn_Time = Clock::now() <= q->deadline && !q->bGiven_Up;
        a.unanswered.erase(q->sFile_System);
        if (bIn_Time)
            a.slow.erase(q->sFile_System);
        else
            a.slow.insert(q->sFile_System);
        a.answered.notify_all();
        if (q->fAnswered)
            mPost(a, [fAnswered = std::move(q->fAnswered), bIn_Time] { fAnswered(bIn_Time); });
        else if (q->bGiven_Up && a.fLate)
            mPost(a, [fLate = a.fLate, sFile_System = q->sFile_System] { fLate(sFile_System); });
    }
}

// Under the asker's lock: hands the question to a thread, started when none is free. False when
// no thread can be started.
bool mbHand_Over(Asker& a, std::shared_ptr<Question> q) {
    a.queue.push_back(q);
    if (a.queue.size() > a.iIdle) {
        try {
            std::thread(mServe).detach();
        } catch (const std::system_error&) {
            a.queue.pop_back();
            return false;
        }
    }
    a.unanswered.insert(q->sFile_System);
    a.work.notify_one();
    return true;
}

} // namespace

std::vector<bool>
gAsk_File_Systems(const std::vector<std::pair<std::string, std::function<void()>>>& questions,
                  std::chrono::milliseconds patience) {
    std::vector<bool> answered(questions.size(), false);
    const bool bOff_Program_Thread = !mbOn_Program_Thread();
    bool bAll_Asked = true;
    for (std::size_t i = 0; i < questions.size(); ++i)
        if (bOff_Program_Thread || mbAnswers_At_Once(questions[i].first)) {
            questions[i].second();
            answered[i] = true;
        } else {
            bAll_Asked = false;
        }
    if (bAll_Asked)
        return answered;
    mMake_Receiver();
    Asker& a = mAsker();
    std::unique_lock lock(a.mutex);
    const Clock::time_point deadline = Clock::now() + patience;
    std::vector<std::shared_ptr<Question>> asked(questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const std::string& sFile_System = questions[i].first;
        if (answered[i] || a.unanswered.count(sFile_System) || a.slow.count(sFile_System))
            continue;
        auto q = std::make_shared<Question>();
        q->sFile_System = sFile_System;
        q->fQuestion = questions[i].second;
        q->deadline = deadline;
        if (mbHand_Over(a, q))
            asked[i] = std::move(q);
    }
    const auto all_done = [&asked] {
        return std::all_of(asked.begin(), asked.end(), [](const auto& q) { return !q || q->bDone; });
    };
    a.answered.wait_until(lock, deadline, all_done);
    for (std::size_t i = 0; i < asked.size(); ++i) {
        if (!asked[i] || answered[i])
            continue;
        answered[i] = asked[i]->bDone;
        if (!asked[i]->bDone) {
            asked[i]->bGiven_Up = true;
            a.slow.insert(asked[i]->sFile_System);
        }
    }
    return answered;
}

bool gbAsk_File_System(const std::string& sFile_System, std::function<void()> fQuestion,
                       std::chrono::milliseconds patience) {
    if (mbAnswers_At_Once(sFile_System) || !mbOn_Program_Thread()) {
        fQuestion();
        return true;
    }
    return gAsk_File_Systems({{sFile_System, std::move(fQuestion)}}, patience).front();
}

bool gbAsk_File_System_Later(const std::string& sFile_System, std::function<void()> fQuestion,
                             std::function<void(bool bIn_Time)> fAnswered) {
    if (!mbOn_Program_Thread() || mbAnswers_At_Once(sFile_System)) {
        fQuestion();
        fAnswered(true);
        return true;
    }
    mMake_Receiver();
    Asker& a = mAsker();
    std::lock_guard lock(a.mutex);
    if (a.unanswered.count(sFile_System))
        return false;
    auto q = std::make_shared<Question>();
    q->sFile_System = sFile_System;
    q->fQuestion = std::move(fQuestion);
    q->fAnswered = std::move(fAnswered);
    q->deadline = Clock::now() + kFile_System_Patience;
    return mbHand_Over(a, q);
}

bool gbAnswers_At_Once(const std::string& sFile_System) {
    return mbAnswers_At_Once(sFile_System) || !mbOn_Program_Thread();
}

bool gbFile_System_Unanswered(const std::string& sFile_System) {
    std::lock_guard lock(mAsker().mutex);
    return mAsker().unanswered.count(sFile_System) > 0;
}

bool gbFile_System_Slow(const std::string& sFile_System) {
    std::lock_guard lock(mAsker().mutex);
    return mAsker().slow.count(sFile_System) > 0;
}

LateAnswer gOn_Late_Answer(LateAnswer fLate) {
    std::lock_guard lock(mAsker().mutex);
    return std::exchange(mAsker().fLate, std::move(fLate));
}

QuestionDescriptor::QuestionDescriptor(int iFd, const std::string& sFile_System) : mOwn(iFd) {
    if (iFd < 0 || !mbOn_Program_Thread() || mbAnswers_At_Once(sFile_System))
        return;
    if (const int fd = ::fcntl(iFd, F_DUPFD_CLOEXEC, 0); fd >= 0)
        mDuplicate = std::shared_ptr<const int>(new int(fd), [](const int* p) {
            ::close(*p);
            delete p;
        });
}

int QuestionDescriptor::fd() const {
    if (tbQuestion_Thread)
        return mDuplicate ? *mDuplicate : -1;
    return mOwn;
}

int giStat_Bounded(const std::string& sFile_System, int iFd, struct stat& st) {
    struct Answer {
        int iError = ETIMEDOUT;
        struct stat st {};
    };
    const QuestionDescriptor fd(iFd, sFile_System);
    auto answer = std::make_shared<Answer>();
    if (!gbAsk_File_System(sFile_System,
                           [answer, fd] { answer->iError = ::fstat(fd.fd(), &answer->st) == 0 ? 0 : errno; }))
        return ETIMEDOUT;
    st = answer->st;
    return answer->iError;
}

void gClose_Apart(const std::string& sFile_System, int iFd) {
    if (iFd < 0)
        return;
    if (gbAnswers_At_Once(sFile_System)) {
        ::close(iFd);
        return;
    }
    try {
        std::thread([iFd] { ::close(iFd); }).detach();
    } catch (const std::system_error&) {
    }
}

void gForget_Slow_File_Systems() {
    std::lock_guard lock(mAsker().mutex);
    mAsker().slow.clear();
}

} // namespace ty
