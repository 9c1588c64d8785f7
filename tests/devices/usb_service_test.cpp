// Boards put into service for the station's role, over their serial lines: the time keeper
// console driving the Time Keeper window, the jury box feeding the Jury window, the referee
// junction box on the master and, by the master's grant, on a client; taking boards out of
// service when they go and when the role stops.

#include <QPointer>
#include <QTest>
#include <optional>

#include "attempt_boards/board_hooks.h"
#include "console/frm_tally_master_menu.h"
#include "device_fixture.h"
#include "devices/com_ports.h"
#include "devices/device_flags.h"
#include "displays/display_hooks.h"
#include "engine/engine_state.h"
#include "network/client_connection.h"
#include "network/rjb_relay.h"
#include "officials_consoles/frm_jury.h"
#include "officials_consoles/frm_time_keeper.h"
#include "officials_consoles/jury_box.h"
#include "officials_consoles/jury_hooks.h"
#include "platform/colors.h"
#include "platform/held_for_act.h"
#include "platform/share_wait.h"
#include "platform/socket_control.h"
#include "shell/network_globals.h"
#include "shell/officials_roles.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_hooks.h"
#include "support/role_start.h"

namespace ty::test {
namespace {

class DeviceService : public DeviceTest {
protected:
    // The junction box's banners on the main window: 3 attached, 4 lost.
    std::vector<std::string> gsBox_Banners() const {
        std::vector<std::string> out;
        for (const std::string& s : log)
            if (s.rfind("main:banner(3,", 0) == 0 || s.rfind("main:banner(4,", 0) == 0)
                out.push_back(s);
        return out;
    }
    // A Time Keeper station's window as its role's own start leaves it, in control of the clock.
    frmTimeKeeper* gStart_Time_Keeper_Station() {
        mStart_Station(2, nullptr);
        auto* tk = qobject_cast<frmTimeKeeper*>(gfrmTimeKeeper.data());
        EXPECT_NE(tk, nullptr) << "the Time Keeper's start made no Time Keeper window";
        giTimeKeeper_Control = 1;
        return tk;
    }
    // A Jury station's window as its role's own start leaves it; with a master, connected to it.
    frmJury* gStart_Jury_Station(StandInMaster* master = nullptr) {
        mStart_Station(3, master);
        auto* jury = qobject_cast<frmJury*>(gfrmJury.data());
        EXPECT_NE(jury, nullptr) << "the Jury's start made no Jury window";
        return jury;
    }

private:
    // The role's start once the master is chosen, the one-second tick held still. Without a
    // master, the steps towards one are left out.
    void mStart_Station(int16_t iTask, StandInMaster* master) {
        clock.emplace();
        if (master) {
            gSet_Local_Address_Source(
                [] { return std::make_pair(std::string("Station-2"), std::string("10.200.0.2")); });
            gsTLY_IP = "127.0.0.1";
            glTCP_Port = master->lPort();
            gClient_Network_Check();
        } else {
            gRecord_Client_Network([](const char*) {});
        }
        gStart_Role(iTask);
        if (!master)
            return;
        ASSERT_TRUE(master->gbWait_for("[HIN]"));
        master->gSend("[HIN]10.200.0.1:TallyHost:TLY::[EOD]");
        ASSERT_TRUE(gbWait_Until([] { return gbTLY_Connected; }));
    }
    std::optional<StillClock> clock;
};

TEST_F(DeviceService, ConsoleOnTheMasterWhileNobodyKeepsTime) {
    gPlace_Main_Window(0);
    frmArduinoUSB* w = gLoad();
    PtyBoard console;
    const int16_t r = gPlug_In(w, console, "TKC-1");
    gIdentify(w, console, r, "TKC");
    EXPECT_TRUE(gbTKconsole_In_Service);
    EXPECT_EQ(giTKconsole_Com_Port, giCom_Port_Number(console.sPort()));
    EXPECT_EQ(giTimeKeeper_Control, 2);
    EXPECT_TRUE(gbTMK_Panel_Shown);
    ASSERT_NE(gfrmTimeKeeper, nullptr);
    EXPECT_EQ(gLog_Of("main:adjust").size(), 1u);
    EXPECT_TRUE(console.gbWait_for("[ENA][EOD]"));

    // The console starts the clock through the master's own Time Keeper window.
    console.gClear();
    console.gSend("[TKG][EOD]");
    ASSERT_TRUE(gbWait_Until([] { return gbClock_Running; }));
    EXPECT_TRUE(console.gbWait_for("[FLS][EOD]"));
    console.gClear();
    console.gSend("[TKS][EOD]");
    ASSERT_TRUE(gbWait_Until([] { return !gbClock_Running; }));
    EXPECT_TRUE(console.gbWait_for("[FLS][EOD]"));

    // Unplugged: the label goes, the control value stays.
    log.clear();
    gUnlist("TKC-1");
    w->gPurge_USB_Device();
    w->tmrCom_Check_Timer();
    EXPECT_FALSE(gbTKconsole_In_Service);
    EXPECT_EQ(giTKconsole_Com_Port, 0);
    EXPECT_EQ(w->miTKconsole_Row, -1);
    EXPECT_EQ(giTimeKeeper_Control, 2);
    EXPECT_EQ(gLog_Of("main:adjust").size(), 1u);
    EXPECT_TRUE(boxes.empty());
}

// While an operator's act is under way on the master, what its own clock console and referee box
// send waits for the act's end, and then acts in the order it came.
TEST_F(DeviceService, TheMastersConsoleAndBoxWaitForAnOperatorsAct) {
    gPlace_Main_Window(0);
    frmArduinoUSB* w = gLoad();
    PtyBoard console, rjb;
    gIdentify(w, console, gPlug_In(w, console, "TKC-1"), "TKC");
    gIdentify(w, rjb, gPlug_In(w, rjb, "RJB-1"), "RJB");
    ASSERT_TRUE(gbTKconsole_In_Service);
    ASSERT_TRUE(gbRJB_Enabled);
    {
        const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
        console.gSend("[TKG][EOD]");
        rjb.gSend("[RBU]1:2:1[EOD]");
        ASSERT_TRUE(console.gbWait_Handled());
        ASSERT_TRUE(rjb.gbWait_Handled());
        EXPECT_FALSE(gbClock_Running) << "the console's start acted inside the act";
        EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{0, 0, 0}))
            << "the box's lights came inside the act";
        EXPECT_TRUE(gbWork_Held());
    }
    ASSERT_TRUE(gbWait_Until([] { return !gbWork_Held(); })) << "what waited was not handled after the act";
    EXPECT_TRUE(gbClock_Running);
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{1, 2, 1}));
    EXPECT_TRUE(gbAll_Decisions_In);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceService, ConsoleOnTheMasterWhileATimeKeeperStationHoldsTheClock) {
    gPlace_Main_Window(0);
    giTimeKeeper_Control = 1;
    frmArduinoUSB* w = gLoad();
    PtyBoard console;
    const int16_t r = gPlug_In(w, console, "TKC-1");
    gIdentify(w, console, r, "TKC");
    EXPECT_TRUE(gbTKconsole_In_Service);
    EXPECT_EQ(giTimeKeeper_Control, 1);
    EXPECT_EQ(gfrmTimeKeeper, nullptr);
    EXPECT_EQ(gLog_Of("main:adjust").size(), 1u);
    ASSERT_TRUE(console.gbWait_Written());
    EXPECT_EQ(console.gsReceived(), "");
    // Its commands go nowhere.
    console.gSend("[TKG][EOD]");
    ASSERT_TRUE(console.gbWait_Handled());
    EXPECT_FALSE(gbClock_Running);
    EXPECT_EQ(console.gsReceived(), "");
}

