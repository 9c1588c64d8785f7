/*
 * Tests the one hidden window that owns the shell's timers: the heartbeats of master and client,
 * blinking and scrolling, menu handling, the board hold and the referee lights. A gStart function
 * arms a timer, and its handler then acts on global flags, task slot windows, hooks or engine
 * services. Many tests set lNow and call the handler themselves, so order and boundaries are
 * exact. Those named for the real clock let Qt's event loop fire the timers and check only that
 * nothing ends too early. Recording windows, fake services and local lists keep the order of the
 * calls.
 */
#include "shell/frm_timers.h"

#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <map>

#include "engine/demo_session.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "platform/event_handlers.h"
#include "app/wiring.h"
#include "shell/frm_menu.h"
#include "shell/recording_window.h"
#include "shell/shell_fixture.h"
#include "shell/task_slots.h"
#include "support/wait_until.h"

namespace ty {

namespace {

// Each test starts as the master, task 0, with freshly reset globals; tests of a client set the
// role themselves. The role goes back to -1 before the base fixture takes its windows down.
class Timers : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        gInitialize_Global_Variables();
        giMy_Task = 0;
    }
    void TearDown() override {
        giMy_Task = -1;
        ShellTest::TearDown();
    }
    // Counts the master's clock second.
    int iSeconds = 0;
    // Takes the place of the master's clock hook, so a count of one stands for one second of
    // duties done by tmrTLY_Timer.
    void count_master_seconds() {
        gShell_Hooks.gTLY_Clock_Second = [this] { ++iSeconds; };
    }
    // Three recording windows in the task slots (and one for the master's Time Keeper).
    std::vector<std::string> log;
    void fill_slots() {
        for (int i = 0; i < 3; ++i) {
            gTask_Windows[i] = new test::RecordingWindow("slot" + std::to_string(i), log);
            // Slots 0, 1 and 2 get the tasks 0, 5 and 6. All the windows write to the same log, so
            // its order shows the order in which a handler visited them.
            giTask_Numbers[i] = int16_t(i == 0 ? 0 : 4 + i);
        }
        gfrmTimeKeeper = new test::RecordingWindow("tmk", log);
    }
};

} // namespace

TEST_F(Timers, LoadingSetsTheIntervalsAndRunsNothing) {
    frmTimers& t = gfrmTimers();
    EXPECT_EQ(t.windowTitle(), "Timers");
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(t.tmrCard_Swap->interval(), 500);
    EXPECT_EQ(t.tmrInactivity->interval(), 5000);
    EXPECT_EQ(t.tmrScroll->interval(), 25);
    EXPECT_EQ(t.tmrMenu_Execute->interval(), 500);
    // Walking the window's child timers covers those not named above, so a timer that starts
    // running on load fails here.
    for (QTimer* timer : t.findChildren<QTimer*>())
        EXPECT_FALSE(timer->isActive());
}

TEST_F(Timers, TheFirstSecondRunsOnTheFirstTickAfterAWholeSecond) {
    count_master_seconds();
    // The argument picks the heartbeat: true runs tmrTLY for the master, false runs tmrClient.
    // Starting also records lNow as the start tick and sets the second count to 0.
    gStart_Heartbeat(true);
    frmTimers& t = gfrmTimers();
    EXPECT_TRUE(t.tmrTLY->isActive());
    EXPECT_EQ(t.tmrTLY->interval(), 100);
    EXPECT_EQ(glStart_Tick, lNow);
    EXPECT_EQ(glSecond_Count, 0);
    // Ticks at 0, 100 and 999 ms run nothing, and the one at 1000 runs the first second. The tick
    // at 1100 runs nothing again, as the next second is due at 2000, counted from the start and
    // not from the last tick.
    for (int ms : {0, 100, 999}) {
        lNow = glStart_Tick + ms;
        t.tmrTLY_Timer();
    }
    EXPECT_EQ(iSeconds, 0);
    lNow = glStart_Tick + 1000;
    t.tmrTLY_Timer();
    EXPECT_EQ(iSeconds, 1);
    lNow += 100;
    t.tmrTLY_Timer();
    EXPECT_EQ(iSeconds, 1);
}

