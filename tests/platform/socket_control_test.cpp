/*
 * Drives socket controls over the loopback network: listening, accepting, exchanging bytes,
 * closing, refusals and UDP datagrams. In the TCP tests a Listener usually owns the listening
 * control and the controls accepted from it, and its handlers record arriving bytes and events for
 * the tests to compare. The far end is a Qt socket or another control on the same thread, so
 * results that come through the network are awaited with gbWait_Until before they are checked.
 */
#include "platform/socket_control.h"

#include <QTcpSocket>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <memory>

#include "support/wait_until.h"

namespace ty {
namespace {

using test::gbWait_Until;

// A listener on a free port that accepts every request into a new control.
struct Listener {
    SocketControl server;
    // Held by pointer so that a control keeps its address when the vector grows; its DataArrival
    // handler has captured that address.
    std::vector<std::unique_ptr<SocketControl>> accepted;
    std::vector<std::string> events;
    std::string sReceived;

    Listener() {
        // Port 0 asks the system for a free port; after Listen, LocalPort holds the real number,
        // which the clients connect to.
        server.LocalPort = 0;
        server.ConnectionRequest = [this](int32_t lID) {
            auto s = std::make_unique<SocketControl>();
            SocketControl* p = s.get();
            // The handlers are set before Accept, so nothing that arrives right after it can find
            // them missing.
            p->DataArrival = [this, p](int32_t) {
                std::string sData;
                p->GetData(sData);
                // TCP keeps no message boundaries: one write may arrive in several pieces, so the
                // pieces are joined.
                sReceived += sData;
            };
            p->Close_Event = [this] { events.push_back("close"); };
            p->Error = [this](int16_t n, const std::string&) {
                events.push_back("error " + std::to_string(n));
            };
            p->Accept(lID);
            // Stored only after Accept has returned, so a test that sees one entry finds its
            // accept done.
            accepted.push_back(std::move(s));
        };
        server.Listen();
    }
};

TEST(SocketControl, ListensOnAFreePortAndAcceptsWithTheFarEndsAddress) {
    Listener l;
    EXPECT_EQ(l.server.State(), sckListening);
    ASSERT_GT(l.server.LocalPort, 0);

    QTcpSocket client;
    client.bind(QHostAddress("127.0.0.7"), 0);
    client.connectToHost("127.0.0.1", static_cast<quint16>(l.server.LocalPort));
    ASSERT_TRUE(gbWait_Until([&] { return l.accepted.size() == 1; }));
    SocketControl& s = *l.accepted[0];
    EXPECT_EQ(s.State(), sckConnected);
    EXPECT_EQ(s.RemoteHostIP(), "127.0.0.7");
    EXPECT_EQ(s.RemotePortOfPeer(), client.localPort());
}

TEST(SocketControl, BytesGoThroughUnchangedBothWays) {
    Listener l;
    QTcpSocket client;
    client.connectToHost("127.0.0.1", static_cast<quint16>(l.server.LocalPort));
    ASSERT_TRUE(gbWait_Until([&] { return l.accepted.size() == 1; }));
    // The bytes FC and E9 are not valid UTF-8 here, so a text conversion on the way would change
    // them.
    const std::string sText = "[AIU]M\xfcller:\xe9:[EOD]";
    client.write(sText.data(), static_cast<qint64>(sText.size()));
    ASSERT_TRUE(gbWait_Until([&] { return l.sReceived.size() == sText.size(); }));
    EXPECT_EQ(l.sReceived, sText);

    l.accepted[0]->SendData("[KAL]\xfc[EOD]");
    // 5 bytes of [KAL], 1 of FC and 5 of [EOD] make 11.
    ASSERT_TRUE(gbWait_Until([&] { return client.bytesAvailable() >= 11; }));
    EXPECT_EQ(client.readAll().toStdString(), "[KAL]\xfc[EOD]");
}

TEST(SocketControl, APeerThatClosesGivesACloseEventAndTheClosingState) {
    Listener l;
    auto client = std::make_unique<QTcpSocket>();
    client->bind(QHostAddress("127.0.0.8"), 0);
    client->connectToHost("127.0.0.1", static_cast<quint16>(l.server.LocalPort));
    ASSERT_TRUE(gbWait_Until([&] { return l.accepted.size() == 1; }));
    client->disconnectFromHost();
    ASSERT_TRUE(gbWait_Until([&] { return !l.events.empty(); }));
    EXPECT_EQ(l.events, std::vector<std::string>{"close"});
    SocketControl& s = *l.accepted[0];
    EXPECT_EQ(s.State(), sckClosing);
    // The peer's close leaves the control in sckClosing, where sending throws, until its owner
    // calls Close.
    EXPECT_THROW(s.SendData("x"), SocketError);
    s.Close();
    EXPECT_EQ(s.State(), sckClosed);
    // a closed control keeps the address of its last connection
    EXPECT_EQ(s.RemoteHostIP(), "127.0.0.8");
}

TEST(SocketControl, DataWrittenJustBeforeCloseStillArrives) {
    Listener l;
    QTcpSocket client;
    client.connectToHost("127.0.0.1", static_cast<quint16>(l.server.LocalPort));
    ASSERT_TRUE(gbWait_Until([&] { return l.accepted.size() == 1; }));
    l.accepted[0]->SendData("[SNW][EOD]");
    l.accepted[0]->Close();
    // The control is destroyed before any wait, so the 10 bytes must reach the client without it.
    l.accepted.clear(); // unloaded at once
    ASSERT_TRUE(gbWait_Until([&] { return client.bytesAvailable() >= 10; }));
    EXPECT_EQ(client.readAll().toStdString(), "[SNW][EOD]");
    EXPECT_TRUE(gbWait_Until([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
}

TEST(SocketControl, ConnectReportsConnectOrRefusal) {
    Listener l;
    SocketControl client;
    std::vector<std::string> events;
    client.Connect_Event = [&] { events.push_back("connect"); };
    client.Error = [&](int16_t n, const std::string&) { events.push_back("error " + std::to_string(n)); };
    client.Connect("127.0.0.1", l.server.LocalPort, "127.0.0.9");
    EXPECT_EQ(client.State(), sckConnecting);
    ASSERT_TRUE(gbWait_Until([&] { return !events.empty(); }));
    EXPECT_EQ(events[0], "connect");
    EXPECT_EQ(client.State(), sckConnected);
    // The client's connect event may run before the listener has accepted, so this end is awaited
    // separately.
    ASSERT_TRUE(gbWait_Until([&] { return l.accepted.size() == 1; }));
    EXPECT_EQ(l.accepted[0]->RemoteHostIP(), "127.0.0.9");

    // a port nobody listens on: refused
    const int32_t lPort = l.server.LocalPort;
    l.server.Close();
    EXPECT_EQ(l.server.State(), sckClosed);
    SocketControl refused;
    int16_t iError = 0;
    refused.Error = [&](int16_t n, const std::string&) { iError = n; };
    refused.Connect("127.0.0.1", lPort);
    ASSERT_TRUE(gbWait_Until([&] { return iError != 0; }));
    // 10061 is the Winsock number for a refused connection, not the errno value of Linux.
    EXPECT_EQ(iError, 10061);
    EXPECT_EQ(refused.State(), sckError);
}

TEST(SocketControl, ARequestNobodyAcceptsIsRefused) {
    SocketControl server;
    server.LocalPort = 0;
    int iRequests = 0;
    server.ConnectionRequest = [&](int32_t) { ++iRequests; };
    server.Listen();
    QTcpSocket client;
    client.connectToHost("127.0.0.1", static_cast<quint16>(server.LocalPort));
    ASSERT_TRUE(gbWait_Until([&] { return iRequests == 1; }));
    // A socket is also unconnected before it connects; waiting for the request first proves that
    // this state follows an attempt.
    EXPECT_TRUE(gbWait_Until([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    SocketControl late;
    EXPECT_THROW(late.Accept(1 << 30), SocketError);
}

TEST(SocketControl, ListeningOnATakenPortRaisesAddressInUse) {
    SocketControl first;
    first.LocalPort = 0;
    first.Listen();
    SocketControl second;
    second.LocalPort = first.LocalPort;
    try {
        second.Listen();
        FAIL() << "listened twice";
    } catch (const SocketError& e) {
        EXPECT_EQ(e.iNumber, 10048);
    }
    // A failed Listen throws and leaves the control closed, whereas a refused Connect reports
    // through Error and ends in sckError.
    EXPECT_EQ(second.State(), sckClosed);
}

TEST(SocketControl, BroadcastDatagramReachesAListenerOnThePort) {
    SocketControl receiver;
    receiver.Protocol = SocketProtocol::UDP;
    receiver.LocalPort = 0;
    // Bind must come before the sender is set up, which copies the port number chosen here.
    receiver.Bind();
    std::vector<std::string> datagrams;
    receiver.DataArrival = [&](int32_t) {
        std::string s;
        receiver.GetData(s);
        // Each arrival is stored as an entry of its own, so two datagrams joined into one would
        // fail the test.
        datagrams.push_back(s);
    };
    SocketControl sender;
    sender.Protocol = SocketProtocol::UDP;
    sender.LocalPort = 0;
    sender.RemoteHost = "255.255.255.255";
    sender.RemotePort = receiver.LocalPort;
    sender.Bind();
    EXPECT_EQ(sender.State(), sckOpen);
    sender.SendData("TLY:host:10.200.0.1:A");
    sender.SendData("TLY:host:10.200.0.1:B");
    ASSERT_TRUE(gbWait_Until([&] { return datagrams.size() == 2; }));
    EXPECT_EQ(datagrams[0], "TLY:host:10.200.0.1:A");
    EXPECT_EQ(datagrams[1], "TLY:host:10.200.0.1:B");
}

TEST(SocketControl, LocalAddressSourceCanBeReplaced) {
    auto previous = gSet_Local_Address_Source([] {
        return std::pair<std::string, std::string>{"box", "10.200.0.9"};
    });
    EXPECT_EQ(gsLocal_Host_Name(), "box");
    EXPECT_EQ(gsLocal_IP(), "10.200.0.9");
    // The source serves free functions, not one object, so the previous one is put back for
    // whatever runs later.
    gSet_Local_Address_Source(previous);
    EXPECT_FALSE(gsLocal_IP().empty());
}

} // namespace
} // namespace ty
