/*
 * Checks how a station learns its master from announcements: first the text reader alone, on
 * well-formed and malformed datagrams, then the address window fed by real UDP broadcasts. The
 * Discovery tests activate the window, broadcast to the client port and read the outcome from the
 * window's parallel name and address lists and from gsMy_Platform. Where nothing should be listed,
 * the test lets a fixed time pass and then looks for an empty list.
 */
#include "network/master_discovery.h"

#include <QHostAddress>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <unistd.h>

#include "client_fixture.h"
#include "engine/engine_state.h"
#include "network/frm_tly_address.h"
#include "shell/network_globals.h"
#include "shell/station_settings.h"

namespace ty {

namespace {

using test::ClientTest;

TEST(MasterAnnouncement, ReadsOnlyWellFormedAnnouncements) {
    struct Case {
        std::string sDatagram;
        bool bAccepted;
        const char* sName;
        const char* sIP;
        const char* sPlatform;
    };
    // The row with an embedded NUL gives its length, 29, because a std::string built from the bare
    // literal would end at "Tally" and test a different input.
    const Case cases[] = {
        {"TLY:TallyHost:10.200.0.1:RED", true, "TallyHost", "10.200.0.1", "RED"},
        {"TLY: TallyHost : 10.200.0.1 :", true, "TallyHost", "10.200.0.1", ""},
        {"TLY:TallyHost:10.200.0.1", true, "TallyHost", "10.200.0.1", ""},
        {"TLY:TallyHost:10.200.0.1:RED:extra", true, "TallyHost", "10.200.0.1", "RED"},
        {"tly:TallyHost:10.200.0.1:RED", false, "", "", ""},
        {"TLY::10.200.0.1:RED", false, "", "", ""},
        {"TLY:TallyHost:127.0.0.1:RED", false, "", "", ""},
        {"TLY:TallyHost:169.254.0.1:RED", false, "", "", ""},
        {"TLY:TallyHost:10.200.0:RED", false, "", "", ""},
        {"TLY:TallyHost:10.200.0.1:RED\r\nPORT:1", false, "", "", ""},
        {std::string("TLY:Tally\0Host:10.200.0.1:RED", 29), false, "", "", ""},
        {"TLY:" + std::string(600, 'a') + ":10.200.0.1:RED", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case& c : cases) {
        // A fresh record for each row, so the empty strings expected of a refused datagram also
        // show that the reader left nothing half filled in.
        MasterAnnouncement a;
        EXPECT_EQ(gbRead_Master_Announcement(c.sDatagram, a), c.bAccepted) << c.sDatagram;
        EXPECT_EQ(a.sHostName, c.sName) << c.sDatagram;
        EXPECT_EQ(a.sIP, c.sIP) << c.sDatagram;
        EXPECT_EQ(a.sPlatform, c.sPlatform) << c.sDatagram;
    }
    EXPECT_EQ(gsMaster_Announcement("TallyHost", "10.200.0.1", "RED"), "TLY:TallyHost:10.200.0.1:RED");
}

class Discovery : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        giMy_Task = 6;
        // Ports come from the process id so that test processes running side by side seldom meet:
        // pid 45678 gives TCP 25678, then 25679 and 25680 for UDP. The highest possible port is
        // 40001.
        glTCP_Port = 20000 + static_cast<int32_t>(getpid() % 20000);
        glUDP_TLY_Port = glTCP_Port + 1;
        glUDP_Client_Port = glTCP_Port + 2;
    }
    void broadcast(const std::string& sDatagram) {
        QUdpSocket sender;
        sender.bind(QHostAddress(QString("10.200.0.1")), 0);
        sender.writeDatagram(sDatagram.data(), static_cast<qint64>(sDatagram.size()), QHostAddress::Broadcast,
                             static_cast<quint16>(glUDP_Client_Port));
        sender.waitForBytesWritten(1000);
    }
};

TEST_F(Discovery, AnAnnouncementBroadcastOnTheNetworkListsItsMaster) {
    frmTLYaddress& w = gfrmTLYaddress();
    w.gActivate(false);
    broadcast("TLY:sender-pc:10.200.0.9:NORTH");
    broadcast("TLY:TallyHost:10.200.0.1:RED");
    ASSERT_TRUE(gbWait_Until([&] { return w.lstAvailable->count() == 2; }));
    EXPECT_EQ(w.lstAvailable->item(1)->text(), "tallyhost");
    EXPECT_EQ(w.lstAvailableIP->item(1)->text(), "10.200.0.1");
    EXPECT_EQ(gsMy_Platform, "RED");

    // The stray datagram goes first and the wait is for GREEN from the one behind it. The count of
    // 2 then covers both: XYZ added no row, and a master announced again changed the platform
    // without a second row.
    broadcast("XYZ:Other:10.200.0.3:BLUE");
    broadcast("TLY:TallyHost:10.200.0.1:GREEN");
    ASSERT_TRUE(gbWait_Until([] { return gsMy_Platform == "GREEN"; }));
    EXPECT_EQ(w.lstAvailable->count(), 2) << "what is not an announcement is ignored";
}

TEST_F(Discovery, OnceAMasterIsPickedAnnouncementsAreNoLongerRead) {
    frmTLYaddress& w = gfrmTLYaddress();
    w.gActivate(false);
    gbNetwork_Operation_Begun = true;
    broadcast("TLY:TallyHost:10.200.0.1:RED");
    // The condition is never true, so this lets the full 300 ms pass for an announcement to
    // arrive; the result is of no interest.
    gbWait_Until([] { return false; }, 300);
    EXPECT_EQ(w.lstAvailable->count(), 0);
    EXPECT_EQ(gsMy_Platform, "");
}

TEST_F(Discovery, AStationWithoutAValidAddressDoesNotListen) {
    // Set before gActivate, since the address is what decides whether the window listens.
    // 169.254.x.x is the link-local range, which the announcement reader refuses for a master too.
    sMy_IP = "169.254.9.9";
    frmTLYaddress& w = gfrmTLYaddress();
    w.gActivate(false);
    broadcast("TLY:TallyHost:10.200.0.1:RED");
    gbWait_Until([] { return false; }, 300);
    EXPECT_EQ(w.lstAvailable->count(), 0);
}

} // namespace

} // namespace ty
