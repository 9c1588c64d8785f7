#pragma once
// The group on the platform in lift order (row 0 the athlete called next) and the
// competition status derived from its results.

#include <cstdint>
#include <vector>

#include "engine/athlete_record.h"

namespace ty {

// Re-derives every athlete's next attempt, requested weight and progressions, the status,
// the places, and puts gCURRENT back into lift order. Every changing operation calls it.
void gTidy_and_Sort_CURRENT();

// Derives giCompetition_Status and both sort states of every named row, keeps the
// clock-rules flag in step with the phase and reports the open session's progress.
void gSet_Status();

// Sorts the array by one lift's sort state (1 first, then 0, then -1, stable) and returns
// the first and last index of the rows still to lift and of the finished rows (-1: none).
// bClean chooses the clean and jerk over the snatch.
void mSort_Athletes_by_Lift_Sort_Key(std::vector<AthleteRecord>& athletes, int16_t& iFirst_To_Lift,
                                     int16_t& iLast_To_Lift, int16_t& iFirst_Finished,
                                     int16_t& iLast_Finished, bool bClean);

// Puts rows iFirst..iLast into lift order by one lift's fields: lighter requested weight,
// earlier attempt, larger progression to attempt 3, larger progression to attempt 2,
// smaller start number.
void mSort_Athletes_In_Competition(std::vector<AthleteRecord>& athletes, int16_t iFirst, int16_t iLast,
                                   bool bClean);

// Opens the clean and jerk by hand: every athlete is still to lift it unless all three of
// its clean-and-jerk results are set.
void gReset_Sort_Status_for_Clean();

} // namespace ty
