#pragma once
// Technical officials and the session duty roster: their text forms, the list operations every
// station uses, the new official's identifier, and the master's two queues of changes waiting
// for the Director.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/duty_record.h"
#include "engine/technical_official_record.h"

namespace ty {

// The nine (seven) fields joined by ":", no ":" after the last.
std::string gsOfficial_to_String(const TechnicalOfficialRecord& official);
std::string gsDuty_to_String(const DutyRecord& duty);

// Read the fields off the front of sText, which is consumed; missing fields come out blank. A
// number beyond its field is reported, or with psWhy described there instead, and ends the read.
void gExtract_Official_from_String(std::string& sText, TechnicalOfficialRecord& official,
                                   std::string* psWhy = nullptr);
void gExtract_Duty_from_String(std::string& sText, DutyRecord& duty, std::string* psWhy = nullptr);

void gErase_Official(TechnicalOfficialRecord& official);
void gErase_Duty(DutyRecord& duty);

// The last identifier handed out, perhaps not stored yet: the next one must lie above it. It
// belongs with the officials arrays and is reset with them.
inline int32_t glLast_Issued_TO_ID = 0;

// Seconds since 1 January 2017 local time, raised where needed to one above every identifier in
// use, so two officials made within the same second still differ.
int32_t glUnique_TO_ID();

// Index in gTechnical_Officials of the official on the duty; -1 when none or nobody.
int16_t giOfficial_Index_for_UniqueID(const DutyRecord& duty);

void gSort_Technical_Officials_by_Name();
void gSort_Duty_Roster_by_Introduction();

// Replace the entry with the same key (identifier, title) or add it at the end.
void gUpdate_Technical_Officials(const TechnicalOfficialRecord& official);
void gUpdate_Duty_Roster(const DutyRecord& duty);

void gAdd_Duty_to_Duty_Roster(const DutyRecord& duty, std::vector<DutyRecord>& roster);
void gAdd_Official_to_Update_Pending_Array(const TechnicalOfficialRecord& official);
void gAdd_Duty_to_Update_Pending_Array(const DutyRecord& duty);

// One step of each queue: sends its oldest entry to the Director ("[TOU]", "[DUU]") and removes
// it only once it went out; a blank entry is dropped unsent.
void gProcess_Pending_Officials_Updates();
void gProcess_Pending_Duty_Roster_Updates();

} // namespace ty
