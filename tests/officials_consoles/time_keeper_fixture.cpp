/*
 * Sets a Time Keeper window up in a wired program whose outward steps are written to lists instead
 * of being carried out. SetUp wires the recorders first and then puts back the few steps that must
 * stay real; the start methods make the window and empty the record, so a test reads only what it
 * caused itself. giMy_Task tells the two kinds of station apart, and gTick follows it. TearDown
 * removes the windows while the wiring still stands, then resets the shared globals for the next
 * test.
 */
#include "time_keeper_fixture.h"

#include <QCoreApplication>
#include <QTest>

#include "engine/engine_state.h"
#include "network/client_hooks.h"
#include "officials_consoles/time_keeper_access.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "shell/clock_setting.h"
#include "shell/network_hooks.h"
#include "shell/officials_roles.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_hooks.h"
#include "support/screenshots.h"

namespace ty::test {

void TimeKeeperTest::SetUp() {
    gSet_Screen_Size_Pixels(QSize(1680, 1050));
    gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
        boxes.push_back(r);
        return MsgBoxAnswer::Ok;
    });
    gSet_Quit_Handler([] {});
    gInitialize_Global_Variables();
    // The services returned are the program's own, kept so that single ones can be copied back
    // over the recorders.
    const EngineServices program = gWire_Program_Recording(fake);
    // The Time Keeper window's own steps stay real.
    gServices.gTMK_Stop_Timer = program.gTMK_Stop_Timer;
    gServices.gTMK_Adjust_Buttons = program.gTMK_Adjust_Buttons;
    gServices.gTMK_Msg_Update_Display = program.gTMK_Msg_Update_Display;
    // No master is on the line: the start's and the stop's steps towards one are only noted.
    gRecord_Client_Network([this](const char* sStep) { network_steps.push_back(sStep); });
    // The time displays are the station's real ones, and their calls are recorded too.
    gServices.gUpdate_My_Time_Displays = [this] {
        // Noted before the real call, so the entry stands ahead of anything the update itself
        // records.
        fake.calls.push_back("gUpdate_My_Time_Displays()");
        gUpdate_My_Time_Displays();
    };
    std::vector<std::string>& calls = fake.calls;
    // Starts from empty hooks, so only the four set below are filled and nothing from the wiring
    // remains among them.
    gTMK_Hooks = TimeKeeperHooks{};
    gTMK_Hooks.gAdjust_TLY_TMK_Buttons = [&calls] { calls.push_back("gAdjust_TLY_TMK_Buttons()"); };
    gTMK_Hooks.gSend_to_TKconsole = [&calls](const std::string& s) {
        calls.push_back("gSend_to_TKconsole(" + s + ")");
    };
    // A start alone is noted as "gTMK_Send_Clock_Event(True,False)".
    gTMK_Hooks.gTMK_Send_Clock_Event = [&calls](bool bStart, bool bStop) {
        calls.push_back(std::string("gTMK_Send_Clock_Event(") + (bStart ? "True" : "False") + "," +
                        (bStop ? "True" : "False") + ")");
    };
    gTMK_Hooks.gStop_TimeKeeper = [&calls] { calls.push_back("gStop_TimeKeeper()"); };
}

void TimeKeeperTest::TearDown() {
    gbUnloading_All_Forms = true;
    for (QWidget* w : gLoaded_Windows())
        gUnload_Window(w);
    gbUnloading_All_Forms = false;
    // Windows waiting for a deferred delete are destroyed here, before the wiring they may call is
    // taken away.
    gProcess_Deletes();
    gUnwire_Program();
    gClear_Task_Slots();
    gfrmTallyMaster = nullptr;
    gfrmTimeKeeper = nullptr;
    gfrmTimeKeeper_Instance = nullptr;
    giMy_Task = -1;
    gbTKconsole_In_Service = false;
    gbTMK_Panel_Shown = false;
    gbTMK_Window_Detached = false;
    gSet_Quit_Handler({});
    // The handler captures this fixture and must not outlive it.
    gSet_MsgBox_Handler({});
    gSet_Screen_Size_Pixels(QSize());
    gInitialize_Global_Variables();
}

frmTimeKeeper* TimeKeeperTest::gStart_Station(bool bIn_Control) {
    // A session set up before stands for the one the master sends once the station has joined.
    gStart_Role_Holding_Session(2);
    auto* w = qobject_cast<frmTimeKeeper*>(gfrmTimeKeeper.data());
    EXPECT_NE(w, nullptr) << "the Time Keeper's start made no Time Keeper window";
    EXPECT_EQ(gTask_Windows[0], w);
    // Control is set directly, without the exchange with a master that would normally grant it.
    if (bIn_Control)
        giTimeKeeper_Control = 1;
    // Only the recorder is emptied: network_steps and boxes still hold what the start did.
    fake.clear();
    return w;
}

frmTimeKeeper* TimeKeeperTest::gStart_Master_Window() {
    // As the master's "Start Time Keeper" does around the role's start.
    giMy_Task = 0;
    // Task and control are set before the start, so the window is set up under the master's
    // values.
    giTimeKeeper_Control = 2;
    gStart_TimeKeeper();
    gbTMK_Panel_Shown = true;
    auto* w = qobject_cast<frmTimeKeeper*>(gfrmTimeKeeper.data());
    EXPECT_NE(w, nullptr) << "the Time Keeper's start made no Time Keeper window";
    fake.clear();
    return w;
}

std::vector<std::string> TimeKeeperTest::gsShown_Buttons(const frmTimeKeeper* w) {
    std::vector<std::string> shown;
    for (const QPushButton* b : {w->cmdChooseTime, w->cmd15Minutes, w->cmd10Minutes, w->cmd2Minutes,
                                 w->cmd1Minute, w->cmdResetClock, w->cmdStartClock, w->cmdStopClock})
        if (!b->isHidden())
            shown.push_back(b->text().toStdString() + (b->isEnabledTo(w) ? "" : " (disabled)"));
    return shown;
}

// Calls the duty's hook directly rather than the timer, so no tick count has to move. The test
// point is only a place for the station's duty to write to and is not read here.
void TimeKeeperTest::gTick(int iSeconds) {
    int16_t iTest_Point = 2;
    for (int i = 0; i < iSeconds; ++i) {
        if (giMy_Task == 0)
            gShell_Hooks.gTLY_Clock_Second();
        else
            gShell_Hooks.gTMK_Second(iTest_Point);
    }
}

void TimeKeeperTest::gProcess_Deletes() {
    // Qt does not run deferred deletes from a plain processEvents call outside an event loop, so
    // they are sent by type; other posted events stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TimeKeeperTest::gSave_Picture(QWidget* window, const std::string& sName) {
    gSave_Screenshot(*window, sName);
}

} // namespace ty::test
