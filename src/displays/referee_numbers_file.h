#pragma once
// The decision lights board's colour file ("Colors_DLB_" and the two-digit slot, in the data
// folder) keeps no colours: its one line is the referee-numbers option, written as a printed
// number (" 1 " on, " 0 " off). Reading takes the first line's leading number: anything but 0
// turns the numbers on; 0, an empty line or a line that starts with no number turn them off.

#include <string>

namespace ty {

std::string gsReferee_Numbers_Line(bool bShow);
bool gbReferee_Numbers_On(const std::string& sLine);

// Replaces the file whole; a failure shows the box under "'frmlights: gWrite_Color_File'" with
// the file's name, and leaves the old file as it was.
bool gbWrite_Referee_Numbers_File(const std::string& sPath, bool bShow);
// The option of the file's first line. A missing file gives false without a word; any other
// failure shows the box under "'frmlights: mRead_Color_File'" and gives false. So does a damaged
// file (gsValue_File_Damage: empty, or a first line that is not 1 or 0 as written), which is
// reported and kept aside; one that was only cut short is reported and its option taken.
bool gbRead_Referee_Numbers_File(const std::string& sPath, bool& bShow);

} // namespace ty
