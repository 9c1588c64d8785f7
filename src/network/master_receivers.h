#pragma once
// The master's receivers for identified stations. Each data arrival on a slot goes to the
// receiver of the station's primary task; a receiver acts on its own role's requests only while
// the slot holds that role, and hands every other item to the common receiver, which handles
// what any station may send and ignores the rest. What the master understands, and from whom,
// is the table at the top of master_receivers.cpp. While an operator's act that replaces or ends
// the session is under way, every item but those any station may send (identification, sign of
// life, the referee box's hand-over) is held, with the role its sender held as it arrived, and
// handled in order once the act is over; one that would change a session no longer open by then is
// not applied, and told (items_not_applied.h).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "network/dispatch_table.h"

namespace ty {

// An item from a station, as the handlers of the master's table see it.
struct StationItem {
    int16_t iSlot;
    // The role the sending slot holds (kTask_MAR, kTask_TMK, kTask_JUR, kTask_DIR); -1 for none.
    int16_t iRole;
    bool bIdentified;
    // The clock's state when the slot's data arrival began.
    int16_t iClock_State_on_Entry;
    const std::string& sTag;
    std::string& sPayload;
};

using MasterItemHandler = void (*)(const StationItem& item);

// The Time Keeper station came back with a count that no longer counts and is told to take the
// master's clock: its clock reports are dropped until it has ("[TKT]").
inline bool gbTMK_Count_Dropped = false;

// The master's clock as its request to take the clock over ("[TKU]") left. The station's answer
// ("[TKC]", the state its clock had) speaks of that clock: not of one the master has since started
// or stopped, nor of a count the master had stopped that the station had not heard of.
struct ClockAtUsurp {
    bool bRunning = false;
    int16_t iMinutes = 0, iSeconds = 0, iState = 0;
    bool operator==(const ClockAtUsurp&) const = default;
};
inline std::optional<ClockAtUsurp> gClock_at_Usurp;
ClockAtUsurp gClock_Now();

std::span<const DispatchRow<MasterItemHandler>> gMaster_Item_Table();

// An item of a slot that has not identified itself: only the rows heard before identification
// act on it.
void mProcess_Item_from_Unidentified(int16_t iSlot, const std::string& sTag, std::string& sPayload);

void mProcess_Data_from_MAR(int16_t iSlot);
void mProcess_Data_from_TMK(int16_t iSlot);
void mProcess_Data_from_JUR(int16_t iSlot);
void mProcess_Data_from_Drone(int16_t iSlot);
// The Director's slot: each item goes to the Director link (gNet_Hooks.gProcess_Item_from_DIR)
// and, when the link does not take it, to the common receiver.
void mProcess_Data_from_DIR(int16_t iSlot);

void mProcess_Data_Item_Common_to_All_Clients(int16_t iSlot, const std::string& sTag, std::string& sPayload);

// Executive control to (true) or from (false) the Marshal, on the master.
void gTLY_Executive_Control(bool bTakeControl);

} // namespace ty
