#pragma once
// How long the calling thread was blocked: neither running nor waiting for a processor. A wait for a
// file system, a lock or a sleep adds to it; a loaded machine does not, since a thread that could run
// waits for a processor instead, and the kernel counts that apart. A guard that the program's thread
// waits for nothing bounds this, never the wall clock.

#include <chrono>
#include <fstream>

namespace ty::test {

// The calling thread's run time and its time waiting for a processor, as the kernel counts them, and
// when they were read.
struct ThreadTimes {
    std::chrono::steady_clock::time_point at;
    std::chrono::nanoseconds run{}, queued{};
    bool bRead = false;
};

inline ThreadTimes gThread_Times() {
    ThreadTimes t;
    std::ifstream in("/proc/thread-self/schedstat");
    long long lRun = -1, lQueued = -1;
    in >> lRun >> lQueued;
    t.at = std::chrono::steady_clock::now();
    t.bRead = static_cast<bool>(in) && lRun >= 0 && lQueued >= 0;
    t.run = std::chrono::nanoseconds(lRun);
    t.queued = std::chrono::nanoseconds(lQueued);
    return t;
}

// How long the thread was blocked since then: the wall clock when the kernel does not count the
// thread's times (then only the wall clock can tell).
inline std::chrono::steady_clock::duration gBlocked_Since(const ThreadTimes& then) {
    const ThreadTimes now = gThread_Times();
    const auto wall = now.at - then.at;
    if (!then.bRead || !now.bRead)
        return wall;
    return wall - (now.run - then.run) - (now.queued - then.queued);
}

} // namespace ty::test
