#pragma once
// A folder TYFOLDER names that fails the folder test, or whose data folder cannot be made or
// used, is passed over and the search goes on, so the program would run on another folder,
// without the competition's sessions, unnoticed.

#include <string>

namespace ty {

// Tells the operator, in one box, which folder TYFOLDER names, why the last folder search passed
// it over and which data folder is used instead; nothing when it was not passed over or when no
// data folder was found (the start is then refused with gsNo_Data_Folder_Text).
void gTell_TYFOLDER_Passed_Over();
// Why the program cannot start when the last search found no data folder: each folder it looked
// in and why it was passed over, and what to do.
std::string gsNo_Data_Folder_Text();

} // namespace ty
