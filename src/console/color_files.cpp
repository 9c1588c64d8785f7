#include "console/color_files.h"

#include <cstdio>

#include "engine/conversions.h"
#include "engine/error_report.h"
#include "engine/text_files.h"
#include "engine/text_utilities.h"

namespace ty {

std::string gsColor_to_Hex_Text(int32_t lColor) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "&H%X", static_cast<uint32_t>(lColor));
    return buffer;
}

std::vector<std::string> gColor_File_Lines(const std::vector<int32_t>& lColors) {
    std::vector<std::string> lines;
    for (int32_t lColor : lColors)
        lines.push_back(gsColor_to_Hex_Text(lColor));
    return lines;
}

int giRead_Color_Lines(const std::vector<std::string>& sLines, const std::vector<int32_t*>& lColors) {
    int iRead = 0;
    for (const std::string& sRaw : sLines) {
        if (static_cast<size_t>(iRead) >= lColors.size())
            break;
        std::string sLine = sRaw;
        if (!sLine.empty() && sLine.back() == '\r')
            sLine.pop_back();
        if (sLine.empty())
            break;
        *lColors[static_cast<size_t>(iRead)] = glString_to_Color(sLine);
        ++iRead;
    }
    return iRead;
}

bool gbWrite_Color_File(const std::string& sPath, const std::vector<int32_t>& lColors,
                        const std::string& sWhere) {
    EngineError error{};
    if (gbWrite_Text_Lines(sPath, gColor_File_Lines(lColors), error))
        return true;
    gReport_Error(sWhere, error, "Color File Name: " + sPath);
    return false;
}

void gRead_Color_File(const std::string& sPath, const std::vector<int32_t*>& lColors,
                      const std::string& sWhere) {
    if (!gbFile_Exists(sPath))
        return;
    std::vector<std::string> lines;
    EngineError error{};
    if (!gbRead_Text_Lines(sPath, lines, error)) {
        if (error.iNumber != 53)
            gReport_Error(sWhere, error);
        return;
    }
    giRead_Color_Lines(lines, lColors);
}

} // namespace ty
