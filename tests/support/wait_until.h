#pragma once
// Waiting for sockets and timers in tests: the event loop runs in short steps until the
// condition holds or the bound runs out. No test asserts on how long it took.

#include <QTest>
#include <functional>

namespace ty::test {

inline bool gbWait_Until(const std::function<bool()>& condition, int iMax_Milliseconds = 15000) {
    for (int waited = 0; waited < iMax_Milliseconds; waited += 5) {
        if (condition())
            return true;
        QTest::qWait(5);
    }
    return condition();
}

// Lets the event loop run for a short while, for "nothing more happens" checks.
inline void gSettle(int iMilliseconds = 100) {
    QTest::qWait(iMilliseconds);
}

} // namespace ty::test
