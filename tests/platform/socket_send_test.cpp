// What SendData does with the bytes: handed to the kernel before it returns (or at the end of a
// send burst), on connections that send without delay at both ends. The far ends are plain
// sockets read with poll(), so nothing here turns the event loop between the send and the read:
// what arrives was written by the send itself.

#include <QTcpSocket>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/socket_control.h"
#include "support/wait_until.h"

namespace ty {
namespace {

using test::gbWait_Until;

// A plain socket connected to a port of this machine from a loopback address of its own.
struct RawPeer {
    int fd = -1;
    explicit RawPeer(int32_t lPort, const char* sFrom = "127.0.0.1") {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, sFrom, &local.sin_addr);
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(lPort));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    }
    ~RawPeer() {
        if (fd >= 0)
            ::close(fd);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // What has arrived now, without waiting.
    std::string mNow() {
        std::string s;
        char buf[4096];
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0)
            s.append(buf, static_cast<size_t>(n));
        return s;
    }
    // Reads until the text has arrived whole; the bound only ends a failing test.
    std::string mRead_Until(size_t nBytes) {
        std::string s;
        for (int i = 0; i < 200 && s.size() < nBytes; ++i) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
                s += mNow();
        }
        return s;
    }
    // The peer resets the connection instead of closing it.
    void mReset() {
        linger l{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(fd);
        fd = -1;
    }
};

struct Server {
    SocketControl listener;
    std::vector<std::unique_ptr<SocketControl>> accepted;
    std::vector<std::string> events;
    bool bIn_Send = false;
    std::vector<std::string> inside_send; // events that ran while SendData was running

    Server() {
        listener.ConnectionRequest = [this](int32_t lID) {
            auto s = std::make_unique<SocketControl>();
            SocketControl* p = s.get();
            p->DataArrival = [p](int32_t) {
                std::string sData;
                p->GetData(sData);
            };
            p->Close_Event = [this] { mEvent("close"); };
            p->Error = [this](int16_t n, const std::string&) { mEvent("error " + std::to_string(n)); };
            p->Accept(lID);
            accepted.push_back(std::move(s));
        };
        listener.Listen();
    }
    void mEvent(const std::string& s) {
        events.push_back(s);
        if (bIn_Send)
            inside_send.push_back(s);
    }
    SocketControl& mAccept_Next(size_t n) {
        EXPECT_TRUE(gbWait_Until([&] { return accepted.size() >= n; }));
        return *accepted.at(n - 1);
    }
};

bool mbNo_Delay(QTcpSocket* socket) {
    int iOn = 0;
    socklen_t len = sizeof iOn;
    if (!socket ||
        ::getsockopt(static_cast<int>(socket->socketDescriptor()), IPPROTO_TCP, TCP_NODELAY, &iOn, &len) != 0)
        return false;
    return iOn != 0;
}

TEST(SocketSend, TheBytesAreWithThePeerBeforeTheEventLoopTurns) {
    Server server;
    RawPeer peer(server.listener.LocalPort);
    SocketControl& s = server.mAccept_Next(1);
    s.SendData("[LAT]4:0[EOD]");
    s.SendData("[USQ]4:1[EOD]");
    EXPECT_EQ(peer.mRead_Until(26), "[LAT]4:0[EOD][USQ]4:1[EOD]");
}

TEST(SocketSend, ABurstHoldsTheBytesUntilItsOutermostEnd) {
    Server server;
    RawPeer a(server.listener.LocalPort, "127.0.0.21");
    SocketControl& sa = server.mAccept_Next(1);
    RawPeer b(server.listener.LocalPort, "127.0.0.22");
    SocketControl& sb = server.mAccept_Next(2);
    {
        SendBurst outer;
        sa.SendData("[LAT]1:0[EOD]");
        sb.SendData("[LAT]1:0[EOD]");
        {
            SendBurst inner;
            sa.SendData("[AIU]x[EOD]");
        }
        sb.SendData("[AIU]x[EOD]");
        // Nothing has been written yet: neither the send nor the inner end wrote.
        EXPECT_EQ(a.mNow(), "");
        EXPECT_EQ(b.mNow(), "");
    }
    EXPECT_EQ(a.mRead_Until(24), "[LAT]1:0[EOD][AIU]x[EOD]");
    EXPECT_EQ(b.mRead_Until(24), "[LAT]1:0[EOD][AIU]x[EOD]");
    // After the burst every send goes at once again.
    sa.SendData("[KAL][EOD]");
    EXPECT_EQ(a.mRead_Until(10), "[KAL][EOD]");
}

TEST(SocketSend, AConnectionThatGoesDuringABurstIsSkippedAtItsEnd) {
    Server server;
    RawPeer a(server.listener.LocalPort, "127.0.0.23");
    SocketControl& sa = server.mAccept_Next(1);
    RawPeer b(server.listener.LocalPort, "127.0.0.24");
    SocketControl& sb = server.mAccept_Next(2);
    {
        SendBurst burst;
        sa.SendData("[LAT]1:0[EOD]");
        sb.SendData("[LAT]1:0[EOD]");
        server.accepted.erase(server.accepted.begin()); // sa is unloaded
    }
    EXPECT_EQ(b.mRead_Until(13), "[LAT]1:0[EOD]");
}

TEST(SocketSend, BothEndsOfAConnectionSendWithoutDelay) {
    Server server;
    SocketControl client;
    bool bConnected = false;
    client.Connect_Event = [&] { bConnected = true; };
    client.Connect("127.0.0.1", server.listener.LocalPort);
    SocketControl& accepted = server.mAccept_Next(1);
    ASSERT_TRUE(gbWait_Until([&] { return bConnected; }));
    EXPECT_TRUE(mbNo_Delay(client.findChild<QTcpSocket*>()));
    EXPECT_TRUE(mbNo_Delay(accepted.findChild<QTcpSocket*>()));
}

TEST(SocketSend, AFailureTheSendFindsReachesTheHandlersAfterTheSend) {
    Server server;
    auto peer = std::make_unique<RawPeer>(server.listener.LocalPort);
    SocketControl& s = server.mAccept_Next(1);
    peer->mReset();
    // The reset has reached this end's kernel, not yet the event loop: the send meets it.
    server.bIn_Send = true;
    try {
        s.SendData("[LAT]4:0[EOD]");
        s.SendData("[USQ]4:1[EOD]");
    } catch (const SocketError&) {
        // A refusal after the first failure is the send's own answer, not an event.
    }
    server.bIn_Send = false;
    EXPECT_TRUE(server.inside_send.empty());
    ASSERT_TRUE(gbWait_Until([&] { return !server.events.empty(); }));
    EXPECT_TRUE(server.inside_send.empty());
}

} // namespace
} // namespace ty
