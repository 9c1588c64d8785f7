#pragma once
// Steps of the client network's routines that windows and devices of a client station carry
// out: the Marshal's, Time Keeper's and Jury's windows and the referee junction box's grant.
// The start-up wiring fills every member; an empty one (in tests) is skipped. (The athlete card
// and the notification list are reached through gTLY_Hooks, executive control, the officials
// windows and the box's data through gNet_Hooks: the same windows and devices on every station.)

#include <cstdint>
#include <functional>

namespace ty {

struct ClientHooks {
    // The Marshal's window: a new clock time may clear the notifications.
    std::function<void()> gMAR_Check_Notification;

    // The Time Keeper's window: hand the clock to the master, take it back, the follow-oneself
    // minutes, and the notice that the master keeps time hidden.
    std::function<void()> gTMK_Cede_TimeKeeper_Control;
    std::function<void()> gTMK_Resume_TimeKeeper_Control;
    std::function<void(int16_t iTime)> gTMK_Set_Follow_Oneself_Time;
    std::function<void()> gTMK_Hide_TLY_Notice;

    // The Jury's window: its last-lift line, its challenge button and its referee lights.
    std::function<void()> gJUR_Copy_Current;
    std::function<void()> gJUR_Set_Challenge_Button;
    std::function<void()> gJUR_Update_Referee_Decision_Lights;

    // The referee junction box waiting on this station's USB port: the master's grant and
    // revocation.
    std::function<void()> gEnable_RefereeJunctionBox;
    std::function<void()> gDisable_RefereeJunctionBox;
};

inline ClientHooks gClient_Hooks;

} // namespace ty
