#pragma once
// The master's record of the competition clock, kept in step with whoever keeps time (its own
// Time Keeper window or a Time Keeper station) and set by the master itself while nobody does,
// the reaction to a change of the athlete or the
// weight on the platform while the attempt clock is in force, and the relay of a challenge.

#include <cstdint>

namespace ty {

// The master window's minor banner that tells its operator the Time Keeper station is gone and
// nobody keeps time.
inline constexpr int16_t giNO_TIME_KEEPER_BANNER = 8;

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

// The Time Keeper station that ran the clock is gone (its link ended) while the clock ran: the
// clock stops at the time left last heard from it, and every station is told the stop and the
// time. Nothing while the station does not run the clock or the clock is stopped. The caller
// calls it before it takes the clock away from the station.
void gTLY_Time_Keeper_Lost();

// The Time Keeper station's connection has ended; the caller releases its role. A clock it ran
// stops (gTLY_Time_Keeper_Lost), control 1 becomes 0 and 3 becomes 2. When the station kept time,
// the master's operator is told that nobody does now, and a setting for the athlete up that the
// station was asked for and had not made (gbClock_Setting_Due) is made by the master at once.
void gTLY_Time_Keeper_Gone();

// Nobody keeps time: the master's own record of the clock becomes iMinutes:iSeconds left, set
// time iSet_Minutes:iSet_Seconds (the time left when either is below 0), stopped (expired at
// 0:00); the clock rules follow the set time, every station is told and the master shows it.
// What a Time Keeper station that comes, or the master's own Time Keeper, then goes on from.
void gTLY_Set_Clock_Record(int16_t iMinutes, int16_t iSeconds, int16_t iSet_Minutes, int16_t iSet_Seconds);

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
