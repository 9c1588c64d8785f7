#include "console/tally_master_colors.h"

#include <cstdio>
#include <stdexcept>

#include "engine/conversions.h"
#include "engine/error_report.h"
#include "engine/text_files.h"
#include "engine/text_utilities.h"

namespace ty {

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

std::string gsColor_to_Hex_Text(int32_t lColor) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "&H%X", static_cast<uint32_t>(lColor));
    return buffer;
}

std::vector<std::string> gTLY_Color_File_Lines(const TallyMasterColors& colors) {
    TallyMasterColors c = colors;
    std::vector<std::string> lines;
    for (int k = 1; k <= kTLY_Color_File_Lines; ++k)
        lines.push_back(gsColor_to_Hex_Text(glTLY_Color_of_Line(c, k)));
    return lines;
}

int giTLY_Read_Color_Lines(const std::vector<std::string>& sLines, TallyMasterColors& colors) {
    int iRead = 0;
    for (const std::string& sRaw : sLines) {
        if (iRead >= kTLY_Color_File_Lines)
            break;
        std::string sLine = sRaw;
        if (!sLine.empty() && sLine.back() == '\r')
            sLine.pop_back();
        if (sLine.empty())
            break;
        glTLY_Color_of_Line(colors, iRead + 1) = glString_to_Color(sLine);
        ++iRead;
    }
    return iRead;
}

std::string gsTLY_Color_File_Path(const std::string& sData_Folder) {
    return sData_Folder + "/" + "Colors_" + "TYM" + ".txt";
}

bool gbTLY_Write_Color_File(const std::string& sData_Folder, const TallyMasterColors& colors) {
    const std::string sPath = gsTLY_Color_File_Path(sData_Folder);
    const std::vector<std::string> lines = gTLY_Color_File_Lines(colors);
    EngineError error{};
    if (gbWrite_Text_Lines(sPath, lines, error))
        return true;
    gReport_Error("'frmTallyMaster: gWrite_Color_File'", error, "Color File Name: " + sPath);
    return false;
}

void gTLY_Read_Color_File(const std::string& sData_Folder, TallyMasterColors& colors) {
    const std::string sPath = gsTLY_Color_File_Path(sData_Folder);
    if (!gbFile_Exists(sPath))
        return;
    std::vector<std::string> lines;
    EngineError error{};
    if (!gbRead_Text_Lines(sPath, lines, error)) {
        // Gone since the probe: nothing to read, and nothing to tell.
        if (error.iNumber != 53)
            gReport_Error("'frmTallyMaster: mRead_Color_File'", error);
        return;
    }
    giTLY_Read_Color_Lines(lines, colors);
}

} // namespace ty
