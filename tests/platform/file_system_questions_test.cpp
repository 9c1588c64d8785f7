// Questions to a file system that may not answer: each file system's questions run one after
// another on a lane of its own, the program's thread waits for an answer only as long as it chose,
// a later read waits its turn behind one given up on, nothing more (but saves and closes) is asked
// of a file system one of whose calls waited the silence, the listeners hear when one falls silent
// and answers again, a slow one whose calls return one by one is never silent, and a lane's thread
// is kept while questions come close together but none is left behind.
#include "platform/file_system_questions.h"

#include <QTest>
#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <csignal>
#include <dirent.h>
#include <set>
#include <sys/syscall.h>

#include "support/share_watchdog.h"
#include "support/temporary_folder.h"
#include "support/thread_times.h"
#include "support/wait_until.h"

using namespace std::chrono_literals;

namespace ty {

void PrintTo(Asked asked, std::ostream* os) {
    *os << (asked == Asked::Answered ? "Answered" : asked == Asked::Late ? "Late" : "Not_Asked");
}

namespace {

// A question that does not answer until the test lets it: as a call to a share whose server went.
// What it waits on outlives the test, which may end before the question does.
class Hanging {
public:
    ~Hanging() { gRelease(); }
    std::function<void()> gQuestion() {
        return [state = mState] {
            ++state->iAsked;
            const test::ShareWatchdog::Waiting waiting;
            std::unique_lock lock(state->mutex);
            state->released.wait(lock, [&state] { return state->bReleased; });
        };
    }
    void gRelease() { mRelease(mState); }
    int giAsked() const { return mState->iAsked; }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable released;
        bool bReleased = false;
        std::atomic<int> iAsked{0};
    };
    static void mRelease(const std::shared_ptr<State>& state) {
        {
            std::lock_guard lock(state->mutex);
            state->bReleased = true;
        }
        state->released.notify_all();
    }
    std::shared_ptr<State> mState = std::make_shared<State>();
    // A question asked on the program's thread holds the test there until this lets it answer.
    test::ShareWatchdog mWatchdog{std::chrono::seconds(60), [state = mState] { mRelease(state); }};
};

// Each test names its file systems afresh: what one test left slow or unanswered is not another's.
std::string msFile_System(const char* sName) {
    static int n = 0;
    return std::string("test ") + sName + " " + std::to_string(++n);
}

constexpr auto kShort = 100ms;

FileSystemWait mWait(FileSystemClock::duration d) {
    return {FileSystemClock::now() + d};
}

int miThreads() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(d))
            n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n;
}

TEST(FileSystemQuestions, AnAnswerInTimeIsWaitedForOnAThreadOfItsOwnAndItsFileSystemAskedAgain) {
    const std::string sFile_System = msFile_System("answers");
    int iAnswer = 0;
    std::thread::id asked_on;
    bool bLater = false;
    EXPECT_EQ(gAsk_File_System({sFile_System,
                                [&] {
                                    iAnswer = 42;
                                    asked_on = std::this_thread::get_id();
                                },
                                [&bLater] { bLater = true; }},
                               FileSystemWait::Patience()),
              Asked::Answered);
    EXPECT_EQ(iAnswer, 42);
    // Asked where a call that never returns holds no window.
    EXPECT_NE(asked_on, std::this_thread::get_id());
    test::gSettle(50);
    EXPECT_FALSE(bLater) << "an answer in time came again later";
    EXPECT_EQ(gAsk_File_System({sFile_System, [&] { iAnswer = 43; }}, FileSystemWait::Patience()),
              Asked::Answered);
    EXPECT_EQ(iAnswer, 43);
}

