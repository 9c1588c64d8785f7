#include "displays/referee_numbers_file.h"

#include <vector>

#include "engine/colon_fields.h"
#include "engine/error_report.h"
#include "engine/text_files.h"
#include "engine/text_utilities.h"

namespace ty {

std::string gsReferee_Numbers_Line(bool bShow) {
    return bShow ? " 1 " : " 0 ";
}

bool gbReferee_Numbers_On(const std::string& sLine) {
    return gdblVal(sLine) != 0;
}

bool gbWrite_Referee_Numbers_File(const std::string& sPath, bool bShow) {
    EngineError error{};
    if (gbWrite_Text_Lines(sPath, {gsReferee_Numbers_Line(bShow)}, error))
        return true;
    gReport_Error("'frmlights: gWrite_Color_File'", error, "Color File Name: " + sPath);
    return false;
}

bool gbRead_Referee_Numbers_File(const std::string& sPath, bool& bShow) {
    if (!gbFile_Exists(sPath))
        return false;
    std::vector<std::string> sLines;
    EngineError error{};
    if (!gbRead_Text_Lines(sPath, sLines, error)) {
        // Gone since the probe: nothing to read and nothing to tell.
        if (error.iNumber != 53)
            gReport_Error("'frmlights: mRead_Color_File'", error);
        return false;
    }
    bShow = !sLines.empty() && gbReferee_Numbers_On(sLines.front());
    return true;
}

} // namespace ty
