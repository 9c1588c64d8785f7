/*
 * Computes the clock's values and choices without keeping any state: each result depends on the
 * arguments alone. A typed text becomes a ClockTime, the countdown lowers it in place, and what is
 * left at a stop gives the state number from which gClock_Buttons picks the buttons. Typed numbers
 * that are too large leave as EngineError, so callers of the typed-time functions must be ready to
 * catch it.
 */
#include "engine/clock_arithmetic.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/error_report.h"

namespace ty {

namespace {

[[noreturn]] void mOverflow() {
    throw EngineError{6, "Overflow"};
}

bool mbBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view mTrimmed(std::string_view s) {
    while (!s.empty() && mbBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && mbBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool mbDigit(char c) {
    // The cast is needed because isdigit is undefined for a negative char, which a non-ASCII
    // letter can be.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Takes a long so that a sum can be formed in full before it is tested against 16 bits.
int16_t mChecked(long lValue) {
    if (lValue > std::numeric_limits<int16_t>::max() || lValue < std::numeric_limits<int16_t>::min())
        mOverflow();
    return static_cast<int16_t>(lValue);
}

} // namespace

// Collects digits, one point and more digits, and ignores what follows: " -2.5 min" gives 2 and
// "3.5" gives 4.
int16_t giRead_Typed_Number(std::string_view sText) {
    size_t i = 0;
    while (i < sText.size() && mbBlank(sText[i]))
        ++i;
    std::string sNumber;
    if (i < sText.size() && (sText[i] == '-' || sText[i] == '+'))
        ++i; // the sign goes: only the size of the number counts
    while (i < sText.size() && mbDigit(sText[i]))
        sNumber += sText[i++];
    if (i < sText.size() && sText[i] == '.') {
        sNumber += sText[i++];
        while (i < sText.size() && mbDigit(sText[i]))
            sNumber += sText[i++];
    }
    if (sNumber.empty() || sNumber == ".")
        return 0;
    const double dValue = std::strtod(sNumber.c_str(), nullptr);
    // 32767.5 is the first value that would round to 32768; 32767.4 still fits.
    if (!(dValue < 32767.5)) // also a number too long for a double
        mOverflow();
    // The default rounding mode takes a half to the even neighbour.
    return static_cast<int16_t>(std::nearbyint(dValue));
}

ClockTime gTyped_Clock_Time(std::string_view sText, ClockTime set) {
    const std::string_view s = mTrimmed(sText);
    ClockTime t;
    if (s.empty()) {
        t = set;
    } else if (const size_t iColon = s.find(':'); iColon == std::string_view::npos) {
        t.iMinutes = giRead_Typed_Number(s);
        t.iSeconds = 0;
    } else {
        t.iMinutes = giRead_Typed_Number(s.substr(0, iColon));
        t.iSeconds = giRead_Typed_Number(s.substr(iColon + 1));
    }
    // Comes before the carry and also covers an empty entry when the set time is itself 0:00.
    if (t.iMinutes == 0 && t.iSeconds == 0)
        t.iMinutes = 1;
    // ":90" becomes 1:30. The carry is checked before the cap below, so 32767:60 throws instead of
    // becoming 59 minutes.
    if (t.iSeconds > 59) {
        t.iMinutes = mChecked(long{t.iMinutes} + t.iSeconds / 60);
        t.iSeconds = static_cast<int16_t>(t.iSeconds % 60);
    }
    if (t.iMinutes > 59)
        t.iMinutes = 59;
    return t;
}

// 1:00 becomes 0:59 and returns false; 0:01 becomes 0:00 and returns true, so the end is told on
// the second that reaches zero.
bool gbCount_Down_One_Second(ClockTime& t) {
    if (t.iMinutes < 0 || (t.iMinutes == 0 && t.iSeconds <= 0)) {
        t = ClockTime{0, 0};
        return true;
    }
    t.iSeconds = static_cast<int16_t>(t.iSeconds - 1);
    if (t.iSeconds < 0) {
        t.iSeconds = 59;
        t.iMinutes = static_cast<int16_t>(t.iMinutes - 1);
    }
    if (t.iSeconds == 0 && t.iMinutes <= 0) {
        t.iMinutes = 0;
        return true;
    }
    return false;
}

int16_t giStopped_Clock_State(ClockTime left) {
    return left.iMinutes == 0 && left.iSeconds == 0 ? int16_t{5} : int16_t{1};
}

bool gbIs_Attempt_Clock(int16_t iCompetition_Status, ClockTime set) {
    switch (iCompetition_Status) {
    case 2:
    case 5:
        return true;
    case 1:
    case 4:
        // With 2:00 set, for example, the countdown in status 1 or 4 is not an attempt clock.
        return set.iMinutes == 1 && set.iSeconds == 0;
    default:
        return false;
    }
}

ClockButtons gClock_Buttons(int16_t iClock_State, bool bTech_Stop) {
    ClockButtons b;
    // All flags start false, so returning here offers no button whatever the state.
    if (bTech_Stop)
        return b;
    auto presets = [&b] {
        b.bChooseTime = b.b15Minutes = b.b10Minutes = b.b2Minutes = b.b1Minute = b.bResetClock = true;
        b.bChooseTime_Shown = true;
    };
    switch (iClock_State) {
    // States 1 and 4 offer the presets and Start. State 5, expired, offers the presets alone, so a
    // time has to be chosen before the clock can start.
    case 1:
    case 4:
        presets();
        b.bStartClock = true;
        break;
    case 2:
        // bChooseTime stays false here, which shows the button disabled while the typed-time box
        // is open.
        b.bChooseTime_Shown = true;
        b.bNewTime_Enabled = true;
        break;
    case 3:
        b.bStopClock = true;
        break;
    case 5:
        presets();
        break;
    default:
        break;
    }
    return b;
}

std::string gsFollow_Oneself_Caption(int16_t iTime) {
    return iTime == 3 ? "3 Minutes" : "2 Minutes";
}

// Tags must match exactly, brackets and capitals included; anything else gives None.
ConsoleCommand gConsole_Command(std::string_view sTag) {
    if (sTag == "[TKG]")
        return ConsoleCommand::Start;
    if (sTag == "[TKS]")
        return ConsoleCommand::Stop;
    if (sTag == "[TK1]")
        return ConsoleCommand::One_Minute;
    if (sTag == "[TK2]")
        return ConsoleCommand::Follow_Oneself;
    if (sTag == "[TK3]")
        return ConsoleCommand::Ten_Minutes;
    return ConsoleCommand::None;
}

} // namespace ty
