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
// Time Keeper station that keeps it, and notes it due there). While nobody keeps time the
// master sets its own record (gTLY_Set_Clock_Record), after the delay through the timer
// window's tmrTLY_Clock_Set_Delay.
void gSet_Clock(int16_t iDelay);

// Writes the time left and set time into every clock display of the station (lblClock and
// lblInitialClock; lblClockDisplay and txtNewTime on the Time Keeper window and the master's
// Time Keeper panel; a window without them gets nothing) and sends the referee time signals:
// the master through its network, any other station to its own referee junction box.
void gUpdate_My_Time_Displays();

} // namespace ty
