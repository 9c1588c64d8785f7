/*
 * Drives the window in which the operator picks the station's role and port, with real key presses
 * and clicks. gActivate_Selection clears left-over temporary files, reads the settings file and
 * shows the window, so a test that needs files in the data folder writes them before calling it.
 * Typing in the port box changes only colours and buttons; OK sets the ports, saves the settings
 * and starts the master or the discovery of one. Some tests call the activation timer's handler
 * themselves instead of waiting for its tick.
 */
#include "shell/frm_admin.h"

#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/descriptor_paths.h"
#include "platform/twips.h"
#include "shell/frm_timers.h"
#include "shell/role_windows.h"
#include "shell/shell_fixture.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "support/data_folder_wait.h"

namespace ty {

namespace {

class Admin : public test::ShellTest {
protected:
    void TearDown() override {
        giMy_Task = -1;
        ShellTest::TearDown();
    }
    // Replaces the text key by key, so the box goes through every shorter text on the way: for
    // "1441" it holds "", "1", "14", "144" and then "1441". An empty sText leaves the box empty
    // after the Delete.
    void type_port(frmAdmin& a, const char* sText) {
        a.txtPortNumber->selectAll();
        QTest::keyClick(a.txtPortNumber, Qt::Key_Delete);
        QTest::keyClicks(a.txtPortNumber, sText);
    }
    std::string admin_file() const { return gsFolder() + "/Ax_TY/TY_Admin.txt"; }
};

} // namespace

TEST_F(Admin, StartRemovesTheTemporaryFilesOfKilledSavesFromTheDataFolder) {
    const std::string sFolder = gsFolder() + "/Ax_TY";
    std::filesystem::create_directories(sFolder);
    // A save of an earlier run with this process number, and one of a program that ended, whose number
    // is given to a program that runs now (the test's parent): the selection holds the folder's lock,
    // so neither writes there any more.
    const std::string sStale = sFolder + "/.~CURRENT_D.txt." + std::to_string(::getpid()) + ".0.tmp";
    const std::string sReused = sFolder + "/.~TY_Admin.txt." + std::to_string(::getppid()) + ".0.tmp";
    // The third file has an ordinary name with no process number in it and must survive the
    // clearing.
    for (const std::string& s : {sStale, sReused, sFolder + "/CURRENT_D.txt"})
        std::ofstream(s) << "x";
    gActivate_Selection();
    EXPECT_FALSE(std::filesystem::exists(sStale));
    EXPECT_FALSE(std::filesystem::exists(sReused));
    EXPECT_TRUE(std::filesystem::exists(sFolder + "/CURRENT_D.txt"));
}

TEST_F(Admin, FirstStartOffersTheMasterOnTheDefaultPort) {
    frmAdmin& a = gActivate_Selection();
    EXPECT_TRUE(a.isVisible());
    EXPECT_TRUE(a.isEnabled());
    EXPECT_FALSE(a.tmrActivation->isActive());
    EXPECT_EQ(a.windowTitle(), "Select:  Task / Port");
    EXPECT_EQ(glBack_Color(&a), 0xFF0000);
    const char* captions[] = {"Tally Master",
                              "Marshal",
                              "Time Keeper",
                              "Jury",
                              "Attempt Board - Detailed",
                              "Attempt Board - Simple",
                              "Score Board - Dynamic",
                              "Score Board - Static",
                              "Display Clock",
                              "Decision Lights",
                              "Loader Board",
                              "Broadcast Board"};
    for (int i = 0; i < 12; ++i) {
        QRadioButton* opt = a.optTask[i];
        EXPECT_EQ(opt->text(), captions[i]);
        EXPECT_TRUE(opt->isVisible() && opt->isEnabled()) << i;
        // With no settings file the first role is taken, and only the chosen option carries the
        // highlight colours.
        EXPECT_EQ(opt->isChecked(), i == 0);
        EXPECT_EQ(glText_Color(opt), i == 0 ? 0x010101 : 0xFF00FF) << i;
        EXPECT_EQ(glBack_Color(opt), i == 0 ? 0x8080FF : 0xFF0000) << i;
        // Options stand 500 twips apart and are 400 high, which leaves a gap of 100. The last one,
        // i = 11, starts at 700 + 5500 = 6200.
        EXPECT_EQ(gTwips_Geometry(opt), QRectF(200, 700 + 500 * i, 4550, 400));
    }
    EXPECT_EQ(giMy_Task, 0);
    EXPECT_TRUE(a.chkDemo->isVisible());
    EXPECT_FALSE(a.chkDemo->isChecked());
    EXPECT_EQ(glText_Color(a.chkDemo), 0xC0C0FF);
    EXPECT_EQ(a.txtPortNumber->text(), "1440");
    EXPECT_EQ(glBack_Color(a.txtPortNumber), 0xFFFFFF);
    EXPECT_FALSE(a.cmdDefaultPort->isVisible());
    EXPECT_TRUE(a.cmdOK->isVisible());
    EXPECT_EQ(glBack_Color(a.cmdOK), 0x00FF00);
    EXPECT_EQ(a.lblValidRangeTitle->text(), "Valid Range:");
    EXPECT_EQ(a.lblValidPorts->text(), "1435-1469");
    EXPECT_EQ(a.lblTaskTitle->text(), "My Task");
    EXPECT_TRUE(a.lblTaskTitle->font().underline());
    EXPECT_EQ(a.cmdDefaultPort->text(), " Default Port Number");
    EXPECT_EQ(glBack_Color(a.cmdDefaultPort), 0x00C0C0);
    gSave_Picture(&a, "frmAdmin");
}

TEST_F(Admin, ThePortBoxShowsWhetherThePortIsInRange) {
    frmAdmin& a = gActivate_Selection();
    // What the window should show once sText stands in the port box: its back colour, and whether
    // the OK and default buttons are visible.
    struct Case {
        const char* sText;
        int32_t lBack;
        bool bOK;
        bool bDefault;
    };
    // Three states are told apart: the default port, another port in range, and anything else.
    // 1435 and 1469 are the ends of the range and still count as valid; 1434 and 1470 are the
    // first ones outside. The default comes last, to show that the default button goes away again
    // after it was shown.
    for (const Case& c : {Case{"1441", 0xFFFF00, true, true}, Case{"1469", 0xFFFF00, true, true},
                          Case{"1435", 0xFFFF00, true, true}, Case{"1470", 0x0000FF, false, true},
                          Case{"1434", 0x0000FF, false, true}, Case{"", 0x0000FF, false, true},
                          Case{"1440", 0xFFFFFF, true, false}}) {
        type_port(a, c.sText);
        EXPECT_EQ(glBack_Color(a.txtPortNumber), c.lBack) << c.sText;
        EXPECT_EQ(a.cmdOK->isVisible(), c.bOK) << c.sText;
        EXPECT_EQ(a.cmdDefaultPort->isVisible(), c.bDefault) << c.sText;
    }
    // Typing alone changes no port.
    EXPECT_EQ(glTCP_Port, 1440);
}

TEST_F(Admin, TheDefaultButtonPutsThePortsBack) {
    frmAdmin& a = gActivate_Selection();
    type_port(a, "1450");
    // Set by hand because typing leaves the port alone; without this the port would be 1440 before
    // the click and the test would prove nothing.
    glTCP_Port = 1450;
    QTest::mouseClick(a.cmdDefaultPort, Qt::LeftButton);
    EXPECT_EQ(a.txtPortNumber->text(), "1440");
    EXPECT_EQ(glTCP_Port, 1440);
    // The two UDP ports follow the TCP port by one and two: 1440 gives 1441 and 1442.
    EXPECT_EQ(glUDP_TLY_Port, 1441);
    EXPECT_EQ(glUDP_Client_Port, 1442);
    EXPECT_FALSE(a.cmdDefaultPort->isVisible());
    EXPECT_EQ(glBack_Color(a.txtPortNumber), 0xFFFFFF);
}

TEST_F(Admin, DemonstrationModeIsOfferedForTheMasterOnly) {
    frmAdmin& a = gActivate_Selection();
    QTest::mouseClick(a.chkDemo, Qt::LeftButton);
    ASSERT_TRUE(a.chkDemo->isChecked());
    // QTest clicks the middle of a widget unless given a point. The option is much wider than its
    // caption may be, and a radio button takes clicks only on its indicator and caption, so the
    // click goes near the left edge.
    QTest::mouseClick(a.optTask[3], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(giMy_Task, 3);
    EXPECT_FALSE(a.chkDemo->isVisible());
    EXPECT_FALSE(a.chkDemo->isChecked());
    EXPECT_EQ(glBack_Color(a.optTask[3]), 0x8080FF);
    EXPECT_EQ(glBack_Color(a.optTask[0]), 0xFF0000);
    QTest::mouseClick(a.optTask[0], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(a.chkDemo->isVisible());
    // Leaving the master's role cleared the tick, and coming back does not restore it:
    // demonstration mode has to be asked for anew.
    EXPECT_FALSE(a.chkDemo->isChecked());
}

TEST_F(Admin, TheSettingsFilesRoleIsChosen) {
    std::filesystem::create_directory(gsFolder() + "/Ax_TY");
    // Written before the window is activated, since the file is read then. Each setting is a name,
    // a colon and a value on a line of its own.
    gWrite_File(admin_file(), "TASK:5\r\nPORT:1445\r\n");
    frmAdmin& a = gActivate_Selection();
    EXPECT_TRUE(a.optTask[5]->isChecked());
    EXPECT_EQ(glBack_Color(a.optTask[5]), 0x8080FF);
    EXPECT_EQ(glBack_Color(a.optTask[0]), 0xFF0000);
    EXPECT_FALSE(a.chkDemo->isVisible());
    EXPECT_EQ(a.txtPortNumber->text(), "1445");
    EXPECT_EQ(glBack_Color(a.txtPortNumber), 0xFFFF00);
}

// A damaged settings file at start: one message names it and what was taken, the window comes
// up with what could be read, and OK saves a new file beside the damaged one kept aside.
TEST_F(Admin, ADamagedSettingsFileIsToldAndKeptAsideAndTheStationStarts) {
    std::filesystem::create_directory(gsFolder() + "/Ax_TY");
    // The length is given because the text holds a zero byte, at which a string made from the bare
    // literal would end after 31 bytes. The lines add up to 8 + 11 + 10 + 7 + 8 = 44; a change to
    // the text needs a new count.
    const std::string sDamaged("TASK:5\r\nPORT:1445\r\nFOLLOW:9\r\n\x01\xfe\x00:\x93\r\nAURF:Yes", 44);
    gWrite_File(admin_file(), sDamaged);
    frmAdmin& a = gActivate_Selection();
    ASSERT_EQ(fake.errors.size(), 1u);
    // As the operator reads it: the folder held is named where it is.
    EXPECT_EQ(gsWhere_Now(fake.errors[0])
                  .rfind("ERROR in procedure 'frmAdmin: mRead_Admin_File'|Admin File Name: " + admin_file() +
                             "\nThe file is damaged:\n"
                             "line 3: FOLLOW \"9\" is not a follow-oneself time in minutes (2 to 3)\n"
                             "line 4: it holds a byte that is not text (0x01)\n"
                             "line 5: it has no line end: the file was cut short\n"
                             "These settings took their defaults: FOLLOW.\n"
                             "These settings on those lines were read as: AURF:Yes.\n",
                         0),
              0u)
        << fake.errors[0];
    EXPECT_TRUE(a.isEnabled());
    EXPECT_TRUE(a.optTask[5]->isChecked());
    EXPECT_EQ(a.txtPortNumber->text(), "1445");
    // The file's 9 lies outside 2 to 3, so the default of 2 stands.
    EXPECT_EQ(giFollow_Oneself_Minutes, 2);

    // Task 5 is a client role, which cannot start unless this hook is filled; an empty one is
    // enough for OK to go through.
    gShell_Hooks.gActivate_TLY_Address = [](bool) {};
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);
    // Saves run on a thread of their own, so the files are read only once the data folder has
    // finished.
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_NE(gsRead_File(admin_file()).find("TASK:5\r\nPORT:1445\r\n"), std::string::npos);
    // Compared whole, zero byte included: the file set aside must hold exactly what was found.
    EXPECT_EQ(gsRead_File(gsFolder() + "/Ax_TY/TY_Admin_damaged_20261214_100000.txt"), sDamaged);
}

TEST_F(Admin, OKSavesThePortsAndStartsTheMaster) {
    int32_t lHost_Port = 0;
    gShell_Hooks.gSet_My_Host_Port = [&](int32_t l) { lHost_Port = l; };
    frmAdmin& a = gActivate_Selection();
    // The highest valid port is used on purpose. The UDP ports derived from it, 1470 and 1471, lie
    // beyond the range, which limits only the number typed.
    type_port(a, "1469");
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);
    EXPECT_EQ(glTCP_Port, 1469);
    EXPECT_EQ(glUDP_TLY_Port, 1470);
    EXPECT_EQ(glUDP_Client_Port, 1471);
    EXPECT_EQ(lHost_Port, 1469);
    EXPECT_NE(gsRead_File(admin_file()).find("PORT:1469\r\n"), std::string::npos);
    EXPECT_FALSE(a.isVisible());
    EXPECT_FALSE(a.isEnabled());
    EXPECT_FALSE(gbDemo_Mode);
    // The master's task number is 0, so a started master leaves 0 in the first slot, where a free
    // one would hold -1.
    EXPECT_EQ(giTask_Numbers[0], 0);
    ASSERT_TRUE(gTask_Windows[0]);
    EXPECT_TRUE(gTask_Windows[0]->isVisible());
}

TEST_F(Admin, AClientRoleOpensTheMasterDiscoveryWindow) {
    std::vector<bool> calls;
    gShell_Hooks.gActivate_TLY_Address = [&](bool bRun_in_Background) {
        calls.push_back(bRun_in_Background);
    };
    frmAdmin& a = gActivate_Selection();
    QTest::mouseClick(a.optTask[4], Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);
    // Called once, and not in the background: the operator has just chosen the role and is waiting
    // at the window.
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_EQ(giTask_Numbers[0], 4);
    EXPECT_FALSE(a.isVisible());
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_NE(gsRead_File(admin_file()).find("TASK:4\r\n"), std::string::npos);
}

// The hook is left unset here. OK must then leave the selection usable, and the next activation
// keeps the role that was chosen.
TEST_F(Admin, WithoutADiscoveryWindowAClientRoleSaysSoAndReturns) {
    frmAdmin& a = gActivate_Selection();
    QTest::mouseClick(a.optTask[2], Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].sText, "Time Keeper cannot start yet: this build has no master discovery window.");
    EXPECT_TRUE(a.isVisible());
    a.tmrActivation_Timer();
    EXPECT_TRUE(a.optTask[2]->isChecked());
    EXPECT_TRUE(a.isEnabled());
}

