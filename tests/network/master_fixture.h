#pragma once
// A master station's network on a free port of this machine, and client stations played at the
// byte level by plain sockets, each from its own loopback address (127.0.0.N), so that the
// master sees one station per address. The master's senders are the real ones; the engine's
// other outward calls and the network's window hooks are recorded.

#include <algorithm>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/host_table.h"
#include "network/master_messages.h"
#include "network/message_frame.h"
#include "network/tcp_transport.h"
#include "platform/socket_control.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "support/recording_services.h"
#include "support/temporary_folder.h"
#include "support/wait_until.h"

namespace ty::test {

// A client station as the master's peer: it sends raw text and cuts what it receives into items.
struct FakeStation {
    std::string sIP;
    QTcpSocket sock;
    std::string sBuffer;
    std::vector<std::string> items;

    bool bConnect(const std::string& sIP_, int32_t lPort) {
        sIP = sIP_;
        sock.bind(QHostAddress(QString::fromStdString(sIP)), 0);
        sock.connectToHost("127.0.0.1", static_cast<quint16>(lPort));
        return gbWait_Until([&] { return sock.state() == QAbstractSocket::ConnectedState; });
    }
    void mSend(const std::string& sRaw) {
        sock.write(sRaw.data(), static_cast<qint64>(sRaw.size()));
        sock.flush();
    }
    void mSend_Item(const std::string& sItem) { mSend(sItem + "[EOD]"); }
    void mPump() {
        const QByteArray bytes = sock.readAll();
        sBuffer.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        std::string sItem;
        while (gbCut_Item(sBuffer, sItem))
            items.push_back(sItem);
    }
    bool bHas(const std::string& sItem) {
        mPump();
        for (const std::string& s : items)
            if (s == sItem)
                return true;
        return false;
    }
    // How many times sItem came so far: a wait for one more is not met by the copy every station
    // gets when it connects.
    std::size_t nHas(const std::string& sItem) {
        mPump();
        return static_cast<std::size_t>(std::count(items.begin(), items.end(), sItem));
    }
    bool bWait_For(const std::string& sItem) {
        return gbWait_Until([&] { return bHas(sItem); });
    }
    bool bClosed() {
        mPump();
        return sock.state() == QAbstractSocket::UnconnectedState;
    }
    // The items received since the last marker, without the markers.
    std::vector<std::string> mSince_Marker() {
        mPump();
        std::vector<std::string> out;
        for (const std::string& s : items) {
            if (s == "[MRK]")
                out.clear();
            else
                out.push_back(s);
        }
        return out;
    }
    // The items between the last two markers.
    std::vector<std::string> mBetween_Markers() {
        mPump();
        std::vector<std::string> current, last;
        for (const std::string& s : items) {
            if (s == "[MRK]") {
                last = current;
                current.clear();
            } else {
                current.push_back(s);
            }
        }
        return last;
    }
    std::vector<std::string> mTags(const std::vector<std::string>& list) {
        std::vector<std::string> out;
        for (const std::string& s : list)
            out.push_back(s.substr(0, 5));
        return out;
    }
};

class MasterNet : public ::testing::Test {
protected:
    RecordingServices fake;
    std::vector<std::string> hooks; // the network's window hooks, in order
    std::vector<std::unique_ptr<FakeStation>> stations;
    std::optional<TemporaryFolder> temporary;
    std::filesystem::path folder;
    int32_t lPort = 0;

