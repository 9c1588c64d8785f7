#pragma once
// Steps of the shell's routines that other subsystems carry out: the network windows, the
// athlete card, the notification list, the USB device table, the restore offer, the display
// colours and the clocks' windows. Each member is called where its routine takes that step;
// the start-up wiring fills every member, and an empty one (in tests) is skipped.

#include <cstdint>
#include <functional>

namespace ty {

struct ShellHooks {
    // Master role start.
    std::function<void()> gTLY_Network_Check;           // own host name and address into gMy_Host
    std::function<void()> gAdopt_Own_Host_as_TLY;       // gsTLY_Name, gsTLY_IP := gMy_Host's
    std::function<void(int16_t iStart)> gSet_Card_Type; // the athlete card window
    std::function<void()> gLoad_Notification_Window;
    std::function<void()> gTLY_Activate_Network; // listen for clients
    std::function<void(int16_t iSlot)> gSet_Initial_Display_Colors;
    std::function<void()> gLoad_USB_Device_Window;
    std::function<void()> gActivate_Restore_Offer; // modal; may start extra boards

    // Master role stop.
    std::function<void()> gUnload_USB_Device_Window;
    std::function<void()> gTLY_Deactivate_Network;
    std::function<void()> gClose_Card_Window;
    std::function<void()> gUnload_Notification_Window;
    std::function<void()> gClear_MAR_Connected; // gbMAR_Connected := false
    // The desktop session is about to end while the master's results are not saved, and the
    // operator may be asked: the master's close question; true when the operator chose to lose
    // them, false when the master is kept open.
    std::function<bool()> gbMay_Lose_Results_at_Session_End;

    // Client roles: the master discovery window, and this station's TCP port in gMy_Host.
    std::function<void(bool bRun_in_Background)> gActivate_TLY_Address;
    std::function<void(int32_t lTCPport)> gSet_My_Host_Port;
    // Client role starts and stops: the client network window connects to the chosen master,
    // and is marked down (listener closed, window disabled); its "TMK" label while this
    // station (the master) keeps its own Time Keeper window.
    std::function<void()> gCLIENT_Begin_Network_Operation;
    std::function<void()> gCLIENT_Deactivate_Network;
    std::function<void(bool bShow)> gShow_lblMyTMK;

    // The referee time signals: the master's network delivers them to the referee junction box
    // wherever it is in service (a client writes them to a box on its own USB port itself).
    std::function<void()> gREF_Send_90_Seconds;
    std::function<void()> gREF_Send_Final_Warning;
    std::function<void()> gREF_Send_Time_Expired;

    // The one-second duties, in the order the tick runs them. The client's duties get the
    // test point of their error report to advance.
    std::function<void()> gTLY_Clock_Second; // the master keeps time: count down, send, show
    std::function<void()> gTLY_Broadcast_Second;
    std::function<void()> gTLY_Host_Table_Second; // keep-alives and silence of every client
    std::function<void()> gTLY_Network_Check_Second;
    std::function<void(int16_t& iTest_Point)> gMAR_Second;         // the Marshal's summons release
    std::function<void(int16_t& iTest_Point)> gTMK_Second;         // the Time Keeper's countdown
    std::function<void(int16_t& iTest_Point)> gJUR_Second;         // summons releases and jury reset
    std::function<void(int16_t& iTest_Point)> gCLIENT_Link_Second; // keep-alive, silence, reconnect
    std::function<void(int16_t& iTest_Point)> gClient_Network_Check_Second;

    // The command menu.
    std::function<void()> gHide_Card_Window; // the athlete card, when shown

    // The display boards' starts and stops by task number (4 to 11).
    std::function<void(int16_t iTask, bool bAdditional, bool bRestore)> gStart_Board;
    std::function<void(int16_t iTask, int16_t iSlot)> gStop_Board;

    // Announcing the station's tasks: a client's "[HIN]" to the master and its network
    // window's labels; the master's identification to client slot iSlot (-1 every slot in
    // use) and its host table window.
    std::function<void()> gCLIENT_Transmit_ID;
    std::function<void()> gRefresh_Client_Network_Window;
    std::function<void(int16_t iSlot)> gTLY_Transmit_ID;
    std::function<void()> gRefresh_Host_Table_Window;

    // The platform name: "[PFM]" to every client.
    std::function<void()> gTLY_Transmit_Platform;

    // Executive control on the Marshal station: the Marshal window's "RELINQUISH EXECUTIVE
    // CONTROL" button shown or hidden, and "[MTC]" (true) or "[MGC]" (false) to the master.
    std::function<void(bool bShow)> gMAR_Show_Relinquish;
    std::function<void(bool bTakeControl)> gMAR_Supreme;
};

inline ShellHooks gShell_Hooks;

} // namespace ty
