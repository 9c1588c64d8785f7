#pragma once
// The attempts taken by the group on the platform, in the order lifted, and their one-row
// text form carried by "[USQ]".

#include <cstdint>
#include <string>
#include <vector>

#include "engine/lift_sequence_record.h"

namespace ty {

// Rebuilds gLift_Sequence from the results of gCURRENT, in the order lifted, with the
// running totals, and sets giLast_Snatch_Lifter and giLast_Clean_Lifter.
void gCreate_Attempt_Sequence();

// Sorts a lift sequence into the order lifted: lift, weight, attempt, larger progression
// to attempt 3, larger progression to attempt 2, draw number.
void mSort_Attempt_Sequence(std::vector<LiftSequenceRecord>& sequence);

// Appends the row of a "[USQ]" payload (a client's copy; the placeholder is overwritten).
// A payload that cannot be read is reported and leaves the list as it was.
void gParse_Sequence_Data(const std::string& sPayload);

// The "[USQ]" payload of one row: ten fields joined by ":", e.g. 7:33:2:2:125:5:0:228:0:True.
std::string gsLift_Sequence_to_String(const LiftSequenceRecord& row);

// Index of the row with that start number, lift and attempt; -1 when none (or iStart <= 0).
int16_t giLift_Sequence_Index_by_Attempt(int16_t iStart, int16_t iLift, int16_t iAttempt);

} // namespace ty
