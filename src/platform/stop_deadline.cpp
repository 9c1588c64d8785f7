#include "platform/stop_deadline.h"

#include <ctime>

namespace ty {

namespace {

bool mbRequested = false;

std::int64_t mlNow_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

bool gbStop_Requested() {
    return mbRequested;
}

std::chrono::steady_clock::time_point gStop_Waits_Until() {
    const std::int64_t iDeadline = gStop_Deadline();
    if (iDeadline == 0)
        return std::chrono::steady_clock::time_point::max();
    // The watchdog's time is kept in milliseconds of the monotonic clock: taken as what is left of it.
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(iDeadline - mlNow_ms()) -
           kSTOP_EXIT_ROOM;
}

void gSet_Stop_Requested(bool bRequested) {
    mbRequested = bRequested;
}

std::atomic<std::int64_t>& gStop_Deadline() {
    static std::atomic<std::int64_t> deadline{0};
    static_assert(std::atomic<std::int64_t>::is_always_lock_free);
    return deadline;
}

} // namespace ty
