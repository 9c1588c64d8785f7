/*
 * Plays the far end of the station's serial lines and network link, so that a test can drive the
 * station's real code and read back what it writes. A board holds both ends of a pseudo-terminal
 * and hands the station the path of the near end, while a TCP server on the loopback address
 * stands in for the master. The waits run the Qt event loop, because the station reads and answers
 * from there. The fixture resets the program's globals, wiring and handlers before and after a
 * test; the station reads its ports, and reports its message boxes and window calls, through
 * vectors the fixture owns.
 */
#include "device_fixture.h"

#include <QCoreApplication>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "app/program_wiring.h"
#include "devices/com_ports.h"
#include "devices/device_flags.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/client_connection.h"
#include "network/client_hooks.h"
#include "officials_consoles/jury_box.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/socket_control.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "shell/task_table.h"
#include "shell/time_keeper_hooks.h"
#include "support/role_start.h"
#include "support/screenshots.h"

namespace ty::test {

// If no pseudo-terminal can be had, the test is marked as failed and the port name stays empty.
PtyBoard::PtyBoard() {
    char name[256] = {};
    if (openpty(&miMaster, &miSlave, name, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty: " << errno;
        return;
    }
    // This is the path of the near end, such as /dev/pts/3; gList puts it in the port list for the
    // station to open.
    msPort = name;
    // Raw from the start: nothing the station writes is echoed or held for a line end.
    termios t{};
    tcgetattr(miSlave, &t);
    cfmakeraw(&t);
    tcsetattr(miSlave, TCSANOW, &t);
    // Without this, gsReceived would block on an empty line and gSend on a full one, and the event
    // loop the station needs would stand still.
    fcntl(miMaster, F_SETFL, fcntl(miMaster, F_GETFL) | O_NONBLOCK);
}

PtyBoard::~PtyBoard() {
    // Does nothing more when the test has already unplugged the board.
    gUnplug();
}

void PtyBoard::gSend(const std::string& sText) {
    size_t done = 0;
    while (done < sText.size() && miMaster >= 0) {
        // A write may take just part of the text, so done counts the bytes accepted and the next
        // round goes on from there. A long text, such as the 300000 bytes of junk in the serial
        // tests, goes out in many parts.
        const ssize_t n = ::write(miMaster, sText.data() + done, sText.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        // The line is full: let the station read.
        QCoreApplication::processEvents();
        QTest::qWait(1);
    }
}

const std::string& PtyBoard::gsReceived() {
    char buf[4096];
    // Reads until the line is empty, closed or in error, and adds to what was kept before. The
    // result refers to the member itself, so a later call or gClear changes it under the caller.
    while (miMaster >= 0) {
        const ssize_t n = ::read(miMaster, buf, sizeof buf);
        if (n <= 0)
            break;
        msReceived.append(buf, size_t(n));
    }
    return msReceived;
}

bool PtyBoard::gbWait_for(const std::string& sText, int iTimeout_ms) {
    // Text that came before the call also counts, so call gClear first when a new copy of the same
    // text is awaited.
    return QTest::qWaitFor([&] { return gsReceived().find(sText) != std::string::npos; }, iTimeout_ms);
}

bool PtyBoard::gbWait_Handled(int iTimeout_ms) {
    const std::string sAnswer = "[GET][EOD]\r\n";
    // The search starts at this offset, so a "[GET]" that was received earlier is not taken for
    // the answer.
    const size_t iFrom = gsReceived().size();
    gSend("[ACT][EOD]");
    if (!QTest::qWaitFor([&] { return gsReceived().find(sAnswer, iFrom) != std::string::npos; }, iTimeout_ms))
        return false;
    // Cuts out just the answer; whatever the station wrote before or after it stays, in order.
    msReceived.erase(msReceived.find(sAnswer, iFrom), sAnswer.size());
    return true;
}

bool PtyBoard::gbWait_Written(int iTimeout_ms) {
    const std::string sMark = "<written>";
    const size_t iFrom = gsReceived().size();
    // The test's own descriptor writes into the same line as the station's, and bytes leave it in
    // the order written. A short write counts as a failure.
    if (miSlave < 0 || ::write(miSlave, sMark.data(), sMark.size()) != ssize_t(sMark.size()))
        return false;
    if (!QTest::qWaitFor([&] { return gsReceived().find(sMark, iFrom) != std::string::npos; }, iTimeout_ms))
        return false;
    msReceived.erase(msReceived.find(sMark, iFrom), sMark.size());
    return true;
}

void PtyBoard::gUnplug() {
    if (miMaster >= 0)
        ::close(miMaster);
    if (miSlave >= 0)
        ::close(miSlave);
    // The value -1 makes a second call harmless and ends the loops in gSend and gsReceived at
    // once.
    miMaster = miSlave = -1;
}

StandInMaster::StandInMaster() {
    // Port 0 lets the system choose a free port, which lPort then reports.
    mServer.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&mServer, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* s = mServer.nextPendingConnection()) {
            // The newest connection becomes the one gSend writes to, while text from earlier ones
            // still goes into sReceived.
            mPeer = s;
            QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                const QByteArray b = s->readAll();
                sReceived.append(b.constData(), size_t(b.size()));
            });
        }
    });
}

