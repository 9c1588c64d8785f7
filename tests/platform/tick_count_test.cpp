/*
 * Pins the clock to a local variable at 2^33, past what 32 bits hold, and puts the previous source
 * back before that variable goes out of scope.
 */
#include "platform/tick_count.h"

#include <gtest/gtest.h>

namespace ty {

TEST(TickCount, TestsSetTheClockAndGetTheRealOneBack) {
    uint64_t now = uint64_t(1) << 33;
    TickSource previous = gSet_Tick_Source([&] { return now; });
    EXPECT_EQ(gGetTickCount64(), uint64_t(1) << 33);
    now += 1500;
    EXPECT_EQ(gGetTickCount64(), (uint64_t(1) << 33) + 1500);
    gSet_Tick_Source(previous);
    uint64_t a = gGetTickCount64();
    uint64_t b = gGetTickCount64();
    EXPECT_GE(b, a);
    EXPECT_LT(a, uint64_t(1) << 62);
}

} // namespace ty
