#pragma once
// What the Director's items carry, read and checked without a socket: the session an upload
// names, the athlete, official and duty rows it brings, the merge of an uploaded group into a
// stored one by draw number, and the session list's item. A row that cannot be trusted is refused
// here, so that the link never stores a group, roster or officials list that lost rows on the way.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/athlete_record.h"
#include "engine/duty_record.h"
#include "engine/session_status.h"
#include "engine/technical_official_record.h"

namespace ty {

// Rows an upload buffer takes at most; beyond, rows are refused (counts stay 16-bit).
inline constexpr std::size_t giMAX_UPLOAD_ROWS = 32767;

// The session an upload item names ("number:platform"). The number is 0 when its field is
// empty or is not a whole number; bOverflow tells a whole number beyond 16 bits.
struct UploadHeader {
    int16_t iSession = 0;
    std::string sPlatform;
    bool bOverflow = false;
};
UploadHeader gRead_Upload_Header(std::string sPayload);

// The adding rule of the upload buffers and lists: a blank only row takes the new row, otherwise
// it goes at the end.
template <class T, class Blank> void gAdd_by_Adding_Rule(std::vector<T>& rows, const T& row, Blank bBlank) {
    if (rows.empty())
        rows.resize(1);
    if (rows.size() == 1 && bBlank(rows[0]))
        rows[0] = row;
    else
        rows.push_back(row);
}

// What an uploaded athlete line is to the group being uploaded: a record of it (filled in),
// a whole record of another session number or platform, empty ones included (passed over
// without a word), or a line that does not read whole, whose session field is not a number,
// that names no athlete (an empty display name) or that holds a control byte in a field (which
// refuses the upload).
enum class UploadedAthlete { Taken, Other_Session, Unreadable };
UploadedAthlete gRead_Uploaded_Athlete(const std::string& sLine, int16_t iSession,
                                       const std::string& sPlatform, AthleteRecord& athlete);

// An official that can be stored: its identifier a whole number of 1 or more, a family name.
bool gbRead_Uploaded_Official(const std::string& sLine, TechnicalOfficialRecord& official);

// A duty that can be stored: every number field a whole number that fits, and a title.
bool gbRead_Uploaded_Duty(const std::string& sLine, DutyRecord& duty);

// An upload's flags, over every row: complete when each has a third clean-and-jerk result; not
// started when none has a first snatch result, a first change of the first snatch or of the
// first clean-and-jerk attempt.
bool gbUpload_Complete(const std::vector<AthleteRecord>& athletes);
bool gbUpload_Not_Started(const std::vector<AthleteRecord>& athletes);

// Rows with a display name: the athletes a group file keeps.
std::size_t giNamed_Athletes(const std::vector<AthleteRecord>& athletes);

// Merge by draw number: each source row of a session updates the identity fields of the first
// destination row with its lot, or is appended whole; with bReplace the source then becomes a
// copy of the destination.
void mUpdate_Session_Information(std::vector<AthleteRecord>& source, std::vector<AthleteRecord>& destination,
                                 bool bReplace);

// One stored session as the Director's list item: "[SST]3:A:False:False:True".
std::string gsSession_Status_Item(const SessionStatus& row);

} // namespace ty
