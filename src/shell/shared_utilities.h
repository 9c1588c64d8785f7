#pragma once
// Small routines every window uses: the serial port probe, the folder-choosing dialog and the
// flag folder (the folder test is folder_test.h). (The ones that need no window or device are in
// engine/text_utilities.h.)

#include <string>

class QWidget;

namespace ty {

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
