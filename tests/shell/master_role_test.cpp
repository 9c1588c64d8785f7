/*
 * Drives the master station from the program's entry to a running role and back, and checks the
 * order in which work goes to other subsystems. The fixture swaps the hooks in gShell_Hooks and
 * gServices for ones that append a name to a single list, so a whole start or stop is compared
 * with one expected sequence. Some hooks also keep what the window, timer or settings file looked
 * like at that moment, because that state has passed once the click returns. Tests that want the
 * log install it before they reach the selection window, then prepare files or flags and click
 * cmdOK.
 */
#include "shell/master_role.h"

#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "engine/demo_session.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "shell/frm_admin.h"
#include "shell/frm_splash.h"
#include "shell/frm_timers.h"
#include "shell/program_entry.h"
#include "shell/role_windows.h"
#include "shell/shell_fixture.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// The steps list keeps growing until a test clears it, so a test that checks a stop after a start
// has to empty it in between.
class MasterRole : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        fake.calls.clear();
    }
    // giMy_Task is program-wide and outlives the fixture, so it goes back to -1 here; otherwise
    // the next test would begin with this one's role.
    void TearDown() override {
        giMy_Task = -1;
        ShellTest::TearDown();
    }
    // Every step a start or stop hands to another subsystem, logged by name.
    void log_steps() {
        // The closure keeps the pointer s and not a copy of the text, which works because string
        // literals are passed. It also keeps this, so a hook may run only while the fixture lives.
        auto step = [this](const char* s) { return [this, s] { steps.push_back(s); }; };
        ShellHooks& h = gShell_Hooks;
        h.gTLY_Network_Check = step("gTLY_Network_Check");
        h.gAdopt_Own_Host_as_TLY = step("gAdopt_Own_Host_as_TLY");
        // The argument becomes part of the logged name, so "gSet_Card_Type(0)" in an expected list
        // checks the value as well as the place in the order.
        h.gSet_Card_Type = [this](int16_t i) {
            steps.push_back("gSet_Card_Type(" + std::to_string(i) + ")");
        };
        h.gLoad_Notification_Window = step("gLoad_Notification_Window");
        // With slot 0 empty this records an empty title and false. The false alone would satisfy
        // the visibility check, so it is the title check that proves a window was there.
        h.gTLY_Activate_Network = [this] {
            steps.push_back("gTLY_Activate_Network");
            // The window is initialised by now but not yet shown.
            window_title_at_network = gTask_Windows[0] ? gTask_Windows[0]->windowTitle().toStdString() : "";
            window_shown_at_network = gTask_Windows[0] && gTask_Windows[0]->isVisible();
        };
        h.gSet_Initial_Display_Colors = [this](int16_t i) {
            steps.push_back("gSet_Initial_Display_Colors(" + std::to_string(i) + ")");
        };
        h.gLoad_USB_Device_Window = step("gLoad_USB_Device_Window");
        // The test wants tmrTLY idle here and active after the click, which pins the timer's start
        // to a point after the restore offer.
        h.gActivate_Restore_Offer = [this] {
            steps.push_back("gActivate_Restore_Offer");
            heartbeat_at_offer = gfrmTimers().tmrTLY->isActive();
        };
        h.gUnload_USB_Device_Window = step("gUnload_USB_Device_Window");
        gServices.gTLY_Close_Session_on_All_Clients = step("gTLY_Close_Session_on_All_Clients");
        // The settings file is read while the stop is still under way, which shows whether it was
        // saved before the network went down.
        h.gTLY_Deactivate_Network = [this] {
            steps.push_back("gTLY_Deactivate_Network");
            file_at_network_down = gsRead_File(gsAdmin_File);
        };
        h.gClose_Card_Window = step("gClose_Card_Window");
        h.gUnload_Notification_Window = step("gUnload_Notification_Window");
        h.gClear_MAR_Connected = step("gClear_MAR_Connected");
        gServices.gCopy_Current_to_Display = [this](int16_t iSlot, bool bForce) {
            steps.push_back("gCopy_Current_to_Display(" + std::to_string(iSlot) + "," +
                            (bForce ? "True" : "False") + ")");
        };
    }
    // From the program's entry to the selection window, ready to choose.
    frmAdmin& to_selection() {
        Main();
        QTest::mouseClick(gfrmSplash().cmdGO, Qt::LeftButton);
        gProcess_Deletes();
        frmAdmin& a = gfrmAdmin();
        // The timer's handler is called directly, so no test waits for real time. After a role
        // stops, the selection window stays disabled until this has run, and a click on cmdOK
        // would have no effect.
        a.tmrActivation_Timer();
        return a;
    }
    std::vector<std::string> steps;
    std::string window_title_at_network;
    // Starts as true although the test expects false, so a hook that never ran fails the check;
    // heartbeat_at_offer does the same.
    bool window_shown_at_network = true;
    bool heartbeat_at_offer = true;
    std::string file_at_network_down;
};

} // namespace

