#pragma once
// Questions to a file system that may not answer. A call to a share whose server went (a hard
// mounted NFS or SMB share) or to a FUSE file system that stopped waits in the kernel until it
// answers, and nothing can end that wait; a slow one may take seconds a call. Asked on the
// program's thread, it would freeze every window and every station's link with it. So every
// question to such a file system runs on that file system's own lane: one question after another
// in the order asked, on a thread that touches no program state, while the program's thread waits
// for an answer only as long as the asker chose.
//
// A call answers when it returns. A question tells each of its calls' returns
// (gFile_System_Call_Answered, as the engine's file routines do after each system call), and its
// own end counts as one: what a call waits is the time since its question began or its last call
// returned, on that lane, whatever the lane's other calls, other lanes, the kernel's caches or
// signals to the thread do meanwhile. A disk of this computer's own ("disk <id>") answers too while
// the devices that complete its requests complete any (disk_requests.h), however long one call
// waits: a USB stick whose one flush waits for several of its own is not silent. A share, and a disk
// whose devices' count cannot be read or stands still, has only its calls' returns.
//
// A file system's states, and what each event makes of them:
//
//   state \ event | a call returns, or | kFile_System_Silence passes, | a take-back (a new mount, so
//                 | its disk's device  | one call waiting and its     | a new lane)
//                 | completes requests | disk's device completing none|
//   --------------+--------------------+------------------------------+------------------------------
//   answering     | answering          | silent; told not answering   | the new lane: answering
//   silent        | answering; told    | silent                       | the new lane: answering
//                 | answering          |                              |
//
//   answering: asked; a read waits its turn behind what was asked before, the patience at most. A
//     read given up on is still asked in its turn, and its fLater runs once it has run; the file
//     system stays answering meanwhile: only a call that waits the silence makes it silent.
//   silent: a read is not asked (Not_Asked); what waits its turn (a save, a close) is queued, to
//     run once the file system answers.
//   a take-back: the data folder taken again on a new mount asks a new file system, "share <new
//     mount id>": a lane of its own that begins answering with nothing queued, whatever the old
//     one's state, which it does not change; the old lane goes on alone, each of its late answers
//     running only its own fLater.
//   A lane with nothing queued or under way is answering and is forgotten.
//
// A lane's thread is kept a short while once its queue is empty, for the next question to any
// lane (a session open reads one file after another); the threads kept idle are few, and each
// ends after that while: asking many file systems once each (a folder browser's volumes) leaves
// no thread behind.
//
// A question works only on what it captured (copies, and descriptors the program closes only by a
// question queued after it), since the program's thread may have stopped waiting for it.
//
// Once a stop is requested, no wait for an answer lasts past the stop's time for its waits
// (stop_deadline.h), whatever the asker chose: what is not answered by then is given up, so that
// the stop ends by its own exit, not by its watchdog.
//
// Every file system is asked so from the program's thread, this computer's own disks too (a USB
// stick whose flush takes seconds would hold the windows as a share that hangs does), and so still
// once the application has gone (the exit's let-go of the data folder's lock, queued behind the
// saves). A file system asked off the program's thread (a lane's own, a test's) is asked at once,
// on the calling thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ty {

using FileSystemClock = std::chrono::steady_clock;

// How long the program's thread waits for a read.
inline constexpr std::chrono::milliseconds kFile_System_Patience{1000};
// How long one call may wait without returning before its file system counts as not answering.
inline constexpr std::chrono::milliseconds kFile_System_Silence{5000};

// How long the asker waits for the answer: not at all, the patience, or until a time of its own
// (questions asked together, each within what is left of one wait).
struct FileSystemWait {
    FileSystemClock::time_point until;
    static FileSystemWait None() { return {FileSystemClock::time_point::min()}; }
    static FileSystemWait Patience() { return {FileSystemClock::now() + kFile_System_Patience}; }
};

// What came of a question: it ran whole within the wait (Answered), or it was queued and has not
// run whole yet (Late: its fLater runs on the program's thread once it has), or nothing was asked
// (Not_Asked: the file system is silent, or no thread could be had). Asked with no wait
// (FileSystemWait::None()), a question queued is Late however soon it runs: its fLater runs.
enum class Asked { Answered, Late, Not_Asked };

struct FileSystemQuestion {
    FileSystemQuestion(std::string sFile_System_, std::function<void()> fQuestion_,
                       std::function<void()> fLater_ = {}, bool bWaits_Its_Turn_ = false)
        : sFile_System(std::move(sFile_System_)), fQuestion(std::move(fQuestion_)),
          fLater(std::move(fLater_)), bWaits_Its_Turn(bWaits_Its_Turn_) {}

