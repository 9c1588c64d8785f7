// The count of a disk's completed requests is read from the kernel's lines of the devices that
// complete them: every request completed (reads, writes, discards, flushes), from a kernel that
// counts them all or one too old to count the last kinds; and the devices are found as the kernel's
// device tree links them, a partition's disk and a stacked device's disks beneath it, in a tree of
// the test's own made as sysfs lays one out.
#include "platform/disk_requests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace ty {
namespace {

TEST(DiskRequests, AreEveryRequestTheKernelCountsCompleted) {
    struct Row {
        const char* sWhat;
        const char* sLine;
        std::optional<std::uint64_t> done;
    };
    const Row rows[] = {
        // Reads 30402 .., writes 28105 ..., in flight 0, two times, discards 7962 ..., flushes 2021, time.
        {"a kernel that counts flushes",
         "   30402    10387  2313898     8719    28105    20091 22887304   187758        0    25292   203344 "
         "    7962       92 11593392     6550     2021      315",
         30402 + 28105 + 7962 + 2021},
        // A partition's line: the kernel counts no flush on a partition, whatever it asks of its disk.
        {"a partition's", "210 0 3362 61 5 0 40 4 0 84 65 0 0 0 0 0 0", 210 + 5},
        {"a kernel that counts discards but no flushes",
         "30402 10387 2313898 8719 28105 20091 22887304 187758 0 25292 203344 7962 92 11593392 6550",
         30402 + 28105 + 7962},
        {"a kernel that counts no discards nor flushes",
         "30402 10387 2313898 8719 28105 20091 22887304 187758 0 "
         "25292 203344",
         30402 + 28105},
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
        EXPECT_TRUE(gDisk_Requests_Files(sName).empty()) << sName;
    EXPECT_EQ(gDisk_Requests_Done({}), std::nullopt);
}

// A sysfs tree of the test's own: the devices' folders under devices/, each disk's partitions in its
// folder with a "partition" file, a stacked device's "slaves" links to the devices beneath it, and
// dev/block/<major>:<minor> linking to each device, all links relative as the kernel makes them.
class DiskTree : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tydisks-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        mDisk("pci0000:00/usb1/block/sdb", "8:16", 100);
        mPartition("pci0000:00/usb1/block/sdb", "sdb1", "8:17");
        mDisk("virtual/block/loop3", "7:3", 300);
        mPartition("virtual/block/loop3", "loop3p1", "259:0");
        mDisk("pci0000:00/ata1/block/sda", "8:0", 1000);
        mPartition("pci0000:00/ata1/block/sda", "sda2", "8:2");
        mDisk("pci0000:00/ata2/block/sdc", "8:32", 20000);
        mDisk("pci0000:00/ata3/block/sdd", "8:48", 400000);
        mPartition("pci0000:00/ata3/block/sdd", "sdd1", "8:49");
        // device-mapper over sda2 (an encrypted partition, say); md over sdc and sdd1, twice over
        // sdd1 as a badly made array might be; device-mapper over md (LVM on RAID).
        mDisk("virtual/block/dm-0", "253:0", 7);
        mSlave("virtual/block/dm-0", "pci0000:00/ata1/block/sda/sda2");
        mDisk("virtual/block/md0", "9:0", 9);
        mSlave("virtual/block/md0", "pci0000:00/ata2/block/sdc");
        mSlave("virtual/block/md0", "pci0000:00/ata3/block/sdd/sdd1");
        mDisk("virtual/block/md1", "9:1", 11);
        mSlave("virtual/block/md1", "pci0000:00/ata3/block/sdd/sdd1");
        mSlave("virtual/block/md1", "pci0000:00/ata3/block/sdd");
        mDisk("virtual/block/dm-1", "253:1", 13);
        mSlave("virtual/block/dm-1", "virtual/block/md0");
        // A slave whose device went meanwhile.
        mDisk("virtual/block/dm-2", "253:2", 15);
        fs::create_directories(mRoot / "devices/virtual/block/dm-2/slaves");
        fs::create_directory_symlink("../../../../pci0000:00/ata9/block/sdz",
                                     mRoot / "devices/virtual/block/dm-2/slaves/sdz");
    }
    void TearDown() override { fs::remove_all(mRoot); }

