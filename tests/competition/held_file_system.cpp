// Serves a backing folder through a FUSE mount on which a test can delay, hold, fail or record
// calls. A kernel call enters through OrFailing, where miCall applies the rules for the whole
// mount; then the operation applies the holds and the single failure tied to a file name, and only
// then touches the backing folder. The test's setters and the serving threads share one state
// under mMutex, and waiting calls sleep in miWait on mChanged until a setter lets them go.
// Mounting comes before the serving loop, and teardown must first release held calls, then end the
// loop, and only then destroy the FUSE handle.
#define FUSE_USE_VERSION 312
#include "competition/held_file_system.h"

#include <fuse.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <unistd.h>
#include <utility>

namespace ty::competition {

namespace {

// Valid only on a thread that is serving an operation: libfuse keeps the context per thread, and
// its private_data is the object given to fuse_new and returned again by mInit.
HeldFileSystem& mThis() {
    return *static_cast<HeldFileSystem*>(fuse_get_context()->private_data);
}

std::string mPath(const char* sPath) {
    return mThis().msBacking_Path(sPath);
}

// Must receive the system call's result directly, since errno is read here and another call in
// between could overwrite it. FUSE wants errors negated: a failed access with ENOENT (2) becomes
// -2.
int miResult(int r) {
    return r < 0 ? -errno : r;
}

// Whether thread iThread is being killed, or gone.
bool mbBeing_Killed(pid_t iThread) {
    std::ifstream in("/proc/" + std::to_string(iThread) + "/status");
    // A thread without a status file counts as killed, so that a call is not held for a caller
    // that no longer exists.
    if (!in)
        return true;
    for (std::string sLine; std::getline(in, sLine);)
        if (sLine.rfind("SigPnd:", 0) == 0 || sLine.rfind("ShdPnd:", 0) == 0)
            if (std::stoull(sLine.substr(7), nullptr, 16) & (1ull << (SIGKILL - 1)))
                return true;
    return false;
}

// The process thread iThread belongs to (0: gone).
pid_t mProcess_of(pid_t iThread) {
    // A failed open makes the first getline fail, so a vanished thread falls through to 0.
    std::ifstream in("/proc/" + std::to_string(iThread) + "/status");
    for (std::string sLine; std::getline(in, sLine);)
        if (sLine.rfind("Tgid:", 0) == 0)
            return static_cast<pid_t>(std::stol(sLine.substr(5)));
    return 0;
}

// Runs once as the connection starts. What it returns becomes private_data for the later
// operations, so it has to be the same object again or mThis would break.
void* mInit(fuse_conn_info*, fuse_config* cfg) {
    // Every operation reaches the backing folder as it comes: nothing kept in the kernel between,
    // unless the attributes are kept for a while, as a share's client does.
    cfg->entry_timeout = cfg->attr_timeout = cfg->negative_timeout = 0;
    // Only found entries and their attributes are cached; negative_timeout stays 0, so a lookup of
    // a missing name is asked again each time.
    if (const double d = static_cast<HeldFileSystem*>(fuse_get_context()->private_data)->gdAttribute_Cache();
        d > 0)
        cfg->entry_timeout = cfg->attr_timeout = d;
    // A removed file that is still open goes at once, as on a plain folder (no hidden copies).
    cfg->hard_remove = 1;
    // With this set, libfuse may pass a null path to operations on an open file, which is why
    // those work from fi->fh and why mGetattr tests sPath before matching a name.
    cfg->nullpath_ok = 1;
    return fuse_get_context()->private_data;
}

// An open file is asked by its descriptor, which still works after it was renamed or removed.
// Without one, lstat describes a symbolic link itself and not its target.
int mGetattr(const char* sPath, struct stat* st, fuse_file_info* fi) {
    if (sPath)
        if (const int r = mThis().miHold_Attributes(sPath, fuse_get_context()->pid); r != 0)
            return r;
    return miResult(fi ? ::fstat(static_cast<int>(fi->fh), st) : ::lstat(mPath(sPath).c_str(), st));
}

int mAccess(const char* sPath, int iMask) {
    return miResult(::access(mPath(sPath).c_str(), iMask));
}

int mReadlink(const char* sPath, char* buf, size_t n) {
    // readlink adds no terminator, so one byte of the buffer is kept back for it; a longer target
    // is cut to n - 1 bytes.
    const ssize_t k = ::readlink(mPath(sPath).c_str(), buf, n - 1);
    if (k < 0)
        return -errno;
    buf[k] = '\0';
    return 0;
}

int mOpendir(const char* sPath, fuse_file_info* fi) {
    DIR* d = ::opendir(mPath(sPath).c_str());
    if (!d)
        return -errno;
    // The directory stream travels in fh as an integer until mReleasedir closes it. Files store a
    // descriptor in the same field, so directory operations must cast to DIR* and file operations
    // to int.
    fi->fh = reinterpret_cast<std::uintptr_t>(d);
    return 0;
}

int mReaddir(const char*, void* buf, fuse_fill_dir_t filler, off_t, fuse_file_info* fi, fuse_readdir_flags) {
    DIR* d = reinterpret_cast<DIR*>(fi->fh);
    ::rewinddir(d);
    // All entries in one go (offset 0): libfuse keeps them for the reads that follow.
    while (dirent* e = ::readdir(d)) {
        // Only the inode number and the type bits are filled in. DTTOIF turns the entry's type
        // into mode bits, for example DT_DIR into S_IFDIR.
        struct stat st {};
        st.st_ino = e->d_ino;
        st.st_mode = static_cast<mode_t>(DTTOIF(e->d_type));
        if (filler(buf, e->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0)) != 0)
            break;
    }
    return 0;
}

int mReleasedir(const char*, fuse_file_info* fi) {
    ::closedir(reinterpret_cast<DIR*>(fi->fh));
    return 0;
}

// r, noting the change or flush sOp made on sPath when it succeeded.
int miNoted(int r, const char* sOp, const std::string& sPath) {
    if (r == 0)
        mThis().mNote_Made(sOp, sPath, fuse_get_context()->pid);
    return r;
}

int mFsyncdir(const char*, int, fuse_file_info* fi) {
    // No path is given (nullpath_ok): the folder's is that of the descriptor.
    const int fd = ::dirfd(reinterpret_cast<DIR*>(fi->fh));
    return miNoted(miResult(::fsync(fd)), "fsyncdir", mThis().msPath_of(fd));
}

int mMkdir(const char* sPath, mode_t mode) {
    return miNoted(miResult(::mkdir(mPath(sPath).c_str(), mode)), "mkdir", sPath);
}

int mRmdir(const char* sPath) {
    return miNoted(miResult(::rmdir(mPath(sPath).c_str())), "rmdir", sPath);
}

// The hold comes first and the single failure second, both before the backing folder is touched: a
// call refused by either leaves the file in place and is not noted.
int mUnlink(const char* sPath) {
    if (const int r = mThis().miHold_Unlink(sPath, fuse_get_context()->pid); r != 0)
        return r;
    if (const int r = mThis().miFail_Once(sPath, fuse_get_context()->pid); r != 0)
        return r;
    return miNoted(miResult(::unlink(mPath(sPath).c_str())), "unlink", sPath);
}

int mSymlink(const char* sTarget, const char* sPath) {
    return miResult(::symlink(sTarget, mPath(sPath).c_str()));
}

int mLink(const char* sFrom, const char* sTo) {
    return miResult(::link(mPath(sFrom).c_str(), mPath(sTo).c_str()));
}

// Two holds surround the rename, both matched against the target's name. The first stops the call
// while the backing folder is unchanged; the second withholds the answer when the rename is
// already done and noted. If that second hold ends in an error, the caller sees a failure although
// the new name exists.
int mRename(const char* sFrom, const char* sTo, unsigned int iFlags) {
    if (const int r = mThis().miHold_Rename_Call(sTo, fuse_get_context()->pid); r != 0)
        return r;
    if (const int r = mThis().miFail_Once(sTo, fuse_get_context()->pid); r != 0)
        return r;
    const int r =
        miNoted(miResult(::renameat2(AT_FDCWD, mPath(sFrom).c_str(), AT_FDCWD, mPath(sTo).c_str(), iFlags)),
                "rename", sTo);
    if (r == 0)
        return mThis().miHold_Rename_Answer(sTo, fuse_get_context()->pid);
    return r;
}

int mChmod(const char* sPath, mode_t mode, fuse_file_info* fi) {
    return miResult(fi ? ::fchmod(static_cast<int>(fi->fh), mode) : ::chmod(mPath(sPath).c_str(), mode));
}

int mChown(const char* sPath, uid_t uid, gid_t gid, fuse_file_info* fi) {
    return miResult(fi ? ::fchown(static_cast<int>(fi->fh), uid, gid)
                       : ::lchown(mPath(sPath).c_str(), uid, gid));
}

int mTruncate(const char* sPath, off_t n, fuse_file_info* fi) {
    return miResult(fi ? ::ftruncate(static_cast<int>(fi->fh), n) : ::truncate(mPath(sPath).c_str(), n));
}

int mUtimens(const char* sPath, const timespec ts[2], fuse_file_info* fi) {
    return miResult(fi ? ::futimens(static_cast<int>(fi->fh), ts)
                       : ::utimensat(AT_FDCWD, mPath(sPath).c_str(), ts, AT_SYMLINK_NOFOLLOW));
}

int mCreate(const char* sPath, mode_t mode, fuse_file_info* fi) {
    if (const int r = mThis().miFail_Once(sPath, fuse_get_context()->pid); r != 0)
        return r;
    // The flags come from the caller through fi, and the descriptor stays open in fh until
    // mRelease.
    const int fd = ::open(mPath(sPath).c_str(), fi->flags, mode);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<std::uint64_t>(fd);
    return miNoted(0, "create", sPath);
}

int mOpen(const char* sPath, fuse_file_info* fi) {
    const int fd = ::open(mPath(sPath).c_str(), fi->flags);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int mRead(const char*, char* buf, size_t n, off_t at, fuse_file_info* fi) {
    const ssize_t k = ::pread(static_cast<int>(fi->fh), buf, n, at);
    return k < 0 ? -errno : static_cast<int>(k);
}

// If the descriptor's path cannot be read, the name-based hold and failure are skipped and the
// data is written at once. Otherwise both come before pwrite, so a refused write changes no byte.
int mWrite(const char*, const char* buf, size_t n, off_t at, fuse_file_info* fi) {
    // The file's path as the backing folder has it (the path given may be none).
    char sFile[4096];
    const ssize_t iLength =
        ::readlink(("/proc/self/fd/" + std::to_string(fi->fh)).c_str(), sFile, sizeof sFile - 1);
    if (iLength > 0) {
        // The absolute backing path is good enough here, because miHold_Write and miFail_Once
        // compare only what follows the last slash.
        sFile[iLength] = '\0';
        if (const int r = mThis().miHold_Write(sFile, fuse_get_context()->pid); r != 0)
            return r;
        if (const int r = mThis().miFail_Once(sFile, fuse_get_context()->pid); r != 0)
            return r;
    }
    const ssize_t k = ::pwrite(static_cast<int>(fi->fh), buf, n, at);
    return k < 0 ? -errno : static_cast<int>(k);
}

int mStatfs(const char* sPath, struct statvfs* st) {
    return miResult(::statvfs(mPath(sPath).c_str(), st));
}

// Has nothing to do itself, but being registered through OrFailing it lets a close() by the
// program be counted, held or failed.
int mFlush(const char*, fuse_file_info*) {
    return 0;
}

int mRelease(const char*, fuse_file_info* fi) {
    ::close(static_cast<int>(fi->fh));
    return 0;
}

// The path is looked up again after the flush, so a file renamed while the call was held is noted
// under its new name. A flush that is refused or fails is not noted.
int mFsync(const char*, int bData_Only, fuse_file_info* fi) {
    const int fd = static_cast<int>(fi->fh);
    const std::string sFile = mThis().msPath_of(fd);
    if (const int r = mThis().miHold_Flush(sFile.c_str(), fuse_get_context()->pid); r != 0)
        return r;
    if (const int r = mThis().miFail_Once(sFile.c_str(), fuse_get_context()->pid); r != 0)
        return r;
    return miNoted(miResult(bData_Only ? ::fdatasync(fd) : ::fsync(fd)), "fsync", mThis().msPath_of(fd));
}

// An operation that holds while everything holds, and answers the error the test set instead while
// the file system fails.
template <auto pOperation, bool bData = true> struct OrFailing;
// Deduces the argument types from the function pointer, so that mCall has exactly the signature
// its slot in fuse_operations needs. A nonzero answer from miCall goes straight to the kernel and
// the operation is not run.
template <class... Args, int (*pOperation)(Args...), bool bData> struct OrFailing<pOperation, bData> {
    static int mCall(Args... args) {
        if (const int r = mThis().miCall(fuse_get_context()->pid, bData); r != 0)
            return r;
        return pOperation(args...);
    }
};

// The false argument marks operations that gHold_Data and gFail_Data let pass: attributes, access,
// link targets and file system statistics. release and releasedir are registered bare, because a
// wrapped one could return an error without closing its descriptor, which would then leak.
fuse_operations mOperations() {
    fuse_operations ops{};
    ops.init = mInit;
    ops.getattr = OrFailing<mGetattr, false>::mCall;
    ops.access = OrFailing<mAccess, false>::mCall;
    ops.readlink = OrFailing<mReadlink, false>::mCall;
    ops.opendir = OrFailing<mOpendir>::mCall;
    ops.readdir = OrFailing<mReaddir>::mCall;
    ops.releasedir = mReleasedir;
    ops.fsyncdir = OrFailing<mFsyncdir>::mCall;
    ops.mkdir = OrFailing<mMkdir>::mCall;
    ops.rmdir = OrFailing<mRmdir>::mCall;
    ops.unlink = OrFailing<mUnlink>::mCall;
    ops.symlink = OrFailing<mSymlink>::mCall;
    ops.link = OrFailing<mLink>::mCall;
    ops.rename = OrFailing<mRename>::mCall;
    ops.chmod = OrFailing<mChmod>::mCall;
    ops.chown = OrFailing<mChown>::mCall;
    ops.truncate = OrFailing<mTruncate>::mCall;
    ops.utimens = OrFailing<mUtimens>::mCall;
    ops.create = OrFailing<mCreate>::mCall;
    ops.open = OrFailing<mOpen>::mCall;
    ops.read = OrFailing<mRead>::mCall;
    ops.write = OrFailing<mWrite>::mCall;
    ops.statfs = OrFailing<mStatfs, false>::mCall;
    ops.flush = OrFailing<mFlush>::mCall;
    ops.release = mRelease;
    ops.fsync = OrFailing<mFsync>::mCall;
    // No flock or lock: the kernel keeps the locks of this mount itself, as QLockFile expects.
    return ops;
}

// Runs f on a thread of its own that joins the mount namespace fdNamespace: a thread shares its
// process's root and working folder unless it unshares them, and may join no other namespace then.
bool mbIn_Namespace(int fdNamespace, const std::function<void()>& f, std::string& sWhy) {
    bool bJoined = false;
    std::thread([&] {
        if (::unshare(CLONE_FS) != 0 || ::setns(fdNamespace, CLONE_NEWNS) != 0) {
            sWhy = std::string("the mount namespace cannot be joined: ") + std::strerror(errno);
            return;
        }
        bJoined = true;
        f();
    }).join();
    return bJoined;
}

} // namespace

bool gbIn_Mount_Namespace_Of(pid_t iProcess, const std::function<void()>& f, std::string& sWhy) {
    const int fd = ::open(("/proc/" + std::to_string(iProcess) + "/ns/mnt").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        sWhy = "the mount namespace of process " + std::to_string(iProcess) +
               " cannot be opened: " + std::strerror(errno);
        return false;
    }
    const bool bJoined = mbIn_Namespace(fd, f, sWhy);
    ::close(fd);
    return bJoined;
}

// Reports failure through mWhy and leaves mFuse null, which tells the destructor that there is no
// loop or mount to take down. A namespace descriptor opened before the failure is still closed
// there.
HeldFileSystem::HeldFileSystem(std::string sBacking, std::string sMount_Point, double dAttribute_Cache,
                               pid_t iIn_Namespace_Of,
                               const std::function<void(HeldFileSystem&)>& fBefore_Serving)
    : mBacking(std::move(sBacking)), mMount_Point(std::move(sMount_Point)),
      mdAttribute_Cache(dAttribute_Cache) {
    // Links under /proc/self/fd show resolved paths, so msPath_of needs the backing folder in the
    // same form to cut it off.
    if (char* sResolved = ::realpath(mBacking.c_str(), nullptr)) {
        mBacking_Resolved = sResolved;
        std::free(sResolved);
    }
    // Opened only to find out early, with a clear reason, whether FUSE can be used; fuse_mount
    // opens the device for itself.
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        mWhy = std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
        return;
    }
    ::close(fd);
    if (iIn_Namespace_Of > 0) {
        mfdNamespace =
            ::open(("/proc/" + std::to_string(iIn_Namespace_Of) + "/ns/mnt").c_str(), O_RDONLY | O_CLOEXEC);
        if (mfdNamespace < 0) {
            mWhy = "the mount namespace of process " + std::to_string(iIn_Namespace_Of) +
                   " cannot be opened: " + std::strerror(errno);
            return;
        }
    }
    static const fuse_operations ops = mOperations();
    char sName[] = "tyheld";
    char* argv[] = {sName, nullptr};
    fuse_args args = FUSE_ARGS_INIT(1, argv);
    fuse* f = fuse_new(&args, &ops, sizeof ops, this);
    fuse_opt_free_args(&args);
    if (!f) {
        mWhy = "fuse_new failed";
        return;
    }
    // Stays -1 when the namespace cannot be joined and the lambda never runs. mIn_Own_Namespace
    // has then put its reason and "; " into mWhy, so the text below is appended rather than
    // assigned.
    int r = -1;
    mIn_Own_Namespace([&] { r = fuse_mount(f, mMount_Point.c_str()); });
    if (r != 0) {
        mWhy += "mounting on " + mMount_Point + " failed (libfuse said why above)";
        fuse_destroy(f);
        return;
    }
    mFuse = f;
    // The mount is in place but nobody answers it yet, so the callback can set holds before the
    // first call is served. It must not use the mounted path itself, as that would wait for a loop
    // that starts only afterwards.
    if (fBefore_Serving)
        fBefore_Serving(*this);
    // The loop is multithreaded because a held call keeps its serving thread asleep in miWait, and
    // others must go on answering meanwhile.
    mLoop = std::thread([this, f] {
        fuse_loop_config* config = fuse_loop_cfg_create();
        fuse_loop_mt(f, config);
        fuse_loop_cfg_destroy(config);
        mbLoop_Ended = true;
    });
    // Needs the loop running, since this stat may itself be a call on the mount. The kernel names
    // a FUSE connection by its device number with 20 minor bits: major 0 and minor 52 give
    // connection 52.
    mIn_Own_Namespace([this] {
        struct stat st {};
        if (::stat(mMount_Point.c_str(), &st) == 0)
            mlConnection = (static_cast<unsigned long>(major(st.st_dev)) << 20) | minor(st.st_dev);
    });
}

