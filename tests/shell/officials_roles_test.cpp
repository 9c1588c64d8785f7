/*
 * Starts and stops the officials' roles, both as client stations chosen in the selection window
 * and as the Time Keeper window that the master runs beside its own. A station's start fills slot
 * 0, begins the network, makes its offer, then sends its ID, and its stop empties the slot and
 * returns to the selection window. The master's own Time Keeper takes no slot and its window is
 * kept between starts. Tests compare logged steps with an expected order; much of the state they
 * set is program-wide, so what a test depends on has to be set before the start.
 */
#include "shell/officials_roles.h"

#include <QTest>
#include <gtest/gtest.h>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "shell/recording_window.h"
#include "shell/role_fixture.h"
#include "shell/station_settings.h"
#include "support/fake_time_keeper.h"

namespace ty {

namespace {
class OfficialsRoles : public test::RoleTest {};
} // namespace

TEST_F(OfficialsRoles, AMarshalStationStartsOnceAMasterIsChosenAndStopsBackToTheSelectionWindow) {
    frmAdmin& a = start(1);

    // The ID comes last, after the restore offer, so a role that is closed during the offer can
    // still leave without announcing itself.
    EXPECT_EQ(steps, (std::vector<std::string>{"gActivate_TLY_Address", "gSet_Card_Type(0)",
                                               "gLoad_Notification_Window", "gCLIENT_Begin_Network_Operation",
                                               "gLoad_USB_Device_Window", "gActivate_Restore_Offer",
                                               "gCLIENT_Transmit_ID(MAR//)"}));
    EXPECT_EQ(title_at_network, "Display of Athletes"); // initialised before the network, not yet shown
    EXPECT_FALSE(shown_at_network);
    EXPECT_FALSE(tick_at_offer);
    ASSERT_TRUE(gfrmMarshal);
    EXPECT_EQ(gTask_Windows[0], gfrmMarshal);
    EXPECT_TRUE(gfrmMarshal->isVisible());
    EXPECT_EQ(gfrmMarshal->lblMy_Task->text(), "1");
    EXPECT_EQ(gfrmMarshal->lblTask_Position->text(), "0");
    EXPECT_EQ(giTask_Numbers, (std::array<int16_t, 3>{1, -1, -1}));
    EXPECT_EQ(gsTask_Codes[0], "MAR");
    EXPECT_EQ(giTask_Window_Count, 1);
    EXPECT_TRUE(gbMAR_Connected);
    EXPECT_TRUE(gfrmTimers().tmrClient->isActive());
    // Qt counts intervals in milliseconds, so this timer is set to fire ten times a second.
    EXPECT_EQ(gfrmTimers().tmrClient->interval(), 100);
    EXPECT_FALSE(gfrmTimers().tmrTLY->isActive());
    EXPECT_EQ(glStart_Tick, lNow);
    EXPECT_EQ(glSecond_Count, 0);
    // The start itself saves the settings, so the chosen task is on disk while the role is still
    // running.
    EXPECT_NE(gsRead_File(gsAdmin_File).find("TASK:1\r\n"), std::string::npos);
    gSave_Picture(gfrmMarshal, "marshal_role");

    // The operator closes the Marshal's window: the role stops.
    steps.clear();
    gsMy_Platform = "B";
    QPointer<TaskWindow> marshal = gfrmMarshal.data();
    marshal->close();
    EXPECT_EQ(steps, (std::vector<std::string>{"gUnload_USB_Device_Window", "gCLIENT_Deactivate_Network",
                                               "gClose_Card_Window", "gUnload_Notification_Window"}));
    EXPECT_NE(file_at_network_down.find("PLATFORM:B\r\n"), std::string::npos);
    EXPECT_FALSE(gfrmMarshal);
    EXPECT_FALSE(gTask_Windows[0]);
    EXPECT_EQ(giTask_Numbers[0], -1);
    EXPECT_EQ(gsTask_Codes[0], "");
    EXPECT_FALSE(gbMAR_Connected);
    EXPECT_TRUE(a.isVisible());
    EXPECT_EQ(gfrmTimers_If_Loaded(), nullptr); // the tick went with the other windows
    // The window object may outlive its close, so marshal is tested for null only after this call.
    back_at_selection(a);
    EXPECT_FALSE(marshal);
    EXPECT_TRUE(a.isEnabled());
    EXPECT_EQ(iQuit_Count, 0);
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(OfficialsRoles, AJuryStationNeverMakesOrClosesACardOrNotificationWindow) {
    frmAdmin& a = start(3);
    // The card type and notification steps of a Marshal start are absent here, and the stop below
    // has no matching closes. Comparing the whole list catches an extra step as well as a lost
    // one.
    EXPECT_EQ(steps, (std::vector<std::string>{"gActivate_TLY_Address", "gCLIENT_Begin_Network_Operation",
                                               "gLoad_USB_Device_Window", "gActivate_Restore_Offer",
                                               "gCLIENT_Transmit_ID(JUR//)"}));
    ASSERT_TRUE(gfrmJury);
    EXPECT_EQ(gTask_Windows[0], gfrmJury);
    EXPECT_EQ(gfrmJury->lblMy_Task->text(), "3");
    EXPECT_EQ(gsTask_Codes[0], "JUR");
    EXPECT_TRUE(gbJUR_Connected);
    EXPECT_TRUE(gfrmTimers().tmrClient->isActive());

    steps.clear();
    gfrmJury->close();
    EXPECT_EQ(steps, (std::vector<std::string>{"gUnload_USB_Device_Window", "gCLIENT_Deactivate_Network"}));
    EXPECT_FALSE(gfrmJury);
    EXPECT_EQ(giTask_Numbers[0], -1);
    EXPECT_FALSE(gbJUR_Connected);
    EXPECT_TRUE(a.isVisible());
}

TEST_F(OfficialsRoles, ATimeKeeperStationStartsWithTheClockIdleAtOneMinuteWhateverWasLeft) {
    frmAdmin& a = to_selection(2);
    // The leftovers differ from what the start must produce, 0:12 against 1:00 and a set time of 2
    // minutes against 1, so a start that left them alone would fail. giClock_State is not checked
    // here; the next test looks at it.
    giTimeKeeper_Control = 3;
    giClock_State = 3;
    giClock_Minutes = 0;
    giClock_Seconds = 12;
    giClock_Set_Minutes = 2;
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);

    EXPECT_EQ(steps, (std::vector<std::string>{"gActivate_TLY_Address", "gCLIENT_Begin_Network_Operation",
                                               "gLoad_USB_Device_Window", "gActivate_Restore_Offer",
                                               "gCLIENT_Transmit_ID(TMK//)"}));
    EXPECT_EQ(giTimeKeeper_Control, 0);
    EXPECT_EQ(giClock_Minutes, 1);
    EXPECT_EQ(giClock_Seconds, 0);
    EXPECT_EQ(giClock_Set_Minutes, 1);
    EXPECT_EQ(giClock_Set_Seconds, 0);
    ASSERT_TRUE(gfrmTimeKeeper);
    EXPECT_EQ(gTask_Windows[0], gfrmTimeKeeper);
    // Two pointers lead to the same window: gfrmTimeKeeper is set while the role runs, and
    // gfrmTimeKeeper_Instance holds the window itself, which can exist without the role.
    EXPECT_EQ(gfrmTimeKeeper.data(), gfrmTimeKeeper_Instance.data());
    EXPECT_EQ(gfrmTimeKeeper->lblMy_Task->text(), "2");
    EXPECT_EQ(gfrmTimeKeeper->lblTask_Position->text(), "0");
    EXPECT_EQ(gsTask_Codes[0], "TMK");
    EXPECT_TRUE(gfrmTimeKeeper->isVisible());
    EXPECT_TRUE(gfrmTimers().tmrClient->isActive());

    // A pending clock setting goes with the stop.
    QPointer<TimeKeeperWindow> tk = gTime_Keeper_Window();
    // Five seconds is far longer than the close takes, so an idle timer afterwards means the stop
    // cancelled it and not that it ran out.
    tk->tmrClock_Set_Delay->start(5000);
    steps.clear();
    tk->close();
    EXPECT_EQ(steps, (std::vector<std::string>{"gUnload_USB_Device_Window", "gCLIENT_Deactivate_Network"}));
    // tk can still be read after the close because the object is destroyed later; it must be null
    // once back_at_selection has run.
    EXPECT_FALSE(tk->tmrClock_Set_Delay->isActive());
    EXPECT_FALSE(gfrmTimeKeeper);
    EXPECT_FALSE(gTask_Windows[0]);
    EXPECT_EQ(giTask_Numbers[0], -1);
    EXPECT_TRUE(a.isVisible());
    back_at_selection(a);
    EXPECT_FALSE(tk);
}

TEST_F(OfficialsRoles, TheTimeKeeperWindowFindsTheClockIdleWhenItIsInitialised) {
    std::vector<std::string> log;
    frmAdmin& a = to_selection(2);
    giTimeKeeper_Control = 1;
    giClock_State = 3;
    // The click reaches the client's start through this hook, so its replacement has to call
    // gStart_Client itself. That gives the one moment to put the fake in place, after the choice
    // and before the window is initialised. The lambda and the fake both refer to the local log,
    // so neither may be used once the test has ended.
    gShell_Hooks.gActivate_TLY_Address = [&](bool) {
        gfrmTimeKeeper_Instance = new test::FakeTimeKeeper("tmk", log);
        gStart_Client();
    };
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);
    auto* tk = dynamic_cast<test::FakeTimeKeeper*>(gfrmTimeKeeper.data());
    // The cast gives null if the start made a window of its own instead of using the instance
    // already there.
    ASSERT_TRUE(tk);
    // The fake notes both values inside gInitialize. Checking them after the click would not tell
    // whether the reset came before or after the window had read them.
    EXPECT_EQ(tk->iClock_State_at_Initialize, 0);
    EXPECT_EQ(tk->iControl_at_Initialize, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"tmk:gInitialize", "tmk:gActivate"}));
}