// One of this computer's own disks is asked as any file system is, on a thread of its own: a USB
// stick whose flush takes seconds would hold the program as a share that hangs does. Waited for, its
// answer comes within the wait; not waited for, it is heard on the program's thread once it has run.
TEST(FileSystemQuestions, ADiskOfTheComputersOwnIsAskedOnAThreadOfItsOwn) {
    std::thread::id asked_on;
    EXPECT_EQ(gAsk_File_System({"disk 1", [&] { asked_on = std::this_thread::get_id(); }},
                               FileSystemWait::Patience()),
              Asked::Answered);
    EXPECT_NE(asked_on, std::this_thread::get_id());

    asked_on = {};
    bool bHeard = false;
    EXPECT_EQ(
        gAsk_File_System({"disk 1", [&] { asked_on = std::this_thread::get_id(); }, [&] { bHeard = true; }},
                         FileSystemWait::None()),
        Asked::Late);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bHeard; }, 10000)) << "the disk's answer was not heard";
    EXPECT_NE(asked_on, std::this_thread::get_id());
    EXPECT_FALSE(gbAsked_Here());
}

// A file system that does not answer within a read's wait: the wait ends when the asker said, near
// it. A later read waits its turn behind the one given up on, as long as its own wait, and answers
// when the file system does within it; one that is not answered in time either is late too and
// runs in its turn; what waits its turn (a save, a close) runs after them; other file systems are
// asked meanwhile. The late answers are heard on the program's thread, in the order asked.
TEST(FileSystemQuestions, ALaterReadWaitsItsTurnBehindOneGivenUp) {
    const std::string sHung = msFile_System("hung"), sOther = msFile_System("other");
    Hanging hanging;
    std::vector<std::string> heard, ran;
    const auto start = FileSystemClock::now();
    const test::ThreadTimes times = test::gThread_Times();
    EXPECT_EQ(gAsk_File_System({sHung, hanging.gQuestion(), [&heard] { heard.push_back("given up"); }},
                               mWait(kShort)),
              Asked::Late);
    EXPECT_GE(FileSystemClock::now() - start, kShort);
    // Blocked, not counting a wait for a processor on a loaded machine.
    EXPECT_LT(test::gBlocked_Since(times), kShort + 500ms)
        << "the wait went on well past what the asker chose";

    EXPECT_EQ(gAsk_File_System(
                  {sHung, [&ran] { ran.push_back("late read"); }, [&heard] { heard.push_back("late read"); }},
                  mWait(kShort)),
              Asked::Late)
        << "a read behind one given up on was refused rather than waiting its turn";
    EXPECT_EQ(gAsk_File_System(
                  {sHung, [&ran] { ran.push_back("save"); }, [&heard] { heard.push_back("save"); }, true},
                  FileSystemWait::None()),
              Asked::Late);
    int iOther = 0;
    EXPECT_EQ(gAsk_File_System({sOther, [&iOther] { ++iOther; }}, FileSystemWait::Patience()),
              Asked::Answered);
    EXPECT_EQ(iOther, 1);
    EXPECT_TRUE(gbFile_System_Busy(sHung));
    EXPECT_FALSE(gbFile_System_Silent(sHung));

    // The file system answers while this read waits its turn: it is answered. Its wait is the
    // bound, far above the release's delay.
    std::thread release([&hanging] {
        std::this_thread::sleep_for(200ms);
        hanging.gRelease();
    });
    EXPECT_EQ(gAsk_File_System({sHung, [&ran] { ran.push_back("read in time"); }}, mWait(30s)),
              Asked::Answered)
        << "a read that waited its turn was not answered once the file system answered";
    release.join();
    EXPECT_EQ(ran, (std::vector<std::string>{"late read", "save", "read in time"}));
    EXPECT_EQ(hanging.giAsked(), 1);
    ASSERT_TRUE(test::gbWait_Until([&heard] { return heard.size() == 3; }, 10000))
        << "the late answers were not heard within 10 s of the file system answering";
    EXPECT_EQ(heard, (std::vector<std::string>{"given up", "late read", "save"}));
    EXPECT_TRUE(test::gbWait_Until([&sHung] { return !gbFile_System_Busy(sHung); }, 10000))
        << "the lane was still busy 10 s after its last question ran";
}

