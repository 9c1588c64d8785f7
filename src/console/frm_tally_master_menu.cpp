// The master window's command menu: mLoad_Menu fills the shared pop-up menu with the commands
// that apply now, and gExecute_Menu_Selection carries out the one chosen.

#include "console/frm_tally_master_menu.h"

#include <string_view>
#include <utility>

#include "console/frm_lift_history.h"
#include "console/frm_notification.h"
#include "console/frm_session_manager.h"
#include "console/frm_tally_master.h"
#include "console/unsaved_files_question.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "platform/program_windows.h"
#include "shell/clock_setting.h"
#include "shell/error_trap.h"
#include "shell/frm_menu.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/shared_utilities.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_placement.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_window.h"

namespace ty {

namespace {

// A clock hand-over is offered for one value of who keeps time; carried out after the menu's
// delay it applies only while that value still holds.
bool mbClock_Command_Stale(const std::string& sSelection) {
    static constexpr std::pair<std::string_view, int16_t> kOffered_With[] = {
        {"Start Time Keeper", 0}, {"Usurp Time Keeper", 1}, {"Stop Time Keeper", 2}, {"Cede Time Keeper", 3}};
    // "Stop Time Keeper" is offered at 2; if the value has become 0 by the time it is carried out,
    // the answer is true and the command is dropped. A caption not in the table is never stale.
    // The pairs must agree with the switch in gTLY_Menu_Buttons.
    for (const auto& [sCommand, iControl] : kOffered_With)
        if (sSelection == sCommand)
            return giTimeKeeper_Control != iControl;
    return false;
}

} // namespace

// Works from the passed state alone and reads no globals, so the same state gives the same
// buttons. The captions are also the keys gExecute_Menu_Selection compares with: a caption changed
// here must be changed there, or its command falls through to the launch captions.
std::vector<MenuButton> gTLY_Menu_Buttons(const TallyMasterMenuState& s) {
    std::vector<MenuButton> b;
    if (!s.bDemo_Mode)
        b.push_back({s.iCompetition_Status != 0 ? "Close Session" : "Open Session", 0x00FFFF});
    b.push_back({s.bNotification_Shown ? "Hide Notification" : "Show Notification", 0xC0FFC0});
    if (s.iSession_Number > 0)
        b.push_back({"Technical Officials", 0xFF00FF});
    // A hidden notification cannot be detached: it has to be shown first, and once it is detached
    // the command goes away.
    if (s.bNotification_Shown && s.bNotification_Attached)
        b.push_back({"Detach Notification window", 0xC0FFC0});
    b.push_back({s.bShow_IP_Address ? "Hide IP Address" : "Show IP Address", 0xFFFF00});
    b.push_back({"View Network Status", 0xFFFF00});
    b.push_back({"View USB Devices", 0xFFFF00});
    // With three task windows open no further one is offered.
    if (s.iTask_Window_Count < 3)
        b.push_back({"Launch Task Window", 0x00FFFF});
    if (!s.bSequence_Visible)
        b.push_back({"View Lift Sequence", 0xFF00FF});
    // At most one clock command is offered, by who keeps time: 0 nobody, 1 the Time Keeper
    // station, 2 the master by its own start, 3 the master after taking the clock from the
    // station.
    switch (s.iTimeKeeper_Control) {
    case 0:
        b.push_back({"Start Time Keeper", 0x00FF00});
        break;
    case 1:
        b.push_back({"Usurp Time Keeper", 0x00FF00});
        break;
    case 2:
        b.push_back({"Stop Time Keeper", 0x00FF00});
        break;
    case 3:
        b.push_back({"Cede Time Keeper", 0x00FFFF});
        break;
    default:
        break;
    }
    // Only of use while the master keeps time itself and its Time Keeper window is not on the
    // screen.
    if ((s.iTimeKeeper_Control == 2 || s.iTimeKeeper_Control == 3) && !s.bTimeKeeper_Visible)
        b.push_back({"Detach TMK window", 0x00FF00});
    b.push_back({"Set Flag Folder", 0x00FFFF});
    b.push_back({"Adjust Window Colors", 0x00A5FF});
    const bool bJunction_Box = s.bRJB_Enabled || s.bRJB_Network_Enabled;
    // Manual is offered whenever automatic is on, even without a junction box, so that automatic
    // can always be left. Automatic is offered only with a box, enabled directly or over the
    // network.
    if (s.bAURF)
        b.push_back({"Manual Good/No Lift", 0xFFFFFF});
    else if (bJunction_Box)
        b.push_back({"Automatic Good/No Lift", 0xFFFFFF});
    if (bJunction_Box)
        b.push_back({"Reset Referee System", 0xFF00FF});
    else
        b.push_back({"Online Referee System", 0xFACE87});
    // The caption names the value the command will set, not the present one: at 2 minutes it
    // offers 3, and at any other value it offers 2.
    if (s.iFollow_Oneself_Minutes == 2)
        b.push_back({"Follow Oneself - 3 min.", 0xFFFF00});
    else
        b.push_back({"Follow Oneself - 2 min.", 0xFFFF00});
    return b;
}

void frmTallyMaster::mLoad_Menu() {
    // The pop-up menu is shared, so the buttons of its last use are removed before the present
    // ones are added. The state is copied from the globals once, and gTLY_Menu_Buttons decides
    // from that copy.
    gTrap("frmTallyMaster: mLoad_Menu", [this] {
        frmMenu& menu = gfrmMenu();
        menu.gRemove_All_Buttons();
        TallyMasterMenuState s;
        s.bDemo_Mode = gbDemo_Mode;
        s.iCompetition_Status = giCompetition_Status;
        s.bNotification_Shown = gbNotification_Shown;
        s.bNotification_Attached = gbNotification_Attached;
        s.iSession_Number = giSession_Number;
        s.bShow_IP_Address = mbShow_IP_Address;
        s.iTask_Window_Count = giTask_Window_Count;
        // A window that is not loaded counts as not visible, so the null pointer is tested before
        // isVisible. The Time Keeper window below is treated the same way.
        const frmSequence* sequence = gfrmSequence_If_Loaded();
        s.bSequence_Visible = sequence && sequence->isVisible();
        s.iTimeKeeper_Control = giTimeKeeper_Control;
        s.bTimeKeeper_Visible = gfrmTimeKeeper && gfrmTimeKeeper->isVisible();
        s.bAURF = gbAURF;
        s.bRJB_Enabled = gbRJB_Enabled;
        s.bRJB_Network_Enabled = gbRJB_Network_Enabled;
        s.iFollow_Oneself_Minutes = giFollow_Oneself_Minutes;
        for (const MenuButton& button : gTLY_Menu_Buttons(s))
            menu.gAdd_Button(button.sCaption, button.lColor);
    });
}

// The caption must agree with giFollow_Oneself_Minutes, because that is what cmd2Minutes_Click
// sets on the clock.
void frmTallyMaster::mSet_Follow_Oneself() {
    gTrap("frmTallyMaster: mSet_Follow_Oneself",
          [this] { cmd2Minutes->setText(giFollow_Oneself_Minutes == 3 ? "3 Min." : "2 Min."); });
}

// The common last step of the four clock commands. Call it after giTimeKeeper_Control and the
// panel flags have their new values, so that the layout and the host table are brought up to date
// with these.
void frmTallyMaster::mClock_Handed_Over() {
    gAdjust_Display_Size_Parameters();
    gCall(gNet_Hooks.gTLY_Update_Host_Table_Display);
}

// Finds the command by its caption. Because it runs after the menu's delay, some conditions the
// menu was built on are tested again here, such as demonstration mode, the session number and who
// keeps time.
void frmTallyMaster::gExecute_Menu_Selection(const std::string& sSelection) {
    gTrap("frmTallyMaster: gExecute_Menu_Selection", [&] {
        const std::string& s = sSelection;
        if (s == "Open Session") {
            // Demonstration mode reads and writes no session file.
            if (!gbDemo_Mode)
                gfrmTransfer().gActivate();
        } else if (s == "Close Session") {
            // A close that kept the session open, or whose wait for the folder was given up, ends
            // there: the session manager would wait on the same folder at once.
            if (!gbDemo_Mode && gbMay_Drop_Unsaved_Files(SavesDropped::Session_Close, this) &&
                gTLY_Close_Session())
                gfrmTransfer().gActivate();
        } else if (s == "Show Notification" || s == "Hide Notification") {
            // Both captions share this branch: the flag takes its new value first, then the window
            // is told to follow it.
            gbNotification_Shown = s == "Show Notification";
            gfrmNotification().gShow_Notification();
        } else if (s == "Detach Notification window") {
            // The flag is cleared before the window is set up again and shown, so that both steps
            // run with it detached.
            gbNotification_Attached = false;
            gfrmNotification().gInitialize();
            gfrmNotification().gShow_Notification();
        } else if (s == "Technical Officials") {
            if (giSession_Number > 0)
                gCall(gTLY_Menu_Hooks.gActivate_Duty_Roster);
        } else if (s == "Show IP Address") {
            // Without the hook the address is empty, and the message is just "Tally Master: ".
            const std::string sIP = gTLY_Hooks.gsMy_Host_IP ? gTLY_Hooks.gsMy_Host_IP() : std::string();
            gMsg_Update_Display(1, "Tally Master: " + sIP, false);
            mbShow_IP_Address = true;
        } else if (s == "Hide IP Address") {
            gMsg_Update_Display(1, "", true);
            mbShow_IP_Address = false;
        } else if (s == "View Network Status") {
            gCall(gTLY_Menu_Hooks.gActivate_Network_Status);
        } else if (s == "View USB Devices") {
            gCall(gTLY_Menu_Hooks.gShow_USB_Devices);
        } else if (s == "Launch Task Window") {
            // Puts the launch commands into the same pop-up menu and opens it again. The caption
            // chosen there comes back to this method and ends in the last branch.
            gLoad_Launch_SubMenu();
            gfrmMenu().gActivate(miTask_Position, 10);
        } else if (s == "View Lift Sequence") {
            gfrmSequence().gActivate();
        } else if (mbClock_Command_Stale(s)) {
            // Who keeps time changed between the menu and its command (a Time Keeper station
            // took the clock or went): one keeper at a time, so the command no longer applies.
        } else if (s == "Start Time Keeper") {
            // The master is made the keeper before its window is started, and the layout is
            // adjusted last, when the panel flags are set.
            giTimeKeeper_Control = 2;
            gCall(gTLY_Menu_Hooks.gStart_TimeKeeper);
            gbTMK_Panel_Shown = true;
            mbClock_Shrunk = false;
            mClock_Handed_Over();
        } else if (s == "Stop Time Keeper") {
            // The timer is stopped and the owed setting made while the control value is still 2
            // and the Time Keeper has not yet been shut down. Changing the value first would have
            // both happen with nobody keeping time.
            gCall(gServices.gTMK_Stop_Timer);
            // Nobody keeps time after this: a setting still owed the athlete up is made before.
            gMake_Owed_Clock_Setting();
            giTimeKeeper_Control = 0;
            gCall(gTLY_Menu_Hooks.gStop_TimeKeeper);
            gbTMK_Panel_Shown = false;
            mbClock_Shrunk = false;
            mClock_Handed_Over();
        } else if (s == "Usurp Time Keeper") {
            // The master's own Time Keeper is started before the station is asked to give way.
            // mbClock_Shrunk is left alone here, unlike in the other three clock commands.
            giTimeKeeper_Control = 3;
            gCall(gTLY_Menu_Hooks.gStart_TimeKeeper);
            gCall(gTLY_Menu_Hooks.gTLY_Transmit_Usurp_Request);
            gbTMK_Panel_Shown = true;
            mClock_Handed_Over();
        } else if (s == "Cede Time Keeper") {
            // The station resumes in the state the master's clock is in: a setting still owed the
            // athlete up is made before, and the station, which shows the master's clock, has it.
            gMake_Owed_Clock_Setting();
            giTimeKeeper_Control = 1;
            // The request carries the clock state, so it is sent before the master's own Time
            // Keeper is stopped.
            gCall(gTLY_Menu_Hooks.gTLY_Transmit_Relinquish_Request);
            gCall(gTLY_Menu_Hooks.gStop_TimeKeeper);
            gbTMK_Panel_Shown = false;
            mbClock_Shrunk = false;
            mClock_Handed_Over();
        } else if (s == "Detach TMK window") {
            if (gfrmTimeKeeper) {
                gfrmTimeKeeper->gActivate();
                gShow_In_Front(gfrmTimeKeeper);
            }
            // Set, and the layout adjusted, even when there was no Time Keeper window to bring
            // forward.
            gbTMK_Window_Detached = true;
            gAdjust_Display_Size_Parameters();
        } else if (s == "Set Flag Folder") {
            gSet_Flag_Folder();
        } else if (s == "Adjust Window Colors") {
            mActivate_ColorAdjust_Form();
        } else if (s == "Automatic Good/No Lift" || s == "Manual Good/No Lift") {
            // One comparison serves both captions: choosing the automatic one sets the flag, the
            // manual one clears it, and the next menu then offers the opposite.
            gbAURF = s == "Automatic Good/No Lift";
            gAdjust_Buttons();
        } else if (s == "Reset Referee System") {
            gCall(gServices.gREF_Send_Reset);
        } else if (s == "Online Referee System") {
            gCall(gTLY_Hooks.gActivate_Serial);
        } else if (s == "Follow Oneself - 2 min." || s == "Follow Oneself - 3 min.") {
            // The new value is stored first because the button caption and the call to the Time
            // Keeper window below read it. The station is told last.
            giFollow_Oneself_Minutes = s == "Follow Oneself - 2 min." ? 2 : 3;
            mSet_Follow_Oneself();
            if (TimeKeeperWindow* tmk = gTime_Keeper_Window())
                tmk->gSet_Follow_Oneself_Time(giFollow_Oneself_Minutes);
            gCall(gTLY_Menu_Hooks.gTLY_Transmit_Follow_Oneself_Time);
        } else {
            // The launch sub-menu's captions; any other caption starts nothing.
            gbLaunch_Task_Window(s);
        }
    });
}

} // namespace ty
