/*
 * Ties the master's colour set to its file and to the colour dialog. glTLY_Color_of_Line decides
 * which member stands on which file line; mFile_Colors turns that into a list of pointers, used
 * directly for reading and through mFile_Values for writing, so both directions keep one order.
 * The helpers of color_files do the file work.
 */
#include "console/tally_master_colors.h"

#include <stdexcept>

namespace ty {

// The reference leads into c, so callers can read or set the colour through it. Renumbering a case
// would load existing files into the wrong colours.
int32_t& glTLY_Color_of_Line(TallyMasterColors& c, int iLine) {
    switch (iLine) {
    case 1:
        return c.mlColor_Background;
    case 2:
        return c.mlColor_Clock_Text;
    case 3:
        return c.mlColor_Clock_Background;
    case 4:
        return c.mlColor_Title_Row;
    case 5:
        return c.mlColor_Odd_Row;
    case 6:
        return c.mlColor_Even_Row;
    case 7:
        return c.mlColor_Next_Weight;
    case 8:
        return c.mlColor_Attempt;
    case 9:
        return c.mlColor_Good_Lift_Text;
    case 10:
        return c.mlColor_Good_Lift_Background;
    case 11:
        return c.mlColor_No_Lift_Text;
    case 12:
        return c.mlColor_No_Lift_Background;
    default:
        throw std::out_of_range("Subscript out of range");
    }
}

const std::array<ColorElement, kTLY_Color_Elements>& gTLY_Color_Elements() {
    using C = TallyMasterColors;
    // Each default repeats the member's initial value in TallyMasterColors, 0x80FFFF for the title
    // row for example, so the two places must change together.
    static const std::array<ColorElement, kTLY_Color_Elements> elements{{
        {"Title Row", &C::mlColor_Title_Row, &C::mlColor_Background, 0x80FFFF, 0},
        {"Odd Row", &C::mlColor_Odd_Row, &C::mlColor_Background, 0xFFFFFF, 0},
        {"Even Row", &C::mlColor_Even_Row, &C::mlColor_Background, 0x80FF80, 0},
        {"Next Weight", &C::mlColor_Next_Weight, &C::mlColor_Background, 0x80FFFF, 0},
        {"Attempt", &C::mlColor_Attempt, &C::mlColor_Background, 0xD0D0FF, 0},
        {"Good Lift", &C::mlColor_Good_Lift_Text, &C::mlColor_Good_Lift_Background, 0, 0xFFFFFF},
        {"No Lift", &C::mlColor_No_Lift_Text, &C::mlColor_No_Lift_Background, 0, 0xFF},
        {"Clock", &C::mlColor_Clock_Text, &C::mlColor_Clock_Background, 0, 0xFFFFFF},
    }};
    return elements;
}

namespace {

std::vector<int32_t*> mFile_Colors(TallyMasterColors& colors) {
    std::vector<int32_t*> lColors;
    for (int k = 1; k <= kTLY_Color_File_Lines; ++k)
        lColors.push_back(&glTLY_Color_of_Line(colors, k));
    return lColors;
}

std::vector<int32_t> mFile_Values(const TallyMasterColors& colors) {
    // The set is const here but mFile_Colors takes a writable one, so the function is handed on
    // instead of being called.
    return gColor_File_Values(colors, mFile_Colors);
}

} // namespace

std::vector<std::string> gTLY_Color_File_Lines(const TallyMasterColors& colors) {
    return gColor_File_Lines(mFile_Values(colors));
}

int giTLY_Read_Color_Lines(const std::vector<std::string>& sLines, TallyMasterColors& colors) {
    // The pointers lead into the caller's colours, so what is read lands there directly.
    return giRead_Color_Lines(sLines, mFile_Colors(colors));
}

std::string gsTLY_Color_File_Path(const std::string& sData_Folder) {
    return gsColor_File_Path(sData_Folder, "TYM");
}

bool gbTLY_Write_Color_File(const std::string& sData_Folder, const TallyMasterColors& colors) {
    return gbWrite_Color_File(gsTLY_Color_File_Path(sData_Folder), mFile_Values(colors),
                              "'frmTallyMaster: gWrite_Color_File'");
}

void gTLY_Read_Color_File(const std::string& sData_Folder, TallyMasterColors& colors) {
    gRead_Color_File(gsTLY_Color_File_Path(sData_Folder), mFile_Colors(colors),
                     "'frmTallyMaster: mRead_Color_File'");
}

} // namespace ty
