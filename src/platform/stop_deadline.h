#pragma once
// Whether a stop is requested, and when its watchdog ends the program. The stop's own code
// (stop_requests.h) takes the requests and arms the watchdog; what must not outlast the stop (a
// wait on a file system's answer, an act's wait) reads both here, below everything the stop uses.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace ty {

// What the stop keeps of the watchdog's time for its steps after its waits on the file systems (the
// files named as lost, the windows closed, the program's exit): its waits end that long before.
inline constexpr std::chrono::milliseconds kSTOP_EXIT_ROOM{1500};

bool gbStop_Requested();

// Until when the stop waits on a file system (the saves handed over, the let-go of the folder's
// lock), from the first request on, moved on while a disk answers (file_system_questions.h)
// (stop_requests.h, gStop_Waits_Longer): what is not answered by then is given up and named, so that
// the stop ends by its own exit, not by its watchdog, on a disk that answers slowly as on one that
// does not answer. time_point::max() while no stop is requested.
std::chrono::steady_clock::time_point gStop_Waits_Until();

// stop_requests.cpp's own: the request taken by the event loop (false: forgotten), on the main
// thread.
void gSet_Stop_Requested(bool bRequested);

// stop_requests.cpp's own: when the watchdog ends the program, in milliseconds of the monotonic
// clock (0: not armed). Read and written from any thread, the signals' thread too: lock-free.
std::atomic<std::int64_t>& gStop_Deadline();

} // namespace ty
