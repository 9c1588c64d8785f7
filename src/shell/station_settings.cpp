/*
 * Keeps the station's settings in a text file of "KEY:value" lines. mRead_Admin_File hands each
 * line to mApply, which sets the program-wide variables, and stops at the first empty line or at a
 * number that does not fit. The same bytes are then scanned by mAdmin_File_Damage for things
 * msAdmin_Lines would not have written, and what it finds goes into one message that compares the
 * settings before and after the reading. gWrite_Admin_File writes the file from the current
 * values. A new setting needs its place in msAdmin_Lines, mApply, kAdmin_Keys and, when its value
 * can be checked, msValue_Damage.
 */
#include "shell/station_settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <vector>

#include "engine/colon_fields.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/pending_saves.h"
#include "engine/saved_contents.h"
#include "engine/text_files.h"
#include "engine/text_utilities.h"
#include "platform/file_system_questions.h"

namespace ty {

namespace {

const char* const kRead_Where = "'frmAdmin: mRead_Admin_File'";
const char* const kWrite_Where = "'frmAdmin: gWrite_Admin_File'";

// A number that does not fit 16 bits throws, and in mRead_Admin_File that ends the reading at this
// line.
int16_t miNumber16(const std::string& sText) {
    int16_t i = 0;
    if (!gbCInt16(gdblVal(sText), i))
        throw EngineError{6, "Overflow"};
    return i;
}

// Rounds before the range test, so 2147483647.4 still passes as 2147483647. The test has to come
// before the cast, since converting a double outside the range of int32_t is undefined.
int32_t mlNumber32(const std::string& sText) {
    double d = std::nearbyint(gdblVal(sText));
    if (d < -2147483648.0 || d > 2147483647.0)
        throw EngineError{6, "Overflow"};
    return static_cast<int32_t>(d);
}

// Changes a to z and leaves other bytes alone, whatever the locale.
std::string mUpper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Takes "year:name:detail" apart from the left; each gsParseColon call removes one field from
// sValue. The detail is whatever remains, so it may hold colons itself: "2024:Open:Hall A:Day 2"
// gives the detail "Hall A:Day 2".
void mApply_Meet(std::string sValue) {
    std::string sYear = gsParseColon(sValue);
    // -1 means that no usable year has been found yet; the test below then puts in the current
    // year.
    giCompetition_Year = -1;
    if (gbIs_Numeric(sYear)) {
        double d = gdblVal(sYear);
        // The range was tested first, so this conversion cannot overflow and stop the reading.
        if (d >= 1900 && d <= 3000)
            giCompetition_Year = miNumber16(sYear);
    }
    if (giCompetition_Year < 0) {
        // Without a clock service the zeroed tm gives 0 + 1900, the year 1900.
        std::tm now = gServices.gNow ? gServices.gNow() : std::tm{};
        giCompetition_Year = static_cast<int16_t>(now.tm_year + 1900);
    }
    gsCompetition_Name = gsParseColon(sValue);
    gsCompetition_Detail = sValue;
    // A name or detail that is nothing but a number is dropped.
    if (gbIs_Numeric(gsCompetition_Name))
        gsCompetition_Name.clear();
    if (gbIs_Numeric(gsCompetition_Detail))
        gsCompetition_Detail.clear();
}

// Sets the variable behind one key; an unknown key changes nothing. A number that overflows throws
// before its assignment, so a plain numeric setting keeps its old value. sValue is used up by the
// WIND case.
void mApply(const std::string& sKey, std::string& sValue) {
    if (sKey == "TASK") {
        giMy_Task = miNumber16(sValue);
        // A task outside 0 to 11 becomes 0 without an error here; msValue_Damage is what gets it
        // told to the operator.
        if (giMy_Task < 0 || giMy_Task > 11)
            giMy_Task = 0;
    } else if (sKey == "PORT") {
        glTCP_Port = mlNumber32(sValue);
    } else if (sKey == "SOURCE") {
        // Any text other than exactly "FOLDER" selects 1, which the writer writes as "NET".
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
        // Only 2 and 3 are follow-oneself times: any other number would preset the clock of an
        // athlete who follows himself to nonsense, so the setting keeps its value.
        const int16_t iMinutes = miNumber16(sValue);
        if (iMinutes == 2 || iMinutes == 3)
            giFollow_Oneself_Minutes = iMinutes;
    }
}

// The field order must match mParse_Window_Coordinate_Data. The task parameters stand last because
// the parser takes the whole rest of the line for them, colons included.
std::string mWindow_Line(int iSlot) {
    const TaskWindowPlacement& p = gTask_Window_Placements[iSlot];
    return "WIND:" + std::to_string(p.iTask) + ":" + std::to_string(p.iWindowState) + ":" +
           std::to_string(p.lTop) + ":" + std::to_string(p.lLeft) + ":" + std::to_string(p.lHeight) + ":" +
           std::to_string(p.lWidth) + ":" + gsTask_Parameters[iSlot];
}

// The file's lines as the writer writes them from the current values.
std::vector<std::string> msAdmin_Lines() {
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
    // Slots are numbered from 1, and one whose iTask is -1 is free, so the file holds none, one or
    // two WIND lines.
    for (int iSlot = 1; iSlot <= 2; ++iSlot)
        if (gTask_Window_Placements[iSlot].iTask != -1)
            lines.push_back(mWindow_Line(iSlot));
    lines.push_back("CARD:" + std::to_string(giCard_Type));
    lines.push_back("MEET:" + std::to_string(giCompetition_Year) + ":" + gsCompetition_Name + ":" +
                    gsCompetition_Detail);
    lines.push_back(std::string("AURF:") + (gbAURF ? "Yes" : "No"));
    lines.push_back("FLAG:" + gsFlag_Folder);
    // Without a serial port neither line is written. The damage scan does not ask for missing
    // keys, so their absence is not told as damage.
    if (gSerial_Interface.iCom_Port > 0) {
        lines.push_back("COMM:" + std::to_string(gSerial_Interface.iCom_Port));
        lines.push_back("COMSET:" + gsSerial_Settings);
    }
    lines.push_back("FOLLOW:" + std::to_string(giFollow_Oneself_Minutes));

    return lines;
}

// The keys the damage scan accepts; a key that mApply knows but this list lacks would be told as
// not a setting. The order here is also the order in which the damage message names the settings.
const char* const kAdmin_Keys[] = {"TASK",
                                   "PORT",
                                   "SOURCE",
                                   "FOLDER",
                                   "TLY_IP",
                                   "TLY_NAME",
                                   "TLY_IP_PREVIOUS",
                                   "TLY_NAME_PREVIOUS",
                                   "PLATFORM",
                                   "WIND",
                                   "CARD",
                                   "MEET",
                                   "AURF",
                                   "FLAG",
                                   "COMM",
                                   "COMSET",
                                   "FOLLOW"};

bool mbAdmin_Key(const std::string& sKey) {
    return std::find(std::begin(kAdmin_Keys), std::end(kAdmin_Keys), sKey) != std::end(kAdmin_Keys);
}

// Each key with its lines as the writer would write them now, "" for a key it leaves out.
std::map<std::string, std::string> mSettings_as_Written() {
    std::map<std::string, std::string> settings;
    for (std::string sLine : msAdmin_Lines()) {
        const std::string sKey = sLine.substr(0, sLine.find(':'));
        std::string& sLines = settings[sKey];
        // Both WIND lines fall under one key, so they are joined with ", " and compared as one
        // text.
        sLines += (sLines.empty() ? "" : ", ") + sLine;
    }
    return settings;
}

// The text as a message shows it: quoted, and cut when long.
std::string msShown(const std::string& sText) {
    return "\"" + (sText.size() > 24 ? sText.substr(0, 24) + "..." : sText) + "\"";
}

// A number as the writer writes it (a minus sign when negative and digits only) within the range.
bool mbWritten_Number(const std::string& sText, long long lLowest, long long lHighest) {
    // The index of the first digit: 1 after a minus sign, else 0. With "-" alone the size is not
    // above it, so the text is refused.
    const std::size_t iDigits = !sText.empty() && sText[0] == '-' ? 1 : 0;
    // At most 12 digits are let through, which keeps std::stoll from overflowing; "+5" and "5.0"
    // fail on their characters.
    if (sText.size() <= iDigits || sText.size() - iDigits > 12 ||
        sText.find_first_not_of("0123456789", iDigits) != std::string::npos)
        return false;
    const long long lValue = std::stoll(sText);
    return lValue >= lLowest && lValue <= lHighest;
}

// Why the value of a setting's line is not one the writer writes, or "" when it is.
std::string msValue_Damage(const std::string& sKey, std::string sValue) {
    // Gives an empty text when the number is within its range, else the words that follow the key
    // in the finding, such as "12" is not a task number (0 to 11).
    auto number = [](const std::string& sText, long long lLowest, long long lHighest, const char* sWhat) {
        if (mbWritten_Number(sText, lLowest, lHighest))
            return std::string();
        return msShown(sText) + " is not " + sWhat + " (" + std::to_string(lLowest) + " to " +
               std::to_string(lHighest) + ")";
    };
    if (sKey == "TASK")
        return number(sValue, 0, 11, "a task number");
    if (sKey == "PORT")
        return number(sValue, kLowest_TCP_Port, kHighest_TCP_Port, "a port of the valid range");
    if (sKey == "SOURCE")
        return sValue == "NET" || sValue == "FOLDER" ? "" : msShown(sValue) + " is neither NET nor FOLDER";
    if (sKey == "WIND") {
        struct Field {
            const char* sWhat;
            long long lLowest, lHighest;
        };
        // In the order of mWindow_Line. A task of -1 is damage here because the writer leaves free
        // slots out; the other limits are those of the variables the values go into. The
        // parameters after the width are not checked.
        const Field fields[] = {{"a task number", 0, 11},
                                {"a window state", 0, 2},
                                {"a window top", INT32_MIN, INT32_MAX},
                                {"a window left", INT32_MIN, INT32_MAX},
                                {"a window height", INT32_MIN, INT32_MAX},
                                {"a window width", INT32_MIN, INT32_MAX}};
        // Each pass takes the next field off sValue, and the first bad one ends the check.
        for (const Field& f : fields) {
            std::string sWhy = number(gsParseColon(sValue), f.lLowest, f.lHighest, f.sWhat);
            if (!sWhy.empty())
                return sWhy;
        }
        return {};
    }
    if (sKey == "CARD")
        return number(sValue, INT16_MIN, INT16_MAX, "a card type");
    // Only the year is checked, against the range mApply_Meet accepts; name and detail are free
    // text.
    if (sKey == "MEET")
        return number(gsParseColon(sValue), 1900, 3000, "a year");
    // Compared without regard to case, as mApply reads it.
    if (sKey == "AURF")
        return mUpper(sValue) == "YES" || mUpper(sValue) == "NO" ? ""
                                                                 : msShown(sValue) + " is neither Yes nor No";
    if (sKey == "COMM")
        return number(sValue, 1, INT16_MAX, "a serial port number");
    if (sKey == "FOLLOW")
        return number(sValue, 2, 3, "a follow-oneself time in minutes");
    // The remaining settings, such as FOLDER or TLY_NAME, are free text with no form to check.
    return {};
}

// What in the file the writer cannot have written: each finding names its line. The keys of the
// settings on damaged lines are collected in keys.
std::vector<std::string> mAdmin_File_Damage(const std::string& data, std::set<std::string>& keys) {
    std::vector<std::string> findings;
    if (data.empty()) {
        findings.push_back("it is empty");
        return findings;
    }
    std::map<std::string, std::size_t> seen; // key: its first line
    std::size_t iLine = 0, iEmpty = 0, iWind = 0;
    bool bEmpty_Told = false;
    // A cut line is looked at as if it were whole, and then told as cut.
    const bool bCut = data.back() != '\n';
    const std::size_t iCut_Line = 1 + static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n'));
    std::string sBroken = gsScan_Lines(
        bCut ? data + "\r\n" : data,
        [&](const std::string& sWhere, const std::string& sLine) -> std::string {
            ++iLine;
            std::string sValue = sLine;
            const std::string sKey = gsParseColon(sValue);
            const bool bKey = mbAdmin_Key(sKey);
            // Notes the finding with its place, and the key when it is a known one, so that the
            // message can say what became of that setting.
            auto finding = [&](const std::string& sWhat) {
                findings.push_back(sWhere + ": " + sWhat);
                if (bKey)
                    keys.insert(sKey);
            };
            if (bCut && iLine == iCut_Line)
                finding("it has no line end: the file was cut short");
            if (sLine.empty()) {
                // Keeps the first empty line's number, with 0 for none. It is told when a line
                // with text follows, so empty lines at the end of the file are not damage.
                iEmpty = iEmpty ? iEmpty : iLine;
                return {};
            }
            if (iEmpty && !bEmpty_Told) {
                findings.push_back(
                    "line " + std::to_string(iEmpty) +
                    " is empty: the reading stopped there and the lines after it were not read");
                bEmpty_Told = true;
            }
            // The bytes must be unsigned: with a signed char the bytes from 0x80 up, as in
            // accented letters, would be negative and pass for control characters. A tab (0x09)
            // does count as damage.
            for (unsigned char c : sLine)
                if (c < 0x20 || c == 0x7F) {
                    char sByte[8];
                    std::snprintf(sByte, sizeof sByte, "0x%02X", c);
                    finding(std::string("it holds a byte that is not text (") + sByte + ")");
                    // A finding ends the checks of its line here, so a damaged byte is not told
                    // again as an unknown key or a bad value.
                    return {};
                }
            if (!bKey) {
                finding(msShown(sKey) + " is not a setting of this file; the line was skipped");
                return {};
            }
            if (sLine.find(':') == std::string::npos) {
                finding(sKey + " has no \":\" and so no value");
                return {};
            }
            // emplace leaves an existing entry alone, so a third line with the same key still
            // names the first one. WIND is exempt because two windows may be stored.
            auto first = seen.emplace(sKey, iLine);
            if (!first.second && sKey != "WIND") {
                finding(sKey + " again (line " + std::to_string(first.first->second) +
                        " has it too); the later line was taken");
                return {};
            }
            // There are two window slots, so the reading has no place for a third line.
            if (sKey == "WIND" && ++iWind > 2) {
                finding("a third WIND line; it was not taken");
                return {};
            }
            const std::string sWhy = msValue_Damage(sKey, sValue);
            if (!sWhy.empty())
                finding(sKey + " " + sWhy);
            return {};
        },
        true);
    // The callback answers with an empty text on every path, so a text here is gsScan_Lines' own
    // finding.
    if (!sBroken.empty())
        findings.push_back(sBroken);
    return findings;
}

// One message for a damaged file: its name, what is wrong where, which settings named on those
// lines took their defaults and which were read as what. The file is moved aside, so the next
// save does not replace it.
void mReport_Damaged_Admin_File(const std::vector<std::string>& findings, const std::set<std::string>& keys,
                                const std::map<std::string, std::string>& before,
                                const std::optional<EngineError>& stopped, bool bEmpty) {
    const std::map<std::string, std::string> after = mSettings_as_Written();
    auto lines_of = [](const std::map<std::string, std::string>& settings, const std::string& sKey) {
        auto it = settings.find(sKey);
        return it == settings.end() ? std::string() : it->second;
    };
    std::string sDefaults, sRead;
    for (const char* sKey : kAdmin_Keys) {
        if (!keys.count(sKey))
            continue;
        const std::string sNow = lines_of(after, sKey);
        if (sNow == lines_of(before, sKey))
            sDefaults += (sDefaults.empty() ? "" : ", ") + std::string(sKey);
        else
            sRead += (sRead.empty() ? "" : ", ") + (sNow.empty() ? std::string(sKey) + " none" : sNow);
    }
    std::string sText = "Admin File Name: " + gsAdmin_File + "\nThe file is damaged:";
    const std::size_t kShown = 8;
    // Shows eight findings at most; with 11 the message ends in "and 3 more damaged lines".
    for (std::size_t i = 0; i < findings.size() && i < kShown; ++i)
        sText += "\n" + findings[i];
    if (findings.size() > kShown)
        sText += "\nand " + std::to_string(findings.size() - kShown) + " more damaged lines";
    if (bEmpty) {
        sText += "\nEvery setting took its default.";
    } else {
        if (!sDefaults.empty())
            sText += "\nThese settings took their defaults: " + sDefaults + ".";
        if (!sRead.empty())
            sText += "\nThese settings on those lines were read as: " + sRead + ".";
        sText += "\nThe other settings were read from it.";
    }
    sText += "\n" + gsSet_Damaged_File_Aside(gsAdmin_File);
    // A reading that was stopped has an error to report along with the text; otherwise the text
    // goes into a plain error box. Both carry the same message kind.
    if (stopped)
        gReport_Error(kRead_Where, *stopped, sText, CompetitionMessage::Damaged_File);
    else
        gShow_Error_Box(std::string("ERROR in procedure ") + kRead_Where, sText,
                        CompetitionMessage::Damaged_File);
}

} // namespace

// A missing file is no error: the settings keep the values they have. No EngineError or
// std::exception leaves this routine; both are reported.
void mRead_Admin_File() {
    if (gsAdmin_File.empty() || !gbFile_Exists(gsAdmin_File))
        return;
    try {
        // Has to be taken before the first mApply, since the message later tells defaults from
        // read values by this copy.
        const std::map<std::string, std::string> before = mSettings_as_Written();
        std::string data;
        EngineError error{};
        // A file that cannot be read is not treated as damaged: it is reported and left in its
        // place.
        if (!gbRead_File_Bytes(gsAdmin_File, data, error)) {
            gReport_Error(kRead_Where, error, "No setting was taken from it.");
            return;
        }
        const std::vector<std::string> lines = gText_Lines(data);
        std::size_t iRead = 0;
        std::optional<EngineError> stopped;
        // Caught here rather than by the outer handler, so that the settings of earlier lines stay
        // and the damage scan still runs.
        try {
            for (; iRead < lines.size() && !lines[iRead].empty(); ++iRead) {
                std::string sValue = lines[iRead];
                std::string sKey = gsParseColon(sValue);
                mApply(sKey, sValue);
            }
        } catch (const EngineError& e) {
            stopped = e;
        }
        std::set<std::string> keys;
        std::vector<std::string> findings = mAdmin_File_Damage(data, keys);
        if (findings.empty() && !stopped)
            return;
        // Put first, so that the limit on shown findings cannot hide where the reading stopped.
        if (stopped)
            findings.insert(findings.begin(), "line " + std::to_string(iRead + 1) +
                                                  ": the reading stopped there, and the lines after it "
                                                  "were not read");
        // Settings on lines the reading did not reach took nothing from the file either.
        for (std::size_t i = iRead; i < lines.size(); ++i) {
            std::string sValue = lines[i];
            std::string sKey = gsParseColon(sValue);
            if (mbAdmin_Key(sKey))
                keys.insert(sKey);
        }
        mReport_Damaged_Admin_File(findings, keys, before, stopped, data.empty());
    } catch (const EngineError& e) {
        gReport_Error(kRead_Where, e);
    } catch (const std::exception& e) {
        gReport_Error(kRead_Where, 5, e.what());
    }
}

// Fills the first free slot, the one whose iTask is -1, and uses up sData as it goes. When both
// are taken it does nothing, so the slots must be cleared before another set of windows is read.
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
        // What is left after six fields, colons included, is the task's parameter text.
        gsTask_Parameters[iSlot] = sData;
        return;
    }
}

// Without a file name there is nothing to save to. The result may come after this routine has
// returned, so both callbacks hold their own copy of the path and the save's number; gsAdmin_File
// may name another file by then.
void gWrite_Admin_File() {
    if (gsAdmin_File.empty())
        return;
    EngineError error{};
    // On a share the save is written apart, and its outcome told when it comes.
    const ContentNumber iSave = giNew_Content();
    const auto failed = [sPath = gsAdmin_File, iSave](const EngineError& e) {
        gReport_Write_Error(kWrite_Where, e, "Admin File Name", sPath, iSave);
    };
    // A false answer is a failure known at once and is told here; the same handler is passed in
    // for one that comes later.
    if (!gbWrite_Text_Lines(
            gsAdmin_File, msAdmin_Lines(), error,
            [sPath = gsAdmin_File, iSave] { gStation_File_Saved(sPath, iSave); }, failed))
        failed(error);
}

// Gives both slots the default placement; mParse_Window_Coordinate_Data fills a slot only while
// its iTask is -1.
void gClear_TaskWindow_Coordinates() {
    for (int iSlot = 1; iSlot <= 2; ++iSlot)
        gTask_Window_Placements[iSlot] = TaskWindowPlacement{};
}

} // namespace ty
