/*
 * Connects the master's network code to the engine, the shell and the master's menu. The engine
 * gets the senders it calls when the session, the clock or the athletes change; the shell gets the
 * start and stop, the checks and the one-second steps. The lambdas store no data, so each call
 * reads the network globals as they are at that time. The link to the director is wired by a
 * function of its own, which the master's wiring calls on its way.
 */
#include "app/wiring.h"

#include "console/frm_tally_master_menu.h"
#include "engine/engine_services.h"
#include "network/director_link.h"
#include "network/host_table.h"
#include "network/master_broadcast.h"
#include "network/master_messages.h"
#include "network/tcp_transport.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"

namespace ty {

// Fills one member in the network's table and one in the engine's. Inside the lambdas a plain name
// such as gTLY_Transmit_Session_Status is the free function, not the table's member of the same
// name, so the step does not call itself.
void gWire_Director_Link() {
    // The handler's result goes back to the caller, and the payload is passed by reference, so
    // changes made to it are seen there too.
    gNet_Hooks.gProcess_Item_from_DIR = [](int16_t iSlot, const std::string& sTag, std::string& sPayload) {
        return gbProcess_Item_from_DIR(iSlot, sTag, sPayload);
    };
    gServices.gTLY_Transmit_Session_Status = [] { gTLY_Transmit_Session_Status(); };
}

void gWire_Network_Master() {
    EngineServices& s = gServices;
    // The engine takes the count as a 16-bit number, hence the explicit cast from the container's
    // size; it is exact up to 32767 entries.
    s.giHost_Table_Count = [] { return static_cast<int16_t>(gHost_Table.size()); };
    s.gTLY_Transmit_to_CLIENT = [](int16_t i, const std::string& d) { gTLY_Transmit_to_CLIENT(i, d); };
    s.gbTLY_Send_to_DIR = [](const std::string& d) { return gbTLY_Send_to_DIR(d); };
    s.gTLY_Transmit_Attempt_Taken = [] { gTLY_Transmit_Attempt_Taken(); };
    s.gTLY_Transmit_Update_to_MAR = [](const std::string& sTag, int16_t iStart, int16_t iLift,
                                       int16_t iAttempt, int16_t iSlot, float sngValue) {
        gTLY_Transmit_Update_to_MAR(sTag, iStart, iLift, iAttempt, iSlot, sngValue);
    };
    s.gTLY_Transmit_Athlete_to_All_Clients = [](int16_t iRow) { gTLY_Transmit_Athlete_to_All_Clients(iRow); };
    s.gTLY_Transmit_Sequence_Update = [] { gTLY_Transmit_Sequence_Update(); };
    s.gTLY_Transmit_Sequence_Create = [] { gTLY_Transmit_Sequence_Create(); };
    s.gTLY_Close_Session_on_All_Clients = [] { gTLY_Close_Session_on_All_Clients(); };
    s.gTLY_Transmit_TMK_Caught_Napping = [] { gTLY_Transmit_TMK_Caught_Napping(); };
    s.gTLY_Transmit_Clock_Starts = [] { gTLY_Transmit_Clock_Starts(); };
    s.gTLY_Transmit_Clock_Stops = [] { gTLY_Transmit_Clock_Stops(); };
    s.gTLY_Transmit_Force_Clock_Stop = [] { gTLY_Transmit_Force_Clock_Stop(); };
    s.gTLY_Transmit_Set_New_Clock = [](int16_t iDelay) { gTLY_Transmit_Set_New_Clock(iDelay); };
    s.gTLY_Transmit_Athlete_Change = [](bool bHide) { gTLY_Transmit_Athlete_Change(bHide); };
    s.gTLY_Transmit_Weight_Change = [](bool bHide) { gTLY_Transmit_Weight_Change(bHide); };
    s.gTLY_Transmit_New_Athlete = [](const std::string& sName, bool bHide) {
        gTLY_Transmit_New_Athlete(sName, bHide);
    };
    s.gTLY_Transmit_New_Weight = [](const std::string& sWeight, bool bHide) {
        gTLY_Transmit_New_Weight(sWeight, bHide);
    };
    s.gTLY_Transmit_Clock_Time = [](int16_t i) { gTLY_Transmit_Clock_Time(i); };
    s.gTLY_Transmit_Session_to_All_Clients = [] { gTLY_Transmit_Session_to_All_Clients(); };
    s.gTLY_Transmit_Tech_Stop = [] { gTLY_Transmit_Tech_Stop(); };
    s.gTLY_Transmit_Shutdown = [] { gTLY_Transmit_Shutdown(); };
    gWire_Director_Link();

    ShellHooks& h = gShell_Hooks;
    h.gTLY_Network_Check = [] { gTLY_Network_Check(); };
    // Name and address are copied when the step is called, not now. A host name or address set
    // after the wiring is therefore still picked up, but a change after the call needs another
    // call.
    h.gAdopt_Own_Host_as_TLY = [] {
        gsTLY_Name = gMy_Host.sHostName;
        gsTLY_IP = gMy_Host.sHostIP;
    };
    h.gTLY_Activate_Network = [] { gTLY_Activate_Network(); };
    // gWire_Client_Network later takes a copy of this step and puts a longer one in its place,
    // which also closes the network window. Assigning this member again after that would lose the
    // closing.
    h.gTLY_Deactivate_Network = [] { gTLY_Deactivate_Network(); };
    h.gClear_MAR_Connected = [] { gbMAR_Connected = false; };
    h.gTLY_Broadcast_Second = [] { gTLY_Broadcast_Second(); };
    h.gTLY_Host_Table_Second = [] { gTLY_Host_Table_Second(); };
    h.gTLY_Network_Check_Second = [] { gTLY_Network_Check_Second(); };
    h.gTLY_Transmit_ID = [](int16_t iSlot) { gTLY_Transmit_ID(iSlot); };
    h.gTLY_Transmit_Platform = [] { gTLY_Transmit_Platform(); };
    // Both this shell step and the network's gTLY_Update_Host_Table_Display member lead to the
    // display of the host table; here the call goes through the free function.
    h.gRefresh_Host_Table_Window = [] { gTLY_Update_Host_Table_Display(); };

    TallyMasterMenuHooks& m = gTLY_Menu_Hooks;
    m.gTLY_Transmit_Usurp_Request = [] { gTLY_Transmit_Usurp_Request(); };
    m.gTLY_Transmit_Relinquish_Request = [] { gTLY_Transmit_Relinquish_Request(); };
    m.gTLY_Transmit_Follow_Oneself_Time = [] { gTLY_Transmit_Follow_Oneself_Time(); };
}

} // namespace ty
