#define FUSE_USE_VERSION 312
#include "competition/slow_stick.h"

#include <fuse.h>

#include <fcntl.h>
#include <linux/blkpg.h>
#include <linux/loop.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace ty::competition {

namespace {

namespace fs = std::filesystem;

constexpr const char* kImage = "/stick.img";

SlowStick::Served& mServed() {
    return *static_cast<SlowStick::Served*>(fuse_get_context()->private_data);
}

int mGetattr(const char* sPath, struct stat* st, fuse_file_info*) {
    if (std::strcmp(sPath, "/") == 0) {
        *st = {};
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(sPath, kImage) != 0)
        return -ENOENT;
    if (::fstat(mServed().fdImage, st) != 0)
        return -errno;
    return 0;
}

int mReaddir(const char* sPath, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    if (std::strcmp(sPath, "/") != 0)
        return -ENOTDIR;
    fill(buf, ".", nullptr, 0, fuse_fill_dir_flags{});
    fill(buf, "..", nullptr, 0, fuse_fill_dir_flags{});
    fill(buf, kImage + 1, nullptr, 0, fuse_fill_dir_flags{});
    return 0;
}

int mOpen(const char* sPath, fuse_file_info* fi) {
    if (std::strcmp(sPath, kImage) != 0)
        return -ENOENT;
    // Every write reaches the image here at once, none waits in the kernel's cache of this file.
    fi->direct_io = 1;
    return 0;
}

int mRead(const char*, char* buf, size_t size, off_t offset, fuse_file_info*) {
    const ssize_t n = ::pread(mServed().fdImage, buf, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int mWrite(const char*, const char* buf, size_t size, off_t offset, fuse_file_info*) {
    const ssize_t n = ::pwrite(mServed().fdImage, buf, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

// The device's flush: late by the stick's time. The image's own disk is not asked: the stick's
// time alone is the test's.
int mFsync(const char*, int, fuse_file_info*) {
    std::this_thread::sleep_for(std::chrono::milliseconds(mServed().iFlush_ms.load()));
    ++mServed().nFlushes;
    return 0;
}

int mFlush(const char*, fuse_file_info*) {
    return 0;
}

int mRelease(const char*, fuse_file_info*) {
    return 0;
}

fuse_operations mOperations() {
    fuse_operations ops{};
    ops.getattr = mGetattr;
    ops.readdir = mReaddir;
    ops.open = mOpen;
    ops.read = mRead;
    ops.write = mWrite;
    ops.fsync = mFsync;
    ops.flush = mFlush;
    ops.release = mRelease;
    return ops;
}

// Where the partition of a partitioned stick begins, in bytes: its first MiB, as partitioning
// programs leave it.
constexpr long kPartition_Start = 1024 * 1024;

// The image's partition table (a DOS one, as sticks come): one Linux partition from
// kPartition_Start to the image's end.
bool mbWrite_Partition_Table(const std::string& sImage, int iSize_MiB, std::string& sWhy) {
    unsigned char table[512] = {};
    const auto put32 = [&table](int iAt, std::uint32_t i) {
        for (int b = 0; b < 4; ++b)
            table[iAt + b] = static_cast<unsigned char>(i >> (8 * b));
    };
    constexpr int kEntry = 446;
    const std::uint32_t iFirst = kPartition_Start / 512;
    const std::uint32_t nSectors = static_cast<std::uint32_t>(iSize_MiB) * 2048 - iFirst;
    // Not bootable; its place by sectors only, the old cylinder numbers all set to "past them".
    for (int iAt : {kEntry + 1, kEntry + 5}) {
        table[iAt] = 0xFE;
        table[iAt + 1] = 0xFF;
        table[iAt + 2] = 0xFF;
    }
    table[kEntry + 4] = 0x83;
    put32(kEntry + 8, iFirst);
    put32(kEntry + 12, nSectors);
    table[510] = 0x55;
    table[511] = 0xAA;
    const int fd = ::open(sImage.c_str(), O_WRONLY | O_CLOEXEC);
    const bool bWritten =
        fd >= 0 && ::pwrite(fd, table, sizeof table, 0) == static_cast<ssize_t>(sizeof table);
    if (!bWritten)
        sWhy = "the partition table of " + sImage + " cannot be written: " + std::strerror(errno);
    if (fd >= 0)
        ::close(fd);
    return bWritten;
}

// Runs a program to its end: whether it ended with 0.
bool mbRun(std::vector<std::string> args, std::string& sWhy) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (const int r = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ); r != 0) {
        sWhy = args[0] + " cannot be run: " + std::strerror(r);
        return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    sWhy = args[0] + " failed (status " + std::to_string(status) + ")";
    return false;
}

} // namespace

SlowStick::SlowStick(std::string sWork, std::string sMount_Point, std::chrono::milliseconds flush,
                     int iSize_MiB, Layout layout)
    : mWork(std::move(sWork)), mMount_Point(std::move(sMount_Point)) {
    gSet_Flush(flush);
    if (!mbMake(iSize_MiB, layout))
        mTake_Down();
}

SlowStick::~SlowStick() {
    mTake_Down();
}

bool SlowStick::mbMake(int iSize_MiB, Layout layout) {
    const bool bPartitioned = layout == Layout::Partitioned;
    std::error_code ec;
    mImage_Folder = mWork + "/image";
    mFuse_Folder = mWork + "/served";
    for (const std::string& s : {mImage_Folder, mFuse_Folder, mMount_Point})
        if (fs::create_directories(s, ec); ec) {
            mWhy = s + " cannot be made: " + ec.message();
            return false;
        }
    const std::string sImage = mImage_Folder + kImage;
    {
        const int fd = ::open(sImage.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::ftruncate(fd, off_t{iSize_MiB} * 1024 * 1024) != 0) {
            mWhy = sImage + " cannot be made: " + std::strerror(errno);
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        ::close(fd);
    }
    // Its tables written now, not by the kernel in the background once mounted: the device's count
    // moves only for what the program does.
    const std::string sNo_Lazy_Init = "lazy_itable_init=0,lazy_journal_init=0";
    if (!bPartitioned && !mbRun({"mkfs.ext4", "-q", "-F", "-E", sNo_Lazy_Init, sImage}, mWhy))
        return false;
    if (bPartitioned &&
        (!mbRun({"mkfs.ext4", "-q", "-F", "-E", sNo_Lazy_Init + ",offset=" + std::to_string(kPartition_Start),
                 sImage, std::to_string(iSize_MiB - 1) + "M"},
                mWhy) ||
         !mbWrite_Partition_Table(sImage, iSize_MiB, mWhy)))
        return false;
    mServed.fdImage = ::open(sImage.c_str(), O_RDWR | O_CLOEXEC);
    if (mServed.fdImage < 0) {
        mWhy = sImage + " cannot be opened: " + std::strerror(errno);
        return false;
    }

    if (const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC); fd < 0) {
        mWhy = std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
        return false;
    } else {
        ::close(fd);
    }
    static const fuse_operations ops = mOperations();
    char sName[] = "tystick";
    char* argv[] = {sName, nullptr};
    fuse_args args = FUSE_ARGS_INIT(1, argv);
    mFuse = fuse_new(&args, &ops, sizeof ops, &mServed);
    fuse_opt_free_args(&args);
    if (!mFuse) {
        mWhy = "fuse_new failed";
        return false;
    }
    if (fuse_mount(mFuse, mFuse_Folder.c_str()) != 0) {
        mWhy = "mounting the image's file system on " + mFuse_Folder + " failed";
        return false;
    }
    mbFuse_Mounted = true;
    mLoop = std::thread([f = mFuse] {
        fuse_loop_config* config = fuse_loop_cfg_create();
        fuse_loop_mt(f, config);
        fuse_loop_cfg_destroy(config);
    });

    const int fdControl = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (fdControl < 0) {
        mWhy = std::string("/dev/loop-control cannot be opened: ") + std::strerror(errno);
        return false;
    }
    const int fdBacking = ::open((mFuse_Folder + kImage).c_str(), O_RDWR | O_CLOEXEC);
    if (fdBacking < 0) {
        mWhy = "the served image cannot be opened: " + std::string(std::strerror(errno));
        ::close(fdControl);
        return false;
    }
    // Another program may take the free device first: the next one is asked for then.
    int fdLoop = -1;
    for (int iTry = 0; iTry < 20 && fdLoop < 0; ++iTry) {
        const int iFree = ::ioctl(fdControl, LOOP_CTL_GET_FREE);
        if (iFree < 0) {
            mWhy = std::string("no free loop device: ") + std::strerror(errno);
            break;
        }
        const std::string sDevice = "/dev/loop" + std::to_string(iFree);
        const int fd = ::open(sDevice.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            mWhy = sDevice + " cannot be opened: " + std::strerror(errno);
            continue;
        }
        loop_config config{};
        config.fd = static_cast<__u32>(fdBacking);
        // Let go by the kernel once the stick's file system is unmounted and nothing holds it; its
        // partitions read from the table at once.
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR | (bPartitioned ? LO_FLAGS_PARTSCAN : 0);
        if (::ioctl(fd, LOOP_CONFIGURE, &config) != 0) {
            mWhy = sDevice + " cannot be set up: " + std::strerror(errno);
            ::close(fd);
            continue;
        }
        mDevice = sDevice;
        fdLoop = fd;
    }
    ::close(fdBacking);
    ::close(fdControl);
    if (fdLoop < 0)
        return false;
    mMounted_From = bPartitioned ? mDevice + "p1" : mDevice;
    // A kernel built without the table's reader finds no partition in it: the partition is then
    // told to the kernel as a partitioning program does (partx -a), a partition of the device all the
    // same.
    if (bPartitioned && ::access(mMounted_From.c_str(), F_OK) != 0) {
        blkpg_partition partition{};
        partition.start = kPartition_Start;
        partition.length = static_cast<long long>(iSize_MiB) * 1024 * 1024 - kPartition_Start;
        partition.pno = 1;
        blkpg_ioctl_arg arg{};
        arg.op = BLKPG_ADD_PARTITION;
        arg.datalen = sizeof partition;
        arg.data = &partition;
        if (::ioctl(fdLoop, BLKPG, &arg) != 0 && errno != EBUSY) {
            mWhy = mDevice + "'s partition cannot be added: " + std::strerror(errno);
            ::close(fdLoop);
            return false;
        }
    }
    // The partition's device node comes once the kernel has it.
    for (int iWait = 0; iWait < 500 && ::access(mMounted_From.c_str(), F_OK) != 0; ++iWait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool bMounted = ::mount(mMounted_From.c_str(), mMount_Point.c_str(), "ext4", 0, nullptr) == 0;
    if (!bMounted)
        mWhy = mMounted_From + " cannot be mounted on " + mMount_Point + ": " + std::strerror(errno);
    // The mount holds the device from now on; without it, this close lets it go.
    ::close(fdLoop);
    mbMounted = bMounted;
    return bMounted;
}

void SlowStick::mTake_Down() {
    // Nothing of the taking down waits for the stick's time.
    mServed.iFlush_ms = 0;
    if (mbMounted) {
        if (::umount2(mMount_Point.c_str(), 0) != 0)
            ::umount2(mMount_Point.c_str(), MNT_DETACH);
        mbMounted = false;
    }
    if (mFuse) {
        fuse_exit(mFuse);
        // A forced unmount aborts the connection, so the serving threads' reads end; a loop device
        // still held elsewhere then fails its requests rather than waiting.
        if (mbFuse_Mounted && ::umount2(mFuse_Folder.c_str(), MNT_FORCE) != 0)
            ::umount2(mFuse_Folder.c_str(), MNT_DETACH);
        if (mLoop.joinable())
            mLoop.join();
        if (mbFuse_Mounted)
            fuse_unmount(mFuse);
        fuse_destroy(mFuse);
        mFuse = nullptr;
        mbFuse_Mounted = false;
    }
    if (mServed.fdImage >= 0) {
        ::close(mServed.fdImage);
        mServed.fdImage = -1;
    }
    std::error_code ec;
    if (!mImage_Folder.empty())
        fs::remove_all(mImage_Folder, ec);
}

} // namespace ty::competition
