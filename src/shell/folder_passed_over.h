#pragma once
// A folder TYFOLDER names that fails the folder test is passed over and the search goes on, so
// the program would run on another folder, without the competition's sessions, unnoticed.

namespace ty {

// Tells the operator, in one box, which folder TYFOLDER names, why the last folder search passed
// it over and which data folder is used instead; nothing when it was not passed over.
void gTell_TYFOLDER_Passed_Over();

} // namespace ty
