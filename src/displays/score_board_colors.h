#pragma once
// The score board's fourteen colours: the two default sets, the eight elements the colour
// dialog edits, the colour file of the board's task slot ("Colors_SBx_01.txt", shared by
// both kinds of score board) and the menu the board offers. Colours are 24-bit
// blue-green-red values (&HFF red, &HFF0000 blue).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/color_files.h"
#include "console/frm_tally_master_menu.h"

namespace ty {

struct ScoreBoardColors {
    int32_t mlBackground_Color = 0x000000;
    int32_t mlClock_Text_Color = 0x000000;
    int32_t mlClock_Background_Color = 0xFFFFFF;
    int32_t mlTitle_Text_Color = 0x80FFFF;
    int32_t mlOdd_Row_Text_Color = 0xFFFFFF;
    int32_t mlEven_Row_Text_Color = 0x80FF80;
    int32_t mlNext_Weight_Color = 0x80FFFF;
    int32_t mlAttempt_Color = 0x8282FF;
    int32_t mlGood_Lift_Text_Color = 0x000000;
    int32_t mlGood_Lift_Background_Color = 0xFFFFFF;
    int32_t mlNo_Lift_Text_Color = 0x000000;
    int32_t mlNo_Lift_Background_Color = 0x0000FF;
    int32_t mlNext_Attempt_Text_Color = 0xFFFFFF;
    int32_t mlHighlight_Color = 0x606060;

    bool operator==(const ScoreBoardColors&) const = default;
};

// The "Monitor" set (also the colours of a new board) or the "Projector" set.
ScoreBoardColors gSB_Default_Colors(bool bProjector);

inline constexpr int kSB_Color_File_Lines = 14;
// The colours in the colour file's line order: lines 1 to 12 the first twelve colours in
// order, line 13 the highlight, line 14 the next-attempt text colour.
std::vector<int32_t*> gSB_Color_Line_Order(ScoreBoardColors& colors);

// One element of the colour dialog; the highlight's has no text colour.
using ScoreColorElement = WindowColorElement<ScoreBoardColors>;
inline constexpr int kSB_Color_Elements = 8;
// Elements 1 to 8 (index 0 is element 1).
const std::array<ScoreColorElement, kSB_Color_Elements>& gSB_Color_Elements();

// The file's fourteen lines: "&H", upper-case hexadecimal digits and "&".
std::vector<std::string> gSB_Color_File_Lines(const ScoreBoardColors& colors);
// Reads lines over the colours in file order until the first empty line or line 14; later
// colours keep their values. Either form of a line ("&HFF0000" or "&HFF0000&") reads alike.
// Returns the count of colours set.
int giSB_Read_Color_Lines(const std::vector<std::string>& sLines, ScoreBoardColors& colors);

// The file of task slot iSlot (0 to 2) in the data folder.
std::string gsSB_Color_File_Path(const std::string& sData_Folder, int16_t iSlot);
// Replaces the file whole; a failure is reported under "'frmScoreBoard: gWrite_Color_File'"
// with the file's name, and the old file stays as it was.
bool gbSB_Write_Color_File(const std::string& sPath, const ScoreBoardColors& colors);
// Reads the file over the colours when it is there; a missing file leaves them as they are.
void gSB_Read_Color_File(const std::string& sPath, ScoreBoardColors& colors);

// What the board's menu offers, by the board's state.
struct ScoreBoardMenuState {
    int16_t iTask_Position = 0;
    int16_t iMy_Task = 6;
    bool bShow_Next_Attempt = true;
    bool bHas_Border = true;
    int16_t iTask_Window_Count = 1;
    bool bPlatform_Visible = true;
};
std::vector<MenuButton> gSB_Menu_Buttons(const ScoreBoardMenuState& s);

} // namespace ty
