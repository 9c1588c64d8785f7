#pragma once
// The competition clock's rules that need no window: reading a typed time, counting one
// second down, which buttons each clock state offers, when the clock is an athlete's
// attempt clock, and what the time keeper console's commands ask for.

#include <cstdint>
#include <string>
#include <string_view>

namespace ty {

// Minutes and seconds, of time left or of the set time.
struct ClockTime {
    int16_t iMinutes = 0;
    int16_t iSeconds = 0;
    bool operator==(const ClockTime&) const = default;
};

// The number at the start of a typed text (0 when there is none), as a positive whole
// number: its absolute value rounded to the nearest whole, halves to the even neighbour.
// A number that does not fit 16 bits throws EngineError 6 "Overflow".
int16_t giRead_Typed_Number(std::string_view sText);

// The time a typed entry stands for. Blanks around it are ignored; an empty entry is the
// set time; "m", "m:s" and ":s" give minutes and seconds; 0:00 becomes 1:00, seconds above
// 59 carry into the minutes and minutes above 59 become 59 (the seconds stay). Throws
// EngineError 6 "Overflow" for a number, or a carry, beyond 16 bits.
ClockTime gTyped_Clock_Time(std::string_view sText, ClockTime set);

// Takes one second off. Returns true when the clock has run out; the time is then 0:00.
// A clock already at 0:00 (or below) does not borrow a minute: it runs out at once.
bool gbCount_Down_One_Second(ClockTime& t);

// The state a stop leaves the clock in: 5 (expired) when no time is left, else 1.
int16_t giStopped_Clock_State(ClockTime left);

// Whether the clock rules apply to the countdown: during a lift (status 2 and 5) always,
// before a lift's first attempt (status 1 and 4) exactly when the set time is 1:00, never
// in any other status.
bool gbIs_Attempt_Clock(int16_t iCompetition_Status, ClockTime set);

// The clock buttons a state offers. Each flag names a button that is both enabled and
// shown; bChooseTime_Shown shows Choose Time disabled while a time is typed, and
// bNewTime_Enabled lets the typed-time box take input. A tech stop offers nothing.
struct ClockButtons {
    bool bChooseTime = false;
    bool b15Minutes = false;
    bool b10Minutes = false;
    bool b2Minutes = false; // the follow-oneself preset
    bool b1Minute = false;
    bool bResetClock = false;
    bool bStartClock = false;
    bool bStopClock = false;
    bool bChooseTime_Shown = false;
    bool bNewTime_Enabled = false;
    bool operator==(const ClockButtons&) const = default;
};
ClockButtons gClock_Buttons(int16_t iClock_State, bool bTech_Stop);

// The follow-oneself preset's caption: "3 Minutes" for 3, "2 Minutes" otherwise.
std::string gsFollow_Oneself_Caption(int16_t iTime);

// The time keeper console's commands; None for a tag it does not act on.
enum class ConsoleCommand { None, Start, Stop, One_Minute, Follow_Oneself, Ten_Minutes };
ConsoleCommand gConsole_Command(std::string_view sTag);

} // namespace ty
