// The master's command menu: which commands are offered in which state, with their colours,
// and what each command does.

#include <QTest>

#include "console/frm_lift_history.h"
#include "console/frm_notification.h"
#include "console/frm_session_manager.h"
#include "console/frm_tally_master_menu.h"
#include "console/modal_wait.h"
#include "console_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "officials_consoles/frm_time_keeper.h"
#include "platform/colors.h"
#include "platform/folder_dialog.h"
#include "shell/clock_setting.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/officials_roles.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_window.h"
#include "support/fake_time_keeper.h"

namespace ty {
namespace {

// Tests the command menu at two levels. gTLY_Menu_Buttons is checked as a plain function from a
// TallyMasterMenuState to captions and colours, without a window; the TallyMasterMenu fixture then
// opens a master window, reads the menu it builds and executes captions through
// gExecute_Menu_Selection. The caption is the command: the text on a button is what the window
// later matches to act on. Hooks into other parts of the program are replaced by functions that
// append to one log, so a test can check the order of the calls as well as their presence.
std::vector<std::string> mCaptions(const std::vector<MenuButton>& buttons) {
    std::vector<std::string> captions;
    for (const MenuButton& b : buttons)
        captions.push_back(b.sCaption);
    return captions;
}

// The whole caption must match, so "Detach TMK window" is never found by a part of its text.
bool mHas(const std::vector<MenuButton>& buttons, const std::string& sCaption) {
    for (const MenuButton& b : buttons)
        if (b.sCaption == sCaption)
            return true;
    return false;
}

// The caption right after sCaption; empty when there is none.
std::string mAfter(const std::vector<MenuButton>& buttons, const std::string& sCaption) {
    // Written as i + 1 < size because size() - 1 would wrap to a huge number on an empty list. A
    // caption in last place has no follower and gives the empty string.
    for (size_t i = 0; i + 1 < buttons.size(); ++i)
        if (buttons[i].sCaption == sCaption)
            return buttons[i + 1].sCaption;
    return {};
}

TEST(TallyMasterMenuButtons, TheWholeListInItsOrderAndColours) {
    // The state is filled so that most optional entries appear together. Control 3 brings "Cede
    // Time Keeper", and since the Time Keeper window is not marked visible, the detach entry
    // follows it.
    TallyMasterMenuState s;
    s.iCompetition_Status = 2;
    s.iSession_Number = 4;
    s.bNotification_Shown = true;
    s.bShow_IP_Address = true;
    s.iTimeKeeper_Control = 3;
    s.bAURF = true;
    s.bRJB_Enabled = true;
    s.iFollow_Oneself_Minutes = 3;
    // Captions, colours and order are compared at once, so an entry that is moved, dropped or
    // recoloured fails. Toggles name the change on offer and not the present state: with the
    // address shown, the entry reads "Hide IP Address".
    EXPECT_EQ(gTLY_Menu_Buttons(s), (std::vector<MenuButton>{{"Close Session", 0x00FFFF},
                                                             {"Hide Notification", 0xC0FFC0},
                                                             {"Technical Officials", 0xFF00FF},
                                                             {"Detach Notification window", 0xC0FFC0},
                                                             {"Hide IP Address", 0xFFFF00},
                                                             {"View Network Status", 0xFFFF00},
                                                             {"View USB Devices", 0xFFFF00},
                                                             {"Launch Task Window", 0x00FFFF},
                                                             {"View Lift Sequence", 0xFF00FF},
                                                             {"Cede Time Keeper", 0x00FFFF},
                                                             {"Detach TMK window", 0x00FF00},
                                                             {"Set Flag Folder", 0x00FFFF},
                                                             {"Adjust Window Colors", 0x00A5FF},
                                                             {"Manual Good/No Lift", 0xFFFFFF},
                                                             {"Reset Referee System", 0xFF00FF},
                                                             {"Follow Oneself - 2 min.", 0xFFFF00}}));
}

TEST(TallyMasterMenuButtons, TheOtherAlternatives) {
    TallyMasterMenuState s; // no session, nothing shown, nobody keeps time, no junction box
    EXPECT_EQ(mCaptions(gTLY_Menu_Buttons(s)),
              (std::vector<std::string>{"Open Session", "Show Notification", "Show IP Address",
                                        "View Network Status", "View USB Devices", "Launch Task Window",
                                        "View Lift Sequence", "Start Time Keeper", "Set Flag Folder",
                                        "Adjust Window Colors", "Online Referee System",
                                        "Follow Oneself - 3 min."}));
    // Entry 10, counted from zero, is "Online Referee System" in the list above.
    EXPECT_EQ(gTLY_Menu_Buttons(s)[10].lColor, 0xFACE87);
}

TEST(TallyMasterMenuButtons, ChoicesByState) {
    struct Case {
        const char* sWhat;
        // A plain function pointer is enough, as the lambdas below capture nothing; each one
        // changes only the fields its case is about and leaves the rest at their defaults.
        void (*set)(TallyMasterMenuState&);
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The control value picks the clock command: 0 offers Start, 1 Usurp, 2 Stop and 3 Cede, and
    // an unknown 7 offers none. A junction box, whether on USB or granted over the network,
    // replaces "Online Referee System" by "Reset Referee System". "Automatic Good/No Lift" needs a
    // box, while "Manual Good/No Lift" is offered without one, so that automatic mode can still be
    // left.
    const std::vector<Case> cases{
        {"demonstration",
         [](TallyMasterMenuState& s) { s.bDemo_Mode = true, s.iCompetition_Status = 2; },
         {},
         {"Open Session", "Close Session"}},
        {"no session",
         [](TallyMasterMenuState&) {},
         {"Open Session"},
         {"Technical Officials", "Close Session"}},
        {"three task windows",
         [](TallyMasterMenuState& s) { s.iTask_Window_Count = 3; },
         {},
         {"Launch Task Window"}},
        {"two task windows",
         [](TallyMasterMenuState& s) { s.iTask_Window_Count = 2; },
         {"Launch Task Window"},
         {}},
        {"history shown",
         [](TallyMasterMenuState& s) { s.bSequence_Visible = true; },
         {},
         {"View Lift Sequence"}},
        {"detached notifications",
         [](TallyMasterMenuState& s) { s.bNotification_Shown = true, s.bNotification_Attached = false; },
         {"Hide Notification"},
         {"Detach Notification window"}},
        {"time keeper station",
         [](TallyMasterMenuState& s) { s.iTimeKeeper_Control = 1; },
         {"Usurp Time Keeper"},
         {"Detach TMK window"}},
        {"master keeps time, window shown",
         [](TallyMasterMenuState& s) { s.iTimeKeeper_Control = 2, s.bTimeKeeper_Visible = true; },
         {"Stop Time Keeper"},
         {"Detach TMK window"}},
        {"master keeps time, window hidden",
         [](TallyMasterMenuState& s) { s.iTimeKeeper_Control = 2; },
         {"Stop Time Keeper", "Detach TMK window"},
         {}},
        {"unknown control",
         [](TallyMasterMenuState& s) { s.iTimeKeeper_Control = 7; },
         {},
         {"Start Time Keeper", "Usurp Time Keeper", "Stop Time Keeper", "Cede Time Keeper",
          "Detach TMK window"}},
        {"automatic, no box",
         [](TallyMasterMenuState& s) { s.bAURF = true; },
         {"Manual Good/No Lift", "Online Referee System"},
         {"Reset Referee System", "Automatic Good/No Lift"}},
        {"automatic, box granted",
         [](TallyMasterMenuState& s) { s.bAURF = true, s.bRJB_Network_Enabled = true; },
         {"Manual Good/No Lift", "Reset Referee System"},
         {"Online Referee System"}},
        {"manual, no box",
         [](TallyMasterMenuState&) {},
         {"Online Referee System"},
         {"Automatic Good/No Lift", "Manual Good/No Lift", "Reset Referee System"}},
        {"manual, USB box",
         [](TallyMasterMenuState& s) { s.bRJB_Enabled = true; },
         {"Automatic Good/No Lift", "Reset Referee System"},
         {"Online Referee System"}},
    };
    for (const Case& c : cases) {
        // A new state for each case, so that no field set by an earlier one carries over.
        TallyMasterMenuState s;
        c.set(s);
        const std::vector<MenuButton> b = gTLY_Menu_Buttons(s);
        for (const std::string& sCaption : c.present)
            EXPECT_TRUE(mHas(b, sCaption)) << c.sWhat << ": " << sCaption;
        for (const std::string& sCaption : c.absent)
            EXPECT_FALSE(mHas(b, sCaption)) << c.sWhat << ": " << sCaption;
    }

    TallyMasterMenuState s;
    s.bDemo_Mode = true;
    // In demonstration mode neither session command is offered, so the notification entry moves up
    // to first place.
    EXPECT_EQ(gTLY_Menu_Buttons(s)[0].sCaption, "Show Notification");
    s.iTimeKeeper_Control = 3;
    // Position matters as well as presence: the detach entry must stand directly after the command
    // that gives the clock up.
    EXPECT_EQ(mAfter(gTLY_Menu_Buttons(s), "Cede Time Keeper"), "Detach TMK window");
    s.bAURF = true;
    EXPECT_EQ(mAfter(gTLY_Menu_Buttons(s), "Manual Good/No Lift"), "Online Referee System");
    // The entry offers the value not in use, so 3 minutes now means "2 min." on the button, and
    // the reverse below.
    s.iFollow_Oneself_Minutes = 3;
    EXPECT_EQ(gTLY_Menu_Buttons(s).back().sCaption, "Follow Oneself - 2 min.");
    s.iFollow_Oneself_Minutes = 2;
    EXPECT_EQ(gTLY_Menu_Buttons(s).back().sCaption, "Follow Oneself - 3 min.");
}

class TallyMasterMenu : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // Both tables are emptied before they are filled, so a hook set by an earlier test cannot
        // answer here.
        gNet_Hooks = NetworkHooks{};
        gTLY_Menu_Hooks = TallyMasterMenuHooks{};
        // Stands in for the wait of a modal dialog: it notes the dialog's name and returns, where
        // a real wait would hold the test until somebody closed the window.
        gSet_Modal_Wait_Handler(
            [this](QDialog& d) { log.push_back("modal:" + d.objectName().toStdString()); });
        // Builds a hook that appends its own name to the log. It keeps just the character pointer,
        // which is sound because string literals last for the whole program.
        auto note = [this](const char* s) { return [this, s] { log.push_back(s); }; };
        gTLY_Menu_Hooks.gActivate_Duty_Roster = note("gActivate_Duty_Roster");
        gTLY_Menu_Hooks.gActivate_Network_Status = note("gActivate_Network_Status");
        gTLY_Menu_Hooks.gShow_USB_Devices = note("gShow_USB_Devices");
        gTLY_Menu_Hooks.gStart_TimeKeeper = note("gStart_TimeKeeper");
        gTLY_Menu_Hooks.gStop_TimeKeeper = note("gStop_TimeKeeper");
        gTLY_Menu_Hooks.gTLY_Transmit_Usurp_Request = note("[TKU]");
        gTLY_Menu_Hooks.gTLY_Transmit_Relinquish_Request = note("[TKR]");
        gTLY_Menu_Hooks.gTLY_Transmit_Follow_Oneself_Time = note("[FOS]");
        gNet_Hooks.gTLY_Update_Host_Table_Display = note("gTLY_Update_Host_Table_Display");
        gTLY_Hooks.gActivate_Serial = note("gActivate_Serial");
        gTLY_Hooks.gsMy_Host_IP = [] { return std::string("10.200.0.1"); };
        // Writes the three arguments into the log entry, so a test checks which board was asked
        // for and with which flags.
        gShell_Hooks.gStart_Board = [this](int16_t iTask, bool bAdditional, bool bRestore) {
            log.push_back("gStart_Board(" + std::to_string(iTask) + "," + (bAdditional ? "True" : "False") +
                          "," + (bRestore ? "True" : "False") + ")");
        };
        m = gNew_Window();
        m->gActivate();
        // Activating the window may already have used the hooks, so the log and the recorded calls
        // are emptied and each test sees its own commands alone.
        log.clear();
        fake.clear();
    }
    void TearDown() override {
        // The handlers capture the fixture or a test's local variables, so they must be taken out
        // before those are gone.
        gSet_Modal_Wait_Handler({});
        gSet_Folder_Handler({});
        gTLY_Menu_Hooks = TallyMasterMenuHooks{};
        gNet_Hooks = NetworkHooks{};
        // The keeper of the clock and the junction box flags are globals that decide what the menu
        // offers, so they go back to their neutral values.
        giTimeKeeper_Control = 0;
        gbRJB_Enabled = false;
        gbRJB_Network_Enabled = false;
        ConsoleTest::TearDown();
    }
    std::vector<std::string> mMenu() const {
        std::vector<std::string> captions;
        // Reads the buttons the shared menu window holds at this moment, in their order, so the
        // result must be fetched again after each rebuild.
        for (const QPushButton* b : gfrmMenu().cmdMenu)
            captions.push_back(b->text().toStdString());
        return captions;
    }

