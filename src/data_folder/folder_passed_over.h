#pragma once
// A folder TYFOLDER names that fails the folder test, or whose data folder cannot be made or
// used, is passed over and the search goes on, so the program would run on another folder,
// without the competition's sessions, unnoticed.

#include <string>

#include "platform/descriptor_paths.h"

namespace ty {

// Tells the operator, in one box, which folder TYFOLDER names, why the last folder search passed
// it over and which data folder is used instead; nothing when it was not passed over or when no
// data folder was found (the start is then refused with gsNo_Data_Folder_Text).
void gTell_TYFOLDER_Passed_Over();
// The data folder this program is leaving, seen through the descriptor it holds of it before it
// lets it go: its path may lead to another folder by now.
struct FolderLeft {
    std::string sNow; // where it is now; "" when that cannot be told
    Reach reach = Reach::Reachable;
    int iError = 0;             // why it does not answer
    bool bSession_Open = false; // it holds the working copy of a session left open
    // On a disk that went: the session left open there as memory knows it ("5 MAIN"), "" when
    // none; nothing on that disk can be read.
    std::string sSession_Left;
};
FolderLeft gLook_at_Folder_Left(int fdFolder);
// Tells the operator, in one box, that the data folder sLeft this program held was passed over
// by the last search and why, and which data folder (sFound) it uses now, with the folder
// TYFOLDER names when that was passed over too, and that a session left open in sLeft stays
// there; with sLeft empty (the start), what gTell_TYFOLDER_Passed_Over tells.
void gTell_Folder_Passed_Over(const std::string& sLeft, const std::string& sFound, const FolderLeft& left);
// For a refusal of the data folder sFound the last search gave instead of sLeft, which this
// program held until then: a closing paragraph saying why sLeft was passed over, where it is now
// when its path leads elsewhere, and that it was let go; "" when sLeft is empty.
std::string gsFolder_Left_Note(const std::string& sLeft, const std::string& sFound, const FolderLeft& left);
// Why the program cannot start when the last search found no data folder: each folder it looked
// in and why it was passed over, and what to do.
std::string gsNo_Data_Folder_Text();

} // namespace ty
