#pragma once
// A Marshal station over a real connection to a stand-in master on loopback: the program wired,
// the screen, message boxes and the one-second tick held by the test, the Marshal's role started
// by its own start, and every window and hook gone again after the test.

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "app/program_wiring.h"
#include "console/frm_notification.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_data_texts.h"
#include "network/client_connection.h"
#include "network/client_hooks.h"
#include "officials_consoles/frm_marshal.h"
#include "officials_consoles/marshal_hooks.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/socket_control.h"
#include "platform/tick_count.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/officials_roles.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "stand_in_master.h"
#include "support/role_start.h"

namespace ty::test {

class MarshalLink : public ::testing::Test {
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
        gShell_Hooks = ShellHooks{};
        gClient_Hooks = ClientHooks{};
        gNet_Hooks = NetworkHooks{};
        gMAR_Hooks = MarshalHooks{};
        gServices = EngineServices{};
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
        gShell_Hooks = ShellHooks{};
        gClient_Hooks = ClientHooks{};
        gNet_Hooks = NetworkHooks{};
        gMAR_Hooks = MarshalHooks{};
        gServices = EngineServices{};
        gInitialize_Network_Globals();
        giMy_Task = -1;
        gSet_Local_Address_Source({});
        gSet_Tick_Source({});
        gSet_Quit_Handler({});
        gSet_MsgBox_Handler({});
        gSet_Screen_Size_Pixels(QSize());
        gInitialize_Global_Variables();
    }

    // A Marshal station as its role's own start leaves it once the master is chosen: connected to
    // the master, which has its identification and has not answered yet.
    frmMarshal* gStart_Station(StandInMaster& master) {
        gsTLY_IP = "127.0.0.1";
        glTCP_Port = master.lPort();
        gClient_Network_Check();
        gStart_Role(1);
        auto* w = qobject_cast<frmMarshal*>(gfrmMarshal.data());
        EXPECT_NE(w, nullptr) << "the Marshal's start made no Marshal window";
        EXPECT_TRUE(master.gbWait_for_Client());
        EXPECT_NE(master.gsReceived_Up_To("[EOD]").find("[HIN]"), std::string::npos);
        return w;
    }
    // The same, and known to the master.
    frmMarshal* gConnect_Station(StandInMaster& master) {
        frmMarshal* w = gStart_Station(master);
        master.gSend("[HIN]10.200.0.1:TallyHost:TLY::[EOD]");
        EXPECT_TRUE(QTest::qWaitFor([] { return gTLY_Host.sHostName == "TallyHost"; }, 5000));
        return w;
    }
    // The session as the master sends it to a station that joins: three athletes, the snatch
    // under way, one good lift made.
    static std::string gsSession() {
        std::string s = "[SNW]12:BLUE[EOD]";
        const char* sNames[] = {"OSMUNDRE", "MIRVELENKO", "KRESTOVAL"};
        for (int i = 0; i < 3; ++i) {
            AthleteRecord a;
            a.iSession = 12;
            a.sPlatform = "BLUE";
            a.iStart_Number = static_cast<int16_t>(i + 1);
            a.iLot = a.iStart_Number;
            a.sSex = "m";
            a.sFamily_Name = sNames[i];
            a.sGiven_Name = "Given";
            a.sDisplay_Name = std::string(sNames[i]) + " Given";
            a.sNation = "GER";
            a.sngBody_Weight = 80;
            a.sngSN1_Declaration = static_cast<float>(100 + 5 * i);
            a.sngCJ1_Declaration = static_cast<float>(130 + 5 * i);
            if (i == 0)
                a.sngSN_Result_1 = 100;
            std::string sLine;
            gWrite_Athlete_Data_to_String(a, sLine);
            s += "[AIN]" + sLine + "[EOD]";
        }
        return s + "[LAT]1:0[EOD][ASC][EOD]";
    }
    static std::string gsCell(const frmMarshal* w, int iRow, int iCol) {
        const QTableWidgetItem* item = w->grdSession->item(iRow, iCol);
        return item ? item->text().toStdString() : std::string();
    }

    std::vector<MsgBoxRequest> boxes;
    uint64_t lNow = 5000000;
};

} // namespace ty::test