    frmTallyMaster* m = nullptr;
    std::vector<std::string> log;
};

TEST_F(TallyMasterMenu, TheMenuButtonOffersTheCommandsOfTheMomentInTheirColours) {
    giSession_Number = 2;
    giCompetition_Status = 1;
    // A box granted over the network is enough to bring the automatic decisions and the referee
    // reset into the list below.
    gbRJB_Network_Enabled = true;
    QTest::mouseClick(m->cmdMenu, Qt::LeftButton);
    frmMenu& menu = gfrmMenu();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.giTask_Slot(), 0);
    EXPECT_EQ(menu.giDelay(), 10);
    EXPECT_EQ(mMenu(),
              (std::vector<std::string>{"Close Session", "Show Notification", "Technical Officials",
                                        "Hide IP Address", "View Network Status", "View USB Devices",
                                        "Launch Task Window", "View Lift Sequence", "Start Time Keeper",
                                        "Set Flag Folder", "Adjust Window Colors", "Automatic Good/No Lift",
                                        "Reset Referee System", "Follow Oneself - 3 min."}));
    // Indices 0, 2 and 12 are "Close Session", "Technical Officials" and "Reset Referee System" in
    // the list just checked.
    EXPECT_EQ(glBack_Color(menu.cmdMenu[0]), 0x00FFFF);
    EXPECT_EQ(glBack_Color(menu.cmdMenu[2]), 0xFF00FF);
    EXPECT_EQ(glBack_Color(menu.cmdMenu[12]), 0xFF00FF);
    gSave_Picture(&menu, "frmMenu_master");

