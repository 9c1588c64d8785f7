#pragma once
// A USB stick whose flush is late, made for real: an ext4 file system on a loop device over an image
// file that a FUSE file system of the test's own serves, each flush of the image (the loop device's
// cache flush) answered only once the delay the test sets has passed. Between the program and that
// late flush run the kernel's own ext4, its journal and the block layer, as on a stick: one fsync may
// wait for several of the device's flushes, and the device's count of completed requests
// (/sys/dev/block/<major:minor>/stat) moves on with each.
//
// A stick as sticks come is partitioned: made so (Layout::Partitioned), the image holds a partition
// table with one partition, from its first MiB to its end, which holds the file system, mounted from
// the loop device's partition ("/dev/loop3p1") as a stick's is from "/dev/sdb1". The kernel counts
// the device's flushes on the whole loop device only, never on its partition.
//
// Needs root, /dev/fuse, /dev/loop-control and mkfs.ext4. Everything it sets up it takes down when
// the object goes, also after a failure on the way: the ext4 mount, the loop device, the FUSE mount
// and the files.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

struct fuse;

namespace ty::competition {

class SlowStick {
public:
    enum class Layout { Whole, Partitioned };

    // Made in sWork (a folder of the test's own, made when missing), the stick's file system mounted
    // at sMount_Point (an empty folder, made when missing); gbReady() tells whether it is.
    SlowStick(std::string sWork, std::string sMount_Point, std::chrono::milliseconds flush,
              int iSize_MiB = 64, Layout layout = Layout::Whole);
    ~SlowStick();
    SlowStick(const SlowStick&) = delete;
    SlowStick& operator=(const SlowStick&) = delete;

    bool gbReady() const { return mbMounted; }
    // Why it could not be made.
    const std::string& gsWhy() const { return mWhy; }
    const std::string& gsMount_Point() const { return mMount_Point; }
    // "/dev/loop3"
    const std::string& gsDevice() const { return mDevice; }
    // What the file system is mounted from: the device, or its partition ("/dev/loop3p1").
    const std::string& gsMounted_From() const { return mMounted_From; }

    // Each flush of the device answers this long after it was asked from now on.
    void gSet_Flush(std::chrono::milliseconds flush) { mServed.iFlush_ms = static_cast<int>(flush.count()); }
    // The device's flushes that have reached the image so far.
    int giFlushes() const { return mServed.nFlushes; }

    // The FUSE side's state, read by its operations.
    struct Served {
        int fdImage = -1;
        std::atomic<int> iFlush_ms{0};
        std::atomic<int> nFlushes{0};
    };

private:
    bool mbMake(int iSize_MiB, Layout layout);
    void mTake_Down();

    std::string mWork, mMount_Point, mWhy;
    std::string mImage_Folder, mFuse_Folder, mDevice, mMounted_From;
    Served mServed;
    struct fuse* mFuse = nullptr;
    std::thread mLoop;
    bool mbFuse_Mounted = false;
    bool mbMounted = false;
};

} // namespace ty::competition
