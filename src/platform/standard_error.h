#pragma once
// Standard error never holds the program: a pipe nobody reads (a paused pager) or a terminal whose
// output is stopped (ctrl-S) would otherwise block the event loop, and with it every station, in
// the middle of a write.
//
// Lines are written whole where the kind of file allows it, never waiting. What a pipe, a terminal
// or a socket does not take at once waits in memory, in order, and is written as it takes more;
// they are kept up to kDropped_Message_Stderr_Cap, so that the biggest burst, a flood of dropped
// boxes, fits whole. Lines past it, and lines a write failed on (a full disk, a pipe whose reader
// has gone), are left out and counted, and one line in their place says how many. Lines still
// waiting when the program ends are lost. Pipes and terminals are written through a private
// non-blocking description of their own (the one standard error shares with the shell is left as
// it is), a socket without waiting, a regular file or a device such as /dev/null as it is. A pipe
// whose reader has gone does not end the program.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ty {

// What dropped message boxes write to standard error since their queue was last empty
// (dropped_message_log.h): a few thousand lines, more than anyone scrolls back through, a quarter of
// what the log's file may hold. Also the most that waits in memory for standard error to take it,
// so that these fit whole.
inline constexpr std::int64_t kDropped_Message_Stderr_Cap = std::int64_t{256} << 10;

// Writes lines (a line end is added to a last line without one), a "/proc/self/fd/<n>" in them
// named where that descriptor's file is now (descriptor_paths.h). Any thread.
void gWrite_Stderr(std::string_view sLines);

// For a signal handler that ends the program: one write of what standard error takes at once,
// nothing more: lines still waiting are not written. Async-signal-safe and lock-free; SIGPIPE stays
// blocked on the calling thread.
void gWrite_Stderr_At_Once(const char* s, std::size_t n);

// At start, on the main thread, before the application is made (Qt warns as it starts): Qt's own
// messages go through gWrite_Stderr, and the lines waiting are written as standard error takes
// them, through the event loop, even when no other line follows.
void gUse_Stderr_Writer();

// Lines left out whose count line is not written yet.
std::size_t gnStderr_Lines_Left_Out();

} // namespace ty
