#pragma once
// The Marshal window's colours: the set with its defaults, the eight elements the colour
// dialog edits (the first five share the window's background), and the colour file
// "Colors_MAR.txt" that keeps twelve of them between runs. Colours are 24-bit blue-green-red
// values (&HFF red, &HFF0000 blue).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/color_files.h"

namespace ty {

struct MarshalColors {
    int32_t mlColor_Background = 0;
    int32_t mlColor_Clock_Text = 0;
    int32_t mlColor_Clock_Background = 0xFFFFFF;
    int32_t mlColor_Title_Text = 0x80FFFF;
    int32_t mlColor_Odd_Row_Text = 0xFFFFFF;
    int32_t mlColor_Even_Row_Text = 0x80FF80;
    int32_t mlColor_Next_Weight_Text = 0x80FFFF;
    int32_t mlColor_Attempt_Text = 0xD0D0FF;
    int32_t mlColor_Good_Lift_Text = 0xFF0000;
    int32_t mlColor_Good_Lift_Background = 0x00FF00;
    int32_t mlColor_No_Lift_Text = 0;
    int32_t mlColor_No_Lift_Background = 0x0000FF;
    int32_t mlColor_Text = 0xFFFFFF;
    int32_t mlColor_Separator = 0xFFFFFF; // the background's complement, recomputed on every repaint
    int32_t mlColor_Highlight = 0x606060;
    int32_t mlColor_Menu_Button = 0xFFC0C0;

    bool operator==(const MarshalColors&) const = default;
};

inline constexpr int kMAR_Color_File_Lines = 12;
inline constexpr int kMAR_Color_Elements = 8;

// The colours of file lines 1 to 12, in file order.
std::vector<int32_t*> gMAR_File_Colors(MarshalColors& colors);
std::vector<int32_t> gMAR_File_Values(const MarshalColors& colors);

using MarshalColorElement = WindowColorElement<MarshalColors>;
// Elements 1 to 8 (index 0 is element 1): "Title Row", "Odd Row", "Even Row", "Next Weight",
// "Attempt", "Good Lift", "No Lift", "Clock".
const std::array<MarshalColorElement, kMAR_Color_Elements>& gMAR_Color_Elements();

// Path of the Marshal's colour file in the data folder.
std::string gsMAR_Color_File_Path(const std::string& sData_Folder);

bool gbMAR_Write_Color_File(const std::string& sData_Folder, const MarshalColors& colors);
void gMAR_Read_Color_File(const std::string& sData_Folder, MarshalColors& colors);

} // namespace ty
