/*
 * Checks the clock's rules as plain functions on values, without windows or timers. Typed text
 * becomes a ClockTime, a count-down takes one second at a time from it, and the stopped clock's
 * state follows from what is left. That state number then decides which buttons are enabled. The
 * remaining tests cover which set times count as attempt clocks, one caption and the console tags.
 */
#include "engine/clock_arithmetic.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/error_report.h"

namespace ty {
namespace {

TEST(TypedClockTime, Table) {
    // No other row expects 2:30, so a row that fell back to the set time by mistake would be
    // noticed.
    const ClockTime set{2, 30};
    struct Case {
        const char* sTyped;
        ClockTime expected;
    } cases[] = {
        {"", {2, 30}},         // the set time
        {"   ", {2, 30}},      // blanks only: the set time
        {" 3:10 ", {3, 10}},   // blanks around are dropped
        {"1:75", {2, 15}},     // seconds carry
        {"1:5", {1, 5}},       // one digit of seconds
        {"0:600", {10, 0}},    // all seconds
        {"90", {59, 0}},       // minutes only, capped
        {"100", {59, 0}},      // minutes only, capped
        {"59:75", {59, 15}},   // carry, then the cap keeps the seconds
        {"0:60", {1, 0}},      // exactly a minute of seconds
        {"0", {1, 0}},         // nothing typed becomes a minute
        {"0:00", {1, 0}},      //
        {":", {1, 0}},         // a lone colon
        {"abc", {1, 0}},       // no digits
        {"-3", {3, 0}},        // the sign goes
        {"1.5", {2, 0}},       // halves to the even neighbour
        {"2.5", {2, 0}},       //
        {"0.5", {1, 0}},       // rounds to 0, which becomes a minute
        {"12abc:3x", {12, 3}}, // leading numbers only
        {":45", {0, 45}},      // seconds alone
        {"5:", {5, 0}},        // minutes and an empty seconds part
        {"1:2:3", {1, 2}},     // the first colon splits; the rest is not a number
    };
    // The order of the steps matters. The carry comes before the cap, so 59:75 becomes 60:15 and
    // then 59:15; the zero rule comes after rounding, so 0.5 becomes 0 and then a minute.
    for (const Case& c : cases)
        EXPECT_EQ(gTyped_Clock_Time(c.sTyped, set), c.expected) << '"' << c.sTyped << '"';
}

TEST(TypedClockTime, EmptyEntryWithASetTimeOfNothingBecomesAMinute) {
    // The fallback obeys the zero rule too: a set time of 0:00 is not handed back as it is.
    EXPECT_EQ(gTyped_Clock_Time("", ClockTime{0, 0}), (ClockTime{1, 0}));
}

TEST(TypedClockTime, NumbersBeyondSixteenBitsOverflow) {
    // The limit is 32767 and holds after each step: 32767.5 rounds to 32768, and in 32767:60 both
    // parts fit but the carried minute does not. The cap at 59 does not rescue such entries.
    for (const char* s : {"40000", "32767.5", "1:99999", "99999999999999999999999999999", "32767:60"}) {
        try {
            gTyped_Clock_Time(s, ClockTime{1, 0});
            ADD_FAILURE() << s << " was accepted";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.iNumber, 6) << s;
            EXPECT_EQ(e.sDescription, "Overflow") << s;
        }
    }
    // The largest numbers that fit are read.
    EXPECT_EQ(giRead_Typed_Number("32767.4"), 32767);
    // 32000 fits, so it is capped and not refused, and the seconds are kept.
    EXPECT_EQ(gTyped_Clock_Time("32000:59", ClockTime{1, 0}), (ClockTime{59, 59}));
}

TEST(CountDown, OneMinuteRunsOutAtZero) {
    ClockTime t{1, 0};
    std::vector<ClockTime> seen;
    int iSeconds = 0;
    bool bExpired = false;
    // The bound of 100 only ends the loop if the clock never reports that it has run out.
    while (!bExpired && iSeconds < 100) {
        bExpired = gbCount_Down_One_Second(t);
        seen.push_back(t);
        ++iSeconds;
    }
    // Expiry is reported by the step that reaches 0:00, not by one after it, so a minute takes 60
    // calls. The first leaves 0:59, and index 58 therefore holds 0:01.
    EXPECT_EQ(iSeconds, 60);
    EXPECT_EQ(seen.front(), (ClockTime{0, 59}));
    EXPECT_EQ(seen[58], (ClockTime{0, 1}));
    EXPECT_EQ(seen.back(), (ClockTime{0, 0}));
}

TEST(CountDown, BorrowsAMinuteAcrossZeroSeconds) {
    ClockTime t{10, 0};
    EXPECT_FALSE(gbCount_Down_One_Second(t));
    EXPECT_EQ(t, (ClockTime{9, 59}));
}

TEST(CountDown, ANegativeOrEmptyClockRunsOutAtOnceWithoutGoingBelowZero) {
    // A negative part in either field counts as run out, even -1:30 with its positive seconds, and
    // the clock is set to 0:00 rather than left negative.
    for (ClockTime t : {ClockTime{0, 0}, ClockTime{-1, 30}, ClockTime{0, -5}}) {
        EXPECT_TRUE(gbCount_Down_One_Second(t));
        EXPECT_EQ(t, (ClockTime{0, 0}));
    }
}

TEST(StoppedClockState, ExpiredOnlyAtZero) {
    EXPECT_EQ(giStopped_Clock_State({0, 0}), 5);
    EXPECT_EQ(giStopped_Clock_State({0, 1}), 1);
    EXPECT_EQ(giStopped_Clock_State({1, 0}), 1);
}

// Statuses 1 and 4 depend on the set time and accept 1:00 only; 1:30 fails although its minutes
// match. Statuses 2 and 5 are attempt clocks at the times tried, and 0, 3 and 6 are not, even at
// 1:00.
TEST(AttemptClock, ByCompetitionStatusAndSetTime) {
    struct Case {
        int16_t iStatus;
        ClockTime set;
        bool bAttempt;
    } cases[] = {
        {0, {1, 0}, false}, {1, {1, 0}, true}, {1, {2, 0}, false},  {1, {1, 30}, false}, {2, {10, 0}, true},
        {3, {1, 0}, false}, {4, {1, 0}, true}, {4, {15, 0}, false}, {5, {2, 0}, true},   {6, {1, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gbIs_Attempt_Clock(c.iStatus, c.set), c.bAttempt)
            << "status " << c.iStatus << " set " << c.set.iMinutes << ":" << c.set.iSeconds;
}

TEST(ClockButtonsByState, Table) {
    ClockButtons none;
    ClockButtons stopped;
    stopped.bChooseTime = stopped.b15Minutes = stopped.b10Minutes = stopped.b2Minutes = stopped.b1Minute =
        stopped.bResetClock = stopped.bStartClock = stopped.bChooseTime_Shown = true;
    // An expired clock differs from a stopped one in a single button: with no time left it cannot
    // be started, but a new time can still be chosen. This is state 5, which giStopped_Clock_State
    // gives for 0:00.
    ClockButtons expired = stopped;
    expired.bStartClock = false;
    ClockButtons typing;
    // While a time is being typed, the choose button stays shown but is not enabled, and the entry
    // field is enabled instead.
    typing.bChooseTime_Shown = true;
    typing.bNewTime_Enabled = true;
    ClockButtons running;
    running.bStopClock = true;

    // State 4 gives the same buttons as 1. The values 6 and -1 lie outside the known states and
    // give no buttons, as 0 does.
    struct Case {
        int16_t iState;
        ClockButtons expected;
    } cases[] = {{0, none},    {1, stopped}, {2, typing}, {3, running},
                 {4, stopped}, {5, expired}, {6, none},   {-1, none}};
    for (const Case& c : cases) {
        EXPECT_EQ(gClock_Buttons(c.iState, false), c.expected) << "state " << c.iState;
        // A tech stop overrides the state, so even a running clock loses its stop button.
        EXPECT_EQ(gClock_Buttons(c.iState, true), none) << "state " << c.iState << " in a tech stop";
    }
}

TEST(FollowOneselfCaption, ThreeOrTwo) {
    EXPECT_EQ(gsFollow_Oneself_Caption(3), "3 Minutes");
    EXPECT_EQ(gsFollow_Oneself_Caption(2), "2 Minutes");
    // Only 3 changes the caption; an unset 0 falls back to two minutes.
    EXPECT_EQ(gsFollow_Oneself_Caption(0), "2 Minutes");
}

TEST(ConsoleCommands, Tags) {
    EXPECT_EQ(gConsole_Command("[TKG]"), ConsoleCommand::Start);
    EXPECT_EQ(gConsole_Command("[TKS]"), ConsoleCommand::Stop);
    EXPECT_EQ(gConsole_Command("[TK1]"), ConsoleCommand::One_Minute);
    EXPECT_EQ(gConsole_Command("[TK2]"), ConsoleCommand::Follow_Oneself);
    EXPECT_EQ(gConsole_Command("[TK3]"), ConsoleCommand::Ten_Minutes);
    // Tags must match exactly, with brackets and in capitals. Anything else, the empty string
    // included, gives None and not an error.
    for (const char* s : {"[TK4]", "[ACT]", "[IDN]", "", "TKG", "[tkg]"})
        EXPECT_EQ(gConsole_Command(s), ConsoleCommand::None) << s;
}

} // namespace
} // namespace ty