    // Rebuilt at every press: the state changed in between.
    menu.hide();
    giCompetition_Status = 0;
    giSession_Number = 0;
    gbRJB_Network_Enabled = false;
    QTest::mouseClick(m->cmdMenu, Qt::LeftButton);
    EXPECT_EQ(mMenu()[0], "Open Session");
    // The first menu had 14 entries. Without a session "Technical Officials" goes, and without a
    // box "Online Referee System" stands in for two referee entries, which leaves 12.
    EXPECT_EQ(mMenu().size(), 12u);
}

TEST_F(TallyMasterMenu, AChoiceReachesTheWindowThroughTheMenusTimer) {
    QTest::mouseClick(m->cmdMenu, Qt::LeftButton);
    frmMenu& menu = gfrmMenu();
    // The follow-oneself entry is last in the menu, so it can be taken from the back whatever the
    // entries before it.
    QPushButton* follow = menu.cmdMenu.back();
    ASSERT_EQ(follow->text(), "Follow Oneself - 3 min.");
    QTest::mouseClick(follow, Qt::LeftButton);
    EXPECT_EQ(giFollow_Oneself_Minutes, 2); // not before the timer
    // The click only leaves the choice for the timer to carry out. Calling the timer's function
    // here saves the test the real delay.
    gfrmTimers().tmrMenu_Execute_Timer();
    EXPECT_EQ(giFollow_Oneself_Minutes, 3);
    EXPECT_EQ(m->cmd2Minutes->text(), "3 Min.");
    // The menu is built again from the new value, so the same place now offers the way back to 2
    // minutes.
    QTest::mouseClick(m->cmdMenu, Qt::LeftButton);
    EXPECT_EQ(mMenu().back(), "Follow Oneself - 2 min.");
}

