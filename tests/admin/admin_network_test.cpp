// The officials editor and the duty roster over real connections: what the master sends to the
// stations, what a client sends to the master, and the windows following the changes that
// arrive.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include "admin/frm_duty_roster.h"
#include "admin/frm_official.h"
#include "admin_fixture.h"
#include "app/wiring.h"
#include "engine/officials_roster.h"
#include "network/client_connection.h"
#include "network/client_dispatcher.h"
#include "network/client_requests.h"
#include "network/master_fixture.h"
#include "platform/socket_control.h"
#include "shell/station_settings.h"

namespace ty::test {
namespace {

// The flag stays raised for the whole loop and is lowered before the pending events run.
// processEvents does not carry out deletions asked for by deleteLater, so the DeferredDelete
// events are sent by hand; otherwise windows deleted that way would live on into the next test.
void mUnload_Windows() {
    gbUnloading_All_Forms = true;
    for (QWidget* w : gLoaded_Windows())
        gUnload_Window(w);
    gbUnloading_All_Forms = false;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the windows on a master with real station connections. Later indexes and IDs rest on this
// seed: officials 10 and 20 fill places 0 and 1, and the Marshal's duty at index 1 starts with ID
// 0, that is, with nobody chosen.
class AdminOnMaster : public MasterNet {
protected:
    void SetUp() override {
        MasterNet::SetUp();
        gSet_Screen_Size_Pixels(QSize(1680, 1050));
        gWire_Admin();
        giSession_Number = 3;
        gsSession_Platform = "BLUE";
        gTechnical_Officials = {AdminTest::mOfficial(10, "BAKER", "Ann"),
                                AdminTest::mOfficial(20, "CLARK", "Bob", "m", "USA", "IWF Cat 2")};
        gDuty_Roster = {AdminTest::mDuty("Jury President", "JR", 1, 10),
                        AdminTest::mDuty("Marshal", "MA", 2, 0)};
    }
    void TearDown() override {
        mUnload_Windows();
        gSet_Screen_Size_Pixels(QSize());
        gTLY_Menu_Hooks = TallyMasterMenuHooks{};
        gCard_Hooks = CardHooks{};
        gJUR_Hooks = JuryHooks{};
        MasterNet::TearDown();
    }
};

TEST_F(AdminOnMaster, AnOfficialAcceptedAtTheMasterReachesEveryStation) {
    FakeStation& marshal = mIdentify(1, "MAR");
    FakeStation& board = mIdentify(2, "SBR");
    frmOfficial& f = gfrmOfficial();
    f.gActivate();
    QTest::mouseClick(f.cmdNew, Qt::LeftButton);
    f.txtLNm->setText("lee");
    f.txtFNm->setText("kim");
    QTest::mouseClick(f.cmdAccept, Qt::LeftButton);
    // With two seeded officials the accepted one lands at index 2. The names were typed in lower
    // case and the expected item is built from the stored record, so the stations must get LEE and
    // not the typed text.
    const TechnicalOfficialRecord& o = gTechnical_Officials[2];
    ASSERT_EQ(o.sFamily_Name, "LEE");
    const std::string sItem = "[TOU]" + gsOfficial_to_String(o);
    EXPECT_TRUE(marshal.bWait_For(sItem));
    EXPECT_TRUE(board.bWait_For(sItem));
    EXPECT_EQ(gOfficials_Update_Pending[0], o);
}

TEST_F(AdminOnMaster, ADutyChosenAtTheMasterReachesEveryStation) {
    FakeStation& jury = mIdentify(1, "JUR");
    frmDutyRoster& f = gfrmDutyRoster();
    f.gActivate();
    // Choice 2 gives ID 20, the second seeded official, so one choice stands before the officials
    // in the list.
    AdminTest::mChoose(f.cboOfficial[1], 2);
    EXPECT_EQ(gDuty_Roster[1].lOfficial_ID, 20);
    EXPECT_TRUE(jury.bWait_For("[DUU]" + gsDuty_to_String(gDuty_Roster[1])));
    EXPECT_EQ(gDuty_Update_Pending[0], gDuty_Roster[1]);
}

TEST_F(AdminOnMaster, TheMarshalsChangesShowInTheMastersWindows) {
    FakeStation& marshal = mIdentify(1, "MAR");
    frmDutyRoster& roster = gfrmDutyRoster();
    roster.gActivate();
    // A copy is changed, so the master's own roster can only alter through the item that arrives.
    DutyRecord d = gDuty_Roster[1];
    d.lOfficial_ID = 20;
    marshal.mSend_Item("[DUU]" + gsDuty_to_String(d));
    // Arrival needs the event loop, hence the wait. The Marshal's duty had no official, so USA can
    // come only from official 20 and shows that the refresh has run.
    ASSERT_TRUE(gbWait_Until([&] { return roster.lblNation[1]->text() == "USA"; }));
    EXPECT_EQ(roster.cboOfficial[1]->currentText(), "CLARK Bob");
    EXPECT_EQ(roster.lblRank[1]->text(), "IWF Cat 2");

    // Only the official is sent this time. The duty still points to ID 20, and the open roster has
    // to redraw the name without a new duty item.
    TechnicalOfficialRecord o = gTechnical_Officials[1];
    o.sGiven_Name = "Robert";
    marshal.mSend_Item("[TOU]" + gsOfficial_to_String(o));
    ASSERT_TRUE(gbWait_Until([&] { return roster.cboOfficial[1]->currentText() == "CLARK Robert"; }));
    EXPECT_TRUE(fake.errors.empty());
}

// A client station connected to a small stand-in master that records what arrives.
class AdminOnClient : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        gSet_Local_Address_Source(
            [] { return std::make_pair(std::string("Station-2"), std::string("10.200.0.2")); });
        // Port 0 lets the system pick a free port; mConnect reads it back with serverPort.
        ASSERT_TRUE(server.listen(QHostAddress::Any, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                peer = s;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                    // TCP may split or join items, so the bytes are only gathered here and
                    // searched later as one text.
                    const QByteArray b = s->readAll();
                    sReceived.append(b.constData(), static_cast<std::size_t>(b.size()));
                });
            }
        });
        gTechnical_Officials = {mOfficial(10, "BAKER", "Ann"), mOfficial(20, "CLARK", "Bob")};
        gDuty_Roster = {mDuty("Jury President", "JR", 1, 10), mDuty("Marshal", "MA", 2, 0)};
    }
    void TearDown() override {
        gCLIENT_Deactivate_Network();
        if (peer)
            peer->abort();
        AdminTest::TearDown();
        gSet_Local_Address_Source({});
    }

    void mConnect(int16_t iTask) {
        giMy_Task = iTask;
        gsTLY_IP = "127.0.0.1";
        glTCP_Port = server.serverPort();
        gClient_Network_Check();
        gCLIENT_Begin_Network_Operation();
        ASSERT_TRUE(QTest::qWaitFor([this] { return sReceived.find("[HIN]") != std::string::npos; }, 5000));
        const std::string sAnswer = "[HIN]10.200.0.1:TallyHost:TLY::[EOD]";
        peer->write(sAnswer.data(), static_cast<qint64>(sAnswer.size()));
        ASSERT_TRUE(QTest::qWaitFor([] { return gTLY_Host.sHostName == "TallyHost"; }, 5000));
    }
    // The end mark is part of the search, so a half-received item does not count. The text is
    // never cleared, so an item that came earlier also matches.
    bool mArrived(const std::string& sItem) {
        return QTest::qWaitFor([&] { return sReceived.find(sItem + "[EOD]") != std::string::npos; }, 5000);
    }

    QTcpServer server;
    QTcpSocket* peer = nullptr;
    std::string sReceived;
};

