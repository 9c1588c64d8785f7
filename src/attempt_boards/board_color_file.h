#pragma once
// The colour file of a display board: "Colors_", the board's code, "_", the two-digit task
// slot and ".txt" in the data folder, one colour a line written "&H", upper-case hexadecimal
// digits without leading zeros and "&". Each board keeps its own count of colours.

#include <cstdint>
#include <string>
#include <vector>

namespace ty {

// The file of a board's code ("ATT", "ATS", ...) in task slot iSlot (0 to 2).
std::string gsBoard_Color_File_Path(const std::string& sData_Folder, const std::string& sCode, int16_t iSlot);

// "&H" and the colour's hexadecimal digits and "&": &H0&, &H404040&.
std::string gsBoard_Color_Line(int32_t lColor);

// Line k sets colour k (from the first) while the line is not empty and a colour is left to
// set; the first empty line ends the reading, and the colours after it keep their values.
// Either form of a line, with or without the closing "&", gives the same colour. Returns the
// count of colours set.
int giRead_Board_Color_Lines(const std::vector<std::string>& sLines, std::vector<int32_t>& lColors);

// Replaces the file whole with one line a colour. A failure shows the error box under
// "'<sWindow>: gWrite_Color_File'" with the file's name, and leaves the old file as it was.
bool gbWrite_Board_Color_File(const std::string& sWindow, const std::string& sPath,
                              const std::vector<int32_t>& lColors);
// Reads the file over the colours when it is there; a missing file leaves them as they are.
// Any other failure, and a damaged file, shows the error box under
// "'<sWindow>: mRead_Color_File'" (gRead_Color_File).
void gRead_Board_Color_File(const std::string& sWindow, const std::string& sPath,
                            std::vector<int32_t>& lColors);
// Deletes the file when it is there; a failure shows the error box under
// "'<sWindow>: mRemove_Color_File'".
void gRemove_Board_Color_File(const std::string& sWindow, const std::string& sPath);

} // namespace ty
