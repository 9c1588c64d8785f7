/*
 * Turns a window's colours into text lines and back, and reports a file whose bytes do not fit
 * that form. gRead_Color_File fetches the bytes, checks them, and only then stores colours through
 * the caller's pointers, so a bad line among those read also keeps the good ones above it from
 * being taken. The checks return their reason as text, and an empty string means no damage. A
 * write makes lines of the colours and hands them to the text file code, whose failure may be told
 * after the call has returned.
 */
#include "console/color_files.h"

#include <cstdio>

#include "engine/conversions.h"
#include "engine/error_report.h"
#include "engine/pending_saves.h"
#include "engine/text_files.h"
#include "engine/text_utilities.h"

namespace ty {

namespace {

// The text as a message shows it: quoted, and cut when long.
std::string msShown(const std::string& sText) {
    return "\"" + (sText.size() > 24 ? sText.substr(0, 24) + "..." : sText) + "\"";
}

// Strips spaces only, so a tab stays and fails the digit checks later; empty or all-space text
// comes back empty. Only a to z change case, whatever the locale.
std::string msTrimmed_Upper(const std::string& sText) {
    const std::size_t a = sText.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    std::string s = sText.substr(a, sText.find_last_not_of(' ') - a + 1);
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool mbAll_Of(const std::string& s, const char* sAllowed) {
    return s.find_first_not_of(sAllowed) == std::string::npos;
}

} // namespace

std::string gsValue_File_Damage(const std::string& data, const ValueLineCheck& fValue, bool& bTake_None) {
    // Assumes the worst first: each early return leaves this true, so a missing last line end is
    // the one damage that still lets values be taken.
    bTake_None = true;
    if (data.empty())
        return "it is empty";
    // A cut line is checked as if it were whole: only when it holds a value is the file merely cut.
    const bool bCut = data.back() != '\n';
    std::size_t iLine = 0;
    std::string sDamage = gsScan_Lines(
        bCut ? data + "\r\n" : data,
        [&](const std::string& sWhere, const std::string& sLine) -> std::string {
            ++iLine;
            // Read as signed char, bytes from 0x80 up could be negative and fall below 0x20;
            // unsigned, they pass. A tab counts as damage and shows as 0x09.
            for (unsigned char c : sLine)
                if (c < 0x20 || c == 0x7F) {
                    char sByte[8];
                    std::snprintf(sByte, sizeof sByte, "0x%02X", c);
                    return sWhere + " holds a byte that is not text (" + sByte + ")";
                }
            const std::string sWhy = fValue(iLine, sLine);
            return sWhy.empty() ? std::string() : sWhere + " (" + msShown(sLine) + ") " + sWhy;
        },
        true);
    if (!sDamage.empty())
        return sDamage;
    bTake_None = false;
    if (bCut)
        return "line " + std::to_string(iLine) + " has no line end: the file was cut short";
    return {};
}

std::string gsColor_Line_Damage(const std::string& sLine) {
    std::string s = msTrimmed_Upper(sLine);
    unsigned long long lValue = 0;
    // Example: "&hff&" arrives here as "&HFF&", loses the prefix and the closing sign, and "FF"
    // gives 255, which is accepted.
    if (s.rfind("&H", 0) == 0) {
        s.erase(0, 2);
        if (!s.empty() && s.back() == '&')
            s.pop_back();
        // Length and digits are checked before std::stoull, here and in the decimal branch, so it
        // cannot throw: eight hexadecimal or nine decimal digits fit. Decimal 16777215 passes the
        // last test, 16777216 does not.
        if (s.empty() || s.size() > 8 || !mbAll_Of(s, "0123456789ABCDEF"))
            return "is not a colour";
        lValue = std::stoull(s, nullptr, 16);
    } else {
        if (s.empty() || s.size() > 9 || !mbAll_Of(s, "0123456789"))
            return "is not a colour";
        lValue = std::stoull(s);
    }
    return lValue > 0xFFFFFF ? "lies beyond the colours &H0 to &HFFFFFF" : "";
}

std::string gsColor_File_Damage(const std::string& data, std::size_t iColors, bool& bTake_None) {
    bool bEnded = false;
    return gsValue_File_Damage(
        data,
        [&](std::size_t iLine, const std::string& sLine) -> std::string {
            // Past the first empty line or the last colour nothing is read.
            bEnded = bEnded || sLine.empty() || iLine > iColors;
            return bEnded ? std::string() : gsColor_Line_Damage(sLine);
        },
        bTake_None);
}

void gReport_Damaged_Color_File(const std::string& sWhere, const std::string& sPath,
                                const std::string& sDamage, const std::string& sConsequence) {
    // gsSet_Damaged_File_Aside runs while the message is put together, and the text it returns
    // becomes the last line.
    gShow_Error_Box("ERROR in procedure " + sWhere,
                    "Color File Name: " + sPath + "\nThe file is damaged: " + sDamage + ".\n" + sConsequence +
                        "\n" + gsSet_Damaged_File_Aside(sPath),
                    CompetitionMessage::Damaged_File);
}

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
        // iRead is both the count and the index of the next colour, so the bound is tested before
        // the pointer is used; the pointers must not be null. The lines "&HFF", "" and "&H0" set
        // one colour and return 1.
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

std::string gsColor_File_Path(const std::string& sData_Folder, const std::string& sName) {
    if (sData_Folder.empty())
        return {};
    return sData_Folder + "/Colors_" + sName + ".txt";
}

bool gbWrite_Color_File_Lines(const std::string& sPath, const std::vector<std::string>& sLines,
                              const std::string& sWhere) {
    if (sPath.empty())
        return false;
    EngineError error{};
    // On a share the save is written apart, and its outcome told when it comes.
    const ContentNumber iSave = giNew_Content();
    // Captures copies, since it may be called after this function has returned and the caller's
    // strings are gone. Success and failure carry the same iSave.
    const auto failed = [sWhere, sPath, iSave](const EngineError& e) {
        gReport_Write_Error(sWhere, e, "Color File Name", sPath, iSave);
    };
    if (gbWrite_Text_Lines(
            sPath, sLines, error, [sPath, iSave] { gStation_File_Saved(sPath, iSave); }, failed))
        return true;
    failed(error);
    return false;
}

bool gbWrite_Color_File(const std::string& sPath, const std::vector<int32_t>& lColors,
                        const std::string& sWhere) {
    return gbWrite_Color_File_Lines(sPath, gColor_File_Lines(lColors), sWhere);
}

bool gbRead_Color_File_Bytes(const std::string& sPath, std::string& data, const std::string& sWhere) {
    if (sPath.empty() || !gbFile_Exists(sPath))
        return false;
    EngineError error{};
    if (gbRead_File_Bytes(sPath, data, error))
        return true;
    // Gone since the probe: there is nothing to read and nothing to tell.
    if (error.iNumber != 53)
        gReport_Error(sWhere, error);
    return false;
}

void gRead_Color_File(const std::string& sPath, const std::vector<int32_t*>& lColors,
                      const std::string& sWhere) {
    std::string data;
    if (!gbRead_Color_File_Bytes(sPath, data, sWhere))
        return;
    bool bTake_None = false;
    const std::string sDamage = gsColor_File_Damage(data, lColors.size(), bTake_None);
    const std::vector<std::string> lines = gText_Lines(data);
    const int iTaken = bTake_None ? 0 : giRead_Color_Lines(lines, lColors);
    if (sDamage.empty())
        return;
    std::string sConsequence = "No colour was taken from it: the window shows its default colours.";
    // With damage found, colours are taken only from a file that was merely cut. If as many were
    // taken as there are lines, the last came from the cut line: "&HFF00" may be what is left of
    // "&HFF0000" and still passes as a colour.
    if (iTaken > 0)
        sConsequence = (iTaken == 1 ? "Colour 1 was" : "Colours 1 to " + std::to_string(iTaken) + " were") +
                       std::string(" taken from it") +
                       (static_cast<std::size_t>(iTaken) == lines.size()
                            ? ", the last from the cut line, which may be incomplete"
                            : "") +
                       "; the others keep their defaults.";
    gReport_Damaged_Color_File(sWhere, sPath, sDamage, sConsequence);
}

} // namespace ty
