#pragma once
// The system's monotonic millisecond count, the base of the one-second tick. Tests replace
// the source and advance it themselves instead of sleeping.

#include <cstdint>
#include <functional>

namespace ty {

using TickSource = std::function<uint64_t()>;

// Milliseconds of a monotonic clock; never goes back and, in 64 bits, never wraps.
uint64_t gGetTickCount64();

// Replaces the clock (an empty source brings the real one back). Returns the previous one.
TickSource gSet_Tick_Source(TickSource source);

} // namespace ty
