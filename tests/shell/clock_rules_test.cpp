/*
 * Tests the rules that decide who may set the attempt clock, what time the next athlete gets, how
 * a time is written and when the referees are signalled. The rules about setter and next time read
 * global session variables, so their tests write these first and then call one function, row by
 * row from a table. The text and signal functions work from their arguments alone. The fixture
 * resets the globals afterwards because other tests share them.
 */
#include "shell/clock_rules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"

namespace ty {

namespace {

class ClockRules : public ::testing::Test {
protected:
    // giMy_Task is saved first, because tests overwrite it and TearDown has to put it back.
    void SetUp() override {
        iMy_Task = giMy_Task;
        gInitialize_Session();
        giAthlete_on_Clock = 0;
        giFollow_Oneself_Minutes = 2;
    }
    void TearDown() override {
        giMy_Task = iMy_Task;
        gInitialize_Session();
        gbClock_Running = false;
        gbClock_Is_Attempt_Clock = false;
        giTimeKeeper_Control = 0;
        giFollow_Oneself_Minutes = 2;
        giAthlete_on_Clock = 0;
    }
    // Row 0 of the group holds athlete iUp; the last attempt taken was by iLast.
    static void up_and_last(int16_t iUp, int16_t iLast) {
        gCURRENT.assign(2, AthleteRecord{});
        gCURRENT[0].iStart_Number = iUp;
        gCURRENT[0].sFamily_Name = "UP";
        gCURRENT[1].iStart_Number = 99;
        // The last entry of gLift_Sequence is the latest attempt. Athlete 99 fills the other row
        // of both lists, so code that reads the wrong row finds no match.
        gLift_Sequence.assign(2, LiftSequenceRecord{});
        gLift_Sequence[0].iStart_Number = 99;
        gLift_Sequence[1].iStart_Number = iLast;
    }
    int16_t iMy_Task = -1;
};

// Time left, then time set, without padding: 0:41 left of 1:00 reads 0:41/1:0.
std::string text(const ClockSetting& c) {
    return std::to_string(c.iMinutes) + ":" + std::to_string(c.iSeconds) + "/" +
           std::to_string(c.iSet_Minutes) + ":" + std::to_string(c.iSet_Seconds);
}

} // namespace

TEST_F(ClockRules, WhoSetsTheClock) {
    struct Case {
        bool bRunning;
        bool bAttempt;
        int16_t iMy_Task;
        int16_t iControl;
        ClockSetter expected;
    };
    // Control 0 leaves the clock to whoever takes it, 1 gives it to the Time Keeper station (task
    // 2), 2 and 3 keep it with the master (task 0). A running clock, or one that is not the
    // attempt clock, turns the answer into Nobody whatever the control says.
    const std::vector<Case> cases{
        {false, true, 0, 0, ClockSetter::Whoever_Takes_It},
        {false, true, 0, 1, ClockSetter::TimeKeeper_Link},
        {true, true, 0, 0, ClockSetter::Nobody},
        {false, false, 0, 0, ClockSetter::Nobody},
        {false, true, 0, 2, ClockSetter::This_Station},
        {false, true, 0, 3, ClockSetter::This_Station},
        {true, true, 0, 2, ClockSetter::Nobody},
        {false, false, 0, 2, ClockSetter::Nobody},
        {false, false, 0, 1, ClockSetter::Nobody},
        {false, true, 2, 1, ClockSetter::This_Station},
        {false, true, 2, 3, ClockSetter::Nobody}, // the Time Keeper station has ceded the clock
        {false, true, 2, 0, ClockSetter::Nobody},
        {true, true, 2, 1, ClockSetter::Nobody},
        {false, true, 1, 1, ClockSetter::Nobody},
        {false, true, 4, 1, ClockSetter::Nobody},
    };
    for (const Case& c : cases) {
        gbClock_Running = c.bRunning;
        gbClock_Is_Attempt_Clock = c.bAttempt;
        giMy_Task = c.iMy_Task;
        giTimeKeeper_Control = c.iControl;
        EXPECT_EQ(gWho_Sets_Clock(), c.expected) << "running " << c.bRunning << " attempt " << c.bAttempt
                                                 << " task " << c.iMy_Task << " control " << c.iControl;
    }
}

TEST_F(ClockRules, TheTimeForTheAthleteUp) {
    struct Case {
        const char* sWhat;
        int16_t iStatus;
        int16_t iUp;
        int16_t iLast;
        int16_t iOn_Clock;
        int16_t iFollow;
        std::string expected;
    };
    // The longer time needs the same athlete as in the last attempt and status 2, 5 or 6; statuses
    // 1, 3 and 4 give one minute even then. If the clock had run for the athlete up, his stopped
    // time returns. If it had run for someone else, as with 9 on the clock, the longer time is
    // lost.
    const std::vector<Case> cases{
        {"same athlete up again in the snatch follows himself", 2, 7, 7, 0, 2, "2:0/2:0"},
        {"three minutes when so chosen", 5, 7, 7, 0, 3, "3:0/3:0"},
        {"another athlete up", 2, 7, 8, 0, 2, "1:0/1:0"},
        {"no attempt of the snatch taken yet", 1, 7, 7, 0, 2, "1:0/1:0"},
        {"between the lifts", 4, 7, 7, 0, 2, "1:0/1:0"},
        {"status 3 as the first attempts", 3, 7, 7, 0, 2, "1:0/1:0"},
        {"his stopped clock comes back", 2, 7, 8, 7, 2, "0:41/1:0"},
        {"another athlete's clock had been started", 2, 7, 7, 9, 2, "1:0/1:0"},
        {"another athlete's clock, at the start of a lift", 1, 7, 8, 9, 2, "1:0/1:0"},
        {"competition complete, same athlete", 6, 7, 7, 0, 2, "2:0/2:0"},
    };
    for (const Case& c : cases) {
        up_and_last(c.iUp, c.iLast);
        giCompetition_Status = c.iStatus;
        giAthlete_on_Clock = c.iOn_Clock;
        // Written for every row, so 0:41 appears only where the code chose the stopped clock,
        // which is right for one row alone.
        giStopped_Minutes = 0;
        giStopped_Seconds = 41;
        giStopped_Set_Minutes = 1;
        giStopped_Set_Seconds = 0;
        giFollow_Oneself_Minutes = c.iFollow;
        EXPECT_EQ(text(gNext_Attempt_Clock()), c.expected) << c.sWhat;
    }
}

TEST_F(ClockRules, AnUnnumberedAthleteUpIsNotTakenForTheOneWhoseClockRan) {
    up_and_last(0, 5);
    giCompetition_Status = 2;
    // Start number 0 equals giAthlete_on_Clock 0, but both mean that there is no number. A bare
    // comparison would hand back the stopped 0:00 instead of a fresh minute.
    giAthlete_on_Clock = 0;
    giStopped_Minutes = 0;
    giStopped_Seconds = 0;
    EXPECT_EQ(text(gNext_Attempt_Clock()), "1:0/1:0");
}

TEST_F(ClockRules, TimeTexts) {
    // Seconds are padded to two digits, minutes are not.
    const std::vector<std::pair<std::pair<int16_t, int16_t>, std::string>> cases{
        {{1, 0}, "1:00"}, {{10, 0}, "10:00"}, {{0, 5}, "0:05"}, {{2, 59}, "2:59"}, {{0, 0}, "0:00"}};
    for (const auto& [t, s] : cases)
        EXPECT_EQ(gsClock_Text(t.first, t.second), s);
}

TEST_F(ClockRules, RefereeTimeSignals) {
    struct Case {
        int16_t iMinutes, iSeconds, iState;
        RefereeTimeSignal expected;
        std::string sTag;
    };
    // Signals go by the exact second, minutes included, so 2:30 and 0:29 give none. At 0:00 the
    // state decides: 5 gives T00, while 1 and 3 stay silent.
    const std::vector<Case> cases{
        {1, 30, 3, RefereeTimeSignal::T90, "[T90]"}, {1, 30, 1, RefereeTimeSignal::T90, "[T90]"},
        {0, 30, 3, RefereeTimeSignal::T30, "[T30]"}, {0, 0, 5, RefereeTimeSignal::T00, "[T00]"},
        {0, 0, 3, RefereeTimeSignal::None, ""},      {0, 0, 1, RefereeTimeSignal::None, ""},
        {1, 31, 3, RefereeTimeSignal::None, ""},     {0, 29, 3, RefereeTimeSignal::None, ""},
        {2, 30, 3, RefereeTimeSignal::None, ""},
    };
    for (const Case& c : cases) {
        RefereeTimeSignal s = gReferee_Time_Signal(c.iMinutes, c.iSeconds, c.iState);
        EXPECT_EQ(s, c.expected) << c.iMinutes << ":" << c.iSeconds << " state " << c.iState;
        EXPECT_EQ(gsReferee_Time_Tag(s), c.sTag);
    }
}

} // namespace ty