TEST_F(Timers, AfterAStallEachTickCatchesUpOneSecond) {
    count_master_seconds();
    gStart_Heartbeat(true);
    frmTimers& t = gfrmTimers();
    lNow += 3500;
    // After 3500 ms the seconds due at 1000, 2000 and 3000 are outstanding. Each tick works off a
    // single one, and the fourth finds nothing because the next is due at 4000. No second is
    // dropped or run twice.
    for (int expected : {1, 2, 3, 3}) {
        t.tmrTLY_Timer();
        EXPECT_EQ(iSeconds, expected);
    }
    EXPECT_EQ(glSecond_Count, 3);
}

TEST_F(Timers, TheCountNeverWrapsWhereA32BitTickCountWould) {
    count_master_seconds();
    frmTimers& t = gfrmTimers();
    // The first two starts lie 400 ms before the 31-bit and 32-bit limits, so the fourth tick
    // lands on the limit; the third start is far beyond both. Thirty ticks of 100 ms make 3000 ms,
    // hence three seconds each time.
    for (uint64_t lStart : {(uint64_t(1) << 31) - 400, (uint64_t(1) << 32) - 400, uint64_t(1) << 40}) {
        iSeconds = 0;
        lNow = lStart;
        gStart_Heartbeat(true);
        for (int i = 1; i <= 30; ++i) {
            lNow = lStart + 100 * i;
            t.tmrTLY_Timer();
        }
        EXPECT_EQ(iSeconds, 3) << lStart;
    }
}

TEST_F(Timers, TheMastersSecondRunsItsDutiesInOrder) {
    std::vector<std::string> order;
    gShell_Hooks.gTLY_Clock_Second = [&] { order.push_back("clock"); };
    gShell_Hooks.gTLY_Broadcast_Second = [&] { order.push_back("broadcast"); };
    gShell_Hooks.gTLY_Host_Table_Second = [&] { order.push_back("hosts"); };
    gShell_Hooks.gTLY_Network_Check_Second = [&] { order.push_back("network"); };
    // The queued uploads to the Director go out one a second, officials first.
    gServices.gbTLY_Send_to_DIR = [&](const std::string& sData) {
        // Only the first five characters are kept, the bracketed tag of the message, which is
        // enough to check the order. Returning true reports the message as sent, after which the
        // pending flags must drop.
        order.push_back(sData.substr(0, 5));
        return true;
    };
    // The link to the Director is up from the start, yet the first second sends nothing because no
    // update is pending.
    gbNetwork_Valid = true;
    gbDIR_Connected = true;
    gStart_Heartbeat(true);
    lNow += 1000;
    gfrmTimers().tmrTLY_Timer();
    EXPECT_EQ(order, (std::vector<std::string>{"clock", "broadcast", "hosts", "network"}));
    order.clear();
    gOfficials_Update_Pending[0].sFamily_Name = "DOE";
    gbOfficials_Update_Pending = true;
    gDuty_Update_Pending[0].sTitle = "Referee";
    gbDuty_Update_Pending = true;
    // Both pending records leave within this one second, after the four regular duties, officials
    // before duties.
    lNow += 1000;
    gfrmTimers().tmrTLY_Timer();
    EXPECT_EQ(order, (std::vector<std::string>{"clock", "broadcast", "hosts", "network", "[TOU]", "[DUU]"}));
    EXPECT_FALSE(gbOfficials_Update_Pending);
    EXPECT_FALSE(gbDuty_Update_Pending);
}

