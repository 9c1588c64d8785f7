#pragma once
// Steps of the Marshal window's routines that other windows carry out and that are not part
// of this program yet. An empty member is skipped where the window calls it; the subsystem
// that brings the window fills its member.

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
