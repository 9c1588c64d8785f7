#pragma once
// The master's record of the competition clock, kept in step with whoever keeps time (its own
// Time Keeper window or a Time Keeper station), the reaction to a change of the athlete or the
// weight on the platform while the attempt clock is in force, and the relay of a challenge.

#include <cstdint>

#include "engine/engine_state.h"

namespace ty {

// After a declaration, change, correction, withdrawal or re-entry was applied and the group
// re-sorted. The caller has saved giPrevious_Lifter and gsngPrevious_Weight from row 0 (the
// requested weight of the lift on the platform, or of the notice's lift) and filled
// gWeight_Change_Notice before applying it. A change of athlete or weight stops a running
// clock, blocks clock starts for two seconds and raises the change banners everywhere; in
// every case that passes the first checks the clock is then set for the athlete up.
void gCheck_for_Change_on_Platform();

// The clock has started: decides whether it is the attempt clock, notes the athlete and the
// weight on it, tells the clients and takes the change banners down.
void gTLY_Start_Clock();

// The clock has stopped with time left: state 1, the clients told, and for the attempt
// clock the time left kept for the same athlete's return.
void gTLY_Stop_Clock();

// The master stops the running count of the Time Keeper station that keeps time (after a change
// on the platform, with "[FCS]"; after a decision): the stop is the athlete's, at the time left
// the master holds now, whether or not the station answers. Every station is told the stop and
// the time; a count the station reports before it has heard of the stop, or brings back over a
// lost link, is not the clock.
void gTLY_Stop_Station_Clock();

// The Time Keeper station that ran the clock is gone (its link ended) while the clock ran: the
// clock stops at the time left last heard from it, and every station is told the stop and the
// time. Nothing while the station does not run the clock or the clock is stopped. The caller
// calls it before it takes the clock away from the station.
void gTLY_Time_Keeper_Lost();

// Something has become of the attempt on the platform since the Time Keeper station's clock was
// last heard: noted for a station that comes back with its clock running (a decision outweighs a
// change).
void gNote_Since_Keeper_Heard(SinceKeeperHeard what);

// For the attempt clock, the time left and set time at a stop, kept for the same athlete's
// return. Whoever keeps time calls it as its clock stops, the master and a Time Keeper station
// alike, before it handles anything that may set the clock again.
void gKeep_Stopped_Clock();

// Blocks clock starts for 2000 ms from now (a Time Keeper station in control is told).
void gTLY_Disable_Clock();
// Ends the block (the block timer's expiry).
void gTLY_Enable_Clock();

// gbChallenge has just changed: tells every station, shows or hides the challenge banner,
// stops the master's own clock when a challenge comes on, and sets the master's buttons.
void gTLY_Challenge();

// The lift whose weight is on the bar: the clean and jerk in status 4 and 5, else the snatch.
int16_t giLift_on_Platform();

} // namespace ty
