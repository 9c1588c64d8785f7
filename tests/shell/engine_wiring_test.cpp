/*
 * Checks that gWire_Program joins the engine to the shell and to the hooks of boards and displays.
 * Each test wires the program first, then calls an engine function or a gServices entry, or looks
 * at the hooks themselves. What comes out is read from the task slots, the timers of gfrmTimers,
 * the message boxes caught, or the log that the recording windows share. The slots, the timers and
 * the engine's variables are globals, so a test sets those it depends on before it calls.
 */
#include "app/program_wiring.h"

#include <gtest/gtest.h>

#include "attempt_boards/board_hooks.h"
#include "displays/display_hooks.h"
#include "engine/declarations.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/master_clock.h"
#include "shell/banner_raising.h"
#include "shell/frm_timers.h"
#include "shell/recording_window.h"
#include "shell/shell_fixture.h"
#include "shell/task_slots.h"

namespace ty {

namespace {
class EngineWiring : public test::ShellTest {};
} // namespace

TEST_F(EngineWiring, TheEngineReachesTheTaskSlotsAndTheBoardHold) {
    gWire_Program();
    std::vector<std::string> log;
    // Slot i gets tasks[i], so slot 1 answers 4 below. Slot 3 lies past the three filled here and
    // answers -1, the number a free slot carries.
    const int16_t tasks[] = {0, 4, 7};
    for (int i = 0; i < 3; ++i) {
        gTask_Windows[i] = new test::RecordingWindow("slot" + std::to_string(i), log);
        giTask_Numbers[i] = tasks[i];
    }
    EXPECT_EQ(gServices.giTask_in_Slot(1), 4);
    EXPECT_EQ(gServices.giTask_in_Slot(3), -1);
    // What a window is told depends on its task: the one with task 4 clears its board, the one
    // with task 7 closes its session, and slot 0 with task 0 is told nothing.
    gClose_Session_on_Clients();
    EXPECT_EQ(log, (std::vector<std::string>{"slot1:gClear_Board", "slot2:gClose_Slave_Session"}));

    gServices.gStart_Delay_Timer();
    EXPECT_FALSE(gbBoard_Delay_Elapsed);
    EXPECT_TRUE(gfrmTimers().tmrBoard_Change_Delay->isActive());
    gInitialize_Session();
    EXPECT_FALSE(gfrmTimers().tmrBoard_Change_Delay->isActive());

    // Any number but -1 will do here: the reset to -1 shows only if the slot was taken before.
    giTask_Numbers[0] = 3;
    gInitialize_Global_Variables();
    EXPECT_EQ(giTask_Numbers[0], -1);
}

TEST_F(EngineWiring, TheClockStartBlockEndsWhenItsTimerFires) {
    gWire_Program();
    gInitialize_Global_Variables();
    gTLY_Disable_Clock();
    EXPECT_TRUE(gbClock_Start_Disabled);
    frmTimers& t = gfrmTimers();
    EXPECT_TRUE(t.tmrClock_Start_Disable->isActive());
    EXPECT_EQ(t.tmrClock_Start_Disable->interval(), 2000);

    // The handler is called directly, so the test need not wait out the 2000 ms. It has to lift
    // the block and also stop its own timer.
    t.tmrClock_Start_Disable_Timer();

    EXPECT_FALSE(gbClock_Start_Disabled);
    EXPECT_FALSE(t.tmrClock_Start_Disable->isActive());
}

TEST_F(EngineWiring, TheEngineRaisesBannersOnTheExtraSlotsWindows) {
    gWire_Program();
    std::vector<std::string> log;
    gTask_Windows[1] = new test::RecordingWindow("slot1", log);
    giTask_Numbers[1] = 6;
    // The slot number picks the window and the other three arguments arrive unchanged. The call
    // for slot 2 leaves no line in the log.
    gServices.gTask_Msg_Update_Display(1, 21, "ECHO Given", false);
    gServices.gTask_Msg_Update_Display(2, 21, "ECHO Given", false); // a free slot
    gServices.gTask_Msg_Update_Display(1, 17, "", true);
    EXPECT_EQ(log, (std::vector<std::string>{"slot1:gMsg_Update_Display(21,ECHO Given,False)",
                                             "slot1:gMsg_Update_Display(17,,True)"}));
}

TEST_F(EngineWiring, EngineErrorsReachTheMessageBox) {
    gWire_Program();
    gReport_Error("General: gbFile_Exists", 52, "Bad file name or number");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MsgBoxKind::Critical);
    // The procedure's name goes into the title, the number and description into the text.
    EXPECT_EQ(boxes[0].sTitle, "ERROR in procedure General: gbFile_Exists");
    EXPECT_EQ(boxes[0].sText, "Error number 52: Bad file name or number");
}

} // namespace ty

