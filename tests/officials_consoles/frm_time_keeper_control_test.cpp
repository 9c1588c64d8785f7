// Who keeps the clock: a Time Keeper station ceding the clock to the master and taking it
// back, the master's own window driven by the engine (platform changes, decisions, the
// challenge, a station's clock state), and the window's lifecycle on both kinds of station.

#include <QCloseEvent>
#include <QTest>

#include "engine/engine_state.h"
#include "engine/lift_recording.h"
#include "engine/master_clock.h"
#include "officials_consoles/time_keeper_access.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/clock_rules.h"
#include "shell/clock_setting.h"
#include "shell/network_hooks.h"
#include "shell/officials_roles.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_hooks.h"
#include "time_keeper_fixture.h"

namespace ty {
namespace {

using Calls = std::vector<std::string>;

// Runs the clock rules against a recording fake: a test opens a station or master window, sets the
// shared clock globals as a message from the network would, calls the window, the service table or
// the engine, and then compares globals, visible buttons and recorded calls. giClock_State and
// gbClock_Running are separate facts here. State 3 goes with a running clock, 1 with a stopped
// one, 5 with an expired one and 0 with idle, while the flag alone decides whether a tick counts.
class TimeKeeperControl : public test::TimeKeeperTest {
protected:
    // Reduces the fake's record to the six calls that tell other computers about the clock. The
    // filter takes bare names, but the entries it returns carry their arguments. Calls outside the
    // list, such as gAdjust_TLY_TMK_Buttons, do not show up, so a test that must see them compares
    // fake.calls instead.
    Calls mSent() const {
        return fake.only({"gTMK_Send_Time_to_TLY", "gTMK_Send_Clock_Event", "gTLY_Transmit_Clock_Time",
                          "gTLY_Transmit_Clock_Starts", "gTLY_Transmit_Clock_Stops",
                          "gTLY_Transmit_Force_Clock_Stop"});
    }
};

TEST_F(TimeKeeperControl, CedingHandsTheClockToTheMaster) {
    frmTimeKeeper* w = gStart_Station();
    w->gStart_Timer();
    // Drops what the start itself recorded, so that the empty list expected below speaks for the
    // ceding alone.
    fake.clear();
    w->gCede_TimeKeeper_Control();
    EXPECT_EQ(giTimeKeeper_Control, 3);
    EXPECT_EQ(giClock_State, 0);
    EXPECT_FALSE(gbClock_Running);
    EXPECT_EQ(gsShown_Buttons(w), Calls{});
    EXPECT_FALSE(w->lblTLYasTMK->isHidden());
    EXPECT_EQ(w->lblTLYasTMK->text(), "Time keeping is being done by TallyMaster");
    EXPECT_EQ(mSent(), Calls{}) << "ceding sends nothing itself";
    // The master's time is shown from each "[TIM]"; the station does not count.
    gTick(3);
    // Three ticks would have given 0:57 if the station were still counting.
    EXPECT_EQ(w->lblClockDisplay->text(), "1:00");
}

// The station must carry on from whatever state the master hands over. A running clock is
// restarted, with the time sent before the start event. Idle becomes stopped and is reported as a
// stop. A clock already stopped or expired matches what the others know, so nothing is sent. Only
// the expired case withholds START.
TEST_F(TimeKeeperControl, ResumingTakesTheMastersState) {
    struct Case {
        int16_t iState;
        int16_t iAfter;
        bool bRunning;
        Calls sent;
        Calls shown;
    } cases[] = {
        {3, 3, true, {"gTMK_Send_Time_to_TLY()", "gTMK_Send_Clock_Event(True,False)"}, {"STOP"}},
        {0,
         1,
         false,
         {"gTMK_Send_Clock_Event(False,True)"},
         {"Choose Time", "15 Minutes", "10 Minutes", "2 Minutes", "1  Minute", "RESET", "START"}},
        {1,
         1,
         false,
         {},
         {"Choose Time", "15 Minutes", "10 Minutes", "2 Minutes", "1  Minute", "RESET", "START"}},
        {5, 5, false, {}, {"Choose Time", "15 Minutes", "10 Minutes", "2 Minutes", "1  Minute", "RESET"}},
    };
    // The window is built anew for each row, because resuming changes its buttons and the shared
    // state.
    for (const Case& c : cases) {
        frmTimeKeeper* w = gStart_Station();
        w->gCede_TimeKeeper_Control();
        // What "[TKR]" carries.
        giClock_State = c.iState;
        giClock_Minutes = 0;
        // State 5 means the time has run out, so it is paired with 0:00. The other states get
        // 0:37.
        giClock_Seconds = c.iState == 5 ? 0 : 37;
        fake.clear();
        w->gResume_TimeKeeper_Control();
        EXPECT_EQ(giTimeKeeper_Control, 1) << c.iState;
        EXPECT_EQ(giClock_State, c.iAfter) << c.iState;
        EXPECT_EQ(gbClock_Running, c.bRunning) << c.iState;
        EXPECT_TRUE(w->lblTLYasTMK->isHidden());
        EXPECT_EQ(mSent(), c.sent) << c.iState;
        EXPECT_EQ(gsShown_Buttons(w), c.shown) << c.iState;
        if (c.bRunning) {
            // Two ticks from the received 0:37 give 0:35. A station that restarted from its own
            // last time would show 0:58.
            gTick(2);
            EXPECT_EQ(w->lblClockDisplay->text(), "0:35") << "counting goes on from the time received";
        }
        // The unload and the processing of pending deletes belong together: the old window must be
        // gone before the next row opens another.
        gUnload_Window(w);
        gProcess_Deletes();
        // The first row leaves the clock running, and the flag is global, so it would otherwise
        // carry over into the rows that expect a clock at rest.
        gbClock_Running = false;
    }
}

// Resuming with state 3 tries to start the count, and here that start is refused. The station must
// not keep a state 3 that nothing counts down, so it falls back to 1 and sends the stop event.
// Neither the time nor a start event goes out.
TEST_F(TimeKeeperControl, AResumedRunningClockWhoseStartIsRefusedIsStoppedForEveryone) {
    frmTimeKeeper* w = gStart_Station();
    w->gCede_TimeKeeper_Control();
    giClock_State = 3;
    // Set before resuming, since the start is attempted inside that call.
    gbClock_Start_Disabled = true;
    fake.clear();
    w->gResume_TimeKeeper_Control();
    EXPECT_EQ(giClock_State, 1);
    EXPECT_FALSE(gbClock_Running);
    EXPECT_EQ(mSent(), (Calls{"gTMK_Send_Clock_Event(False,True)"}));
    EXPECT_FALSE(w->cmdStartClock->isHidden()) << "the time keeper can start it once starting is allowed";
}

// Going from 0 to 1 counts as a stop that must be reported, although no clock was running.
TEST_F(TimeKeeperControl, TakingTheClockFromIdleReportsTheStop) {
    frmTimeKeeper* w = gStart_Station(false);
    giClock_State = 0;
    // The first step of "[STL]" with 1 on a station still idle.
    giTimeKeeper_Control = 1;
    // Goes through the service table, as code outside the window does, and not through the window
    // pointer.
    gServices.gTMK_Stop_Timer();
    EXPECT_EQ(giClock_State, 1);
    // The record is not cleared beforehand, so this also shows that opening the station idle sent
    // none of the listed messages.
    EXPECT_EQ(mSent(), (Calls{"gTMK_Send_Clock_Event(False,True)"}));
    EXPECT_FALSE(w->cmdStartClock->isHidden());
}

TEST_F(TimeKeeperControl, TheMastersStopOfAStationsClockOnlyEndsTheCount) {
    // The master stops the clock itself when a lift is recorded while it runs: the station
    // stops counting, keeps showing STOP, and reports the stop when the time keeper presses it.
    frmTimeKeeper* w = gStart_Station();
    w->gStart_Timer();
    gTick(4);
    // Clearing the flag alone halts the count and leaves the state at 3. That is why STOP stays on
    // offer and the later press still has something to report.
    gbClock_Running = false;              // the master's "[CKE]"
    w->gMsg_Update_Display(7, "", false); // and its "[TKN]"
    gTick(3);
    // Four ticks from 1:00 give 0:56, and the three ticks after the flag was cleared take nothing
    // off.
    EXPECT_EQ(w->lblClockDisplay->text(), "0:56");
    EXPECT_EQ(giClock_State, 3);
    EXPECT_EQ(gsShown_Buttons(w), (Calls{"STOP"}));
    fake.clear();
    // The flag is already false at this point. The press must go by the state, or the stop would
    // never be sent.
    QTest::mouseClick(w->cmdStopClock, Qt::LeftButton);
    EXPECT_EQ(mSent(), (Calls{"gTMK_Send_Clock_Event(False,True)"}));
    EXPECT_EQ(giClock_State, 1);
}

// With control value 3 the master's window keeps the time, so its start is announced by the
// master's own transmit call and not by the gTMK_Send calls a station uses.
TEST_F(TimeKeeperControl, MastersWindowFollowsTheStationsClockState) {
    // "[TKC]" after the master usurped the clock: the master counts on with 3, else only
    // adjusts its buttons.
    frmTimeKeeper* w = gStart_Master_Window();
    giTimeKeeper_Control = 3;
    giClock_State = 3;
    w->gStart_Timer();
    EXPECT_TRUE(gbClock_Running);
    EXPECT_EQ(mSent(), (Calls{"gTLY_Transmit_Clock_Starts()"}));
    gTick(1);
    EXPECT_EQ(w->lblClockDisplay->text(), "0:59");
    fake.clear();
    giClock_State = 5;
    gServices.gTMK_Adjust_Buttons();
    // Compares the whole record and not mSent(), which proves that adjusting the buttons sends no
    // clock message as well.
    EXPECT_EQ(fake.calls, (Calls{"gAdjust_TLY_TMK_Buttons()"})) << "the master's panel is adjusted with it";
}

// Adjusting the buttons and setting the clock both refresh the buttons. On a station neither may
// call the step for the master's panel.
TEST_F(TimeKeeperControl, StationButtonsNeverReachTheMastersPanel) {
    frmTimeKeeper* w = gStart_Station();
    w->gTMK_Adjust_Buttons();
    w->gSet_Countdown_Clock(1, 0, -1, -1);
    EXPECT_FALSE(fake.called("gAdjust_TLY_TMK_Buttons"));
}

// The engine compares the lifter and weight it remembers with the current list. Number 7 is still
// up, but his request has gone from 90 to 92, so the change concerns the platform and the running
// clock is stopped with its remaining time kept.
TEST_F(TimeKeeperControl, AChangeOnThePlatformStopsTheMastersOwnClock) {
    frmTimeKeeper* w = gStart_Master_Window();
    gCURRENT.resize(3);
    gCURRENT[0].iStart_Number = 7;
    gCURRENT[0].sngSN_Requested_Weight = 90;
    gCURRENT[1].iStart_Number = 8;
    giAthlete_Count = 2;
    giCompetition_Status = 2;
    w->gSet_Countdown_Clock(1, 0, -1, -1);
    w->gStart_Timer();
    // Ten ticks from 1:00 leave 0:50, the 50 expected in giStopped_Seconds below.
    gTick(10);
    fake.clear();
    // These two values are the remembered side of the comparison. They must match the list as it
    // was before the new weight is entered, or the check would be looking at a different change.
    giPrevious_Lifter = 7;
    gsngPrevious_Weight = 90;
    gWeight_Change_Notice.iLift = 1;
    gCURRENT[0].sngSN_Requested_Weight = 92;
    gCheck_for_Change_on_Platform();
    EXPECT_EQ(giClock_State, 1);
    EXPECT_FALSE(gbClock_Running);
    EXPECT_EQ(mSent(), (Calls{"gTLY_Transmit_Clock_Stops()"}));
    EXPECT_EQ(giStopped_Seconds, 50);
    EXPECT_TRUE(gbClock_Start_Disabled);
    // The press comes while gbClock_Start_Disabled is still set, so the state has to stay at 1.
    QTest::mouseClick(w->cmdStartClock, Qt::LeftButton);
    EXPECT_EQ(giClock_State, 1) << "no start for two seconds after the change";
}

// The engine's challenge step stops a clock that the master keeps itself. The state and the
// running flag must change together, or the buttons and the count would disagree.
TEST_F(TimeKeeperControl, AChallengeStopsTheMastersClockAndHidesItsButtons) {
    frmTimeKeeper* w = gStart_Master_Window();
    w->gStart_Timer();
    gbChallenge = true;
    gTLY_Challenge();
    EXPECT_EQ(giClock_State, 1);
    EXPECT_FALSE(gbClock_Running);
    // The challenge is no tech stop: the buttons of a stopped clock come back.
    EXPECT_FALSE(w->cmdStartClock->isHidden());
}

// Counterpart of the test above: with control value 1 the same challenge call must not touch the
// clock, because the station decides about it. The running state is set by hand, so no tick has
// moved the display from 1:00.
TEST_F(TimeKeeperControl, WithAStationInControlTheEngineLeavesTheMastersWindowAlone) {
    frmTimeKeeper* w = gStart_Master_Window();
    giTimeKeeper_Control = 1;
    giClock_State = 3;
    gbClock_Running = true;
    gbChallenge = true;
    gTLY_Challenge();
    EXPECT_EQ(giClock_State, 3);
    EXPECT_TRUE(gbClock_Running);
    EXPECT_EQ(w->lblClockDisplay->text(), "1:00");
}

// A stop must not turn an expired clock (5) into a merely stopped one (1), since that would bring
// START back with no time left.
TEST_F(TimeKeeperControl, MasterStopAtZeroStaysExpired) {
    frmTimeKeeper* w = gStart_Master_Window();
    w->gSet_Countdown_Clock(0, 1, -1, -1);
    w->gStart_Timer();
    gTick(1);
    ASSERT_EQ(giClock_State, 5);
    gbTLY_Tech_Stop = true;
    w->gStop_Timer();
    EXPECT_EQ(giClock_State, 5);
    // With the tech stop lifted and the buttons worked out again, START can only be hidden because
    // of state 5. Without this step the tech stop could be the reason.
    gbTLY_Tech_Stop = false;
    w->gTMK_Adjust_Buttons();
    EXPECT_TRUE(w->cmdStartClock->isHidden());
}

// On the master the window is a view of the clock, so hiding it must not end the time keeping.
// Showing and closing switch gbTMK_Window_Detached on and off.
TEST_F(TimeKeeperControl, DetachingShowsTheMastersWindowAndItsCloseBoxOnlyHidesIt) {
    frmTimeKeeper* w = gStart_Master_Window();
    w->gStart_Timer();
    gShow_TimeKeeper_Window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(gbTMK_Window_Detached);
    EXPECT_TRUE(w->lblMsgMajor[0]->isHidden()) << "no connection banner on the master";
    EXPECT_EQ(gsShown_Buttons(w), (Calls{"STOP"}));

    fake.clear();
    // QWidget::close() returns false when the close event was not accepted, which tells a
    // cancelled close from one that went through.
    EXPECT_FALSE(w->close()) << "the close is cancelled";
    EXPECT_TRUE(w->isHidden());
    EXPECT_FALSE(gbTMK_Window_Detached);
    EXPECT_TRUE(gbClock_Running) << "the clock runs on";
    EXPECT_FALSE(fake.called("gStop_TimeKeeper"));
    gTick(1);
    EXPECT_EQ(w->lblClockDisplay->text(), "0:59");

    // Detached again, it still has every banner.
    gShow_TimeKeeper_Window();
    w->gMsg_Update_Display(25, "", false);
    // Message 25 is the last of the eight centre banners, so finding it at index 7 shows that the
    // list survived the hiding.
    EXPECT_FALSE(w->lblMsgMajor[7]->isHidden());
    gHide_TimeKeeper_Window();
    EXPECT_TRUE(w->isHidden());
}

// Unlike on the master, closing here gives up the role. The whole record is compared, so the close
// may cause no other recorded call.
TEST_F(TimeKeeperControl, ClosingTheStationsWindowEndsTheRole) {
    frmTimeKeeper* w = gStart_Station();
    w->close();
    EXPECT_EQ(fake.calls, (Calls{"gStop_TimeKeeper()"}));
}

TEST_F(TimeKeeperControl, AnUnloadByTheProgramGoesAhead) {
    frmTimeKeeper* w = gStart_Master_Window();
    // A QPointer turns null when its object is destroyed, so it can be tested after the deletion
    // where the raw pointer could not.
    QPointer<frmTimeKeeper> p = w;
    gUnload_Window(w);
    gProcess_Deletes();
    EXPECT_TRUE(p.isNull());
    // An unload by the program must not be taken for a user closing the window, which would ask
    // for the role to end.
    EXPECT_FALSE(fake.called("gStop_TimeKeeper"));
}

TEST_F(TimeKeeperControl, DeactivationOnTheMasterStopsTheClockAndReleasesTheWindow) {
    frmTimeKeeper* w = gStart_Master_Window();
    gbTKconsole_In_Service = true;
    w->gStart_Timer();
    // A pending setting that fired after the deactivation would write a time into a clock nobody
    // keeps, so it has to be cancelled too.
    w->tmrClock_Set_Delay->start(5000);
    fake.clear();
    w->gDeactivate();
    EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(w->tmrClock_Set_Delay->isActive());
    EXPECT_FALSE(gbClock_Running);
    EXPECT_FALSE(gbTKconsole_In_Service);
    // The order matters: the stop is transmitted before the window is released.
    EXPECT_EQ(fake.only({"gTLY_Transmit_Clock_Stops", "gStop_TimeKeeper"}),
              (Calls{"gTLY_Transmit_Clock_Stops()", "gStop_TimeKeeper()"}));
}

TEST_F(TimeKeeperControl, ActivationRestartsARunningClockAndStopsAPendingSetting) {
    frmTimeKeeper* w = gStart_Master_Window();
    w->tmrClock_Set_Delay->start(5000);
    // State 3 with no count behind it is what activation has to repair: it starts the count and
    // announces it.
    giClock_State = 3;
    w->gActivate();
    EXPECT_TRUE(gbClock_Running);
    EXPECT_FALSE(w->tmrClock_Set_Delay->isActive());
    EXPECT_EQ(fake.only({"gTLY_Transmit_Clock_Starts"}), (Calls{"gTLY_Transmit_Clock_Starts()"}));
}

TEST_F(TimeKeeperControl, DelayedSettingGivesTheAthleteUpHisClock) {
    frmTimeKeeper* w = gStart_Station();
    gCURRENT.resize(2);
    gCURRENT[0].iStart_Number = 4;
    giAthlete_Count = 1;
    giCompetition_Status = 2;
    gbClock_Is_Attempt_Clock = true;
    // The clock belongs to number 4, who is also first in the list. So the 0:41 left of his 1:00
    // is given back to him and no fresh minute is set.
    giAthlete_on_Clock = 4;
    giStopped_Minutes = 0;
    giStopped_Seconds = 41;
    giStopped_Set_Minutes = 1;
    giStopped_Set_Seconds = 0;
    gSet_Clock(5); // what "[SNC]" with 5 does
    EXPECT_TRUE(w->tmrClock_Set_Delay->isActive());
    EXPECT_EQ(w->tmrClock_Set_Delay->interval(), 5000);
    // Calls the expiry handler directly, which saves the test a wait of five seconds.
    w->tmrClock_Set_Delay_Timer();
    EXPECT_FALSE(w->tmrClock_Set_Delay->isActive());
    EXPECT_EQ(w->lblClockDisplay->text(), "0:41");
    // The display takes the time left, while the entry box takes the time the clock was originally
    // set to.
    EXPECT_EQ(w->txtNewTime->text(), "1:00");
    EXPECT_EQ(giClock_State, 1);
}

// A change of athlete stopped athlete 4's clock at 0:52 and the setting for athlete 5, now up,
// waits its 5 s; START is pressed inside them, on whichever station keeps time. The clock that
// runs is athlete 5's: a minute (another athlete's clock ran since, whether or not he follows himself).
TEST_F(TimeKeeperControl, AStartWhileTheSettingForTheAthleteUpWaitsRunsHisTime) {
    struct Case {
        const char* sWhat;
        bool bOn_Master;
        bool bFollows_Himself;
        const char* sRuns_From;
    };
    const Case cases[] = {
        {"a Time Keeper station keeps time", false, false, "1:00"},
        {"the master keeps time", true, false, "1:00"},
        // Another athlete's clock ran since his last attempt: a minute, as for anyone.
        {"the master keeps time, the athlete up follows himself", true, true, "1:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sWhat);
        frmTimeKeeper* w = c.bOn_Master ? gStart_Master_Window() : gStart_Station();
        // assign() replaces the records outright, so nothing from the previous case remains in
        // them.
        gCURRENT.assign(3, AthleteRecord{});
        gCURRENT[0].iStart_Number = 5;
        gCURRENT[1].iStart_Number = 4;
        giAthlete_Count = 2;
        giCompetition_Status = 2;
        gLift_Sequence.assign(1, LiftSequenceRecord{});
        gLift_Sequence[0].iStart_Number = c.bFollows_Himself ? 5 : 4;
        // Two minutes are on offer for following oneself, so wrongly granting them would show as
        // 2:00 and not 1:00.
        giFollow_Oneself_Minutes = 2;
        gbClock_Is_Attempt_Clock = true;
        // The clock still belongs to number 4 while number 5 is first in the list, so the 0:52
        // left on it is not his.
        giAthlete_on_Clock = 4;
        w->gSet_Countdown_Clock(0, 52, 1, 0);
        giStopped_Minutes = 0, giStopped_Seconds = 52, giStopped_Set_Minutes = 1, giStopped_Set_Seconds = 0;
        gSet_Clock(5);
        ASSERT_TRUE(w->tmrClock_Set_Delay->isActive());

        ASSERT_FALSE(w->cmdStartClock->isHidden()) << "START is offered on the time left";
        // The master's own window stays hidden: its panel's START calls the same step.
        if (c.bOn_Master)
            w->gStart_Timer();
        else
            QTest::mouseClick(w->cmdStartClock, Qt::LeftButton);

        EXPECT_TRUE(gbClock_Running);
        EXPECT_EQ(giClock_State, 3);
        EXPECT_FALSE(w->tmrClock_Set_Delay->isActive()) << "the setting is made, not left for later";
        EXPECT_EQ(w->lblClockDisplay->text().toStdString(), c.sRuns_From);
        EXPECT_EQ(gsClock_Text(giClock_Set_Minutes, giClock_Set_Seconds), c.sRuns_From);
        gTick(1);
        // One tick from 1:00 gives 59. Counting on from the old clock would give 51.
        EXPECT_EQ(giClock_Seconds, 59) << "it counts from the athlete's own time";
        w->gStop_Timer();
        // The framework runs these two once per test, so the loop calls them itself to give each
        // case fresh globals. Ending on SetUp() leaves a prepared fixture for the framework's own
        // TearDown().
        TearDown();
        SetUp();
    }
}

TEST_F(TimeKeeperControl, TheStationsServicesReachTheWindowInUseOrNothing) {
    // Without a window every service does nothing.
    fake.clear();
    gServices.gTMK_Stop_Timer();
    gServices.gTMK_Adjust_Buttons();
    gServices.gTMK_Msg_Update_Display(13, "", false);
    gNet_Hooks.gTMK_Start_Timer();
    // The start hook found no window, so the time is still the minute it was before.
    EXPECT_EQ(giClock_Minutes, 1);
    EXPECT_TRUE(fake.calls.empty());

    frmTimeKeeper* w = gStart_Master_Window();
    w->gSet_Countdown_Clock(5, 0, -1, -1);
    EXPECT_EQ(w->lblClockDisplay->text(), "5:00");
    gNet_Hooks.gTMK_Start_Timer(); // "[TKC]" with 3
    EXPECT_TRUE(gbClock_Running);
    gServices.gTMK_Msg_Update_Display(13, "", false);
    EXPECT_FALSE(w->lblMsgMajor[2]->isHidden());
    gServices.gTMK_Stop_Timer();
    EXPECT_FALSE(gbClock_Running);
}

// On the master, stopping and starting again reuses one window. Setup steps that must happen once,
// such as scaling and filling the banner lists, may not run again on the second start.
TEST_F(TimeKeeperControl, TheMastersWindowServesEveryTimeKeeperStartAlike) {
    giMy_Task = 0;
    gTMK_Hooks.gStop_TimeKeeper = [] { gStop_TimeKeeper(); };
    giTimeKeeper_Control = 2; // "Start Time Keeper"
    gStart_TimeKeeper();
    auto* w = qobject_cast<frmTimeKeeper*>(gfrmTimeKeeper.data());
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(giClock_State, 1);
    // Geometry and font size are kept from the first start, as a second scaling would show up as a
    // difference from them.
    const QRectF first = gTwips_Geometry(w->lblClockDisplay);
    const double dFirst_Font = w->lblClockDisplay->font().pointSizeF();
    gShow_TimeKeeper_Window();
    EXPECT_TRUE(w->isVisible());

    // "Stop Time Keeper", then "Start Time Keeper" again.
    w->gStop_Timer();
    giTimeKeeper_Control = 0;
    gStop_TimeKeeper();
    EXPECT_TRUE(w->isHidden());
    // The slot is emptied but the window object lives on, which is why w can still be used and
    // compared below.
    EXPECT_EQ(gfrmTimeKeeper.data(), nullptr);
    giTimeKeeper_Control = 2;
    gStart_TimeKeeper();
    ASSERT_EQ(gfrmTimeKeeper.data(), w) << "the same window";
    EXPECT_EQ(gTwips_Geometry(w->lblClockDisplay), first) << "scaled once, not twice";
    EXPECT_EQ(w->lblClockDisplay->font().pointSizeF(), dFirst_Font);
    // Adding the banners a second time would make these lists longer than 5 and 8.
    EXPECT_EQ(w->lblMsg.size(), 5u);
    EXPECT_EQ(w->lblMsgMajor.size(), 8u);
    w->gMsg_Update_Display(25, "", false);
    EXPECT_FALSE(w->lblMsgMajor[7]->isHidden());
    EXPECT_EQ(w->lblMsgMajor[7]->text(), "Tech stop - Speaker");
    QTest::mouseClick(w->cmd10Minutes, Qt::LeftButton);
    EXPECT_EQ(w->lblClockDisplay->text(), "10:00");
}

} // namespace
} // namespace ty
