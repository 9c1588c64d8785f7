#pragma once
// An X server of the test's own (Xvfb on a display number no other server holds), so that a station
// can run on the window system's platform with no desktop there; it ends with the object.

#include <sys/types.h>

#include <string>

namespace ty::competition {

class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", empty when the server did not start (gsWhy says why).
    const std::string& gsDisplay() const { return mDisplay; }
    const std::string& gsWhy() const { return mWhy; }

private:
    // Starts a server on display iNumber: true once it holds the number and accepts clients there;
    // false when another holds it, or the server would not start (mWhy).
    bool mbStart(int iNumber);

    pid_t mPid = -1;
    std::string mDisplay, mWhy;
};

} // namespace ty::competition
