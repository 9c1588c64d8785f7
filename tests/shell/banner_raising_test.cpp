/*
 * Puts recording windows into the task slots, calls the banner raising routines and compares the
 * requests that arrive in one shared log. The flag routines take no arguments: they read a global
 * flag and ask for the banner to be hidden when it is off. The change routines are told by their
 * caller whether to hide and, for some, which text to show. Both kinds walk the slots in ascending
 * order and pass over empty ones.
 */
#include "shell/banner_raising.h"

#include <functional>
#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "shell/network_globals.h"
#include "shell/recording_window.h"
#include "shell/shell_fixture.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

class BannerRaising : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // These flags are globals that outlive a test, so they are cleared before and after each
        // one; a flag left on would turn a later expected hide into a show.
        gbJury_Tech_Stop = gbJury_Summons_TC = gbMarshal_Summons_TC = gbMarshal_Tech_Stop = false;
        gbMarshal_Supreme = gbChallenge = gbTLY_Tech_Stop = gbTLY_Shutting_Down = false;
    }
    void TearDown() override {
        gbJury_Tech_Stop = gbJury_Summons_TC = gbMarshal_Summons_TC = gbMarshal_Tech_Stop = false;
        gbMarshal_Supreme = gbChallenge = gbTLY_Tech_Stop = gbTLY_Shutting_Down = false;
        ShellTest::TearDown();
    }
    // Window and task number are set together, as an occupied slot needs both. The window's name
    // carries the slot index, so a log line tells which slot was asked.
    void put(int iSlot, int16_t iTask) {
        auto* w = new test::RecordingWindow("w" + std::to_string(iSlot), log);
        gTask_Windows[iSlot] = w;
        giTask_Numbers[iSlot] = iTask;
    }
    std::vector<std::string> log;
};

// The flag is held by pointer so that the loop can switch the global which the routine itself
// reads; iNumber is the message number expected in the request.
struct FlagRoutine {
    const char* sName;
    bool* pbFlag;
    void (*routine)();
    int iNumber;
};

} // namespace

TEST_F(BannerRaising, EachFlagRoutineAsksEveryOccupiedSlotInOrderToFollowItsFlag) {
    const FlagRoutine table[] = {
        {"Jury tech stop", &gbJury_Tech_Stop, gMsg_Update_Jury_Tech_Stop, 13},
        {"Jury summons", &gbJury_Summons_TC, gMsg_Update_Jury_Summons_TC, 14},
        {"Marshal summons", &gbMarshal_Summons_TC, gMsg_Update_Marshal_Summons_TC, 15},
        {"Marshal tech stop", &gbMarshal_Tech_Stop, gMsg_Update_Marshal_Tech_Stop, 16},
        {"executive control", &gbMarshal_Supreme, gMsg_Update_Marshal_Supreme, 23},
        {"challenge", &gbChallenge, gMsg_Update_Challenge, 24},
        {"master tech stop", &gbTLY_Tech_Stop, gMsg_Update_TLY_Tech_Stop, 25},
        {"master shut down", &gbTLY_Shutting_Down, gMsg_TLY_Shutting_Down, 12},
    };
    put(0, 1);
    put(2, 6);
    for (const FlagRoutine& r : table) {
        std::string n = std::to_string(r.iNumber);
        *r.pbFlag = true;
        log.clear();
        r.routine();
        // The last argument means hide, the opposite of the flag: flag on gives False. Slot 1 is
        // empty and leaves no line.
        EXPECT_EQ(log, (std::vector<std::string>{"w0:gMsg_Update_Display(" + n + ",,False)",
                                                 "w2:gMsg_Update_Display(" + n + ",,False)"}))
            << r.sName;
        // Called again with the flag unchanged, the request is repeated.
        log.clear();
        r.routine();
        // Two lines again, one per window: the routines do not suppress a request that changes
        // nothing.
        EXPECT_EQ(log.size(), 2u) << r.sName;
        *r.pbFlag = false;
        log.clear();
        r.routine();
        EXPECT_EQ(log, (std::vector<std::string>{"w0:gMsg_Update_Display(" + n + ",,True)",
                                                 "w2:gMsg_Update_Display(" + n + ",,True)"}))
            << r.sName;
    }
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(BannerRaising, ChangeRoutinesPassTheHideFlagAndTheirText) {
    put(0, 4);
    // Here the argument is already the hide flag and is passed on as it is, not inverted: false
    // arrives as False.
    gMsg_Update_Athlete_Change(false);
    gMsg_Update_Weight_Change(true);
    gMsg_Update_New_Athlete(false, "SMITH John");
    gMsg_Update_New_Weight(false, "Barbell Weight = 105 kg");
    gMsg_Update_New_Athlete(true, "");
    EXPECT_EQ(log, (std::vector<std::string>{
                       "w0:gMsg_Update_Display(20,,False)",
                       "w0:gMsg_Update_Display(18,,True)",
                       "w0:gMsg_Update_Display(21,SMITH John,False)",
                       "w0:gMsg_Update_Display(19,Barbell Weight = 105 kg,False)",
                       "w0:gMsg_Update_Display(21,,True)",
                   }));
}

TEST_F(BannerRaising, AStationWithOnlySlotZeroSendsExactlyOneRequest) {
    put(0, 3);
    gbChallenge = true;
    gMsg_Update_Challenge();
    EXPECT_EQ(log, (std::vector<std::string>{"w0:gMsg_Update_Display(24,,False)"}));
}

TEST_F(BannerRaising, ASlotClaimingATaskWithoutAWindowEndsTheWalkWithTheErrorBox) {
    put(0, 0);
    // The walk stops here, so slot 2 is not asked although it has a window. Slot 0 was asked
    // before the error, even with task number 0, and the routine still returns normally to its
    // caller.
    giTask_Numbers[1] = 5; // no window object
    put(2, 8);
    gbTLY_Tech_Stop = true;
    gMsg_Update_TLY_Tech_Stop();
    EXPECT_EQ(log, (std::vector<std::string>{"w0:gMsg_Update_Display(25,,False)"}));
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("ERROR in procedure General: gMsg_Update_TLY_Tech_Stop"), std::string::npos)
        << fake.errors[0];
}

} // namespace ty