TEST_F(DeviceService, ConsoleOnTheTimeKeeperStation) {
    frmTimeKeeper* tk = gStart_Time_Keeper_Station();
    frmArduinoUSB* w = gLoad();
    PtyBoard console;
    const int16_t r = gPlug_In(w, console, "TKC-1");
    gIdentify(w, console, r, "TKC");
    EXPECT_TRUE(console.gbWait_for("[ENA][EOD]"));
    EXPECT_TRUE(tk->lblTKconsole->isVisible());
    EXPECT_EQ(tk->lblTKconsole->text().toStdString(), "Time Keeper console in use");

    console.gClear();
    console.gSend("[TK1][EOD]");
    EXPECT_TRUE(console.gbWait_for("[FLS][EOD]"));
    EXPECT_EQ(giClock_Minutes, 1);
    EXPECT_EQ(giClock_Seconds, 0);
    console.gClear();
    console.gSend("[TKG][EOD]");
    ASSERT_TRUE(gbWait_Until([] { return gbClock_Running; }));
    EXPECT_TRUE(console.gbWait_for("[FLS][EOD]"));
    // While the clock runs its presets are disabled: the command is ignored, not acknowledged.
    console.gClear();
    console.gSend("[TK3][EOD][TKX][EOD]");
    ASSERT_TRUE(console.gbWait_Handled());
    EXPECT_EQ(console.gsReceived(), "");
    EXPECT_TRUE(gbClock_Running);

    // The window's time choice tells the console through the device table.
    gTMK_Hooks.gSend_to_TKconsole("[DIS]");
    EXPECT_TRUE(console.gbWait_for("[DIS][EOD]"));

    // A new identity after "[ACT]" puts the console into service again.
    console.gClear();
    console.gSend("[ACT][EOD]");
    ASSERT_TRUE(console.gbWait_for("[GET][EOD]\r\n"));
    console.gSend("[IDN]TKC:1:0:42:7[EOD]");
    EXPECT_TRUE(console.gbWait_for("[ENA][EOD]"));

    gUnlist("TKC-1");
    w->gPurge_USB_Device();
    w->tmrCom_Check_Timer();
    EXPECT_FALSE(tk->lblTKconsole->isVisible());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceService, JuryBoxOnTheJuryStation) {
    frmJury* jury = gStart_Jury_Station();
    frmArduinoUSB* w = gLoad();
    PtyBoard box;
    const int16_t r = gPlug_In(w, box, "JBX-1");
    gIdentify(w, box, r, "JBX");
    EXPECT_TRUE(gbJuryBox_In_Service);
    EXPECT_EQ(giJuryBox_Com_Port, giCom_Port_Number(box.sPort()));
    EXPECT_TRUE(box.gbWait_for("[ENA][EOD]"));
    EXPECT_TRUE(jury->lblJuryBox->isVisible());

    const int32_t lDark = glBack_Color(jury->lblJuristDecision[2]);
    box.gClear();
    box.gSend("\r\n[JBU]0:1:0:0:0[EOD]");
    EXPECT_TRUE(box.gbWait_for("[FLS][EOD]"));
    EXPECT_NE(glBack_Color(jury->lblJuristDecision[2]), lDark);
    // The same votes again bring nothing new: no acknowledgement.
    box.gClear();
    box.gSend("[JBU]0:1:0:0:0[EOD]");
    ASSERT_TRUE(box.gbWait_Handled());
    EXPECT_EQ(box.gsReceived(), "");

    // The jury's reset reaches the box.
    gJUR_Hooks.gSend_to_JuryBox("[RSJ]");
    EXPECT_TRUE(box.gbWait_for("[RSJ][EOD]"));

    gUnlist("JBX-1");
    w->gPurge_USB_Device();
    w->tmrCom_Check_Timer();
    EXPECT_FALSE(gbJuryBox_In_Service);
    EXPECT_FALSE(jury->lblJuryBox->isVisible());
    EXPECT_TRUE(boxes.empty());
}

