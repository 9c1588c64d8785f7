#include "client_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTest>

#include "app/program_wiring.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/client_connection.h"
#include "network/client_hooks.h"
#include "network/network_status.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/socket_control.h"
#include "platform/tick_count.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "shell/task_table.h"
#include "support/role_start.h"

namespace ty::test {

StandInMaster::StandInMaster() {
    mServer.listen(QHostAddress::Any, 0);
    QObject::connect(&mServer, &QTcpServer::newConnection, [this] {
        // One newConnection signal can stand for several queued clients, so the queue is drained.
        // The last one becomes the peer and earlier ones are deleted, though iConnections counts
        // them all.
        while (QTcpSocket* s = mServer.nextPendingConnection()) {
            if (mPeer)
                mPeer->deleteLater();
            mPeer = s;
            ++iConnections;
            QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                const QByteArray b = s->readAll();
                // Text accumulates across connections and is never cleared here, so a wait after a
                // reconnect can be satisfied at once by what an earlier connection sent.
                sReceived.append(b.constData(), static_cast<std::size_t>(b.size()));
            });
        }
    });
}

StandInMaster::~StandInMaster() {
    if (mPeer)
        mPeer->abort();
}

bool StandInMaster::gbWait_for_Client(int iTimeout_ms) {
    return QTest::qWaitFor([this] { return mPeer != nullptr; }, iTimeout_ms);
}

bool StandInMaster::gbWait_for(const std::string& sText, int iTimeout_ms) {
    return QTest::qWaitFor([&] { return sReceived.find(sText) != std::string::npos; }, iTimeout_ms);
}

void StandInMaster::gSend(const std::string& sText) {
    // A failed assertion leaves only this function; the calling test carries on.
    ASSERT_NE(mPeer, nullptr);
    mPeer->write(sText.data(), static_cast<qint64>(sText.size()));
    mPeer->flush();
}

void StandInMaster::gDrop_Client() {
    if (mPeer) {
        mPeer->disconnectFromHost();
        // Forgetting the peer makes gbWait_for_Client wait for the next connection instead of
        // succeeding on the old one.
        mPeer = nullptr;
    }
}

void ClientTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    previous_tyfolder = qgetenv("TYFOLDER");
    qputenv("TYFOLDER", dir.path().toLocal8Bit());
    gSet_Screen_Size_Pixels(QSize(1680, 1050));
    gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
        boxes.push_back(r);
        return MsgBoxAnswer::Ok;
    });
    gSet_Quit_Handler([this] { ++iQuit_Count; });
    // The lambda reads lNow at each call, so a test moves time by changing the member.
    gSet_Tick_Source([this] { return lNow; });
    gSet_Local_Address_Source([this] { return std::make_pair(std::string("Station-2"), sMy_IP); });
    gUnwire_Program();
    gServices = EngineServices{};
    gWire_Program();
    gInitialize_Global_Variables();
    gInitialize_Network_Globals();
    // Set after both initializers, so these paths stand whatever the initializers assign.
    gsData_Folder = dir.path().toStdString();
    gsAdmin_File = gsData_Folder + "/TY_Admin.txt";
}

void ClientTest::TearDown() {
    // The connect window outlives the test; a connection it is still making to this test's
    // master would report its refusal in the next test.
    if (frmNet_Client* w = gfrmNet_Client_If_Loaded())
        w->wsckCLI->Close();
    gUnload_All();
    gClear_Task_Slots();
    gfrmTallyMaster = nullptr;
    gfrmTimeKeeper = nullptr;
    gUnwire_Program();
    gServices = EngineServices{};
    gInitialize_Network_Globals();
    giMy_Task = -1;
    // The installed callbacks capture this fixture, so they must be gone before it is destroyed.
    gSet_Local_Address_Source({});
    gSet_Tick_Source({});
    gSet_Quit_Handler({});
    gSet_MsgBox_Handler({});
    gSet_Screen_Size_Pixels(QSize());
    // A null array means the variable was not set before, which differs from set but empty.
    if (previous_tyfolder.isNull())
        qunsetenv("TYFOLDER");
    else
        qputenv("TYFOLDER", previous_tyfolder);
}

LogWindow* ClientTest::gPlace_Window(int iSlot, int16_t iTask, const std::string& sName) {
    auto* w = new LogWindow(sName, log);
    gTask_Windows[iSlot] = w;
    giTask_Numbers[iSlot] = iTask;
    gsTask_Codes[iSlot] = gsTask_Number_to_Code(iTask);
    // Slot 0 also determines the station's own task.
    if (iSlot == 0)
        giMy_Task = iTask;
    return w;
}

std::vector<std::string> ClientTest::gLog_Of(const std::string& sPrefix) const {
    std::vector<std::string> out;
    // With "main:" an entry "main:lights" is kept and "side:lights" is not; an empty prefix keeps
    // everything.
    for (const std::string& s : log)
        if (s.compare(0, sPrefix.size(), sPrefix) == 0)
            out.push_back(s);
    return out;
}

void ClientTest::gUnload_All() {
    gbUnloading_All_Forms = true;
    for (QWidget* w : gLoaded_Windows())
        gUnload_Window(w);
    gbUnloading_All_Forms = false;
    gProcess_Events();
}

void ClientTest::gProcess_Events() {
    QCoreApplication::processEvents();
    // processEvents alone does not carry out deleteLater requests, so they are delivered
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool ClientTest::gbWait_Until(const std::function<bool()>& pred, int iTimeout_ms) {
    return QTest::qWaitFor(pred, iTimeout_ms);
}

void ClientTest::gConnect_to(StandInMaster& master, int16_t iTask) {
    // A window already in slot 0 is kept, with its own task number, even if iTask differs.
    if (!gTask_Windows[0])
        gPlace_Window(0, iTask, "main");
    giMy_Task = iTask;
    gsTLY_IP = "127.0.0.1";
    glTCP_Port = master.lPort();
    gClient_Network_Check();
    gCLIENT_Begin_Network_Operation();
    ASSERT_TRUE(master.gbWait_for_Client());
    ASSERT_TRUE(master.gbWait_for("[HIN]"));
    master.gSend("[HIN]10.200.0.1:TallyHost:TLY::[EOD]");
    // The reply has been processed once the host name from its second field shows up in gTLY_Host.
    ASSERT_TRUE(gbWait_Until([] { return gTLY_Host.sHostName == "TallyHost"; }));
}

std::string ClientTest::gsItems(std::initializer_list<std::string> items) {
    std::string s;
    // The items "A" and "B" give "A[EOD]B[EOD]"; an empty list gives an empty string.
    for (const std::string& item : items)
        s += item + "[EOD]";
    return s;
}

} // namespace ty::test