TEST_F(TallyMasterMenu, FollowOneselfTime) {
    m->gExecute_Menu_Selection("Follow Oneself - 3 min.");
    EXPECT_EQ(giFollow_Oneself_Minutes, 3);
    EXPECT_EQ(m->cmd2Minutes->text(), "3 Min.");
    // The new time must go out to the others once, and no other hook may be called.
    EXPECT_EQ(log, std::vector<std::string>{"[FOS]"});

    // The master's own Time Keeper window, made and set up by the role's start, follows.
    giMy_Task = 0;
    // Called directly, because the menu's own start hook is a recorder in this fixture and would
    // make no window.
    gStart_TimeKeeper();
    auto* tmk = qobject_cast<frmTimeKeeper*>(gfrmTimeKeeper.data());
    ASSERT_NE(tmk, nullptr) << "the Time Keeper's start made no Time Keeper window";
    m->gExecute_Menu_Selection("Follow Oneself - 2 min.");
    EXPECT_EQ(giFollow_Oneself_Minutes, 2);
    EXPECT_EQ(m->cmd2Minutes->text(), "2 Min.");
    // The two windows word the caption differently, "2 Min." on the master and "2 Minutes" here,
    // but both must follow the same global.
    EXPECT_EQ(tmk->cmd2Minutes->text(), "2 Minutes");
    m->gExecute_Menu_Selection("Follow Oneself - 3 min.");
    EXPECT_EQ(tmk->cmd2Minutes->text(), "3 Minutes");
    // The global is cleared before the delete, so nothing can reach the window through it while it
    // is being destroyed.
    gfrmTimeKeeper = nullptr;
    delete tmk;
}

