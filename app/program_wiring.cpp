/*
 * Runs the wiring steps in a set order and then checks that no entry of the hook tables was left
 * empty. The tables are global and consist of callables that the rest of the program calls without
 * knowing who filled them. Size checks at build time tie the number of members in each table to
 * the lists used at run time. Those lists give the names of empty entries, and a single empty one
 * is enough to stop the start-up with a message. The check has a meaning only after the wiring has
 * run.
 */
#include "app/program_wiring.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

#include "app/wiring.h"
#include "attempt_boards/board_hooks.h"
#include "cards/card_access.h"
#include "console/frm_tally_master_menu.h"
#include "data_folder/data_folder_hooks.h"
#include "data_folder/data_folder_lock.h"
#include "displays/display_hooks.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_services.h"
#include "network/client_hooks.h"
#include "officials_consoles/jury_hooks.h"
#include "officials_consoles/marshal_hooks.h"
#include "platform/message_box.h"
#include "platform/standard_error.h"
#include "shell/network_hooks.h"
#include "shell/role_windows.h"
#include "shell/shell_hooks.h"
#include "shell/tally_master_state.h"
#include "shell/time_keeper_hooks.h"

namespace ty {

// main calls this after the QApplication is built and before Main(), so the steps are in place
// when the program proper begins. The wiring functions store callables for later use; a step may
// therefore refer to a window that does not exist yet. A new wiring function has to be called from
// here, or its members stay empty and gbWiring_Complete refuses the start.
void gWire_Program() {
    // The engine's way into the data folder, before anything asks for the folder.
    gInstall_Data_Folder();
    // Sets the engine's error box, message, clock and task slot steps. The start-up check does not
    // rely on them: it calls the message box directly.
    gWire_Engine_Services();
    gWire_Role_Windows();
    // Must stand before gWire_Client_Network, which copies gShell_Hooks.gTLY_Deactivate_Network
    // and extends it. In the reverse order the copy would be taken of an empty member, and this
    // call would then overwrite the extended step, so that ending the master's network would leave
    // its window open.
    gWire_Network_Master();
    gWire_Master_Console();
    gWire_Board_Roles();
    gWire_Officials_Roles();
    gWire_Shell_Windows();
    // Several steps share one table. gTLY_Hooks, for example, gets its card members here,
    // gShow_Awards from gWire_Admin and gActivate_Serial from gWire_Devices. Each of these assigns
    // single members; assigning a whole table at once would wipe out what earlier steps had put
    // there.
    gWire_Athlete_Card();
    gWire_Time_Keeper();
    gWire_Jury();
    // Needs the master's network steps in place, as it builds on one of them. It is meant to run
    // once per start: a repeat would wrap the already extended step again and close the window
    // twice.
    gWire_Client_Network();
    gWire_Marshal();
    // Sets the duty roster step for the master's menu and copies it to the Jury's table in the
    // same function. A step placed after this one that replaced the menu's member would leave the
    // Jury with the earlier copy.
    gWire_Admin();
    gWire_Devices();
}

namespace {

// Every member of a table is a std::function, all of one size: a member added to a table but
// not to its list here fails the build.
constexpr std::size_t kMember = sizeof(std::function<void()>);
// The factor is the number of entries in the gServices list of gsUnwired_Members. Where a
// std::function takes 32 bytes, 63 members make 2016; a 64th makes 2048, the comparison fails and
// the build stops with this text. Add the new member to the list first and then raise the number,
// for the compiler compares only the size with the number and does not count the list.
static_assert(sizeof(EngineServices) == 63 * kMember,
              "EngineServices has a member missing from the list below");
// Counts the entries of the gShell_Hooks list. The members' signatures differ, some with arguments
// and one or more with a result, but the size of a std::function does not depend on its signature
// in the common libraries, so one unit fits them.
static_assert(sizeof(ShellHooks) == 41 * kMember, "ShellHooks has a member missing from the list below");
// A removed member is caught as well: with nine members left the size falls short of ten units,
// and both the list entry and the number have to go down.
static_assert(sizeof(NetworkHooks) == 10 * kMember, "NetworkHooks has a member missing from the list below");
static_assert(sizeof(ClientHooks) == 10 * kMember, "ClientHooks has a member missing from the list below");
// A member that is no std::function, such as a flag or a plain pointer, would break the multiple
// of kMember. It would need a term of its own, as DataFolderRoom has below.
static_assert(sizeof(TallyMasterHooks) == 13 * kMember,
              "TallyMasterHooks has a member missing from the list below");
static_assert(sizeof(TallyMasterMenuHooks) == 8 * kMember,
              "TallyMasterMenuHooks has a member missing from the list below");
static_assert(sizeof(CardHooks) == 3 * kMember, "CardHooks has a member missing from the list below");
static_assert(sizeof(MarshalHooks) == 2 * kMember, "MarshalHooks has a member missing from the list below");
static_assert(sizeof(TimeKeeperHooks) == 6 * kMember,
              "TimeKeeperHooks has a member missing from the list below");
static_assert(sizeof(JuryHooks) == 7 * kMember, "JuryHooks has a member missing from the list below");
static_assert(sizeof(BoardHooks) == 2 * kMember, "BoardHooks has a member missing from the list below");
// These five are the members that create the role windows; the matching list is the last one in
// gsUnwired_Members.
static_assert(sizeof(RoleWindowHooks) == 5 * kMember,
              "RoleWindowHooks has a member missing from the list below");
static_assert(sizeof(DisplayHooks) == 1 * kMember, "DisplayHooks has a member missing from the list below");
static_assert(sizeof(DataFolderHooks) == 1 * kMember,
              "DataFolderHooks has a member missing from the list below");
// Nine members are std::function and the tenth, fCall_Answered, has the type FileCallAnswered, so
// its size is added separately. With 32 bytes for a function and 8 for that type the sum is 9 * 32
// + 8 = 296. A further member of either kind changes the total and stops the build.
static_assert(sizeof(DataFolderRoom) == 9 * kMember + sizeof(FileCallAnswered),
              "DataFolderRoom has a member missing from the list below");

// Appends the name of each unfilled member to sEmpty, joined to its table's name with a dot: for
// the table gNet_Hooks and the pair {"gUpdate_Roster", false} it adds "gNet_Hooks.gUpdate_Roster".
// Filled members add nothing. Entries already in sEmpty are kept, which lets one vector collect
// the gaps of all the tables in the order of the calls.
void mAdd(std::vector<std::string>& sEmpty, const char* sTable,
          std::initializer_list<std::pair<const char*, bool>> members) {
    // The names arrive as pointers to string literals and are copied into strings only for the
    // gaps. The flags were worked out when the list was built, so a table changed after that is
    // not seen here.
    for (const auto& [sMember, bFilled] : members)
        if (!bFilled)
            sEmpty.push_back(std::string(sTable) + "." + sMember);
}

} // namespace

// Tells which members are empty at the moment of the call, as "table.member" names; an empty
// result means that each listed member holds something to call. It has to run after gWire_Program,
// since before that the unfilled members would be reported as gaps. It sees whether a member is
// filled, not whether it was given the right step.
std::vector<std::string> gsUnwired_Members() {
    std::vector<std::string> s;
    // A std::function converts to bool only explicitly, hence the cast on each entry; it is true
    // when the function holds a target. An empty one throws std::bad_function_call when called,
    // perhaps well into a session, so the gap is looked for at start-up. Name and member are
    // written out separately in each entry and must be kept the same, or the message would point
    // to the wrong step.
    mAdd(s, "gServices",
         {
             {"gShow_Error_Box", static_cast<bool>(gServices.gShow_Error_Box)},
             {"gWithdraw_Error_Box", static_cast<bool>(gServices.gWithdraw_Error_Box)},
             {"gNow", static_cast<bool>(gServices.gNow)},
             {"gBeep", static_cast<bool>(gServices.gBeep)},
             {"gInitialize_Station_Globals", static_cast<bool>(gServices.gInitialize_Station_Globals)},
             {"gCopy_Current_to_Display", static_cast<bool>(gServices.gCopy_Current_to_Display)},
             {"gStart_Delay_Timer", static_cast<bool>(gServices.gStart_Delay_Timer)},
             {"gStop_Board_Change_Delay", static_cast<bool>(gServices.gStop_Board_Change_Delay)},
             {"gUpdate_SBS_ATT", static_cast<bool>(gServices.gUpdate_SBS_ATT)},
             {"gUpdate_My_Time_Displays", static_cast<bool>(gServices.gUpdate_My_Time_Displays)},
             {"gUpdate_My_Decision_Displays", static_cast<bool>(gServices.gUpdate_My_Decision_Displays)},
             {"gSet_Clock", static_cast<bool>(gServices.gSet_Clock)},
             {"gStart_Clock_Start_Disable", static_cast<bool>(gServices.gStart_Clock_Start_Disable)},
             {"gStop_Clock_Start_Disable", static_cast<bool>(gServices.gStop_Clock_Start_Disable)},
             {"gMsg_Update_Challenge", static_cast<bool>(gServices.gMsg_Update_Challenge)},
             {"gMsg_Update_TLY_Tech_Stop", static_cast<bool>(gServices.gMsg_Update_TLY_Tech_Stop)},
             {"gTLY_Msg_Update_Display", static_cast<bool>(gServices.gTLY_Msg_Update_Display)},
             {"gNotify_User", static_cast<bool>(gServices.gNotify_User)},
             {"gClear_Old_Notifications", static_cast<bool>(gServices.gClear_Old_Notifications)},
             {"gSet_Challenge_Button", static_cast<bool>(gServices.gSet_Challenge_Button)},
             {"gAdjust_Buttons", static_cast<bool>(gServices.gAdjust_Buttons)},
             {"gMinimize_Card", static_cast<bool>(gServices.gMinimize_Card)},
             {"gTLY_Show_Message", static_cast<bool>(gServices.gTLY_Show_Message)},
             {"gWithdraw_Message", static_cast<bool>(gServices.gWithdraw_Message)},
             {"gPending_Saves_Changed", static_cast<bool>(gServices.gPending_Saves_Changed)},
             {"gUnsaved_Files_Changed", static_cast<bool>(gServices.gUnsaved_Files_Changed)},
             {"gTMK_Stop_Timer", static_cast<bool>(gServices.gTMK_Stop_Timer)},
             {"gTMK_Adjust_Buttons", static_cast<bool>(gServices.gTMK_Adjust_Buttons)},
             {"gTMK_Msg_Update_Display", static_cast<bool>(gServices.gTMK_Msg_Update_Display)},
             {"giTask_in_Slot", static_cast<bool>(gServices.giTask_in_Slot)},
             {"gClear_Board", static_cast<bool>(gServices.gClear_Board)},
             {"gClose_Slave_Session", static_cast<bool>(gServices.gClose_Slave_Session)},
             {"gTask_Msg_Update_Display", static_cast<bool>(gServices.gTask_Msg_Update_Display)},
             {"giHost_Table_Count", static_cast<bool>(gServices.giHost_Table_Count)},
             {"gTLY_Transmit_to_CLIENT", static_cast<bool>(gServices.gTLY_Transmit_to_CLIENT)},
             {"gbTLY_Send_to_DIR", static_cast<bool>(gServices.gbTLY_Send_to_DIR)},
             {"gTLY_Transmit_Attempt_Taken", static_cast<bool>(gServices.gTLY_Transmit_Attempt_Taken)},
             {"gTLY_Transmit_Update_to_MAR", static_cast<bool>(gServices.gTLY_Transmit_Update_to_MAR)},
             {"gTLY_Transmit_Athlete_to_All_Clients",
              static_cast<bool>(gServices.gTLY_Transmit_Athlete_to_All_Clients)},
             {"gTLY_Transmit_Sequence_Update", static_cast<bool>(gServices.gTLY_Transmit_Sequence_Update)},
             {"gTLY_Transmit_Sequence_Create", static_cast<bool>(gServices.gTLY_Transmit_Sequence_Create)},
             {"gTLY_Close_Session_on_All_Clients",
              static_cast<bool>(gServices.gTLY_Close_Session_on_All_Clients)},
             {"gTLY_Transmit_TMK_Caught_Napping",
              static_cast<bool>(gServices.gTLY_Transmit_TMK_Caught_Napping)},
             {"gTLY_Transmit_Clock_Starts", static_cast<bool>(gServices.gTLY_Transmit_Clock_Starts)},
             {"gTLY_Transmit_Clock_Stops", static_cast<bool>(gServices.gTLY_Transmit_Clock_Stops)},
             {"gTLY_Transmit_Force_Clock_Stop", static_cast<bool>(gServices.gTLY_Transmit_Force_Clock_Stop)},
             {"gTLY_Transmit_Set_New_Clock", static_cast<bool>(gServices.gTLY_Transmit_Set_New_Clock)},
             {"gTLY_Transmit_Athlete_Change", static_cast<bool>(gServices.gTLY_Transmit_Athlete_Change)},
             {"gTLY_Transmit_Weight_Change", static_cast<bool>(gServices.gTLY_Transmit_Weight_Change)},
             {"gTLY_Transmit_New_Athlete", static_cast<bool>(gServices.gTLY_Transmit_New_Athlete)},
             {"gTLY_Transmit_New_Weight", static_cast<bool>(gServices.gTLY_Transmit_New_Weight)},
             {"gTLY_Transmit_Clock_Time", static_cast<bool>(gServices.gTLY_Transmit_Clock_Time)},
             {"gTLY_Transmit_Referee_Decision", static_cast<bool>(gServices.gTLY_Transmit_Referee_Decision)},
             {"gTLY_Transmit_Session_Status", static_cast<bool>(gServices.gTLY_Transmit_Session_Status)},
             {"gTLY_Transmit_Session_to_All_Clients",
              static_cast<bool>(gServices.gTLY_Transmit_Session_to_All_Clients)},
             {"gTLY_Transmit_Tech_Stop", static_cast<bool>(gServices.gTLY_Transmit_Tech_Stop)},
             {"gTLY_Transmit_Shutdown", static_cast<bool>(gServices.gTLY_Transmit_Shutdown)},
             {"gREF_Send_Reset", static_cast<bool>(gServices.gREF_Send_Reset)},
             {"gBegin_Send_Burst", static_cast<bool>(gServices.gBegin_Send_Burst)},
             {"gEnd_Send_Burst", static_cast<bool>(gServices.gEnd_Send_Burst)},
             {"gCLIENT_Transmit_to_TLY", static_cast<bool>(gServices.gCLIENT_Transmit_to_TLY)},
             {"gMAR_Transmit_Update_to_TLY", static_cast<bool>(gServices.gMAR_Transmit_Update_to_TLY)},
             {"gTMK_Send_Time_to_TLY", static_cast<bool>(gServices.gTMK_Send_Time_to_TLY)},
         });
    // gTLY_Deactivate_Network counts as filled with the master's plain step as well as with the
    // one extended by gWire_Client_Network. The check therefore cannot show that the two ran in
    // the right order; that rests on gWire_Program.
    mAdd(s, "gShell_Hooks",
         {
             {"gTLY_Network_Check", static_cast<bool>(gShell_Hooks.gTLY_Network_Check)},
             {"gAdopt_Own_Host_as_TLY", static_cast<bool>(gShell_Hooks.gAdopt_Own_Host_as_TLY)},
             {"gSet_Card_Type", static_cast<bool>(gShell_Hooks.gSet_Card_Type)},
             {"gLoad_Notification_Window", static_cast<bool>(gShell_Hooks.gLoad_Notification_Window)},
             {"gTLY_Activate_Network", static_cast<bool>(gShell_Hooks.gTLY_Activate_Network)},
             {"gSet_Initial_Display_Colors", static_cast<bool>(gShell_Hooks.gSet_Initial_Display_Colors)},
             {"gLoad_USB_Device_Window", static_cast<bool>(gShell_Hooks.gLoad_USB_Device_Window)},
             {"gActivate_Restore_Offer", static_cast<bool>(gShell_Hooks.gActivate_Restore_Offer)},
             {"gUnload_USB_Device_Window", static_cast<bool>(gShell_Hooks.gUnload_USB_Device_Window)},
             {"gTLY_Deactivate_Network", static_cast<bool>(gShell_Hooks.gTLY_Deactivate_Network)},
             {"gClose_Card_Window", static_cast<bool>(gShell_Hooks.gClose_Card_Window)},
             {"gUnload_Notification_Window", static_cast<bool>(gShell_Hooks.gUnload_Notification_Window)},
             {"gClear_MAR_Connected", static_cast<bool>(gShell_Hooks.gClear_MAR_Connected)},
             {"gbMay_Lose_Results_at_Session_End",
              static_cast<bool>(gShell_Hooks.gbMay_Lose_Results_at_Session_End)},
             {"gActivate_TLY_Address", static_cast<bool>(gShell_Hooks.gActivate_TLY_Address)},
             {"gSet_My_Host_Port", static_cast<bool>(gShell_Hooks.gSet_My_Host_Port)},
             {"gCLIENT_Begin_Network_Operation",
              static_cast<bool>(gShell_Hooks.gCLIENT_Begin_Network_Operation)},
             {"gCLIENT_Deactivate_Network", static_cast<bool>(gShell_Hooks.gCLIENT_Deactivate_Network)},
             {"gShow_lblMyTMK", static_cast<bool>(gShell_Hooks.gShow_lblMyTMK)},
             {"gREF_Send_90_Seconds", static_cast<bool>(gShell_Hooks.gREF_Send_90_Seconds)},
             {"gREF_Send_Final_Warning", static_cast<bool>(gShell_Hooks.gREF_Send_Final_Warning)},
             {"gREF_Send_Time_Expired", static_cast<bool>(gShell_Hooks.gREF_Send_Time_Expired)},
             {"gTLY_Clock_Second", static_cast<bool>(gShell_Hooks.gTLY_Clock_Second)},
             {"gTLY_Broadcast_Second", static_cast<bool>(gShell_Hooks.gTLY_Broadcast_Second)},
             {"gTLY_Host_Table_Second", static_cast<bool>(gShell_Hooks.gTLY_Host_Table_Second)},
             {"gTLY_Network_Check_Second", static_cast<bool>(gShell_Hooks.gTLY_Network_Check_Second)},
             {"gMAR_Second", static_cast<bool>(gShell_Hooks.gMAR_Second)},
             {"gTMK_Second", static_cast<bool>(gShell_Hooks.gTMK_Second)},
             {"gJUR_Second", static_cast<bool>(gShell_Hooks.gJUR_Second)},
             {"gCLIENT_Link_Second", static_cast<bool>(gShell_Hooks.gCLIENT_Link_Second)},
             {"gClient_Network_Check_Second", static_cast<bool>(gShell_Hooks.gClient_Network_Check_Second)},
             {"gHide_Card_Window", static_cast<bool>(gShell_Hooks.gHide_Card_Window)},
             {"gStart_Board", static_cast<bool>(gShell_Hooks.gStart_Board)},
             {"gStop_Board", static_cast<bool>(gShell_Hooks.gStop_Board)},
             {"gCLIENT_Transmit_ID", static_cast<bool>(gShell_Hooks.gCLIENT_Transmit_ID)},
             {"gRefresh_Client_Network_Window",
              static_cast<bool>(gShell_Hooks.gRefresh_Client_Network_Window)},
             {"gTLY_Transmit_ID", static_cast<bool>(gShell_Hooks.gTLY_Transmit_ID)},
             {"gRefresh_Host_Table_Window", static_cast<bool>(gShell_Hooks.gRefresh_Host_Table_Window)},
             {"gTLY_Transmit_Platform", static_cast<bool>(gShell_Hooks.gTLY_Transmit_Platform)},
             {"gMAR_Show_Relinquish", static_cast<bool>(gShell_Hooks.gMAR_Show_Relinquish)},
             {"gMAR_Supreme", static_cast<bool>(gShell_Hooks.gMAR_Supreme)},
         });
    // These members come from six wiring functions: the card, the Time Keeper, the client network,
    // the admin windows, the devices, and the director's link inside gWire_Network_Master. A name
    // reported from this table can be traced by searching for its assignment there.
    mAdd(s, "gNet_Hooks",
         {
             {"gTLY_Update_Host_Table_Display", static_cast<bool>(gNet_Hooks.gTLY_Update_Host_Table_Display)},
             {"gTLY_Show_Receive_Queue", static_cast<bool>(gNet_Hooks.gTLY_Show_Receive_Queue)},
             {"gTLY_Set_Queue_Title", static_cast<bool>(gNet_Hooks.gTLY_Set_Queue_Title)},
             {"gReactivate_Shown_Card", static_cast<bool>(gNet_Hooks.gReactivate_Shown_Card)},
             {"gTMK_Start_Timer", static_cast<bool>(gNet_Hooks.gTMK_Start_Timer)},
             {"gUpdate_Official", static_cast<bool>(gNet_Hooks.gUpdate_Official)},
             {"gUpdate_Roster", static_cast<bool>(gNet_Hooks.gUpdate_Roster)},
             {"gSend_to_RefereeJunctionBox", static_cast<bool>(gNet_Hooks.gSend_to_RefereeJunctionBox)},
             {"gTLY_Process_data_item_from_REF",
              static_cast<bool>(gNet_Hooks.gTLY_Process_data_item_from_REF)},
             {"gProcess_Item_from_DIR", static_cast<bool>(gNet_Hooks.gProcess_Item_from_DIR)},
         });
    // Four of these are set by gWire_Time_Keeper, three by gWire_Jury, two by gWire_Devices and
    // one by gWire_Marshal. If a whole group is reported at once, the call of its wiring function
    // is the first thing to look for.
    mAdd(s, "gClient_Hooks",
         {
             {"gMAR_Check_Notification", static_cast<bool>(gClient_Hooks.gMAR_Check_Notification)},
             {"gTMK_Cede_TimeKeeper_Control", static_cast<bool>(gClient_Hooks.gTMK_Cede_TimeKeeper_Control)},
             {"gTMK_Resume_TimeKeeper_Control",
              static_cast<bool>(gClient_Hooks.gTMK_Resume_TimeKeeper_Control)},
             {"gTMK_Set_Follow_Oneself_Time", static_cast<bool>(gClient_Hooks.gTMK_Set_Follow_Oneself_Time)},
             {"gTMK_Hide_TLY_Notice", static_cast<bool>(gClient_Hooks.gTMK_Hide_TLY_Notice)},
             {"gJUR_Copy_Current", static_cast<bool>(gClient_Hooks.gJUR_Copy_Current)},
             {"gJUR_Set_Challenge_Button", static_cast<bool>(gClient_Hooks.gJUR_Set_Challenge_Button)},
             {"gJUR_Update_Referee_Decision_Lights",
              static_cast<bool>(gClient_Hooks.gJUR_Update_Referee_Decision_Lights)},
             {"gEnable_RefereeJunctionBox", static_cast<bool>(gClient_Hooks.gEnable_RefereeJunctionBox)},
             {"gDisable_RefereeJunctionBox", static_cast<bool>(gClient_Hooks.gDisable_RefereeJunctionBox)},
         });
    // The first entry begins with m where the others begin with g; the text has to follow the
    // member's own spelling, since it is what the reader of the message will search for.
    mAdd(s, "gTLY_Hooks",
         {
             {"mActivate_Card_Form", static_cast<bool>(gTLY_Hooks.mActivate_Card_Form)},
             {"gDeactivate_Visible_Card", static_cast<bool>(gTLY_Hooks.gDeactivate_Visible_Card)},
             {"gDeactivate_Card", static_cast<bool>(gTLY_Hooks.gDeactivate_Card)},
             {"gRefresh_Visible_Card", static_cast<bool>(gTLY_Hooks.gRefresh_Visible_Card)},
             {"gInitialize_Notification", static_cast<bool>(gTLY_Hooks.gInitialize_Notification)},
             {"gAcknowledge_Notification", static_cast<bool>(gTLY_Hooks.gAcknowledge_Notification)},
             {"gClear_Notifications", static_cast<bool>(gTLY_Hooks.gClear_Notifications)},
             {"gNotification_to_Front", static_cast<bool>(gTLY_Hooks.gNotification_to_Front)},
             {"gActivate_Color_Dialog", static_cast<bool>(gTLY_Hooks.gActivate_Color_Dialog)},
             {"gHide_Color_Dialog", static_cast<bool>(gTLY_Hooks.gHide_Color_Dialog)},
             {"gShow_Awards", static_cast<bool>(gTLY_Hooks.gShow_Awards)},
             {"gActivate_Serial", static_cast<bool>(gTLY_Hooks.gActivate_Serial)},
             {"gsMy_Host_IP", static_cast<bool>(gTLY_Hooks.gsMy_Host_IP)},
         });
    // gActivate_Duty_Roster appears here and again under gJUR_Hooks. The Jury's is a copy of this
    // one, so if the copy were made before this member was set, only the Jury's would be reported.
    mAdd(s, "gTLY_Menu_Hooks",
         {
             {"gActivate_Duty_Roster", static_cast<bool>(gTLY_Menu_Hooks.gActivate_Duty_Roster)},
             {"gActivate_Network_Status", static_cast<bool>(gTLY_Menu_Hooks.gActivate_Network_Status)},
             {"gShow_USB_Devices", static_cast<bool>(gTLY_Menu_Hooks.gShow_USB_Devices)},
             {"gStart_TimeKeeper", static_cast<bool>(gTLY_Menu_Hooks.gStart_TimeKeeper)},
             {"gStop_TimeKeeper", static_cast<bool>(gTLY_Menu_Hooks.gStop_TimeKeeper)},
             {"gTLY_Transmit_Usurp_Request", static_cast<bool>(gTLY_Menu_Hooks.gTLY_Transmit_Usurp_Request)},
             {"gTLY_Transmit_Relinquish_Request",
              static_cast<bool>(gTLY_Menu_Hooks.gTLY_Transmit_Relinquish_Request)},
             {"gTLY_Transmit_Follow_Oneself_Time",
              static_cast<bool>(gTLY_Menu_Hooks.gTLY_Transmit_Follow_Oneself_Time)},
         });
    // The roster and official entries hide a window only if it is showing. They must be filled
    // even so, for a step that may do nothing is still a step, while an empty member is a gap.
    mAdd(s, "gCard_Hooks",
         {
             {"gHide_Duty_Roster_Window", static_cast<bool>(gCard_Hooks.gHide_Duty_Roster_Window)},
             {"gHide_Official_Window", static_cast<bool>(gCard_Hooks.gHide_Official_Window)},
             {"gHide_Introduction_Window", static_cast<bool>(gCard_Hooks.gHide_Introduction_Window)},
         });
    mAdd(s, "gMAR_Hooks",
         {
             {"gActivate_Net_Client", static_cast<bool>(gMAR_Hooks.gActivate_Net_Client)},
             {"gStop_Marshal", static_cast<bool>(gMAR_Hooks.gStop_Marshal)},
         });
    // gWire_Time_Keeper sets only the clock event of this table. The network window comes from
    // gWire_Client_Network, and the console's data and the USB devices come from gWire_Devices.
    mAdd(s, "gTMK_Hooks",
         {
             {"gAdjust_TLY_TMK_Buttons", static_cast<bool>(gTMK_Hooks.gAdjust_TLY_TMK_Buttons)},
             {"gSend_to_TKconsole", static_cast<bool>(gTMK_Hooks.gSend_to_TKconsole)},
             {"gTMK_Send_Clock_Event", static_cast<bool>(gTMK_Hooks.gTMK_Send_Clock_Event)},
             {"gStop_TimeKeeper", static_cast<bool>(gTMK_Hooks.gStop_TimeKeeper)},
             {"gActivate_Net_Client", static_cast<bool>(gTMK_Hooks.gActivate_Net_Client)},
             {"gShow_USB_Devices", static_cast<bool>(gTMK_Hooks.gShow_USB_Devices)},
         });
    // Four members come from gWire_Jury, two from gWire_Devices and the duty roster from
    // gWire_Admin, so this table is complete only after the last two steps of gWire_Program.
    mAdd(s, "gJUR_Hooks",
         {
             {"gJUR_Tech_Stop", static_cast<bool>(gJUR_Hooks.gJUR_Tech_Stop)},
             {"gJUR_Summon_TC", static_cast<bool>(gJUR_Hooks.gJUR_Summon_TC)},
             {"gJUR_Challenge", static_cast<bool>(gJUR_Hooks.gJUR_Challenge)},
             {"gJUR_Summon_Referee", static_cast<bool>(gJUR_Hooks.gJUR_Summon_Referee)},
             {"gSend_to_JuryBox", static_cast<bool>(gJUR_Hooks.gSend_to_JuryBox)},
             {"gShow_USB_Devices", static_cast<bool>(gJUR_Hooks.gShow_USB_Devices)},
             {"gActivate_Duty_Roster", static_cast<bool>(gJUR_Hooks.gActivate_Duty_Roster)},
         });
    // Both names occur in other tables too; the table's name in front tells the gaps apart, as in
    // "gBoard_Hooks.gShow_USB_Devices" and "gDisplay_Hooks.gShow_USB_Devices".
    mAdd(s, "gBoard_Hooks",
         {
             {"gActivate_Net_Client", static_cast<bool>(gBoard_Hooks.gActivate_Net_Client)},
             {"gShow_USB_Devices", static_cast<bool>(gBoard_Hooks.gShow_USB_Devices)},
         });
    mAdd(s, "gDisplay_Hooks",
         {
             {"gShow_USB_Devices", static_cast<bool>(gDisplay_Hooks.gShow_USB_Devices)},
         });
    mAdd(s, "gData_Folder_Hooks",
         {
             {"gData_Folder_Reached_Again", static_cast<bool>(gData_Folder_Hooks.gData_Folder_Reached_Again)},
         });
    // The data folder's table is reached through a function and not as a global, so the reference
    // is fetched once and the name in the message carries the parentheses. gInstall_Data_Folder
    // runs first in gWire_Program, ahead of this look at the table.
    const DataFolderRoom& room = gData_Folder_Room();
    // fCall_Answered is compared with nullptr, unlike the nine std::function members above it in
    // the list; this is the same member that has its own term in the size check.
    mAdd(s, "gData_Folder_Room()",
         {
             {"bMay_Write", static_cast<bool>(room.bMay_Write)},
             {"bMay_Read", static_cast<bool>(room.bMay_Read)},
             {"bReachable", static_cast<bool>(room.bReachable)},
             {"handOver", static_cast<bool>(room.handOver)},
             {"bSaves_Done", static_cast<bool>(room.bSaves_Done)},
             {"fGive_Up", static_cast<bool>(room.fGive_Up)},
             {"fSaves_Together", static_cast<bool>(room.fSaves_Together)},
             {"bRun_Calls", static_cast<bool>(room.bRun_Calls)},
             {"standing", static_cast<bool>(room.standing)},
             {"fCall_Answered", room.fCall_Answered != nullptr},
         });
    // Without these the role windows could not be created through the table, so a gap here stops
    // the program before a role is started.
    mAdd(s, "gRole_Window_Hooks",
         {
             {"gNew_TallyMaster", static_cast<bool>(gRole_Window_Hooks.gNew_TallyMaster)},
             {"gNew_Marshal", static_cast<bool>(gRole_Window_Hooks.gNew_Marshal)},
             {"gNew_Jury", static_cast<bool>(gRole_Window_Hooks.gNew_Jury)},
             {"gNew_TimeKeeper", static_cast<bool>(gRole_Window_Hooks.gNew_TimeKeeper)},
             {"gNew_Board", static_cast<bool>(gRole_Window_Hooks.gNew_Board)},
         });
    return s;
}

// Gives main its decision: on false it returns 1 without calling Main() or entering the event
// loop. A gap is reported to the user here, so the caller has nothing more to tell. It needs the
// QApplication to exist, because the report is shown in a box.
bool gbWiring_Complete() {
    const std::vector<std::string> sEmpty = gsUnwired_Members();
    if (sEmpty.empty())
        return true;
    // The heading is followed by one name per line. With two gaps the text has three lines, for
    // example the heading, "gTLY_Hooks.gShow_Awards" and "gCard_Hooks.gHide_Official_Window". All
    // the gaps are gathered before anything is shown, so they can be filled in one go.
    std::string sText = "The program cannot start: these steps are not wired:";
    for (const std::string& s : sEmpty)
        sText += "\n" + s;
    // The text goes to standard error before the box is opened, so the report does not have to
    // wait for someone to answer the box.
    gWrite_Stderr(sText);
    // Calls the message box itself and not gServices.gShow_Error_Box: that member could be among
    // the empty ones, and the report must not depend on the tables it reports on. fromStdString
    // reads the text as UTF-8, which fits the plain ASCII names.
    gMsgBox(MsgBoxKind::Critical, QStringLiteral("Start-up"), QString::fromStdString(sText));
    return false;
}

} // namespace ty
