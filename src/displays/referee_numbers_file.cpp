/*
 * Keeps a single on/off option as one line of text. Writing formats the flag for the colour-file
 * writer; reading checks the line first and only then changes the caller's flag, so a rejected
 * file leaves that flag as it was.
 */
#include "displays/referee_numbers_file.h"

#include <vector>

#include "console/color_files.h"
#include "engine/colon_fields.h"
#include "engine/text_files.h"

namespace ty {

namespace {
const char* const kRead_Where = "'frmlights: mRead_Color_File'";
} // namespace

std::string gsReferee_Numbers_Line(bool bShow) {
    return bShow ? " 1 " : " 0 ";
}

bool gbReferee_Numbers_On(const std::string& sLine) {
    return gdblVal(sLine) != 0;
}

bool gbWrite_Referee_Numbers_File(const std::string& sPath, bool bShow) {
    return gbWrite_Color_File_Lines(sPath, {gsReferee_Numbers_Line(bShow)}, "'frmlights: gWrite_Color_File'");
}

bool gbRead_Referee_Numbers_File(const std::string& sPath, bool& bShow) {
    std::string data;
    if (!gbRead_Color_File_Bytes(sPath, data, kRead_Where))
        return false;
    bool bTake_None = false;
    const std::string sDamage = gsValue_File_Damage(
        data,
        [](std::size_t iLine, const std::string& sLine) -> std::string {
            // Blanks around the number are cut off before the comparison, so the written " 1 " is
            // compared as "1".
            const std::size_t a = sLine.find_first_not_of(' ');
            const std::string s =
                a == std::string::npos ? "" : sLine.substr(a, sLine.find_last_not_of(' ') - a + 1);
            return iLine > 1 || s == "0" || s == "1" ? std::string() : "is neither 1 nor 0";
        },
        bTake_None);
    // An empty file is refused before this, so there is a first line to take.
    if (!bTake_None)
        bShow = gbReferee_Numbers_On(gText_Lines(data).front());
    // Reported after the option is taken, because the message names the new state.
    if (!sDamage.empty())
        gReport_Damaged_Color_File(kRead_Where, sPath, sDamage,
                                   bTake_None
                                       ? "The referee numbers were not taken from it: they stay hidden."
                                       : std::string("The referee numbers are ") +
                                             (bShow ? "shown" : "hidden") + " as its cut line says.");
    return !bTake_None;
}

} // namespace ty
