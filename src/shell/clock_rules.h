#pragma once
// The decisions of the competition clock's setting and of its time displays that need no
// window: who sets the clock, the time it is set to for the next attempt, the time texts and
// the referee time signals.

#include <cstdint>
#include <optional>
#include <string>

namespace ty {

// Who acts on a request to set the clock for the next attempt.
enum class ClockSetter {
    Nobody,           // the clock runs, the attempt-clock rules do not apply, or another station keeps it
    TimeKeeper_Link,  // the master passes the request on to the Time Keeper station that keeps time
    This_Station,     // this station keeps the clock and sets it
    Whoever_Takes_It, // nobody keeps time: the master owes the setting to whoever takes the clock
};
ClockSetter gWho_Sets_Clock();

// A time to set: time left and set time (a set value below 0: the set time equals the time left).
struct ClockSetting {
    int16_t iMinutes = 1;
    int16_t iSeconds = 0;
    int16_t iSet_Minutes = 1;
    int16_t iSet_Seconds = 0;
};
// On a Time Keeper station: the time the master holds due to the athlete up, as its last request
// to set the clock ("[SNC]") named it; the setting that request makes, at once or once its delay
// has run, sets this time. None from a master that names no time: the station then chooses it.
inline std::optional<ClockSetting> gMaster_Clock_Setting;

// The time for the athlete now up (row 0 of gCURRENT): his stopped time when his clock was
// stopped, else one minute or, when he took the last attempt and follows himself, the
// follow-oneself time (also after another athlete's clock ran since that attempt).
ClockSetting gNext_Attempt_Clock();

// Minutes as a whole number, ":" and seconds as two digits ("1:00", "10:00", "0:05").
std::string gsClock_Text(int16_t iMinutes, int16_t iSeconds);

// The signal the referees' junction box gets for the time left.
enum class RefereeTimeSignal { None, T90, T30, T00 };
RefereeTimeSignal gReferee_Time_Signal(int16_t iMinutes, int16_t iSeconds, int16_t iClock_State);
// "[T90]", "[T30]", "[T00]"; empty for None.
std::string gsReferee_Time_Tag(RefereeTimeSignal signal);

} // namespace ty
