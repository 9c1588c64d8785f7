#pragma once
// One program per data folder: two programs on the same session files would each rewrite them
// without knowing of the other. The program that starts first holds a lock file in the folder
// for as long as it runs; a lock file that no program holds (its program was killed, or a power
// cut left it unwritten) is taken over, whatever process it names.

#include <string>

namespace ty {

// Fills every member of the engine's way into the data folder (data_folder_checks.h) at once: its
// checks, the hand-over of its saves and the wait for them, the runner of its calls and who hears
// them answered; and listens to the mount table. The program does it once, at its start, before
// the data folder is taken (app/); the engine alone, with none installed, makes its calls at once.
void gInstall_Data_Folder();

// Finds the data folder and makes sure this program holds its lock before it uses it, at the
// start and each time the station selection comes up. The folder it holds already is used again,
// once its lock file there is found still this program's own (taken again, and told, when someone
// removed or replaced it; refused, as below, when another program holds the folder now); another
// folder's lock is taken before anything there is read or written (gUse_Data_Folder),
// and the folder held until then is let go only then, the move told in one box (at the start:
// the folder TYFOLDER names when it was passed over). When a program on this computer holds it,
// when a program on another computer (told by its machine identity) wrote its lock, when its lock
// file cannot be judged or removed, or when no lock file can be made in it (a full or read-only
// folder), or when no data folder can be found or made at all, tells the operator which folder,
// what is known and what to do, lets go of the folder held until then, uses none, and returns
// false.
// From then on every write in the data folder first checks the same (the write check of the data folder's
// room, data_folder_checks.h): while another program holds the folder, the write fails (error 70) and one box
// names that program; the dropped boxes' log goes to standard error only until the lock is taken again. Only
// a lock file seen gone or replaced counts: one that cannot be looked at (a share that does not
// answer) stays held, and the write goes on. The lock held is let go only once a new one is.
// Every read of the data folder is checked too, and whether the folder can be reached at all
// (data_folder_reach.h): while it cannot, its writes and reads are refused and its path is looked
// at until this program's own folder is back there.
bool gbTake_Data_Folder();
// True when the last gbTake_Data_Folder refused the folder.
bool gbData_Folder_Refused();
// Lets the data folder go, removing its lock file only when it is this program's own; the end
// of the program does it too.
void gRelease_Data_Folder();
// The path the program reaches the held folder by, gsData_Folder while it holds it: its
// descriptor's "/proc/self/fd/<n>", so that a folder renamed or moved keeps this program's files
// and a folder removed fails their saves rather than another folder at its old path taking them
// (the folder's own path where /proc is not there); "" when none is held. Shown to a person
// through gsWhere_Now (platform/descriptor_paths.h).
std::string gsHeld_Data_Folder_Route();
// The path at which the last search found the held folder; "" when none is held.
std::string gsHeld_Data_Folder_Found();

} // namespace ty