namespace ty {

TEST_F(EngineWiring, TheChallengeRaisesItsBannerOnEveryOccupiedSlot) {
    gWire_Program();
    std::vector<std::string> log;
    gTask_Windows[0] = new test::RecordingWindow("slot0", log);
    giTask_Numbers[0] = 0;
    gTask_Windows[2] = new test::RecordingWindow("slot2", log);
    giTask_Numbers[2] = 11;
    // The banner's last argument is the opposite of gbChallenge: true sends False, false sends
    // True. Slot 1 is given no window, so the calls must pass over a gap to reach slot 2.
    gbChallenge = true;
    gTLY_Challenge();
    gbChallenge = false;
    gTLY_Challenge();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "slot0:gMsg_Update_Display(24,,False)", "slot2:gMsg_Update_Display(24,,False)",
                       "slot0:gMsg_Update_Display(24,,True)", "slot2:gMsg_Update_Display(24,,True)"}));
    gMsg_Update_New_Weight(false, "Barbell Weight = 120 kg");
    EXPECT_EQ(log.back(), "slot2:gMsg_Update_Display(19,Barbell Weight = 120 kg,False)");
}

} // namespace ty

namespace ty {

TEST_F(EngineWiring, TheEngineSetsTheClockThroughTheStationsClockSetting) {
    gWire_Program();
    const int16_t iMy_Task = giMy_Task;
    giMy_Task = 0;
    giTimeKeeper_Control = 1;
    gbClock_Running = false;
    gbClock_Is_Attempt_Clock = true;
    std::vector<std::string> sent;
    // Catching the transmit step shows that the delay of 5 passes through the station's clock
    // setting and comes out as 5.
    gServices.gTLY_Transmit_Set_New_Clock = [&](int16_t iDelay) { sent.push_back(std::to_string(iDelay)); };
    gServices.gSet_Clock(5);
    EXPECT_EQ(sent, (std::vector<std::string>{"5"}));
    giMy_Task = iMy_Task;
    giTimeKeeper_Control = 0;
    gbClock_Is_Attempt_Clock = false;
}

TEST_F(EngineWiring, EveryBoardsMenuReachesTheNetworkStatusAndTheDeviceTable) {
    // Emptied first, so that a hook found filled afterwards was filled by gWire_Program and not by
    // an earlier test.
    gBoard_Hooks = BoardHooks{};
    gDisplay_Hooks = DisplayHooks{};
    gWire_Program();
    EXPECT_TRUE(gBoard_Hooks.gActivate_Net_Client);
    EXPECT_TRUE(gBoard_Hooks.gShow_USB_Devices);
    EXPECT_TRUE(gDisplay_Hooks.gShow_USB_Devices);
}

} // namespace ty

namespace ty {

TEST_F(EngineWiring, TheEnginesNoticesReachTheOperatorAsAPlainMessage) {
    gWire_Program();
    gServices.gTLY_Show_Message("Referee decision not applied", CompetitionMessage::Decision_Not_Applied);
    ASSERT_EQ(boxes.size(), 1u);
    // A notice comes as Information with its text unchanged, where a reported error comes as
    // Critical.
    EXPECT_EQ(boxes[0].kind, MsgBoxKind::Information);
    EXPECT_EQ(boxes[0].sText, "Referee decision not applied");
}

} // namespace ty