TEST_F(Admin, ActivationWaitsUntilEveryOtherWindowIsGone) {
    // A QPointer turns null when its widget is deleted, which lets the test see the window go
    // without touching freed memory.
    QPointer<QWidget> extra = new QWidget;
    gRegister_Window(extra);
    frmAdmin& a = gfrmAdmin();
    a.gActivate();
    // The window shows at once but takes no input until the others are gone, so no role can start
    // while windows of the last one remain.
    EXPECT_TRUE(a.isVisible());
    EXPECT_FALSE(a.isEnabled());
    EXPECT_FALSE(a.cmdOK->isEnabled());
    EXPECT_TRUE(a.tmrActivation->isActive());
    EXPECT_EQ(a.tmrActivation->interval(), 50);
    // Unloading only marks a window for deletion; it is gone once the pending deletes have run.
    gProcess_Deletes();
    EXPECT_FALSE(extra);
    // A window that turned up meanwhile is unloaded at the next tick, which then waits.
    QPointer<QWidget> late = new QWidget;
    gRegister_Window(late);
    a.tmrActivation_Timer();
    EXPECT_FALSE(a.isEnabled());
    EXPECT_TRUE(a.tmrActivation->isActive());
    gProcess_Deletes();
    EXPECT_FALSE(late);
    // Only a tick that finds no other window enables the selection and stops the timer.
    a.tmrActivation_Timer();
    EXPECT_TRUE(a.isEnabled());
    EXPECT_FALSE(a.tmrActivation->isActive());
}

TEST_F(Admin, TheCloseBoxEndsTheProgramButHidingDoesNot) {
    frmAdmin& a = gActivate_Selection();
    // Hiding sends no close event, so the window can step aside for a role without ending the
    // program.
    a.hide();
    EXPECT_EQ(iQuit_Count, 0);
    a.show();
    a.close();
    EXPECT_EQ(iQuit_Count, 1);
}

TEST_F(Admin, APortNumberTooLargeShowsTheErrorBoxAndLeavesTheButtons) {
    frmAdmin& a = gActivate_Selection();
    type_port(a, "1441");
    // Pasted at once, as typing would pass through smaller numbers first.
    a.txtPortNumber->setText("99999999999");
    // 99999999999 does not fit in 32 bits, so the check stops with an overflow before it reaches
    // the buttons. Both stay as 1441 left them; a number such as 1470, which can be read, would
    // have hidden OK.
    EXPECT_TRUE(a.cmdOK->isVisible());
    EXPECT_TRUE(a.cmdDefaultPort->isVisible());
    ASSERT_FALSE(fake.errors.empty());
    EXPECT_EQ(fake.errors.back(), "ERROR in procedure frmAdmin: mCheck_Port_Number|Error number 6: Overflow");
}

} // namespace ty