TEST_F(TallyMasterMenu, Notifications) {
    giMy_Task = 0;
    giSession_Number = 3;
    giCompetition_Status = 2;
    gCURRENT = {test::gAthlete(1, "OSMUNDRE", 195, 220), test::gAthlete(2, "KRESTOVAL", 198, 242)};
    giAthlete_Count = 2;
    gfrmNotification().gInitialize();
    gNotification_Request = NotificationEntry{2, 1, 1, 1, 1, 199};
    // Runs the notification service on the request filled above. The assertion after it makes sure
    // there is an entry in the queue before the window is shown.
    gCall(gServices.gNotify_User);
    ASSERT_FALSE(gfrmNotification().gQueue().gbEmpty());

    m->gExecute_Menu_Selection("Show Notification");
    EXPECT_TRUE(gbNotification_Shown);
    EXPECT_FALSE(m->fraNTF->isHidden());
    m->gExecute_Menu_Selection("Hide Notification");
    EXPECT_FALSE(gbNotification_Shown);
    EXPECT_TRUE(m->fraNTF->isHidden());
    // The notification was hidden just above, so it is shown again before detaching. The master's
    // frame must then vanish because the window stands alone, not because it was already hidden.
    m->gExecute_Menu_Selection("Show Notification");
    m->gExecute_Menu_Selection("Detach Notification window");
    EXPECT_FALSE(gbNotification_Attached);
    EXPECT_TRUE(m->fraNTF->isHidden());
}

TEST_F(TallyMasterMenu, WindowsOfOtherStations) {
    giSession_Number = 0;
    // The menu does not offer this command without a session, yet the command checks for itself
    // and does nothing when it is executed anyway.
    m->gExecute_Menu_Selection("Technical Officials");
    EXPECT_TRUE(log.empty());
    giSession_Number = 4;
    for (const char* s : {"Technical Officials", "View Network Status", "View USB Devices",
                          "Online Referee System", "Reset Referee System"})
        m->gExecute_Menu_Selection(s);
    // Five commands give four log entries: the referee reset goes out through the engine's
    // services, so it is looked for in fake instead.
    EXPECT_EQ(log, (std::vector<std::string>{"gActivate_Duty_Roster", "gActivate_Network_Status",
                                             "gShow_USB_Devices", "gActivate_Serial"}));
    EXPECT_TRUE(fake.called("gREF_Send_Reset"));
}

TEST_F(TallyMasterMenu, ShowingAndHidingTheAddress) {
    EXPECT_TRUE(m->gbShow_IP_Address());
    m->gExecute_Menu_Selection("Hide IP Address");
    EXPECT_FALSE(m->gbShow_IP_Address());
    EXPECT_EQ(m->giMsg_States()[5], -1); // minor message 1 closing
    // Emptied so that the text found after showing the address again must have been written anew
    // and cannot be the old one.
    m->lblMsg[5]->setText("");
    m->gExecute_Menu_Selection("Show IP Address");
    EXPECT_TRUE(m->gbShow_IP_Address());
    EXPECT_EQ(m->giMsg_States()[5], 1);
    EXPECT_EQ(m->lblMsg[5]->text(), "Tally Master: 10.200.0.1");
}

