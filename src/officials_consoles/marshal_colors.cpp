/*
 * Connects the Marshal window's colour set with its colour file and with the elements of the
 * colour dialog. One ordered list of pointers into the set serves both writing and reading, which
 * keeps the two in step. The file work itself is done by the shared colour file routines.
 */
#include "officials_consoles/marshal_colors.h"

namespace ty {

// The order here is the file's line order: moving an entry would load existing files into the
// wrong colours. The pointers lead into c and are valid only as long as c is. The text, separator,
// highlight and menu button colours are not listed and so are not saved.
std::vector<int32_t*> gMAR_File_Colors(MarshalColors& c) {
    return {&c.mlColor_Background,           &c.mlColor_Clock_Text,   &c.mlColor_Clock_Background,
            &c.mlColor_Title_Text,           &c.mlColor_Odd_Row_Text, &c.mlColor_Even_Row_Text,
            &c.mlColor_Next_Weight_Text,     &c.mlColor_Attempt_Text, &c.mlColor_Good_Lift_Text,
            &c.mlColor_Good_Lift_Background, &c.mlColor_No_Lift_Text, &c.mlColor_No_Lift_Background};
}

std::vector<int32_t> gMAR_File_Values(const MarshalColors& colors) {
    return gColor_File_Values(colors, gMAR_File_Colors);
}

// Elements name their colours by member pointer, so one table serves any MarshalColors. The two
// numbers in each row repeat the defaults of that struct and have to change together with them.
const std::array<MarshalColorElement, kMAR_Color_Elements>& gMAR_Color_Elements() {
    using C = MarshalColors;
    static const std::array<MarshalColorElement, kMAR_Color_Elements> elements{{
        {"Title Row", &C::mlColor_Title_Text, &C::mlColor_Background, 0x80FFFF, 0},
        {"Odd Row", &C::mlColor_Odd_Row_Text, &C::mlColor_Background, 0xFFFFFF, 0},
        {"Even Row", &C::mlColor_Even_Row_Text, &C::mlColor_Background, 0x80FF80, 0},
        {"Next Weight", &C::mlColor_Next_Weight_Text, &C::mlColor_Background, 0x80FFFF, 0},
        {"Attempt", &C::mlColor_Attempt_Text, &C::mlColor_Background, 0xD0D0FF, 0},
        {"Good Lift", &C::mlColor_Good_Lift_Text, &C::mlColor_Good_Lift_Background, 0xFF0000, 0x00FF00},
        {"No Lift", &C::mlColor_No_Lift_Text, &C::mlColor_No_Lift_Background, 0, 0x0000FF},
        {"Clock", &C::mlColor_Clock_Text, &C::mlColor_Clock_Background, 0, 0xFFFFFF},
    }};
    return elements;
}

std::string gsMAR_Color_File_Path(const std::string& sData_Folder) {
    return gsColor_File_Path(sData_Folder, "MAR");
}

bool gbMAR_Write_Color_File(const std::string& sData_Folder, const MarshalColors& colors) {
    return gbWrite_Color_File(gsMAR_Color_File_Path(sData_Folder), gMAR_File_Values(colors),
                              "'frmMarshal: gWrite_Color_File'");
}

void gMAR_Read_Color_File(const std::string& sData_Folder, MarshalColors& colors) {
    gRead_Color_File(gsMAR_Color_File_Path(sData_Folder), gMAR_File_Colors(colors),
                     "'frmMarshal: mRead_Color_File'");
}

} // namespace ty
