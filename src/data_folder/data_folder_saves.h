#pragma once
// A save of the data folder's files, its whole life: handed over by the engine (data_folder_checks.h)
// and queued on the folder's file system's own thread, written there (save_there.h), and answered
// on the program's thread, its answer told to whoever holds the folder (SavesListener below), which
// decides whether the folder is reached, taken back or its lock taken again (data_folder_reach.h).
//
// A save taken over is written in its turn; a newer content of the same file replaces one whose
// save has not begun yet, in its place, so saves keep their order and each replaces its file whole.
// The saves of the folder waiting when one begins are written with it, in the same question: on a
// disk of the computer's own as one, their renames together (save_there.h), so that the files of one
// change land together; on a share one after another, each with its newest content. Each file is
// flushed on its own, never the whole disk (which would wait for every other program's writes), and
// the folder once after the renames. A disk or share that answers slowly is written while it is slow:
// once the oldest result still waiting on it has waited kSlow_Save_Notice_After, that is told once, in
// a notice that says saving goes on, at a moment its calls return. One that falls silent
// (data_folder_reach.h) has its saves waiting told failed, as any failed save is, while they stay queued:
// they are written once it answers, and their marks go then.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data_folder/folder_take.h"
#include "data_folder/save_there.h"
#include "engine/data_folder_checks.h"
#include "engine/error_report.h"