    std::string sFile_System;
    // Runs on the file system's thread (or at once, see above).
    std::function<void()> fQuestion;
    // Runs on the program's thread, as a handler (it may not open a box), once a question that was
    // Late has run; never for one Answered or Not_Asked.
    std::function<void()> fLater;
    // Queued even while the file system does not answer, to run in its turn once it does: a save,
    // the close of a descriptor there.
    bool bWaits_Its_Turn = false;
};

// The one way to ask: each question to its file system, all queued at once, then waited for
// together until wait.until at most. The answer of each, in the order given.
std::vector<Asked> gAsk_File_Systems(std::vector<FileSystemQuestion> questions, FileSystemWait wait);
Asked gAsk_File_System(FileSystemQuestion question, FileSystemWait wait);

// Whether a question is asked here, at once, on the calling thread rather than on its file system's
// lane: off the program's thread (a lane's own, a test's), whatever the file system.
bool gbAsked_Here();

// sFile_System is silent: one of its calls has waited kFile_System_Silence without returning, its
// disk's device completing nothing meanwhile.
bool gbFile_System_Silent(const std::string& sFile_System);
// How long sFile_System has shown no sign of answering so far: the call under way waiting without
// returning, its disk's device completing nothing; zero when no question is under way there.
std::chrono::milliseconds gFile_System_Waited(const std::string& sFile_System);
// Questions to sFile_System are queued or under way. A lane that empties posts to the program's
// thread (as a late answer posts its fLater), so that a wait turning the event loop hears it then.
bool gbFile_System_Busy(const std::string& sFile_System);

// Called from inside a question, on its file system's thread, each time one of its calls returned:
// a question of many slow calls is not silent while its calls answer one by one. Elsewhere it does
// nothing. errno is left as the call left it.
void gFile_System_Call_Answered();

// Called from inside a question, on its file system's thread: fLater runs on the program's thread,
// as a late answer's does, now rather than once the whole question has run (a save of several files
// answers each one at its rename). Elsewhere it does nothing: the asker hears the question's end.
void gAnswer_Part(std::function<void()> fLater);

// A system call's result, its return told as above: gTold(::fstatat(...)). Every call a question
// makes on its file system is told so, or the question counts as one call from its start to its end
// (a lock's take of many calls on a share that answers each in a second would be silent).
template <typename T> T gTold(T result) {
    gFile_System_Call_Answered();
    return result;
}

// For tests: the silence used from now on in place of kFile_System_Silence. Returns the one before.
std::chrono::milliseconds gSet_File_System_Silence(std::chrono::milliseconds silence);

// For tests: fRequests(sFile_System) gives the count of the requests a disk's device has completed,
// in place of the kernel's, for every "disk" file system (none: no count, as for a share). It runs
// under the questions' own lock and may ask nothing of them. Null puts the kernel's back. Returns
// the one before.
using DiskRequests = std::function<std::optional<std::uint64_t>(const std::string& sFile_System)>;
DiskRequests gSet_Disk_Requests(DiskRequests fRequests);

// For tests: fWaits(sFile_System) runs on the program's thread each time it begins to wait for an
// answer of sFile_System (a question asked with a wait). Null takes it off. Returns the one before.
using ProgramThreadWaits = std::function<void(const std::string& sFile_System)>;
ProgramThreadWaits gSet_Program_Thread_Waits(ProgramThreadWaits fWaits);

// For tests: fStart runs on a file system's thread before the first question it asks from now on
// (a filter that makes some calls fail there), and that thread ends once its lane is empty rather
// than serve another. Null takes it off.
void gSet_File_System_Thread_Start(std::function<void()> fStart);

// fChanged(sFile_System, bAnswering) runs on the program's thread, as a handler, when a file system
// falls silent (false) and when it answers again (true), as the table above tells. Returns a number that
// takes it off.
using FileSystemChanged = std::function<void(const std::string& sFile_System, bool bAnswering)>;
int giOn_File_System_Changed(FileSystemChanged fChanged);
void gStop_Hearing_File_System(int iListener);

// The fLater of the questions answered by now run now, on the program's thread, rather than when
// the event loop turns: for a wait that must hear their outcomes before it goes on.
void gTake_File_System_Answers_Now();

// Waits on the calling thread, at most until the time given, for every question to sFile_System
// queued now to have run: true when none is left. For a program that stops, and for tests.
bool gbFile_System_Done(const std::string& sFile_System, FileSystemClock::time_point until);
// The same for every file system: false while a thread of the program may still wait in one.
bool gbFile_Systems_Done(FileSystemClock::time_point until);

} // namespace ty
