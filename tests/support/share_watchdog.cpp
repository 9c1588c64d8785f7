/*
 * Runs a second thread that sleeps until the test lets go or the bound passes, then records a
 * failure, releases the share and, after a further grace, ends the process. A table common to all
 * watchdogs, under its own mutex, holds the waits by thread; each watchdog's two flags are under
 * mMutex. The watcher looks up the constructing thread in that table to word its reason.
 */
#include "support/share_watchdog.h"

#include <cstdio>
#include <map>
#include <unistd.h>

#include <gtest/gtest.h>

namespace ty::test {

namespace {

using Clock = std::chrono::steady_clock;

// The calls waiting in a share now, by thread, with when each began to wait.
std::mutex& mWaiting_Mutex() {
    static std::mutex mutex;
    return mutex;
}

// Touched only with mWaiting_Mutex held. A multimap, so nested waits of one thread each have an
// entry.
std::multimap<std::thread::id, Clock::time_point>& mWaiting() {
    static std::multimap<std::thread::id, Clock::time_point> waiting;
    return waiting;
}

std::string msRunning_Test() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("(no test)");
}

} // namespace

ShareWatchdog::Waiting::Waiting() {
    std::lock_guard lock(mWaiting_Mutex());
    mWaiting().emplace(std::this_thread::get_id(), Clock::now());
}

// Looks up the current thread's id, so a Waiting must end on the thread that made it.
ShareWatchdog::Waiting::~Waiting() {
    std::lock_guard lock(mWaiting_Mutex());
    const auto it = mWaiting().find(std::this_thread::get_id());
    if (it != mWaiting().end())
        mWaiting().erase(it);
}

std::chrono::milliseconds ShareWatchdog::gWaited_On(std::thread::id thread) {
    std::lock_guard lock(mWaiting_Mutex());
    const auto it = mWaiting().find(thread);
    return it == mWaiting().end()
               ? std::chrono::milliseconds(0)
               : std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - it->second);
}

// mWatcher is the last member, so the thread starts once all it reads is built.
ShareWatchdog::ShareWatchdog(std::chrono::seconds bound, std::function<void()> fRelease,
                             std::chrono::seconds grace, std::source_location where)
    : mBound(bound), mGrace(grace), mRelease(std::move(fRelease)), mWhere(where),
      mProgram_Thread(std::this_thread::get_id()), mTest(msRunning_Test()), mWatcher([this] { mWatch(); }) {}

ShareWatchdog::~ShareWatchdog() {
    {
        // Setting the flag under the lock keeps the wake-up from falling between the watcher's
        // check and its sleep. The lock must be released before the join, as the watcher needs it
        // to leave.
        std::lock_guard lock(mMutex);
        mbLet_Go = true;
    }
    mLet_Go.notify_all();
    mWatcher.join();
}

bool ShareWatchdog::gbWent_Off() const {
    std::lock_guard lock(mMutex);
    return mbWent_Off;
}

std::string ShareWatchdog::msWhy() const {
    const std::chrono::milliseconds waited = gWaited_On(mProgram_Thread);
    // Rounded to the nearest second: 1499 ms reads 1 s, 1500 ms reads 2 s.
    if (waited > std::chrono::milliseconds(0))
        return "the program's thread waited on the share for " +
               std::to_string((waited.count() + 500) / 1000) + " s";
    return "the test ran on, the program's thread not waiting on the share";
}

void ShareWatchdog::mWatch() {
    {
        std::unique_lock lock(mMutex);
        if (mLet_Go.wait_for(lock, mBound, [this] { return mbLet_Go; }))
            return;
        mbWent_Off = true;
    }
    // Reported before the release, while the waiting call is still in the table; afterwards its
    // entry may be gone.
    ADD_FAILURE_AT(mWhere.file_name(), static_cast<int>(mWhere.line()))
        << msWhy() << " (the test's bound: " << mBound.count() << " s); the share is let answer now";
    if (mRelease)
        mRelease();
    {
        std::unique_lock lock(mMutex);
        if (mLet_Go.wait_for(lock, mGrace, [this] { return mbLet_Go; }))
            return;
    }
    // The test still waits: no one ends it but this.
    const std::string sWhy = msWhy();
    std::fflush(stdout);
    std::fprintf(
        stdout,
        "%s:%u: Failure\nThe test had not ended %lld s after its bound of %lld s, when the share was let "
        "answer: %s. The program ends here.\n[  FAILED  ] %s (ended by its share watchdog)\n",
        mWhere.file_name(), static_cast<unsigned>(mWhere.line()), static_cast<long long>(mGrace.count()),
        static_cast<long long>(mBound.count()), sWhy.c_str(), mTest.c_str());
    // _exit does not flush stdio, so without this the report could be lost.
    std::fflush(stdout);
    std::fprintf(stderr, "share watchdog: %s; %s ended by it\n", sWhy.c_str(), mTest.c_str());
    std::fflush(stderr);
    ::_exit(1);
}

} // namespace ty::test