TEST_F(TallyMasterMenu, LaunchingABoard) {
    // One task window is open, which is below the three at which launching is no longer offered.
    giTask_Window_Count = 1;
    m->gExecute_Menu_Selection("Launch Task Window");
    frmMenu& menu = gfrmMenu();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.giDelay(), 10);
    // The launch command opens the same menu window with a second list, and a choice from it comes
    // back through the same gExecute_Menu_Selection.
    EXPECT_EQ(mMenu(), (std::vector<std::string>{"Launch Attempt Board", "Launch Simple Attempt Board",
                                                 "Launch Dynamic Score Board", "Launch Static Score Board",
                                                 "Launch Clock Display", "Launch Decision Lights",
                                                 "Launch Loader Board", "Launch Broadcast Board"}));
    m->gExecute_Menu_Selection("Launch Clock Display");
    m->gExecute_Menu_Selection("Launch Static Score Board");
    // The clock display is task 8 and the static score board task 7; both are started as
    // additional boards and without restoring.
    EXPECT_EQ(log, (std::vector<std::string>{"gStart_Board(8,True,False)", "gStart_Board(7,True,False)"}));
}

TEST_F(TallyMasterMenu, TheClockHandedOverAndBack) {
    // From nobody (0) to the master (2) and back to nobody. No station is involved, so neither
    // "[TKU]" nor "[TKR]" may appear in the log.
    m->gExecute_Menu_Selection("Start Time Keeper");
    EXPECT_EQ(giTimeKeeper_Control, 2);
    EXPECT_TRUE(gbTMK_Panel_Shown);
    EXPECT_FALSE(m->fraTMK->isHidden());
    EXPECT_EQ(log, (std::vector<std::string>{"gStart_TimeKeeper", "gTLY_Update_Host_Table_Display"}));

    log.clear();
    m->gExecute_Menu_Selection("Stop Time Keeper");
    EXPECT_EQ(giTimeKeeper_Control, 0);
    EXPECT_FALSE(gbTMK_Panel_Shown);
    EXPECT_TRUE(m->fraTMK->isHidden());
    EXPECT_TRUE(fake.called("gTMK_Stop_Timer"));
    EXPECT_EQ(log, (std::vector<std::string>{"gStop_TimeKeeper", "gTLY_Update_Host_Table_Display"}));

    // Written by hand as if a Time Keeper station kept the time, which is the condition for
    // usurping it.
    giTimeKeeper_Control = 1;
    log.clear();
    m->gExecute_Menu_Selection("Usurp Time Keeper");
    EXPECT_EQ(giTimeKeeper_Control, 3);
    EXPECT_TRUE(gbTMK_Panel_Shown);
    // The master's own Time Keeper is started before the station is asked to give way, and the
    // host table is redrawn last, when the new keeper is settled.
    EXPECT_EQ(log,
              (std::vector<std::string>{"gStart_TimeKeeper", "[TKU]", "gTLY_Update_Host_Table_Display"}));

    log.clear();
    m->gExecute_Menu_Selection("Cede Time Keeper");
    EXPECT_EQ(giTimeKeeper_Control, 1);
    EXPECT_FALSE(gbTMK_Panel_Shown);
    EXPECT_TRUE(m->fraTMK->isHidden());
    // The reverse order of the usurping: the station is told first, and the master's own Time
    // Keeper stops after that.
    EXPECT_EQ(log, (std::vector<std::string>{"[TKR]", "gStop_TimeKeeper", "gTLY_Update_Host_Table_Display"}));
}

