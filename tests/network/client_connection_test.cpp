#include "network/client_connection.h"

#include <QHostAddress>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <random>

#include "app/program_wiring.h"
#include "client_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "network/client_hooks.h"
#include "network/client_requests.h"
#include "network/network_status.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "support/wait_until.h"

namespace ty {

namespace {

using test::ClientTest;
using test::gSettle;
using test::StandInMaster;

class ClientConnection : public ClientTest {
protected:
    // Plays n one-second ticks, the link's countdown first and the network check second within
    // each tick. The loop itself runs no events, so a reconnect or a send started by a tick is
    // seen at the other end only after a later wait or gProcess_Events.
    void seconds(int n) {
        int16_t iTest_Point = 7;
        for (int i = 0; i < n; ++i) {
            gCLIENT_Link_Second(iTest_Point);
            gClient_Network_Check_Second(iTest_Point);
        }
    }
    // The search resumes one character past the last hit, so "[KAL][EOD][KAL][EOD]" counts as 2
    // for "[KAL]" and text without the tag gives 0.
    static std::size_t count(const std::string& s, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
            ++n;
        return n;
    }
};

TEST_F(ClientConnection, ConnectsAndAnnouncesTheStation) {
    StandInMaster master;
    gPlace_Window(0, 1, "mar");
    gPlace_Window(1, 7, "sbs");
    gConnect_to(master, 1);
    // The window codes were placed in lower case and go out in upper case. The third task slot is
    // empty, which leaves nothing between the last colon and [EOD].
    EXPECT_EQ(master.sReceived, "[HIN]10.200.0.2:Station-2:MAR:SBS:[EOD]");
    EXPECT_TRUE(gbTLY_Connected);
    EXPECT_TRUE(gbNetwork_Operation_Begun);
    EXPECT_EQ(gTLY_Host.sStatus, "Connected");
    EXPECT_EQ(gTLY_Host.sHostIP, "10.200.0.1") << "the master's own identity";
    // The system picks the local port, so the test can only compare it with the socket's own
    // value. The check against zero below keeps two unset ports from passing as equal.
    EXPECT_EQ(gMy_Host.lTCPport, gfrmNet_Client().wsckCLI->LocalPort);
    EXPECT_NE(gMy_Host.lTCPport, 0);
    EXPECT_EQ(gMy_Host.iKAL_Count, 8);
    EXPECT_EQ(gMy_Host.iReceive_Count, 12);
    EXPECT_TRUE(gfrmNet_Client().isEnabled());
}

// Dials by hand and stops at the greeting, because the state of interest lies before the master
// has named itself: slot 0 is taken to be TLY with number 0, and the two other slots are empty
// with number -1.
TEST_F(ClientConnection, MastersTasksAreTheMastersAloneUntilItsIdentityArrives) {
    StandInMaster master;
    gPlace_Window(0, 6, "sbr");
    giMy_Task = 6;
    gsTLY_IP = "127.0.0.1";
    glTCP_Port = master.lPort();
    gClient_Network_Check();
    gCLIENT_Begin_Network_Operation();
    ASSERT_TRUE(master.gbWait_for("[HIN]"));
    EXPECT_EQ(gsTLY_Task_Codes, (std::array<std::string, 3>{"TLY", "", ""}));
    EXPECT_EQ(giTLY_Task_Numbers, (std::array<int16_t, 3>{0, -1, -1}));
    EXPECT_EQ(gTLY_Host.sHostName, "127.0.0.1") << "the address dialled";
}

TEST_F(ClientConnection, KeepAliveGoesOutOnTheEighthSecondWithoutASend) {
    StandInMaster master;
    gConnect_to(master, 6);
    master.sReceived.clear();
    // The keep-alive count starts at 8, so seven ticks leave 1 and nothing is sent. The eighth
    // tick sends the item and puts the count back to 8.
    seconds(7);
    gProcess_Events();
    EXPECT_EQ(master.sReceived, "");
    seconds(1);
    ASSERT_TRUE(master.gbWait_for("[KAL][EOD]"));
    EXPECT_EQ(gMy_Host.iKAL_Count, 8);
    master.sReceived.clear();
    // The silence count is refilled by hand: the eight ticks so far left 4 of 12, and the next
    // five would otherwise run it out and reconnect in the middle of the test.
    gMy_Host.iReceive_Count = 12;
    seconds(5);
    // Five ticks have left the keep-alive count at 3. Were it not put back to 8 by this send, a
    // keep-alive would go out during the seven ticks that follow and the count of 0 would fail.
    gCLIENT_Transmit_ID();
    gMy_Host.iReceive_Count = 12; // as if the master had answered
    seconds(7);
    gProcess_Events();
    EXPECT_EQ(count(master.sReceived, "[KAL]"), 0u) << "every send puts the count back";
    seconds(1);
    ASSERT_TRUE(master.gbWait_for("[KAL]"));
}

TEST_F(ClientConnection, EveryItemReceivedPutsTheSilenceCountBack) {
    StandInMaster master;
    gConnect_to(master, 6);
    // Ten ticks bring the silence count from 12 to 2, the item restores 12, and eleven more leave
    // 1. That is 21 ticks without a reconnect, where 12 without any item would cause one.
    seconds(10);
    master.gSend("[KAL][EOD]");
    ASSERT_TRUE(gbWait_Until([] { return gMy_Host.iReceive_Count == 12; }));
    seconds(11);
    EXPECT_EQ(master.iConnections, 1);
    EXPECT_TRUE(gbTLY_Connected);
}

TEST_F(ClientConnection, TwelveSecondsOfSilenceReconnect) {
    StandInMaster master;
    gConnect_to(master, 6);
    log.clear();
    seconds(11);
    EXPECT_EQ(master.iConnections, 1);
    seconds(1);
    // Checked straight after the twelfth tick, before any events run: the old link is already down
    // and the master's details are wiped, but the new connection has not yet come up.
    EXPECT_FALSE(gbTLY_Connected);
    EXPECT_EQ(gTLY_Host.sHostIP, "");
    EXPECT_EQ(gTLY_Host.lTCPport, 0);
    EXPECT_EQ(giTLY_Task_Numbers, (std::array<int16_t, 3>{-1, -1, -1}));
    // The whole vector is compared, so the order counts too: banner 11 is shown first, then the
    // others are hidden, with 16 ahead of 15.
    EXPECT_EQ(log, (std::vector<std::string>{"main:banner(11,,show)", "main:banner(12,,hide)",
                                             "main:banner(13,,hide)", "main:banner(14,,hide)",
                                             "main:banner(16,,hide)", "main:banner(15,,hide)"}));
    ASSERT_TRUE(gbWait_Until([&] { return master.iConnections == 2 && gbTLY_Connected; }));
}

TEST_F(ClientConnection, AMarshalThatLosesTheMasterDropsItsSessionOthersKeepTheirs) {
    // Task 1 and task 6 go through the same loss of the master, with the same session, athlete and
    // executive control set beforehand, so a difference in the outcome can come only from the
    // task.
    for (int16_t iTask : {int16_t{1}, int16_t{6}}) {
        StandInMaster master;
        gClear_Task_Slots();
        gPlace_Window(0, iTask, "main");
        gConnect_to(master, iTask);
        std::vector<std::string> hooks;
        gTLY_Hooks.gDeactivate_Card = [&] { hooks.push_back("card"); };
        gbMarshal_Supreme = true;
        giSession_Number = 3;
        gsSession_Platform = "B";
        gCURRENT[0].iStart_Number = 7;
        gCURRENT[0].sDisplay_Name = "Alpha";
        seconds(12);
        if (iTask == 1) {
            EXPECT_EQ(giSession_Number, 0);
            EXPECT_EQ(gCURRENT[0].iStart_Number, 0);
            EXPECT_EQ(hooks, (std::vector<std::string>{"card"}));
            EXPECT_FALSE(gbMarshal_Supreme) << "executive control given up";
        } else {
            EXPECT_EQ(giSession_Number, 3);
            EXPECT_EQ(gCURRENT[0].iStart_Number, 7);
            EXPECT_TRUE(hooks.empty());
        }
        // Both passes share one fixture, so the flag, the windows and the network globals are put
        // back here. Otherwise the second pass would start with what the first left behind.
        gbMarshal_Supreme = false;
        gUnload_All();
        gInitialize_Network_Globals();
    }
}

TEST_F(ClientConnection, TheMasterClosingReconnectsAtOnceAndAShutdownShowsBanner12) {
    StandInMaster master;
    gConnect_to(master, 6);
    // The shutdown notice has to arrive before the connection drops. It makes the lost link show
    // banner 12 and hide 11, the reverse of what plain silence does.
    master.gSend("[TYD][EOD]");
    ASSERT_TRUE(gbWait_Until([] { return gbTLY_Shutting_Down; }));
    log.clear();
    master.gDrop_Client();
    ASSERT_TRUE(gbWait_Until([&] { return master.iConnections == 2; }));
    EXPECT_EQ(log[0], "main:banner(11,,hide)");
    EXPECT_EQ(log[1], "main:banner(12,,show)");
    // The reconnected socket must be accepted at the master's end before it can carry the
    // identity, and it is that identity which clears the shutting-down flag.
    ASSERT_TRUE(master.gbWait_for_Client());
    master.gSend("[HIN]10.200.0.1:TallyHost:TLY::[EOD]");
    ASSERT_TRUE(gbWait_Until([] { return !gbTLY_Shutting_Down; }));
}

TEST_F(ClientConnection, AMasterNotListeningIsTriedAgainEveryFiveSeconds) {
    QTcpServer probe;
    // Port 0 lets the system choose a free port. Closing the listener keeps the number but makes a
    // dial to it fail, and the same port can be opened again later in the test.
    ASSERT_TRUE(probe.listen(QHostAddress::Any, 0));
    const quint16 iPort = probe.serverPort();
    probe.close();
    gPlace_Window(0, 6, "main");
    giMy_Task = 6;
    gsTLY_IP = "127.0.0.1";
    glTCP_Port = iPort;
    gClient_Network_Check();
    gCLIENT_Begin_Network_Operation();
    ASSERT_TRUE(gbWait_Until([] { return gbTLY_Socket_Error; }));
    EXPECT_FALSE(gbTLY_Connected);
    // After an error the receive count serves as the retry delay, 5 instead of the 12 used for
    // silence. Four ticks leave 1 and change nothing, and the fifth starts a new attempt.
    EXPECT_EQ(gMy_Host.iReceive_Count, 5);
    EXPECT_EQ(gTLY_Host.sStatus, "socket error");
    seconds(4);
    EXPECT_TRUE(gbTLY_Socket_Error);
    ASSERT_TRUE(probe.listen(QHostAddress::Any, iPort));
    seconds(1);
    EXPECT_FALSE(gbTLY_Socket_Error) << "a new attempt has started";
    ASSERT_TRUE(gbWait_Until([&] { return probe.hasPendingConnections() || gbTLY_Connected; }));
    // The plain server sends nothing, so here the connected flag is raised by the socket
    // connection alone, without an identity from a master.
    ASSERT_TRUE(gbWait_Until([] { return gbTLY_Connected; }));
}

TEST_F(ClientConnection, AConnectErrorOfAnyKindIsTriedAgainFiveSecondsLater) {
    gPlace_Window(0, 6, "main");
    giMy_Task = 6;
    for (int16_t iError : {10054, 11001, 10050, 10013, 10049, 10048, 10045, 10055}) {
        // Flag and count are cleared before each error number, so a value left by the previous one
        // cannot satisfy the checks.
        gbTLY_Socket_Error = false;
        gMy_Host.iReceive_Count = 0;
        wsckCLI_Error(iError);
        EXPECT_TRUE(gbTLY_Socket_Error) << iError;
        EXPECT_EQ(gMy_Host.iReceive_Count, 5) << iError;
        EXPECT_EQ(gTLY_Host.sStatus, "err " + std::to_string(iError));
    }
    StandInMaster master;
    gsTLY_IP = "127.0.0.1";
    glTCP_Port = master.lPort();
    gClient_Network_Check();
    seconds(4);
    // Time for events to run, so that a connection dialled too early would be counted. The delay
    // of 5 left by the last error is down to 1 here and runs out on the next tick.
    gSettle(50);
    EXPECT_EQ(master.iConnections, 0);
    seconds(1);
    ASSERT_TRUE(gbWait_Until([&] { return master.iConnections == 1; }));
}

TEST_F(ClientConnection, AnAbortOnALiveConnectionKeepsTheKeepAliveAndReconnectsFiveSecondsLater) {
    StandInMaster master;
    gConnect_to(master, 6);
    master.sReceived.clear();
    wsckCLI_Error(kError_Connection_Aborted);
    EXPECT_TRUE(gbTLY_Connected);
    // The link stays marked as connected, but its count falls from 12 to 5, so the ordinary
    // silence countdown makes the reconnect on the fifth tick.
    EXPECT_EQ(gMy_Host.iReceive_Count, 5);
    seconds(4);
    EXPECT_EQ(master.iConnections, 1);
    seconds(1);
    ASSERT_TRUE(gbWait_Until([&] { return master.iConnections == 2; }));
}

TEST_F(ClientConnection, NothingLeavesAStationWithoutAValidAddress) {
    StandInMaster master;
    sMy_IP = "169.254.3.4";
    gPlace_Window(0, 6, "main");
    giMy_Task = 6;
    gsTLY_IP = "127.0.0.1";
    glTCP_Port = master.lPort();
    gClient_Network_Check();
    EXPECT_FALSE(gbNetwork_Valid);
    EXPECT_EQ(giNetwork_Check_Count, 10);
    gCLIENT_Begin_Network_Operation();
    ASSERT_TRUE(master.gbWait_for_Client());
    ASSERT_TRUE(gbWait_Until([] { return gbTLY_Connected; }));
    gCLIENT_Transmit_ID();
    gTMK_Send_Clock_Event(true, false);
    // Eight ticks reach the keep-alive's turn but stay below the twelve that would reconnect. With
    // the two calls above, three kinds of send are tried: identity, clock event and keep-alive.
    seconds(8);
    gProcess_Events();
    EXPECT_EQ(master.sReceived, "");
}

TEST_F(ClientConnection, ItemsInPiecesAndSeveralInOneArrival) {
    StandInMaster master;
    gConnect_to(master, 6);
    // The first piece breaks off inside the end mark. The second completes [PFM], brings a whole
    // [JTS] and begins [MTS], whose unfinished text "[MTS]X[E" must wait in the queue without
    // being acted on.
    master.gSend("[PFM]RED[EO");
    gProcess_Events();
    master.gSend("D][JTS]X[EOD][MTS]X[E");
    ASSERT_TRUE(gbWait_Until([] { return gbJury_Tech_Stop; }));
    EXPECT_EQ(gsMy_Platform, "RED");
    EXPECT_FALSE(gbMarshal_Tech_Stop);
    EXPECT_EQ(gMy_Host.sReceive_Queue, "[MTS]X[E");
    master.gSend("OD]");
    ASSERT_TRUE(gbWait_Until([] { return gbMarshal_Tech_Stop; }));
    EXPECT_EQ(gMy_Host.sReceive_Queue, "");
}

TEST_F(ClientConnection, GarbageNeverStopsTheStation) {
    StandInMaster master;
    gConnect_to(master, 1);
    // The fixed seed gives the same bytes on every run. End marks and [AIU] tags are mixed in, so
    // part of the noise is cut into items and some of it reaches a real handler.
    std::mt19937 random(1234);
    std::string sGarbage;
    for (int i = 0; i < 20000; ++i) {
        sGarbage.push_back(static_cast<char>(random() % 256));
        if (random() % 97 == 0)
            sGarbage += "[EOD]";
        if (random() % 211 == 0)
            sGarbage += "[AIU]";
    }
    // The leading [EOD] closes whatever unfinished noise is still queued. Without it the [PFM] tag
    // would be swallowed as data of the last garbage item.
    master.gSend(sGarbage + "[EOD][PFM]AFTER[EOD]");
    ASSERT_TRUE(gbWait_Until([] { return gsMy_Platform == "AFTER"; }));
    EXPECT_TRUE(gbTLY_Connected);
}

TEST_F(ClientConnection, AnEndlessItemIsThrownAwayAndTheLinkMadeAgain) {
    StandInMaster master;
    gConnect_to(master, 6);
    // Ten characters more than the queue may hold, with no end mark among them, so the text can
    // never become an item.
    master.gSend(std::string(kMax_Client_Queue_Length + 10, 'x'));
    ASSERT_TRUE(gbWait_Until([&] { return master.iConnections == 2; }, 10000));
    EXPECT_LE(gMy_Host.sReceive_Queue.size(), kMax_Client_Queue_Length);
}

TEST_F(ClientConnection, ClockHandOverAnswersTheMaster) {
    StandInMaster master;
    gConnect_to(master, 2);
    std::vector<std::string> hooks;
    gClient_Hooks.gTMK_Cede_TimeKeeper_Control = [&] { hooks.push_back("cede"); };
    master.sReceived.clear();
    giClock_State = 0;
    master.gSend("[TKU][EOD]");
    ASSERT_TRUE(master.gbWait_for("[TKC]1[EOD]"));
    EXPECT_EQ(hooks, (std::vector<std::string>{"cede"}));
    master.sReceived.clear();
    giClock_State = 1;
    giClock_Minutes = 1;
    giClock_Seconds = 0;
    giClock_Set_Minutes = 1;
    giClock_Set_Seconds = 0;
    master.gSend("[STL]1[EOD]");
    ASSERT_TRUE(master.gbWait_for("[TIM]"));
    // The answer carries the time left 1:00, the set time 1:00 and the clock state 1, with seconds
    // padded to two digits. The [TKT] item goes out ahead of it.
    EXPECT_EQ(master.sReceived, "[TKT][EOD][TIM]1:00:1:00:1[EOD]");
    EXPECT_EQ(giTimeKeeper_Control, 1);
}

TEST_F(ClientConnection, AStationWithABoxInServiceAsksToHostItOnTheMastersIdentity) {
    StandInMaster master;
    gConnect_to(master, 6);
    master.sReceived.clear();
    // The box is put in service only after the first connection, so the master's identity is sent
    // a second time to prompt the request.
    gbRJB_Enabled = true;
    master.gSend("[HIN]10.200.0.1:TallyHost:TLY::[EOD]");
    ASSERT_TRUE(master.gbWait_for("[RBA][EOD]"));
}

TEST_F(ClientConnection, NetworkCheckKeepsAnAddressOnlyAcrossAStrayCharacter) {
    struct Case {
        const char* sStored;
        const char* sNew;
        bool bValid;
        const char* sStored_After;
    };
    const Case cases[] = {
        {"", "10.200.0.2", true, "10.200.0.2"},
        {"10.200.0.2 ", "10.200.0.2", true, "10.200.0.2 "},
        {"10.200.1.10", "10.200.1.1", true, "10.200.1.1"},
        {"10.200.0.2", "0.0.0.0", false, "0.0.0.0"},
        {"10.200.0.2", "127.0.0.1", false, "127.0.0.1"},
        {"", "169.254.1.1", false, "169.254.1.1"},
    };
    for (const Case& c : cases) {
        gMy_Host.sHostIP = c.sStored;
        sMy_IP = c.sNew;
        gClient_Network_Check();
        EXPECT_EQ(gbNetwork_Valid, c.bValid) << c.sStored << " -> " << c.sNew;
        EXPECT_EQ(gMy_Host.sHostIP, c.sStored_After) << c.sStored << " -> " << c.sNew;
        // A valid address is looked at again after 60 seconds, an invalid one after 10.
        EXPECT_EQ(giNetwork_Check_Count, c.bValid ? 60 : 10);
        EXPECT_EQ(gMy_Host.sHostName, "Station-2");
    }
}

TEST_F(ClientConnection, PeriodicNetworkCheckRunsOnlyOnceTheWindowWasOpened) {
    gClient_Network_Check();
    EXPECT_TRUE(gbNetwork_Valid);
    sMy_IP = "0.0.0.0";
    // Twice the 60 seconds between checks, so the address gone bad would be noticed if the
    // periodic check were running.
    seconds(120);
    EXPECT_TRUE(gbNetwork_Valid) << "nobody opened the network window";
    gbNetwork_Active = true;
    // Shortens the wait: two ticks leave 1, and the third runs the check, finds the bad address
    // and sets the count to 10.
    giNetwork_Check_Count = 3;
    seconds(2);
    EXPECT_TRUE(gbNetwork_Valid);
    seconds(1);
    EXPECT_FALSE(gbNetwork_Valid);
    EXPECT_EQ(giNetwork_Check_Count, 10);
}

TEST_F(ClientConnection, TheShellsOneSecondDutiesAreTheLinks) {
    gWire_Program();
    // The hooks are std::function objects, and calling an empty one throws, so the test stops here
    // if the wiring left one unset.
    ASSERT_TRUE(gShell_Hooks.gCLIENT_Link_Second);
    ASSERT_TRUE(gShell_Hooks.gClient_Network_Check_Second);
    gbTLY_Socket_Error = true;
    gMy_Host.iReceive_Count = 5;
    int16_t iTest_Point = 0;
    gShell_Hooks.gCLIENT_Link_Second(iTest_Point);
    EXPECT_EQ(gMy_Host.iReceive_Count, 4);
    gbNetwork_Active = true;
    giNetwork_Check_Count = 5;
    gShell_Hooks.gClient_Network_Check_Second(iTest_Point);
    EXPECT_EQ(giNetwork_Check_Count, 4);
    gShell_Hooks.gSet_My_Host_Port(1452);
    EXPECT_EQ(gMy_Host.lTCPport, 1452);
}

} // namespace

} // namespace ty
