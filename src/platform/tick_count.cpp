/*
 * Counts whole milliseconds on the steady clock unless a replacement source is set; both functions
 * reach that source through one function-local static, empty until a source is set.
 */
#include "platform/tick_count.h"

#include <chrono>

namespace ty {

namespace {
TickSource& source() {
    static TickSource s;
    return s;
}
} // namespace

uint64_t gGetTickCount64() {
    if (source())
        return source()();
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

TickSource gSet_Tick_Source(TickSource s) {
    TickSource previous = std::move(source());
    source() = std::move(s);
    return previous;
}

} // namespace ty
