#pragma once
// One program per data folder: two programs on the same session files would each rewrite them
// without knowing of the other. The program that starts first holds a lock file in the folder
// for as long as it runs; a lock left by a program that was killed, or left unwritten by a power
// cut, is taken over.

#include <string>

namespace ty {

// Its name matches no session, settings, colour or temporary file rule, so the lock is never
// listed, moved or cleaned up as one of them.
inline const char* const kLock_File_Name = "TallyMaster.lock";

// Finds the data folder (as the station selection does) and takes it for this program. When
// another program holds it (on this computer, or on another one whose lock cannot be judged
// from here), when its lock file cannot be removed, or when no lock file can be made in it (a
// full or read-only folder), tells the operator which folder, why and what to do, and returns
// false. A folder that cannot be found at all is left to the station selection, which works
// without one.
bool gbTake_Data_Folder();
// True when the last gbTake_Data_Folder refused the folder.
bool gbData_Folder_Refused();
// Lets the data folder go; the end of the program does it too.
void gRelease_Data_Folder();

} // namespace ty
