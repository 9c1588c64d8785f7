#pragma once
// The data folder this program holds, shared by the two halves of its life: its lock
// (data_folder_lock.cpp: taken, kept, let go) and its reach (data_folder_reach.cpp: whether its
// disk or share answers, the look at its path, its take-back). The saves handed over to it
// (data_folder_saves.cpp) know only its take, and tell their answers to its reach through the
// listener it installs there (SavesListener). Nothing else includes this.

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "data_folder/data_folder_lock_texts.h"
#include "data_folder/folder_take.h"
#include "data_folder/lock_file.h"
#include "engine/error_report.h"

namespace ty {

// Where the held folder stands, as far as this program knows, and how it moves:
// - Reachable: its file system answers. Saves go to it, written apart from the program's thread,
//   in order, on its file system's lane, whatever the disk (data_folder_saves.h); a disk or share
//   that answers slowly stays Reachable, its saves only take long.
// - Not_Answering: a call there failed (an I/O error, a share gone), or its file system answered
//   nothing for kFile_System_Silence while a call waited. Its writes and reads are refused, the
//   results stay in memory, and its path is looked at every few seconds; once its file system
//   answers again it is Reachable, or taken back.
// - Gone: its disk or share is no longer mounted, it was removed, or (without /proc) its path leads
//   elsewhere. Looked at as above; this program's own folder come back at its path is taken back
//   (Reachable again), anything else there is told once and never written.
enum class HeldReach { Reachable, Not_Answering, Gone };

struct HeldFolder {
    std::string sFolder;
    // The folder itself, opened when its lock was taken: every file work of the lock goes through
    // it, so that the lock stays this folder's even when the folder's path has come to lead to
    // another folder (a link retargeted, a share mounted over it), whose lock is not ours.
    int fdFolder = -1;
    // This program's lock file, held (flock) for as long as the program runs; -1 while another
    // program holds the folder.
    int fdLock = -1;
    // The data folder as the engine names it while this folder is used: only its files are checked.
    std::string sIn_Use;
    // Who holds the folder now, as this program last told the operator: told once.
    std::string sHolder_Told;
    // What the last check that did not hold the lock found in its way (refusal None: nothing).
    LockTaking seen;
    // What stands at the folder's path while the folder cannot be reached, as last told: told once.
    std::string sThere_Told;
    // Why the folder found at its path was not taken back, while it is not (sWhy empty: nothing
    // was found there); said again by the box of a read refused meanwhile.
    NotTakenBack not_Taken;
    // Where it stands. While it cannot be reached (Not_Answering, Gone) the dropped boxes' log goes
    // to standard error only, rather than into a mount that is gone, until it can be reached again.
    HeldReach reach = HeldReach::Reachable;
    // What its writes and reads fail with while it cannot be reached.
    EngineError unreachable_Error;
    // The session open when the folder was first found unreachable ("5 MAIN"), whose working copy
    // stays there: told from memory, as nothing on a disk that went can be read.
    std::string sSession_When_Gone;
    // The mounts over the folder's path at the last look at that path (gMounts_Over): a folder that
    // does not answer is looked for by its path again only once they changed.
    std::optional<std::vector<int>> mounts_Looked;
    // This take of it (folder_take.h): the saves handed over are made for it.
    std::shared_ptr<FolderTake> pTake;
};

// The one folder held.
HeldFolder& gHeld_Folder();

// Why the held folder cannot be written through the path the engine uses now.
enum class Unreachable { No, Removed, Detached, Not_Answering, Elsewhere };

// What the held folder's file system answered of the folder, and of this program's lock in it.
struct HeldAnswer {
    bool bAnswered = false; // in time
    int iError = 0;         // of the look at the folder
    struct stat st {};
    bool bLock_Looked = false;
    OwnLock own = OwnLock::NotLooked;
};

// The file system the held folder's questions go to, the same as its take's saves go to.
std::string gsHeld_File_System(const HeldFolder& h);

// The held folder's disk or share is no longer mounted (reached through its descriptor, not its path).
bool gbDetached(const HeldFolder& h);
// The held folder cannot be reached now, as last found (Not_Answering or Gone).
bool gbUnreachable(const HeldFolder& h);

// What the writes and reads of the data folder fail with while it cannot be reached (why).
EngineError gUnreachable_Error(const HeldFolder& h, Unreachable why, int iError);

// The held folder cannot be reached (why): the dropped boxes' log goes to standard error only, its
// path is looked at every few seconds, whether or not a file waits to be saved, and a disk that
// went is noted, so that the search makes no data folder at its path. Nothing is told here.
void gGone(HeldFolder& h, Unreachable why, int iError);

// The held folder can be reached again, or was never lost (bWas_Lost: found again at its path, or
// reached again through its own descriptor after it could not be).
void gReached(HeldFolder& h, bool bWas_Lost);

// Whether the held folder can be reached now, taken back first when the folder at its path is its
// own come back: Unreachable::No when it can. held is what its file system answered, with the look
// at this program's lock when bLook_at_Lock (none after a take-back: that looked at another folder).
// pAnswered: what its file system answered already, which the look goes on from rather than asking.
Unreachable gReach(HeldFolder& h, int& iError, HeldAnswer& held, bool bLook_at_Lock,
                   const HeldAnswer* pAnswered = nullptr);

// Inside a handler (a timer's, a save's answer) gReach's take-back waits on no file system: what
// stands at the folder's path is asked without waiting, and the folder taken back once that has
// answered. gReach_Waiting waits all the same (the patience at most each question): for the
// answer of the save that found the folder removed, which is queued again on the folder taken back.
Unreachable gReach_Waiting(HeldFolder& h, int& iError, HeldAnswer& held);

// The held folder is the data folder the engine uses now: only then are its reads and writes checked.
bool gbIn_Use(const HeldFolder& h);

// Where the held folder is now, for a person: it may have been renamed meanwhile.
std::string gsWhere_Held_Now(const HeldFolder& h);

// The dropped boxes' log in the data folder the engine names sData_Folder.
QString gsDropped_Message_Log_In(const std::string& sData_Folder);

// What came of a try at a folder's lock: this program's lock file held, or the refusal's box and,
// unless no lock file could be made at all (bFile_Error), a clause saying what stands in the way
// (sWho: which program holds the folder now, or what its lock file is), and what the try found.
struct LockTry {
    int fdLock = -1;
    const char* sTitle = "";
    std::string sText;
    std::string sWho;
    bool bFile_Error = false;
    LockTaking taken;
};

// Takes the lock of the folder open at fdFolder, whose path is sFolder, judging the lock found
// there; all through the folder's descriptor.
LockTry gTry_Lock(int fdFolder, const std::string& sFolder);

// The held folder's lock file, taken again when it is not this program's any more (removed or
// replaced by someone else): true when this program holds it now. own is what a look at it just
// found, when one was made; without it the lock is looked at now, within the patience a file
// system is given (a look not answered tells nothing of the lock: the hold is kept).
bool gbKeep_Own_Lock(HeldFolder& h, bool bAt_Save, std::optional<OwnLock> own = std::nullopt);

// The held folder's attributes, asked of its file system within the patience: its error
// (ETIMEDOUT when it did not answer in time), or 0.
int giStat_Held(const HeldFolder& h, struct stat& st);
// Whether this program's lock file is still in its place in the held folder, asked of its file
// system within the patience; none when it did not answer in time.
std::optional<OwnLock> gLook_at_Held_Lock(const HeldFolder& h);
// Whether sPath leads to the held folder, asked within the patience; false when either file system
// does not answer in time.
bool gbHeld_Folder_At(const HeldFolder& h, const std::string& sPath);

// A new take of the held folder starts (at its take, and each time it is taken back through another
// mount), through its descriptor and lock now; the one before, if any, ends (gEnd_Take).
void gNew_Take(HeldFolder& h);
// The held folder is used again: its take goes on while the folder is reached as it was taken (its
// route, by its descriptor or by its path, and its file system), and starts anew otherwise (/proc
// gone meanwhile, say).
void gKeep_Take(HeldFolder& h);
// The take ends: its saves not begun write nothing, and its answers count no more.
void gEnd_Take(HeldFolder& h);

// The held folder looked at now, before the station selection searches: taken back when this
// program's own folder is back at its path; a disk that went is noted for the search.
void gLook_at_Held_Folder(HeldFolder& h);
// The held folder is let go: its path is looked at no more.
void gStop_Looking();

} // namespace ty