StandInMaster::~StandInMaster() {
    if (mPeer)
        mPeer->abort();
}

bool StandInMaster::gbWait_for(const std::string& sText, int iTimeout_ms) {
    return QTest::qWaitFor([&] { return sReceived.find(sText) != std::string::npos; }, iTimeout_ms);
}

void StandInMaster::gSend(const std::string& sText) {
    // A failed assertion leaves this function but not the test that called it.
    ASSERT_NE(mPeer, nullptr);
    mPeer->write(sText.data(), qint64(sText.size()));
    mPeer->flush();
}

void DeviceTest::SetUp() {
    gSet_Screen_Size_Pixels(QSize(1680, 1050));
    gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
        boxes.push_back(r);
        // Every box is answered at once, so no modal window can hold up a test; the test looks at
        // boxes afterwards.
        return MsgBoxAnswer::Ok;
    });
    gSet_Quit_Handler([] {});
    // The list is copied out at each call, so a later gList or gUnlist shows the next time the
    // station asks.
    gSet_Serial_Port_List_Provider([this] { return ports; });
    gForget_Session_Com_Ports();
    gUnwire_Program();
    gServices = EngineServices{};
    gWire_Program();
    gInitialize_Global_Variables();
    gInitialize_Network_Globals();
}

void DeviceTest::TearDown() {
    gbUnloading_All_Forms = true;
    for (QWidget* w : gLoaded_Windows())
        gUnload_Window(w);
    gbUnloading_All_Forms = false;
    // Lets the deletions asked for by the unloading take place while the wiring is still there.
    gProcess_Events();
    gClear_Task_Slots();
    gfrmTallyMaster = nullptr;
    gfrmTimeKeeper = nullptr;
    gUnwire_Program();
    gServices = EngineServices{};
    gInitialize_Global_Variables();
    gInitialize_Network_Globals();
    giMy_Task = -1;
    gbTKconsole_In_Service = false;
    giTKconsole_Com_Port = 0;
    gbJuryBox_In_Service = false;
    giJuryBox_Com_Port = 0;
    gbTMK_Panel_Shown = false;
    gbTMK_Window_Detached = false;
    gSet_Local_Address_Source({});
    // The list provider and the message box handler hold a pointer to this fixture, so they must
    // be gone before it is destroyed.
    gSet_Serial_Port_List_Provider({});
    gForget_Session_Com_Ports();
    gSet_Quit_Handler({});
    gSet_MsgBox_Handler({});
    gSet_Screen_Size_Pixels(QSize());
}

DeviceLogWindow* DeviceTest::gPlace_Main_Window(int16_t iTask) {
    // The window writes to the fixture's log by reference and must not outlive it.
    auto* w = new DeviceLogWindow("main", log);
    gTask_Windows[0] = w;
    giTask_Numbers[0] = iTask;
    gsTask_Codes[0] = gsTask_Number_to_Code(iTask);
    giMy_Task = iTask;
    if (iTask == 0)
        gfrmTallyMaster = w;
    return w;
}