namespace {

// Aborts a FUSE connection through the kernel's control file system (mounted here when it is not):
// every call waiting on it ends, and its serving threads' reads end, also for a mount detached
// lazily that a descriptor still holds. False when the control file system is not to be had.
bool mbAbort_Connection(unsigned long lConnection) {
    const char* const kControl = "/sys/fs/fuse/connections";
    const std::string sAbort = std::string(kControl) + "/" + std::to_string(lConnection) + "/abort";
    if (::access(sAbort.c_str(), W_OK) != 0)
        ::mount("fusectl", kControl, "fusectl", 0, nullptr);
    const int fd = ::open(sAbort.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bDone = ::write(fd, "1", 1) == 1;
    ::close(fd);
    return bDone;
}

} // namespace

// Held calls are let go first so that their serving threads can return to the loop. The join must
// precede fuse_destroy, because the loop uses the handle until it ends.
HeldFileSystem::~HeldFileSystem() {
    if (mFuse) {
        gRelease();
        fuse_exit(mFuse);
        // A forced unmount aborts the connection: the serving threads' reads end, and so does
        // anything still waiting on the file system.
        mIn_Own_Namespace([this] {
            // When the forced unmount is refused, for example because a file is still open, the
            // lazy one at least takes the mount off its path.
            if (::umount2(mMount_Point.c_str(), MNT_FORCE) != 0)
                ::umount2(mMount_Point.c_str(), MNT_DETACH);
        });
        // A mount detached before (by the test) and still held is not at its path: while its loop
        // still serves, the connection lives and its number is still its own, so it is aborted by
        // that number.
        for (int i = 0; i < 20 && !mbLoop_Ended; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Reached after at most about two seconds (20 steps of 100 ms). Without the abort, the
        // join below could wait forever for threads still reading from a living connection.
        if (!mbLoop_Ended && mlConnection != 0)
            mbAbort_Connection(mlConnection);
        mLoop.join();
        mIn_Own_Namespace([this] { fuse_unmount(mFuse); });
        fuse_destroy(mFuse);
    }
    if (mfdNamespace >= 0)
        ::close(mfdNamespace);
}

// Without a namespace of its own the mount lives in the caller's, and f runs directly on the
// calling thread. When joining fails, f is not run and only mWhy tells.
void HeldFileSystem::mIn_Own_Namespace(const std::function<void()>& f) {
    if (mfdNamespace < 0) {
        f();
        return;
    }
    std::string sWhy;
    if (!mbIn_Namespace(mfdNamespace, f, sWhy))
        mWhy = sWhy + "; ";
}

void HeldFileSystem::gHold(const std::string& sName_Start) {
    std::lock_guard lock(mMutex);
    mHold = sName_Start;
}

// Returns false if nothing is waiting by the timeout. Calls that are merely delayed by gLate or
// gFail count too, since they wait in miWait as well.
bool HeldFileSystem::gbWait_Held(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mMutex);
    return mChanged.wait_for(lock, timeout, [this] { return miHeld_Now > 0; });
}

int HeldFileSystem::giHeld() {
    std::lock_guard lock(mMutex);
    return miHeld_Now;
}

int HeldFileSystem::giGave_Up() {
    std::lock_guard lock(mMutex);
    return miGave_Up;
}

// Waiters are woken because a changed name may no longer match theirs: moving the hold from "a" to
// "b" lets a waiting "a.txt" go on.
void HeldFileSystem::gHold_Rename(const std::string& sName_Start) {
    std::lock_guard lock(mMutex);
    mHold_Rename = sName_Start;
    mChanged.notify_all();
}

void HeldFileSystem::gHold_Rename_Call(const std::string& sName_Start) {
    std::lock_guard lock(mMutex);
    mHold_Rename_Call = sName_Start;
    mChanged.notify_all();
}

void HeldFileSystem::gHold_Flush(const std::string& sName_Start) {
    std::lock_guard lock(mMutex);
    mHold_Flush = sName_Start;
    mChanged.notify_all();
}

void HeldFileSystem::gHold_Unlink(const std::string& sName_Start) {
    std::lock_guard lock(mMutex);
    mHold_Unlink = sName_Start;
    mChanged.notify_all();
}

// Arms one failure for the next matching call. An empty name matches every file here, whereas an
// empty name in a hold means no hold.
void HeldFileSystem::gFail_Once(int iError, const std::string& sName_Start) {
    std::lock_guard lock(mMutex);
    miFail_Once_Error = iError;
    mFail_Once_Name = sName_Start;
}

int HeldFileSystem::giFailed_Once() {
    std::lock_guard lock(mMutex);
    return miFailed_Once;
}

int HeldFileSystem::miFail_Once(const char* sPath, pid_t iCaller) {
    const char* sName = std::strrchr(sPath, '/');
    sName = sName ? sName + 1 : sPath;
    std::lock_guard lock(mMutex);
    if (miFail_Once_Error == 0 || !mbFor(iCaller) ||
        std::strncmp(sName, mFail_Once_Name.c_str(), mFail_Once_Name.size()) != 0)
        return 0;
    ++miFailed_Once;
    // Reading and disarming happen in one step under the lock, so of two matching calls only one
    // fails: with ENOSPC armed the first gets -28 and the second finds 0.
    return -std::exchange(miFail_Once_Error, 0);
}

int HeldFileSystem::miHold_Flush(const char* sPath, pid_t iCaller) {
    return miHold(&HeldFileSystem::mHold_Flush, sPath, iCaller);
}

int HeldFileSystem::miHold_Unlink(const char* sPath, pid_t iCaller) {
    return miHold(&HeldFileSystem::mHold_Unlink, sPath, iCaller);
}

void HeldFileSystem::gHold_Attributes(const std::string& sName_Start) {
    std::lock_guard lock(mMutex);
    mHold_Attributes = sName_Start;
}

void HeldFileSystem::gHold_Everything() {
    std::lock_guard lock(mMutex);
    mbHold_Everything = true;
}

// With a delay above zero each affected call waits that long before it gets the error; with zero
// it fails at once.
void HeldFileSystem::gFail(int iError, std::chrono::milliseconds after) {
    std::lock_guard lock(mMutex);
    miFail = iError;
    mFail_After = after;
}

void HeldFileSystem::gHold_Data() {
    std::lock_guard lock(mMutex);
    mbHold_Everything = true;
    mbData_Only = true;
}

// mbData_Only is shared with gHold_Data, so it also narrows a hold on everything that is already
// set. It stays on until mClear_Holds.
void HeldFileSystem::gFail_Data(int iError, std::chrono::milliseconds after) {
    std::lock_guard lock(mMutex);
    miFail = iError;
    mFail_After = after;
    mbData_Only = true;
}

void HeldFileSystem::gLate(std::chrono::milliseconds delay) {
    std::lock_guard lock(mMutex);
    mLate = delay;
}

void HeldFileSystem::gOnly_For(pid_t iProcess) {
    std::lock_guard lock(mMutex);
    miOnly_For = iProcess;
}

int HeldFileSystem::giCalls() {
    std::lock_guard lock(mMutex);
    return miCalls;
}

std::vector<FileSystemCall> HeldFileSystem::gCalls_Made() {
    std::lock_guard lock(mMutex);
    return mCalls_Made;
}

// Callers outside the gOnly_For process are left out, so the list holds only changes made by the
// process under watch.
void HeldFileSystem::mNote_Made(const char* sOp, std::string sPath, pid_t iCaller) {
    std::lock_guard lock(mMutex);
    if (mbFor(iCaller))
        mCalls_Made.push_back({sOp, std::move(sPath)});
}

// Turns a descriptor into the path as seen from the mount. With the backing folder at /tmp/b,
// /tmp/b/x/y gives "/x/y" and the folder itself "/". The slash added for the comparison keeps a
// neighbour such as /tmp/bc from matching. For a removed file Linux appends " (deleted)" to the
// link, and that remains in the result.
std::string HeldFileSystem::msPath_of(int fd) const {
    char sFile[4096];
    const ssize_t iLength =
        ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), sFile, sizeof sFile - 1);
    if (iLength <= 0)
        return "(unknown)";
    const std::string sBacking_Path(sFile, static_cast<std::size_t>(iLength));
    if (sBacking_Path == mBacking_Resolved)
        return "/";
    if (sBacking_Path.rfind(mBacking_Resolved + "/", 0) == 0)
        return sBacking_Path.substr(mBacking_Resolved.size());
    return sBacking_Path;
}

