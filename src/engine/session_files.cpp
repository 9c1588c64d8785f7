#include "engine/session_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/colon_fields.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/lift_order.h"
#include "engine/lift_sequence.h"
#include "engine/officials_roster.h"
#include "engine/pending_saves.h"
#include "engine/saved_contents.h"
#include "engine/session_names.h"
#include "engine/text_files.h"
#include "engine/text_utilities.h"

namespace ty {

namespace {

// Whether sPath is there to be read: false with error left clear when it is not; false with the
// error when its folder cannot be asked now (its disk or share failed, went or does not answer).
bool mbFile_There(const std::string& sPath, EngineError& error) {
    int iErr = 0;
    if (!gbLook_For_File(sPath, iErr, error))
        return false;
    if (iErr == 0 || gbFile_Missing_Error(iErr)) {
        error = {};
        return iErr == 0;
    }
    if (iErr == EIO)
        error = {57, std::string("Device I/O error (") + std::strerror(iErr) + ")"};
    else
        error = {68, std::string("Device unavailable (") + std::strerror(iErr) + ")"};
    return false;
}

// The open group as it was read: which session's files it came from and the athletes beyond
// the platform's 50, which its files keep.
struct OpenGroup {
    bool bKnown = false;
    int16_t iSession = 0;
    std::string sPlatform;
    std::vector<AthleteRecord> overflow;
    bool bEmpty = false; // its "_D" file held no athlete
};
OpenGroup mOpen_Group;

const char* const kVARN = "Please correct the problem or go find Varn.";

// The box of the private file procedures.
// The consequence, when given, follows after the file's name.
void mFile_Error(const std::string& sProcedure, const std::string& sPath, const EngineError& error,
                 const std::string& sConsequence = {},
                 CompetitionMessage message = CompetitionMessage::None) {
    if (error.bTold)
        return;
    std::string sText;
    if (error.iNumber == 76)
        sText = "Path " + sPath + " not found!!\r\n\r\n" + kVARN;
    else if (error.iNumber == 55)
        sText = "File " + sPath + " already open!!\r\n\r\n" + kVARN;
    else
        sText = "Error number " + std::to_string(error.iNumber) + ": " + error.sDescription;
    if (!sConsequence.empty())
        sText += "\r\n\r\nFile: " + sPath + "\r\n" + sConsequence;
    gShow_Error_Box("ERROR in procedure 'TallyMaster: " + sProcedure + "'", sText, message);
}

void mPublic_Error(const std::string& sProcedure, int iNumber, const std::string& sDescription) {
    gReport_Error("TallyMaster: " + sProcedure, iNumber, sDescription);
}

// Refuses a session name that cannot safely name a file of the data folder.
bool mbName_Accepted(const std::string& sProcedure, long lSession, const std::string& sPlatform) {
    std::string sWhy;
    if (gbValid_Session_Name(lSession, sPlatform, sWhy))
        return true;
    mPublic_Error(sProcedure, 75, "Session refused: " + sWhy);
    return false;
}

std::string mSession_File(int16_t iSession, const std::string& sPlatform, const char* sSuffix) {
    return gsSession_FileName(iSession, sPlatform, gsData_Folder, sSuffix);
}

bool mbHas_Athlete(const std::vector<AthleteRecord>& athletes) {
    return std::any_of(athletes.begin(), athletes.end(),
                       [](const AthleteRecord& a) { return !a.sDisplay_Name.empty(); });
}

// Why a file of one record a line, iFields fields joined by ':', is not as its writer leaves it
// (every line ended by CR LF), or "" when it is whole; its lines go into lines as far as they are
// whole. An empty file is a list without entries.
std::string msRecord_File_Damage(const std::string& data, long iFields, std::vector<std::string>& lines) {
    return gsScan_Lines(data, [&](const std::string& sWhere, const std::string& sLine) -> std::string {
        auto nColons = std::count(sLine.begin(), sLine.end(), ':');
        if (!sLine.empty() && nColons != iFields - 1)
            return sWhere + " holds " + std::to_string(nColons + 1) + " fields where " +
                   std::to_string(iFields) + " are written";
        lines.push_back(sLine);
        return {};
    });
}

// A damaged file that the program writes again later is moved aside first, so the damaged
// content is never replaced. One message names the file, the damage and what was done.
void mDamaged_File(const std::string& sPath, const std::string& sDamage, const std::string& sConsequence) {
    std::string sWhy;
    std::string sKept = gsKeep_Damaged_File(sPath, sWhy);
    gShow_Error_Box("TallyMaster: damaged file " + sPath,
                    sPath + " is damaged: " + sDamage + ".\r\n\r\nIt was not read; " +
                        (sKept.empty() ? "it could not be moved aside (" + sWhy + ")"
                                       : "it is kept as " + sKept + " for inspection") +
                        ". " + sConsequence,
                    CompetitionMessage::Damaged_File);
}

// Reads a duty-roster or officials file with the one-row rule on the given key. The array
// changes only when the whole file was read.
template <class T, class Parse, class Key>
bool mbRead_Record_Lines(const std::string& sProcedure, const std::string& sPath, std::vector<T>& target,
                         Parse parse, Key bKey_Used, long iFields, const std::string& sConsequence) {
    std::string data;
    EngineError error;
    if (!gbRead_File_Bytes(sPath, data, error)) {
        mFile_Error(sProcedure, sPath, error, sConsequence);
        return false;
    }
    std::vector<std::string> lines;
    std::string sDamage = msRecord_File_Damage(data, iFields, lines);
    if (!sDamage.empty())
        lines.clear();
    std::vector<T> rows(1);
    std::size_t i = 0;
    for (std::size_t iLine = 0; sDamage.empty() && iLine < lines.size(); ++iLine) {
        std::string sLine = lines[iLine];
        if (sLine.empty())
            continue;
        if (bKey_Used(rows[0]) || i > 0) {
            ++i;
            rows.resize(i + 1);
        }
        T record{};
        std::string sWhy;
        parse(sLine, record, &sWhy);
        if (!sWhy.empty())
            sDamage = "line " + std::to_string(iLine + 1) + ": " + sWhy;
        rows[i] = record;
    }
    if (!sDamage.empty()) {
        mDamaged_File(sPath, sDamage, sConsequence);
        return false;
    }
    target = std::move(rows);
    return true;
}

bool mRead_Duty_Roster_File(const std::string& sPath, std::vector<DutyRecord>& roster) {
    return mbRead_Record_Lines(
        "mRead_Duty_Roster_File", sPath, roster,
        [](std::string& s, DutyRecord& d, std::string* psWhy) { gExtract_Duty_from_String(s, d, psWhy); },
        [](const DutyRecord& d) { return !d.sTitle.empty(); }, 7,
        "No duty was taken from it; the list on the master stays as it was.");
}

bool mRead_Officials_File(const std::string& sPath, std::vector<TechnicalOfficialRecord>& officials) {
    return mbRead_Record_Lines(
        "mRead_Officials_File", sPath, officials,
        [](std::string& s, TechnicalOfficialRecord& o, std::string* psWhy) {
            gExtract_Official_from_String(s, o, psWhy);
        },
        [](const TechnicalOfficialRecord& o) { return !o.sFamily_Name.empty(); }, 9,
        "No official was taken from it; the list on the master stays as it was.");
}

// Records are checked and not kept: nothing in the system reads them.
void mRead_Record_File(const std::string& sPath) {
    std::vector<std::string> lines;
    EngineError error;
    if (!gbRead_Text_Lines(sPath, lines, error)) {
        mFile_Error("mRead_Record_File", sPath, error, "The records were not read.");
        return;
    }
    int iLine = 0;
    for (std::string sLine : lines) {
        ++iLine;
        if (sLine.empty())
            continue;
        RecordEntry entry;
        entry.sField_1 = gsParseColon(sLine);
        entry.sField_2 = gsParseColon(sLine);
        entry.sKind = gsParseColon(sLine);
        entry.sField_4 = gsParseColon(sLine);
        entry.sField_5 = gsParseColon(sLine);
        entry.sField_6 = gsParseColon(sLine);
        entry.sField_7 = gsParseColon(sLine);
        entry.sField_8 = gsParseColon(sLine);
        std::string sValue = gsParseColon(sLine);
        std::string sDate_1 = gsParseColon(sLine);
        std::string sDate_2 = gsParseColon(sLine);
        entry.sField_12 = gsParseColon(sLine);
        if (!gbIs_Numeric(sValue) || !gbText_to_Date(sDate_1, entry.dtDate_1) ||
            !gbText_to_Date(sDate_2, entry.dtDate_2)) {
            mFile_Error("mRead_Record_File", sPath, EngineError{13, "Type mismatch"},
                        "Line " + std::to_string(iLine) +
                            " is not a record; the records after it were not read.",
                        CompetitionMessage::Damaged_File);
            return;
        }
        entry.sngValue = static_cast<float>(gdblVal(sValue));
    }
}

// What a write saves, so that it can be written again from memory when it fails. None for an
// upload received for a session that is not open: memory does not keep it.
struct SaveMark {
    std::optional<SaveTarget> target;
    int16_t iSession = 0;
    std::string sPlatform;
};

template <class T, class Used, class ToText>
bool mbWrite_Record_Lines(const std::string& sProcedure, const std::string& sPath, const std::vector<T>& rows,
                          Used bUsed, ToText to_text, const SaveMark& mark) {
    if (gbDemo_Mode)
        return true;
    std::vector<std::string> lines;
    for (const T& row : rows)
        if (bUsed(row))
            lines.push_back(to_text(row));
    if (mark.target)
        gSaves_Begin({{*mark.target, mark.iSession, mark.sPlatform, sPath}});
    // Its answer may come after newer saves of the file: it answers for this content alone.
    const ContentNumber iContent = giNew_Content();
    const auto failed = [sProcedure, sPath, mark, iContent](const EngineError& error) {
        if (mark.target)
            gSave_Failed(*mark.target, mark.iSession, mark.sPlatform, sPath, error, iContent);
        else
            mFile_Error(sProcedure, sPath, error,
                        "The upload was not stored: the file keeps what it held. Send it again once the "
                        "folder can be written.",
                        CompetitionMessage::File_Not_Saved);
    };
    EngineError error;
    auto bAnswered = std::make_shared<bool>(false);
    // Saved once renamed: the folder's flush that follows may take long on a slow disk.
    if (!gbWrite_Text_Lines(
            sPath, lines, error,
            [sPath, bAnswered, iContent] {
                *bAnswered = true;
                gSave_Succeeded(sPath, iContent);
            },
            [failed, bAnswered](const EngineError& e) {
                *bAnswered = true;
                failed(e);
            })) {
        failed(error);
        return false;
    }
    // Taken over by the station: written in its turn, named not saved until then.
    if (!*bAnswered && mark.target)
        gSave_Handed_Over(sPath, iContent);
    return true;
}

bool mWrite_Session_File(const std::string& sPath, const std::vector<AthleteRecord>& athletes,
                         const SaveMark& mark) {
    return mbWrite_Record_Lines(
        "mWrite_Session_File", sPath, athletes,
        [](const AthleteRecord& a) { return !a.sDisplay_Name.empty(); },
        [](const AthleteRecord& a) {
            std::string s;
            gWrite_Athlete_Data_to_String(a, s);
            return s;
        },
        mark);
}

bool mWrite_Duty_Roster_File(const std::string& sPath, const std::vector<DutyRecord>& roster,
                             const SaveMark& mark) {
    return mbWrite_Record_Lines(
        "mWrite_Duty_Roster_File", sPath, roster, [](const DutyRecord& d) { return !d.sTitle.empty(); },
        gsDuty_to_String, mark);
}

bool mWrite_Tech_Official_File(const std::string& sPath,
                               const std::vector<TechnicalOfficialRecord>& officials, const SaveMark& mark) {
    return mbWrite_Record_Lines(
        "mWrite_Tech_Official_File", sPath, officials,
        [](const TechnicalOfficialRecord& o) { return !o.sFamily_Name.empty(); }, gsOfficial_to_String, mark);
}

// The open group as its files hold it: the platform's athletes, then those beyond the 50th.
std::vector<AthleteRecord> mGroup_to_Store(int16_t iSession, const std::string& sPlatform) {
    std::vector<AthleteRecord> rows = gCURRENT;
    if (mOpen_Group.bKnown && mOpen_Group.iSession == iSession && mOpen_Group.sPlatform == sPlatform)
        for (const AthleteRecord& extra : mOpen_Group.overflow) {
            bool bOn_Platform = std::any_of(rows.begin(), rows.end(), [&](const AthleteRecord& a) {
                return !a.sDisplay_Name.empty() && a.iStart_Number == extra.iStart_Number;
            });
            if (!bOn_Platform)
                rows.push_back(extra);
        }
    return rows;
}

// Whether gCURRENT may be written as the named session's group: it must hold athletes, and
// be the group read from that session's files or, when built otherwise, hold only its athletes.
bool mbGroup_Belongs_To(const std::string& sProcedure, int16_t iSession, const std::string& sPlatform) {
    if (!mbHas_Athlete(gCURRENT)) {
        mPublic_Error(sProcedure, 5,
                      "The group on the platform holds no athlete; the file of session " +
                          std::to_string(iSession) + " " + sPlatform + " is kept as it is.");
        return false;
    }
    if (mOpen_Group.bKnown && mOpen_Group.iSession == iSession && mOpen_Group.sPlatform == sPlatform)
        return true;
    bool bAll_Own = std::all_of(gCURRENT.begin(), gCURRENT.end(), [&](const AthleteRecord& a) {
        return a.sDisplay_Name.empty() || (a.iSession == iSession && a.sPlatform == sPlatform);
    });
    if (!bAll_Own) {
        mPublic_Error(sProcedure, 5,
                      "The group on the platform is not session " + std::to_string(iSession) + " " +
                          sPlatform + "; its file is kept as it is.");
        return false;
    }
    return true;
}

// Loads the queue from its file and lets it drain: entries saved before a restart are sent
// without waiting for the next change.
template <class T, class Key>
void mRead_Queue(const std::string& sPath, std::vector<T>& queue, bool& bPending, Key bKey_Used,
                 bool (*read)(const std::string&, std::vector<T>&)) {
    if (!gbFile_Exists(sPath) || !read(sPath, queue))
        return;
    if (std::any_of(queue.begin(), queue.end(), bKey_Used))
        bPending = true;
}

// Records, roster, queues and officials, each when its file is there. Closing the session
// writes the roster and the officials back, so they are read whenever a session opens.
void mRead_Officials_of_Session() {
    std::string sPath = mSession_File(giSession_Number, gsSession_Platform, "_R");
    if (gbFile_Exists(sPath))
        mRead_Record_File(sPath);
    sPath = mSession_File(giSession_Number, gsSession_Platform, "_J");
    if (gbFile_Exists(sPath))
        mRead_Duty_Roster_File(sPath, gDuty_Roster);
    mRead_Queue(
        mSession_File(giSession_Number, gsSession_Platform, "_U"), gDuty_Update_Pending,
        gbDuty_Update_Pending, [](const DutyRecord& d) { return !d.sTitle.empty(); }, mRead_Duty_Roster_File);
    // The list belongs to no session: while its save waits, memory's is newer than the file's.
    sPath = gsData_Folder_File(gsOFFICIALS_FILE_NAME);
    const std::vector<std::string> pending = gPending_Save_Files();
    if (gbFile_Exists(sPath) && std::find(pending.begin(), pending.end(), sPath) == pending.end())
        mRead_Officials_File(sPath, gTechnical_Officials);
    mRead_Queue(
        mSession_File(giSession_Number, gsSession_Platform, "_T"), gOfficials_Update_Pending,
        gbOfficials_Update_Pending, [](const TechnicalOfficialRecord& o) { return !o.sFamily_Name.empty(); },
        mRead_Officials_File);
}

// Every field of an athlete line is followed by ':'. A line of more fields than an athlete has
// holds a stray ':', which shifts every field after it: "" when the line has no more than 77.
std::string msExtra_Fields(const std::string& sWhere, const std::string& sLine) {
    const auto nFields = std::count(sLine.begin(), sLine.end(), ':');
    if (nFields <= giATHLETE_FIELDS)
        return {};
    return sWhere + " holds " + std::to_string(nFields) + " fields where an athlete has " +
           std::to_string(giATHLETE_FIELDS);
}

// Why a group file ("_D" or "_B") is not as a writer leaves it, or "" when it is whole: every
// line ended (by CR LF, or by LF alone as a hand or another program may leave it), no control
// byte inside a line (fields are separated by ':', never by a tab), no line of more fields than
// an athlete has, every line readable as an athlete. A line of fewer than 77 fields is whole: the
// Director writes such lines. The athletes of the lines before any damage go into athletes by
// the reader's row rule.
std::string msGroup_File_Damage(const std::string& data, std::vector<AthleteRecord>& athletes) {
    athletes.assign(1, AthleteRecord{});
    std::size_t i = 0;
    return gsScan_Lines(
        data,
        [&](const std::string& sWhere, const std::string& sLine) -> std::string {
            if (sLine.empty())
                return {};
            const std::string sByte = gsControl_Byte(sLine);
            if (!sByte.empty())
                return sWhere + " holds a byte that is not text (" + sByte + ")";
            if (std::string sExtra = msExtra_Fields(sWhere, sLine); !sExtra.empty())
                return sExtra;
            AthleteRecord athlete;
            std::string sWhy;
            if (!gExtract_Athlete_Data_from_String(sLine, athlete, &sWhy))
                return sWhere + ": " + sWhy;
            if (!athletes[0].sDisplay_Name.empty() || i > 0) {
                ++i;
                athletes.resize(i + 1);
            }
            athletes[i] = std::move(athlete);
            return {};
        },
        true);
}

// The companion group from its file. A damaged file is moved aside, so that no later save of the
// companion group writes over it, and the session goes on with an empty companion group.
void mRead_Companion_Group() {
    const std::string sPath = mSession_File(giSession_Number, gsSession_Platform, "_B");
    const std::string sConsequence = "The companion group was not read";
    std::vector<AthleteRecord> companion;
    std::string sDamage;
    const GroupRead read = mRead_Session_File(sPath, companion, sDamage, sConsequence + ".");
    if (read == GroupRead::Damaged)
        mDamaged_File(sPath, sDamage, sConsequence + ". The session goes on with an empty companion group.");
    gSESSION_B = read == GroupRead::Whole ? std::move(companion) : std::vector<AthleteRecord>(1);
}

// The rest of a session once its group is in gCURRENT: companion group, preparation, records,
// roster, queues and officials.
void mRead_Rest_of_Session() {
    mRead_Companion_Group();
    gbB_Session_Present = !gSESSION_B[0].sFamily_Name.empty() || gSESSION_B.size() > 1;
    mPrepare_Session();
    mRead_Officials_of_Session();
}

// Makes a group that was read whole the open one.
void mOpen(int16_t iSession, const std::string& sPlatform, std::vector<AthleteRecord>&& group) {
    giSession_Number = iSession;
    gsSession_Platform = sPlatform;
    gCURRENT = std::move(group);
    giAthlete_Count = static_cast<int16_t>(std::min<std::size_t>(gCURRENT.size(), INT16_MAX));
    mRead_Rest_of_Session();
}

// A session whose group file holds no athlete opens with none, and nothing of the previous
// group stays behind. Its roster and officials are read as for any session, or closing it would
// write them back empty.
void mOpen_Empty(int16_t iSession, const std::string& sPlatform) {
    giSession_Number = iSession;
    gsSession_Platform = sPlatform;
    gEmpty_Array(gCURRENT);
    gEmpty_Array(gSESSION_B);
    gEmpty_Array(gCOMBINED);
    gEmpty_Array(gLift_Sequence);
    gbB_Session_Present = false;
    giAthlete_Count = 0;
    gSet_Status();
    mOpen_Group = OpenGroup{true, iSession, sPlatform, {}, true};
    mRead_Officials_of_Session();
}

// The open session was read without athletes and has none still: its files have nothing to keep.
bool mbStill_Empty(int16_t iSession, const std::string& sPlatform) {
    return mOpen_Group.bKnown && mOpen_Group.bEmpty && mOpen_Group.iSession == iSession &&
           mOpen_Group.sPlatform == sPlatform && !mbHas_Athlete(gCURRENT);
}

// Why the working copy is not as its writer leaves it, or "" when it is whole. The writer puts
// one line of 77 fields ended by CR LF for each named athlete of one session, and nothing else:
// anything else is damage, and the group it holds may be short of athletes. The whole lines
// before the damage go into group.
std::string msWorking_Copy_Damage(const std::string& data, std::vector<AthleteRecord>& group) {
    group.clear();
    if (data.empty())
        return "it is empty";
    std::string sDamage =
        gsScan_Lines(data, [&](const std::string& sWhere, const std::string& sLine) -> std::string {
            const std::string sByte = gsControl_Byte(sLine);
            if (!sByte.empty())
                return sWhere + " holds a byte that is not text (" + sByte + ")";
            if (std::string sExtra = msExtra_Fields(sWhere, sLine); !sExtra.empty())
                return sExtra;
            auto nFields = std::count(sLine.begin(), sLine.end(), ':');
            if (nFields != giATHLETE_FIELDS)
                return sWhere + " holds " + std::to_string(nFields) + " of the " +
                       std::to_string(giATHLETE_FIELDS) + " fields of an athlete";
            AthleteRecord athlete;
            std::string sWhy;
            if (!gExtract_Athlete_Data_from_String(sLine, athlete, &sWhy))
                return sWhere + ": " + sWhy;
            if (athlete.sDisplay_Name.empty())
                return sWhere + " names no athlete";
            if (!group.empty() &&
                (athlete.iSession != group[0].iSession || athlete.sPlatform != group[0].sPlatform))
                return sWhere + " belongs to another session";
            group.push_back(std::move(athlete));
            return {};
        });
    if (!sDamage.empty())
        return sDamage;
    std::string sWhy;
    if (!gbValid_Session_Name_Text(group[0].iSession, group[0].sPlatform, sWhy))
        return "Session refused: " + sWhy;
    return {};
}

// The session number and platform that begin the file's first line, when it has them.
void mSession_Named_At_Start(const std::string& data, int16_t& iSession, std::string& sPlatform) {
    std::string sLine = data.substr(0, data.find_first_of("\r\n"));
    if (std::count(sLine.begin(), sLine.end(), ':') < 2)
        return;
    std::string sNumber = gsParseColon(sLine);
    std::string sName = gsParseColon(sLine);
    int16_t i = 0;
    if (gbIs_Numeric(sNumber) && gbCInt16(gdblVal(sNumber), i)) {
        iSession = i;
        sPlatform = sName;
    }
}

// The group file of the session a working copy names, as read when the session is resumed.
struct StoredGroup {
    std::string sPath;
    GroupRead read = GroupRead::Missing;
    std::string sDamage;
    std::vector<AthleteRecord> athletes; // with Damaged, those of the lines before the damage
};

// The start numbers of the stored athletes (rows with a display name, the ones every writer
// keeps) that the group lacks, each once, in file order: "start numbers 4, 5", or "" when none.
// Athletes are never taken out of a group during a session, so the working copy of a session
// holds every athlete its group file holds. Start numbers may be shared, so only their presence
// counts.
std::string msMissing_Start_Numbers(const std::vector<AthleteRecord>& stored,
                                    const std::vector<AthleteRecord>& group) {
    std::vector<int16_t> missing;
    for (const AthleteRecord& a : stored) {
        if (a.sDisplay_Name.empty() ||
            std::find(missing.begin(), missing.end(), a.iStart_Number) != missing.end())
            continue;
        if (std::none_of(group.begin(), group.end(), [&](const AthleteRecord& g) {
                return !g.sDisplay_Name.empty() && g.iStart_Number == a.iStart_Number;
            }))
            missing.push_back(a.iStart_Number);
    }
    if (missing.empty())
        return {};
    std::string sText = missing.size() == 1 ? "start number " : "start numbers ";
    for (std::size_t i = 0; i < missing.size(); ++i)
        sText += (i == 0 ? "" : ", ") + std::to_string(missing[i]);
    return sText;
}

// The working copy is damaged: it is never opened, and so never written over a session file.
// It is moved aside for inspection, and the session it was for is opened from its own group file
// when that file is whole. One message says which files, what is wrong and what was done.
bool mbOpen_Despite_Damaged_Copy(const std::string& sPath, const std::string& sDamage, int16_t iSession,
                                 const std::string& sPlatform, bool bNamed, StoredGroup& stored) {
    std::string sText =
        "The working copy " + sPath + " is damaged: " + sDamage + ".\r\n\r\nIt was not opened";
    std::string sWhy_Kept;
    std::string sKept = gsKeep_Damaged_File(sPath, sWhy_Kept);
    if (sKept.empty()) {
        gShow_Error_Box("TallyMaster: damaged file " + sPath,
                        sText + ", and it could not be moved aside (" + sWhy_Kept +
                            "), so it stays as it is. No session was opened.",
                        CompetitionMessage::Damaged_File);
        return false;
    }
    sText += "; it is kept as " + sKept + " for inspection.\r\n\r\n";
    if (!bNamed) {
        gShow_Error_Box("TallyMaster: damaged file " + sPath,
                        sText + "It does not say which session was open, so no session was opened. "
                                "Open it again from the session manager.",
                        CompetitionMessage::Damaged_File);
        return false;
    }
    const std::string sSession = "Session " + std::to_string(iSession) + " " + sPlatform;
    std::string sNot_Opened = sSession + " was not opened: its file " + stored.sPath;
    switch (stored.read) {
    case GroupRead::Missing:
        sNot_Opened += " is missing.";
        break;
    case GroupRead::Unreadable:
        sNot_Opened += " cannot be read either.";
        break;
    case GroupRead::Damaged:
        sNot_Opened += " is damaged too: " + stored.sDamage + ". It is left as it is.";
        break;
    case GroupRead::Whole:
        if (!stored.athletes[0].sFamily_Name.empty()) {
            gShow_Error_Box("TallyMaster: damaged file " + sPath,
                            sText + sSession + " was opened from its file " + stored.sPath + " instead.",
                            CompetitionMessage::Damaged_File);
            mOpen(iSession, sPlatform, std::move(stored.athletes));
            gWrite_Current(); // a whole working copy again
            return true;
        }
        sNot_Opened += " holds no athlete.";
        break;
    }
    gShow_Error_Box("TallyMaster: damaged file " + sPath, sText + sNot_Opened,
                    CompetitionMessage::Damaged_File);
    return false;
}

// A whole working copy whose session's group file is damaged: the session goes on from the
// working copy, and the damaged file is moved aside first, so that the next save does not write
// over it. When it cannot be moved, nothing is opened and both files stay as they are.
bool mbResume_Beside_Damaged_Group(const std::string& sPath, int16_t iSession, const std::string& sPlatform,
                                   std::vector<AthleteRecord>&& group, const StoredGroup& stored) {
    const std::string sSession = "Session " + std::to_string(iSession) + " " + sPlatform;
    const std::string sText = stored.sPath + " is damaged: " + stored.sDamage + ".\r\n\r\nIt was not read";
    std::string sWhy_Kept;
    const std::string sKept = gsKeep_Damaged_File(stored.sPath, sWhy_Kept);
    if (sKept.empty()) {
        gShow_Error_Box("TallyMaster: damaged file " + stored.sPath,
                        sText + ", and it could not be moved aside (" + sWhy_Kept + "), so " + sSession +
                            " was not resumed: its next save would write over it. The working copy " + sPath +
                            " stays as it is.",
                        CompetitionMessage::Damaged_File);
        return false;
    }
    gShow_Error_Box("TallyMaster: damaged file " + stored.sPath,
                    sText + "; it is kept as " + sKept + " for inspection.\r\n\r\n" + sSession +
                        " was resumed from its working copy " + sPath + ", which holds every athlete that " +
                        "file still shows; the next save writes a new " + stored.sPath + ".",
                    CompetitionMessage::Damaged_File);
    mOpen(iSession, sPlatform, std::move(group));
    return true;
}

} // namespace

GroupRead mRead_Session_File(const std::string& sPath, std::vector<AthleteRecord>& athletes,
                             std::string& sDamage, const std::string& sConsequence,
                             const ReadFailureTold& fTold_Apart) {
    athletes.assign(1, AthleteRecord{});
    sDamage.clear();
    // A link, a FIFO or a device named as a group file is never opened: it is as damaged as a
    // file its writer would never leave, and is moved aside as one.
    if (const std::string sRefused = gsNot_Regular_File(sPath); !sRefused.empty()) {
        sDamage = "it " + sRefused;
        return GroupRead::Damaged;
    }
    if (!gbFile_Exists(sPath))
        return GroupRead::Missing;
    std::string data;
    EngineError error;
    if (!gbRead_File_Bytes(sPath, data, error)) {
        if (!fTold_Apart || !fTold_Apart(error))
            mFile_Error("mRead_Session_File", sPath, error, sConsequence);
        return GroupRead::Unreadable;
    }
    sDamage = msGroup_File_Damage(data, athletes);
    return sDamage.empty() ? GroupRead::Whole : GroupRead::Damaged;
}

GroupRead mRead_Session_File(const FolderFile& file, std::vector<AthleteRecord>& athletes,
                             std::string& sDamage, const std::string& sConsequence,
                             const ReadFailureTold& fTold_Apart) {
    athletes.assign(1, AthleteRecord{});
    sDamage.clear();
    if (!file.sRefused.empty()) {
        sDamage = "it " + file.sRefused;
        return GroupRead::Damaged;
    }
    // A folder that cannot be read now is as the look would find it: nothing there.
    if (EngineError unread; !file.bLooked || !gbData_Folder_May_Be_Read(file.sPath, unread) ||
                            !gbFile_Looked_There(file.sPath, file.iLook_Error))
        return GroupRead::Missing;
    if (!file.bRead) {
        if (!fTold_Apart || !fTold_Apart(file.error))
            mFile_Error("mRead_Session_File", file.sPath, file.error, sConsequence);
        return GroupRead::Unreadable;
    }
    gNote_Read_File(file.sPath, file.data);
    sDamage = msGroup_File_Damage(file.data, athletes);
    return sDamage.empty() ? GroupRead::Whole : GroupRead::Damaged;
}

void mPrepare_Session() {
    try {
        gCOMBINED.assign(1, AthleteRecord{});
        bool bFirst = true;
        for (const std::vector<AthleteRecord>* group : {&gCURRENT, &gSESSION_B})
            for (const AthleteRecord& a : *group)
                if (!a.sFamily_Name.empty()) {
                    if (bFirst)
                        gCOMBINED[0] = a;
                    else
                        gCOMBINED.push_back(a);
                    bFirst = false;
                }
        if (!gCOMBINED[0].sFamily_Name.empty())
            gCOMBINED.emplace_back();

        gSet_Status();

        mOpen_Group.bKnown = true;
        mOpen_Group.iSession = giSession_Number;
        mOpen_Group.sPlatform = gsSession_Platform;
        mOpen_Group.overflow.clear();
        mOpen_Group.bEmpty = false;
        if (giAthlete_Count > giMAX_GROUP_ATHLETES &&
            gCURRENT.size() > static_cast<std::size_t>(giMAX_GROUP_ATHLETES)) {
            std::string sLeft_Out;
            for (std::size_t i = giMAX_GROUP_ATHLETES; i < gCURRENT.size(); ++i)
                if (!gCURRENT[i].sDisplay_Name.empty()) {
                    mOpen_Group.overflow.push_back(gCURRENT[i]);
                    sLeft_Out += (sLeft_Out.empty() ? "" : ", ") + std::to_string(gCURRENT[i].iStart_Number);
                }
            gShow_Error_Box(
                "TallyMaster: session " + std::to_string(giSession_Number) + " " + gsSession_Platform,
                "The group holds " + std::to_string(giAthlete_Count) + " athletes; the platform takes " +
                    std::to_string(giMAX_GROUP_ATHLETES) +
                    ". These start numbers stay in the session file but are not on the platform: " +
                    sLeft_Out + ".");
            giAthlete_Count = giMAX_GROUP_ATHLETES;
            gCURRENT.resize(giMAX_GROUP_ATHLETES);
            gCURRENT.emplace_back();
        }

        gSet_Current_Athlete_Count();
        gCreate_Attempt_Sequence();
    } catch (const std::exception& e) {
        mPublic_Error("mPrepare_Session", 5, e.what());
    }
}

const std::vector<AthleteRecord>& gGroup_Overflow() {
    return mOpen_Group.overflow;
}

bool gRead_Current() {
    if (gbDemo_Mode)
        return false;
    try {
        std::string sPath = gsData_Folder_File(gsCURRENT_FILE_NAME);
        if (gsData_Folder.empty())
            return false;
        // A working copy that is a link, a FIFO or a device is never opened: it is damaged, and
        // is moved aside itself, never copied through.
        const std::string sRefused = gsNot_Regular_File(sPath);
        if (sRefused.empty() && !gbFile_Exists(sPath))
            return false;
        std::string data;
        EngineError error;
        std::vector<AthleteRecord> group;
        std::string sDamage;
        if (!sRefused.empty())
            sDamage = "it " + sRefused;
        else if (!gbRead_File_Bytes(sPath, data, error))
            sDamage =
                "it cannot be read (error " + std::to_string(error.iNumber) + ": " + error.sDescription + ")";
        else
            sDamage = msWorking_Copy_Damage(data, group);

        int16_t iSession = 0;
        std::string sPlatform;
        if (!group.empty()) {
            iSession = group[0].iSession;
            sPlatform = group[0].sPlatform;
        } else {
            mSession_Named_At_Start(data, iSession, sPlatform);
        }
        std::string sWhy;
        // By the name alone: a link named as the session's group file, wherever it points, is
        // never read through and is moved aside as damaged, so the session goes on from its copy.
        const bool bNamed = gbValid_Session_Name_Text(iSession, sPlatform, sWhy);

        // The session's own group file tells whether the working copy lost whole lines.
        StoredGroup stored;
        if (bNamed) {
            stored.sPath = mSession_File(iSession, sPlatform, "_D");
            stored.read =
                mRead_Session_File(stored.sPath, stored.athletes, stored.sDamage,
                                   sDamage.empty() ? "It could not be compared with the working copy " +
                                                         sPath + ", from which the session was resumed."
                                                   : std::string());
        }
        if (sDamage.empty() && (stored.read == GroupRead::Whole || stored.read == GroupRead::Damaged)) {
            const std::string sMissing = msMissing_Start_Numbers(stored.athletes, group);
            if (!sMissing.empty())
                sDamage = "it lacks " + sMissing + ", which " + stored.sPath + " holds";
        }
        if (!sDamage.empty())
            return mbOpen_Despite_Damaged_Copy(sPath, sDamage, iSession, sPlatform, bNamed, stored);
        if (stored.read == GroupRead::Damaged)
            return mbResume_Beside_Damaged_Group(sPath, iSession, sPlatform, std::move(group), stored);
        mOpen(iSession, sPlatform, std::move(group));
        return true;
    } catch (const std::exception& e) {
        mPublic_Error("gRead_Current", 5, e.what());
        return false;
    }
}

bool gRead_Session(int16_t iSession, const std::string& sPlatform) {
    if (gbDemo_Mode)
        return false;
    try {
        if (!mbName_Accepted("gRead_Session", iSession, sPlatform) || !gbData_Folder_Reachable())
            return false;
        std::string sPath = mSession_File(iSession, sPlatform, "_D");
        // A folder that does not answer, or fails, is told as such in its own box: the file may well
        // be there.
        EngineError unread{};
        if (!mbFile_There(sPath, unread)) {
            if (unread.iNumber != 0 || unread.bTold) {
                if (!unread.bTold)
                    gShow_Error_Box(kData_Folder_Not_Read_Title, gsData_Folder_Not_Read_Text(unread),
                                    CompetitionMessage::None);
                return false;
            }
            mPublic_Error("gRead_Session", 53, "File not found: " + sPath + "; no session was opened.");
            return false;
        }
        // Never part of a file, nor a damaged one: the open session, if any, stays as it was.
        const std::string sNot_Opened =
            "Session " + std::to_string(iSession) + " " + sPlatform + " was not opened";
        std::vector<AthleteRecord> group;
        std::string sDamage;
        const GroupRead read = mRead_Session_File(sPath, group, sDamage, sNot_Opened + ".");
        if (read == GroupRead::Damaged)
            gShow_Error_Box("TallyMaster: damaged file " + sPath,
                            sPath + " is damaged: " + sDamage + ".\r\n\r\n" + sNot_Opened +
                                "; the file is left as it is.",
                            CompetitionMessage::Damaged_File);
        if (read != GroupRead::Whole)
            return false;
        if (group[0].sFamily_Name.empty())
            mOpen_Empty(iSession, sPlatform);
        else
            mOpen(iSession, sPlatform, std::move(group));
        return true;
    } catch (const std::exception& e) {
        mPublic_Error("gRead_Session", 5, e.what());
        return false;
    }
}

bool gRead_Stored_Session(int16_t iSession, const std::string& sPlatform,
                          std::vector<AthleteRecord>& athletes) {
    if (gbDemo_Mode)
        return false;
    try {
        if (!mbName_Accepted("gRead_Stored_Session", iSession, sPlatform) || !gbData_Folder_Reachable())
            return false;
        std::string sPath = mSession_File(iSession, sPlatform, "_D");
        if (!gbFile_Exists(sPath))
            return false;
        std::vector<AthleteRecord> group;
        std::string sDamage;
        const GroupRead read = mRead_Session_File(sPath, group, sDamage, "The stored session was not read.");
        if (read == GroupRead::Damaged)
            gShow_Error_Box("TallyMaster: damaged file " + sPath,
                            sPath + " is damaged: " + sDamage +
                                ".\r\n\r\nThe stored session was not read; the file is left as it is.",
                            CompetitionMessage::Damaged_File);
        if (read != GroupRead::Whole)
            return false;
        athletes = std::move(group);
        return true;
    } catch (const std::exception& e) {
        mPublic_Error("gRead_Stored_Session", 5, e.what());
        return false;
    }
}

bool gRead_Stored_Duty_Roster(int16_t iSession, const std::string& sPlatform,
                              std::vector<DutyRecord>& roster) {
    if (gbDemo_Mode)
        return false;
    try {
        if (!mbName_Accepted("gRead_Stored_Duty_Roster", iSession, sPlatform))
            return false;
        std::string sPath = mSession_File(iSession, sPlatform, "_J");
        return gbFile_Exists(sPath) && mRead_Duty_Roster_File(sPath, roster);
    } catch (const std::exception& e) {
        mPublic_Error("gRead_Stored_Duty_Roster", 5, e.what());
        return false;
    }
}

bool gWrite_Current() {
    if (gbDemo_Mode)
        return true;
    try {
        if (gsData_Folder.empty()) {
            mPublic_Error("gWrite_Current", 76, "No data folder is set.");
            return false;
        }
        if (mbStill_Empty(giSession_Number, gsSession_Platform))
            return true; // no athlete to keep, and none lost
        if (!mbHas_Athlete(gCURRENT)) {
            mPublic_Error("gWrite_Current", 5,
                          "The group on the platform holds no athlete; nothing was written.");
            return false;
        }
        return mWrite_Session_File(gsData_Folder_File(gsCURRENT_FILE_NAME),
                                   mGroup_to_Store(giSession_Number, gsSession_Platform),
                                   {SaveTarget::Working_Copy, giSession_Number, gsSession_Platform});
    } catch (const std::exception& e) {
        mPublic_Error("gWrite_Current", 5, e.what());
        return false;
    }
}

bool gWrite_Session(int16_t iSession, const std::string& sPlatform, bool bCompanion, bool bReceived) {
    if (gbDemo_Mode)
        return true;
    try {
        if (!mbName_Accepted("gWrite_Session", iSession, sPlatform))
            return false;
        std::string sPath = mSession_File(iSession, sPlatform, bCompanion ? "_B" : "_D");
        if (bReceived)
            return mWrite_Session_File(sPath, bCompanion ? gPENDING_B : gPENDING, {});
        if (bCompanion)
            return mWrite_Session_File(sPath, gSESSION_B, {SaveTarget::Companion, iSession, sPlatform});
        if (mbStill_Empty(iSession, sPlatform))
            return true; // its file holds no athlete, as the group does
        if (!mbGroup_Belongs_To("gWrite_Session", iSession, sPlatform))
            return false;
        return mWrite_Session_File(sPath, mGroup_to_Store(iSession, sPlatform),
                                   {SaveTarget::Group, iSession, sPlatform});
    } catch (const std::exception& e) {
        mPublic_Error("gWrite_Session", 5, e.what());
        return false;
    }
}

std::vector<SaveUnderWay> gCurrent_and_Session_Saves(bool bCompanion) {
    if (gbDemo_Mode || gsData_Folder.empty())
        return {};
    return {{SaveTarget::Working_Copy, giSession_Number, gsSession_Platform,
             gsData_Folder_File(gsCURRENT_FILE_NAME)},
            {bCompanion ? SaveTarget::Companion : SaveTarget::Group, giSession_Number, gsSession_Platform,
             mSession_File(giSession_Number, gsSession_Platform, bCompanion ? "_B" : "_D")}};
}

void gWrite_Current_and_Session(bool bCompanion) {
    if (gbDemo_Mode)
        return;
    const GroupChange naming(bCompanion);
    const SavesTogether together;
    gWrite_Current();
    gWrite_Session(giSession_Number, gsSession_Platform, bCompanion, false);
}

bool gWrite_Technical_Officials(int16_t iSession, const std::string& sPlatform, bool bPending) {
    if (gbDemo_Mode)
        return true;
    try {
        std::vector<SaveUnderWay> both;
        if (bPending && !gsData_Folder.empty())
            both = {
                {SaveTarget::Official_Updates, iSession, sPlatform, mSession_File(iSession, sPlatform, "_T")},
                {SaveTarget::Officials, iSession, sPlatform, gsData_Folder_File(gsOFFICIALS_FILE_NAME)}};
        const SaveNaming naming(std::move(both));
        const SavesTogether together;
        bool bOK = true;
        if (bPending)
            bOK =
                mbName_Accepted("gWrite_Technical_Officials", iSession, sPlatform) &&
                mWrite_Tech_Official_File(mSession_File(iSession, sPlatform, "_T"), gOfficials_Update_Pending,
                                          {SaveTarget::Official_Updates, iSession, sPlatform});
        if (gsData_Folder.empty()) {
            mPublic_Error("gWrite_Technical_Officials", 76, "No data folder is set.");
            return false;
        }
        return mWrite_Tech_Official_File(gsData_Folder_File(gsOFFICIALS_FILE_NAME), gTechnical_Officials,
                                         {SaveTarget::Officials, iSession, sPlatform}) &&
               bOK;
    } catch (const std::exception& e) {
        mPublic_Error("gWrite_Technical_Officials", 5, e.what());
        return false;
    }
}

bool gWrite_Duty_Roster(int16_t iSession, const std::string& sPlatform, bool bReceived, bool bPending) {
    if (gbDemo_Mode)
        return true;
    try {
        if (!mbName_Accepted("gWrite_Duty_Roster", iSession, sPlatform))
            return false;
        std::string sRoster = mSession_File(iSession, sPlatform, "_J");
        const SaveMark roster{SaveTarget::Duty_Roster, iSession, sPlatform};
        // A roster received for the open session becomes its roster, which memory keeps.
        if (bReceived)
            return mWrite_Duty_Roster_File(
                sRoster, gDuty_Roster_Received,
                iSession == giSession_Number && sPlatform == gsSession_Platform ? roster : SaveMark{});
        std::vector<SaveUnderWay> both;
        if (bPending)
            both = {{SaveTarget::Duty_Updates, iSession, sPlatform, mSession_File(iSession, sPlatform, "_U")},
                    {SaveTarget::Duty_Roster, iSession, sPlatform, sRoster}};
        const SaveNaming naming(std::move(both));
        const SavesTogether together;
        bool bOK = true;
        if (bPending)
            bOK = mWrite_Duty_Roster_File(mSession_File(iSession, sPlatform, "_U"), gDuty_Update_Pending,
                                          {SaveTarget::Duty_Updates, iSession, sPlatform});
        return mWrite_Duty_Roster_File(sRoster, gDuty_Roster, roster) && bOK;
    } catch (const std::exception& e) {
        mPublic_Error("gWrite_Duty_Roster", 5, e.what());
        return false;
    }
}

SessionFilesClosed gClose_Session_Files(const std::function<bool()>& fMay_Lose,
                                        const std::function<bool()>& fGoes_On, EngineError* pNot_Removed) {
    if (gbDemo_Mode)
        return SessionFilesClosed::Closed;
    try {
        const bool bGroup_Written = gWrite_Session(giSession_Number, gsSession_Platform, false, false);
        bool bOK = gWrite_Technical_Officials(giSession_Number, gsSession_Platform, false);
        bOK = gWrite_Technical_Officials(giSession_Number, gsSession_Platform, true) && bOK;
        bOK = gWrite_Duty_Roster(giSession_Number, gsSession_Platform, false, false) && bOK;
        bOK = gWrite_Duty_Roster(giSession_Number, gsSession_Platform, false, true) && bOK;
        // Saves taken over by the station are written apart: the group file counts as saved only
        // once its save is done.
        const std::string sGroup = mSession_File(giSession_Number, gsSession_Platform, "_D");
        bool bGroup_Saved = gbData_Folder_Saves_Done() && bGroup_Written && !gbFile_Not_Saved(sGroup);
        // Given up by the operator before anything is given up, told lost or removed: the session
        // stays open, its saves going on by themselves.
        const auto bGiven_Up = [&fGoes_On] {
            if (!fGoes_On || fGoes_On())
                return false;
            gSession_Kept_Open();
            return true;
        };
        if (!gsPending_Saves_Question(SavesDropped::Session_Close).empty()) {
            // A group file that failed as a save is tried again meanwhile; one refused is not.
            const bool bGroup_Retried = !bGroup_Written && gbFile_Not_Saved(sGroup);
            // Nothing is lost unasked: kept open, the session's saves go on by themselves.
            if (!gbSession_Loss_Accepted() && fMay_Lose && !fMay_Lose())
                return SessionFilesClosed::Kept_Open;
            if (bGiven_Up())
                return SessionFilesClosed::Kept_Open;
            // Lost as the operator chose: none of them is written after the box says so.
            if (gbSession_Loss_Accepted())
                gGive_Up_Data_Folder_Saves(gPending_Saves_Dropped(SavesDropped::Session_Close));
            // What the question named and was saved meanwhile counts as saved.
            bGroup_Saved =
                (bGroup_Written || bGroup_Retried) && gbData_Folder_Saves_Done() && !gbFile_Not_Saved(sGroup);
            bOK = bOK || (bGroup_Saved && gsPending_Saves_Question(SavesDropped::Session_Close).empty());
        }
        if (bGiven_Up())
            return SessionFilesClosed::Kept_Open;
        if (bGroup_Saved) {
            // The working copy goes before anything of the session is told lost: while it stands, the
            // session is open, whatever the program would say of it.
            auto ec = std::make_shared<std::error_code>();
            std::string sPath = gsData_Folder_File(gsCURRENT_FILE_NAME);
            EngineError error{0, {}};
            // The working copy must hold nothing from now on, should its removal land late; put back
            // should it fail: the copy stays as it is.
            const MustHoldNoted before = gMust_Hold_Noted(sPath);
            gNote_Must_Hold_Nothing(sPath);
            if (!gbAsk_Data_Folder(
                    sPath, [ec, sPath] { std::filesystem::remove(sPath, *ec); }, error))
                *ec = std::make_error_code(std::errc::timed_out);
            else if (!*ec)
                gNote_Removed_File(sPath);
            else
                error = {75, ec->message()};
            if (*ec) {
                gPut_Back_Must_Hold(before);
                gSession_Kept_Open();
                if (pNot_Removed)
                    *pNot_Removed = error;
                return SessionFilesClosed::Copy_Kept;
            }
        }
        gClose_Pending_Saves(giSession_Number, gsSession_Platform); // what still failed is lost now
        if (!bGroup_Saved)
            return SessionFilesClosed::Failed; // the working copy stays, so the next start resumes the
                                               // session
        return bOK ? SessionFilesClosed::Closed : SessionFilesClosed::Failed;
    } catch (const std::exception& e) {
        mPublic_Error("gbClose_Session_Files", 5, e.what());
        return SessionFilesClosed::Failed;
    }
}

bool gbClose_Session_Files() {
    return gClose_Session_Files({}) == SessionFilesClosed::Closed;
}

} // namespace ty
