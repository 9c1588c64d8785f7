#pragma once
// An officials' station (Marshal, Time Keeper) over a real connection to a stand-in master on
// loopback: the program wired, the screen, message boxes (kept in boxes) and the one-second tick
// held by the test, the station's role started by its own start, and every window and hook gone
// again after the test.

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "app/program_wiring.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/client_connection.h"
#include "network/client_hooks.h"
#include "officials_consoles/marshal_hooks.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/socket_control.h"
#include "platform/tick_count.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/officials_roles.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_hooks.h"
#include "stand_in_master.h"
#include "support/role_start.h"

namespace ty::test {

class StationLink : public ::testing::Test {
protected:
    void SetUp() override {
        gSet_Screen_Size_Pixels(QSize(1680, 1050));
        gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
            boxes.push_back(r);
            return MsgBoxAnswer::Ok;
        });
        gSet_Quit_Handler([] {});
        gSet_Tick_Source([this] { return lNow; });
        gSet_Local_Address_Source(
            [] { return std::make_pair(std::string("Station-2"), std::string("10.200.0.2")); });
        mClear_Hooks();
        gWire_Program();
        gInitialize_Global_Variables();
        gInitialize_Network_Globals();
    }
    void TearDown() override {
        gbUnloading_All_Forms = true;
        for (QWidget* w : gLoaded_Windows())
            gUnload_Window(w);
        gbUnloading_All_Forms = false;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gClear_Task_Slots();
        gfrmMarshal = nullptr;
        gfrmTimeKeeper = nullptr;
        mClear_Hooks();
        gInitialize_Network_Globals();
        giMy_Task = -1;
        gSet_Local_Address_Source({});
        gSet_Tick_Source({});
        gSet_Quit_Handler({});
        gSet_MsgBox_Handler({});
        gSet_Screen_Size_Pixels(QSize());
        gInitialize_Global_Variables();
    }

    // The station of role iRole as its role's own start leaves it once the master is chosen:
    // connected to the master, which has its identification and has not answered yet.
    void gStart_Role_Station(StandInMaster& master, int iRole) {
        gsTLY_IP = "127.0.0.1";
        glTCP_Port = master.lPort();
        gClient_Network_Check();
        gStart_Role(iRole);
        EXPECT_TRUE(master.gbWait_for_Client());
        EXPECT_NE(master.gsReceived_Up_To("[EOD]").find("[HIN]"), std::string::npos);
    }
    // The master answers the station's identification: the station knows it.
    static void gAnswer_Identification(StandInMaster& master) {
        master.gSend("[HIN]10.200.0.1:TallyHost:TLY::[EOD]");
        EXPECT_TRUE(QTest::qWaitFor([] { return gTLY_Host.sHostName == "TallyHost"; }, 5000));
    }

    std::vector<MsgBoxRequest> boxes;
    uint64_t lNow = 5000000;

private:
    static void mClear_Hooks() {
        gShell_Hooks = ShellHooks{};
        gClient_Hooks = ClientHooks{};
        gNet_Hooks = NetworkHooks{};
        gMAR_Hooks = MarshalHooks{};
        gTMK_Hooks = TimeKeeperHooks{};
        gServices = EngineServices{};
    }
};

} // namespace ty::test