// Questions not waited for are still asked one at a time, in order: a second question never goes
// to a file system while the first is unanswered.
TEST(FileSystemQuestions, QuestionsNotWaitedForGoOneAtATimeInOrder) {
    const std::string sShare = msFile_System("one at a time");
    Hanging hanging;
    std::atomic<int> iRunning{0}, iMost{0};
    std::vector<int> order;
    std::mutex mutex;
    const auto question = [&](int i, std::function<void()> fThen) {
        return [&, i, fThen] {
            iMost = std::max(iMost.load(), ++iRunning);
            if (fThen)
                fThen();
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            --iRunning;
        };
    };
    int iHeard = 0;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gAsk_File_System(
                      {sShare, question(i, i == 0 ? hanging.gQuestion() : nullptr), [&iHeard] { ++iHeard; }},
                      FileSystemWait::None()),
                  Asked::Late);
    test::gSettle(100);
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(order.empty()) << "a question went to the file system while the first was unanswered";
    }
    hanging.gRelease();
    ASSERT_TRUE(test::gbWait_Until([&iHeard] { return iHeard == 4; }, 10000));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(iMost, 1);
}

// Asked together, each answers for itself: one that hangs costs the others nothing, and all are
// waited for no longer than one wait. The wait is long enough for a new lane's thread to be run on
// a loaded machine; being blocked, not running, is what it bounds.
TEST(FileSystemQuestions, SeveralAskedTogetherAreWaitedForOnce) {
    constexpr auto kWait = 2s;
    Hanging first, second;
    bool bAnswered = false;
    const test::ThreadTimes start = test::gThread_Times();
    std::vector<FileSystemQuestion> questions;
    questions.emplace_back(msFile_System("hung"), first.gQuestion());
    questions.emplace_back(msFile_System("answers"), [&bAnswered] { bAnswered = true; });
    questions.emplace_back(msFile_System("hung"), second.gQuestion());
    const std::vector<Asked> answered = gAsk_File_Systems(std::move(questions), mWait(kWait));
    const auto waited = test::gBlocked_Since(start);
    EXPECT_EQ(answered, (std::vector<Asked>{Asked::Late, Asked::Answered, Asked::Late}));
    EXPECT_TRUE(bAnswered);
    EXPECT_LT(waited, kWait * 3 / 2) << "the hung ones were waited for one after the other";
}

// A question of several calls, as the engine's file routines make them: call k waits until the
// test has let k calls return, then tells its return. What it waits on outlives the test.
class Calls {
public:
    ~Calls() { gLet(1000); }
    std::function<void()> gQuestion(int nCalls) {
        return [state = mState, nCalls] {
            state->iThread = static_cast<pid_t>(::syscall(SYS_gettid));
            for (int k = 1; k <= nCalls; ++k) {
                {
                    const test::ShareWatchdog::Waiting waiting;
                    std::unique_lock lock(state->mutex);
                    state->let.wait(lock, [&state, k] { return state->nLet >= k; });
                    state->lastReturn = FileSystemClock::now();
                    ++state->nReturned;
                }
                gFile_System_Call_Answered();
            }
        };
    }
    // Lets n more calls return.
    void gLet(int n) { mLet(mState, n); }
    int giReturned() const {
        std::lock_guard lock(mState->mutex);
        return mState->nReturned;
    }
    FileSystemClock::time_point gLast_Return() const {
        std::lock_guard lock(mState->mutex);
        return mState->lastReturn;
    }
    pid_t giThread() const { return mState->iThread; }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable let;
        int nLet = 0, nReturned = 0;
        FileSystemClock::time_point lastReturn = FileSystemClock::now();
        std::atomic<pid_t> iThread{0};
    };
    static void mLet(const std::shared_ptr<State>& state, int n) {
        {
            std::lock_guard lock(state->mutex);
            state->nLet += n;
        }
        state->let.notify_all();
    }
    std::shared_ptr<State> mState = std::make_shared<State>();
    test::ShareWatchdog mWatchdog{std::chrono::seconds(60), [state = mState] { mLet(state, 1000); }};
};

