#pragma once
// Standard error never holds the program: a pipe nobody reads (a paused pager) or a terminal whose
// output is stopped (ctrl-S) would otherwise block the event loop, and with it every station, in
// the middle of a write.
//
// Lines are written whole where the kind of file allows it, never waiting: what standard error does
// not take at once is left out and counted, and once it takes writes again one line says how many
// lines were left out. Pipes and terminals are written through a private non-blocking description
// of their own (the one standard error shares with the shell is left as it is), a socket without
// waiting, a regular file or a device such as /dev/null as it is. A pipe whose reader has gone does
// not end the program: its lines are left out.

#include <cstddef>
#include <string_view>

namespace ty {

// Writes lines (a line end is added to a last line without one), a "/proc/self/fd/<n>" in them
// named where that descriptor's file is now (descriptor_paths.h). Any thread.
void gWrite_Stderr(std::string_view sLines);

// For a signal handler that ends the program: one write of what standard error takes at once,
// nothing more. Async-signal-safe; SIGPIPE stays blocked on the calling thread.
void gWrite_Stderr_At_Once(const char* s, std::size_t n);

// At start, on the main thread, before the application is made (Qt warns as it starts): Qt's own
// messages go through gWrite_Stderr, and the line telling what was left out is written as soon as
// standard error takes writes again, even when no other line follows.
void gUse_Stderr_Writer();

// Lines left out and not yet told.
std::size_t gnStderr_Lines_Left_Out();

} // namespace ty
