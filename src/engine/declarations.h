#pragma once
// Declarations, changes and corrections of an attempt's weight, the re-derivation of a lift
// from its declared weights, and the operations that keep a session's copies in step.

#include <cstdint>
#include <string>

#include "engine/lift_update.h"

namespace ty {

// Master: stores gWeight_Change_Notice in its slot, re-derives the lift, sends the athlete,
// re-sorts, pushes the displays and rewrites the session files. A notice for a start
// number not in the group, or with a weight below 0, changes nothing.
void gInsert_Attempt_Change_Weight();

// True when the notice names an athlete of the group whose attempt already has a result
// (decided or passed). A declaration or change for such an attempt was made on an older copy
// of the group: stored, it would rewrite the weight of a lift already taken.
bool gbNotice_Attempt_Taken(const LiftUpdate& notice);

// Re-derives one lift of one row from its declared weights: each decided result carries
// its attempt's weight, each automatic weight follows the result before it, declared weights
// below it are raised to it; then the totals. Passed attempts (-1) stay passed.
void gVerify_Lifts(int16_t iRow, int16_t iLift);

// Stamps a withdrawal or re-entry into the row: the session's change counter goes up by
// one and becomes the row's stamp, and the row's count goes up by one. False, with an
// error box and the row unstamped, when a counter would overflow.
bool gNotify_Clients_of_Change(int16_t iRow);

// Client: appends one athlete of the session sent by the master to gCOMBINED.
void gAdd_Athlete_to_Combined(const std::string& sData);
// Client: rebuilds gCURRENT from the athletes of the open session in gCOMBINED.
void gCopy_from_Combined_to_Current();

// Master: closes the session on the clients and on its own extra boards.
void gClose_Session_on_Clients();

} // namespace ty
