/*
 * Puts a Jury program together around each test and takes it apart again. SetUp points the
 * program's hooks at lambdas that write into the fixture's members, gStart_Jury then runs the
 * role's start and empties the log, and the remaining helpers drive the window through its tick
 * hook and its jury box entry. Requests, box frames and extra window calls share one log, so a
 * test can check their order as well as their content. TearDown puts the process-wide state back,
 * because it outlives the fixture.
 */
#include "jury_fixture.h"

#include <QCoreApplication>

#include "engine/engine_state.h"
#include "engine/jury_votes.h"
#include "network/client_hooks.h"
#include "network/client_requests.h"
#include "officials_consoles/jury_access.h"
#include "officials_consoles/jury_box.h"
#include "officials_consoles/jury_hooks.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/officials_roles.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/task_slots.h"
#include "shell/task_window.h"
#include "support/screenshots.h"

namespace ty::test {

namespace {

class ExtraWindow : public TaskWindow {
public:
    // The log is held by reference, so entries fall in sequence with those of the fixture's hooks,
    // and the log must outlive this window.
    explicit ExtraWindow(std::vector<std::string>& log) : mLog(log) {}
    void gInitialize() override {}
    void gActivate() override {}
    void gDeactivate() override {}
    void gMsg_Update_Display(int16_t i, const std::string& s, bool b) override {
        // An empty text adds no blank of its own: i = 2, no text and b true give "extra banner 2
        // hide".
        mLog.push_back("extra banner " + std::to_string(i) + (s.empty() ? "" : " " + s) +
                       (b ? " hide" : " show"));
    }
    void gBlink(bool) override {}
    void gScroll(bool&, bool&) override {}
    void gExecute_Menu_Selection(const std::string&) override {}
    void gHide_My_Menu_Button() override {}
    void gUpdate_Referee_Decision_Lights() override {}
    void gWrite_Color_File() override {}

private:
    std::vector<std::string>& mLog;
};

} // namespace

void JuryTest::SetUp() {
    gSet_Screen_Size_Pixels(QSize(1680, 1050));
    // Answering Ok at once keeps a test from waiting for a user; the request stays in boxes for
    // checking.
    gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
        boxes.push_back(r);
        return MsgBoxAnswer::Ok;
    });
    gSet_Quit_Handler([] {});
    gInitialize_Global_Variables();
    gInitialize_Jury_Globals();
    gWire_Program_Recording(fake);
    // No master is on the line: the start's and the stop's steps towards one are only noted.
    gRecord_Client_Network([this](const char* sStep) { network_steps.push_back(sStep); });
    // The requests as the client's senders put them on the line.
    gJUR_Hooks.gJUR_Tech_Stop = [this](bool bResume) {
        // The argument marks the end of the stop and the item's flag its start, hence the
        // negation; the next two hooks do the same.
        log.push_back("send " + gsFlag_Item("[JTS]", !bResume));
    };
    gJUR_Hooks.gJUR_Summon_TC = [this](bool bRelease) {
        log.push_back("send " + gsFlag_Item("[JST]", !bRelease));
    };
    gJUR_Hooks.gJUR_Challenge = [this](bool bResolve) {
        log.push_back("send " + gsFlag_Item("[CHA]", !bResolve));
    };
    gJUR_Hooks.gJUR_Summon_Referee = [this](int16_t iReferee, bool bSummon, int16_t iSeconds) {
        log.push_back("send " + gsReferee_Summon_Item(iReferee, bSummon, iSeconds));
    };
    gServices.gCLIENT_Transmit_to_TLY = [this](const std::string& sData) { log.push_back("send " + sData); };
    gJUR_Hooks.gSend_to_JuryBox = [this](const std::string& sData) {
        log.push_back("box " + gsJuryBox_Frame(sData));
    };
    gJUR_Hooks.gShow_USB_Devices = [this] { log.push_back("usb devices"); };
    gJUR_Hooks.gActivate_Duty_Roster = [this] { log.push_back("duty roster"); };
}

void JuryTest::TearDown() {
    gbUnloading_All_Forms = true;
    for (QWidget* w : gLoaded_Windows())
        gUnload_Window(w);
    gbUnloading_All_Forms = false;
    gProcess_Deletes();
    gUnwire_Program();
    gClear_Task_Slots();
    gfrmJury = nullptr;
    giMy_Task = -1;
    gbJUR_Connected = false;
    gbJuryBox_In_Service = false;
    gSet_Quit_Handler({});
    // The handler set in SetUp captures this fixture, so it must not stay installed after the
    // test.
    gSet_MsgBox_Handler({});
    gSet_Screen_Size_Pixels(QSize());
    gInitialize_Global_Variables();
    gInitialize_Jury_Globals();
}

frmJury* JuryTest::gStart_Jury() {
    // A session set up before stands for the one the master sends once the station has joined.
    gStart_Role_Holding_Session(3);
    // The cast gives null for an empty pointer or another class, and EXPECT does not stop the
    // test, so callers can receive null.
    auto* w = qobject_cast<frmJury*>(gfrmJury.data());
    EXPECT_NE(w, nullptr) << "the Jury's start made no Jury window";
    EXPECT_EQ(gTask_Windows[0], w);
    log.clear();
    fake.clear();
    return w;
}

void JuryTest::gAdd_Extra_Window() {
    auto* w = new ExtraWindow(log);
    gTask_Windows[1] = w;
    // The window, number and code arrays are parallel and must be filled at the same index.
    giTask_Numbers[1] = 8;
    gsTask_Codes[1] = "CLK";
    giTask_Window_Count = 2;
}

void JuryTest::gTick(int iSeconds) {
    int16_t iTest_Point = 4;
    for (int i = 0; i < iSeconds; ++i)
        gShell_Hooks.gJUR_Second(iTest_Point);
}

void JuryTest::gFrom_Box(frmJury* w, const std::string& sItem) {
    // For example, "[JBU]1:2" reaches the window as "[JBU]" and "1:2".
    const JuryBoxItem item = gSplit_JuryBox_Item(sItem);
    w->gProcess_Data_from_JuryBox(item.sTag, item.sData);
}

std::vector<std::string> JuryTest::gOnly(const std::string& sPrefix) const {
    std::vector<std::string> v;
    for (const std::string& s : log)
        if (s.rfind(sPrefix, 0) == 0)
            v.push_back(s);
    return v;
}

void JuryTest::gProcess_Deletes() {
    // Deferred deletions wait for an event loop, which a test does not run, so they are delivered
    // here for all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void JuryTest::gSave_Picture(QWidget* window, const std::string& sName) {
    gSave_Screenshot(*window, sName);
}

} // namespace ty::test
