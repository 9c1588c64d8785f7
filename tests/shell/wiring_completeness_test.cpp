// Every outward step that one subsystem leaves to another is filled by the composition root,
// on every station: an empty member is skipped where it is called, so the program checks at
// its start that none is left empty.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "app/program_wiring.h"
#include "app/wiring.h"
#include "attempt_boards/board_hooks.h"
#include "cards/card_access.h"
#include "console/frm_tally_master_menu.h"
#include "data_folder/data_folder_hooks.h"
#include "data_folder/data_folder_lock.h"
#include "displays/display_hooks.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/client_hooks.h"
#include "network/network_status.h"
#include "officials_consoles/jury_hooks.h"
#include "officials_consoles/marshal_hooks.h"
#include "shell/network_hooks.h"
#include "shell/role_windows.h"
#include "shell/shell_fixture.h"
#include "shell/shell_hooks.h"
#include "shell/tally_master_state.h"
#include "shell/time_keeper_hooks.h"

namespace ty {

namespace {

// One line of a check list: a table member's name for the failure message, and whether the member
// had a target when the list was built.
struct Member {
    // Points to a string literal made by the macro M, so it stays valid for the whole run and
    // needs no copy.
    const char* sName;
    // A snapshot, not a link to the table: it is taken when M is evaluated, so the wiring has to
    // be done before a list is written out.
    bool bFilled;
};
// Makes the name and the test from the same two words, so that they cannot drift apart.
// M(gServices, gNow) becomes a Member with the name "gServices.gNow" and the value of
// static_cast<bool>(gServices.gNow), which for a std::function is true when it has a target. The
// cast is needed because that conversion is explicit.
#define M(table, member)                                                                                     \
    Member {                                                                                                 \
#table "." #member, static_cast < bool>(table.member)                                                \
    }

// Puts all fifteen tables back to their default state. They are globals shared by every test in
// the program, so a step filled by an earlier wiring would otherwise pass for one that
// gWire_Program filled. A new table has to be added here as well as to the test that lists the
// members.
void mClear_All_Tables() {
    gServices = EngineServices{};
    gShell_Hooks = ShellHooks{};
    gNet_Hooks = NetworkHooks{};
    gClient_Hooks = ClientHooks{};
    gTLY_Hooks = TallyMasterHooks{};
    gTLY_Menu_Hooks = TallyMasterMenuHooks{};
    gCard_Hooks = CardHooks{};
    gMAR_Hooks = MarshalHooks{};
    gTMK_Hooks = TimeKeeperHooks{};
    gJUR_Hooks = JuryHooks{};
    gBoard_Hooks = BoardHooks{};
    gDisplay_Hooks = DisplayHooks{};
    gRole_Window_Hooks = RoleWindowHooks{};
    gData_Folder_Hooks = DataFolderHooks{};
    // The room is reached through a function that returns a reference, so this assignment empties
    // the shared object itself and not a copy of it.
    gData_Folder_Room() = DataFolderRoom{};
}

// Every member of a table is a std::function, all of one size: a member added to the table
// but not to the list below shows as a count that no longer matches.
template <class Table> void mCheck(const Table&, std::initializer_list<Member> members) {
    // Only the type of the table is used here. If a std::function takes 32 bytes, a table of three
    // members takes 96 and gives 3, which must equal the length of the list. The division holds
    // only while a table has nothing but std::function members. As totals are compared, each
    // member has to be listed exactly once: one named twice would make up for one left out.
    EXPECT_EQ(members.size(), sizeof(Table) / sizeof(std::function<void()>))
        << "the list of " << members.begin()->sName << "'s table misses a member";
    // EXPECT lets the loop go on after a failure, so a single run names every empty member of the
    // table.
    for (const Member& m : members)
        EXPECT_TRUE(m.bFilled) << m.sName << " is empty after the start-up wiring";
}

// Undoes the program's wiring after each test. The tests here fill the global tables with the
// program's own steps, and a later test in the same process would call those steps if they stayed.
class WiringCompleteness : public test::ShellTest {
protected:
    void TearDown() override {
        // Comes first because it also empties gRole_Window_Hooks and the data folder's room, which
        // the calls below fill again. In the other order their work would be lost.
        mClear_All_Tables();
        // The role windows and the data folder's room are the test program's, as its start wired them.
        gWire_Role_Windows();
        gInstall_Data_Folder();
        // The fixture's own end runs last, once the role windows and the room are back as the test
        // program's start had them.
        ShellTest::TearDown();
    }
};

} // namespace

// Goes through every table after one call of gWire_Program. A member counts as filled when it has
// any target at all: which function that is, and whether it does the right thing, is not looked at
// here. A new member needs a line in its table's list, or the count in mCheck no longer matches.
TEST_F(WiringCompleteness, EveryStepLeftToAnotherSubsystemIsFilledAtStartUp) {
    // Clearing has to come before the wiring, so that only what gWire_Program fills itself can
    // count. After it the lists would find nothing but empty members.
    mClear_All_Tables();
    gWire_Program();
    // The table's type is written out, so handing over a different table does not compile. The
    // list has 63 entries, and the size of EngineServices must come to the same number. The
    // signatures of the members differ, which does not disturb the count as long as their sizes
    // are the same.
    mCheck<EngineServices>(gServices, {
                                          M(gServices, gShow_Error_Box),
                                          M(gServices, gWithdraw_Error_Box),
                                          M(gServices, gNow),
                                          M(gServices, gBeep),
                                          M(gServices, gInitialize_Station_Globals),
                                          M(gServices, gCopy_Current_to_Display),
                                          M(gServices, gStart_Delay_Timer),
                                          M(gServices, gStop_Board_Change_Delay),
                                          M(gServices, gUpdate_SBS_ATT),
                                          M(gServices, gUpdate_My_Time_Displays),
                                          M(gServices, gUpdate_My_Decision_Displays),
                                          M(gServices, gSet_Clock),
                                          M(gServices, gStart_Clock_Start_Disable),
                                          M(gServices, gStop_Clock_Start_Disable),
                                          M(gServices, gMsg_Update_Challenge),
                                          M(gServices, gMsg_Update_TLY_Tech_Stop),
                                          M(gServices, gTLY_Msg_Update_Display),
                                          M(gServices, gNotify_User),
                                          M(gServices, gClear_Old_Notifications),
                                          M(gServices, gSet_Challenge_Button),
                                          M(gServices, gAdjust_Buttons),
                                          M(gServices, gMinimize_Card),
                                          M(gServices, gTLY_Show_Message),
                                          M(gServices, gWithdraw_Message),
                                          M(gServices, gPending_Saves_Changed),
                                          M(gServices, gUnsaved_Files_Changed),
                                          M(gServices, gTMK_Stop_Timer),
                                          M(gServices, gTMK_Adjust_Buttons),
                                          M(gServices, gTMK_Msg_Update_Display),
                                          M(gServices, giTask_in_Slot),
                                          M(gServices, gClear_Board),
                                          M(gServices, gClose_Slave_Session),
                                          M(gServices, gTask_Msg_Update_Display),
                                          M(gServices, giHost_Table_Count),
                                          M(gServices, gTLY_Transmit_to_CLIENT),
                                          M(gServices, gbTLY_Send_to_DIR),
                                          M(gServices, gTLY_Transmit_Attempt_Taken),
                                          M(gServices, gTLY_Transmit_Update_to_MAR),
                                          M(gServices, gTLY_Transmit_Athlete_to_All_Clients),
                                          M(gServices, gTLY_Transmit_Sequence_Update),
                                          M(gServices, gTLY_Transmit_Sequence_Create),
                                          M(gServices, gTLY_Close_Session_on_All_Clients),
                                          M(gServices, gTLY_Transmit_TMK_Caught_Napping),
                                          M(gServices, gTLY_Transmit_Clock_Starts),
                                          M(gServices, gTLY_Transmit_Clock_Stops),
                                          M(gServices, gTLY_Transmit_Force_Clock_Stop),
                                          M(gServices, gTLY_Transmit_Set_New_Clock),
                                          M(gServices, gTLY_Transmit_Athlete_Change),
                                          M(gServices, gTLY_Transmit_Weight_Change),
                                          M(gServices, gTLY_Transmit_New_Athlete),
                                          M(gServices, gTLY_Transmit_New_Weight),
                                          M(gServices, gTLY_Transmit_Clock_Time),
                                          M(gServices, gTLY_Transmit_Referee_Decision),
                                          M(gServices, gTLY_Transmit_Session_Status),
                                          M(gServices, gTLY_Transmit_Session_to_All_Clients),
                                          M(gServices, gTLY_Transmit_Tech_Stop),
                                          M(gServices, gTLY_Transmit_Shutdown),
                                          M(gServices, gREF_Send_Reset),
                                          M(gServices, gBegin_Send_Burst),
                                          M(gServices, gEnd_Send_Burst),
                                          M(gServices, gCLIENT_Transmit_to_TLY),
                                          M(gServices, gMAR_Transmit_Update_to_TLY),
                                          M(gServices, gTMK_Send_Time_to_TLY),
                                      });
    // The 41 entries stand for steps used on different stations, and all of them must be filled by
    // the same call. The wiring does not depend on the task this program happens to run.
    mCheck<ShellHooks>(gShell_Hooks, {
                                         M(gShell_Hooks, gTLY_Network_Check),
                                         M(gShell_Hooks, gAdopt_Own_Host_as_TLY),
                                         M(gShell_Hooks, gSet_Card_Type),
                                         M(gShell_Hooks, gLoad_Notification_Window),
                                         M(gShell_Hooks, gTLY_Activate_Network),
                                         M(gShell_Hooks, gSet_Initial_Display_Colors),
                                         M(gShell_Hooks, gLoad_USB_Device_Window),
                                         M(gShell_Hooks, gActivate_Restore_Offer),
                                         M(gShell_Hooks, gUnload_USB_Device_Window),
                                         M(gShell_Hooks, gTLY_Deactivate_Network),
                                         M(gShell_Hooks, gClose_Card_Window),
                                         M(gShell_Hooks, gUnload_Notification_Window),
                                         M(gShell_Hooks, gClear_MAR_Connected),
                                         M(gShell_Hooks, gbMay_Lose_Results_at_Session_End),
                                         M(gShell_Hooks, gActivate_TLY_Address),
                                         M(gShell_Hooks, gSet_My_Host_Port),
                                         M(gShell_Hooks, gCLIENT_Begin_Network_Operation),
                                         M(gShell_Hooks, gCLIENT_Deactivate_Network),
                                         M(gShell_Hooks, gShow_lblMyTMK),
                                         M(gShell_Hooks, gREF_Send_90_Seconds),
                                         M(gShell_Hooks, gREF_Send_Final_Warning),
                                         M(gShell_Hooks, gREF_Send_Time_Expired),
                                         M(gShell_Hooks, gTLY_Clock_Second),
                                         M(gShell_Hooks, gTLY_Broadcast_Second),
                                         M(gShell_Hooks, gTLY_Host_Table_Second),
                                         M(gShell_Hooks, gTLY_Network_Check_Second),
                                         M(gShell_Hooks, gMAR_Second),
                                         M(gShell_Hooks, gTMK_Second),
                                         M(gShell_Hooks, gJUR_Second),
                                         M(gShell_Hooks, gCLIENT_Link_Second),
                                         M(gShell_Hooks, gClient_Network_Check_Second),
                                         M(gShell_Hooks, gHide_Card_Window),
                                         M(gShell_Hooks, gStart_Board),
                                         M(gShell_Hooks, gStop_Board),
                                         M(gShell_Hooks, gCLIENT_Transmit_ID),
                                         M(gShell_Hooks, gRefresh_Client_Network_Window),
                                         M(gShell_Hooks, gTLY_Transmit_ID),
                                         M(gShell_Hooks, gRefresh_Host_Table_Window),
                                         M(gShell_Hooks, gTLY_Transmit_Platform),
                                         M(gShell_Hooks, gMAR_Show_Relinquish),
                                         M(gShell_Hooks, gMAR_Supreme),
                                     });
    // Ten entries. This table and the next are separate objects, so filling a step in one leaves
    // the other untouched, and each needs its own check.
    mCheck<NetworkHooks>(gNet_Hooks, {
                                         M(gNet_Hooks, gTLY_Update_Host_Table_Display),
                                         M(gNet_Hooks, gTLY_Show_Receive_Queue),
                                         M(gNet_Hooks, gTLY_Set_Queue_Title),
                                         M(gNet_Hooks, gReactivate_Shown_Card),
                                         M(gNet_Hooks, gTMK_Start_Timer),
                                         M(gNet_Hooks, gUpdate_Official),
                                         M(gNet_Hooks, gUpdate_Roster),
                                         M(gNet_Hooks, gSend_to_RefereeJunctionBox),
                                         M(gNet_Hooks, gTLY_Process_data_item_from_REF),
                                         M(gNet_Hooks, gProcess_Item_from_DIR),
                                     });
    mCheck<ClientHooks>(gClient_Hooks, {
                                           M(gClient_Hooks, gMAR_Check_Notification),
                                           M(gClient_Hooks, gTMK_Cede_TimeKeeper_Control),
                                           M(gClient_Hooks, gTMK_Resume_TimeKeeper_Control),
                                           M(gClient_Hooks, gTMK_Set_Follow_Oneself_Time),
                                           M(gClient_Hooks, gTMK_Hide_TLY_Notice),
                                           M(gClient_Hooks, gJUR_Copy_Current),
                                           M(gClient_Hooks, gJUR_Set_Challenge_Button),
                                           M(gClient_Hooks, gJUR_Update_Referee_Decision_Lights),
                                           M(gClient_Hooks, gEnable_RefereeJunctionBox),
                                           M(gClient_Hooks, gDisable_RefereeJunctionBox),
                                       });
    // The macro takes a member's name as it stands, so mActivate_Card_Form and gsMy_Host_IP need
    // no special treatment beside the names that begin with a plain g.
    mCheck<TallyMasterHooks>(gTLY_Hooks, {
                                             M(gTLY_Hooks, mActivate_Card_Form),
                                             M(gTLY_Hooks, gDeactivate_Visible_Card),
                                             M(gTLY_Hooks, gDeactivate_Card),
                                             M(gTLY_Hooks, gRefresh_Visible_Card),
                                             M(gTLY_Hooks, gInitialize_Notification),
                                             M(gTLY_Hooks, gAcknowledge_Notification),
                                             M(gTLY_Hooks, gClear_Notifications),
                                             M(gTLY_Hooks, gNotification_to_Front),
                                             M(gTLY_Hooks, gActivate_Color_Dialog),
                                             M(gTLY_Hooks, gHide_Color_Dialog),
                                             M(gTLY_Hooks, gShow_Awards),
                                             M(gTLY_Hooks, gActivate_Serial),
                                             M(gTLY_Hooks, gsMy_Host_IP),
                                         });
    // A second table beside gTLY_Hooks. Some of its names return in other tables: gStop_TimeKeeper
    // is also in gTMK_Hooks, and gActivate_Duty_Roster also in gJUR_Hooks. These are separate
    // members that must be filled one by one, which is why a failure message gives the table as
    // well as the member.
    mCheck<TallyMasterMenuHooks>(gTLY_Menu_Hooks, {
                                                      M(gTLY_Menu_Hooks, gActivate_Duty_Roster),
                                                      M(gTLY_Menu_Hooks, gActivate_Network_Status),
                                                      M(gTLY_Menu_Hooks, gShow_USB_Devices),
                                                      M(gTLY_Menu_Hooks, gStart_TimeKeeper),
                                                      M(gTLY_Menu_Hooks, gStop_TimeKeeper),
                                                      M(gTLY_Menu_Hooks, gTLY_Transmit_Usurp_Request),
                                                      M(gTLY_Menu_Hooks, gTLY_Transmit_Relinquish_Request),
                                                      M(gTLY_Menu_Hooks, gTLY_Transmit_Follow_Oneself_Time),
                                                  });
    // With three entries this is a good place to see the count at work: a fourth member in
    // CardHooks would make the size come to 4 against a list of 3, and the message would name
    // gCard_Hooks.gHide_Duty_Roster_Window, the first entry, to show which table is meant.
    mCheck<CardHooks>(gCard_Hooks, {
                                       M(gCard_Hooks, gHide_Duty_Roster_Window),
                                       M(gCard_Hooks, gHide_Official_Window),
                                       M(gCard_Hooks, gHide_Introduction_Window),
                                   });
    // gActivate_Net_Client is found in this table, in gTMK_Hooks and in gBoard_Hooks. Each of the
    // three needs its own target.
    mCheck<MarshalHooks>(gMAR_Hooks, {
                                         M(gMAR_Hooks, gActivate_Net_Client),
                                         M(gMAR_Hooks, gStop_Marshal),
                                     });
    mCheck<TimeKeeperHooks>(gTMK_Hooks, {
                                            M(gTMK_Hooks, gAdjust_TLY_TMK_Buttons),
                                            M(gTMK_Hooks, gSend_to_TKconsole),
                                            M(gTMK_Hooks, gTMK_Send_Clock_Event),
                                            M(gTMK_Hooks, gStop_TimeKeeper),
                                            M(gTMK_Hooks, gActivate_Net_Client),
                                            M(gTMK_Hooks, gShow_USB_Devices),
                                        });
    // gShow_USB_Devices is one of the names that recur: the menu table of the Tally Master, the
    // Time Keeper, the jury, the boards and the displays each hold their own. The next test
    // empties the one in this table and expects it to be reported under gJUR_Hooks alone.
    mCheck<JuryHooks>(gJUR_Hooks, {
                                      M(gJUR_Hooks, gJUR_Tech_Stop),
                                      M(gJUR_Hooks, gJUR_Summon_TC),
                                      M(gJUR_Hooks, gJUR_Challenge),
                                      M(gJUR_Hooks, gJUR_Summon_Referee),
                                      M(gJUR_Hooks, gSend_to_JuryBox),
                                      M(gJUR_Hooks, gShow_USB_Devices),
                                      M(gJUR_Hooks, gActivate_Duty_Roster),
                                  });
    mCheck<BoardHooks>(gBoard_Hooks, {
                                         M(gBoard_Hooks, gActivate_Net_Client),
                                         M(gBoard_Hooks, gShow_USB_Devices),
                                     });
    // Even a table with one step goes through mCheck, so that a second member added later shows up
    // in the count.
    mCheck<DisplayHooks>(gDisplay_Hooks, {
                                             M(gDisplay_Hooks, gShow_USB_Devices),
                                         });
    mCheck<DataFolderHooks>(gData_Folder_Hooks, {
                                                    M(gData_Folder_Hooks, gData_Folder_Reached_Again),
                                                });
    // A reference, so the macro reads the object that was wired. Its name is also what M puts into
    // the message: an empty member is reported as "room.bMay_Write", for example.
    const DataFolderRoom& room = gData_Folder_Room();
    // The room is looped over directly and not handed to mCheck, so no count is compared here. A
    // std::function added to DataFolderRoom has to be added to this list by hand, as nothing in
    // this loop would show that it is absent.
    for (const Member& m : {M(room, bMay_Write), M(room, bMay_Read), M(room, bReachable), M(room, handOver),
                            M(room, bSaves_Done), M(room, fGive_Up), M(room, fSaves_Together),
                            M(room, bRun_Calls), M(room, standing), M(room, fCall_Answered)})
        EXPECT_TRUE(m.bFilled) << m.sName << " is empty after the start-up wiring";
    // These five makers of windows are also what gWire_Role_Windows puts back in TearDown. As the
    // tables were cleared first, their being filled here is the work of gWire_Program.
    mCheck<RoleWindowHooks>(gRole_Window_Hooks, {
                                                    M(gRole_Window_Hooks, gNew_TallyMaster),
                                                    M(gRole_Window_Hooks, gNew_Marshal),
                                                    M(gRole_Window_Hooks, gNew_Jury),
                                                    M(gRole_Window_Hooks, gNew_TimeKeeper),
                                                    M(gRole_Window_Hooks, gNew_Board),
                                                });
}

// The program checks the same at its start: a step left empty there is an error that names it,
// and the program does not go on.
TEST_F(WiringCompleteness, AnEmptyStepIsAStartUpErrorThatNamesIt) {
    mClear_All_Tables();
    gWire_Program();
    // The complete wiring is checked first, so that the two names found further down can only come
    // from the two steps emptied in between. It also shows that a complete wiring puts up no box.
    EXPECT_TRUE(gsUnwired_Members().empty());
    EXPECT_TRUE(gbWiring_Complete());
    EXPECT_TRUE(boxes.empty());

    // Assigning nullptr takes the target away from a std::function and leaves the member empty,
    // just as if the wiring had passed it over. Two different tables are used so that the search
    // has to go on after its first find.
    gShell_Hooks.gStart_Board = nullptr;
    gJUR_Hooks.gShow_USB_Devices = nullptr;
    // The vectors are compared in order, so the tables must be searched with gShell_Hooks before
    // gJUR_Hooks. A change in that order has to be followed here.
    EXPECT_EQ(gsUnwired_Members(),
              (std::vector<std::string>{"gShell_Hooks.gStart_Board", "gJUR_Hooks.gShow_USB_Devices"}));
    EXPECT_FALSE(gbWiring_Complete());
    // Two empty steps still make only one box, which names them both. The assertion stops the test
    // when there is no box, as the lines below read the first one.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MsgBoxKind::Critical);
    EXPECT_TRUE(boxes[0].sText.contains("gShell_Hooks.gStart_Board"));
    EXPECT_TRUE(boxes[0].sText.contains("gJUR_Hooks.gShow_USB_Devices"));
}

// The Time Keeper window serves the master too: there its menu brings up the master's network
// window, not a client's.
TEST_F(WiringCompleteness, TheMastersTimeKeeperWindowShowsTheMastersNetworkWindow) {
    mClear_All_Tables();
    gWire_Program();
    // Kept so that the station's own task can be put back: giMy_Task is global and outlives this
    // test.
    const int16_t iMy_Task = giMy_Task;
    // 0 is the number of the Tally Master, the master station. It is set only after the wiring, so
    // the step has to look at giMy_Task when it is called and may not settle on a window while it
    // is being wired.
    giMy_Task = 0;
    // Here a wired step is run and not just tested for a target. It is the step behind the Time
    // Keeper's menu, called directly without opening that window.
    gTMK_Hooks.gActivate_Net_Client();
    // Put back before the checks, so the global is right again whatever they find.
    giMy_Task = iMy_Task;
    EXPECT_NE(gfrmNet_TLY_If_Loaded(), nullptr);
    // Both checks are needed: a step that loaded the master's window and a client's window as well
    // would pass the first one. A null pointer here means that no client window was loaded along
    // the way.
    EXPECT_EQ(gfrmNet_Client_If_Loaded(), nullptr);
}

} // namespace ty