// Call with mMutex held; it cannot lock it itself, as std::mutex is not recursive. miFail is left
// alone because the two callers need different values in it: gRelease sets 0, gFail_Held an error.
void HeldFileSystem::mClear_Holds() {
    mHold.clear();
    mHold_Rename.clear();
    mHold_Rename_Call.clear();
    mHold_Attributes.clear();
    mHold_Flush.clear();
    mHold_Unlink.clear();
    mbHold_Everything = false;
    mbData_Only = false;
    mFail_After = {};
}

void HeldFileSystem::gHold_Past_Kill() {
    std::lock_guard lock(mMutex);
    mbHold_Past_Kill = true;
}

// Waiting calls wake, find miFail at 0 and go on to the backing folder. An armed single failure,
// the process filter and gHold_Past_Kill remain as they were.
void HeldFileSystem::gRelease() {
    std::lock_guard lock(mMutex);
    mClear_Holds();
    miFail = 0;
    mLate = {};
    mChanged.notify_all();
}

// The error must be in place before the lock is dropped, because a woken call reads miFail for its
// answer: with EIO it returns -5. Later calls fail too, without delay, until gRelease.
void HeldFileSystem::gFail_Held(int iError) {
    std::lock_guard lock(mMutex);
    mClear_Holds();
    miFail = iError;
    mChanged.notify_all();
}