TEST_F(MasterRole, StartsFromTheSelectionWindowAndReturnsToItWhenStopped) {
    log_steps();
    frmAdmin& a = to_selection();
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);

    // With no session file in the data folder, the list has no gCopy_Current_to_Display and no
    // gSet_Initial_Display_Colors: there is nothing to show yet.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"gTLY_Network_Check", "gAdopt_Own_Host_as_TLY", "gSet_Card_Type(0)",
                                        "gLoad_Notification_Window", "gTLY_Activate_Network",
                                        "gLoad_USB_Device_Window", "gActivate_Restore_Offer"}));
    EXPECT_EQ(giAthlete_Count, 0);
    EXPECT_EQ(giCompetition_Status, 0);
    EXPECT_EQ(window_title_at_network, "Display of Athletes");
    EXPECT_FALSE(window_shown_at_network);
    EXPECT_FALSE(heartbeat_at_offer);
    ASSERT_TRUE(gfrmTallyMaster);
    EXPECT_EQ(gTask_Windows[0], gfrmTallyMaster);
    EXPECT_TRUE(gfrmTallyMaster->isVisible());
    EXPECT_EQ(gfrmTallyMaster->lblMy_Task->text(), "0");
    EXPECT_EQ(gfrmTallyMaster->lblTask_Position->text(), "0");
    EXPECT_EQ(giTask_Numbers[0], 0);
    EXPECT_EQ(gsTask_Codes[0], "TLY");
    EXPECT_EQ(giTask_Window_Count, 1);
    EXPECT_TRUE(gfrmTimers().tmrTLY->isActive());
    EXPECT_FALSE(gfrmTimers().tmrClient->isActive());
    EXPECT_EQ(glStart_Tick, lNow);
    EXPECT_TRUE(std::filesystem::exists(gsAdmin_File));
    gSave_Picture(gfrmTallyMaster, "frmRole_Placeholder");

    // The operator closes the master's window: the role stops.
    steps.clear();
    // Changed while the role runs, because the start has already written the file: only a fresh
    // save by the stop can put this value there.
    gsMy_Platform = "B";
    // This pointer turns null only when the window object is destroyed, which is due by
    // gProcess_Deletes, whereas gfrmTallyMaster must be empty before that.
    QPointer<TaskWindow> master = gfrmTallyMaster.data();
    master->close();
    EXPECT_EQ(steps,
              (std::vector<std::string>{"gUnload_USB_Device_Window", "gTLY_Close_Session_on_All_Clients",
                                        "gTLY_Deactivate_Network", "gClose_Card_Window",
                                        "gUnload_Notification_Window", "gClear_MAR_Connected"}));
    EXPECT_NE(file_at_network_down.find("PLATFORM:B\r\n"), std::string::npos);
    EXPECT_FALSE(gfrmTallyMaster);
    EXPECT_FALSE(gTask_Windows[0]);
    EXPECT_EQ(giTask_Numbers[0], -1);
    EXPECT_EQ(gsTask_Codes[0], "");
    EXPECT_TRUE(a.isVisible());
    EXPECT_FALSE(a.isEnabled());
    // This form can answer null, so it can show that the timers are gone; gfrmTimers() returns a
    // reference and could not.
    EXPECT_EQ(gfrmTimers_If_Loaded(), nullptr);
    gProcess_Deletes();
    EXPECT_FALSE(master);
    a.tmrActivation_Timer();
    EXPECT_TRUE(a.isEnabled());
    EXPECT_EQ(gsMy_Platform, "B");
    EXPECT_EQ(iQuit_Count, 0);

    // A second start makes a new master window; closing the selection window ends the program.
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);
    ASSERT_TRUE(gfrmTallyMaster);
    EXPECT_NE(gfrmTallyMaster.data(), master.data());
    gfrmTallyMaster->close();
    gProcess_Deletes();
    a.tmrActivation_Timer();
    a.close();
    EXPECT_EQ(iQuit_Count, 1);
}