    void SetUp() override {
        gInitialize_Global_Variables();
        gInitialize_Network_Globals();
        gWire_Network_Master();
        mRecord_Hooks();
        giMy_Task = 0;
        gbDemo_Mode = false;
        gsTask_Codes = {"TLY", "", ""};
        giTask_Numbers = {0, -1, -1};
        gsMy_Platform = "Platform A";
        temporary.emplace("ty_net_");
        folder = temporary->path();
        ASSERT_FALSE(folder.empty());
        gsData_Folder = folder.string();
        gSet_Local_Address_Source([] {
            return std::pair<std::string, std::string>{"tallymaster", "10.200.0.1"};
        });
        // Tests run side by side: a port another test takes between the probe and the listen is
        // given up for another.
        for (int attempt = 0; attempt < 10; ++attempt) {
            lPort = mFree_Port_Triple();
            glTCP_Port = lPort;
            glUDP_TLY_Port = lPort + 1;
            glUDP_Client_Port = lPort + 2;
            gMy_Host = HostRecord{};
            gbNetwork_Valid = false;
            fake.errors.clear();
            gTLY_Network_Check();
            gTLY_Activate_Network();
            if (gTLY_Network().wsckDiscover->State() == sckListening && fake.errors.empty())
                break;
            gTLY_Deactivate_Network();
        }
        fake.clear();
        ASSERT_TRUE(gbNetwork_Valid);
        ASSERT_EQ(gTLY_Network().wsckDiscover->State(), sckListening);
    }

    void TearDown() override {
        gTLY_Deactivate_Network();
        gUnload_TLY_Network();
        stations.clear();
        gSettle(20);
        gShell_Hooks = ShellHooks{};
        gNet_Hooks = NetworkHooks{};
        gSet_Local_Address_Source({});
        temporary.reset();
    }

    void mRecord_Hooks() {
        gNet_Hooks = NetworkHooks{};
        gNet_Hooks.gTLY_Update_Host_Table_Display = [this] { hooks.push_back("display"); };
        gNet_Hooks.gReactivate_Shown_Card = [this] { hooks.push_back("card"); };
        gNet_Hooks.gTMK_Start_Timer = [this] { hooks.push_back("gTMK_Start_Timer"); };
        gNet_Hooks.gUpdate_Official = [this] { hooks.push_back("gUpdate_Official"); };
        gNet_Hooks.gUpdate_Roster = [this] { hooks.push_back("gUpdate_Roster"); };
        gNet_Hooks.gSend_to_RefereeJunctionBox = [this](const std::string& s) {
            hooks.push_back("box " + s);
        };
        gNet_Hooks.gTLY_Process_data_item_from_REF = [this](const std::string& t, std::string& d) {
            hooks.push_back("ref " + t + d);
        };
    }

    // A port P with P + 1 and P + 2 free for the broadcast.
    static int32_t mFree_Port_Triple() {
        for (int attempt = 0; attempt < 50; ++attempt) {
            QTcpServer probe;
            probe.listen(QHostAddress::AnyIPv4, 0);
            const int32_t p = probe.serverPort();
            probe.close();
            if (p <= 0 || p > 65530)
                continue;
            QUdpSocket u1, u2;
            if (u1.bind(QHostAddress::AnyIPv4, static_cast<quint16>(p + 1)) &&
                u2.bind(QHostAddress::AnyIPv4, static_cast<quint16>(p + 2)))
                return p;
        }
        return 0;
    }

    static std::string mStation_IP(int n) { return "127.0.0." + std::to_string(10 + n); }

    // Station n connects; the master has accepted it into a slot.
    FakeStation& mConnect(int n) {
        auto s = std::make_unique<FakeStation>();
        FakeStation& st = *s;
        stations.push_back(std::move(s));
        EXPECT_TRUE(st.bConnect(mStation_IP(n), lPort));
        const std::string sIP = st.sIP;
        EXPECT_TRUE(gbWait_Until([sIP] { return mSlot_of(sIP) >= 0; })) << "not accepted: " << sIP;
        return st;
    }

    // Station n connects and identifies itself; the handshake has ended ("[PFM]" is its last item).
    FakeStation& mIdentify(int n, const std::string& sCode, const std::string& sName = {},
                           const std::string& sExtra = {}) {
        FakeStation& st = mConnect(n);
        st.mSend_Item("[HIN]" + st.sIP + ":" + (sName.empty() ? "st" + std::to_string(n) : sName) + ":" +
                      sCode + ":" + sExtra + ":");
        EXPECT_TRUE(st.bWait_For("[PFM]Platform A"));
        return st;
    }

