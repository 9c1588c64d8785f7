#pragma once
// The athlete data string: the 77 fields of an AthleteRecord, each followed by ":". It is the
// line of the athlete session files and the payload of the athlete messages, so a line that
// another station wrote must read back to the same record and write back to the same bytes.

#include <string>

#include "engine/athlete_record.h"

namespace ty {

// The fields of an athlete line, each followed by ":".
inline constexpr int giATHLETE_FIELDS = 77;

// Writes the record's line into sText (emptied first).
void gWrite_Athlete_Data_to_String(const AthleteRecord& record, std::string& sText);

// Reads a line into the record; fields the line lacks become 0 or empty. An empty text leaves
// the record untouched. A line that cannot be read whole (a number too large for its field)
// is reported once and leaves the record untouched; the result is then false. With psWhy the
// reason goes there instead of into a message, for a caller that reports it with its own.
bool gExtract_Athlete_Data_from_String(const std::string& sText, AthleteRecord& record,
                                       std::string* psWhy = nullptr);

// The number in field 4 (the start number) of a line; the caller converts it to int16.
double giStart_Number_from_Data_Stream(const std::string& sText);

} // namespace ty