// The menu was built for one keeper of the clock, and its command is carried out half a second
// later: meanwhile a Time Keeper station took the clock, or went. One keeper at a time: the
// command does nothing.
TEST_F(TallyMasterMenu, AHandOverOfTheClockChosenBeforeWhoKeepsTimeChangedDoesNothing) {
    struct Case {
        const char* sCommand;
        int16_t iControl_Now;
    };
    // Each command is paired with a control value under which the menu would not have offered it:
    // Start needs 0, Usurp 1, Stop 2 and Cede 3.
    for (Case c : {Case{"Start Time Keeper", 1}, Case{"Start Time Keeper", 3}, Case{"Usurp Time Keeper", 0},
                   Case{"Stop Time Keeper", 3}, Case{"Cede Time Keeper", 2}, Case{"Cede Time Keeper", 0}}) {
        giTimeKeeper_Control = c.iControl_Now;
        // The panel belongs to control values 2 and 3, where the master itself keeps the time, so
        // the flag is set to agree with each case.
        gbTMK_Panel_Shown = c.iControl_Now >= 2;
        log.clear();
        fake.clear();
        m->gExecute_Menu_Selection(c.sCommand);
        EXPECT_EQ(giTimeKeeper_Control, c.iControl_Now) << c.sCommand << " with " << c.iControl_Now;
        EXPECT_EQ(gbTMK_Panel_Shown, c.iControl_Now >= 2) << c.sCommand << " with " << c.iControl_Now;
        // Neither a hook nor an outward call may be used: a refused command must leave no trace,
        // at this station or at others.
        EXPECT_TRUE(log.empty()) << c.sCommand << " with " << c.iControl_Now;
        EXPECT_TRUE(fake.calls.empty()) << c.sCommand << " with " << c.iControl_Now;
    }
}

// "Stop Time Keeper" and "Cede Time Keeper" within the delay after a decision: the master's clock
// is set for the athlete up before it is given up (to nobody, or to the station, which resumes in
// the state of the clock so set), not dropped with the pending setting.
TEST_F(TallyMasterMenu, GivingTheClockUpWithinTheDelayMakesTheSettingFirst) {
    giMy_Task = 0;
    test::FakeTimeKeeper tmk("tmk", log);
    gfrmTimeKeeper = &tmk;
    // Athlete 7 was up, and is again: he follows himself.
    gCURRENT.assign(1, AthleteRecord{});
    gCURRENT[0].iStart_Number = 7;
    gLift_Sequence.assign(1, LiftSequenceRecord{});
    gLift_Sequence[0].iStart_Number = 7;
    giCompetition_Status = 2;
    struct Case {
        const char* sCommand;
        int16_t iControl;
        const char* sHanded_Over; // what follows the setting
    };
    for (Case c : {Case{"Stop Time Keeper", 2, "gStop_TimeKeeper"}, Case{"Cede Time Keeper", 3, "[TKR]"}}) {
        giTimeKeeper_Control = c.iControl;
        gbClock_Is_Attempt_Clock = true;
        gbClock_Running = false;
        // This does not set the clock yet; it starts the delay timer and leaves the setting
        // pending, as the assertion below confirms before the command is given.
        gSet_Clock(5);
        ASSERT_TRUE(tmk.tmrClock_Set_Delay->isActive());
        log.clear();
        m->gExecute_Menu_Selection(c.sCommand);
        ASSERT_GE(log.size(), 2u) << c.sCommand;
        // The athlete follows himself, so the clock is set to the follow-oneself time of 2
        // minutes. The entry must be the first in the log, ahead of the hand-over.
        EXPECT_EQ(log[0], "tmk:gSet_Countdown_Clock(2,0,2,0)") << c.sCommand;
        EXPECT_EQ(log[1], c.sHanded_Over) << c.sCommand;
        // The timer must be stopped and the debt cleared; otherwise the same setting would be made
        // again later, on a clock the master no longer keeps.
        EXPECT_FALSE(tmk.tmrClock_Set_Delay->isActive()) << c.sCommand;
        EXPECT_FALSE(gbClock_Setting_Owed) << c.sCommand;
    }
    // tmk is a local object, so the global pointer must be cleared before the test returns and
    // destroys it.
    gfrmTimeKeeper = nullptr;
    gCURRENT.clear();
    gLift_Sequence.clear();
}

TEST_F(TallyMasterMenu, DetachingTheTimeKeeperWindow) {
    std::vector<std::string> tmk_log;
    auto* tmk = new test::FakeTimeKeeper("tmk", tmk_log);
    gfrmTimeKeeper = tmk;
    giTimeKeeper_Control = 2;
    gbTMK_Panel_Shown = true;
    // The flags were written directly, so the layout is run once to bring the panel into view;
    // without it the check that detaching hides it would prove nothing.
    m->gAdjust_Display_Size_Parameters();
    ASSERT_FALSE(m->fraTMK->isHidden());
    m->gExecute_Menu_Selection("Detach TMK window");
    EXPECT_EQ(tmk_log, std::vector<std::string>{"tmk:gActivate"});
    EXPECT_TRUE(tmk->isVisible());
    EXPECT_TRUE(gbTMK_Window_Detached);
    EXPECT_TRUE(m->fraTMK->isHidden());
    // Detaching changes where the clock is shown and not who keeps it, so Stop must still be
    // offered. The detach entry is gone because the window is now visible.
    QTest::mouseClick(m->cmdMenu, Qt::LeftButton);
    const std::vector<std::string> captions = mMenu();
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Stop Time Keeper"), captions.end());
    EXPECT_EQ(std::find(captions.begin(), captions.end(), "Detach TMK window"), captions.end());
    gfrmTimeKeeper = nullptr;
    delete tmk;
}

