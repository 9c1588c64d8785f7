#pragma once
// What the kernel counts of a disk's own work: the requests its block devices have completed
// (<sysfs>/block/<disk>/stat). A USB stick whose every flush takes seconds keeps completing them
// while one call of the program waits on it; a disk that hangs completes none. One call's length
// cannot tell the two apart, the count can.
//
// The count is the whole device's that completes the requests: the kernel counts a flush on the
// disk only, never on a partition of it, so a file system on a partition (a stick as sticks come,
// "sdb1") is judged by its disk ("sdb"), and one on a device stacked on others (device-mapper, md)
// by the devices beneath it, each followed down to a disk. Any request completed counts as an
// answer: a read, a write, a discard or a flush.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ty {

// The kernel's count files of the devices that complete the requests of the file system a question
// names "disk <mount id>" (file_system_questions.h), found from its block device in the mount
// table; none for any other name, for a file system that has no block device of its own (in memory,
// or one that numbers its devices itself), or when they cannot be told. A mount keeps its device for
// its life: the files are looked up once for a while of asking.
std::vector<std::string> gDisk_Requests_Files(const std::string& sFile_System);

// The count files of the disks that complete the requests of block device sDevice ("8:17", major
// and minor), as the sysfs tree at sSys_Root tells them (its dev/block/<major>:<minor> link to the
// device): for a disk its own, for a partition its disk's, for a stacked device those of every disk
// beneath it (its slaves, each followed as a device of its own), each once, in the order of their
// names. None when the device is not there, nor for a stacked device none of whose devices beneath
// is there.
std::vector<std::string> gDisk_Requests_Files_Of(const std::string& sDevice,
                                                 const std::string& sSys_Root = "/sys");

// The requests completed so far by those devices, added up; none when there is none, or when one
// of the files cannot be read (a count that lost a device on the way would seem to move).
std::optional<std::uint64_t> gDisk_Requests_Done(const std::vector<std::string>& requests_Files);

// The count's line as the kernel writes it: reads, their merges, sectors and time, the same for
// writes, the requests under way, two times, then the same four for discards, then flushes and
// their time; the reads, writes, discards and flushes completed, or none when it holds fewer than
// the writes' fields. A kernel too old to count discards or flushes counts reads and writes.
std::optional<std::uint64_t> gDisk_Requests_In(const std::string& sStat_Line);

} // namespace ty
