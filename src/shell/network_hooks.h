#pragma once
// Steps of the network's routines that other subsystems' windows and devices carry out:
// the network status window, the athlete card, the master's Time Keeper
// window, the officials and duty-roster windows, the USB device window, the referee decision
// relay and the Director link's requests. The start-up wiring fills every member; tests fill
// them with recorders, and an empty member is skipped.

#include <cstdint>
#include <functional>
#include <string>

namespace ty {

struct NetworkHooks {
    // The master's network status window: the host table redrawn; the receive queue of the slot
    // the window watches (iQueue_Slot) shown; the title of that queue.
    std::function<void()> gTLY_Update_Host_Table_Display;
    std::function<void(const std::string& sQueue)> gTLY_Show_Receive_Queue;
    std::function<void(const std::string& sTitle)> gTLY_Set_Queue_Title;

    // The athlete card, when it exists, is visible and is not minimised: activated again on the
    // start number it shows, so its buttons follow the Marshal's presence.
    std::function<void()> gReactivate_Shown_Card;

    // The master's Time Keeper window starts its countdown (it exists: gfrmTimeKeeper).
    std::function<void()> gTMK_Start_Timer;

    // The officials and duty-roster windows redisplay, each only while visible.
    std::function<void()> gUpdate_Official;
    std::function<void()> gUpdate_Roster;

    // The referee junction box on this station's USB port.
    std::function<void(const std::string& sData)> gSend_to_RefereeJunctionBox;
    // One data item of the referee system (the decisions' latch and reveal).
    std::function<void(const std::string& sTag, std::string& sData)> gTLY_Process_data_item_from_REF;

    // The Director link: one item from the Director's slot. True when the link handled it;
    // false hands it to the common receiver.
    std::function<bool(int16_t iSlot, const std::string& sTag, std::string& sPayload)> gProcess_Item_from_DIR;
};

inline NetworkHooks gNet_Hooks;

} // namespace ty
