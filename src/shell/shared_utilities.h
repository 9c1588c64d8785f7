#pragma once
// Small routines every window uses: the folder and serial port probes, the folder-choosing
// dialog and the default flag folder. (The ones that need no window or device are in
// engine/text_utilities.h.)

#include <string>

class QWidget;

namespace ty {

// True when the trimmed path is not empty and a new file can be created, closed and
// deleted in the folder. The probe file takes a name no file in the folder has, so a
// file of the operator's is never touched.
bool gbValid_Folder(const std::string& sPath);
// The same test, telling why a folder fails it: 0 when it passes, else the error of the step
// that failed (ENOENT, ENOTDIR, EROFS, ENOSPC, EACCES, ...; EINVAL for a blank path).
int giFolder_Test_Error(const std::string& sPath);

// True when the serial port (its system name, "/dev/ttyUSB0") can be opened; it is closed
// again at once.
bool gbCOMAvailable(const std::string& sPort_Name);

// Lets the operator choose a folder, opening on sInitial_Folder; gives sInitial_Folder back
// unchanged when the operator cancels.
std::string gsBrowse_For_Folder(QWidget* owner, const std::string& sInitial_Folder,
                                const std::string& sPrompt);

// A task window's "Set Flag Folder": the operator chooses the folder of the flag pictures,
// starting at the present one; the choice is kept ended by exactly one "/", and a cancelled
// choice leaves the folder as it was.
void gSet_Flag_Folder();

// gsFlag_Folder := the program's own "flags" folder when a file can be written there, else
// "/flags" when one can be written there, else empty; a folder ends with "/".
void gSet_Default_Flag_Folder();

// Takes a line of diagnostics and drops it.
void gDebug_Print(const std::string& sLine);

} // namespace ty
