#pragma once
// Steps of the Marshal window's routines that other windows carry out. The start-up wiring
// fills them; an empty member (in tests) is skipped.

#include <functional>

namespace ty {

struct MarshalHooks {
    // The station's network status window ("View Network Status").
    std::function<void()> gActivate_Net_Client;
    // Ends the Marshal role (the window's close box and gDeactivate); the shell fills it.
    std::function<void()> gStop_Marshal;
};

inline MarshalHooks gMAR_Hooks;

} // namespace ty
