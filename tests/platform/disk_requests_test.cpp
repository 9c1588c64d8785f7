// The count of a disk's completed requests is read from the kernel's line of its device's counts:
// the writes and the flushes completed, from a kernel that counts flushes or one too old to.
#include "platform/disk_requests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ty {
namespace {

TEST(DiskRequests, AreTheWritesAndFlushesTheKernelCountsCompleted) {
    struct Row {
        const char* sWhat;
        const char* sLine;
        std::optional<std::uint64_t> done;
    };
    const Row rows[] = {
        // Reads 30402 .. ticks, writes 28105 ..., in flight 0, ..., discards ..., flushes 2021, ticks.
        {"a kernel that counts flushes",
         "   30402    10387  2313898     8719    28105    20091 22887304   187758        0    25292   203344 "
         "    7962       92 11593392     6550     2021      315",
         28105 + 2021},
        {"a kernel that counts no discards nor flushes",
         "30402 10387 2313898 8719 28105 20091 22887304 187758 0 "
         "25292 203344",
         28105},
        {"a line cut short before the writes", "30402 10387 2313898 8719", std::nullopt},
        {"no line", "", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sWhat);
        EXPECT_EQ(gDisk_Requests_In(row.sLine), row.done);
    }
}

// Only a disk of this computer's own has a device to count; a share, or a name that is not a
// mount's, has none.
TEST(DiskRequests, AShareHasNoDeviceToCount) {
    for (const char* sName : {"share 36", "path /media/stick", "disk", "disk x", "descriptor 7"})
        EXPECT_EQ(gsDisk_Requests_File(sName), "") << sName;
    EXPECT_EQ(gDisk_Requests_Done(""), std::nullopt);
}

} // namespace
} // namespace ty
