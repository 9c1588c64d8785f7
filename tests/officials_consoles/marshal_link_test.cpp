// A Marshal station over a real connection to a stand-in master on loopback: the session the
// master sends filling the Marshal's grid, the master's signals and notices on the window, and
// the Marshal's requests as the master receives them.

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

namespace ty {
namespace {

using test::StandInMaster;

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

    // A Marshal station as its role's own start leaves it once the master is chosen, connected to
    // the master and known.
    frmMarshal* gConnect_Station(StandInMaster& master) {
        gsTLY_IP = "127.0.0.1";
        glTCP_Port = master.lPort();
        gClient_Network_Check();
        test::gStart_Role(1);
        auto* w = qobject_cast<frmMarshal*>(gfrmMarshal.data());
        EXPECT_NE(w, nullptr) << "the Marshal's start made no Marshal window";
        EXPECT_TRUE(master.gbWait_for_Client());
        EXPECT_NE(master.gsReceived_Up_To("[EOD]").find("[HIN]"), std::string::npos);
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

TEST_F(MarshalLink, TheSessionTheSignalsAndTheRequests) {
    StandInMaster master;
    frmMarshal* w = gConnect_Station(master);
    EXPECT_TRUE(w->fraMsgMajor->isHidden()) << "the master's identity hides 'No Connection'";

    // The session fills the grid in lift order with the snatch titles.
    master.gSend(gsSession());
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->grdSession->rowCount() == 8; }, 5000));
    EXPECT_EQ(w->windowTitle(), "   Session: 12   Platform: BLUE");
    EXPECT_EQ(gsCell(w, 1, 11), "Snatch");
    // 100 for the second attempt comes before 105 and 110 for the first.
    EXPECT_EQ(gsCell(w, 4, 2), "OSMUNDRE Given");
    EXPECT_EQ(gsCell(w, 4, 8), "100");
    EXPECT_EQ(gsCell(w, 4, 10), "100");
    EXPECT_EQ(gsCell(w, 5, 2), "MIRVELENKO Given");
    EXPECT_EQ(gsCell(w, 6, 2), "KRESTOVAL Given");

    // The Marshal's signals go to the master.
    QTest::mouseClick(w->cmdTechStop, Qt::LeftButton);
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[MTS]X[EOD]");
    QTest::mouseClick(w->cmdTechStop, Qt::LeftButton);
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[MTS][EOD]");
    gStart_Heartbeat(false);
    QTest::mouseClick(w->cmdSummonTC, Qt::LeftButton);
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[MST]X[EOD]");
    for (int i = 0; i < 10; ++i) {
        lNow += 1000;
        gfrmTimers().tmrClient_Timer();
    }
    // The keep-alive of the eighth quiet second, then the release at the tenth.
    EXPECT_EQ(master.gsReceived_Up_To("[MST][EOD]"), "[KAL][EOD][MST][EOD]");
    EXPECT_EQ(w->cmdSummonTC->text(), "Summon TC");
    w->gExecute_Menu_Selection("Executive Control");
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[MTC][EOD]");
    EXPECT_FALSE(w->cmdRelinquish->isHidden());
    QTest::mouseClick(w->cmdRelinquish, Qt::LeftButton);
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[MGC][EOD]");

    // A no lift the master recorded is shown; the clock running down clears it.
    master.gSend("[LFN]" + gsLift_Data_to_String(2, 1, 1, 0, 105) + "[EOD][TIM]1:00:1:00:1[EOD]");
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->fraNTF->isHidden(); }, 5000));
    EXPECT_EQ(w->lblNotification[0]->text(), "2");
    master.gSend("[TIM]0:59:1:00:3[EOD]");
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->fraNTF->isHidden(); }, 5000));
    EXPECT_EQ(w->lblClock->text(), "0:59");

    // The connection drops while the Marshal holds control: control is given back here and
    // "No Connection" comes back.
    // A lift just before puts the boards on hold.
    w->gExecute_Menu_Selection("Executive Control");
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[MTC][EOD]");
    master.gSend("[LAT]2:0[EOD]");
    ASSERT_TRUE(QTest::qWaitFor([] { return !gbBoard_Delay_Elapsed; }, 5000));
    master.gDrop_Client();
    ASSERT_TRUE(QTest::qWaitFor([] { return !gbTLY_Connected; }, 5000));
    EXPECT_FALSE(gbMarshal_Supreme);
    EXPECT_TRUE(w->cmdRelinquish->isHidden());
    EXPECT_FALSE(w->lblMsgMajor[0]->isHidden());
    // The station's data was reset: the grid shows no athlete, and the hold is over, so the
    // boards take the next push without waiting for another lift.
    EXPECT_EQ(giAthlete_Count, 0);
    for (int r = 0; r < w->grdSession->rowCount(); ++r)
        EXPECT_EQ(gsCell(w, r, 2), "") << "row " << r;
    EXPECT_TRUE(gbBoard_Delay_Elapsed);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace ty
