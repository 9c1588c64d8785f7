// The tests' watchdog of a share they hold: a test that waits on the share on the program's
// thread past its bound fails with that reason, and the share is let answer so that the test
// ends; a test that still does not end is ended with the reason; a test within its bound is
// neither failed nor released.
#include "support/share_watchdog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace ty {
namespace {

// A share whose calls wait until it is released. Static: the failure checks of GoogleTest take
// no local variable.
struct Share {
    static inline std::mutex mutex;
    static inline std::condition_variable released;
    static inline bool bReleased = false;
    static inline int iReleases = 0;

    static void gHold() {
        std::lock_guard lock(mutex);
        bReleased = false;
        iReleases = 0;
    }
    static void gRelease() {
        {
            std::lock_guard lock(mutex);
            bReleased = true;
            ++iReleases;
        }
        released.notify_all();
    }
    // A call of the share: waits until it is released.
    static void gCall() {
        const test::ShareWatchdog::Waiting waiting;
        std::unique_lock lock(mutex);
        released.wait(lock, [] { return bReleased; });
    }
};

// The program's thread calls the share, which would never answer.
void mWait_On_The_Share_Past_The_Bound() {
    Share::gHold();
    const test::ShareWatchdog watchdog(1s, Share::gRelease);
    Share::gCall();
    EXPECT_TRUE(watchdog.gbWent_Off());
}

// The program's thread waits elsewhere past the bound.
void mRun_On_Past_The_Bound() {
    Share::gHold();
    const test::ShareWatchdog watchdog(1s, Share::gRelease);
    std::this_thread::sleep_for(3s);
}

TEST(ShareWatchdog, AWaitOnTheShareOnTheProgramsThreadFailsTheTestWithItsReasonAndIsLetGo) {
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(mWait_On_The_Share_Past_The_Bound(),
                                           "the program's thread waited on the share for ");
    EXPECT_EQ(Share::iReleases, 1);
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(mRun_On_Past_The_Bound(),
                                           "the test ran on, the program's thread not waiting on the share");
    EXPECT_EQ(Share::iReleases, 1);
}

// A call of the share on a thread of its own waits as long as it likes: only the program's thread
// is told as waiting on the share.
TEST(ShareWatchdog, ATestWithinItsBoundIsNeitherFailedNorReleased) {
    Share::gHold();
    {
        const test::ShareWatchdog watchdog(60s, Share::gRelease);
        std::thread call(Share::gCall);
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(test::ShareWatchdog::gWaited_On(std::this_thread::get_id()), 0ms);
        EXPECT_GT(test::ShareWatchdog::gWaited_On(call.get_id()), 0ms);
        Share::gRelease();
        call.join();
        EXPECT_FALSE(watchdog.gbWent_Off());
    }
    EXPECT_EQ(Share::iReleases, 1) << "released by the watchdog too";
}

// Let answer, the share does not end the wait (the test waits on something else of it): the
// program ends with status 1 and the reason, instead of waiting for CTest's limit.
TEST(ShareWatchdog, ATestThatStillWaitsAfterTheGraceEndsTheProgramWithTheReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Its GoogleTest lines would read as the run's own: only standard error is looked at.
            const int fdNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            ::dup2(fdNull, STDOUT_FILENO);
            Share::gHold();
            const test::ShareWatchdog watchdog(
                1s, [] {}, 1s);
            Share::gCall();
        },
        ::testing::ExitedWithCode(1),
        "share watchdog: the program's thread waited on the share for [0-9]+ s; "
        "ShareWatchdog.ATestThatStillWaitsAfterTheGraceEndsTheProgramWithTheReason ended by it");
}

} // namespace
} // namespace ty
