#pragma once
// Whether the data folder this program holds can be reached: its disk may be pulled out, its share
// unmounted, or its file system may stop answering (a share whose server went). Every write and
// read of the data folder, and every act that reads it for the operator or the Director, asks
// first (the engine's checks, data_folder_checks.h). The file system is asked on a thread of its
// own and waited for only so long (file_system_questions.h): a folder that does not answer in time
// counts as not answering (error 68), its writes and reads are refused, and the results stay in
// memory. The kernel's mount table is asked before any file system, and watched from the event
// loop, so that a disk that goes is seen even while nothing is written or read.
//
// While the folder cannot be reached its path is looked at every few seconds, without the
// program's thread waiting for an answer: this program's own folder back there is taken again
// (once it can be written: a folder put back read-only is told so), and what was left unread is
// read again (gShell_Hooks.gData_Folder_Reached_Again). A folder that does not answer is looked
// for by its path again only when a mount was added or removed on its way. A disk mounted at its
// path is looked at at once.

#include <string>

#include "engine/error_report.h"
#include <sys/stat.h>
#include <vector>

namespace ty {

// Installs the engine's checks of the data folder held (gbTake_Data_Folder does, before the folder
// is used), with the runner of its calls (data_folder_room.h) and the hand-over of its saves
// (data_folder_saves.h), and the watch of the mount table.
void gInstall_Data_Folder_Checks();

// The data folders whose disk or share went while the program ran (no longer mounted), by the path
// each was found at. While none is there, the search makes no data folder at such a path: it would
// be made on this computer's own disk, in the mount point left empty, and the session left open on
// the disk that went would seem lost. A folder taken again at its path is taken off.
inline std::vector<std::string> gData_Folders_Gone;

// The held folder's file system (sFile_System) fell silent: the folder is noted as not answering at
// once, so that the reads that follow in the same act are refused without asking it, and told no
// more, before the event that tells every listener so has come.
void gNote_Held_Folder_Silent(const std::string& sFile_System);

// A read of the data folder did not answer in time, or its share does not answer (error): the box
// that says so, once for all the reads of one act of the operator's.
void gTell_Not_Read(const EngineError& error);

// For tests: the call that asks the held folder's file system about the folder, as fstat does
// (null: ::fstat), so that a share that does not answer can be played; it runs where the file
// system's questions run, on a descriptor of its own. Returns the one before.
// The take held is made anew with it (folder_take.h), its questions going where the stat says.
using Held_Folder_Stat = int (*)(int fdFolder, struct stat* st);
Held_Folder_Stat gSet_Held_Folder_Stat(Held_Folder_Stat pStat);
// For tests: the file system the held folder's questions go to (file_system_questions.h); with a
// test's stat installed, a share's, whatever disk the folder is on.
std::string gsHeld_Folder_File_System();

} // namespace ty
