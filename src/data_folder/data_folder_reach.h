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
// read again (gData_Folder_Hooks.gData_Folder_Reached_Again). A folder that does not answer is looked
// for by its path again only when a mount was added or removed on its way. A disk mounted at its
// path is looked at at once.

#include <string>

#include "data_folder/folder_take.h"
#include "engine/data_folder_checks.h"
#include "engine/error_report.h"

namespace ty {

// Fills the engine's checks of the data folder held and the runner of its calls (gInstall_Data_Folder,
// data_folder_lock.h, fills the rest), listens to the saves' answers, and watches the mount table.
void gInstall_Data_Folder_Reach(DataFolderRoom& room);

// The file system the data folder's calls go to now: the held folder's, else the one at its path.
std::string gsData_Folder_File_System();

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
using Held_Folder_Stat = Folder_Stat;
Held_Folder_Stat gSet_Held_Folder_Stat(Held_Folder_Stat pStat);
// For tests: the file system the held folder's questions go to (file_system_questions.h); with a
// test's stat installed, a share's, whatever disk the folder is on.
std::string gsHeld_Folder_File_System();

} // namespace ty
