#pragma once
// A network share that stops answering, made in the test: a FUSE file system (libfuse's own API)
// that passes every operation through to a backing folder, served by threads of the test, and
// that holds the writes of the files whose names begin with a text the test gives, from then on,
// until the test releases them; or the answer to a rename to such a name, once the rename is made
// (a share whose answer is lost on the way back); or such a rename itself, before it is made (a
// call that waits in the kernel for a server that has not made it yet, and makes it once let go).
// Or it fails: every call answers an error the
// test gives (a disk or share that fails), at once or only after a while (a soft-mounted share, or
// sshfs, whose server went: each call waits for its time-out); or the answers about a folder hold,
// or every answer holds (one that answers nothing at all, as a hard-mounted share whose server
// went).
//
// A held write gives up (EINTR) only for a caller that is being killed (SIGKILL pending), as the
// kernel's client of a hard-mounted NFS or SMB share waits: a kill ends the wait, no signal a
// program can handle does. FUSE leaves that to the file system, and waits for its answer for good.
// The file system is unmounted, and whatever it holds released, when the object goes.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct fuse;

namespace ty::competition {

// A change or flush made on the file system: what was called, and on which path within it
// ("/Ax_TY/CURRENT_D.txt"; the folder's own path for a folder's flush, a rename's new name).
struct FileSystemCall {
    std::string sOp; // "create", "mkdir", "unlink", "rmdir", "rename", "fsync", "fsyncdir"
    std::string sPath;
};

class HeldFileSystem {
public:
    // Mounts it on sMount_Point (an empty folder) over sBacking; gbMounted() tells whether it is.
    // With dAttribute_Cache (seconds) the kernel keeps what it was told of a file's attributes and
    // names that long, as a share's client does (sshfs keeps them a second by default); with 0,
    // every question reaches the file system.
    // With iIn_Namespace_Of, it is mounted (and unmounted) in the mount namespace of that process
    // rather than this one's: an administrator's mount on that program's computer.
    // fBefore_Serving runs once it is mounted, before it answers any call (a failure set up for the
    // first calls that come).
    HeldFileSystem(std::string sBacking, std::string sMount_Point, double dAttribute_Cache = 0,
                   pid_t iIn_Namespace_Of = 0,
                   const std::function<void(HeldFileSystem&)>& fBefore_Serving = {});
    ~HeldFileSystem();
    HeldFileSystem(const HeldFileSystem&) = delete;
    HeldFileSystem& operator=(const HeldFileSystem&) = delete;

    bool gbMounted() const { return mFuse != nullptr; }
    double gdAttribute_Cache() const { return mdAttribute_Cache; }
    // Why it could not be mounted.
    const std::string& gsWhy() const { return mWhy; }

    // The writes of files whose name begins with sName_Start hold from now on.
    void gHold(const std::string& sName_Start);
    // The answers to renames to such a name hold from now on, each once its rename is made; one held
    // to a name that no longer begins so answers then.
    void gHold_Rename(const std::string& sName_Start);
    // The renames to such a name hold from now on before they are made: let go, each is made then
    // (gRelease), or answers the error given without being made (gFail_Held).
    void gHold_Rename_Call(const std::string& sName_Start);
    // The flushes (fsync) of such files hold from now on, before they are made; the removals
    // (unlink) of such files likewise. Each hold is let go alone by holding the empty name again.
    void gHold_Flush(const std::string& sName_Start);
    void gHold_Unlink(const std::string& sName_Start);
    // The next change or flush of a file whose name begins with sName_Start (its create, write, flush,
    // rename to it or removal) answers iError without being made, once: a share that fails one call.
    void gFail_Once(int iError, const std::string& sName_Start);
    // How many calls gFail_Once has failed so far.
    int giFailed_Once();
    // The answers to every question about the file or folder named sName_Start... (its attributes,
    // as a stat or the lookup of its path asks them) hold from now on.
    void gHold_Attributes(const std::string& sName_Start);
    // Every call but a file's release holds from now on, whatever it asks: attributes, lookups,
    // opens, reads, writes, the file system's statistics, and the flush each close asks for (as
    // sshfs asks its server).
    void gHold_Everything();
    // Every call but a file's release answers iError (EIO...) from now on; 0: none. With a delay,
    // each call answers only once it has waited that long; one still waiting when the file system
    // is released goes on as usual.
    void gFail(int iError, std::chrono::milliseconds after = std::chrono::milliseconds(0));
    // The same for the calls on data alone (opens, reads, writes, renames, removals, listings,
    // flushes), while the questions about attributes (a stat, a lookup, the file system's
    // statistics) answer: an NFS or SMB client answers those from what it keeps for a while after
    // its server went.
    void gHold_Data();
    void gFail_Data(int iError, std::chrono::milliseconds after = std::chrono::milliseconds(0));
    // Every call answers, rightly, only after the delay: a share that works, slowly.
    void gLate(std::chrono::milliseconds delay);
    // The holds and failures above, the count of calls and those made, for the calls of process iProcess
    // only (0: every process, as at first): its mount is seen by every process on this computer,
    // and another one that lists the mounted volumes is not the one under test.
    void gOnly_For(pid_t iProcess);
    // The calls (but the releases of files) that reached the file system so far.
    int giCalls();
    // The changes and flushes made so far (those that answered success), in the order they were
    // made: the order a power cut would find them in.
    std::vector<FileSystemCall> gCalls_Made();
    // Until a write is held, or the time is out.
    bool gbWait_Held(std::chrono::milliseconds timeout);
    // Writes held now, and those that gave up for a killed caller.
    int giHeld();
    int giGave_Up();
    // A call held from now on waits for its release even when its caller is killed, as FUSE itself
    // waits for its server's answer to a call already sent: the killed program lingers until then.
    void gHold_Past_Kill();
    // Lets every held write go on, and holds none from now on; nothing fails any more.
    void gRelease();
    // Every call held answers iError now, without being made, and no call holds from now on (a
    // share's server that comes back refusing what it was asked meanwhile).
    void gFail_Held(int iError);
    // The program serving it ends (sshfs killed, to be started again): the kernel answers every
    // call ENOTCONN from now on, those waiting as well, and nothing held is made any more.
    void gEnd_Program();