TEST_F(Timers, TheClientsSecondRunsThePrimaryRolesDutyThenTheLink) {
    std::vector<std::string> order;
    gShell_Hooks.gMAR_Second = [&](int16_t&) { order.push_back("MAR"); };
    gShell_Hooks.gTMK_Second = [&](int16_t&) { order.push_back("TMK"); };
    gShell_Hooks.gJUR_Second = [&](int16_t&) { order.push_back("JUR"); };
    gShell_Hooks.gCLIENT_Link_Second = [&](int16_t&) { order.push_back("link"); };
    gShell_Hooks.gClient_Network_Check_Second = [&](int16_t&) { order.push_back("network"); };
    // Tasks 1, 2 and 3 each have a duty of their own that runs ahead of the link and network
    // checks. Task 6 has none, so only those two run.
    const std::vector<std::pair<int16_t, std::vector<std::string>>> cases = {
        {1, {"MAR", "link", "network"}},
        {2, {"TMK", "link", "network"}},
        {3, {"JUR", "link", "network"}},
        {6, {"link", "network"}},
    };
    for (const auto& [iTask, expected] : cases) {
        giMy_Task = iTask;
        giTask_Numbers[0] = iTask;
        order.clear();
        // Starting again in each round takes a new start tick, so 1000 ms later exactly one second
        // is due whatever the earlier rounds did.
        gStart_Heartbeat(false);
        EXPECT_TRUE(gfrmTimers().tmrClient->isActive());
        lNow += 1000;
        gfrmTimers().tmrClient_Timer();
        EXPECT_EQ(order, expected) << iTask;
    }
}

TEST_F(Timers, AFailingClientSecondNamesTheLastStepReached) {
    // Slot 0 alone is set here while giMy_Task stays 0, and the hook for task 3 still runs: the
    // client's duty is chosen by the task in slot 0.
    giTask_Numbers[0] = 3;
    gShell_Hooks.gJUR_Second = [](int16_t& iTest_Point) {
        // The test point is passed by reference, so the value written before the throw is still
        // there when the handler reports the error. A step that forgets to set it would make the
        // report name an earlier step.
        iTest_Point = 5;
        throw EngineError{13, "Type mismatch"};
    };
    gStart_Heartbeat(false);
    lNow += 1000;
    gfrmTimers().tmrClient_Timer();
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0], "ERROR in procedure frmTimers: tmrClient_Timer|Error number 13: Type mismatch\n"
                              "Test Point = 5");
    // The heartbeat keeps running and the next second goes on.
    EXPECT_TRUE(gfrmTimers().tmrClient->isActive());
    // The failed second counts as done. It is not run again on the next tick, so a lasting fault
    // gives one report a second and not one a tick.
    EXPECT_EQ(glSecond_Count, 1);
}

TEST_F(Timers, BlinkShowsFor700AndHidesFor300OnTheSlotsInOrder) {
    fill_slots();
    gStart_Blink_Timer();
    frmTimers& t = gfrmTimers();
    EXPECT_EQ(t.tmrBlink->interval(), 700);
    // The interval is changed at each tick to the length of the phase that begins. gBlink(True)
    // opens the 300 ms phase and gBlink(False) the 700 ms one, so the call with True marks the end
    // of the shown time.
    t.tmrBlink_Timer();
    EXPECT_EQ(log,
              (std::vector<std::string>{"slot0:gBlink(True)", "slot1:gBlink(True)", "slot2:gBlink(True)"}));
    EXPECT_EQ(t.tmrBlink->interval(), 300);
    EXPECT_TRUE(t.tmrBlink->isActive());
    log.clear();
    t.tmrBlink_Timer();
    EXPECT_EQ(log.front(), "slot0:gBlink(False)");
    EXPECT_EQ(t.tmrBlink->interval(), 700);
}