// What the listeners heard of one file system, and when.
class Heard {
public:
    explicit Heard(std::string sFile_System) : msFile_System(std::move(sFile_System)) {}
    ~Heard() { gStop_Hearing_File_System(miListener); }
    std::vector<bool> gAnswering() const { return mAnswering; }
    FileSystemClock::time_point gFirst_Time() const { return mTimes.front(); }

private:
    std::string msFile_System;
    std::vector<bool> mAnswering;
    std::vector<FileSystemClock::time_point> mTimes;
    int miListener = giOn_File_System_Changed([this](const std::string& s, bool bAnswering) {
        if (s == msFile_System) {
            mAnswering.push_back(bAnswering);
            mTimes.push_back(FileSystemClock::now());
        }
    });
};

// The silence shortened, so that a row need not wait 5 s; the lanes follow whatever it is.
class FileSystemSilence : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds kSilence{600};
    // Calls that return one by one come this far apart: well within the silence on a loaded machine.
    static constexpr std::chrono::milliseconds kCall{150};
    void SetUp() override { mBefore = gSet_File_System_Silence(kSilence); }
    void TearDown() override { gSet_File_System_Silence(mBefore); }

private:
    std::chrono::milliseconds mBefore{};
};

void mNo_Op(int) {}

// A file system is silent once one of its calls has waited the silence, counted from the last
// return of a call on its lane (or its question's start), whatever else happens meanwhile: a
// handled signal waking the lane's thread, another lane answering. Reads are refused then, what
// waits its turn is queued; once the call returns the file system is told answering and asked.
TEST_F(FileSystemSilence, OneCallWaitingTheSilenceMakesItSilentWhateverElseAnswers) {
    struct Row {
        const char* sWhat;
        int nReturned_Before; // calls that return, one by one, before the one that hangs
        bool bSignals;        // the lane's thread handles a signal every 50 ms while the call hangs
        bool bOther_Lane;     // another lane is asked and answers every 50 ms meanwhile
    };
    const Row rows[] = {
        {"a first call that never returns", 0, false, false},
        {"a create that hangs after its lookup answered", 1, false, false},
        {"a call that hangs after many answered within the silence", 6, false, false},
        {"a hung call whose thread handles a signal every 50 ms", 0, true, false},
        {"a hung call while another lane answers every 50 ms", 0, false, true},
    };
    struct sigaction action {};
    action.sa_handler = mNo_Op;
    struct sigaction before {};
    const int iSignal = SIGRTMIN + 3;
    ASSERT_EQ(::sigaction(iSignal, &action, &before), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sWhat);
        const std::string sShare = msFile_System("share"), sOther = msFile_System("other");
        const Heard heard(sShare);
        Calls calls;
        const auto asked = FileSystemClock::now();
        ASSERT_EQ(
            gAsk_File_System({sShare, calls.gQuestion(row.nReturned_Before + 1)}, FileSystemWait::None()),
            Asked::Late);
        std::atomic<bool> bStop{false};
        std::thread pace([&] {
            for (int i = 0; i < row.nReturned_Before; ++i) {
                std::this_thread::sleep_for(kCall);
                calls.gLet(1);
            }
            while (row.bSignals && !bStop) {
                if (const pid_t iThread = calls.giThread())
                    ::syscall(SYS_tgkill, ::getpid(), iThread, iSignal);
                std::this_thread::sleep_for(50ms);
            }
        });
        int nOther = 0;
        QObject owner;
        QTimer other;
        QObject::connect(&other, &QTimer::timeout, &owner, [&] {
            nOther += gAsk_File_System({sOther, [] { gFile_System_Call_Answered(); }},
                                       FileSystemWait::Patience()) == Asked::Answered;
        });
        if (row.bOther_Lane)
            other.start(50);
        // The silence is well within the bound, however loaded the machine.
        const bool bTold = test::gbWait_Until([&heard] { return !heard.gAnswering().empty(); }, 20000);
        other.stop();
        bStop = true;
        pace.join();
        ASSERT_TRUE(bTold) << "not told silent within 20 s of a call hanging";
        EXPECT_EQ(calls.giReturned(), row.nReturned_Before);
        EXPECT_EQ(heard.gAnswering(), std::vector<bool>{false});
        const auto hung_since = row.nReturned_Before > 0 ? calls.gLast_Return() : asked;
        EXPECT_GE(heard.gFirst_Time() - hung_since, kSilence)
            << "told silent before one call had waited the silence";
        if (row.bOther_Lane) {
            EXPECT_GT(nOther, 0) << "the other lane was not asked";
        }
        EXPECT_TRUE(gbFile_System_Silent(sShare));
        bool bRead = false, bSaved = false;
        EXPECT_EQ(gAsk_File_System({sShare, [&bRead] { bRead = true; }}, FileSystemWait::Patience()),
                  Asked::Not_Asked);
        EXPECT_EQ(gAsk_File_System({sShare, [&bSaved] { bSaved = true; }, {}, true}, FileSystemWait::None()),
                  Asked::Late);

        calls.gLet(1);
        ASSERT_TRUE(test::gbWait_Until([&heard] { return heard.gAnswering().size() == 2; }, 10000))
            << "not told answering within 10 s of the hung call returning";
        EXPECT_EQ(heard.gAnswering(), (std::vector<bool>{false, true}));
        EXPECT_TRUE(gbFile_System_Done(sShare, FileSystemClock::now() + 10s))
            << "the save waited 10 s after the call";
        EXPECT_TRUE(bSaved);
        EXPECT_FALSE(bRead);
        EXPECT_FALSE(gbFile_System_Silent(sShare));
        EXPECT_EQ(gAsk_File_System({sShare, [&bRead] { bRead = true; }}, FileSystemWait::Patience()),
                  Asked::Answered);
    }
    ::sigaction(iSignal, &before, nullptr);
}