    // The operations' side (the file system's threads).
    std::string msBacking_Path(const char* sPath) const { return mBacking + sPath; }
    // 0 to go on with the write, or -EINTR when its caller is being killed.
    int miHold_Write(const char* sPath, pid_t iCaller);
    // The same for the answer to a rename made to sPath.
    int miHold_Rename_Answer(const char* sPath, pid_t iCaller);
    // The same for a rename to sPath, before it is made.
    int miHold_Rename_Call(const char* sPath, pid_t iCaller);
    // The same for the attributes of sPath.
    int miHold_Attributes(const char* sPath, pid_t iCaller);
    // The same for a flush or a removal of sPath, before it is made.
    int miHold_Flush(const char* sPath, pid_t iCaller);
    int miHold_Unlink(const char* sPath, pid_t iCaller);
    // The error a change or flush of sPath answers once (gFail_Once), or 0.
    int miFail_Once(const char* sPath, pid_t iCaller);
    // What a call of iCaller answers before it is made: 0 to go on with it, or the error it
    // answers (the one set by gFail, -EINTR when its caller is being killed while it holds).
    // bData: the call works on data, not on attributes.
    int miCall(pid_t iCaller, bool bData);
    // Notes a change or flush of iCaller made on sPath, a path within the file system.
    void mNote_Made(const char* sOp, std::string sPath, pid_t iCaller);
    // The path within the file system of what fd, open on the backing folder, is.
    std::string msPath_of(int fd) const;

private:
    using Clock = std::chrono::steady_clock;
    // Runs f in the mount namespace it was mounted in.
    void mIn_Own_Namespace(const std::function<void()>& f);
    int miHold(std::string HeldFileSystem::*pHold, const char* sPath, pid_t iCaller);
    // Under the lock: the holds and failures apply to the calls of thread iCaller.
    bool mbFor(pid_t iCaller) const;
    // Under mMutex: every hold and timed failure let go (not the failure of every call, nor lateness).
    void mClear_Holds();
    // Under the lock: holds the call while bHolds() and the deadline has not come. 0 once it no
    // longer holds, 1 at the deadline, -EINTR when its caller is being killed.
    int miWait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& bHolds, pid_t iCaller,
               Clock::time_point deadline = Clock::time_point::max());

    std::string mBacking, mMount_Point, mWhy;
    // The backing folder as the kernel names it, links resolved.
    std::string mBacking_Resolved;
    // The mount namespace it was mounted in, when not this process's own (-1).
    int mfdNamespace = -1;
    bool mbEnded = false;
    struct fuse* mFuse = nullptr;
    // The kernel's number of its connection (its superblock's device), 0 when not known: the end
    // aborts it by that number, since a mount detached earlier is no longer found at its path.
    unsigned long mlConnection = 0;
    std::thread mLoop;
    std::atomic<bool> mbLoop_Ended{false};
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::string mHold, mHold_Rename, mHold_Rename_Call, mHold_Attributes, mHold_Flush, mHold_Unlink;
    std::string mFail_Once_Name;
    int miFail_Once_Error = 0, miFailed_Once = 0;
    bool mbHold_Everything = false;
    bool mbData_Only = false; // the holds and failures apply to data calls alone
    double mdAttribute_Cache = 0;
    bool mbHold_Past_Kill = false;
    std::chrono::milliseconds mFail_After{0};
    std::chrono::milliseconds mLate{0};
    int miHeld_Now = 0, miGave_Up = 0, miFail = 0, miCalls = 0;
    pid_t miOnly_For = 0;
    std::vector<FileSystemCall> mCalls_Made;
};

// Runs f on a thread of its own in the mount namespace of process iProcess; false, and why, when
// that namespace cannot be joined.
bool gbIn_Mount_Namespace_Of(pid_t iProcess, const std::function<void()>& f, std::string& sWhy);

} // namespace ty::competition
