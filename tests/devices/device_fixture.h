#pragma once
// Boards under test: each played by the test on the far end of a pseudo-terminal, listed in a
// serial port list the test fills, and the station's device table on the near end. The
// station's real wiring is in place; message boxes are caught; windows are gone after each
// test.

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "devices/frm_arduino_usb.h"
#include "platform/message_box.h"
#include "platform/serial_port_list.h"
#include "shell/task_window.h"

namespace ty::test {

// A board on the far end of a pseudo-terminal.
class PtyBoard {
public:
    PtyBoard();
    ~PtyBoard();
    const std::string& sPort() const { return msPort; }
    // Writes raw text to the station.
    void gSend(const std::string& sText);
    // Everything the station wrote so far (read without waiting).
    const std::string& gsReceived();
    // Runs the event loop until the station has written sText (counted from the last clear).
    bool gbWait_for(const std::string& sText, int iTimeout_ms = 15000);
    void gClear() { msReceived.clear(); }
    // Sends "[ACT]" and waits for the station's "[GET]" in answer: the station reads a line in
    // order, so it has then handled everything sent before. The answer is left out of what
    // was received.
    bool gbWait_Handled(int iTimeout_ms = 15000);
    // Waits until everything the station wrote to the line before the call has arrived: a mark
    // written on the station's end of the line comes through behind it, and is left out.
    bool gbWait_Written(int iTimeout_ms = 15000);
    // The board goes away: its end of the line closes.
    void gUnplug();

private:
    int miMaster = -1;
    int miSlave = -1;
    std::string msPort;
    std::string msReceived;
};

// A task window that logs what reaches it, "name:operation(args)".
class DeviceLogWindow : public TaskWindow {
    Q_OBJECT
public:
    DeviceLogWindow(std::string sName, std::vector<std::string>& log) : msName(std::move(sName)), mLog(log) {}
    void gInitialize() override {}
    void gActivate() override {}
    void gDeactivate() override {}
    void gMsg_Update_Display(int16_t i, const std::string&, bool b) override {
        add("banner(" + std::to_string(i) + "," + (b ? "hide" : "show") + ")");
    }
    void gBlink(bool) override {}
    void gScroll(bool&, bool&) override {}
    void gExecute_Menu_Selection(const std::string&) override {}
    void gHide_My_Menu_Button() override {}
    void gUpdate_Referee_Decision_Lights() override { add("lights"); }
    void gWrite_Color_File() override {}
    void gAdjust_Display_Size_Parameters() override { add("adjust"); }

private:
    void add(const std::string& s) { mLog.push_back(msName + ":" + s); }
    std::string msName;
    std::vector<std::string>& mLog;
};

// The master's end of a client's connection: records what the client sends.
class StandInMaster {
public:
    StandInMaster();
    ~StandInMaster();
    int32_t lPort() const { return mServer.serverPort(); }
    bool gbWait_for(const std::string& sText, int iTimeout_ms = 15000);
    void gSend(const std::string& sText);
    std::string sReceived;

private:
    QTcpServer mServer;
    QTcpSocket* mPeer = nullptr;
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The station's role: a main window in slot 0 that logs as "main".
    DeviceLogWindow* gPlace_Main_Window(int16_t iTask);
    // The device table, loaded as a role start loads it.
    frmArduinoUSB* gLoad();
    // Lists the board in the port list with its USB ids and serial number.
    void gList(PtyBoard& board, const std::string& sSerial, const std::string& sVID = "2341",
               const std::string& sPID = "0043");
    void gUnlist(const std::string& sSerial);
    // Lists, queues and opens the board (one pass of the check timer), up to its "[GET]".
    int16_t gPlug_In(frmArduinoUSB* w, PtyBoard& board, const std::string& sSerial);
    // The board answers with its identity; returns when the table shows its model.
    void gIdentify(frmArduinoUSB* w, PtyBoard& board, int16_t iRow, const std::string& sModel);
    // Connects this client station to a stand-in master, up to the master's "[HIN]".
    void gConnect_Client(StandInMaster& master, int16_t iTask);
    static std::string gsCell(const QLabel* label) { return label->text().toStdString(); }
    static void gProcess_Events();
    static bool gbWait_Until(const std::function<bool()>& pred, int iTimeout_ms = 15000);
    static void gSave_Picture(QWidget* window, const std::string& sName);
    std::vector<std::string> gLog_Of(const std::string& sPrefix) const;

    std::vector<SerialPortEntry> ports;
    std::vector<MsgBoxRequest> boxes;
    std::vector<std::string> log;
};

} // namespace ty::test
