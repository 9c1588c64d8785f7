#pragma once
// A client station under test: its own data folder, the reference screen, a clock the test
// advances, message boxes caught, the station's address given by the test, the real station
// wiring, task windows that log what reaches them, and a small stand-in master that listens
// on a free port of this machine and records what the client sends.

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "shell/task_window.h"

namespace ty::test {

// A task window that logs every operation that reaches it as "name:operation(args)".
class LogWindow : public TaskWindow {
    Q_OBJECT
public:
    LogWindow(std::string sName, std::vector<std::string>& log) : msName(std::move(sName)), mLog(log) {}

    void gInitialize() override { add("gInitialize"); }
    void gActivate() override { add("gActivate"); }
    void gDeactivate() override { add("gDeactivate"); }
    void gMsg_Update_Display(int16_t i, const std::string& s, bool b) override {
        add("banner(" + std::to_string(i) + "," + s + "," + (b ? "hide" : "show") + ")");
    }
    void gBlink(bool) override {}
    void gScroll(bool&, bool&) override {}
    void gExecute_Menu_Selection(const std::string& s) override { add("menu(" + s + ")"); }
    void gHide_My_Menu_Button() override {}
    void gUpdate_Referee_Decision_Lights() override { add("lights"); }
    void gWrite_Color_File() override {}
    void gSet_Platform_Name() override { add("platform"); }
    void gAdjust_Display_Size_Parameters() override { add("adjust"); }
    void gSet_Display_Colors() override { add("colors"); }
    void gCopy_Current_to_MAR() override { add("copy"); }
    void gCopy_Current_to_JUR() override { add("copy"); }
    void gCopy_Current_to_SBR() override { add("copy"); }
    void gCopy_Current_to_SBS() override { add("copy"); }

private:
    void add(const std::string& s) { mLog.push_back(msName + ":" + s); }
    std::string msName;
    std::vector<std::string>& mLog;
};

// The master's end of a connection, as far as a client can tell: a listener, the one
// connection it accepted, and everything that connection received.
class StandInMaster {
public:
    StandInMaster();
    ~StandInMaster();
    int32_t lPort() const { return mServer.serverPort(); }
    // Waits (on the event loop) until a client has connected.
    bool gbWait_for_Client(int iTimeout_ms = 15000);
    // Waits until the received text holds sText.
    bool gbWait_for(const std::string& sText, int iTimeout_ms = 15000);
    void gSend(const std::string& sText);
    // Ends the accepted connection from the master's side.
    void gDrop_Client();
    void gStop_Listening() { mServer.close(); }
    int iConnections = 0;
    std::string sReceived;

private:
    QTcpServer mServer;
    QTcpSocket* mPeer = nullptr;
};

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A logging window in a task slot with the task's number and code.
    LogWindow* gPlace_Window(int iSlot, int16_t iTask, const std::string& sName);
    // The log without the entries the test does not ask about.
    std::vector<std::string> gLog_Of(const std::string& sPrefix) const;
    static void gUnload_All();
    static void gProcess_Events();
    // Lets the event loop run until the predicate holds.
    static bool gbWait_Until(const std::function<bool()>& pred, int iTimeout_ms = 15000);
    // Connects the station to the stand-in master as the given task, up to an accepted "[HIN]".
    void gConnect_to(StandInMaster& master, int16_t iTask);
    // Items as the master sends them.
    static std::string gsItems(std::initializer_list<std::string> items);

    QTemporaryDir dir;
    std::vector<std::string> log;
    std::vector<MsgBoxRequest> boxes;
    int iQuit_Count = 0;
    uint64_t lNow = 5000000;
    QByteArray previous_tyfolder;
    std::string sMy_IP = "10.200.0.2";
};

} // namespace ty::test