TEST_F(OfficialsRoles, TheMastersOwnTimeKeeperWindowStandsOutsideTheSlotsAndIsKeptBetweenStarts) {
    std::vector<std::string> log;
    auto* tk = new test::FakeTimeKeeper("tmk", log);
    gfrmTimeKeeper_Instance = tk;
    giMy_Task = 0;
    // Slot 0 is filled by hand to stand for a running master, so the checks below can show that
    // starting and stopping the Time Keeper leaves the slots, codes and count alone.
    gTask_Windows[0] = new test::RecordingWindow("tly", log);
    giTask_Numbers[0] = 0;
    gsTask_Codes[0] = "TLY";
    giTask_Window_Count = 1;

    struct Case {
        int16_t iControl, iState_Before, iState_After;
    };
    // Nothing owed since a change of athlete: the start sets no clock (a test before may have left
    // a setting owed in the program-wide state).
    gbClock_Setting_Owed = false;
    // With control 3 a clock state of 0 becomes 1 but 3 is kept; with control 2 both 0 and 5
    // become 1. All four passes use the same window, so each start after the first also tests
    // reuse.
    for (Case c : {Case{3, 0, 1}, Case{3, 3, 3}, Case{2, 0, 1}, Case{2, 5, 1}}) {
        log.clear();
        steps.clear();
        giTimeKeeper_Control = c.iControl;
        giClock_State = c.iState_Before;
        gStart_TimeKeeper();
        EXPECT_EQ(giClock_State, c.iState_After) << c.iControl << "/" << c.iState_Before;
        EXPECT_EQ(gfrmTimeKeeper.data(), tk);
        EXPECT_EQ(tk->lblMy_Task->text(), "2");
        // -1 is the position of a window that stands in no slot.
        EXPECT_EQ(tk->lblTask_Position->text(), "-1");
        EXPECT_FALSE(tk->isVisible());
        // No gActivate follows the initialisation, unlike on a Time Keeper station: the master's
        // copy starts hidden. The two display updates come after gInitialize, when the window is
        // ready for them.
        EXPECT_EQ(log, (std::vector<std::string>{"tmk:gInitialize", "tmk:gMsg_Update_Display(11,,True)",
                                                 "tmk:gMsg_Update_Display(12,,True)"}));
        // The TLY in the ID matches the code placed in slot 0 above; with that code empty, the
        // menu test below expects "//" alone.
        EXPECT_EQ(steps, (std::vector<std::string>{"gShow_lblMyTMK(1)", "gTLY_Transmit_ID(-1,TLY//)"}));
        EXPECT_EQ(giTask_Numbers, (std::array<int16_t, 3>{0, -1, -1}));
        EXPECT_EQ(giTask_Window_Count, 1);

        steps.clear();
        tk->tmrClock_Set_Delay->start(5000);
        gStop_TimeKeeper();
        EXPECT_EQ(steps, (std::vector<std::string>{"gShow_lblMyTMK(0)"}));
        EXPECT_FALSE(gfrmTimeKeeper);
        EXPECT_FALSE(tk->tmrClock_Set_Delay->isActive());
        EXPECT_EQ(tk->lblMy_Task->text(), "-1");
        // Any deletion the stop had asked for would happen here, so the instance surviving this
        // call shows that none was pending.
        gProcess_Deletes();
        ASSERT_TRUE(gfrmTimeKeeper_Instance); // kept for the next start
        EXPECT_EQ(giTask_Numbers[0], 0);
    }
}