// The lock is dropped before the unmount because woken calls need mMutex to leave miWait. mbEnded
// is not reset by gRelease, so calls that still arrive get ENOTCONN.
void HeldFileSystem::gEnd_Program() {
    {
        std::lock_guard lock(mMutex);
        mbEnded = true;
        mChanged.notify_all();
    }
    // A forced unmount aborts the kernel's connection to it, whether or not the mount goes.
    mIn_Own_Namespace([this] { ::umount2(mMount_Point.c_str(), MNT_FORCE); });
}

// Call with mMutex held. FUSE reports the calling thread, so its process is looked up first:
// thread 507 of process 500 matches a filter of 500. A thread already gone yields 0 and matches no
// set filter.
bool HeldFileSystem::mbFor(pid_t iCaller) const {
    return miOnly_For == 0 || mProcess_of(iCaller) == miOnly_For;
}

// Decides for the whole mount whether a call may run: 0 lets it through, a negative value is the
// answer. The order matters: an ended mount refuses everyone, other processes pass uncounted, and
// calls that are not data calls are still counted and delayed before the data-only rule lets them
// pass.
int HeldFileSystem::miCall(pid_t iCaller, bool bData) {
    std::unique_lock lock(mMutex);
    if (mbEnded)
        return -ENOTCONN;
    if (!mbFor(iCaller))
        return 0;
    ++miCalls;
    if (mLate > std::chrono::milliseconds(0)) {
        // The normal end here is the deadline: after a delay of 200 ms miWait returns 1 and the
        // call goes on, as it does with 0 when released early. Only a killed caller, which is
        // negative, ends it.
        const int r = miWait(
            lock, [this] { return mLate > std::chrono::milliseconds(0); }, iCaller, Clock::now() + mLate);
        if (r < 0)
            return r;
    }
    if (mbData_Only && !bData)
        return 0;
    if (mbHold_Everything) {
        const int r = miWait(
            lock, [this] { return mbHold_Everything && !mbEnded; }, iCaller);
        if (r != 0)
            return r;
        // Let go failing, or ended.
        return mbEnded ? -ENOTCONN : -miFail;
    }
    if (miFail == 0)
        return 0;
    // The error is copied before waiting, since the lock is free during the wait and miFail may
    // change. Only a wait that reached its deadline (1) gives this error; a release gives 0 and
    // the call succeeds.
    const int iError = miFail;
    if (mFail_After > std::chrono::milliseconds(0)) {
        const int r = miWait(
            lock, [this] { return miFail != 0; }, iCaller, Clock::now() + mFail_After);
        if (r != 1)
            return r; // released meanwhile, or its caller killed
    }
    return -iError;
}