// A question of many slow calls, each returning within the silence, is never silent however long
// it takes as a whole; and a question waiting its turn behind it is no call that waits.
TEST_F(FileSystemSilence, ASlowOneWhoseCallsReturnOneByOneIsNeverSilent) {
    const std::string sSlow = msFile_System("slow");
    const Heard heard(sSlow);
    Calls calls;
    constexpr int kCalls = 12; // four silences in all
    ASSERT_EQ(gAsk_File_System({sSlow, calls.gQuestion(kCalls)}, FileSystemWait::None()), Asked::Late);
    bool bAfter = false;
    ASSERT_EQ(gAsk_File_System({sSlow, [&bAfter] { bAfter = true; }, {}, true}, FileSystemWait::None()),
              Asked::Late);
    std::thread pace([&calls] {
        for (int i = 0; i < kCalls; ++i) {
            std::this_thread::sleep_for(kCall);
            calls.gLet(1);
        }
    });
    bool bEver_Silent = false;
    const bool bDone = test::gbWait_Until(
        [&] {
            bEver_Silent = bEver_Silent || gbFile_System_Silent(sSlow);
            return !gbFile_System_Busy(sSlow);
        },
        30000);
    pace.join();
    ASSERT_TRUE(bDone) << "the slow question had not ended 30 s after its calls began returning";
    EXPECT_TRUE(bAfter);
    EXPECT_FALSE(bEver_Silent);
    EXPECT_TRUE(heard.gAnswering().empty()) << "a slow file system whose calls returned was told silent";
}