TEST_F(AdminOnClient, TheMarshalsChoiceAndNewOfficialGoToTheMasterOnly) {
    mConnect(1);
    frmDutyRoster& roster = gfrmDutyRoster();
    roster.gActivate();
    ASSERT_TRUE(roster.cboOfficial[1]->isVisibleTo(&roster));
    mChoose(roster.cboOfficial[1], 2);
    EXPECT_TRUE(mArrived("[DUU]" + gsDuty_to_String(gDuty_Roster[1])));
    EXPECT_EQ(gDuty_Roster[1].lOfficial_ID, 20);
    // The client keeps no queue for the Director and writes no roster file.
    EXPECT_FALSE(gbDuty_Update_Pending);
    EXPECT_EQ(mRead_File("SESS03BLUE_J.txt"), "");

    QTest::mouseClick(roster.cmdAdd, Qt::LeftButton);
    frmOfficial& f = gfrmOfficial();
    QTest::mouseClick(f.cmdNew, Qt::LeftButton);
    f.txtLNm->setText("lee");
    f.txtFNm->setText("kim");
    QTest::mouseClick(f.cmdAccept, Qt::LeftButton);
    const TechnicalOfficialRecord o = gTechnical_Officials[2];
    EXPECT_EQ(o.sFamily_Name, "LEE");
    EXPECT_TRUE(mArrived("[TOU]" + gsOfficial_to_String(o)));
    EXPECT_FALSE(gbOfficials_Update_Pending);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AdminOnClient, ARosterChangeFromTheMasterRefreshesTheShownWindows) {
    mConnect(3);
    frmDutyRoster& roster = gfrmDutyRoster();
    roster.gActivate();
    DutyRecord d = gDuty_Roster[0];
    d.lOfficial_ID = 20;
    const std::string sItem = "[DUU]" + gsDuty_to_String(d) + "[EOD]";
    peer->write(sItem.data(), static_cast<qint64>(sItem.size()));
    // The duty pointed to ID 10, BAKER Ann, so this text can appear only after the item has been
    // taken in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return roster.cboOfficial[0]->currentText() == "CLARK Bob"; }, 5000));
    EXPECT_EQ(gDuty_Roster[0].lOfficial_ID, 20);
    // The refresh sent nothing back: a marker the station sends after it arrives alone.
    gCLIENT_Transmit_to_TLY("[MRK]");
    ASSERT_TRUE(mArrived("[MRK]"));
    // TCP keeps the order of sending, so a [DUU] sent by the refresh would stand before the marker
    // in the gathered text.
    EXPECT_EQ(sReceived.find("[DUU]"), std::string::npos);
}

} // namespace
} // namespace ty::test
