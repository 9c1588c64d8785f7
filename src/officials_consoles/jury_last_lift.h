#pragma once
// The Jury's line naming the last attempt taken and its result, without widgets.

#include <string>

#include "engine/athlete_record.h"
#include "engine/lift_sequence_record.h"

namespace ty {

struct JuryLastLift {
    std::string sLine; // empty while no attempt has been taken
    bool bGood_Lift = false;
};

// "2nd Clean  - GER - 130kg - 17 MUELLER Max": attempt with its suffix, the lift (both
// texts ten characters), nation, weight, start number and display name. athlete may be null
// when the start number is not in the group; nation and name are then left empty.
std::string gsJury_Last_Lift_Line(const LiftSequenceRecord& row, const AthleteRecord* athlete);

// The line for the last entry of gLift_Sequence and the athlete of gCURRENT with its start
// number.
JuryLastLift gJury_Last_Lift();

} // namespace ty
