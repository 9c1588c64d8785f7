#pragma once

#include <cstdint>

namespace ty {

// One action on an athlete's attempt: start:lift:attempt:slot:value in its text form.
// Slots: 0 automatic, 1 declaration, 2 first change, 3 second change.
struct LiftUpdate {
    int16_t iStart = 0;
    int16_t iLift = 0;    // 1 snatch, 2 clean and jerk; 0 none
    int16_t iAttempt = 0; // 1 to 3; 0 none
    int16_t iSlot = 0;
    float sngValue = 0; // a weight in kg, or a signed result

    friend bool operator==(const LiftUpdate&, const LiftUpdate&) = default;
};

} // namespace ty
