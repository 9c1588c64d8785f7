/*
 * Gives each display test a known starting state and resets the shared globals afterwards. SetUp
 * installs the handlers before it initialises the global variables and only then sets the data
 * folder; TearDown unloads the windows first and resets hooks, slots and handlers after them. The
 * helpers fill the slot tables and the athlete group directly, without the shell or a network.
 */
#include "displays_fixture.h"

#include <QCoreApplication>
#include <fstream>
#include <sstream>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/station_globals_reset.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "support/screenshots.h"

namespace ty::test {

void DisplaysTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    gSet_Screen_Size_Pixels(QSize(1680, 1050));
    gShell_Hooks = ShellHooks{};
    gServices.gInitialize_Station_Globals = [] { gInitialize_Station_Globals(); };
    // The handler captures this fixture object, so TearDown must replace it before the object
    // goes.
    gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
        boxes.push_back(r);
        return MsgBoxAnswer::Ok;
    });
    gSet_Quit_Handler([] {});
    gInitialize_Global_Variables();
    gsData_Folder = gsFolder();
    gsMy_Platform.clear();
}

void DisplaysTest::TearDown() {
    gbUnloading_All_Forms = true;
    for (QWidget* w : gLoaded_Windows())
        gUnload_Window(w);
    gbUnloading_All_Forms = false;
    // Windows waiting for deletion go here, while the hooks and task slots are still in place.
    gProcess_Deletes();
    gShell_Hooks = ShellHooks{};
    gClear_Task_Slots();
    giMy_Task = -1;
    gSet_Quit_Handler({});
    gSet_MsgBox_Handler({});
    gSet_Screen_Size_Pixels(QSize());
    gInitialize_Global_Variables();
}

frmScoreBoard* DisplaysTest::gNew_Score_Board(int16_t iTask, int16_t iSlot, const std::string& sParameters) {
    auto* w = new frmScoreBoard;
    const size_t s = static_cast<size_t>(iSlot);
    // The slot tables are filled before gInitialize runs; iSlot must be a valid index into them.
    gTask_Windows[s] = w;
    giTask_Numbers[s] = iTask;
    gsTask_Codes[s] = iTask == 6 ? "SBR" : "SBS";
    ++giTask_Window_Count;
    w->lblMy_Task->setText(QString::number(iTask));
    w->lblTask_Position->setText(QString::number(iSlot));
    w->lblTask_Parameters->setText(QString::fromStdString(sParameters));
    w->gInitialize();
    return w;
}

void DisplaysTest::gSet_Client_Group(const std::vector<AthleteRecord>& athletes, int16_t iStatus) {
    gCURRENT = athletes;
    // Three athletes give four records but a count of 3; the nameless last one also gets no
    // session number below.
    gCURRENT.emplace_back();
    giAthlete_Count = static_cast<int16_t>(athletes.size());
    giCompetition_Status = iStatus;
    giSession_Number = 7;
    gsSession_Platform = "RED";
    for (AthleteRecord& a : gCURRENT)
        if (!a.sDisplay_Name.empty())
            a.iSession = 7;
}

std::string DisplaysTest::gsRead_File(const std::string& sPath) const {
    // Binary mode keeps the line ends as written; a missing file reads as an empty text, just like
    // an empty file.
    std::ifstream in(sPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void DisplaysTest::gWrite_File(const std::string& sPath, const std::string& sText) const {
    std::ofstream(sPath, std::ios::binary) << sText;
}

void DisplaysTest::gSave_Picture(QWidget* window, const std::string& sName) {
    gSave_Screenshot(*window, sName);
}

void DisplaysTest::gProcess_Deletes() {
    // Objects given to deleteLater are deleted only when this event is delivered, and a test has
    // no running event loop to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

AthleteRecord gAthlete(int16_t iStart, const std::string& sName, float sngSN_Request, float sngCJ_Request) {
    AthleteRecord a;
    a.iStart_Number = iStart;
    a.iLot = static_cast<int16_t>(100 + iStart);
    a.sDisplay_Name = sName;
    a.sNation = "NOR";
    a.iBirth_Year = 1990;
    a.sAge_Group = "SR";
    a.sCategory = "M81";
    a.sGroup = "A";
    a.iSN_Next_Attempt = 1;
    a.sngSN_Requested_Weight = sngSN_Request;
    a.iCJ_Next_Attempt = 1;
    a.sngCJ_Requested_Weight = sngCJ_Request;
    return a;
}

} // namespace ty::test