// A box that a board's message raises, as the table's handler or the Jury window reports it,
// gives way to the competition's own messages when more wait than the operator can be shown.
TEST_F(DeviceService, TheBoxABoardsMessageRaisesGivesWay) {
    frmJury* jury = gStart_Jury_Station();
    ASSERT_NE(jury, nullptr);
    frmArduinoUSB* w = gLoad();
    PtyBoard juryBox, other;
    const int16_t r = gPlug_In(w, juryBox, "JBX-1");
    gIdentify(w, juryBox, r, "JBX");
    ASSERT_TRUE(gbJuryBox_In_Service);
    gPlug_In(w, other, "OTHER-1");
    struct Case {
        const char* sName;
        PtyBoard& board;
        const char* sSent;
        const char* sTitle;
    };
    const Case cases[] = {
        {"the jury's votes unreadable", juryBox, "[JBU]0:1:70000:0:0[EOD]",
         "ERROR in procedure frmJury: gProcess_Data_from_JuryBox"},
        {"an identity beyond its fields", other, "[IDN]TKC:99999:0:1:1[EOD]\r\n",
         "ERROR in procedure frmArduinoUSB mProcess_Com_Data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        boxes.clear();
        c.board.gSend(c.sSent);
        ASSERT_TRUE(gbWait_Until([&] { return !boxes.empty(); }));
        ASSERT_EQ(boxes.size(), 1u) << boxes.back().sText.toStdString();
        EXPECT_EQ(boxes[0].sTitle.toStdString(), c.sTitle);
        EXPECT_EQ(boxes[0].standing, MsgBoxStanding::Gives_Way) << boxes[0].sText.toStdString();
    }
}

TEST_F(DeviceService, SecondBoardOfAModelIsShownButNotHeard) {
    gPlace_Main_Window(0);
    frmArduinoUSB* w = gLoad();
    PtyBoard first, second;
    const int16_t r1 = gPlug_In(w, first, "RJB-1");
    const int16_t r2 = gPlug_In(w, second, "RJB-2");
    gIdentify(w, first, r1, "RJB");
    gIdentify(w, second, r2, "RJB");
    EXPECT_EQ(w->chkPrimary[size_t(r1)], 1);
    EXPECT_EQ(w->chkPrimary[size_t(r2)], 0);
    EXPECT_EQ(w->miRJB_Row, r1);
    second.gSend("[RBU]2:2:2[EOD]");
    ASSERT_TRUE(second.gbWait_Handled());
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{0, 0, 0}));
    // Also after the first goes, until the second identifies itself again.
    gUnlist("RJB-1");
    w->gPurge_USB_Device();
    w->tmrCom_Check_Timer();
    EXPECT_FALSE(gbRJB_Enabled);
    second.gSend("[RBU]2:2:2[EOD]");
    ASSERT_TRUE(second.gbWait_Handled());
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{0, 0, 0}));
    second.gSend("[IDN]RJB:1:0:42:7[EOD]");
    ASSERT_TRUE(gbWait_Until([] { return gbRJB_Enabled; }));
    EXPECT_EQ(w->miRJB_Row, r2);
}

