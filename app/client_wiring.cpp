/*
 * Connects the network code for client stations, the referee signals and the two network status
 * windows to the hook tables of the engine, the shell, the menus and the boards. Most entries only
 * forward their arguments, so the callers need not know the network code. Entries that refresh a
 * status window look it up at each call and do nothing while it is not loaded, whereas those that
 * open one use its accessor. The wiring of the master's network has to run first, because one of
 * its steps is extended here.
 */
#include "app/wiring.h"

#include "attempt_boards/board_hooks.h"
#include "console/frm_tally_master_menu.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/client_connection.h"
#include "network/client_requests.h"
#include "network/frm_tly_address.h"
#include "network/network_status.h"
#include "network/rjb_relay.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/shell_hooks.h"
#include "shell/time_keeper_hooks.h"

namespace ty {

void gWire_Client_Network() {
    gServices.gCLIENT_Transmit_to_TLY = [](const std::string& sData) { gCLIENT_Transmit_to_TLY(sData); };
    gServices.gMAR_Transmit_Update_to_TLY = [](const std::string& sTag, int16_t iStart, int16_t iLift,
                                               int16_t iAttempt, int16_t iSlot, float sngValue) {
        gMAR_Transmit_Update_to_TLY(sTag, iStart, iLift, iAttempt, iSlot, sngValue);
    };
    gServices.gTMK_Send_Time_to_TLY = [] { gTMK_Send_Time_to_TLY(); };

    gShell_Hooks.gMAR_Supreme = [](bool bTakeControl) { gMAR_Supreme(bTakeControl); };
    gShell_Hooks.gActivate_TLY_Address = [](bool bRun_in_Background) {
        gfrmTLYaddress().gActivate(bRun_in_Background);
    };
    gShell_Hooks.gCLIENT_Begin_Network_Operation = [] { gCLIENT_Begin_Network_Operation(); };
    gShell_Hooks.gCLIENT_Deactivate_Network = [] { gCLIENT_Deactivate_Network(); };
    gShell_Hooks.gCLIENT_Transmit_ID = [] { gCLIENT_Transmit_ID(); };
    gShell_Hooks.gRefresh_Client_Network_Window = [] { gCLIENT_Update_Network_Display(); };
    // The client's and the master's status windows each have this label. They are tested
    // separately, so whichever is loaded follows the flag, and with neither loaded the call has no
    // effect.
    gShell_Hooks.gShow_lblMyTMK = [](bool bShow) {
        if (frmNet_Client* w = gfrmNet_Client_If_Loaded())
            w->lblMyTMK->setVisible(bShow);
        if (frmNet_TLY* w = gfrmNet_TLY_If_Loaded())
            w->lblMyTMK->setVisible(bShow);
    };
    gShell_Hooks.gSet_My_Host_Port = [](int32_t lTCPport) { gMy_Host.lTCPport = lTCPport; };
    // The test point goes through by reference, here and in the next step: a value the network
    // code writes to it reaches the caller. A by-value parameter in the lambda would not build
    // against a reference to int16_t further down the line's purpose, as the caller's variable
    // would stay unchanged.
    gShell_Hooks.gCLIENT_Link_Second = [](int16_t& iTest_Point) { gCLIENT_Link_Second(iTest_Point); };
    gShell_Hooks.gClient_Network_Check_Second = [](int16_t& iTest_Point) {
        gClient_Network_Check_Second(iTest_Point);
    };

    gServices.gTLY_Transmit_Referee_Decision = [] { gTLY_Transmit_Referee_Decision(); };
    gServices.gREF_Send_Reset = [] { gREF_Send_Reset(); };
    gShell_Hooks.gREF_Send_90_Seconds = [] { gREF_Send_90_Seconds(); };
    gShell_Hooks.gREF_Send_Final_Warning = [] { gREF_Send_Final_Warning(); };
    gShell_Hooks.gREF_Send_Time_Expired = [] { gREF_Send_Time_Expired(); };
    // The data string is handed on as a non-const reference, so the handler works on the caller's
    // own string and not on a copy.
    gNet_Hooks.gTLY_Process_data_item_from_REF = [](const std::string& sTag, std::string& sData) {
        gTLY_Process_data_item_from_REF(sTag, sData);
    };

    gNet_Hooks.gTLY_Update_Host_Table_Display = [] {
        if (frmNet_TLY* w = gfrmNet_TLY_If_Loaded())
            w->gTLY_Update_Host_Table_Display();
    };
    gNet_Hooks.gTLY_Show_Receive_Queue = [](const std::string& sQueue) {
        if (frmNet_TLY* w = gfrmNet_TLY_If_Loaded())
            w->gShow_Receive_Queue(sQueue);
    };
    gNet_Hooks.gTLY_Set_Queue_Title = [](const std::string& sTitle) {
        if (frmNet_TLY* w = gfrmNet_TLY_If_Loaded())
            w->gSet_Queue_Title(sTitle);
    };
    gTLY_Menu_Hooks.gActivate_Network_Status = [] { gfrmNet_TLY().gActivate(); };
    // The Time Keeper window serves the master too, whose network window is the master's.
    gTMK_Hooks.gActivate_Net_Client = [] {
        if (giMy_Task == 0)
            gfrmNet_TLY().gActivate();
        else
            gfrmNet_Client().gActivate();
    };
    // A display board offers the network status only as a client station's primary window.
    gBoard_Hooks.gActivate_Net_Client = [] { gfrmNet_Client().gActivate(); };
    // The end of the master's network takes its window down with it.
    gShell_Hooks.gTLY_Deactivate_Network = [end_network = gShell_Hooks.gTLY_Deactivate_Network] {
        gCall(end_network);
        if (frmNet_TLY* w = gfrmNet_TLY_If_Loaded())
            w->gDeactivate();
    };
}

} // namespace ty
