#pragma once
// The Jury window's outward steps: its requests to the master, which the client network's
// senders carry, and steps that other windows and devices carry out. The start-up wiring
// fills them; an empty member (in tests) is skipped.

#include <cstdint>
#include <functional>
#include <string>

namespace ty {

struct JuryHooks {
    // "[JTS]", "[JST]", "[CHA]" with "X" to set and empty to end; "[RBZ]" with the referee and
    // the seconds (0 releases).
    std::function<void(bool bResume)> gJUR_Tech_Stop;
    std::function<void(bool bRelease)> gJUR_Summon_TC;
    std::function<void(bool bResolve)> gJUR_Challenge;
    std::function<void(int16_t iReferee, bool bSummon, int16_t iSeconds)> gJUR_Summon_Referee;

    // An item to the jury box in service (the device adds "[EOD]"; nothing is sent when no box
    // is in service or its port is closed).
    std::function<void(const std::string& sData)> gSend_to_JuryBox;
    // The USB device table shown.
    std::function<void()> gShow_USB_Devices;
    // The open session's duty roster window, with the Jury's editing rights.
    std::function<void()> gActivate_Duty_Roster;
};

inline JuryHooks gJUR_Hooks;

} // namespace ty
