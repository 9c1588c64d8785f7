#pragma once
// One lift's fields of an athlete record, reached by lift, attempt and slot number, so
// that the rules are written once for the snatch and the clean and jerk.

#include <cstdint>
#include <string>

#include "engine/athlete_record.h"

namespace ty {

struct LiftFields {
    // sngSlot[attempt][slot], attempts 1 to 3, slots 0 Automatic to 3 2nd Change;
    // null where the attempt has no such slot (attempt 1 has no Automatic).
    float* sngSlot[4][4] = {};
    float* sngResult[4] = {}; // attempts 1 to 3
    int16_t* iNext_Attempt = nullptr;
    float* sngRequested_Weight = nullptr;
    float* sngProgression_2 = nullptr;
    float* sngProgression_3 = nullptr;
    int16_t* iSort_Status = nullptr;
    std::string* sStatus = nullptr;
};

// False (and an empty view) for a lift other than 1 snatch or 2 clean and jerk.
bool gbLift_Fields(AthleteRecord& athlete, int16_t iLift, LiftFields& fields);

// The slot's field, or null when the lift, attempt or slot has none.
float* gpsngWeight_Slot(AthleteRecord& athlete, int16_t iLift, int16_t iAttempt, int16_t iSlot);

// The attempt's weight: its latest slot that is not 0, in the order Automatic,
// Declaration, 1st Change, 2nd Change.
float gsngAttempt_Weight(const LiftFields& fields, int16_t iAttempt);

// True when the result is a decision (a lift or a no lift), not untaken (0) or passed (-1).
inline bool gbDecided(float sngResult) {
    return sngResult != 0 && sngResult != -1;
}

} // namespace ty
