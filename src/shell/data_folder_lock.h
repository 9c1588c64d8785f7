#pragma once
// One program per data folder: two programs on the same session files would each rewrite them
// without knowing of the other. The program that starts first holds a lock file in the folder
// for as long as it runs; a lock left by a program that was killed is taken over.

#include <string>

namespace ty {

// Its name matches no session, settings, colour or temporary file rule, so the lock is never
// listed, moved or cleaned up as one of them.
inline const char* const kLock_File_Name = "TallyMaster.lock";

// Finds the data folder (as the station selection does) and takes it for this program. When
// another running program holds it, tells the operator which folder and which process, and
// how to choose another folder, and returns false. A folder that cannot be found or written
// is left to the station selection, which works without one.
bool gbTake_Data_Folder();
// True when the last gbTake_Data_Folder found the folder in use.
bool gbData_Folder_In_Use();
// Lets the data folder go; the end of the program does it too.
void gRelease_Data_Folder();

} // namespace ty
