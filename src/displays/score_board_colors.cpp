/*
 * Supplies the score board's two colour sets and its menu entries, and carries the colours to and
 * from the task slot's file. Reading and writing both go through gSB_Color_Line_Order, a list of
 * pointers into the caller's ScoreBoardColors, so a line always means the same colour in both
 * directions. Nothing is kept between calls; the static element table is constant.
 */
#include "displays/score_board_colors.h"

#include "attempt_boards/board_color_file.h"
#include "console/color_files.h"

namespace ty {

ScoreBoardColors gSB_Default_Colors(bool bProjector) {
    // The struct's member defaults are already the Monitor set. For a projector all fourteen
    // members are assigned below, so a member added to the struct without a line here would keep
    // its Monitor colour on a projector.
    ScoreBoardColors c;
    if (!bProjector)
        return c;
    c.mlBackground_Color = 0xFFFFFF;
    c.mlClock_Text_Color = 0x000000;
    c.mlClock_Background_Color = 0xFFFFFF;
    c.mlTitle_Text_Color = 0x02686D;
    c.mlOdd_Row_Text_Color = 0x000000;
    c.mlEven_Row_Text_Color = 0x005F00;
    c.mlNext_Weight_Color = 0x404041;
    c.mlAttempt_Color = 0x003000;
    c.mlGood_Lift_Text_Color = 0x000000;
    c.mlGood_Lift_Background_Color = 0xFFFFFF;
    c.mlNo_Lift_Text_Color = 0x000000;
    c.mlNo_Lift_Background_Color = 0x0000FF;
    c.mlNext_Attempt_Text_Color = 0x000000;
    c.mlHighlight_Color = 0x808080;
    return c;
}

std::vector<int32_t*> gSB_Color_Line_Order(ScoreBoardColors& c) {
    // The last two entries stand in the opposite order to the struct's members. Saved files rely
    // on this order: moving an entry makes their lines load into other colours. The pointers hold
    // only as long as c exists.
    return {&c.mlBackground_Color,       &c.mlClock_Text_Color,
            &c.mlClock_Background_Color, &c.mlTitle_Text_Color,
            &c.mlOdd_Row_Text_Color,     &c.mlEven_Row_Text_Color,
            &c.mlNext_Weight_Color,      &c.mlAttempt_Color,
            &c.mlGood_Lift_Text_Color,   &c.mlGood_Lift_Background_Color,
            &c.mlNo_Lift_Text_Color,     &c.mlNo_Lift_Background_Color,
            &c.mlHighlight_Color,        &c.mlNext_Attempt_Text_Color};
}

const std::array<ScoreColorElement, kSB_Color_Elements>& gSB_Color_Elements() {
    using C = ScoreBoardColors;
    // Title Row, Odd Row, Even Row and Next Attempt share mlBackground_Color, so a new background
    // set through one of them changes the other three. The two numbers of each entry equal the
    // Monitor text and background colours. mlNext_Weight_Color and mlAttempt_Color belong to no
    // element.
    static const std::array<ScoreColorElement, kSB_Color_Elements> elements{{
        {"Title Row", &C::mlTitle_Text_Color, &C::mlBackground_Color, 0x80FFFF, 0},
        {"Odd Row", &C::mlOdd_Row_Text_Color, &C::mlBackground_Color, 0xFFFFFF, 0},
        {"Even Row", &C::mlEven_Row_Text_Color, &C::mlBackground_Color, 0x80FF80, 0},
        {"Good Lift", &C::mlGood_Lift_Text_Color, &C::mlGood_Lift_Background_Color, 0, 0xFFFFFF},
        {"No Lift", &C::mlNo_Lift_Text_Color, &C::mlNo_Lift_Background_Color, 0, 0xFF},
        {"Clock", &C::mlClock_Text_Color, &C::mlClock_Background_Color, 0, 0xFFFFFF},
        {"Athlete Highlight", nullptr, &C::mlHighlight_Color, 0, 0x606060},
        {"Next Attempt", &C::mlNext_Attempt_Text_Color, &C::mlBackground_Color, 0xFFFFFF, 0},
    }};
    return elements;
}

namespace {
std::vector<int32_t> mFile_Values(const ScoreBoardColors& colors) {
    // The order function itself is passed, not its list, because it needs a ScoreBoardColors it
    // may change and colors is const here.
    return gColor_File_Values(colors, gSB_Color_Line_Order);
}
} // namespace

std::vector<std::string> gSB_Color_File_Lines(const ScoreBoardColors& colors) {
    std::vector<std::string> lines;
    for (int32_t lColor : mFile_Values(colors))
        lines.push_back(gsBoard_Color_Line(lColor));
    return lines;
}

int giSB_Read_Color_Lines(const std::vector<std::string>& sLines, ScoreBoardColors& colors) {
    return giRead_Color_Lines(sLines, gSB_Color_Line_Order(colors));
}

std::string gsSB_Color_File_Path(const std::string& sData_Folder, int16_t iSlot) {
    return gsBoard_Color_File_Path(sData_Folder, "SBx", iSlot);
}

bool gbSB_Write_Color_File(const std::string& sPath, const ScoreBoardColors& colors) {
    return gbWrite_Board_Color_File("frmScoreBoard", sPath, mFile_Values(colors));
}

void gSB_Read_Color_File(const std::string& sPath, ScoreBoardColors& colors) {
    gRead_Color_File(sPath, gSB_Color_Line_Order(colors), "'frmScoreBoard: mRead_Color_File'");
}

// The buttons come out in the order they are pushed. A default state gives nine: the two View
// entries, Hide Next Attempt, Start # Order, Remove Window Border, Launch Task Window, Set Flag
// Folder, Adjust Window Colors and Hide Platform Name.
std::vector<MenuButton> gSB_Menu_Buttons(const ScoreBoardMenuState& s) {
    std::vector<MenuButton> b;
    const bool bMain = s.iTask_Position == 0;
    if (bMain) {
        b.push_back({"View Network Status", 0xFFFF00});
        b.push_back({"View USB Devices", 0xFFFF00});
    }
    // The toggling captions name what a click will do, not the present state: with the option on,
    // the button reads "Hide".
    b.push_back({s.bShow_Next_Attempt ? "Hide Next Attempt" : "Show Next Attempt", 0xCBC0FF});
    if (s.iMy_Task == 7)
        b.push_back({"Lift Order", 0x00FFFF});
    else if (s.iMy_Task == 6)
        b.push_back({"Start # Order", 0x00FFFF});
    if (s.iTask_Position == 1 || s.iTask_Position == 2)
        b.push_back({"Change to New Task", 0x00FFFF});
    b.push_back({s.bHas_Border ? "Remove Window Border" : "Restore Window Border", 0xFF00FF});
    if (bMain && s.iTask_Window_Count < 3)
        b.push_back({"Launch Task Window", 0x00FFFF});
    if (bMain)
        b.push_back({"Set Flag Folder", 0x00FFFF});
    b.push_back({"Adjust Window Colors", 0x00A5FF});
    b.push_back({s.bPlatform_Visible ? "Hide Platform Name" : "Show Platform Name", 0x00FFFF});
    return b;
}

} // namespace ty