TEST_F(DeviceService, JunctionBoxOnTheMaster) {
    gPlace_Main_Window(0);
    frmArduinoUSB* w = gLoad();
    PtyBoard rjb;
    const int16_t r = gPlug_In(w, rjb, "RJB-1");
    gIdentify(w, rjb, r, "RJB");
    EXPECT_TRUE(gbRJB_Enabled);
    EXPECT_EQ(giRJB_Com_Port, giCom_Port_Number(rjb.sPort()));
    EXPECT_EQ(w->miRJB_Row, r);
    EXPECT_EQ(w->miRJB_Waiting_Row, -1);
    EXPECT_TRUE(rjb.gbWait_for("[ENA][EOD]"));
    EXPECT_EQ(gsBox_Banners(), (std::vector<std::string>{"main:banner(3,show)", "main:banner(4,hide)"}));

    // The referees' decisions reach the master's latch.
    rjb.gSend("[RBU]1:2:[EOD]");
    ASSERT_TRUE(gbWait_Until([] { return giReferee_Decision[1] == 2; }));
    EXPECT_FALSE(gbAll_Decisions_In);
    rjb.gSend("[RBU]1:2:1[EOD]");
    ASSERT_TRUE(gbWait_Until([] { return gbAll_Decisions_In; }));
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{1, 2, 1}));

    // The master's signals reach its own box.
    rjb.gClear();
    gREF_Send_90_Seconds();
    gREF_Send_Reset();
    EXPECT_TRUE(rjb.gbWait_for("[T90][EOD][RSR][EOD]"));

    // After "[ACT]" and a new identity on the same port it is enabled again.
    log.clear();
    rjb.gClear();
    rjb.gSend("[ACT][EOD]");
    ASSERT_TRUE(rjb.gbWait_for("[GET][EOD]\r\n"));
    rjb.gSend("[IDN]RJB:1:0:42:7[EOD]");
    EXPECT_TRUE(rjb.gbWait_for("[ENA][EOD]"));
    EXPECT_TRUE(gbRJB_Enabled);
    EXPECT_EQ(gsBox_Banners(), (std::vector<std::string>{"main:banner(3,show)", "main:banner(4,hide)"}));

    // Unplugged: lost.
    log.clear();
    gUnlist("RJB-1");
    w->gPurge_USB_Device();
    w->tmrCom_Check_Timer();
    EXPECT_FALSE(gbRJB_Enabled);
    EXPECT_EQ(giRJB_Com_Port, 0);
    EXPECT_EQ(gsBox_Banners(), (std::vector<std::string>{"main:banner(3,hide)", "main:banner(4,show)"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceService, JunctionBoxOnTheMasterWhileAClientHostsTheGrantedBox) {
    gPlace_Main_Window(0);
    gbRJB_Network_Enabled = true;
    frmArduinoUSB* w = gLoad();
    PtyBoard rjb;
    const int16_t r = gPlug_In(w, rjb, "RJB-1");
    gIdentify(w, rjb, r, "RJB");
    EXPECT_FALSE(gbRJB_Enabled);
    EXPECT_EQ(w->miRJB_Row, -1);
    // The client releases its box: this one still stays out of service.
    gbRJB_Network_Enabled = false;
    rjb.gSend("[RBU]1:1:1[EOD]");
    ASSERT_TRUE(rjb.gbWait_Handled());
    EXPECT_FALSE(gbRJB_Enabled);
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{0, 0, 0}));
    EXPECT_EQ(rjb.gsReceived(), "");
}

