#pragma once
// The numbers athletes are ranked by: best lift, total, Sinclair coefficient and the
// Meltzer-Faber age factor. Pure functions; callers store the results in the rows.

#include <cstdint>
#include <string>

namespace ty {

// Best good lift of three results (+w good, -w no lift, 0 untaken, -1 passed), rounded
// to whole kilograms with halves to even; 0 without a good lift.
int16_t gsngBest_Lift(float sngResult_1, float sngResult_2, float sngResult_3);

// Sum of the two best lifts when both are above 0, else 0.
float gsngTotal(float sngBest_Snatch, float sngBest_CJ);

// Base-10 logarithm; 0 (with an error box) for x of 0 or below.
float gsngLog10(const float& x);

// The Sinclair coefficient of the Olympic cycle holding iYear; iYear below 1 means the
// year of the station's clock. 0 for years before the first cycle.
float gsngSinclair(float sngBody_Weight, const std::string& sSex, const int16_t& iYear);

// The Meltzer-Faber age factor: 1 below 30, 4.493 from 90 on.
float gsngMeltzer_Faber(int16_t iAge);

// The calendar year of the station's clock.
int16_t giCurrent_Year();

} // namespace ty