int HeldFileSystem::miHold_Attributes(const char* sPath, pid_t iCaller) {
    return miHold(&HeldFileSystem::mHold_Attributes, sPath, iCaller);
}

int HeldFileSystem::miHold_Write(const char* sPath, pid_t iCaller) {
    return miHold(&HeldFileSystem::mHold, sPath, iCaller);
}

int HeldFileSystem::miHold_Rename_Answer(const char* sPath, pid_t iCaller) {
    return miHold(&HeldFileSystem::mHold_Rename, sPath, iCaller);
}

int HeldFileSystem::miHold_Rename_Call(const char* sPath, pid_t iCaller) {
    return miHold(&HeldFileSystem::mHold_Rename_Call, sPath, iCaller);
}

// The hold is passed as a pointer to member so that the wait rereads the live string and notices
// when it is changed or cleared. Names match by prefix on the last path part: a hold of "data"
// stops /a/data.tmp but not /data/a.
int HeldFileSystem::miHold(std::string HeldFileSystem::*pHold, const char* sPath, pid_t iCaller) {
    const char* sName = std::strrchr(sPath, '/');
    sName = sName ? sName + 1 : sPath;
    std::unique_lock lock(mMutex);
    const std::string& sHold = this->*pHold;
    if (sHold.empty() || std::strncmp(sName, sHold.c_str(), sHold.size()) != 0 || !mbFor(iCaller))
        return 0;
    // A hold moved to another name lets this call go on.
    const int r = miWait(
        lock,
        [this, &sHold, sHeld = std::string(sName)] {
            return !mbEnded && !sHold.empty() &&
                   std::strncmp(sHeld.c_str(), sHold.c_str(), sHold.size()) == 0;
        },
        iCaller);
    if (r != 0)
        return r;
    // With miFail at 0 after a release this is 0 and the operation proceeds; after gFail_Held it
    // is the negated error.
    return mbEnded ? -ENOTCONN : -miFail;
}

