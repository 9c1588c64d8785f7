// Questions to a file system that may not answer: the program's thread waits for an answer only
// so long, asks nothing more of a file system whose question is unanswered, no longer waits for
// one that was slow, and hears when a question it gave up on answers after all.
#include "platform/file_system_questions.h"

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

TEST(FileSystemQuestions, AnAnswerInTimeIsWaitedForAndItsFileSystemAskedAgain) {
    const std::string sFile_System = msFile_System("answers");
    int iAnswer = 0;
    std::thread::id asked_on;
    EXPECT_TRUE(gbAsk_File_System(sFile_System, [&] {
        iAnswer = 42;
        asked_on = std::this_thread::get_id();
    }));
    EXPECT_EQ(iAnswer, 42);
    // Asked where a call that never returns holds no window.
    EXPECT_NE(asked_on, std::this_thread::get_id());
    EXPECT_FALSE(gbFile_System_Unanswered(sFile_System));
    EXPECT_FALSE(gbFile_System_Slow(sFile_System));
    EXPECT_TRUE(gbAsk_File_System(sFile_System, [&] { iAnswer = 43; }));
    EXPECT_EQ(iAnswer, 43);
}

// One of this computer's own disks, which the kernel answers from memory, is asked at once, where
// the program is, on its own descriptor: no thread, no duplicate, nothing more than the call.
TEST(FileSystemQuestions, ADiskOfTheComputersOwnIsAskedAtOnceWhereTheProgramIs) {
    test::TemporaryFolder folder("ty_questions_");
    const int fd = ::open(folder.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string sDisk = "disk 1";
    std::thread::id asked_on;
    int iUsed = -1;
    EXPECT_TRUE(gbAsk_File_System(sDisk, [&, own = QuestionDescriptor(fd, sDisk)] {
        asked_on = std::this_thread::get_id();
        iUsed = own.fd();
    }));
    EXPECT_EQ(asked_on, std::this_thread::get_id());
    EXPECT_EQ(iUsed, fd);
    bool bIn_Time = false;
    EXPECT_TRUE(gbAsk_File_System_Later(
        sDisk, [] {}, [&bIn_Time](bool b) { bIn_Time = b; }));
    EXPECT_TRUE(bIn_Time) << "a disk's answer did not come at once";
    ::close(fd);
}

// A file system that does not answer: the wait ends at the patience, nothing more is asked of it
// while its question is unanswered, nor waited for once it answered late, until a question not
// waited for answers in time; other file systems are asked meanwhile. Its late answer is heard.
TEST(FileSystemQuestions, OneThatDoesNotAnswerIsGivenUpOnAndNotAskedAgainUntilItAnswers) {
    const std::string sHung = msFile_System("hung"), sOther = msFile_System("other");
    std::vector<std::string> late;
    const LateAnswer before = gOn_Late_Answer([&late](const std::string& s) { late.push_back(s); });
    Hanging hanging;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(gbAsk_File_System(sHung, hanging.gQuestion(), kShort));
    EXPECT_GE(std::chrono::steady_clock::now() - start, kShort);
    EXPECT_TRUE(gbFile_System_Unanswered(sHung));
    EXPECT_TRUE(gbFile_System_Slow(sHung));

    int iAsked = 0;
    EXPECT_FALSE(gbAsk_File_System(sHung, [&iAsked] { ++iAsked; }));
    EXPECT_FALSE(gbAsk_File_System_Later(
        sHung, [&iAsked] { ++iAsked; }, [](bool) {}));
    EXPECT_TRUE(gbAsk_File_System(sOther, [&iAsked] { ++iAsked; }));
    EXPECT_EQ(iAsked, 1) << "a file system whose question is unanswered was asked again";
    EXPECT_EQ(hanging.giAsked(), 1);

    hanging.gRelease();
    ASSERT_TRUE(test::gbWait_Until([&late] { return !late.empty(); }, 10000))
        << "the late answer was not heard";
    EXPECT_EQ(late, std::vector<std::string>{sHung});
    EXPECT_FALSE(gbFile_System_Unanswered(sHung));
    // Answered, but late: the program's thread waits for it no more.
    EXPECT_TRUE(gbFile_System_Slow(sHung));
    EXPECT_FALSE(gbAsk_File_System(sHung, [&iAsked] { ++iAsked; }));
    EXPECT_EQ(iAsked, 1);

    // A question not waited for that answers in time makes it one to wait for again.
    std::vector<bool> answers;
    ASSERT_TRUE(gbAsk_File_System_Later(
        sHung, [&iAsked] { ++iAsked; }, [&answers](bool b) { answers.push_back(b); }));
    ASSERT_TRUE(test::gbWait_Until([&answers] { return !answers.empty(); }, 10000));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(gbFile_System_Slow(sHung));
    EXPECT_TRUE(gbAsk_File_System(sHung, [&iAsked] { ++iAsked; }));
    EXPECT_EQ(iAsked, 3);
    gOn_Late_Answer(before);
}

// Asked together, each answers for itself: one that hangs costs the others nothing, and all are
// waited for no longer than the patience once.
TEST(FileSystemQuestions, SeveralAskedTogetherAreWaitedForOnce) {
    Hanging first, second;
    bool bAnswered = false;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<bool> answered =
        gAsk_File_Systems({{msFile_System("hung"), first.gQuestion()},
                           {msFile_System("answers"), [&bAnswered] { bAnswered = true; }},
                           {msFile_System("hung"), second.gQuestion()}},
                          kShort);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(answered, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(bAnswered);
    EXPECT_LT(waited, 10 * kShort) << "the hung ones were waited for one after the other";
}

// A thread other than the program's may wait: its question runs there, at once, on the
// program's own descriptor (a test's thread with a filter of its own on its calls sees them).
TEST(FileSystemQuestions, OffTheProgramsThreadTheQuestionRunsThereOnTheDescriptorItself) {
    test::TemporaryFolder folder("ty_questions_");
    const int fd = ::open(folder.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::thread::id caller, asked_on;
    int iUsed = -1;
    std::thread([&] {
        caller = std::this_thread::get_id();
        const std::string sFile_System = msFile_System("other thread");
        const QuestionDescriptor own(fd, sFile_System);
        EXPECT_TRUE(gbAsk_File_System(sFile_System, [&, own] {
            asked_on = std::this_thread::get_id();
            iUsed = own.fd();
        }));
    }).join();
    EXPECT_EQ(asked_on, caller);
    EXPECT_EQ(iUsed, fd);
    ::close(fd);
}

// On a question's own thread the descriptor is a duplicate of the program's, open as long as the
// question may use it, though the program closes its own meanwhile, and closed once it is done.
TEST(FileSystemQuestions, AQuestionUsesADuplicateItClosesItself) {
    test::TemporaryFolder folder("ty_questions_");
    const int fd = ::open(folder.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat held {};
    ASSERT_EQ(::fstat(fd, &held), 0);
    Hanging hanging;
    std::atomic<int> iUsed{-1};
    std::atomic<bool> bSame{false};
    const std::string sFile_System = msFile_System("duplicate");
    EXPECT_FALSE(gbAsk_File_System(
        sFile_System,
        [&, own = QuestionDescriptor(fd, sFile_System), wait = hanging.gQuestion()] {
            wait();
            struct stat st {};
            bSame = ::fstat(own.fd(), &st) == 0 && st.st_dev == held.st_dev && st.st_ino == held.st_ino;
            iUsed = own.fd();
        },
        kShort));
    ::close(fd);
    hanging.gRelease();
    ASSERT_TRUE(test::gbWait_Until([&] { return !gbFile_System_Unanswered(sFile_System); }, 10000));
    EXPECT_TRUE(bSame)
        << "the question's descriptor did not lead to the folder once the program closed its own";
    EXPECT_NE(iUsed, fd);
    ASSERT_GE(iUsed.load(), 0);
    EXPECT_TRUE(test::gbWait_Until([&] { return ::fcntl(iUsed, F_GETFD) < 0; }, 10000))
        << "the duplicate was left open";
}

TEST(FileSystemQuestions, AStatWithinThePatience) {
    test::TemporaryFolder folder("ty_questions_");
    const int fd = ::open(folder.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat st {};
    EXPECT_EQ(giStat_Bounded(msFile_System("stat"), fd, st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(giStat_Bounded(msFile_System("stat"), 9999, st), EBADF);
    ::close(fd);
}

} // namespace
} // namespace ty
