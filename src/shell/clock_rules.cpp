/*
 * Decides from the engine's shared state who may set the competition clock and which time the next
 * attempt gets, and turns times into display text and referee signals. The state is only read
 * here, so a caller can ask at any moment and must act on the answer itself: gSet_Clock first asks
 * who sets the clock, then fetches the time and passes it to the Time Keeper window. The text and
 * signal functions depend on their arguments alone.
 */
#include "shell/clock_rules.h"

#include <cstdlib>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"

namespace ty {

ClockSetter gWho_Sets_Clock() {
    if (gbClock_Running || !gbClock_Is_Attempt_Clock)
        return ClockSetter::Nobody;
    if (giMy_Task == 0) {
        switch (giTimeKeeper_Control) {
        case 1:
            return ClockSetter::TimeKeeper_Link;
        case 2:
        case 3:
            return ClockSetter::This_Station;
        case 0:
            return ClockSetter::Whoever_Takes_It;
        default:
            return ClockSetter::Nobody;
        }
    }
    // Off the master only task 2 can set the clock, and only at control value 1, the one at which
    // the master passes the request on instead of setting it.
    return giMy_Task == 2 && giTimeKeeper_Control == 1 ? ClockSetter::This_Station : ClockSetter::Nobody;
}

ClockSetting gNext_Attempt_Clock() {
    // An empty list gives start number 0, so row 0 is never read from an empty array.
    const int16_t iUp = gCURRENT.empty() ? int16_t(0) : gCURRENT[0].iStart_Number;
    // Only an athlete whose clock really ran gets his stopped time back; with nobody on the
    // clock an unnumbered row 0 must not count as "him".
    if (giAthlete_on_Clock != 0 && giAthlete_on_Clock == iUp)
        return {giStopped_Minutes, giStopped_Seconds, giStopped_Set_Minutes, giStopped_Set_Seconds};
    if (giAthlete_on_Clock != 0)
        return {1, 0, 1, 0};
    if (giCompetition_Status == 1 || giCompetition_Status == 3 || giCompetition_Status == 4)
        return {1, 0, 1, 0};
    const int16_t iLast = gLift_Sequence.empty() ? int16_t(0) : gLift_Sequence.back().iStart_Number;
    if (iUp == iLast)
        return {giFollow_Oneself_Minutes, 0, giFollow_Oneself_Minutes, 0};
    return {1, 0, 1, 0};
}

std::string gsClock_Text(int16_t iMinutes, int16_t iSeconds) {
    // The sign is split off before padding, so -5 seconds at 0 minutes reads "0:-05".
    int iAbs = std::abs(static_cast<int>(iSeconds));
    std::string sSeconds =
        (iSeconds < 0 ? "-" : "") + std::string(iAbs < 10 ? "0" : "") + std::to_string(iAbs);
    return std::to_string(iMinutes) + ":" + sSeconds;
}

RefereeTimeSignal gReferee_Time_Signal(int16_t iMinutes, int16_t iSeconds, int16_t iClock_State) {
    // Only exact times match: 1:30 gives T90 and 1:29 gives None, while a second call at 1:30
    // gives T90 again.
    if (iMinutes == 1 && iSeconds == 30)
        return RefereeTimeSignal::T90;
    if (iMinutes == 0 && iSeconds == 30)
        return RefereeTimeSignal::T30;
    if (iMinutes == 0 && iSeconds == 0 && iClock_State == 5)
        return RefereeTimeSignal::T00;
    return RefereeTimeSignal::None;
}

std::string gsReferee_Time_Tag(RefereeTimeSignal signal) {
    switch (signal) {
    case RefereeTimeSignal::T90:
        return "[T90]";
    case RefereeTimeSignal::T30:
        return "[T30]";
    case RefereeTimeSignal::T00:
        return "[T00]";
    case RefereeTimeSignal::None:
        break;
    }
    return {};
}

} // namespace ty
