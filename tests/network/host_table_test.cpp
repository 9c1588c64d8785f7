/*
 * Runs the master's station table against fake stations on real sockets and reads the global state
 * that results. Each slot is one index shared by gHost_Table, wsckTCP, gsHost_Task_ID and
 * giHost_Task_Number, so these must grow and shrink together, while giClient_Count counts
 * connections in use. Countdowns are stepped by explicit calls such as mSeconds and
 * gTLY_Broadcast_Second; effects that cross a socket are awaited with gbWait_Until. Stations come
 * from mConnect when they have no role yet and from mIdentify when they claim a task. Later tests
 * cover role loss, the address check, the listener, hostile input and the UDP announcement.
 */
#include "network/host_table.h"

#include <QUdpSocket>

#include "network/master_broadcast.h"
#include "network/master_fixture.h"

namespace ty {
namespace {

using test::FakeStation;
using test::gbWait_Until;
using test::MasterNet;

using HostTable = MasterNet;

TEST_F(HostTable, StationsTakeTheLowestSlotsOneConnectionPerAddress) {
    FakeStation& a = mConnect(1);
    FakeStation& b = mConnect(2);
    FakeStation& c = mConnect(3);
    EXPECT_EQ(mSlot_of(a), 0);
    EXPECT_EQ(mSlot_of(b), 1);
    EXPECT_EQ(mSlot_of(c), 2);
    // These sizes are asserted rather than expected because the loop below indexes the arrays and
    // must not run past a short one.
    ASSERT_EQ(gHost_Table.size(), 3u);
    ASSERT_EQ(gTLY_Network().wsckTCP.size(), 3u);
    ASSERT_EQ(giHost_Task_Number.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gHost_Table[i].sStatus, "Accepted");
        EXPECT_TRUE(gHost_Table[i].bInUse);
        // A new slot starts with the full silence limits: 8 seconds until a keep-alive is sent and
        // 12 until the slot is closed.
        EXPECT_EQ(gHost_Table[i].iKAL_Count, 8);
        EXPECT_EQ(gHost_Table[i].iReceive_Count, 12);
        // Until a station identifies itself, its first task is an empty ID with number -1.
        EXPECT_EQ(gsHost_Task_ID[i][0], "");
        EXPECT_EQ(giHost_Task_Number[i][0], -1);
    }
    // Station 2 connects from 127.0.0.12. The slot holds the station's own address and source
    // port, not those of the listener.
    EXPECT_EQ(gHost_Table[1].sHostIP, "127.0.0.12");
    EXPECT_EQ(gHost_Table[1].lTCPport, b.sock.localPort());
    EXPECT_EQ(giClient_Count, 3);
}

// A slot in the middle cannot be removed without renumbering those above it, so it stays as a
// closed entry. The table keeps 3 slots while the client count goes 3, 2, 3.
TEST_F(HostTable, AClosedSlotInTheMiddleStaysAndIsReusedByTheNextAddress) {
    mConnect(1);
    FakeStation& b = mConnect(2);
    mConnect(3);
    b.sock.disconnectFromHost();
    ASSERT_TRUE(gbWait_Until([] { return gHost_Table[1].sStatus == "Closed"; }));
    EXPECT_FALSE(gHost_Table[1].bInUse);
    EXPECT_EQ(gHost_Table.size(), 3u);
    EXPECT_EQ(giClient_Count, 2);
    FakeStation& d = mConnect(4);
    EXPECT_EQ(mSlot_of(d), 1);
    EXPECT_EQ(gHost_Table[1].sStatus, "Accepted");
    EXPECT_EQ(giClient_Count, 3);
}

// Closing slot 1 first leaves a gap and no trimming. When slot 2 then closes, both go and the size
// falls from 3 to 1 in one step. Slot 0 remains as an entry even after its own connection ends.
TEST_F(HostTable, TheHighestSlotClosingTrimsTheClosedSlotsBelowItButNeverSlotZero) {
    FakeStation& a = mConnect(1);
    FakeStation& b = mConnect(2);
    FakeStation& c = mConnect(3);
    b.sock.disconnectFromHost();
    ASSERT_TRUE(gbWait_Until([] { return gHost_Table[1].sStatus == "Closed"; }));
    c.sock.disconnectFromHost();
    ASSERT_TRUE(gbWait_Until([] { return gHost_Table.size() == 1; }));
    // The arrays beside the table must be cut to the same length, or a slot number would mean
    // different stations in different arrays.
    EXPECT_EQ(gTLY_Network().wsckTCP.size(), 1u);
    EXPECT_EQ(giHost_Task_Number.size(), 1u);
    EXPECT_EQ(gsHost_Task_ID.size(), 1u);
    a.sock.disconnectFromHost();
    ASSERT_TRUE(gbWait_Until([] { return gHost_Table[0].sStatus == "Closed"; }));
    EXPECT_EQ(gHost_Table.size(), 1u);
    EXPECT_EQ(giClient_Count, 0);
}

// The address decides the slot: a second connection from station 1's address gets slot 0 although
// the first is still open, and it does not append a third slot.
TEST_F(HostTable, AStationReconnectingFromItsAddressTakesItsSlotAgainAndTheOldConnectionEnds) {
    FakeStation& old_one = mIdentify(1, "SBR");
    mConnect(2);
    ASSERT_EQ(gsHost_Task_ID[0][0], "SBR");
    auto again = std::make_unique<FakeStation>();
    ASSERT_TRUE(again->bConnect(mStation_IP(1), lPort));
    EXPECT_TRUE(gbWait_Until([&] { return old_one.bClosed(); }));
    // The new connection does not inherit the old one's task. It has to identify itself again
    // before it counts as an SBR.
    ASSERT_TRUE(gbWait_Until([] { return gsHost_Task_ID[0][0].empty(); }));
    EXPECT_EQ(gHost_Table[0].sStatus, "Accepted");
    EXPECT_EQ(gHost_Table[0].lTCPport, again->sock.localPort());
    EXPECT_EQ(gHost_Table.size(), 2u);
    // the slot replaced a connection in use: still two connections
    EXPECT_EQ(giClient_Count, 2);
    // The fixture takes ownership so that the connection outlives this function. A local pointer
    // would be destroyed, and its socket with it, before TearDown runs.
    stations.push_back(std::move(again));
}

// The steps add up to 7, 8, 11 and 12 seconds: nothing sent, keep-alive sent, still open, closed.
// Sending the keep-alive reloads its own counter to 8 but does not renew the receive counter,
// since only the station's input does that.
TEST_F(HostTable, ASilentConnectionGetsKeepAliveAt8SecondsAndIsClosedAt12) {
    FakeStation& st = mConnect(1);
    mSeconds(7);
    st.mPump();
    EXPECT_TRUE(st.items.empty());
    mSeconds(1);
    ASSERT_TRUE(st.bWait_For("[KAL]"));
    EXPECT_EQ(gHost_Table[0].iKAL_Count, 8);
    mSeconds(3);
    EXPECT_TRUE(gHost_Table[0].bInUse);
    mSeconds(1);
    EXPECT_FALSE(gHost_Table[0].bInUse);
    EXPECT_EQ(gHost_Table[0].sStatus, "Closed");
    EXPECT_EQ(giClient_Count, 0);
    EXPECT_TRUE(gbWait_Until([&] { return st.bClosed(); }));
}

// Three rounds of 10 seconds make 30, far past the limit of 12, so the slot survives only if each
// send renews it. The text has no complete [EOD], which shows that arriving bytes count, not
// finished items.
TEST_F(HostTable, AnythingTheStationSendsKeepsAnIdentifiedSlotOpen) {
    FakeStation& st = mIdentify(1, "SBR");
    for (int i = 0; i < 3; ++i) {
        mSeconds(10);
        st.mSend("[XYZ]garbage[E");
        // After 10 seconds only 2 are left. The next round must not start before the bytes are
        // read and the counter is back at 12, or the slot would close.
        ASSERT_TRUE(gbWait_Until([] { return gHost_Table[0].iReceive_Count == 12; }));
    }
    EXPECT_TRUE(gHost_Table[0].bInUse);
}

TEST_F(HostTable, AMarshalFallingSilentLosesItsRoleAndItsSignals) {
    mIdentify(1, "MAR", "marshal-pc");
    ASSERT_TRUE(gbMAR_Connected);
    // The signals are set by hand, so finding them false later proves that closing the slot
    // cleared them.
    gbMarshal_Tech_Stop = true;
    gbMarshal_Summons_TC = true;
    gbMarshal_Supreme = true;
    mSeconds(12);
    EXPECT_EQ(gHost_Table[0].sStatus, "Closed");
    EXPECT_FALSE(gbMAR_Connected);
    EXPECT_FALSE(gbMarshal_Tech_Stop);
    EXPECT_FALSE(gbMarshal_Summons_TC);
    EXPECT_FALSE(gbMarshal_Supreme);
    EXPECT_EQ(gsMAR_IP, "");
    EXPECT_EQ(gsMAR_Name, "");
    EXPECT_EQ(giMAR_Slot, -1);
    EXPECT_TRUE(fake.called("gAdjust_Buttons"));
    // the role is free for the next claim
    FakeStation& next = mIdentify(2, "MAR", "other-pc");
    // A [DUP] naming marshal-pc would mean that the first claim still stood after its slot had
    // closed.
    EXPECT_FALSE(next.bHas("[DUP]marshal-pc"));
    EXPECT_TRUE(gbMAR_Connected);
    EXPECT_EQ(gsMAR_Name, "other-pc");
}

TEST_F(HostTable, TheTimeKeepersDepartureHandsTheClockBack) {
    struct Case {
        int16_t iBefore, iAfter;
    };
    // The control value goes down by one when the time keeper leaves: 1 becomes 0 and 3 becomes 2.
    // iBefore also serves as the station number, so the two rounds use different addresses, and
    // the second claim relies on the first having freed the role.
    for (Case c : {Case{1, 0}, Case{3, 2}}) {
        FakeStation& st = mIdentify(static_cast<int>(c.iBefore), "TMK", "tk");
        giTimeKeeper_Control = c.iBefore;
        st.sock.disconnectFromHost();
        ASSERT_TRUE(gbWait_Until([] { return !gbTMK_Connected; }));
        EXPECT_EQ(giTimeKeeper_Control, c.iAfter);
        EXPECT_EQ(giTMK_Slot, -1);
        EXPECT_EQ(gsTMK_IP, "");
    }
}

TEST_F(HostTable, TheJurysDepartureClearsItsSignals) {
    FakeStation& st = mIdentify(1, "JUR", "jury");
    gbJury_Tech_Stop = true;
    gbJury_Summons_TC = true;
    st.sock.disconnectFromHost();
    // The role flag falls when the master handles the disconnect, so the signals are read after
    // that wait and not right after disconnectFromHost.
    ASSERT_TRUE(gbWait_Until([] { return !gbJUR_Connected; }));
    EXPECT_FALSE(gbJury_Tech_Stop);
    EXPECT_FALSE(gbJury_Summons_TC);
    EXPECT_EQ(giJUR_Slot, -1);
}

TEST_F(HostTable, TheJunctionBoxHostsDepartureWithdrawsTheGrant) {
    FakeStation& box = mIdentify(1, "SBR");
    // The grant is made through the real exchange, [RER] answered by [RGE], so that slot 0 carries
    // bREF before the station leaves.
    box.mSend_Item("[RER]");
    ASSERT_TRUE(box.bWait_For("[RGE]"));
    ASSERT_TRUE(gbRJB_Network_Enabled);
    ASSERT_TRUE(gHost_Table[0].bREF);
    // Calls recorded while the grant was made are dropped, leaving those of the departure for the
    // comparison below.
    fake.clear();
    box.sock.disconnectFromHost();
    ASSERT_TRUE(gbWait_Until([] { return !gbRJB_Network_Enabled; }));
    EXPECT_EQ(giRJB_Host_Slot, -1);
    EXPECT_EQ(gsRJB_Host_IP, "");
    // The whole list is compared, so the order counts too: message 4 is switched off first, then 3
    // and 2 are switched on.
    EXPECT_EQ(
        fake.only({"gTLY_Msg_Update_Display"}),
        (std::vector<std::string>{"gTLY_Msg_Update_Display(4,,False)", "gTLY_Msg_Update_Display(3,,True)",
                                  "gTLY_Msg_Update_Display(2,,True)"}));
}

TEST_F(HostTable, SocketErrorsBecomeTheSlotsStatus) {
    EXPECT_EQ(gsSocket_Error_Status(10053), "connection aborted");
    EXPECT_EQ(gsSocket_Error_Status(10060), "timeout");
    EXPECT_EQ(gsSocket_Error_Status(10061), "terminated");
    // A code without a text of its own is shown as "err " followed by the number.
    EXPECT_EQ(gsSocket_Error_Status(10054), "err 10054");
    FakeStation& st = mConnect(1);
    // The handler is called directly for slot 0. The status comes from the number 10061, not from
    // the description passed with it, and the error also frees the slot and ends the station's
    // connection.
    wsckTCP_Error(0, 10061, "Connection is forcefully rejected");
    EXPECT_EQ(gHost_Table[0].sStatus, "terminated");
    EXPECT_FALSE(gHost_Table[0].bInUse);
    EXPECT_TRUE(gbWait_Until([&] { return st.bClosed(); }));
}

TEST_F(HostTable, ClosingTheSessionTellsEveryIdentifiedSlotOnly) {
    FakeStation& board = mIdentify(1, "SBR");
    FakeStation& dir = mIdentify(2, "DIR", "director");
    FakeStation& unknown = mConnect(3);
    // The two syncs bracket the call, so mBetween_Markers returns what the session's closing sent
    // and leaves out the traffic of identification. The third station is connected but has no
    // task, and must get nothing.
    mSync();
    gTLY_Close_Session_on_All_Clients();
    mSync();
    EXPECT_EQ(board.mBetween_Markers(), std::vector<std::string>{"[SNW]"});
    EXPECT_EQ(dir.mBetween_Markers(), std::vector<std::string>{"[SNW]"});
    EXPECT_TRUE(unknown.mBetween_Markers().empty());
}

TEST_F(HostTable, NetworkCheckFollowsTheStationsAddress) {
    std::string sIP = "10.200.0.1";
    // The source captures sIP by reference, so each later assignment changes the address that the
    // next check finds.
    gSet_Local_Address_Source([&] { return std::pair<std::string, std::string>{"tallymaster", sIP}; });
    mConnect(1);
    gTLY_Network_Check();
    EXPECT_EQ(giNetwork_Check_Count, 60);
    EXPECT_TRUE(gbBroadcasting);

    // another valid address: still valid, the broadcast begins again with the new address
    gbBroadcasting = false;
    sIP = "10.200.0.2";
    gTLY_Network_Check();
    EXPECT_TRUE(gbNetwork_Valid);
    EXPECT_TRUE(gbBroadcasting);
    EXPECT_EQ(gMy_Host.sHostIP, "10.200.0.2");
    EXPECT_EQ(giNetwork_Check_Count, 60);

    // no valid address: broadcast off, checks every 10 s, connections kept
    sIP = "127.0.0.1";
    gTLY_Network_Check();
    EXPECT_FALSE(gbNetwork_Valid);
    EXPECT_FALSE(gbBroadcasting);
    EXPECT_EQ(gMy_Host.sHostIP, "");
    EXPECT_EQ(giNetwork_Check_Count, 10);
    EXPECT_TRUE(gHost_Table[0].bInUse);
    // and while it lasts, a silent slot cannot be closed: it is tried again every second
    mSeconds(15);
    EXPECT_TRUE(gHost_Table[0].bInUse);
    // The 15 seconds exceed the limit of 12, so the counter has run out and stays at 0 instead of
    // going negative or being reloaded.
    EXPECT_EQ(gHost_Table[0].iReceive_Count, 0);
    sIP = "10.200.0.1";
    gTLY_Network_Check();
    // One second is enough once the address is valid again, because the counter is already at 0
    // and the pending close is simply tried once more.
    mSeconds(1);
    EXPECT_FALSE(gHost_Table[0].bInUse);
}

// With gbNetwork_Active false, two ticks leave the count at 2. Once it is true, the first tick
// gives 1 and the second runs the check, which reloads 60 because the address is valid; 0 is never
// seen here.
TEST_F(HostTable, TheCheckCountsDownOnlyWhileTheNetworkWindowWasOpened) {
    giNetwork_Check_Count = 2;
    gTLY_Network_Check_Second();
    gTLY_Network_Check_Second();
    EXPECT_EQ(giNetwork_Check_Count, 2);
    gbNetwork_Active = true;
    gTLY_Network_Check_Second();
    EXPECT_EQ(giNetwork_Check_Count, 1);
    gTLY_Network_Check_Second();
    EXPECT_EQ(giNetwork_Check_Count, 60);
}

TEST_F(HostTable, AMasterStartedWithoutAValidAddressListensOnceItHasOne) {
    // The fixture has already started the network, so it is stopped and unloaded first to reach
    // the state of a master that is just starting.
    gTLY_Deactivate_Network();
    gUnload_TLY_Network();
    // 169.254.x.x is a link-local address, which a machine gives itself when none is assigned. The
    // check treats it as no valid address.
    std::string sIP = "169.254.3.4";
    gSet_Local_Address_Source([&] { return std::pair<std::string, std::string>{"tallymaster", sIP}; });
    gMy_Host = HostRecord{};
    gbNetwork_Valid = false;
    gTLY_Network_Check();
    gTLY_Activate_Network();
    // Activation without a valid address leaves the listener closed. The later check opens it
    // without a second activation.
    EXPECT_EQ(gTLY_Network().wsckDiscover->State(), sckClosed);
    sIP = "10.200.0.1";
    gTLY_Network_Check();
    EXPECT_TRUE(gbNetwork_Valid);
    EXPECT_EQ(gTLY_Network().wsckDiscover->State(), sckListening);
    FakeStation& st = mConnect(1);
    EXPECT_EQ(mSlot_of(st), 0);
}

TEST_F(HostTable, AStationThatNeverEndsAnItemIsClosedBeforeItsQueueGrowsWithoutBound) {
    FakeStation& st = mIdentify(1, "SBR");
    const std::string sChunk(4096, 'x');
    // Up to 12 chunks of 4096 make 49152 characters without an [EOD]. The loop ends early once the
    // station sees its connection closed.
    for (int i = 0; i < 12 && !st.bClosed(); ++i) {
        st.mSend(sChunk);
        test::gSettle(10);
    }
    ASSERT_TRUE(gbWait_Until([] { return gHost_Table[0].sStatus == "Queue overflow"; }));
    EXPECT_FALSE(gHost_Table[0].bInUse);
    // The limit still holds after the overflow, so the text that would have passed it was not kept
    // in the queue.
    EXPECT_LE(gHost_Table[0].sReceive_Queue.size(), kMax_Slot_Queue_Length);
    EXPECT_TRUE(gbWait_Until([&] { return st.bClosed(); }));
}

TEST_F(HostTable, AnUnidentifiedStationFloodingCompleteItemsIsClosedToo) {
    FakeStation& st = mConnect(1);
    std::string sFlood;
    // Complete items are no exemption: 4000 copies of a 10-character item put 40000 characters
    // into one send.
    for (int i = 0; i < 4000; ++i)
        sFlood += "[KAL][EOD]";
    st.mSend(sFlood);
    ASSERT_TRUE(gbWait_Until([] { return gHost_Table[0].sStatus == "Queue overflow"; }));
    EXPECT_TRUE(gbWait_Until([&] { return st.bClosed(); }));
}

TEST_F(HostTable, GarbageFromAStationCrashesNothing) {
    FakeStation& st = mIdentify(1, "MAR", "m");
    FakeStation& other = mConnect(2);
    std::string sBytes;
    // 7919 is odd, so its multiples modulo 256 pass through all 256 byte values before repeating.
    // The 3000 bytes therefore include zero, control characters and values above 127.
    for (int i = 0; i < 3000; ++i)
        sBytes += static_cast<char>((i * 7919) % 256);
    // The leading [EOD] ends the garbage, so the items after it are read as items of their own: a
    // number too large, a clock with empty fields and a withdrawal with no data.
    st.mSend(sBytes + "[EOD][ATC]99999:1:1:1:100[EOD][TIM]::::[EOD][WTH][EOD]");
    other.mSend(sBytes + "[EOD]");
    mWait_Handled(st);
    EXPECT_TRUE(gHost_Table[0].bInUse);
    // the number too large for its field was reported, nothing else
    for (const std::string& e : fake.errors)
        EXPECT_NE(e.find("Overflow"), std::string::npos) << e;
}

TEST_F(HostTable, StoppingTheNetworkClosesEveryConnectionAndTheListener) {
    FakeStation& a = mIdentify(1, "MAR", "m");
    FakeStation& b = mIdentify(2, "TMK", "t");
    FakeStation& c = mConnect(3);
    gTLY_Deactivate_Network();
    EXPECT_TRUE(gbWait_Until([&] { return a.bClosed() && b.bClosed() && c.bClosed(); }));
    EXPECT_EQ(gTLY_Network().wsckDiscover->State(), sckClosed);
    // Stopping trims the table as ordinary closing does: slot 0 is left, closed, and the roles
    // held by the stations are released.
    EXPECT_EQ(gHost_Table.size(), 1u);
    EXPECT_EQ(gTLY_Network().wsckTCP.size(), 1u);
    EXPECT_FALSE(gHost_Table[0].bInUse);
    EXPECT_EQ(giClient_Count, 0);
    EXPECT_FALSE(gbMAR_Connected);
    EXPECT_FALSE(gbTMK_Connected);
    EXPECT_FALSE(gbBroadcasting);
    // the listener does not restart
    QTcpSocket late;
    late.connectToHost("127.0.0.1", static_cast<quint16>(lPort));
    // The connection counts as accepted only if it completes and the master then counts a client.
    // Each of the two waits is limited to 200 ms.
    EXPECT_FALSE(late.waitForConnected(200) && gbWait_Until([] { return giClient_Count > 0; }, 200));
}

// An invalid address holds back the closing of a silent slot, but it must not hold back a
// deliberate stop.
TEST_F(HostTable, StoppingWithoutAValidAddressStillClosesTheConnections) {
    FakeStation& a = mIdentify(1, "SBR");
    FakeStation& b = mIdentify(2, "SBS");
    gbNetwork_Valid = false;
    gTLY_Deactivate_Network();
    EXPECT_TRUE(gbWait_Until([&] { return a.bClosed() && b.bClosed(); }));
    EXPECT_EQ(gTLY_Network().wsckTCP.size(), 1u);
    EXPECT_EQ(gHost_Table.size(), 1u);
}

TEST_F(HostTable, TheListenerListensAgainAfterAnError) {
    // The state is read directly after the handler, with no wait, so listening has to resume
    // inside that call. The connection below shows that the reopened listener really accepts.
    wsckDiscover_Error();
    EXPECT_EQ(gTLY_Network().wsckDiscover->State(), sckListening);
    FakeStation& st = mConnect(1);
    EXPECT_EQ(mSlot_of(st), 0);
}

TEST_F(HostTable, TheMasterAnnouncesItselfEveryFiveSecondsByBroadcast) {
    QUdpSocket listener;
    // The sharing hints let this socket bind although another one on the machine may already use
    // the client port.
    ASSERT_TRUE(listener.bind(QHostAddress::AnyIPv4, static_cast<quint16>(glUDP_Client_Port),
                              QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    quint16 lFrom_Port = 0;
    auto next_datagram = [&]() -> std::string {
        if (!gbWait_Until([&] { return listener.hasPendingDatagrams(); }))
            return "(none)";
        QByteArray datagram(static_cast<int>(listener.pendingDatagramSize()), '\0');
        listener.readDatagram(datagram.data(), datagram.size(), nullptr, &lFrom_Port);
        return datagram.toStdString();
    };
    // An announcement made at once under another name arrives behind anything sent before it.
    auto announce_sentinel = [] {
        const std::string sPlatform = gsMy_Platform;
        // The platform name is the last part of the datagram, so changing it for one send marks
        // that datagram. It is put back at once, so later announcements carry the real name.
        gsMy_Platform = "sentinel";
        gTLY_Broadcast_Address();
        gsMy_Platform = sPlatform;
    };
    ASSERT_TRUE(gbBroadcasting);
    // Four ticks must send nothing. Had one of them sent, its datagram would be read before the
    // sentinel and the comparison would fail; this proves silence without waiting for a timeout.
    // The fifth tick sends and reloads the count to 5.
    for (int i = 0; i < 4; ++i)
        gTLY_Broadcast_Second();
    announce_sentinel();
    EXPECT_EQ(next_datagram(), "TLY:tallymaster:10.200.0.1:sentinel");
    gTLY_Broadcast_Second();
    EXPECT_EQ(next_datagram(), "TLY:tallymaster:10.200.0.1:Platform A");
    EXPECT_EQ(lFrom_Port, glUDP_TLY_Port);
    EXPECT_EQ(giBroadcast_Count, 5);
    // off: the count stays, nothing is sent
    mCease_Broadcast();
    for (int i = 0; i < 6; ++i)
        gTLY_Broadcast_Second();
    EXPECT_EQ(giBroadcast_Count, 5);
    mBegin_Broadcast();
    // The sentinel must again come first, which covers both the six ticks while off and the
    // restart itself: neither may send an announcement.
    announce_sentinel();
    EXPECT_EQ(next_datagram(), "TLY:tallymaster:10.200.0.1:sentinel");
}

} // namespace
} // namespace ty

namespace ty {
namespace {

TEST_F(HostTable, AFailedAcceptLeavesTheSlotAndTheCountAsTheyWere) {
    test::FakeStation& st = mIdentify(1, "SBR");
    // Traffic left over from the identification is let through before the log is cleared, so the
    // one error counted below belongs to the failed accept.
    test::gSettle(20);
    fake.clear();
    const HostRecord before = gHost_Table[0];
    // The number is a made-up socket descriptor that cannot be adopted, so accepting fails after
    // the slot has been chosen.
    wsckDiscover_ConnectionRequest(123456789);
    ASSERT_EQ(fake.errors.size(), 1u);
    // What follows the first '|' is left out of the comparison, so the test depends on the
    // procedure's name and not on the error's details.
    EXPECT_EQ(fake.errors[0].substr(0, fake.errors[0].find('|')),
              "ERROR in procedure frmNet_TLY: wsckDiscover_ConnectionRequest");
    // the request came from the station's address: its slot was chosen and its socket closed
    EXPECT_EQ(giClient_Count, 1);
    EXPECT_EQ(gHost_Table.size(), 1u);
    EXPECT_EQ(gHost_Table[0].sHostName, before.sHostName);
    // The status is still that of the identified station, not "Accepted": the record is not
    // rewritten for a connection that was never taken over, and the client count is not raised.
    EXPECT_EQ(gHost_Table[0].sStatus, "Connected");
    EXPECT_EQ(gsHost_Task_ID[0][0], "SBR");
    EXPECT_TRUE(gbWait_Until([&] { return st.bClosed(); }));
    // the silence walk then frees the slot
    mSeconds(12);
    EXPECT_FALSE(gHost_Table[0].bInUse);
    EXPECT_EQ(giClient_Count, 0);
}

} // namespace
} // namespace ty
