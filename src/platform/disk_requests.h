#pragma once
// What the kernel counts of a disk's own work: the writes and flushes its block device has
// completed (/sys/dev/block/<major>:<minor>/stat). A USB stick whose every flush takes seconds keeps
// completing them while one call of the program waits on it; a disk that hangs completes none. One
// call's length cannot tell the two apart, the count can.

#include <cstdint>
#include <optional>
#include <string>

namespace ty {

// The kernel's count file of the block device of the file system a question names "disk <mount id>"
// (file_system_questions.h), read from the mount table; "" for any other name, for a file system
// that has no block device of its own (in memory, or one that numbers its devices itself), or when
// it cannot be told. A mount keeps its device for its life: the file is looked up once for a while
// of asking.
std::string gsDisk_Requests_File(const std::string& sFile_System);

// The writes and flushes completed so far by that device; none when the file cannot be read.
std::optional<std::uint64_t> gDisk_Requests_Done(const std::string& sRequests_File);

// The count's line as the kernel writes it: reads, their merges, sectors and time, the same for
// writes, the requests under way, ..., then discards and flushes; the writes plus the flushes, or
// none when it holds fewer than the writes' fields. A kernel that counts no flushes counts writes.
std::optional<std::uint64_t> gDisk_Requests_In(const std::string& sStat_Line);

} // namespace ty
