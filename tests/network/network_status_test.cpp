#include "network/network_status.h"

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "engine/engine_state.h"
#include "network/client_connection.h"
#include "platform/colors.h"
#include "shell/network_globals.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "support/screenshots.h"

namespace ty {

namespace {

using test::ClientTest;
using test::StandInMaster;

class ClientNetworkWindow : public ClientTest {};

TEST_F(ClientNetworkWindow, ShowsThisStationAndItsMaster) {
    StandInMaster master;
    // The two placed windows supply the station's IDs, shown in capitals as MAR and SBS. There is
    // no third window, so the tertiary ID stays empty.
    gPlace_Window(0, 1, "mar");
    gPlace_Window(1, 7, "sbs");
    gConnect_to(master, 1);
    frmNet_Client& w = gfrmNet_Client();
    EXPECT_FALSE(w.isVisible());
    // Lowered by hand, so that finding it true afterwards proves that gActivate raised it.
    gbNetwork_Active = false;
    w.gActivate();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(gbNetwork_Active);
    EXPECT_EQ(w.windowTitle(), "Client Network Connections");
    EXPECT_EQ(glBack_Color(&w), 0xFF0000);
    EXPECT_EQ(w.lblMyName->text(), "Station-2");
    EXPECT_EQ(w.lblMyIP->text(), "10.200.0.2");
    EXPECT_EQ(w.lblMyTCPport->text().toInt(), gMy_Host.lTCPport);
    EXPECT_EQ(w.lblMyPrimaryID->text(), "MAR");
    EXPECT_EQ(w.lblMySecondaryID->text(), "SBS");
    EXPECT_EQ(w.lblMyTertiaryID->text(), "");
    EXPECT_EQ(w.lblTLYName->text(), "TallyHost");
    EXPECT_EQ(w.lblTLYip->text(), "10.200.0.1");
    EXPECT_EQ(w.lblTLYprimaryID->text(), "TLY");
    EXPECT_EQ(w.lblTLYstatus->text(), "Connected");
    EXPECT_EQ(w.lblReceiveQueueTitle->text(), "TLY Recption Queue");
    EXPECT_EQ(glBack_Color(w.lblMyName), 0xFFFFFF);
    EXPECT_FALSE(w.lblMyRef->isVisible());
    EXPECT_FALSE(w.lblMyTMK->isVisible());
    EXPECT_FALSE(w.lblTLYref->isVisible());
    test::gSave_Screenshot(w, "frmNet_Client");

    // The text breaks off inside its end mark, so no item can be cut from it and the whole of it
    // stays in the queue.
    master.gSend("[PFM]HALF[EO");
    ASSERT_TRUE(gbWait_Until([&] { return w.lblReceive_Queue->text() == "[PFM]HALF[EO"; }));

    // These flags are set behind the window's back, so the marks change only with the refresh that
    // follows.
    gbRJB_Enabled = true;
    gbTMK_Panel_Shown = true;
    w.gCLIENT_Update_Network_Display();
    EXPECT_TRUE(w.lblMyRef->isVisible());
    EXPECT_TRUE(w.lblMyTMK->isVisible());
    EXPECT_FALSE(w.lblTLYref->isVisible()) << "a client's master never shows the box";
    gbTMK_Panel_Shown = false;

    // No refresh is called after this: closing the connection must itself bring the port to 0 and
    // empty the status.
    mClose_TCP();
    EXPECT_EQ(w.lblTLYtcpPort->text(), "0");
    EXPECT_EQ(w.lblTLYstatus->text(), "");
}

TEST_F(ClientNetworkWindow, TheCloseBoxOnlyHides) {
    frmNet_Client& w = gfrmNet_Client();
    w.gActivate();
    w.close();
    gProcess_Events();
    EXPECT_FALSE(w.isVisible());
    ASSERT_NE(gfrmNet_Client_If_Loaded(), nullptr) << "the window and its sockets stay";
    w.gActivate();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(ClientNetworkWindow, DeactivatingEndsTheCountingButKeepsTheConnection) {
    StandInMaster master;
    gConnect_to(master, 6);
    frmNet_Client& w = gfrmNet_Client();
    w.gActivate();
    w.gDeactivate();
    EXPECT_FALSE(gbNetwork_Active);
    // The flag and the socket are separate: gbTLY_Connected falls while wsckCLI stays connected.
    // Only the UDP socket is closed, and the window is disabled but not hidden.
    EXPECT_FALSE(gbTLY_Connected);
    EXPECT_FALSE(w.isEnabled());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.wsckCLI->State(), sckConnected);
    EXPECT_EQ(w.wsckTLY_UDP->State(), sckClosed);
}

TEST_F(ClientNetworkWindow, RefreshesWhileHiddenChangeNothing) {
    frmNet_Client& w = gfrmNet_Client();
    // The window has never been activated, so its label is still empty. A refresh that ignored
    // visibility would write this name into it.
    gMy_Host.sHostName = "Changed";
    w.gCLIENT_Update_Network_Display();
    EXPECT_EQ(w.lblMyName->text(), "");
}

} // namespace

} // namespace ty