TEST_F(Timers, ScrollKeepsGoingWhileAnyWindowMovesAndStopsBlinkingWhenNoneBlinks) {
    fill_slots();
    // One moving window is enough to keep the scroll timer going for all of them. The cast is
    // needed because the slots hold the general window type, without the recorder's switches.
    static_cast<test::RecordingWindow*>(gTask_Windows[0].data())->bSet_Movement = true;
    // With the value 2 the Time Keeper window is scrolled too, after the slots; with 1, set
    // further down, it is left out and the log has three entries.
    giTimeKeeper_Control = 2;
    frmTimers& t = gfrmTimers();
    gStart_Blink_Timer();
    gStart_Scroll_Timer();
    t.tmrScroll_Timer();
    EXPECT_EQ(log,
              (std::vector<std::string>{"slot0:gScroll", "slot1:gScroll", "slot2:gScroll", "tmk:gScroll"}));
    EXPECT_TRUE(t.tmrScroll->isActive());
    // The scroll pass also looks after the blink timer. No window asks for blinking, so it is
    // stopped here; in the second pass slot 2 asks for it and the same handler starts it again,
    // just as scrolling itself ends.
    EXPECT_FALSE(t.tmrBlink->isActive());

    static_cast<test::RecordingWindow*>(gTask_Windows[0].data())->bSet_Movement = false;
    static_cast<test::RecordingWindow*>(gTask_Windows[2].data())->bSet_Blink = true;
    giTimeKeeper_Control = 1;
    log.clear();
    t.tmrScroll_Timer();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(t.tmrScroll->isActive());
    EXPECT_TRUE(t.tmrBlink->isActive());
}

TEST_F(Timers, InactivityHidesTheMenuButtonsFromSlotTwoDown) {
    fill_slots();
    gStart_Inactivity_Timer();
    frmTimers& t = gfrmTimers();
    EXPECT_EQ(t.tmrInactivity->interval(), 5000);
    t.tmrInactivity_Timer();
    // The slots are visited from the highest down and the Time Keeper window comes last, the
    // reverse of the slot order used for blinking and scrolling. The timer then stops, so the
    // buttons are hidden once for each start.
    EXPECT_EQ(log, (std::vector<std::string>{"slot2:gHide_My_Menu_Button", "slot1:gHide_My_Menu_Button",
                                             "slot0:gHide_My_Menu_Button", "tmk:gHide_My_Menu_Button"}));
    EXPECT_FALSE(t.tmrInactivity->isActive());
}

TEST_F(Timers, AMenuChoiceIsDeliveredOnceAndThenForgotten) {
    fill_slots();
    frmTimers& t = gfrmTimers();
    gsMenu_Selection = "Launch Task Window";
    gfrmMenu_Target = gTask_Windows[1];
    t.tmrMenu_Execute->start();
    t.tmrMenu_Execute_Timer();
    EXPECT_EQ(log, (std::vector<std::string>{"slot1:gExecute_Menu_Selection(Launch Task Window)"}));
    EXPECT_TRUE(gsMenu_Selection.empty());
    EXPECT_FALSE(gfrmMenu_Target);
    EXPECT_FALSE(t.tmrMenu_Execute->isActive());
    // Two empty calls follow. The first has neither text nor target; the second has a target but
    // no text. Neither may deliver anything, so the log stays at one entry.
    t.tmrMenu_Execute_Timer();
    gfrmMenu_Target = gTask_Windows[1];
    t.tmrMenu_Execute_Timer();
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Timers, TheBoardsHoldAFinishedLiftForSevenSeconds) {
    // The session reset stops the hold through this service. Binding it to the shell's own
    // function lets the reset reach the real timer, which the second half of the test relies on.
    gServices.gStop_Board_Change_Delay = [] { gStop_Board_Change_Delay(); };
    gStart_Delay_Timer();
    frmTimers& t = gfrmTimers();
    // The flag is false exactly while the hold runs. The handler sets it, stops the timer and asks
    // for one board update, so the result held back is then shown.
    EXPECT_FALSE(gbBoard_Delay_Elapsed);
    EXPECT_TRUE(t.tmrBoard_Change_Delay->isActive());
    EXPECT_EQ(t.tmrBoard_Change_Delay->interval(), 7000);
    t.tmrBoard_Change_Delay_Timer();
    EXPECT_TRUE(gbBoard_Delay_Elapsed);
    EXPECT_FALSE(t.tmrBoard_Change_Delay->isActive());
    EXPECT_EQ(fake.only({"gUpdate_SBS_ATT"}), std::vector<std::string>{"gUpdate_SBS_ATT()"});

    gStart_Delay_Timer();
    // A reset in the middle of a hold must set the flag as well as stop the timer. With the timer
    // stopped and the flag still false, nothing would release the boards until a later hold ended.
    gInitialize_Session();
    EXPECT_FALSE(t.tmrBoard_Change_Delay->isActive());
    EXPECT_TRUE(gbBoard_Delay_Elapsed) << "a hold stopped before its end is over";
}