// The master's own Time Keeper started while a setting for the athlete up is owed (a decision
// while nobody kept time): taking the clock from nobody, or over from a Time Keeper station (which
// may not answer for a while), it makes the setting as it starts, after its window is set up.
TEST_F(OfficialsRoles, TheMastersOwnTimeKeeperTakingTheClockMakesTheSettingOwed) {
    std::vector<std::string> log;
    auto* tk = new test::FakeTimeKeeper("tmk", log);
    gfrmTimeKeeper_Instance = tk;
    giMy_Task = 0;
    // Athlete 7 is up again after his own attempt: two minutes.
    gCURRENT.assign(1, AthleteRecord{});
    // The record and the lift sequence name the same start number, 7, which is what makes him both
    // the athlete up and the one who lifted last.
    gCURRENT[0].iStart_Number = 7;
    gLift_Sequence.assign(1, LiftSequenceRecord{});
    gLift_Sequence[0].iStart_Number = 7;
    giCompetition_Status = 2;
    struct Case {
        int16_t iControl;
        bool bOwed;
        bool bSet;
    };
    // An owed setting is made under control 2 and under control 3; with nothing owed, the clock is
    // not set at all. The middle case guards against a start that sets the clock every time.
    for (Case c : {Case{2, true, true}, Case{2, false, false}, Case{3, true, true}}) {
        log.clear();
        giTimeKeeper_Control = c.iControl;
        // Set again on every pass, since the start before may have changed the program-wide clock
        // state.
        gbClock_Is_Attempt_Clock = true;
        gbClock_Running = false;
        gbClock_Setting_Owed = c.bOwed;
        gStart_TimeKeeper();
        std::vector<std::string> expected{"tmk:gInitialize", "tmk:gMsg_Update_Display(11,,True)",
                                          "tmk:gMsg_Update_Display(12,,True)"};
        // The clock call is expected last: the window must be initialised and its displays updated
        // before it can take a setting. The arguments carry the two minutes of a repeated attempt.
        if (c.bSet)
            expected.push_back("tmk:gSet_Countdown_Clock(2,0,2,0)");
        EXPECT_EQ(log, expected) << c.iControl << (c.bOwed ? " owed" : "");
        // For the three cases this works out as false: owed and set, not owed, owed and set. A
        // setting once made must not stay owed, or a later start would make it again.
        EXPECT_EQ(gbClock_Setting_Owed, c.bOwed && !c.bSet) << c.iControl;
        gStop_TimeKeeper();
        gProcess_Deletes();
    }
    // These are program-wide, so they are cleared for the tests that follow. The checks above are
    // EXPECTs, which let the test run on to this point even when one fails.
    gbClock_Setting_Owed = false;
    gCURRENT.clear();
    gLift_Sequence.clear();
}

