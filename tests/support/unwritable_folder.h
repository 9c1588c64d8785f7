#pragma once
// Folders that refuse writes, also to the super-user the tests run as (rights do not stop it).
//
// UnwritableFolder sets the file system's immutable flag on a folder, as `chattr +i` does: no
// file can be made, renamed or removed in it, so every atomic save there fails with an access
// error while the files in it stay as they are. FullDisk lets this process write no file beyond
// a few bytes, so a save fails half-way as on a full disk. Both are undone when the object goes,
// also when a failed assertion ends the test early, or earlier by release().

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ty::test {

class UnwritableFolder {
public:
    explicit UnwritableFolder(std::string sPath) : msPath(std::move(sPath)) { mbSet = mbFlag(true); }
    ~UnwritableFolder() { release(); }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // Whether the flag is on; when it could not be set, why.
    bool bSet() const { return mbSet; }
    const std::string& sWhy() const { return msWhy; }
    void release() {
        if (mbSet && mbFlag(false))
            mbSet = false;
    }

private:
    bool mbFlag(bool bOn) {
        const int fd = ::open(msPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            msWhy = msPath + ": " + std::strerror(errno);
            return false;
        }
        int iFlags = 0;
        bool bOk = ::ioctl(fd, FS_IOC_GETFLAGS, &iFlags) == 0;
        if (bOk) {
            iFlags = bOn ? (iFlags | FS_IMMUTABLE_FL) : (iFlags & ~FS_IMMUTABLE_FL);
            bOk = ::ioctl(fd, FS_IOC_SETFLAGS, &iFlags) == 0;
        }
        if (!bOk)
            msWhy = msPath + ": the immutable flag cannot be " + (bOn ? "set" : "taken off") + " (" +
                    std::strerror(errno) + ")";
        ::close(fd);
        return bOk;
    }

    std::string msPath;
    std::string msWhy;
    bool mbSet = false;
};

class FullDisk {
public:
    FullDisk() {
        std::fflush(nullptr); // output buffered for a file must not be written while it is full
        ::getrlimit(RLIMIT_FSIZE, &mBefore);
        mOld_Handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mBefore;
        limit.rlim_cur = 10; // less than any line of the session files
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() { release(); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void release() {
        if (mbReleased)
            return;
        ::setrlimit(RLIMIT_FSIZE, &mBefore);
        std::signal(SIGXFSZ, mOld_Handler);
        mbReleased = true;
        std::fflush(nullptr);
    }

private:
    rlimit mBefore{};
    void (*mOld_Handler)(int) = SIG_DFL;
    bool mbReleased = false;
};

} // namespace ty::test
