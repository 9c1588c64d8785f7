#include "shell/station_settings.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/colon_fields.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/text_files.h"
#include "engine/text_utilities.h"
#include "shell/shared_utilities.h"

namespace ty {

namespace {

const char* const kRead_Where = "'frmAdmin: mRead_Admin_File'";
const char* const kWrite_Where = "'frmAdmin: gWrite_Admin_File'";

std::string mEnvironment(const char* sName) {
    const char* v = std::getenv(sName);
    return v ? std::string(v) : std::string();
}

// The Windows variable when it is set, else its Linux counterpart.
std::string mEnvironment(const char* sName, const char* sFallback) {
    std::string v = mEnvironment(sName);
    return v.empty() ? mEnvironment(sFallback) : v;
}

std::string mWithout_Trailing_Slash(std::string s) {
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// A candidate folder, or empty when it fails the folder test.
std::string mTry(const std::string& sFolder) {
    return gbValid_Folder(sFolder) ? mWithout_Trailing_Slash(sFolder) : std::string();
}

int16_t miNumber16(const std::string& sText) {
    int16_t i = 0;
    if (!gbCInt16(gdblVal(sText), i))
        throw EngineError{6, "Overflow"};
    return i;
}

int32_t mlNumber32(const std::string& sText) {
    double d = std::nearbyint(gdblVal(sText));
    if (d < -2147483648.0 || d > 2147483647.0)
        throw EngineError{6, "Overflow"};
    return static_cast<int32_t>(d);
}

std::string mUpper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void mApply_Meet(std::string sValue) {
    std::string sYear = gsParseColon(sValue);
    giCompetition_Year = -1;
    if (gbIs_Numeric(sYear)) {
        double d = gdblVal(sYear);
        if (d >= 1900 && d <= 3000)
            giCompetition_Year = miNumber16(sYear);
    }
    if (giCompetition_Year < 0) {
        std::tm now = gServices.gNow ? gServices.gNow() : std::tm{};
        giCompetition_Year = static_cast<int16_t>(now.tm_year + 1900);
    }
    gsCompetition_Name = gsParseColon(sValue);
    gsCompetition_Detail = sValue;
    if (gbIs_Numeric(gsCompetition_Name))
        gsCompetition_Name.clear();
    if (gbIs_Numeric(gsCompetition_Detail))
        gsCompetition_Detail.clear();
}

void mApply(const std::string& sKey, std::string& sValue) {
    if (sKey == "TASK") {
        giMy_Task = miNumber16(sValue);
        if (giMy_Task < 0 || giMy_Task > 11)
            giMy_Task = 0;
    } else if (sKey == "PORT") {
        glTCP_Port = mlNumber32(sValue);
    } else if (sKey == "SOURCE") {
        giSession_Source = sValue == "FOLDER" ? 2 : 1;
    } else if (sKey == "FOLDER") {
        gsSource_Folder = sValue;
    } else if (sKey == "TLY_IP") {
        gsTLY_IP = sValue;
    } else if (sKey == "TLY_NAME") {
        gsTLY_Name = sValue;
    } else if (sKey == "TLY_IP_PREVIOUS") {
        gsTLY_IP_Previous = sValue;
    } else if (sKey == "TLY_NAME_PREVIOUS") {
        gsTLY_Name_Previous = sValue;
    } else if (sKey == "PLATFORM") {
        gsMy_Platform = sValue;
    } else if (sKey == "WIND") {
        mParse_Window_Coordinate_Data(sValue);
    } else if (sKey == "CARD") {
        giCard_Type = 1;
    } else if (sKey == "MEET") {
        mApply_Meet(sValue);
    } else if (sKey == "AURF") {
        gbAURF = mUpper(sValue) == "YES";
    } else if (sKey == "FLAG") {
        gsFlag_Folder = sValue;
    } else if (sKey == "COMM") {
        gSerial_Interface.iCom_Port = miNumber16(sValue);
    } else if (sKey == "COMSET") {
        gsSerial_Settings = sValue;
    } else if (sKey == "FOLLOW") {
        giFollow_Oneself_Minutes = miNumber16(sValue);
    }
}

std::string mWindow_Line(int iSlot) {
    const TaskWindowPlacement& p = gTask_Window_Placements[iSlot];
    return "WIND:" + std::to_string(p.iTask) + ":" + std::to_string(p.iWindowState) + ":" +
           std::to_string(p.lTop) + ":" + std::to_string(p.lLeft) + ":" + std::to_string(p.lHeight) + ":" +
           std::to_string(p.lWidth) + ":" + gsTask_Parameters[iSlot];
}

} // namespace

void mFind_Admin_Folder() {
    gsAdmin_File.clear();
    std::string sFolder;
    try {
        sFolder = mEnvironment("TYFOLDER");
        if (!sFolder.empty())
            sFolder = mTry(sFolder);
        if (sFolder.empty()) {
            std::string sUser = mEnvironment("USERPROFILE", "HOME");
            sFolder = mTry(sUser + "/Documents");
            if (sFolder.empty())
                sFolder = mTry(sUser + "/My Documents");
        }
        if (sFolder.empty())
            sFolder = mTry(mEnvironment("TEMP", "TMPDIR"));
        if (sFolder.empty())
            sFolder = mTry(mEnvironment("TMP"));
        if (sFolder.empty()) {
            std::error_code ec;
            sFolder = mTry(std::filesystem::current_path(ec).string());
        }
    } catch (...) {
        sFolder.clear();
    }

    const std::string sTail = std::string("/") + kData_Folder_Name;
    if (sFolder == "/")
        sFolder.clear();
    if (sFolder.size() < sTail.size() ||
        sFolder.compare(sFolder.size() - sTail.size(), sTail.size(), sTail) != 0)
        sFolder += sTail;

    std::error_code ec;
    if (!std::filesystem::exists(sFolder, ec)) {
        if (ec || !std::filesystem::create_directory(sFolder, ec) || ec)
            sFolder.clear();
    }
    gsData_Folder = sFolder;
    gsAdmin_File = gsData_Folder + "/" + kAdmin_File_Name;
}

void mRead_Admin_File() {
    if (!gbFile_Exists(gsAdmin_File))
        return;
    try {
        std::vector<std::string> lines;
        EngineError error{};
        if (!gbRead_Text_Lines(gsAdmin_File, lines, error))
            return;
        for (const std::string& sRead : lines) {
            if (sRead.empty())
                break;
            std::string sValue = sRead;
            std::string sKey = gsParseColon(sValue);
            mApply(sKey, sValue);
        }
    } catch (const EngineError& e) {
        gReport_Error(kRead_Where, e);
    } catch (const std::exception& e) {
        gReport_Error(kRead_Where, 5, e.what());
    }
}

void mParse_Window_Coordinate_Data(std::string& sData) {
    for (int iSlot = 1; iSlot <= 2; ++iSlot) {
        TaskWindowPlacement& p = gTask_Window_Placements[iSlot];
        if (p.iTask != -1)
            continue;
        p.iTask = miNumber16(gsParseColon(sData));
        p.iWindowState = miNumber16(gsParseColon(sData));
        p.lTop = mlNumber32(gsParseColon(sData));
        p.lLeft = mlNumber32(gsParseColon(sData));
        p.lHeight = mlNumber32(gsParseColon(sData));
        p.lWidth = mlNumber32(gsParseColon(sData));
        gsTask_Parameters[iSlot] = sData;
        return;
    }
}

void gWrite_Admin_File() {
    std::vector<std::string> lines;
    lines.push_back("TASK:" + std::to_string(giMy_Task));
    lines.push_back("PORT:" + std::to_string(glTCP_Port));
    lines.push_back(std::string("SOURCE:") + (giSession_Source == 2 ? "FOLDER" : "NET"));
    lines.push_back("FOLDER:" + gsSource_Folder);
    lines.push_back("TLY_IP:" + gsTLY_IP);
    lines.push_back("TLY_NAME:" + gsTLY_Name);
    lines.push_back("TLY_IP_PREVIOUS:" + gsTLY_IP_Previous);
    lines.push_back("TLY_NAME_PREVIOUS:" + gsTLY_Name_Previous);
    lines.push_back("PLATFORM:" + gsMy_Platform);
    for (int iSlot = 1; iSlot <= 2; ++iSlot)
        if (gTask_Window_Placements[iSlot].iTask != -1)
            lines.push_back(mWindow_Line(iSlot));
    lines.push_back("CARD:" + std::to_string(giCard_Type));
    lines.push_back("MEET:" + std::to_string(giCompetition_Year) + ":" + gsCompetition_Name + ":" +
                    gsCompetition_Detail);
    lines.push_back(std::string("AURF:") + (gbAURF ? "Yes" : "No"));
    lines.push_back("FLAG:" + gsFlag_Folder);
    if (gSerial_Interface.iCom_Port > 0) {
        lines.push_back("COMM:" + std::to_string(gSerial_Interface.iCom_Port));
        lines.push_back("COMSET:" + gsSerial_Settings);
    }
    lines.push_back("FOLLOW:" + std::to_string(giFollow_Oneself_Minutes));

    EngineError error{};
    if (!gbWrite_Text_Lines(gsAdmin_File, lines, error))
        gReport_Error(kWrite_Where, error, "Admin File Name: " + gsAdmin_File);
}

void gClear_TaskWindow_Coordinates() {
    for (int iSlot = 1; iSlot <= 2; ++iSlot)
        gTask_Window_Placements[iSlot] = TaskWindowPlacement{};
}

} // namespace ty