TEST_F(OfficialsRoles, TheMastersTimeKeeperWindowHidesOnCloseAndServesTheNextStart) {
    giMy_Task = 0;
    giTimeKeeper_Control = 2;
    // No instance is put in place first, so the start has to make the window itself.
    gStart_TimeKeeper();
    QPointer<TaskWindow> first = gfrmTimeKeeper.data();
    ASSERT_TRUE(first);
    first->gActivate(); // detached by the operator
    EXPECT_TRUE(first->isVisible());
    first->close(); // the operator's close only puts it away
    gProcess_Deletes();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisible());
    // Hidden is not stopped: the role still runs after the close, and only gStop_TimeKeeper
    // empties this pointer.
    EXPECT_EQ(gfrmTimeKeeper.data(), first.data());

    gStop_TimeKeeper();
    gProcess_Deletes();
    ASSERT_TRUE(first);
    EXPECT_FALSE(gfrmTimeKeeper);
    gStart_TimeKeeper();
    // The same object must come back, which shows that neither the operator's close nor the stop
    // destroyed it.
    EXPECT_EQ(gfrmTimeKeeper.data(), first.data());

    // The master's stop ends it through the extra tasks' shutdown.
    gShutdown_Additional_Tasks();
    EXPECT_FALSE(gfrmTimeKeeper);
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(OfficialsRoles, TheMastersMenuStartsAndStopsItsOwnTimeKeeperWindow) {
    giMy_Task = 0;
    giTimeKeeper_Control = 2;
    // Called through the hook table as the menu would, so this checks that the entries are
    // connected as well as what they do.
    gTLY_Menu_Hooks.gStart_TimeKeeper();
    ASSERT_TRUE(gfrmTimeKeeper);
    EXPECT_EQ(gfrmTimeKeeper->lblTask_Position->text(), "-1");
    EXPECT_EQ(steps, (std::vector<std::string>{"gShow_lblMyTMK(1)", "gTLY_Transmit_ID(-1,//)"}));
    steps.clear();
    gTLY_Menu_Hooks.gStop_TimeKeeper();
    EXPECT_FALSE(gfrmTimeKeeper);
    EXPECT_EQ(steps, (std::vector<std::string>{"gShow_lblMyTMK(0)"}));
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(OfficialsRoles, ATaskNumberOutsideTheClientRolesEndsTheProgramAtOnce) {
    // 0 is the master's own task number, which gStart_Client does not accept either. Quitting is
    // only counted in the test, so the loop goes on and reaches 3, one for each number, with no
    // slot filled and no message shown.
    for (int16_t iTask : {int16_t(0), int16_t(12), int16_t(-1)}) {
        giMy_Task = iTask;
        gStart_Client();
    }
    EXPECT_EQ(iQuit_Count, 3);
    EXPECT_EQ(giTask_Numbers, (std::array<int16_t, 3>{-1, -1, -1}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(OfficialsRoles, ARoleClosedWhileTheRestoreOfferWaitsStartsNoTick) {
    // Closes the role from inside its own start, as an operator could while the offer is open.
    // When the offer returns, the start has to notice that the role is gone, and must neither send
    // the ID nor start the timer.
    offer = [] {
        if (gTask_Windows[0])
            gTask_Windows[0]->close();
    };
    frmAdmin& a = start(1);
    EXPECT_FALSE(gfrmMarshal);
    EXPECT_EQ(giTask_Numbers[0], -1);
    EXPECT_TRUE(a.isVisible());
    // Either outcome will do: the timers are not loaded, or the client timer is idle. The null
    // test comes first so that gfrmTimers() is called only when they are loaded.
    EXPECT_TRUE(gfrmTimers_If_Loaded() == nullptr || !gfrmTimers().tmrClient->isActive());
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "gCLIENT_Transmit_ID(MAR//)"), 0);
}

TEST_F(OfficialsRoles, AMarshalStopEndsTheExtraWindowsAfterTheSettingsFileRecordsThem) {
    start(1);
    gStart_ScoreBoard(true, true, false);
    gStart_ClockDisplay(true, false);
    // The extra windows take slots 1 and 2 behind the Marshal, with task numbers 7 and 8 in the
    // order they were started.
    ASSERT_EQ(giTask_Numbers, (std::array<int16_t, 3>{1, 7, 8}));
    QPointer<TaskWindow> extra = gTask_Windows[2].data();
    // Only the window in slot 2 is maximized, so the two WIND lines must differ: 2 after task 8, 0
    // after task 7.
    extra->setWindowState(Qt::WindowMaximized);
    gfrmMarshal->close();
    EXPECT_EQ(giTask_Numbers, (std::array<int16_t, 3>{-1, -1, -1}));
    EXPECT_FALSE(gTask_Windows[1]);
    EXPECT_FALSE(gTask_Windows[2]);
    // This copy was taken as the network went down. Had the extra windows been ended before the
    // save, their slots would have been empty and the lines missing, and the next start could not
    // know of them.
    EXPECT_NE(file_at_network_down.find("WIND:7:0:"), std::string::npos) << file_at_network_down;
    EXPECT_NE(file_at_network_down.find("WIND:8:2:"), std::string::npos) << file_at_network_down;
    EXPECT_TRUE(fake.errors.empty());
}

} // namespace ty
