#pragma once
// The master's first contact with a new connection: it waits for the station's "[HIN]",
// decides whether the station may hold the role it claims (Marshal, Time Keeper, Jury and the
// Director are unique), refuses a duplicate with "[DUP]", records the slot's tasks and brings an
// accepted station up to date.

#include <cstdint>
#include <string>

namespace ty {

// One data arrival on a slot whose first task code is still empty: the first complete item of
// its queue is handled (only "[HIN]" is heard), the rest waits for the slot's next arrival.
void mProcess_Initial_Data_from_Client(int16_t iSlot);

// The identification ("[HIN]" payload: address:name:task:task:task) of a slot that had none:
// the claim decided, and the station brought up to date or refused.
void mHandle_Identification(int16_t iSlot, std::string& sPayload);

} // namespace ty
