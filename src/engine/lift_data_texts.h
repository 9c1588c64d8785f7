#pragma once
// The short text that carries one action on an attempt between the officials' stations
// (start:lift:attempt:slot:value), its reader, and the words for lift, attempt and slot
// numbers that the operators see.

#include <cstdint>
#include <string>

#include "engine/engine_state.h"

namespace ty {

// "Snatch", "Clean and Jerk"; empty for any other lift number.
std::string gsLift_Number_to_Name(int16_t iLift);
// "1st Attempt", "2nd Attempt", "3rd Attempt"; empty otherwise.
std::string gsFormat_Attempt_Number(int16_t iAttempt);
// "Automatic", "Declaration", "1st Change", "2nd Change", or their correction forms
// when bCorrection is set; empty for any other slot.
std::string gsFormat_Slot_Number(int16_t iSlot, bool bCorrection);

// A weight or result as plain decimal text: 107, 102.5, -100.
std::string gsPlain_Number(float sngValue);
// The five fields joined by ":", as carried behind the message tag.
std::string gsLift_Data_to_String(const LiftUpdate& update);
std::string gsLift_Data_to_String(int16_t iStart, int16_t iLift, int16_t iAttempt, int16_t iSlot,
                                  float sngValue);

// Reads a lift-data text (consumed field by field) into gWeight_Change_Notice and prepares
// gNotification_Request and gsNotification_Text; the caller sets the type and colour.
void gParse_Lift_Data(std::string& sData, bool& bCorrection);

} // namespace ty
