/*
 * Turns the text items of an upload into checked records and flags, and keeps no state of its own.
 * The row readers split a scratch copy of the line at its colons to check raw fields, let the
 * engine's extractor fill a local record, and copy that record to the caller's only when the
 * checks have passed. mUpdate_Session_Information then brings a stored group up to date from an
 * uploaded one.
 */
#include "network/director_upload.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/athlete_data_string.h"
#include "engine/colon_fields.h"
#include "engine/officials_roster.h"
#include "engine/text_files.h"
#include "network/message_frame.h"

namespace ty {

namespace {

// A whole-number field within [lLow, lHigh]; an empty field is 0 when bEmpty_Is_Zero.
bool mbWhole_Field(const std::string& sField, double dblLow, double dblHigh, bool bEmpty_Is_Zero,
                   double& dblValue) {
    if (sField.empty()) {
        dblValue = 0;
        return bEmpty_Is_Zero && dblLow <= 0 && 0 <= dblHigh;
    }
    if (!gbIs_Numeric(sField))
        return false;
    dblValue = gdblVal(sField);
    // Whole means equal to its own floor, so 3 passes and 2.5 fails; with the range test this lets
    // a caller cast the value without overflow or loss.
    return std::isfinite(dblValue) && dblValue == std::floor(dblValue) && dblValue >= dblLow &&
           dblValue <= dblHigh;
}

constexpr double kInt16_Min = std::numeric_limits<int16_t>::min();
constexpr double kInt16_Max = std::numeric_limits<int16_t>::max();
constexpr double kInt32_Min = std::numeric_limits<int32_t>::min();
constexpr double kInt32_Max = std::numeric_limits<int32_t>::max();

} // namespace

UploadHeader gRead_Upload_Header(std::string sPayload) {
    UploadHeader header;
    const std::string sNumber = gsParseColon(sPayload);
    header.sPlatform = gsParseColon(sPayload);
    double dblValue = 0;
    if (sNumber.empty() || !gbIs_Numeric(sNumber))
        return header;
    // "3:A" gives session 3. "2.5:A" leaves session 0 with no flag, while "40000:A" leaves session
    // 0 and sets bOverflow, so a caller can tell too large from unreadable.
    if (mbWhole_Field(sNumber, kInt16_Min, kInt16_Max, false, dblValue))
        header.iSession = static_cast<int16_t>(dblValue);
    else if (std::fabs(gdblVal(sNumber)) > kInt16_Max)
        header.bOverflow = true;
    return header;
}

UploadedAthlete gRead_Uploaded_Athlete(const std::string& sLine, int16_t iSession,
                                       const std::string& sPlatform, AthleteRecord& athlete) {
    if (sLine.empty())
        return UploadedAthlete::Unreadable;
    // A line whose session field is text is no athlete's line at all.
    std::string sFields = sLine;
    const std::string sSession = gsParseColon(sFields);
    if (!sSession.empty() && !gbIs_Numeric(sSession))
        return UploadedAthlete::Unreadable;
    AthleteRecord row;
    if (!gExtract_Athlete_Data_from_String(sLine, row))
        return UploadedAthlete::Unreadable;
    // A whole row of another session or platform (an empty platform and session 0 included)
    // is not this upload's: the Director may send it, and it costs the upload nothing.
    if (row.iSession != iSession || row.sPlatform != sPlatform)
        return UploadedAthlete::Other_Session;
    // No group file keeps a row without a display name: merged by lot it would blank the athlete
    // it matches, who would then drop out of the files with his results.
    if (row.sDisplay_Name.empty())
        return UploadedAthlete::Unreadable;
    // A control byte in a field would be written into the group file, which then reads as damaged.
    std::string sWritten;
    gWrite_Athlete_Data_to_String(row, sWritten);
    if (!gsControl_Byte(sWritten).empty())
        return UploadedAthlete::Unreadable;
    athlete = row;
    return UploadedAthlete::Taken;
}

bool gbRead_Uploaded_Official(const std::string& sLine, TechnicalOfficialRecord& official) {
    // gsParseColon takes the field off the front of the string it is given, so the check uses one
    // copy and the extractor gets another that is still whole.
    std::string sCheck = sLine;
    double dblValue = 0;
    if (!mbWhole_Field(gsParseColon(sCheck), 1, kInt32_Max, false, dblValue))
        return false;
    TechnicalOfficialRecord row;
    std::string sText = sLine;
    gExtract_Official_from_String(sText, row);
    if (row.sFamily_Name.empty())
        return false;
    official = row;
    return true;
}

bool gbRead_Uploaded_Duty(const std::string& sLine, DutyRecord& duty) {
    std::string sCheck = sLine;
    double dblValue = 0;
    const std::string sID = gsParseColon(sCheck);
    const std::string sSession = gsParseColon(sCheck);
    // The third field is not checked but must still be taken off, or the title and the two numbers
    // after it would be read one place too early.
    gsParseColon(sCheck);
    const std::string sTitle = gsParseColon(sCheck);
    const std::string sExtra = gsParseColon(sCheck);
    const std::string sOrder = gsParseColon(sCheck);
    // Empty number fields pass as 0, an empty title does not: "5:2::Referee::1" is accepted, and
    // the same line with 40000 as its second field is refused for not fitting 16 bits.
    if (!mbWhole_Field(sID, kInt32_Min, kInt32_Max, true, dblValue) ||
        !mbWhole_Field(sSession, kInt16_Min, kInt16_Max, true, dblValue) ||
        !mbWhole_Field(sExtra, kInt16_Min, kInt16_Max, true, dblValue) ||
        !mbWhole_Field(sOrder, kInt16_Min, kInt16_Max, true, dblValue) || sTitle.empty())
        return false;
    DutyRecord row;
    std::string sText = sLine;
    gExtract_Duty_from_String(sText, row);
    duty = row;
    return true;
}

// An empty vector counts as complete here and as not started in gbUpload_Not_Started, since both
// tests hold when there is no row to fail them.
bool gbUpload_Complete(const std::vector<AthleteRecord>& athletes) {
    return std::all_of(athletes.begin(), athletes.end(),
                       [](const AthleteRecord& a) { return a.sngCJ_Result_3 != 0; });
}

bool gbUpload_Not_Started(const std::vector<AthleteRecord>& athletes) {
    return std::none_of(athletes.begin(), athletes.end(), [](const AthleteRecord& a) {
        return a.sngSN_Result_1 != 0 || a.sngSN1_Change1 != 0 || a.sngCJ1_Change1 != 0;
    });
}

std::size_t giNamed_Athletes(const std::vector<AthleteRecord>& athletes) {
    return static_cast<std::size_t>(std::count_if(
        athletes.begin(), athletes.end(), [](const AthleteRecord& a) { return !a.sDisplay_Name.empty(); }));
}

// source and destination must be different vectors: appending while the loop walks the same vector
// would invalidate its iterators.
void mUpdate_Session_Information(std::vector<AthleteRecord>& source, std::vector<AthleteRecord>& destination,
                                 bool bReplace) {
    // The row added here is a default one at index 0; rows appended below come after it.
    if (destination.empty())
        destination.resize(1);
    for (const AthleteRecord& from : source) {
        if (from.iSession < 1)
            continue;
        // Only the lot is compared, not the session or platform. Rows appended earlier in this
        // loop are searched too, so a second source row with the same lot updates the first
        // instead of adding a duplicate.
        auto match = std::find_if(destination.begin(), destination.end(), [&](const AthleteRecord& to) {
            return to.iSession >= 1 && to.iLot == from.iLot;
        });
        if (match == destination.end()) {
            destination.push_back(from);
            continue;
        }
        AthleteRecord& to = *match;
        // Only identity and entry fields are copied; the lot, session, platform and attempt
        // results of the stored row are left alone, so a fresh start list does not wipe a session
        // in progress.
        to.sGiven_Name = from.sGiven_Name;
        to.sFamily_Name = from.sFamily_Name;
        to.sDisplay_Name = from.sDisplay_Name;
        to.sExtra_1 = from.sExtra_1;
        to.dtBirth_Date = from.dtBirth_Date;
        to.iBirth_Year = from.iBirth_Year;
        to.sGroup = from.sGroup;
        to.sNation = from.sNation;
        to.sTeam = from.sTeam;
        to.sAltFlag = from.sAltFlag;
        to.sngQualifying_Total = from.sngQualifying_Total;
        to.sngEntry_Total = from.sngEntry_Total;
        to.sngStart_Total = from.sngStart_Total;
        to.sngMinimum_Weight = from.sngMinimum_Weight;
        to.iExtra_2 = from.iExtra_2;
    }
    if (bReplace)
        source = destination;
}

std::string gsSession_Status_Item(const SessionStatus& row) {
    return "[SST]" + gsNet_Integer(row.iSession) + ":" + row.sPlatform + ":" + gsNet_Boolean(row.bOpen) +
           ":" + gsNet_Boolean(row.bComplete) + ":" + gsNet_Boolean(row.bNot_Started);
}

} // namespace ty