TEST_F(DeviceService, JunctionBoxOnAClientByTheMastersGrant) {
    StandInMaster master;
    gPlace_Main_Window(1);
    gConnect_Client(master, 1);
    frmArduinoUSB* w = gLoad();
    PtyBoard rjb;
    const int16_t r = gPlug_In(w, rjb, "RJB-1");
    master.sReceived.clear();
    gIdentify(w, rjb, r, "RJB");
    ASSERT_TRUE(master.gbWait_for("[RER][EOD]"));
    EXPECT_EQ(w->miRJB_Waiting_Row, r);
    EXPECT_FALSE(gbRJB_Enabled);

    master.gSend("[RGE][EOD]");
    ASSERT_TRUE(rjb.gbWait_for("[ENA][EOD]"));
    EXPECT_TRUE(gbRJB_Enabled);
    EXPECT_EQ(w->miRJB_Row, r);
    EXPECT_EQ(gsBox_Banners(), (std::vector<std::string>{"main:banner(3,show)", "main:banner(4,hide)"}));

    // The box's decisions travel to the master; the master's signals to the box.
    rjb.gSend("[RBU]1:1:2[EOD]");
    ASSERT_TRUE(master.gbWait_for("[RBU]1:1:2[EOD]"));
    rjb.gClear();
    master.gSend("[T30][EOD][RBZ]2:7[EOD]");
    EXPECT_TRUE(rjb.gbWait_for("[T30][EOD][RBZ]2:7[EOD]"));

    // Unplugged: the master is told, and the station shows the box lost.
    log.clear();
    master.sReceived.clear();
    gUnlist("RJB-1");
    w->gPurge_USB_Device();
    w->tmrCom_Check_Timer();
    EXPECT_TRUE(master.gbWait_for("[RBL][EOD]"));
    EXPECT_FALSE(gbRJB_Enabled);
    EXPECT_EQ(gsBox_Banners(), (std::vector<std::string>{"main:banner(3,hide)", "main:banner(4,show)"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceService, ARevokedBoxLeavesServiceOnTheClient) {
    StandInMaster master;
    gPlace_Main_Window(3);
    gConnect_Client(master, 3);
    frmArduinoUSB* w = gLoad();
    PtyBoard rjb;
    const int16_t r = gPlug_In(w, rjb, "RJB-1");
    gIdentify(w, rjb, r, "RJB");
    ASSERT_TRUE(master.gbWait_for("[RER][EOD]"));
    master.gSend("[RGE][EOD]");
    ASSERT_TRUE(rjb.gbWait_for("[ENA][EOD]"));
    log.clear();
    rjb.gClear();
    master.gSend("[RVK][EOD]");
    ASSERT_TRUE(rjb.gbWait_for("[DIS][EOD]"));
    EXPECT_FALSE(gbRJB_Enabled);
    EXPECT_EQ(giRJB_Com_Port, 0);
    EXPECT_EQ(w->miRJB_Row, -1);
    EXPECT_EQ(gsBox_Banners(), (std::vector<std::string>{"main:banner(3,hide)", "main:banner(4,show)"}));
    // Its decisions no longer travel. A grant with no box waiting is declined; that answer
    // leaves on the same connection after anything the handled decisions would have sent.
    master.sReceived.clear();
    rjb.gSend("[RBU]1:1:1[EOD]");
    ASSERT_TRUE(rjb.gbWait_Handled());
    master.gSend("[RGE][EOD]");
    EXPECT_TRUE(master.gbWait_for("[RBL][EOD]"));
    EXPECT_EQ(master.sReceived.find("[RBU]"), std::string::npos);
}

TEST_F(DeviceService, ABoxGoneWhileWaitingDeclinesALateGrant) {
    StandInMaster master;
    gPlace_Main_Window(1);
    gConnect_Client(master, 1);
    frmArduinoUSB* w = gLoad();
    PtyBoard rjb;
    const int16_t r = gPlug_In(w, rjb, "RJB-1");
    gIdentify(w, rjb, r, "RJB");
    ASSERT_TRUE(master.gbWait_for("[RER][EOD]"));
    gUnlist("RJB-1");
    w->gPurge_USB_Device();
    w->tmrCom_Check_Timer();
    EXPECT_EQ(w->miRJB_Waiting_Row, -1);
    master.sReceived.clear();
    master.gSend("[RGE][EOD]");
    EXPECT_TRUE(master.gbWait_for("[RBL][EOD]"));
    EXPECT_FALSE(gbRJB_Enabled);
    EXPECT_TRUE(gsBox_Banners().empty());
}

TEST_F(DeviceService, RoleStopTellsTheBoardsInServiceAndNoOther) {
    StandInMaster master;
    ASSERT_NO_FATAL_FAILURE(gStart_Jury_Station(&master));
    frmArduinoUSB* w = gLoad();
    PtyBoard box, console, rjb, spare;
    gIdentify(w, box, gPlug_In(w, box, "JBX-1"), "JBX");
    gIdentify(w, console, gPlug_In(w, console, "TKC-1"), "TKC"); // in service, no window here
    gIdentify(w, rjb, gPlug_In(w, rjb, "RJB-1"), "RJB");         // waiting for the grant
    gIdentify(w, spare, gPlug_In(w, spare, "JBX-2"), "JBX");     // a second jury box
    ASSERT_TRUE(master.gbWait_for("[RER][EOD]"));
    ASSERT_TRUE(box.gbWait_for("[ENA][EOD]"));
    for (PtyBoard* b : {&box, &console, &rjb, &spare})
        b->gClear();
    QPointer<QSerialPort> port = w->comUSB[0];
    gUnload_USB_Device_Window();
    EXPECT_FALSE(port && port->isOpen());
    EXPECT_TRUE(box.gbWait_for("[SHT][EOD]\r\n"));
    EXPECT_TRUE(console.gbWait_for("[SHT][EOD]\r\n"));
    ASSERT_TRUE(rjb.gbWait_Written());
    ASSERT_TRUE(spare.gbWait_Written());
    EXPECT_EQ(rjb.gsReceived(), "");
    EXPECT_EQ(spare.gsReceived(), "");
    EXPECT_FALSE(gbJuryBox_In_Service);
    EXPECT_FALSE(gbTKconsole_In_Service);
    gProcess_Events();
    EXPECT_EQ(gfrmArduinoUSB_If_Loaded(), nullptr);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceService, EveryMenuAndRoleReachesTheTable) {
    gPlace_Main_Window(1);
    ASSERT_TRUE(gShell_Hooks.gLoad_USB_Device_Window);
    gShell_Hooks.gLoad_USB_Device_Window();
    frmArduinoUSB* w = gfrmArduinoUSB_If_Loaded();
    ASSERT_NE(w, nullptr);
    for (auto* show :
         {&gTMK_Hooks.gShow_USB_Devices, &gJUR_Hooks.gShow_USB_Devices, &gTLY_Menu_Hooks.gShow_USB_Devices,
          &gBoard_Hooks.gShow_USB_Devices, &gDisplay_Hooks.gShow_USB_Devices}) {
        w->hide();
        ASSERT_TRUE(*show);
        (*show)();
        EXPECT_TRUE(w->isVisible());
    }
    gShell_Hooks.gUnload_USB_Device_Window();
    gProcess_Events();
    EXPECT_EQ(gfrmArduinoUSB_If_Loaded(), nullptr);
}

} // namespace
} // namespace ty::test