// A disk of this computer's own whose one call waits far past the silence is answering while its
// device completes requests (a USB stick whose one flush waits for several of its own): its count is
// looked at as the call waits. One whose device completes nothing is silent once the call and the
// device have been still for the silence; a silent one answers again as soon as its device completes
// one, its call still waiting. A share is judged by its calls alone, whatever any count says. The
// count here moves at every look (or stands still), so that no row depends on when a look comes.
TEST_F(FileSystemSilence, ADiskIsAnsweringWhileItsDeviceCompletesRequests) {
    enum class Device { Moves, Still, Stops, Starts };
    struct Row {
        const char* sWhat;
        const char* sKind; // the file system's kind: "disk" or "share"
        Device device;
        std::vector<bool> heard; // what the listeners hear while the call waits
    };
    const Row rows[] = {
        {"a disk whose device completes requests", "disk", Device::Moves, {}},
        {"a disk whose device completes none", "disk", Device::Still, {false}},
        {"a disk whose device stops completing requests", "disk", Device::Stops, {false}},
        {"a silent disk whose device completes requests again", "disk", Device::Starts, {false, true}},
        {"a share, whatever a count says", "share", Device::Moves, {false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sWhat);
        const std::string sFile_System = std::string(row.sKind) + " " + msFile_System("device");
        auto moving =
            std::make_shared<std::atomic<bool>>(row.device != Device::Still && row.device != Device::Starts);
        auto count = std::make_shared<std::atomic<std::uint64_t>>(0);
        const DiskRequests before = gSet_Disk_Requests([moving, count](const std::string&) {
            return std::optional<std::uint64_t>(*moving ? ++*count : count->load());
        });
        const Heard heard(sFile_System);
        Calls calls;
        ASSERT_EQ(gAsk_File_System({sFile_System, calls.gQuestion(1)}, FileSystemWait::None()), Asked::Late);
        // The call waits four silences; its device stops, or starts, after the first.
        const auto asked = FileSystemClock::now();
        bool bStopped = false;
        std::chrono::milliseconds longest_Quiet{};
        test::gbWait_Until(
            [&] {
                const auto waited = FileSystemClock::now() - asked;
                if (!bStopped && waited >= kSilence &&
                    (row.device == Device::Stops ||
                     (row.device == Device::Starts && !heard.gAnswering().empty()))) {
                    bStopped = true;
                    *moving = row.device == Device::Starts;
                }
                if (row.device == Device::Moves)
                    longest_Quiet = std::max(longest_Quiet, gFile_System_Waited(sFile_System));
                return waited >= 4 * kSilence && heard.gAnswering() == row.heard;
            },
            20000);
        EXPECT_EQ(heard.gAnswering(), row.heard);
        EXPECT_EQ(gbFile_System_Silent(sFile_System), !row.heard.empty() && !row.heard.back());
        if (row.device == Device::Moves && row.heard.empty()) {
            EXPECT_LT(longest_Quiet, kSilence)
                << "the disk counted as quiet while its device completed requests";
        }
        calls.gLet(1);
        EXPECT_TRUE(gbFile_System_Done(sFile_System, FileSystemClock::now() + 10s));
        gSet_Disk_Requests(before);
    }
}

// A take-back: the folder taken again on a new mount asks a new lane, which begins answering
// whatever the old one's state; the old one's late answer runs its own fLater and tells the new
// one nothing.
TEST_F(FileSystemSilence, ATakeBacksNewLaneOwesNothingToTheOldOne) {
    const std::string sOld = msFile_System("share old mount"), sNew = msFile_System("share new mount");
    const Heard heard_old(sOld), heard_new(sNew);
    Calls calls;
    std::vector<std::string> later;
    ASSERT_EQ(
        gAsk_File_System({sOld, calls.gQuestion(1), [&later] { later.push_back("old"); }}, mWait(kShort)),
        Asked::Late);
    // Bound: far above the silence.
    ASSERT_TRUE(test::gbWait_Until([&heard_old] { return !heard_old.gAnswering().empty(); }, 20000))
        << "the old lane was not told silent within 20 s";
    EXPECT_FALSE(gbFile_System_Silent(sNew));
    EXPECT_FALSE(gbFile_System_Busy(sNew));
    EXPECT_EQ(
        gAsk_File_System({sNew, [] {}, [&later] { later.push_back("new"); }}, FileSystemWait::Patience()),
        Asked::Answered);
    calls.gLet(1);
    ASSERT_TRUE(test::gbWait_Until([&later] { return !later.empty(); }, 10000))
        << "the old lane's late answer was not heard within 10 s of its call returning";
    test::gSettle(50);
    EXPECT_EQ(later, std::vector<std::string>{"old"});
    EXPECT_EQ(heard_old.gAnswering(), (std::vector<bool>{false, true}));
    EXPECT_TRUE(heard_new.gAnswering().empty());
}

// The answers of questions done by now can be heard at once, without the event loop turning: a wait
// for saves hears their outcomes before it goes on.
TEST(FileSystemQuestions, AnswersDoneAreHeardNowOnRequest) {
    const std::string sShare = msFile_System("now");
    bool bHeard = false;
    ASSERT_EQ(gAsk_File_System({sShare, [] {}, [&bHeard] { bHeard = true; }}, FileSystemWait::None()),
              Asked::Late);
    ASSERT_TRUE(gbFile_System_Done(sShare, FileSystemClock::now() + 10s));
    EXPECT_FALSE(bHeard);
    gTake_File_System_Answers_Now();
    EXPECT_TRUE(bHeard);
}

// A question not waited for is late however soon it runs, and its answer is heard: here it has run
// before its asker looks (held there by a question to another file system, queued after it and
// waiting on it), as a kept thread may answer it.
TEST(FileSystemQuestions, OneNotWaitedForIsHeardHoweverSoonItRuns) {
    const std::string sShare = msFile_System("quick");
    const std::string sOther = msFile_System("other");
    bool bHeard = false;
    std::atomic<bool> bRan_First{false};
    std::vector<FileSystemQuestion> questions;
    questions.emplace_back(
        sShare, [] {}, [&bHeard] { bHeard = true; });
    // Far above what an empty question takes on a loaded machine.
    questions.emplace_back(sOther,
                           [&] { bRan_First = gbFile_System_Done(sShare, FileSystemClock::now() + 30s); });
    EXPECT_EQ(gAsk_File_Systems(std::move(questions), FileSystemWait::None()),
              (std::vector<Asked>{Asked::Late, Asked::Late}));
    ASSERT_TRUE(gbFile_System_Done(sOther, FileSystemClock::now() + 40s))
        << "the question waiting on the other had not ended 40 s after it was queued";
    ASSERT_TRUE(bRan_First) << "the question had not run 30 s after it was queued";
    EXPECT_TRUE(test::gbWait_Until([&bHeard] { return bHeard; }, 10000))
        << "the answer of a question not waited for was not heard within 10 s";
}

// A thread other than the program's may wait: its question runs there, at once.
TEST(FileSystemQuestions, OffTheProgramsThreadTheQuestionRunsThere) {
    std::thread::id caller, asked_on;
    std::thread([&] {
        caller = std::this_thread::get_id();
        EXPECT_EQ(
            gAsk_File_System({msFile_System("other thread"), [&] { asked_on = std::this_thread::get_id(); }},
                             FileSystemWait::None()),
            Asked::Answered);
    }).join();
    EXPECT_EQ(asked_on, caller);
}

// Questions asked one after another, each waited for (a session open's reads), are served by the
// thread kept since the question before, not by a new thread each.
TEST(FileSystemQuestions, QuestionsInSequenceKeepTheirLanesThread) {
    const std::string sShare = msFile_System("session open");
    std::set<pid_t> threads;
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(gAsk_File_System(
                      {sShare, [&threads] { threads.insert(static_cast<pid_t>(::syscall(SYS_gettid))); }},
                      FileSystemWait::Patience()),
                  Asked::Answered);
    EXPECT_LE(threads.size(), 2U) << "the questions of one sequence were asked by " << threads.size()
                                  << " threads";
}

// Many file systems asked once each (a folder browser's volumes) leave no thread behind once the
// threads kept for a next question have waited their while.
TEST(FileSystemQuestions, ThreadsEndOnceTheirFileSystemHasNothingToAsk) {
    const int iBefore = miThreads();
    std::vector<FileSystemQuestion> questions;
    for (int i = 0; i < 200; ++i)
        questions.emplace_back(msFile_System("volume"), [] {});
    // However loaded the computer, all of them answer within the wait.
    const std::vector<Asked> answered = gAsk_File_Systems(std::move(questions), mWait(30s));
    EXPECT_EQ(std::count(answered.begin(), answered.end(), Asked::Answered), 200);
    // Far above the while a thread is kept.
    EXPECT_TRUE(test::gbWait_Until([iBefore] { return miThreads() <= iBefore; }, 10000))
        << miThreads() << " threads 10 s after the last answer, " << iBefore << " before";
}

} // namespace
} // namespace ty