TEST_F(MasterRole, ASessionLeftOpenIsReadAndShownAndTheStoredSessionsListed) {
    log_steps();
    frmAdmin& a = to_selection();
    std::string sCurrent;
    for (const std::string& line : gDemo_Group_A_Strings())
        sCurrent += line + "\r\n";
    // Written after the selection window is up and before the click, so the session is found by
    // the role's start and not by the program's entry.
    gWrite_File(gsData_Folder + "/CURRENT_D.txt", sCurrent);
    gWrite_File(gsData_Folder + "/SESS98B_D.txt", gDemo_Group_B_Strings()[0] + "\r\n");
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);
    // Compared with an empty start, two steps are added between the network and the USB window:
    // the copy to the displays and their colours, both with slot -1.
    EXPECT_EQ(steps, (std::vector<std::string>{"gTLY_Network_Check", "gAdopt_Own_Host_as_TLY",
                                               "gSet_Card_Type(0)", "gLoad_Notification_Window",
                                               "gTLY_Activate_Network", "gCopy_Current_to_Display(-1,False)",
                                               "gSet_Initial_Display_Colors(-1)", "gLoad_USB_Device_Window",
                                               "gActivate_Restore_Offer"}));
    EXPECT_EQ(giAthlete_Count, 7);
    EXPECT_EQ(giSession_Number, 99);
    EXPECT_NE(giCompetition_Status, 0);
    EXPECT_TRUE(std::any_of(gSession_Status_Table.begin(), gSession_Status_Table.end(),
                            [](const SessionStatus& r) { return r.iSession == 98; }));
}

TEST_F(MasterRole, TheDemonstrationReadsNoSessionFileButWritesTheSettings) {
    log_steps();
    frmAdmin& a = to_selection();
    // Both files hold one line of group B, so the 99 and the 7 athletes expected below, the same
    // figures as group A gives, cannot come from reading CURRENT_D.txt.
    gWrite_File(gsData_Folder + "/CURRENT_D.txt", gDemo_Group_B_Strings()[0] + "\r\n");
    gWrite_File(gsData_Folder + "/SESS98B_D.txt", gDemo_Group_B_Strings()[0] + "\r\n");
    QTest::mouseClick(a.chkDemo, Qt::LeftButton);
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(gbDemo_Mode);
    EXPECT_EQ(steps, (std::vector<std::string>{"gTLY_Network_Check", "gAdopt_Own_Host_as_TLY",
                                               "gSet_Card_Type(0)", "gLoad_Notification_Window",
                                               "gTLY_Activate_Network", "gCopy_Current_to_Display(-1,False)",
                                               "gSet_Initial_Display_Colors(-1)", "gLoad_USB_Device_Window",
                                               "gActivate_Restore_Offer"}));
    EXPECT_EQ(giSession_Number, 99);
    EXPECT_EQ(giAthlete_Count, 7);
    // The file still holds exactly what was put there, so the demonstration has not saved its own
    // session over a real one.
    EXPECT_EQ(gsRead_File(gsData_Folder + "/CURRENT_D.txt"), gDemo_Group_B_Strings()[0] + "\r\n");
    EXPECT_TRUE(std::none_of(gSession_Status_Table.begin(), gSession_Status_Table.end(),
                             [](const SessionStatus& r) { return r.iSession != 0; }));
    EXPECT_TRUE(std::filesystem::exists(gsAdmin_File));
    EXPECT_TRUE(gfrmTimers().tmrTLY->isActive());
}

TEST_F(MasterRole, AFailingStepEndsTheStartAndKeepsWhatWasDone) {
    // The throw comes when the window is already in slot 0 but before it is shown and before the
    // timer starts. The start does not undo the earlier steps: the slot and its task number stay,
    // and one error is reported under gStart_TallyMaster.
    gShell_Hooks.gTLY_Activate_Network = [] { throw EngineError{10048, "Address in use"}; };
    QTest::mouseClick(to_selection().cmdOK, Qt::LeftButton);
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0],
              "ERROR in procedure TallyMaster: gStart_TallyMaster|Error number 10048: Address in use");
    EXPECT_TRUE(gTask_Windows[0]);
    EXPECT_EQ(giTask_Numbers[0], 0);
    EXPECT_FALSE(gTask_Windows[0]->isVisible());
    EXPECT_FALSE(gfrmTimers().tmrTLY->isActive());
}

} // namespace ty
