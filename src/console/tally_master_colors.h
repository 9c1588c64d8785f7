#pragma once
// The master window's colours: the set with its defaults, the eight elements the colour
// dialog edits, and the colour file "Colors_TYM.txt" that keeps twelve of them between runs.
// Colours are 24-bit blue-green-red values (&HFF red, &HFF0000 blue).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/color_files.h"

namespace ty {

struct TallyMasterColors {
    int32_t mlColor_Text = 0xFFFFFF;
    int32_t mlColor_Awards_Button = 0xFFFF00;
    int32_t mlColor_Menu_Button = 0xFFC0C0;
    int32_t mlColor_Separator = 0xFFFFFF; // recomputed from the background on every application
    int32_t mlColor_Highlight = 0x606060;
    int32_t mlColor_Background = 0;
    int32_t mlColor_Clock_Text = 0;
    int32_t mlColor_Clock_Background = 0xFFFFFF;
    int32_t mlColor_Title_Row = 0x80FFFF;
    int32_t mlColor_Odd_Row = 0xFFFFFF;
    int32_t mlColor_Even_Row = 0x80FF80;
    int32_t mlColor_Next_Weight = 0x80FFFF;
    int32_t mlColor_Attempt = 0xD0D0FF;
    int32_t mlColor_Good_Lift_Text = 0;
    int32_t mlColor_Good_Lift_Background = 0xFFFFFF;
    int32_t mlColor_No_Lift_Text = 0;
    int32_t mlColor_No_Lift_Background = 0xFF;

    bool operator==(const TallyMasterColors&) const = default;
};

inline constexpr int kTLY_Color_File_Lines = 12;
inline constexpr int kTLY_Color_Elements = 8;

// The colour of file line k (1 to 12).
int32_t& glTLY_Color_of_Line(TallyMasterColors& colors, int iLine);

// One element of the colour dialog: its name and the two colours it edits, with defaults.
using ColorElement = WindowColorElement<TallyMasterColors>;
// Elements 1 to 8 (index 0 is element 1). The first five share the window's background.
const std::array<ColorElement, kTLY_Color_Elements>& gTLY_Color_Elements();

// The file's twelve lines in file order (the writer ends each with CR LF).
std::vector<std::string> gTLY_Color_File_Lines(const TallyMasterColors& colors);

// Reads the lines of a colour file over the colours: line k sets the colour of line k while
// the line is not empty and k is at most 12; the first empty line or the end of the lines
// ends the reading and later colours keep their values. Returns the count of colours set.
int giTLY_Read_Color_Lines(const std::vector<std::string>& sLines, TallyMasterColors& colors);

// Path of the master's colour file in the data folder.
std::string gsTLY_Color_File_Path(const std::string& sData_Folder);

// Replaces the file whole with the twelve colours; a failure is reported with the file's
// name and leaves the old file as it was.
bool gbTLY_Write_Color_File(const std::string& sData_Folder, const TallyMasterColors& colors);
// Reads the file over the colours when it is there; a missing file leaves them as they are.
void gTLY_Read_Color_File(const std::string& sData_Folder, TallyMasterColors& colors);

} // namespace ty
