/*
 * Brings up a display station on a pinned clock and replaces its outward shell steps with
 * recorders, so that a test can read their order from the shared steps vector. SetUp and TearDown
 * pair up around globals that outlive a single test. mStart and gBe_Master both work on the task
 * slots, the first through the shell's own start routine and the second by filling slot 0
 * directly.
 */
#include "small_display_fixture.h"

#include <filesystem>

#include "app/wiring.h"
#include "displays/display_hooks.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "platform/folder_dialog.h"
#include "platform/tick_count.h"
#include "shell/board_roles.h"
#include "shell/frm_menu.h"
#include "shell/network_globals.h"
#include "shell/role_windows.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"

namespace ty::test {

void SmallDisplayTest::SetUp() {
    DisplaysTest::SetUp();
    gSet_Tick_Source([] { return uint64_t{5000000}; });
    // The path is built once, from the folder as it stands after the base SetUp; a later change of
    // gsData_Folder does not move it.
    gsAdmin_File = gsData_Folder + "/" + kAdmin_File_Name;
    gWire_Board_Roles();
    // The recorder keeps the bare pointer s, which stays valid because the callers pass string
    // literals.
    auto step = [this](const char* s) { return [this, s] { steps.push_back(s); }; };
    gShell_Hooks.gCLIENT_Begin_Network_Operation = step("gCLIENT_Begin_Network_Operation");
    gShell_Hooks.gLoad_USB_Device_Window = step("gLoad_USB_Device_Window");
    gShell_Hooks.gActivate_Restore_Offer = step("gActivate_Restore_Offer");
    gShell_Hooks.gUnload_USB_Device_Window = step("gUnload_USB_Device_Window");
    gShell_Hooks.gCLIENT_Deactivate_Network = step("gCLIENT_Deactivate_Network");
    gShell_Hooks.gCLIENT_Transmit_ID = step("gCLIENT_Transmit_ID");
    // This hook takes an argument, so the recorder from step does not fit it; the number is
    // dropped and just the name is logged.
    gShell_Hooks.gTLY_Transmit_ID = [this](int16_t) { steps.push_back("gTLY_Transmit_ID"); };
    gDisplay_Hooks.gShow_USB_Devices = step("gShow_USB_Devices");
    gbTLY_Connected = false;
}

void SmallDisplayTest::TearDown() {
    // The base goes first, so whatever it closes still finds the hooks, the folder and the tick
    // source in place.
    DisplaysTest::TearDown();
    gDisplay_Hooks = DisplayHooks{};
    gRole_Window_Makers = RoleWindowMakers{};
    gTask_Window_Placements = {};
    gfrmTallyMaster = nullptr;
    gbTLY_Connected = false;
    gsAdmin_File.clear();
    gsData_Folder.clear();
    gSet_Folder_Handler({});
    gSet_Tick_Source({});
}

int16_t SmallDisplayTest::mStart(int16_t iTask, bool bAdditional) {
    if (!bAdditional)
        giMy_Task = iTask;
    // The slot is found by comparison, so the copy must be taken before the start. With 0, -1, -1
    // before and 0, 9, -1 after, task 9 gives slot 1; if no slot changed the result is -1.
    const std::array<int16_t, 3> before = giTask_Numbers;
    gStart_Board(iTask, bAdditional, false);
    for (int16_t s = 0; s <= 2; ++s)
        if (before[static_cast<size_t>(s)] == -1 && giTask_Numbers[static_cast<size_t>(s)] == iTask)
            return s;
    return -1;
}

void SmallDisplayTest::gBe_Master() {
    giMy_Task = 0;
    giTask_Numbers[0] = 0;
    gsTask_Codes[0] = "TLY";
    gTask_Windows[0] = new frmRole_Placeholder;
    gTask_Windows[0]->lblMy_Task->setText("0");
    gTask_Windows[0]->lblTask_Position->setText("0");
    giTask_Window_Count = 1;
}

void SmallDisplayTest::gSet_Group(const std::vector<std::pair<float, float>>& weights, float sngMinimum) {
    // One row more than the athletes: the last stays blank and is left out of giAthlete_Count. Two
    // weight pairs give three rows and a count of 2.
    gCURRENT.assign(weights.size() + 1, AthleteRecord{});
    for (size_t i = 0; i < weights.size(); ++i) {
        AthleteRecord& a = gCURRENT[i];
        a.sDisplay_Name = "Athlete " + std::to_string(i + 1);
        a.sngSN_Requested_Weight = weights[i].first;
        a.sngCJ_Requested_Weight = weights[i].second;
        a.sngMinimum_Weight = sngMinimum;
    }
    giAthlete_Count = static_cast<int16_t>(weights.size());
}

bool SmallDisplayTest::gbExists(const std::string& sPath) {
    return std::filesystem::exists(sPath);
}

// Buttons without text are skipped, so an index in the result need not be the button's index in
// cmdMenu.
std::vector<std::string> SmallDisplayTest::gsMenu_Captions() {
    std::vector<std::string> v;
    for (QPushButton* b : gfrmMenu().cmdMenu)
        if (!b->text().isEmpty())
            v.push_back(b->text().toStdString());
    return v;
}

} // namespace ty::test
