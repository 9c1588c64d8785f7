#pragma once
// A data folder's lock file on its own: judged, made, removed and let go, all through the
// folder's descriptor, so that the lock stays that folder's even when the folder's path has come
// to lead to another folder (a link retargeted, a share mounted over it), whose lock is not ours.
// Nothing here speaks to the operator: each step returns what it found, and the texts are made
// from that (data_folder_lock_texts.h).

#include <QByteArray>
#include <QString>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace ty {

// Its name matches no session, settings, colour or temporary file rule, so the lock is never
// listed, moved or cleaned up as one of them.
inline const char* const kLock_File_Name = "TallyMaster.lock";

// Taken by a program that removes a lock no program holds, so that two programs starting
// together never both remove one, the second removing the first one's new lock.
inline const std::string kRemoval_Lock_Name = std::string(kLock_File_Name) + ".rmlock";

enum class LockState {
    Gone,
    NotAFile,
    Unreadable,
    Fresh,         // names no process and is new: a program may be writing it now
    OtherComputer, // written on another computer, where whether it is held cannot be seen
    Held,          // a running program on this computer holds it
    Free,          // no program holds it: stale, whatever process it names
    Untestable,    // whether a program holds it cannot be tested
    Unlooked,      // it could not be looked at (an I/O error, a share that does not answer)
};

// What a lock file says and who holds it.
struct LockLook {
    LockState state = LockState::Gone;
    bool bNamed = false; // it names a process, as a lock is written
    qint64 lProcess = 0;
    QString sProgram;
    QString sHost;
    QByteArray sMachine;
    QByteArray sBoot; // the computer's boot identity when it was written
    int iError = 0;   // why the hold could not be tested, or the file looked at
    // Held by a process on this computer that is ending: its windows are gone, and it lingers, within
    // its stop's bound, for a call it made to the folder's disk or share that may still change the
    // folder, acting on its answer (gShow_Process_Ending), then ends by itself.
    bool bEnding = false;
    // Held by a process on this computer that has ended but still waits for its share: its main
    // thread has ended, but a call of it still waits in a file system (a rename a hung share holds),
    // and it holds its lock until that call answers, which may be never.
    bool bWaits_For_Share = false;
    // The file looked at.
    dev_t device = 0;
    ino_t inode = 0;
};

// What stands at a lock's place, looked at without following a link.
enum class LockPlace { PlainFileOrNothing, Folder, Link, FIFO, Other };

// Why a folder's lock was not taken.
enum class LockRefusal {
    None,
    NotAFile,        // something else than a plain file stands at sName's place
    CannotBeWritten, // no lock file can be made in the folder (iError: why)
    Unreadable,      // this user cannot read the lock, so whether it is held cannot be told
    Unlooked,        // the lock could not be looked at (iError: why)
    Untestable,      // whether a program holds the lock cannot be tested (iError: why)
    Starting,        // a program is just starting on the folder
    OtherComputer,   // the lock was written on another computer
    Held,            // a program on this computer holds the lock
    Unremovable,     // no program holds the lock, and it cannot be removed (iError: why)
    RemovalLockLeft, // no program holds the lock, and the removal lock beside it cannot be taken:
                     // left by a program on another computer, or not judged (look, iError)
};

// What came of a try at a folder's lock.
struct LockTaking {
    int fdLock = -1; // this program's lock file, held; -1 when refused
    LockRefusal refusal = LockRefusal::None;
    // The file in the way: the lock file or the removal lock, by its name in the folder.
    std::string sName;
    LockPlace place = LockPlace::Other; // NotAFile: what stands at sName's place
    LockLook look;                      // what the file in the way said, when it was read
    int iError = 0;                     // the system's error behind the refusal, 0 when none
};

// Takes the lock of the folder open at fdFolder, judging the lock found there: a stale one is
// removed and made again; anything else is left as it is and told in the result.
LockTaking gTake_Folder_Lock(int fdFolder);

// What the lock file at sName's place in the folder open at fdFolder says, and who holds it.
LockLook gLook_at_Lock(int fdFolder, const std::string& sName);

// The lock names this very program: its process, on this computer, since the computer's last
// start (a process number is given again after a restart).
bool gbNames_This_Program(const LockLook& look);

// Whether the lock file held at fdLock is still the one at sName's place in the folder: removed
// (nothing there, or the file held no longer linked), replaced (another file, a folder or a link
// there), or not known when a look failed (iError: why). Only what was seen counts as removed
// or replaced: a share that does not answer for a moment takes no lock away.
enum class OwnLock { InPlace, Removed, Replaced, NotLooked };
OwnLock gLook_at_Own_Lock(int fdFolder, int fdLock, const std::string& sName, int& iError);

// Removes a lock file of this program's own, and only that (never one another program made at
// its place), then lets go of its hold.
void gLet_Go_of_Lock(int fdFolder, int& fdLock, const std::string& sName);

// The process runs on this computer (perhaps as another user).
bool gbProcess_Runs(qint64 lProcess);
// The process has ended but waits still: its main thread has ended while another of its threads has
// not.
bool gbProcess_Ends(qint64 lProcess);
// This program lingers after its end, its windows gone, for a call it made to the data folder's disk
// or share that may still change the folder: its process is named so (gsENDING_PROCESS_NAME, as the
// system shows it), and a program that finds the folder held by it is told it is still ending.
inline constexpr char gsENDING_PROCESS_NAME[] = "TallyMaster-end";
void gShow_Process_Ending();
// The process lingers so.
bool gbProcess_Lingers(qint64 lProcess);

// For tests: the call that looks at what stands at a lock file's place, as fstatat does (null:
// ::fstatat). Returns the one before.
using Lock_Place_Stat = int (*)(int fdFolder, const char* sName, struct stat* st, int iFlags);
Lock_Place_Stat gSet_Lock_Place_Stat(Lock_Place_Stat pStat);

} // namespace ty