    std::string msStat(const std::string& sDevice) const {
        return (mRoot / "devices" / sDevice / "stat").string();
    }

    // iRequests: its reads, writes, discards and flushes, each a quarter.
    void mDisk(const std::string& sDevice, const std::string& sNumber, int iRequests) {
        fs::create_directories(mRoot / "devices" / sDevice);
        const int q = iRequests / 4;
        std::ofstream(mRoot / "devices" / sDevice / "stat")
            << q << " 0 0 0 " << q << " 0 0 0 0 0 0 " << q << " 0 0 0 " << iRequests - 3 * q << " 0\n";
        mLink(sDevice, sNumber);
    }
    // A partition counts no flushes: its count must never be read.
    void mPartition(const std::string& sDisk, const std::string& sName, const std::string& sNumber) {
        const fs::path folder = mRoot / "devices" / sDisk / sName;
        fs::create_directories(folder);
        std::ofstream(folder / "partition") << "1\n";
        std::ofstream(folder / "stat") << "1000000 0 0 0 1000000 0 0 0 0 0 0 0 0 0 0 0 0\n";
        mLink(sDisk + "/" + sName, sNumber);
    }
    void mSlave(const std::string& sStacked, const std::string& sBeneath) {
        const fs::path slaves = mRoot / "devices" / sStacked / "slaves";
        fs::create_directories(slaves);
        fs::create_directory_symlink(fs::relative(mRoot / "devices" / sBeneath, slaves),
                                     slaves / fs::path(sBeneath).filename());
    }
    void mLink(const std::string& sDevice, const std::string& sNumber) {
        fs::create_directories(mRoot / "dev/block");
        fs::create_directory_symlink(fs::path("../../devices") / sDevice, mRoot / "dev/block" / sNumber);
    }

    fs::path mRoot;
};

TEST_F(DiskTree, EachKindOfDeviceIsCountedByTheDisksThatCompleteItsRequests) {
    struct Row {
        const char* sWhat;
        const char* sNumber;
        std::vector<std::string> disks;
        std::optional<std::uint64_t> done;
    };
    const std::string sdb = "pci0000:00/usb1/block/sdb", sda = "pci0000:00/ata1/block/sda",
                      sdc = "pci0000:00/ata2/block/sdc", sdd = "pci0000:00/ata3/block/sdd";
    const Row rows[] = {
        {"a disk", "8:16", {sdb}, 100},
        {"a partition (a stick as sticks come)", "8:17", {sdb}, 100},
        {"a loop device's partition", "259:0", {"virtual/block/loop3"}, 300},
        {"device-mapper over a partition", "253:0", {sda}, 1000},
        {"md over a disk and another's partition", "9:0", {sdc, sdd}, 420000},
        {"md over a disk and its own partition: the disk counted once", "9:1", {sdd}, 400000},
        {"device-mapper over md", "253:1", {sdc, sdd}, 420000},
        {"a stacked device whose only device beneath has gone", "253:2", {}, std::nullopt},
        {"no such device", "8:99", {}, std::nullopt},
        {"a name that is no device's", "../../devices", {}, std::nullopt},
        {"no name", "", {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sWhat);
        std::vector<std::string> want;
        for (const std::string& s : row.disks)
            want.push_back(msStat(s));
        const std::vector<std::string> files = gDisk_Requests_Files_Of(row.sNumber, mRoot.string());
        EXPECT_EQ(files, want);
        EXPECT_EQ(gDisk_Requests_Done(files), row.done);
    }
}

// A count of several devices one of which cannot be read any more is no count: it would seem to
// move, and tell an answer that did not come.
TEST_F(DiskTree, ACountOneOfWhoseDevicesCannotBeReadIsNone) {
    const std::vector<std::string> files = gDisk_Requests_Files_Of("9:0", mRoot.string());
    ASSERT_EQ(files.size(), 2u);
    fs::remove(files[1]);
    EXPECT_EQ(gDisk_Requests_Done(files), std::nullopt);
}

} // namespace
} // namespace ty
