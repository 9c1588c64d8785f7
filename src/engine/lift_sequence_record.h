#pragma once

#include <cstdint>

namespace ty {

// One attempt already taken. A row with start number 0 (and lift and attempt 0) is the
// placeholder that stands for "no attempt yet" in an otherwise empty sequence.
struct LiftSequenceRecord {
    int16_t iStart_Number = 0;
    int16_t iLot = 0;
    int16_t iLift = 0;    // 1 snatch, 2 clean and jerk
    int16_t iAttempt = 0; // 1 to 3
    float sngWeight = 0;  // barbell weight, positive
    float sngProgression_2 = 0;
    float sngProgression_3 = 0;
    float sngRunning_Total = 0; // clean and jerk rows only
    int16_t iExtra = 0;
    bool bGood_Lift = false;

    friend bool operator==(const LiftSequenceRecord&, const LiftSequenceRecord&) = default;
};

} // namespace ty
