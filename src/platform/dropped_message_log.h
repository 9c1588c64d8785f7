#pragma once
// Message boxes dropped from a full queue (see message_box.h) are kept on standard error and in a
// log file in the data folder (8-bit text, lines ended by CR LF). A station flooding the master
// drops boxes by the hundred thousand, so the log must cost the event loop little and never take
// the disk the session files need:
// - a box whose title and text were already dropped since the queue was last empty is counted on
//   that entry, not written again. Copies dropped before the entry is written are counted in it
//   ("… and N more like it"); copies dropped after are written once, when the queue empties, as
//   the entry again with their count;
// - entries are written in batches, at most once a turn of the event loop (and when the queue
//   empties), each batch with one time stamp and one write to the file and one to standard error;
// - the file stops growing at kDropped_Message_Log_Cap (new entries somewhat before, leaving room
//   for the counts), and nothing is written while the disk holding it has less than
//   kDropped_Message_Log_Reserve free: both seen as a batch begins, before its entries are made,
//   so that a log that takes nothing costs no more than one that is written. A file deleted
//   meanwhile starts afresh;
// - standard error takes the same lines (one a box, copies merged) up to kDropped_Message_Stderr_Cap
//   (standard_error.h) since the queue was last empty; past it one line says so at once, the others
//   are counted, and one line says how many when the queue empties;
// - only a regular file is written: a link is not followed, a named pipe or a device never waited
//   for. What is not written is counted, and the last box of the queue says how many and why.

#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace ty {

// About 1 MiB: a few thousand entries, more than anyone reads, little enough for any disk.
inline constexpr std::int64_t kDropped_Message_Log_Cap = std::int64_t{1} << 20;
// The last part of the cap, kept for the counts of copies written when the queue empties, so that
// a flood of different boxes does not leave them out.
inline constexpr std::int64_t kDropped_Message_Log_Count_Room = std::int64_t{64} << 10;
// Free space on the data folder's disk that the log leaves to the session files.
inline constexpr std::int64_t kDropped_Message_Log_Reserve = std::int64_t{4} << 20;

// The log file's path; an empty path: none is known, and dropped boxes go to standard error only.
// What is pending goes to the file named before.
void gSet_Dropped_Message_Log(const QString& sPath);

// A box the queue could not keep, with nMessages - 1 copies of it that were counted on it.
void gLog_Dropped_Message(const QString& sTitle, const QString& sText, std::size_t nMessages);

// The queue has emptied after dropping nDropped messages: writes what is pending and returns what
// the last box adds of where they are kept (starting with a space). The next drop starts afresh.
QString gsEnd_Dropped_Messages(std::size_t nDropped);

// Writes the pending batch now (done also when the program ends normally).
void gFlush_Dropped_Message_Log();

// One entry written at once, outside the batches, for a program that is ending: the pending batch
// goes first. Within the cap and the free-space rule; false when it was not written.
bool gbWrite_to_Dropped_Message_Log_Now(const QString& sTitle, const QString& sText);

// For tests: the call that closes the file after a write (null: ::close). Returns the one before.
using Close_Call = int (*)(int);
Close_Call gSet_Dropped_Message_Log_Close(Close_Call pClose);

// For tests: how long the last box of the queue and an entry written now wait for the log's file
// system to answer (zero: a read's patience, kFile_System_Patience, as the program waits). Returns
// the one before.
std::chrono::milliseconds gSet_Dropped_Message_Log_Wait(std::chrono::milliseconds wait);

} // namespace ty