    // The slot whose socket's far end has the address; -1 none.
    static int16_t mSlot_of(const std::string& sIP) {
        TLYNetwork* net = gTLY_Network_If_Loaded();
        if (!net)
            return -1;
        for (std::size_t i = 0; i < net->wsckTCP.size() && i < gHost_Table.size(); ++i)
            if (net->wsckTCP[i]->RemoteHostIP() == sIP && gHost_Table[i].bInUse)
                return static_cast<int16_t>(i);
        return -1;
    }
    int16_t mSlot_of(const FakeStation& st) { return mSlot_of(st.sIP); }

    // A marker to every slot, and wait until every connected station has it: everything the
    // master sent before has then arrived.
    void mSync() {
        std::vector<std::size_t> nMarkers;
        for (auto& st : stations)
            nMarkers.push_back(mCount(*st, "[MRK]"));
        gTLY_Transmit_to_All_Clients("[MRK]");
        for (std::size_t i = 0; i < stations.size(); ++i) {
            FakeStation& st = *stations[i];
            if (st.sock.state() != QAbstractSocket::ConnectedState)
                continue;
            EXPECT_TRUE(gbWait_Until([&] { return mCount(st, "[MRK]") > nMarkers[i]; })) << st.sIP;
        }
    }
    static std::size_t mCount(FakeStation& st, const std::string& sItem) {
        st.mPump();
        std::size_t n = 0;
        for (const std::string& s : st.items)
            n += s == sItem;
        return n;
    }

    // The master has handled everything the identified station sent: a new identification behind
    // it, under a name of its own, has rewritten the slot's row (the name is put back after).
    void mWait_Handled(FakeStation& st) {
        const int16_t iSlot = mSlot_of(st);
        ASSERT_GE(iSlot, 0);
        ASSERT_FALSE(gsHost_Task_ID[iSlot][0].empty()) << "only an identified slot";
        static int iProbe = 0;
        const std::string sName = gHost_Table[iSlot].sHostName;
        const std::string sProbe = "probe" + std::to_string(++iProbe);
        st.mSend_Item("[HIN]" + gHost_Table[iSlot].sHostIP + ":" + sProbe + ":" + gsHost_Task_ID[iSlot][0] +
                      ":" + gsHost_Task_ID[iSlot][1] + ":" + gsHost_Task_ID[iSlot][2]);
        ASSERT_TRUE(gbWait_Until([&] { return gHost_Table[iSlot].sHostName == sProbe; }));
        gHost_Table[iSlot].sHostName = sName;
    }

    // One item from the station, handled by the master before this returns, whether or not the
    // station has identified itself: the item arrives first without its end, then the end arrives
    // and the slot's queue is emptied.
    void mDeliver(FakeStation& from, const std::string& sItem) {
        const int16_t iSlot = mSlot_of(from);
        ASSERT_GE(iSlot, 0);
        from.mSend(sItem);
        ASSERT_TRUE(gbWait_Until([&] { return gHost_Table[iSlot].sReceive_Queue == sItem; })) << sItem;
        from.mSend("[EOD]");
        ASSERT_TRUE(gbWait_Until([&] { return gHost_Table[iSlot].sReceive_Queue.empty(); })) << sItem;
    }

    // Ticks of the master's one-second duties for the host table.
    static void mSeconds(int n) {
        for (int i = 0; i < n; ++i)
            gTLY_Host_Table_Second();
    }

    static AthleteRecord& mAdd_Athlete(int16_t iStart, const std::string& sFamily, float sngSN1,
                                       float sngCJ1) {
        AthleteRecord a;
        a.iSession = 3;
        a.sPlatform = "RED";
        a.iLot = static_cast<int16_t>(iStart + 20);
        a.iStart_Number = iStart;
        a.sSex = "m";
        a.sGiven_Name = "Given";
        a.sFamily_Name = sFamily;
        a.sDisplay_Name = sFamily + " Given";
        a.iBirth_Year = 2000;
        a.sAge_Group = "Sr.";
        a.sngBody_Weight = 80.5f;
        a.sCategory = "81";
        a.sGroup = "A";
        a.sNation = "XYZ";
        a.sngSN1_Declaration = sngSN1;
        a.sngCJ1_Declaration = sngCJ1;
        gCURRENT.push_back(a);
        return gCURRENT.back();
    }
};

} // namespace ty::test
