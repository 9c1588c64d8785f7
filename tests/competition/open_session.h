#pragma once
// The session the stop tests give the master: session 5 on MAIN, three athletes of the
// demonstration group, left open in the working copy of the data folder.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/athlete_record.h"

namespace ty::competition {

// Writes the group file and the working copy into sData_Folder (made when missing). Leaves the
// engine's state in this process set to that session. Fails the test when a file cannot be written.
// adjust, when given, changes each athlete's entry (openers, totals) before the session is
// prepared from it.
void gWrite_Open_Session(const std::filesystem::path& data_folder,
                         const std::function<void(AthleteRecord&)>& adjust = {});

// The results the session file sFile in data_folder holds: every attempt taken, good or not (-1:
// not read whole, and then, when sWhy is given, what was read instead). Leaves gsData_Folder set to
// data_folder.
int giResults(const std::filesystem::path& data_folder, const char* sFile, std::string* sWhy = nullptr);
// The first snatch of athlete iStart as the session file sFile in data_folder holds it (-1: not read
// whole, or no such athlete). Leaves gsData_Folder set to data_folder.
float gsngFirst_Snatch(const std::filesystem::path& data_folder, const char* sFile, int iStart);
// Both of the open session's files (the working copy and the group file) hold iResults results.
bool gbResults_In(const std::filesystem::path& data_folder, int iResults);

} // namespace ty::competition