TEST_F(TallyMasterMenu, TheFlagFolder) {
    std::vector<QString> prompts;
    // Answers in place of the folder dialog and notes the prompt and the starting folder. It holds
    // prompts by reference, so TearDown has to remove it.
    gSet_Folder_Handler([&](const FolderRequest& r) {
        prompts.push_back(r.sPrompt + "|" + r.sInitial_Folder);
        return QString("/srv/flags");
    });
    gsFlag_Folder = "/old/flags/";
    m->gExecute_Menu_Selection("Set Flag Folder");
    // The dialog's answer has no closing slash, and the command adds one, so the stored folder can
    // be put directly in front of a file name.
    EXPECT_EQ(gsFlag_Folder, "/srv/flags/");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Select Folder with Flag Images|/old/flags/");
    // Cancelled: the folder stays as it was.
    gSet_Folder_Handler([](const FolderRequest&) { return QString(); });
    m->gExecute_Menu_Selection("Set Flag Folder");
    EXPECT_EQ(gsFlag_Folder, "/srv/flags/");
}

TEST_F(TallyMasterMenu, ColoursAndAutomaticDecisions) {
    TaskWindow* owner = nullptr;
    // Keeps the window the dialog is opened for: the master must pass itself, so that its own
    // colours are the ones adjusted.
    gTLY_Hooks.gActivate_Color_Dialog = [&](TaskWindow* w) { owner = w; };
    m->gExecute_Menu_Selection("Adjust Window Colors");
    EXPECT_EQ(owner, m);

    m->gExecute_Menu_Selection("Automatic Good/No Lift");
    EXPECT_TRUE(gbAURF);
    // The label tells the operator that decisions are automatic, so it must appear and disappear
    // together with the flag.
    EXPECT_FALSE(m->lblAutomaticReferee->isHidden());
    m->gExecute_Menu_Selection("Manual Good/No Lift");
    EXPECT_FALSE(gbAURF);
    EXPECT_TRUE(m->lblAutomaticReferee->isHidden());
}

TEST_F(TallyMasterMenu, TheLiftHistoryOpens) {
    m->gExecute_Menu_Selection("View Lift Sequence");
    // gfrmSequence_If_Loaded reports the window without making one, so a result here shows that
    // the command itself created it.
    ASSERT_NE(gfrmSequence_If_Loaded(), nullptr);
    EXPECT_TRUE(gfrmSequence_If_Loaded()->isVisible());
    EXPECT_EQ(log, std::vector<std::string>{"modal:frmSequence"});
}

TEST_F(TallyMasterMenu, SessionCommandsDoNothingInDemonstrationMode) {
    gbDemo_Mode = true;
    // Outside demonstration mode this session could be closed, so it is the mode alone that must
    // stop both commands. The session number and the transfer window show that neither got
    // started.
    giSession_Number = 99;
    giCompetition_Status = 1;
    m->gExecute_Menu_Selection("Close Session");
    m->gExecute_Menu_Selection("Open Session");
    EXPECT_EQ(giSession_Number, 99);
    EXPECT_EQ(gfrmTransfer_If_Loaded(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(TallyMasterMenu, AnyOtherCaptionDoesNothing) {
    const int16_t iControl = giTimeKeeper_Control;
    // A trailing space, another case and an empty text: commands are matched by the exact caption,
    // so none of the three may be taken for a near neighbour.
    m->gExecute_Menu_Selection("Start Time Keeper ");
    m->gExecute_Menu_Selection("open session");
    m->gExecute_Menu_Selection("");
    EXPECT_EQ(giTimeKeeper_Control, iControl);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(gfrmTransfer_If_Loaded(), nullptr);
}

} // namespace
} // namespace ty
