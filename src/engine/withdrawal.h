#pragma once
// Withdrawing an athlete from the lift in progress, and re-entering him. On the master the
// record changes; on the Marshal's station the request goes to the master.

#include <cstdint>

namespace ty {

// Gives up the athlete's untaken attempts of the lift in progress (the snatch until its
// third attempt has a result, else the clean and jerk).
void gWithdraw(int16_t iStart);

// Re-opens the attempts given up in one lift, the clean and jerk before the snatch.
void gReEnter(int16_t iStart);

} // namespace ty