TEST_F(Timers, AHoldStoppedAnyOtherWayThanByItsEndIsOver) {
    // Stopped by the engine, directly, or by the timer window's unload: the boards take
    // every push again at once instead of waiting for a next lift.
    const std::vector<std::pair<const char*, std::function<void()>>> stops = {
        {"session reset", [] { gInitialize_Session(); }},
        {"stop", [] { gStop_Board_Change_Delay(); }},
        {"unload", [] { gfrmTimers().close(); }},
    };
    gServices.gStop_Board_Change_Delay = [] { gStop_Board_Change_Delay(); };
    for (const auto& [sHow, stop] : stops) {
        gStart_Delay_Timer();
        // Checked in each round because the round before left the flag true. Without a fresh start
        // clearing it, the check after the stop would prove nothing.
        ASSERT_FALSE(gbBoard_Delay_Elapsed);
        stop();
        EXPECT_FALSE(gfrmTimers().tmrBoard_Change_Delay->isActive()) << sHow;
        EXPECT_TRUE(gbBoard_Delay_Elapsed) << sHow;
    }
}

// The stated delays run on Qt's real timers and are read on a real clock: each ends at or
// after its stated length, never before (a coarse timer may end up to 5 % early).
TEST_F(Timers, TheStatedDelaysNeverEndBeforeTheirTimeOnTheRealClock) {
    using Clock = std::chrono::steady_clock;
    fill_slots();
    std::map<std::string, Clock::duration> ended;
    Clock::time_point started;
    auto note = [&](const std::string& sWhat) {
        // Only the first end is kept. Blinking goes on and the wait below looks at the log again
        // and again, so later calls would overwrite the time being measured.
        if (!ended.count(sWhat))
            ended[sWhat] = Clock::now() - started;
    };
    gServices.gUpdate_SBS_ATT = [&] { note("board hold"); };
    gServices.gStop_Clock_Start_Disable = [&] { note("clock-start block"); };
    gShell_Hooks.gSet_Card_Type = [&](int16_t) { note("card swap"); };
    gbClock_Start_Disabled = true;
    frmTimers& t = gfrmTimers();

    // A single start time is taken before the first timer is armed. Each measured span can only
    // come out slightly too long, so it cannot hide a timer that ends early.
    started = Clock::now();
    gStart_Delay_Timer();
    gStart_Clock_Start_Disable();
    gStart_Inactivity_Timer();
    t.tmrCard_Swap->start();
    gStart_Blink_Timer();
    const std::map<std::string, int> stated = {{"board hold", 7000},
                                               {"clock-start block", 2000},
                                               {"menu button", 5000},
                                               {"card swap", 500},
                                               {"blink shown", 700}};
    // The menu button and blink calls have no service to catch, so their log entries are looked up
    // on each round of the wait. That may note them late but not early, and the longest delay of
    // 7000 ms fits well inside the 15000 allowed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (std::count(log.begin(), log.end(), "slot2:gHide_My_Menu_Button"))
                note("menu button");
            if (std::count(log.begin(), log.end(), "slot2:gBlink(True)"))
                note("blink shown");
            return ended.size() == stated.size();
        },
        15000));
    for (const auto& [sWhat, iMilliseconds] : stated)
        EXPECT_GE(ended[sWhat], std::chrono::milliseconds(iMilliseconds)) << sWhat;
}

