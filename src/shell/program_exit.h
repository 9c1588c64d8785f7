#pragma once
// How the program ends at once.

namespace ty {

// Ends the program at once; no window handles its closing after it. The exit status is 1 when
// the data folder was refused (gbData_Folder_Refused), 0 otherwise.
void gExit_Program();

} // namespace ty
