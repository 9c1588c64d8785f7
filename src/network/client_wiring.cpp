/*
 * Connects the program's service and hook tables to the client network routines, so that code
 * holding only the tables can reach the connection, the requests and the client windows. Each
 * entry is a small forwarding function that captures nothing and looks up its window or global
 * when called. gWire_Client_Network must run before these entries are used; running it again just
 * assigns the same functions.
 */
#include "network/client_wiring.h"

#include "engine/engine_services.h"
#include "network/client_connection.h"
#include "network/client_requests.h"
#include "network/frm_tly_address.h"
#include "network/network_globals.h"
#include "network/network_status.h"
#include "shell/shell_hooks.h"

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
    // With the client window not loaded the pointer is null and the request is dropped, not kept
    // for a later load.
    gShell_Hooks.gShow_lblMyTMK = [](bool bShow) {
        if (frmNet_Client* w = gfrmNet_Client_If_Loaded())
            w->lblMyTMK->setVisible(bShow);
    };
    gShell_Hooks.gSet_My_Host_Port = [](int32_t lTCPport) { gMy_Host.lTCPport = lTCPport; };
    // The int16_t reference required by the hook's signature is unnamed here, so the caller's
    // value stays unchanged.
    gShell_Hooks.gCLIENT_Link_Second = [](int16_t&) { gCLIENT_Link_Second(); };
    gShell_Hooks.gClient_Network_Check_Second = [](int16_t&) { gClient_Network_Check_Second(); };
}

} // namespace ty
