#pragma once

#include <cstdint>

namespace ty {

// One queued notification of the master console or the Marshal's window.
struct NotificationEntry {
    int16_t iStart = 0;
    int16_t iLift = 0;
    int16_t iAttempt = 0;
    int16_t iSlot = 0;
    // 1 declaration, 2 change, 3 correction, 4 decision reversed, 5 decision voided,
    // 6 withdrawal, 7 re-entry, 8 good lift, 9 no lift
    int16_t iType = 0;
    float sngWeight = 0;

    friend bool operator==(const NotificationEntry&, const NotificationEntry&) = default;
};

} // namespace ty
