/*
 * Sets up and clears away a master station for each test, with helpers to start it and to make its
 * files. SetUp points TYFOLDER at a fresh folder, empties the hooks, wires the console and then
 * catches boxes and messages. TearDown goes the other way: windows first, then the folder's lock,
 * the hooks and the globals. All this state is shared by the whole process, so whatever a test
 * leaves behind would reach the next one. Athlete records pass through one string routine both to
 * files and from memory, which makes the two comparable.
 */
#include "console_fixture.h"

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/wiring.h"
#include "data_folder/data_folder_hooks.h"
#include "data_folder/data_folder_lock.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "platform/descriptor_paths.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "shell/frm_admin.h"
#include "shell/frm_splash.h"
#include "shell/program_entry.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/station_globals_reset.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "support/screenshots.h"

namespace ty::test {

void ConsoleTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    previous_tyfolder = qgetenv("TYFOLDER");
    std::filesystem::create_directory(gsFolder());
    qputenv("TYFOLDER", QByteArray::fromStdString(gsFolder()));
    gSet_Screen_Size_Pixels(QSize(1680, 1050));
    gShell_Hooks = ShellHooks{};
    gData_Folder_Hooks = DataFolderHooks{};
    gTLY_Hooks = TallyMasterHooks{};
    gServices.gInitialize_Station_Globals = [] { gInitialize_Station_Globals(); };
    gWire_Master_Console();
    // The engine's boxes and notices recorded as the station shows them: the data folder, reached
    // through the descriptor its lock is held by, named where it is.
    gServices.gShow_Error_Box = [record = gServices.gShow_Error_Box](const std::string& sTitle,
                                                                     const std::string& sText,
                                                                     CompetitionMessage message) {
        // The capture copied the earlier handler before this assignment replaced it, so the call
        // goes there and not back into this lambda.
        record(gsWhere_Now(sTitle), gsWhere_Now(sText), message);
    };
    gServices.gTLY_Show_Message = [record = gServices.gTLY_Show_Message](const std::string& sText,
                                                                         CompetitionMessage message) {
        record(gsWhere_Now(sText), message);
    };
    // A question gets its explicit choice, as from an operator who goes ahead.
    gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
        // Requests stay in boxes in the order they came, for the test to check; a box that is no
        // question is answered Ok.
        boxes.push_back(r);
        return r.kind == MsgBoxKind::Question ? MsgBoxAnswer::Yes : MsgBoxAnswer::Ok;
    });
    gSet_Quit_Handler([] {});
    gInitialize_Global_Variables();
    // Set after the globals are initialised, so that the test's folder stands whatever the
    // initialisation leaves here.
    gsData_Folder = gsFolder();
}

void ConsoleTest::TearDown() {
    gbUnloading_All_Forms = true;
    for (QWidget* w : gLoaded_Windows())
        gUnload_Window(w);
    gbUnloading_All_Forms = false;
    // Posted deletions run while the hooks and globals are still in place, since a window's
    // destructor may use them.
    gProcess_Deletes();
    // The temporary folder goes next, with the lock a start may have put in it.
    gRelease_Data_Folder();
    gShell_Hooks = ShellHooks{};
    gData_Folder_Hooks = DataFolderHooks{};
    gTLY_Hooks = TallyMasterHooks{};
    gClear_Task_Slots();
    gfrmTallyMaster = nullptr;
    gfrmTimeKeeper = nullptr;
    giMy_Task = -1;
    gbDemo_Mode = false;
    gSet_Quit_Handler({});
    // The handler holds this fixture's pointer and must not outlive it.
    gSet_MsgBox_Handler({});
    gSet_Screen_Size_Pixels(QSize());
    gInitialize_Global_Variables();
    // A null value means the variable was not set before the test, which differs from set but
    // empty.
    if (previous_tyfolder.isNull())
        qunsetenv("TYFOLDER");
    else
        qputenv("TYFOLDER", previous_tyfolder);
}

