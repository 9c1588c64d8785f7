#pragma once
// Taking back a recorded decision on the master: voiding an attempt, or reversing it as the
// Jury decides. Both name the attempt, so they work on any athlete of the group.

#include <cstdint>

namespace ty {

// Voids the attempt: it counts as not taken, becomes the athlete's next attempt again at
// its latest declared weight, and its row leaves the lift sequence. Only the athlete's
// latest attempt taken in that lift can be voided.
void gUnDo_Lift(int16_t iStart, int16_t iLift, int16_t iAttempt);

// Turns a good lift into a no lift or a no lift into a good lift.
void gReverse_Lift(int16_t iStart, int16_t iLift, int16_t iAttempt);

} // namespace ty