// Sleeps while bHolds is true and returns 0 when let go, 1 at the deadline and -EINTR when the
// caller is killed. The lock must be held on entry and is held again on return; wait_until frees
// it in between, so setters and other calls can work. bHolds is evaluated under that lock.
int HeldFileSystem::miWait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& bHolds,
                           pid_t iCaller, Clock::time_point deadline) {
    ++miHeld_Now;
    // Wakes gbWait_Held, which watches this counter on the same condition variable.
    mChanged.notify_all();
    int r = 0;
    while (bHolds()) {
        // No notification comes when a caller is killed, so the wait is cut into steps of at most
        // 10 ms to look for that. The steps also pick up changes by setters that do not notify.
        const Clock::time_point step = std::min(deadline, Clock::now() + std::chrono::milliseconds(10));
        if (mChanged.wait_until(lock, step, [&bHolds] { return !bHolds(); }))
            break;
        if (Clock::now() >= deadline) {
            r = 1;
            break;
        }
        // After gHold_Past_Kill this check is skipped, and even a killed caller's call stays held
        // until it is released or its deadline passes.
        if (!mbHold_Past_Kill && mbBeing_Killed(iCaller)) {
            ++miGave_Up;
            r = -EINTR;
            break;
        }
    }
    --miHeld_Now;
    mChanged.notify_all();
    return r;
}

} // namespace ty::competition
