#pragma once
// A bound of a test's own on a share it holds: a file system (or a stand-in for its calls) whose
// calls wait until the test lets them answer. A program that asks such a share on its own thread
// would hold the test there for good, and the test would end only when CTest kills it, with no
// word of why. The watchdog ends that wait instead, and says so.
//
// Made on the test's thread, which is the program's thread in the tests, it is armed at once. If
// the test has not let it go within the bound, it records a failure in the running test, reading
// "the program's thread waited on the share for N s" when that thread waits in the share now
// (a ShareWatchdog::Waiting of the share's call tells it), and otherwise that the test outlasted
// its bound; then it lets the share answer (fRelease, called on the watchdog's own thread), so
// that the test goes on to its own failures and ends. Should the test still not have let it go
// after a grace longer than any bounded wait of a test (kGrace), it writes the failure as
// GoogleTest does, with the test's name and whether the program's thread still waits on the
// share, on standard output and in one line on standard error, and ends the program with
// status 1.
//
// The bound is a guard, never a measure: well above what the test needs on a loaded machine. The
// test program's own limit in CTest must leave room for the bound and the grace.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <source_location>
#include <string>
#include <thread>

namespace ty::test {

class ShareWatchdog {
public:
    // The time the test is given to end once the share was let answer, before the program ends:
    // longer than the tests' own bounded waits (two minutes at most), which end it themselves.
    static constexpr std::chrono::seconds kGrace{150};

    // fRelease lets every call waiting in the share answer, and none wait from then on; it is
    // called at most once, from another thread than the test's. where: the test's place the
    // failure names, by default where the watchdog is made.
    ShareWatchdog(std::chrono::seconds bound, std::function<void()> fRelease,
                  std::chrono::seconds grace = kGrace,
                  std::source_location where = std::source_location::current());
    // Lets it go: what it has not done by now it never does.
    ~ShareWatchdog();
    ShareWatchdog(const ShareWatchdog&) = delete;
    ShareWatchdog& operator=(const ShareWatchdog&) = delete;

    // Whether it went off (the test outlasted the bound).
    bool gbWent_Off() const;

    // Made by a call of the share for as long as the call waits there, on whatever thread it
    // runs: the watchdog tells from these whether the program's thread is waiting on the share.
    class Waiting {
    public:
        Waiting();
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
    };

    // How long a call on the given thread has waited in the share so far; zero when none waits.
    static std::chrono::milliseconds gWaited_On(std::thread::id thread);

private:
    void mWatch();
    // Why the test still runs: whether the program's thread waits on the share, and how long.
    std::string msWhy() const;

    const std::chrono::seconds mBound, mGrace;
    const std::function<void()> mRelease;
    const std::source_location mWhere;
    const std::thread::id mProgram_Thread;
    const std::string mTest;
    mutable std::mutex mMutex;
    std::condition_variable mLet_Go;
    bool mbLet_Go = false;
    bool mbWent_Off = false;
    std::thread mWatcher;
};

} // namespace ty::test
