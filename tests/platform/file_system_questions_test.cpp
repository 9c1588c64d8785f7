// Questions to a file system that may not answer: each file system's questions run one after
// another on a thread of its own, the program's thread waits for an answer only as long as it
// chose, asks nothing more (but saves and closes) of a file system whose question it gave up on or
// that fell silent, hears when one falls silent and answers again, and tells a slow one from one
// that stopped.
#include "platform/file_system_questions.h"

#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <dirent.h>

#include "support/share_watchdog.h"
#include "support/temporary_folder.h"
#include "support/wait_until.h"

using namespace std::chrono_literals;

namespace ty {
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
    EXPECT_FALSE(gbAnswers_At_Once("disk 1"));
    EXPECT_FALSE(gbAnswers_At_Once("share 1"));
}

// A file system that does not answer: the wait ends when the asker said, near it; nothing more is
// asked of it while the question given up on is unanswered, but what waits its turn (a save, a
// close), which runs after it; other file systems are asked meanwhile. Its late answer is heard on
// the program's thread, in the order asked, and it is asked again from then on.
TEST(FileSystemQuestions, OneThatDoesNotAnswerIsGivenUpOnAndAskedAgainOnceItAnswers) {
    const std::string sHung = msFile_System("hung"), sOther = msFile_System("other");
    Hanging hanging;
    std::vector<std::string> heard;
    const auto start = FileSystemClock::now();
    EXPECT_EQ(
        gAsk_File_System({sHung, hanging.gQuestion(), [&heard] { heard.push_back("hung"); }}, mWait(kShort)),
        Asked::Late);
    const auto waited = FileSystemClock::now() - start;
    EXPECT_GE(waited, kShort);
    EXPECT_LT(waited, kShort + 500ms) << "the wait went on well past what the asker chose";

    int iAsked = 0;
    EXPECT_EQ(gAsk_File_System({sHung, [&iAsked] { ++iAsked; }}, FileSystemWait::Patience()),
              Asked::Not_Asked);
    EXPECT_EQ(gAsk_File_System({sHung, [&iAsked] { ++iAsked; }}, FileSystemWait::None()), Asked::Not_Asked);
    EXPECT_EQ(
        gAsk_File_System({sHung, [&iAsked] { iAsked += 10; }, [&heard] { heard.push_back("turn"); }, true},
                         FileSystemWait::None()),
        Asked::Late);
    EXPECT_EQ(gAsk_File_System({sOther, [&iAsked] { ++iAsked; }}, FileSystemWait::Patience()),
              Asked::Answered);
    EXPECT_EQ(iAsked, 1) << "a file system whose question is unanswered was asked again";
    EXPECT_TRUE(gbFile_System_Busy(sHung));
    EXPECT_EQ(hanging.giAsked(), 1);

    hanging.gRelease();
    ASSERT_TRUE(test::gbWait_Until([&heard] { return heard.size() == 2; }, 10000))
        << "the late answers were not heard";
    EXPECT_EQ(heard, (std::vector<std::string>{"hung", "turn"}));
    EXPECT_EQ(iAsked, 11);
    EXPECT_FALSE(gbFile_System_Busy(sHung));
    EXPECT_EQ(gAsk_File_System({sHung, [&iAsked] { ++iAsked; }}, FileSystemWait::Patience()),
              Asked::Answered);
    EXPECT_EQ(iAsked, 12);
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
// waited for no longer than one wait.
TEST(FileSystemQuestions, SeveralAskedTogetherAreWaitedForOnce) {
    Hanging first, second;
    bool bAnswered = false;
    const auto start = FileSystemClock::now();
    std::vector<FileSystemQuestion> questions;
    questions.emplace_back(msFile_System("hung"), first.gQuestion());
    questions.emplace_back(msFile_System("answers"), [&bAnswered] { bAnswered = true; });
    questions.emplace_back(msFile_System("hung"), second.gQuestion());
    const std::vector<Asked> answered = gAsk_File_Systems(std::move(questions), mWait(kShort));
    const auto waited = FileSystemClock::now() - start;
    EXPECT_EQ(answered, (std::vector<Asked>{Asked::Late, Asked::Answered, Asked::Late}));
    EXPECT_TRUE(bAnswered);
    EXPECT_LT(waited, 5 * kShort) << "the hung ones were waited for one after the other";
}

// A file system that answers nothing for the silence is told silent, and answers again once its
// question returns; one whose question makes many slow calls, each answered, never falls silent.
TEST(FileSystemQuestions, SilenceIsToldAndASlowOneIsNotSilent) {
    const std::string sStopped = msFile_System("stopped"), sSlow = msFile_System("slow");
    std::vector<std::pair<std::string, bool>> heard;
    const int iListener = giOn_File_System_Changed(
        [&heard](const std::string& s, bool bAnswering) { heard.emplace_back(s, bAnswering); });
    Hanging hanging;
    std::atomic<bool> bSlow_Done{false};
    gAsk_File_System({sStopped, hanging.gQuestion()}, FileSystemWait::None());
    gAsk_File_System({sSlow,
                      [&bSlow_Done] {
                          const auto end = FileSystemClock::now() + kFile_System_Silence + 1500ms;
                          while (FileSystemClock::now() < end) {
                              std::this_thread::sleep_for(300ms);
                              gFile_System_Call_Answered();
                          }
                          bSlow_Done = true;
                      }},
                     FileSystemWait::None());
    ASSERT_TRUE(test::gbWait_Until([&heard] { return !heard.empty(); }, 15000)) << "the silence was not told";
    EXPECT_EQ(heard.front(), std::make_pair(sStopped, false));
    EXPECT_TRUE(gbFile_System_Silent(sStopped));
    EXPECT_EQ(gAsk_File_System({sStopped, [] {}}, FileSystemWait::None()), Asked::Not_Asked);
    ASSERT_TRUE(test::gbWait_Until([&bSlow_Done] { return bSlow_Done.load(); }, 15000));
    EXPECT_FALSE(gbFile_System_Silent(sSlow));
    hanging.gRelease();
    ASSERT_TRUE(test::gbWait_Until([&heard] { return heard.size() == 2; }, 10000));
    EXPECT_EQ(heard.back(), std::make_pair(sStopped, true));
    EXPECT_FALSE(gbFile_System_Silent(sStopped));
    gStop_Hearing_File_System(iListener);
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

// Many file systems asked once each (a folder browser's volumes) leave no thread behind.
TEST(FileSystemQuestions, ThreadsEndOnceTheirFileSystemHasNothingToAsk) {
    const int iBefore = miThreads();
    std::vector<FileSystemQuestion> questions;
    for (int i = 0; i < 200; ++i)
        questions.emplace_back(msFile_System("volume"), [] {});
    // However loaded the computer, all of them answer within the wait.
    const std::vector<Asked> answered = gAsk_File_Systems(std::move(questions), mWait(30s));
    EXPECT_EQ(std::count(answered.begin(), answered.end(), Asked::Answered), 200);
    EXPECT_TRUE(test::gbWait_Until([iBefore] { return miThreads() <= iBefore; }, 10000))
        << miThreads() << " threads, " << iBefore << " before";
}

} // namespace
} // namespace ty