namespace ty {

inline constexpr std::chrono::seconds kSlow_Save_Notice_After{30};

// Whoever holds the data folder (data_folder_reach.cpp installs it): the saves write for the take it
// holds now, and tell it what their answers found of the folder, rather than deciding themselves
// who holds the folder, whether it is reached, or how it is taken back. A member left empty hears
// nothing (and with no take, the saves are the caller's to write).
struct SavesListener {
    // The take the saves go to now: the held folder's while it is the data folder in use; null else.
    std::function<std::shared_ptr<FolderTake>()> heldTake;
    // The file system the data folder's calls go to now (the held folder's), which a wait for the
    // saves waits on.
    std::function<std::string()> sFile_System;
    // Before a save is taken over: true when the folder may take it now; else false with the error it
    // is refused with (the folder cannot be reached). The folder may be taken back meanwhile.
    std::function<bool(EngineError& error)> bMay_Take_Over;
    // A save found the folder unreachable: its file system failed it (iError), or (bElsewhere) the
    // folder's path leads to another folder now. The error the save fails with.
    std::function<EngineError(bool bElsewhere, int iError)> fUnreachable;
    // A save found the folder removed: true when a copy of it was taken back, to which the save goes.
    std::function<bool()> bRemoved;
    // A save found this program's lock removed or replaced (own): true when the lock is this
    // program's again (taken again, with bMay_Take_Again), the save going once more; else false with
    // the error the save fails with.
    std::function<bool(OwnLock own, bool bMay_Take_Again, EngineError& error)> bLock_Lost;
    // A save went through: a folder that did not answer is reached again.
    std::function<void()> fReached_Again;
};
void gListen_to_Saves(SavesListener listener);
// For tests: the wait used from now on in place of kSlow_Save_Notice_After. Returns the one before.
std::chrono::milliseconds gSet_Slow_Save_Notice_After(std::chrono::milliseconds after);

// Fills the engine's hand-over of the saves in the data folder, its wait for them, their give-up,
// and the saves handed over together (gInstall_Data_Folder, data_folder_lock.h, fills the rest).
void gInstall_Data_Folder_Saves(DataFolderRoom& room);

// Queues the save of sPath (the engine's name of the file) for take, on its file system: save says
// what it writes there (save_there.h), asking bStill_Wanted before it writes and before its rename
// (set here, both of save's calls), and fAnswered runs on the program's thread once it has run,
// only while take is held and the save was not given up. A save of sPath for the same take queued
// and not begun yet takes this one's save and fAnswered instead, and no other is queued. The saves
// of a take waiting when one of them begins are written with it, in the same question, each
// answered as soon as its rename is made. A save is no longer wanted once given up, or once a newer content
// of the same file was renamed into place, whichever take wrote it. fFailed is how the save is told failed
// meanwhile, should its file system fall silent. iOrder is the place of its content in the order of
// the saves (giNew_Save_Order; 0: a new one, placed last): a save queued again with the content it
// carried keeps that content's place, so that it never replaces a newer one, waiting or renamed.
void gQueue_Save(const std::shared_ptr<FolderTake>& take, const std::string& sPath,
                 std::shared_ptr<SaveThere> save, std::function<void()> fAnswered, FileFailed fFailed,
                 uint64_t iOrder = 0);
// The place of a new content in the order of the saves.
uint64_t giNew_Save_Order();

// take is no longer held (let go, or taken again through another mount): its saves not begun write
// nothing, and none of its answers counts from now on.
void gDrop_Saves_Of(const FolderTake& take);
// take was taken again through another mount, its saves dropped as above; but a call begun there
// cannot be called back: a save's create, write, flush or rename, a removal, a store may be in the
// kernel already, and land over what the take held now writes; and one queued behind it there runs
// once it answers. Each is left behind. A save whose last look has not let it rename yet renames
// nothing from then on; one past that look may still land (gSave_Left_Behind). When any call left
// behind answers or fails, whatever it did, every file this program keeps in the folder held then is
// made as it must be there (saved_contents.h: its newest content, or nothing where the program
// removed it), not only the one it named: written again from memory where memory writes it
// (gbSave_Left_Behind_Answered), and from what the program last handed over or removed, through the
// saves' own queue, for the program's whole run; what fails is asked again until confirmed.
void gLeave_Saves_Behind(const FolderTake& take);
// The saves left behind that may still land have their temporary files removed through now, the take
// held, before anything else it is asked: a rename still waiting in the kernel then finds nothing to
// put in place (a temporary name is made once), and nothing more can come of it; one already made
// shows by its file gone, and every file is made as it must be at once. A removal that fails is asked
// again in a while, as a failed save is. What waited to be made as it must be on the take before is
// asked of now.
void gDisarm_Left_Behind(const std::shared_ptr<FolderTake>& now);
// A call left behind has not answered yet: a call of the program that may still change the folder.
bool gbLeft_Behind_Calls();
// No call left behind waits, and what their answers called for is done: every file confirmed made as
// it must be, every temporary file left behind removed.
bool gbLeft_Behind_Settled();
// What failed of that is asked again once its while has passed: for the exit's wait, once the
// application has gone (its timer asks it meanwhile).
void gRetry_Left_Behind_Due();
// fAfter runs once every call left behind has answered: at once when none waits, else on the
// program's thread with the last answer.
void gAfter_Left_Behind_Calls(std::function<void()> fAfter);

// Asks sFile_System the engine's calls into the data folder (a read, a removal, a rename, a store),
// as gbAsk_And_Wait asks and waits; where it is the lane of the take held, the call is followed as one
// of that take until it is heard, so that, should the take be taken again meanwhile, its answer has
// every file made as it must be (gLeave_Saves_Behind).
bool gbAsk_Take(const std::string& sFile_System, std::function<void()> fCalls);

// The operator gave up the saves waiting (the master closed, losing them): none of them writes from
// now on, and none is waited for.
void gDrop_Saves_Waiting();

// The saves told failed and still waiting (their file system fell silent) are given up: the operator
// heard them lost. Those merely slow go on by themselves.
void gDrop_Saves_Told_Failed();

// Of the files told not written (failed), those that stay so, each once: a file whose save handed
// over later still waits, not told failed, is written by it, whole, in its turn, and not lost.
std::vector<FileNotWritten> gFiles_Not_Written(const std::vector<FileNotWritten>& failed);

// The saves handed over are waited for within the patience, the event loop turning within an act;
// past it, once their file system is silent, or while a save the operator gave up is still written
// there, what is not done goes on by itself. While the program stops, until they are done or the
// stop's time for its waits has passed (gStop_Waits_Until, moved on while the disk answers). Whether
// none waits now.
bool gbSaves_Done_Within_Patience();

// Every save waiting to be answered is told failed now with error, once each: its file system fell
// silent. Each stays queued.
void gFail_Saves_Waiting(const EngineError& error);

// The saves taken over and not answered yet.
bool gbSaves_Waiting();

// A save not answered yet, the saves given up still under way among them (not those left behind on
// a take given up): its file's name, the data folder as named at its hand-over, and, once begun,
// its temporary file's name there ("" before it is made). The program's end leaves such a
// temporary file behind when it comes before the save has renamed or removed it.
struct SaveNotEnded {
    std::string sName;
    std::string sFolder;
    std::string sTemporary;
};
std::vector<SaveNotEnded> gSaves_Not_Ended();

} // namespace ty
