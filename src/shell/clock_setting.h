#pragma once
// Between the competition clock and the stations: the setting of the clock for the next
// attempt on whichever station keeps it, and the time texts on every clock display of the
// station with the referee time signals.

#include <cstdint>

namespace ty {

// Sets the clock for the athlete now up, at once (iDelay 0 or less) or iDelay seconds later
// through the Time Keeper window's pending setting; a setting already pending runs out
// unchanged. Nothing while the clock runs or the attempt-clock rules do not apply, and
// nothing on a station that does not keep the clock (the master passes the request on to a
// Time Keeper station that keeps it). On the master a setting not made at once is owed
// (gbClock_Setting_Owed), also while nobody keeps time, when nothing is set.
void gSet_Clock(int16_t iDelay);

// On the master, as a keeper takes the clock (a Time Keeper station that connects, the master's
// own Time Keeper started or taking over) or the master gives its clock up (to nobody or to the
// station): a setting owed is made now by whoever keeps time at this moment, its delay not waited
// out. For a Time Keeper station the master's clock becomes the time the setting gives, which the
// station then takes with the clock. Nothing while nothing is owed, or the clock runs.
void gMake_Owed_Clock_Setting();

// Writes the time left and set time into every clock display of the station (lblClock and
// lblInitialClock; lblClockDisplay and txtNewTime on the Time Keeper window and the master's
// Time Keeper panel; a window without them gets nothing) and sends the referee time signals:
// the master through its network, any other station to its own referee junction box.
void gUpdate_My_Time_Displays();

} // namespace ty
