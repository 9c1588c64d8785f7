#include "network/client_requests.h"

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/client_connection.h"
#include "shell/network_globals.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

using test::ClientTest;
using test::StandInMaster;

class ClientRequests : public ClientTest {
protected:
    // What the master receives from one request.
    template <class F> std::string sent(F&& request) {
        // Earlier traffic is cleared first, and the [ZZZ] item sent after the request acts as a
        // fence. Items arrive in order, so once the marker is in, whatever the request sent stands
        // before it, and a request that sends nothing gives "" without waiting for a timeout.
        master.sReceived.clear();
        request();
        gCLIENT_Transmit_to_TLY("[ZZZ]");
        EXPECT_TRUE(master.gbWait_for("[ZZZ][EOD]"));
        // The marker arrives with its own "[EOD]", ten characters in all; cutting them leaves, for
        // example, "[RER][EOD]".
        return master.sReceived.substr(0, master.sReceived.size() - std::string("[ZZZ][EOD]").size());
    }
    StandInMaster master;
};

TEST_F(ClientRequests, IdentificationCarriesTheThreeTaskCodes) {
    gConnect_to(master, 1);
    EXPECT_EQ(sent([] { gCLIENT_Transmit_ID(); }), "[HIN]10.200.0.2:Station-2:MAR::[EOD]");
    // Index 2 is the third code, so the second stays empty between its colons, and the lower-case
    // code goes out as "ATT".
    gPlace_Window(2, 4, "att");
    EXPECT_EQ(sent([] { gCLIENT_Transmit_ID(); }), "[HIN]10.200.0.2:Station-2:MAR::ATT[EOD]");
}

TEST_F(ClientRequests, EveryRequestInItsTextForm) {
    gConnect_to(master, 1);
    giClock_Minutes = 0;
    giClock_Seconds = 45;
    giClock_Set_Minutes = 1;
    giClock_Set_Seconds = 0;
    giClock_State = 3;
    struct Case {
        std::function<void()> request;
        const char* sExpected;
    };
    const Case cases[] = {
        {[] { gCLIENT_Transmit_RJB_Request(true); }, "[RER][EOD]"},
        {[] { gCLIENT_Transmit_RJB_Request(false); }, "[RBL][EOD]"},
        {[] { gMAR_Transmit_Update_to_TLY("[ATC]", 12, 1, 2, 2, 104); }, "[ATC]12:1:2:2:104[EOD]"},
        {[] { gMAR_Transmit_Update_to_TLY("[ATE]", 12, 2, 3, 3, 102.5f); }, "[ATE]12:2:3:3:102.5[EOD]"},
        {[] { gMAR_Transmit_Update_to_TLY("[WTH]", 12, 0, 0, 0, 0); }, "[WTH]12:0:0:0:0[EOD]"},
        {[] { gMAR_Supreme(true); }, "[MTC][EOD]"},
        {[] { gMAR_Supreme(false); }, "[MGC][EOD]"},
        {[] { gMAR_Pause_Competition(false); }, "[MTS]X[EOD]"},
        {[] { gMAR_Pause_Competition(true); }, "[MTS][EOD]"},
        {[] { gMAR_Summon_TC(false); }, "[MST]X[EOD]"},
        {[] { gMAR_Summon_TC(true); }, "[MST][EOD]"},
        {[] { gTMK_Send_Time_to_TLY(); }, "[TIM]0:45:1:00:3[EOD]"},
        {[] { gTMK_Send_Clock_Event(true, false); }, "[CKB][EOD]"},
        {[] { gTMK_Send_Clock_Event(false, true); }, "[CKE][EOD]"},
        {[] { gTMK_Send_Clock_Event(true, true); }, "[CKB][EOD]"},
        {[] { gTMK_Send_Clock_Event(false, false); }, ""},
        {[] { gJUR_Tech_Stop(false); }, "[JTS]X[EOD]"},
        {[] { gJUR_Tech_Stop(true); }, "[JTS][EOD]"},
        {[] { gJUR_Summon_TC(false); }, "[JST]X[EOD]"},
        {[] { gJUR_Summon_TC(true); }, "[JST][EOD]"},
        {[] { gJUR_Challenge(false); }, "[CHA]X[EOD]"},
        {[] { gJUR_Challenge(true); }, "[CHA][EOD]"},
        {[] { gJUR_Summon_Referee(2, true, 7); }, "[RBZ]2:7[EOD]"},
        {[] { gJUR_Summon_Referee(2, false, 7); }, "[RBZ]2:0[EOD]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sent(c.request), c.sExpected);
}

TEST_F(ClientRequests, TheEngineSendsThroughTheClientsSenders) {
    gConnect_to(master, 1);
    EXPECT_EQ(sent([] { gServices.gMAR_Transmit_Update_to_TLY("[LFG]", 7, 1, 1, 1, 0); }),
              "[LFG]7:1:1:1:0[EOD]");
    EXPECT_EQ(sent([] { gServices.gCLIENT_Transmit_to_TLY("[TOU]1:a:b:c:m:X:Y:Z:R"); }),
              "[TOU]1:a:b:c:m:X:Y:Z:R[EOD]");
    EXPECT_EQ(sent([] { gShell_Hooks.gMAR_Supreme(true); }), "[MTC][EOD]");
    giClock_Minutes = 1;
    giClock_Seconds = 5;
    // Just the first ten characters are compared, "[TIM]1:05:", because this test does not set the
    // values that follow them.
    EXPECT_EQ(sent([] { gServices.gTMK_Send_Time_to_TLY(); }).substr(0, 10), "[TIM]1:05:");
}

TEST_F(ClientRequests, ClockSecondsAreTwoDigits) {
    EXPECT_EQ(gsClock_Payload(2, 5, 3, 0, 1), "2:05:3:00:1");
    EXPECT_EQ(gsClock_Payload(0, 0, 1, 30, 5), "0:00:1:30:5");
}

TEST_F(ClientRequests, NoRequestLeavesWithoutAConnection) {
    gClient_Network_Check();
    gsTLY_IP = "127.0.0.1";
    EXPECT_FALSE(gbCLIENT_Transmit_to_TLY("[KAL]"));
    gMy_Host.iKAL_Count = 3;
    gTMK_Send_Time_to_TLY();
    EXPECT_EQ(gMy_Host.iKAL_Count, 3) << "a dropped send leaves the keep-alive count";
}

} // namespace

} // namespace ty