// Returns null when the steps end without a master window, so a test should check the result.
frmTallyMaster* ConsoleTest::gStart_Master(bool bDemo) {
    Main();
    QTest::mouseClick(gfrmSplash().cmdGO, Qt::LeftButton);
    gProcess_Deletes();
    frmAdmin& a = gfrmAdmin();
    // The timer's routine is called directly, so the test need not wait for it to fire.
    a.tmrActivation_Timer();
    a.optTask[0]->click();
    a.chkDemo->setChecked(bDemo);
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);
    return qobject_cast<frmTallyMaster*>(gfrmTallyMaster.data());
}

// The slot, the global pointer and the labels are filled before gInitialize, so that it finds the
// window already in place as task 0.
frmTallyMaster* ConsoleTest::gNew_Window() {
    auto* w = new frmTallyMaster;
    gRegister_Window(w);
    gTask_Windows[0] = w;
    giTask_Numbers[0] = 0;
    gsTask_Codes[0] = "TLY";
    gfrmTallyMaster = w;
    w->lblMy_Task->setText("0");
    w->lblTask_Position->setText("0");
    w->gInitialize();
    return w;
}

bool ConsoleTest::gbExists(const std::string& sName) const {
    return std::filesystem::exists(gsPath(sName));
}

// Binary mode keeps CR LF as stored. A file that is absent gives an empty string, just as an empty
// one does; gbExists tells them apart.
std::string ConsoleTest::gsRead_File(const std::string& sName) const {
    std::ifstream in(gsPath(sName), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void ConsoleTest::gWrite_File(const std::string& sName, const std::string& sText) const {
    std::ofstream(gsPath(sName), std::ios::binary) << sText;
}

void ConsoleTest::gWrite_Athletes(const std::string& sName,
                                  const std::vector<AthleteRecord>& athletes) const {
    std::string sText;
    for (const AthleteRecord& a : athletes) {
        std::string sLine;
        gWrite_Athlete_Data_to_String(a, sLine);
        sText += sLine + "\r\n";
    }
    gWrite_File(sName, sText);
}

// Records without a display name count as unused places and are skipped.
std::string ConsoleTest::gsGroup_from_Memory() {
    std::string sText;
    for (const AthleteRecord& a : gCURRENT)
        if (!a.sDisplay_Name.empty()) {
            std::string sLine;
            gWrite_Athlete_Data_to_String(a, sLine);
            sText += sLine + "\r\n";
        }
    return sText;
}

void ConsoleTest::gSave_Picture(QWidget* window, const std::string& sName) {
    gSave_Screenshot(*window, sName);
}

void ConsoleTest::gProcess_Deletes() {
    // A null receiver means the deletions of every object; processEvents alone would leave them
    // pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

AthleteRecord gAthlete(int16_t iStart, const std::string& sName, float sngSN_Opener, float sngCJ_Opener) {
    AthleteRecord a;
    a.iStart_Number = iStart;
    a.iLot = iStart;
    a.sSex = "m";
    a.sFamily_Name = sName;
    a.sGiven_Name = "Given";
    a.sDisplay_Name = sName + " Given";
    a.iAge = 25;
    a.sAge_Group = "Sr.";
    a.sCategory = "89";
    a.sGroup = "A";
    a.sNation = "GER";
    a.sTeam = "Germany";
    a.sngBody_Weight = 88.5f;
    // Openers of 100 and 120 give an entry total of 220 and a start total of 200.
    a.sngEntry_Total = sngSN_Opener + sngCJ_Opener;
    a.sngStart_Total = a.sngEntry_Total - 20;
    a.sngSN1_Declaration = sngSN_Opener;
    a.sngCJ1_Declaration = sngCJ_Opener;
    return a;
}

std::vector<AthleteRecord> gGroup(int16_t iSession, const std::string& sPlatform, std::size_t nAthletes) {
    std::vector<AthleteRecord> group{gAthlete(1, "ALPHA", 100, 120), gAthlete(2, "BRAVO", 90, 115),
                                     gAthlete(3, "CHARLIE", 95, 118)};
    // The limit keeps resize from adding nameless records: 2 gives ALPHA and BRAVO, 5 still gives
    // three, 0 gives none.
    group.resize(std::min(nAthletes, group.size()));
    for (AthleteRecord& a : group) {
        a.iSession = iSession;
        a.sPlatform = sPlatform;
    }
    return group;
}

} // namespace ty::test
