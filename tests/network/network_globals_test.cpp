/*
 * Checks the two ways network state is put back: the reset of all station globals and the clearing
 * of a single host record. Both must leave a host with the same counters, 8 and 12, and not with
 * zeros.
 */
#include "shell/network_globals.h"

#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "shell/station_globals.h"
#include "shell/station_globals_reset.h"

namespace ty {
namespace {

TEST(NetworkGlobals, TheStationResetPutsTheNetworkBackToItsStartValues) {
    // Values are first moved off their start, for instance the check count to 3 instead of 60, so
    // that a reset which skips one is noticed.
    gHost_Table.resize(3);
    gHost_Table[0].sHostIP = "10.200.0.2";
    gHost_Table[0].iKAL_Count = 1;
    giHost_Task_Number.assign(3, {1, -1, -1});
    gsHost_Task_ID.assign(3, {"MAR", "", ""});
    giClient_Count = 2;
    gMy_Host.sHostIP = "10.200.0.1";
    gTLY_Host.sStatus = "Connected";
    gbBroadcasting = true;
    giBroadcast_Count = 1;
    giNetwork_Check_Count = 3;
    gbMAR_Connected = true;
    gsMAR_IP = "10.200.0.2";
    giMAR_Slot = 0;
    giTMK_Slot = 1;
    giJUR_Slot = 2;
    giDIR_Slot = 2;
    gbDIR_Connected = true;
    gbRJB_Network_Enabled = true;
    giRJB_Host_Slot = 1;
    gsRJB_Host_IP = "10.200.0.3";
    gbTLY_Connected = true;

    gInitialize_Station_Globals();

    // The table goes back to one cleared slot, not to none. The assertion stops the test here
    // because slot 0 is read next.
    ASSERT_EQ(gHost_Table.size(), 1u);
    EXPECT_EQ(gHost_Table[0].sHostIP, "");
    EXPECT_EQ(gHost_Table[0].iKAL_Count, 8);
    EXPECT_EQ(gHost_Table[0].iReceive_Count, 12);
    EXPECT_EQ(giHost_Task_Number.size(), 1u);
    EXPECT_EQ(gsHost_Task_ID.size(), 1u);
    EXPECT_EQ(gsHost_Task_ID[0][0], "");
    EXPECT_EQ(giClient_Count, 0);
    EXPECT_EQ(gMy_Host.sHostIP, "");
    EXPECT_EQ(gTLY_Host.sStatus, "");
    EXPECT_FALSE(gbBroadcasting);
    EXPECT_EQ(giBroadcast_Count, 5);
    EXPECT_EQ(giNetwork_Check_Count, 60);
    EXPECT_FALSE(gbMAR_Connected);
    EXPECT_EQ(gsMAR_IP, "");
    // No slot is -1, since 0 is a real index, as the 0 given to giMAR_Slot above shows.
    EXPECT_EQ(giMAR_Slot, -1);
    EXPECT_EQ(giTMK_Slot, -1);
    EXPECT_EQ(giJUR_Slot, -1);
    EXPECT_EQ(giDIR_Slot, -1);
    EXPECT_FALSE(gbDIR_Connected);
    EXPECT_FALSE(gbRJB_Network_Enabled);
    EXPECT_EQ(giRJB_Host_Slot, -1);
    EXPECT_EQ(gsRJB_Host_IP, "");
    EXPECT_FALSE(gbTLY_Connected);
}

TEST(NetworkGlobals, ClearHostInfoPutsEveryFieldToItsClearedValue) {
    // The initializer is positional, so it depends on the order of the record's fields. Each value
    // differs from its cleared one, so a forgotten field fails.
    HostRecord host{"st", "10.200.0.2", 1440, true, "[KAL]", true, 2, 3, "Connected"};
    gClear_Host_Info(host);
    EXPECT_EQ(host.sHostName, "");
    EXPECT_EQ(host.sHostIP, "");
    EXPECT_EQ(host.lTCPport, 0);
    EXPECT_FALSE(host.bREF);
    EXPECT_EQ(host.sReceive_Queue, "");
    EXPECT_FALSE(host.bInUse);
    EXPECT_EQ(host.iKAL_Count, 8);
    EXPECT_EQ(host.iReceive_Count, 12);
    EXPECT_EQ(host.sStatus, "");
}

} // namespace
} // namespace ty