TEST_F(Timers, TheDecisionLightsComeOnAndGoOutNoSoonerThanStatedOnTheRealClock) {
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::duration> sent;
    Clock::time_point started;
    // The same service is called when the lights come on and when they go out, so the first entry
    // is the 3000 ms delay and the gap to the second is the 7000 ms of light.
    gServices.gTLY_Transmit_Referee_Decision = [&] { sent.push_back(Clock::now() - started); };
    giReferee_Decision = {1, 1, 2};
    gbAll_Decisions_In = true;
    started = Clock::now();
    gStart_Referee_Decision_Delay(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.size() == 2; }, 15000));
    EXPECT_GE(sent[0], std::chrono::milliseconds(3000)) << "lights on";
    EXPECT_GE(sent[1] - sent[0], std::chrono::milliseconds(7000)) << "lights on for";
}

TEST_F(Timers, TheHeartbeatNeverRunsASecondBeforeItIsDueOnTheRealClock) {
    using Clock = std::chrono::steady_clock;
    // An empty source removes the fixture's hand-set clock, so the heartbeat reads real time. It
    // must come before the start, which takes its start tick from that source.
    gSet_Tick_Source({});
    std::vector<Clock::duration> seconds;
    const Clock::time_point started = Clock::now();
    gShell_Hooks.gCLIENT_Link_Second = [&](int16_t&) { seconds.push_back(Clock::now() - started); };
    gStart_Heartbeat(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seconds.size() == 3; }, 10000));
    // The hook writes into a list local to this test, so the heartbeat is stopped before that list
    // goes out of scope.
    gStop_Heartbeat(false);
    // The tick count counts whole milliseconds, so a second may be due up to one of them early.
    for (size_t i = 0; i < seconds.size(); ++i)
        EXPECT_GE(seconds[i] + std::chrono::milliseconds(1), std::chrono::milliseconds(1000 * (i + 1))) << i;
}

TEST_F(Timers, RefereeLightsComeOnAfterTheDelayAndGoOutSevenSecondsLater) {
    giReferee_Decision = {1, 2, 1};
    gbAll_Decisions_In = true;
    gStart_Referee_Decision_Delay(false);
    frmTimers& t = gfrmTimers();
    EXPECT_EQ(t.tmrReferee_Decision_Delay->interval(), 3000);
    // The first handler puts the lights on, stops its own timer and arms the second one. Sending
    // the decision comes before the station's own displays are updated.
    t.tmrReferee_Decision_Delay_Timer();
    EXPECT_TRUE(gbDecision_Lights_On);
    EXPECT_FALSE(t.tmrReferee_Decision_Delay->isActive());
    EXPECT_TRUE(t.tmrDecision_Lights_On->isActive());
    EXPECT_EQ(t.tmrDecision_Lights_On->interval(), 7000);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"gTLY_Transmit_Referee_Decision()",
                                                    "gUpdate_My_Decision_Displays()"}));

    // Emptying the record here makes the second list hold only what going out causes: the same two
    // calls again, then the reset to the referees, by which time the stored decisions are back to
    // zero.
    fake.clear();
    t.tmrDecision_Lights_On_Timer();
    EXPECT_FALSE(gbDecision_Lights_On);
    EXPECT_FALSE(gbAll_Decisions_In);
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{0, 0, 0}));
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"gTLY_Transmit_Referee_Decision()",
                                                    "gUpdate_My_Decision_Displays()", "gREF_Send_Reset()"}));
}

