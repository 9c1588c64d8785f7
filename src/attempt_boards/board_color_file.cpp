/*
 * Names a board's colour file by code and slot, and turns its colours into lines and back. The
 * general colour-file routines do the reading and writing; the functions here supply the path,
 * pointers to the colours and the procedure name for the error box.
 */
#include "attempt_boards/board_color_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "console/color_files.h"
#include "engine/error_report.h"

namespace ty {

namespace {

// Each pointer aims into lColors itself, so a reader sets the caller's colours in place. The
// vector must not grow or shrink while the pointers are in use.
std::vector<int32_t*> mColor_Pointers(std::vector<int32_t>& lColors) {
    std::vector<int32_t*> pointers;
    for (int32_t& lColor : lColors)
        pointers.push_back(&lColor);
    return pointers;
}

} // namespace

std::string gsBoard_Color_File_Path(const std::string& sData_Folder, const std::string& sCode,
                                    int16_t iSlot) {
    // Slot 1 of code "ATT" gives "ATT_01". Eight characters hold even the longest int16_t,
    // "-32768", with its terminator.
    char sSlot[8];
    std::snprintf(sSlot, sizeof sSlot, "%02d", static_cast<int>(iSlot));
    return gsColor_File_Path(sData_Folder, sCode + "_" + sSlot);
}

std::string gsBoard_Color_Line(int32_t lColor) {
    return gsColor_to_Hex_Text(lColor) + "&";
}

int giRead_Board_Color_Lines(const std::vector<std::string>& sLines, std::vector<int32_t>& lColors) {
    return giRead_Color_Lines(sLines, mColor_Pointers(lColors));
}

bool gbWrite_Board_Color_File(const std::string& sWindow, const std::string& sPath,
                              const std::vector<int32_t>& lColors) {
    std::vector<std::string> sLines;
    for (int32_t lColor : lColors)
        sLines.push_back(gsBoard_Color_Line(lColor));
    return gbWrite_Color_File_Lines(sPath, sLines, "'" + sWindow + ": gWrite_Color_File'");
}

void gRead_Board_Color_File(const std::string& sWindow, const std::string& sPath,
                            std::vector<int32_t>& lColors) {
    gRead_Color_File(sPath, mColor_Pointers(lColors), "'" + sWindow + ": mRead_Color_File'");
}

void gRemove_Board_Color_File(const std::string& sWindow, const std::string& sPath) {
    std::error_code ec;
    if (!std::filesystem::exists(sPath, ec))
        return;
    // remove also returns false when the file has vanished since the test above; only a set ec
    // means failure.
    if (!std::filesystem::remove(sPath, ec) && ec)
        gReport_Error("'" + sWindow + ": mRemove_Color_File'", EngineError{75, "Path/File access error"},
                      sPath);
}

} // namespace ty
