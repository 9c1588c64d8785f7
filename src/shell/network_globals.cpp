#include "shell/network_globals.h"

#include "engine/engine_state.h"

namespace ty {

void gInitialize_Network_Globals() {
    gHost_Table.assign(1, HostRecord{});
    giHost_Task_Number.assign(1, {0, 0, 0});
    gsHost_Task_ID.assign(1, {});
    giClient_Count = 0;
    gClear_Host_Info(gMy_Host);
    gClear_Host_Info(gTLY_Host);
    gbNetwork_Operation_Begun = false;
    gbNetwork_Active = false;
    gbBroadcasting = false;
    giBroadcast_Count = 5;
    giNetwork_Check_Count = 60;
    giTLY_Task_Numbers = {0, 0, 0};
    gsTLY_Task_Codes = {};
    gbTLY_Connected = false;
    gbTLY_Socket_Error = false;
    gbTLY_Shutting_Down = false;
    gbMAR_Connected = false;
    gsMAR_IP.clear();
    gsMAR_Name.clear();
    giMAR_Slot = -1;
    gbTMK_Connected = false;
    gsTMK_IP.clear();
    gsTMK_Name.clear();
    giTMK_Slot = -1;
    gbJUR_Connected = false;
    gsJUR_IP.clear();
    gsJUR_Name.clear();
    giJUR_Slot = -1;
    gbDIR_Connected = false;
    gsDIR_IP.clear();
    gsDIR_Name.clear();
    giDIR_Slot = -1;
    gbRJB_Enabled = false;
    giRJB_Com_Port = 0;
    gbRJB_Network_Enabled = false;
    giRJB_Host_Slot = -1;
    gsRJB_Host_IP.clear();
}

} // namespace ty