TEST_F(Timers, AutomaticDecisionsAreAppliedWhenTheLightsComeOn) {
    // The demonstration group: its first athlete is up, and two of three referees say good lift.
    gbDemo_Mode = true;
    mLoad_Demo_Session_Data();
    gTidy_and_Sort_CURRENT();
    // Each pair gives gbAURF and the serial connection. Either one alone makes the decision count
    // as a recorded lift; with neither, the lights come on but nothing is recorded.
    const std::pair<bool, bool> cases[] = {{true, false}, {false, true}, {false, false}};
    for (auto [bAURF, bSerial] : cases) {
        gbAURF = bAURF;
        gSerial_Interface.bConnected = bSerial;
        giReferee_Decision = {1, 1, 2};
        gbAll_Decisions_In = true;
        // The attempt is noted while the decision stands and before the delay starts, so the lift
        // is later applied to the athlete who was up at that moment. The clearing after it removes
        // setup calls from the record.
        gNote_Attempt_for_Decision();
        fake.clear();
        gStart_Referee_Decision_Delay(bSerial);
        gfrmTimers().tmrReferee_Decision_Delay_Timer();
        ASSERT_GE(fake.calls.size(), 2u);
        EXPECT_EQ(fake.calls[1], "gUpdate_My_Decision_Displays()");
        // A recorded lift puts the boards on hold.
        EXPECT_EQ(fake.called("gStart_Delay_Timer"), bAURF || bSerial) << bAURF << bSerial;
        // Putting the lights out clears the decisions, so the next round starts from an empty set
        // as a real next attempt would.
        gfrmTimers().tmrDecision_Lights_On_Timer();
    }
    EXPECT_EQ(gfrmTimers().tmrReferee_Decision_Delay->interval(), 3000);
    // A used entry of the lift sequence has a start number other than 0. Three rounds leave two
    // such entries, one for each round that recorded its lift.
    EXPECT_EQ(std::count_if(gLift_Sequence.begin(), gLift_Sequence.end(),
                            [](const LiftSequenceRecord& r) { return r.iStart_Number != 0; }),
              2);
}

TEST_F(Timers, TheClockStartBlockEndsAfterTwoSeconds) {
    gbClock_Start_Disabled = true;
    gStart_Clock_Start_Disable();
    frmTimers& t = gfrmTimers();
    EXPECT_EQ(t.tmrClock_Start_Disable->interval(), 2000);
    EXPECT_TRUE(t.tmrClock_Start_Disable->isActive());
    // The flag was still set by the test and not by the start call; the handler is what clears it
    // and stops the timer, so the block lasts one interval.
    t.tmrClock_Start_Disable_Timer();
    EXPECT_FALSE(gbClock_Start_Disabled);
    EXPECT_FALSE(t.tmrClock_Start_Disable->isActive());
}

TEST_F(Timers, UnloadingStopsTheTimersAndTheNextUseMakesAFreshWindow) {
    gStart_Heartbeat(true);
    gStart_Delay_Timer();
    QPointer<frmTimers> first = &gfrmTimers();
    gUnload_All();
    EXPECT_FALSE(first);
    // This check has to come before the next line. gfrmTimers_If_Loaded reports a missing window
    // as null, while gfrmTimers builds a new one, whose heartbeat must not be running.
    EXPECT_EQ(gfrmTimers_If_Loaded(), nullptr);
    EXPECT_FALSE(gfrmTimers().tmrTLY->isActive());
}

TEST_F(Timers, AnErrorBoxRaisedInTheTickComesUpOnceTheTickHasReturned) {
    // The real error box replaces the fake recorder, as the moment at which the box opens is what
    // matters here.
    gServices.gShow_Error_Box = gShow_Station_Error_Box;
    std::vector<bool> inside;
    auto previous = gSet_MsgBox_Handler([&](const MsgBoxRequest& r) {
        boxes.push_back(r);
        // Noted at the moment the box opens, which tells whether an event handler was still on the
        // stack.
        inside.push_back(gbInside_Handler());
        return MsgBoxAnswer::Ok;
    });
    gShell_Hooks.gTLY_Host_Table_Second = [&] {
        gShell_Hooks.gTLY_Host_Table_Second = nullptr;
        throw EngineError{6, "Overflow"};
    };
    gStart_Heartbeat(true);
    // One second is due after 1500 ms, but the handler is not called by hand. The wait below lets
    // the 100 ms timer fire through the event loop, so the box has a chance to come up after the
    // tick has returned.
    lNow += 1500;
    ASSERT_TRUE(test::gbWait_Until([&] { return !boxes.empty(); }));
    gfrmTimers().tmrTLY->stop();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].sTitle, "ERROR in procedure frmTimers: tmrTLY_Timer");
    EXPECT_FALSE(inside[0]);
    // The message handler refers to locals of this test, so the previous one is put back before
    // they go.
    gSet_MsgBox_Handler(previous);
}

} // namespace ty
