#pragma once

#include <cstdint>
#include <string>

namespace ty {

// One stored session in the master's list; a row with session 0 is the empty first row.
struct SessionStatus {
    int16_t iSession = 0;
    std::string sPlatform;
    bool bOpen = false;
    bool bComplete = false;
    bool bNot_Started = false;

    friend bool operator==(const SessionStatus&, const SessionStatus&) = default;
};

} // namespace ty