frmArduinoUSB* DeviceTest::gLoad() {
    gLoad_USB_Device_Window();
    return gfrmArduinoUSB_If_Loaded();
}

void DeviceTest::gList(PtyBoard& board, const std::string& sSerial, const std::string& sVID,
                       const std::string& sPID) {
    SerialPortEntry e;
    e.sSystem_Location = board.sPort();
    e.sDescription = "Arduino Uno";
    e.sManufacturer = "Arduino (www.arduino.cc)";
    e.sVendor_ID = sVID;
    e.sProduct_ID = sPID;
    e.sSerial_Number = sSerial;
    ports.push_back(e);
}

void DeviceTest::gUnlist(const std::string& sSerial) {
    // The pseudo-terminal stays open; the board just vanishes from the list. An empty serial
    // number would match every plain port.
    std::erase_if(ports, [&](const SerialPortEntry& e) { return e.sSerial_Number == sSerial; });
}

int16_t DeviceTest::gPlug_In(frmArduinoUSB* w, PtyBoard& board, const std::string& sSerial) {
    // The board must be listed before the tick, which drops a queued board that it cannot find in
    // the list.
    gList(board, sSerial);
    w->gAdd_New_USB_Device("2341", "0043", sSerial);
    w->tmrCom_Check_Timer();
    EXPECT_TRUE(board.gbWait_for("[GET][EOD]\r\n")) << sSerial;
    // Forgets the opening "[GET]", so that later waits see what the station writes from here on.
    board.gClear();
    for (int16_t r = 0; r < w->giRow_Count(); ++r)
        if (gsCell(w->lblArduinoSerial[size_t(r)]) == sSerial)
            return r;
    ADD_FAILURE() << "no row for " << sSerial;
    return -1;
}

void DeviceTest::gIdentify(frmArduinoUSB* w, PtyBoard& board, int16_t iRow, const std::string& sModel) {
    // The numbers show in the table's text forms as hardware 0100, serial 0042 and firmware 0007.
    board.gSend("[IDN]" + sModel + ":1:0:42:7[EOD]");
    EXPECT_TRUE(gbWait_Until([&] { return gsCell(w->lblModel[size_t(iRow)]) == sModel; })) << sModel;
}

void DeviceTest::gConnect_Client(StandInMaster& master, int16_t iTask) {
    gSet_Local_Address_Source(
        [] { return std::make_pair(std::string("Station-2"), std::string("10.200.0.2")); });
    giMy_Task = iTask;
    gsTLY_IP = "127.0.0.1";
    glTCP_Port = master.lPort();
    gClient_Network_Check();
    gCLIENT_Begin_Network_Operation();
    // The client speaks first; the master's "[HIN]" goes out after the client's has arrived.
    ASSERT_TRUE(master.gbWait_for("[HIN]"));
    master.gSend("[HIN]10.200.0.1:TallyHost:TLY::[EOD]");
    ASSERT_TRUE(gbWait_Until([] { return gbTLY_Connected; }));
}

void DeviceTest::gProcess_Events() {
    QCoreApplication::processEvents();
    // Outside a running event loop, processEvents leaves deleteLater requests waiting, so they are
    // sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool DeviceTest::gbWait_Until(const std::function<bool()>& pred, int iTimeout_ms) {
    return QTest::qWaitFor(pred, iTimeout_ms);
}

void DeviceTest::gSave_Picture(QWidget* window, const std::string& sName) {
    gSave_Screenshot(*window, sName);
}

std::vector<std::string> DeviceTest::gLog_Of(const std::string& sPrefix) const {
    std::vector<std::string> out;
    for (const std::string& s : log)
        if (s.compare(0, sPrefix.size(), sPrefix) == 0)
            out.push_back(s);
    return out;
}

} // namespace ty::test
