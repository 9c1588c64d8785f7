/*
 * Keeps the station's link to the master alive as a cycle driven by socket events and a one-second
 * tick. A connect event marks the link up, loads two countdowns and announces the station;
 * arriving text is queued, cut into items and passed to the dispatcher, which reloads the silence
 * countdown. On the tick, one countdown running out sends a keep-alive, and the other tears the
 * connection down and opens a new one. The host records and the connected and error flags carry
 * the state between these steps, so a close resets them before the next attempt.
 */
#include "network/client_connection.h"

#include <algorithm>

#include "engine/conversions.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/client_dispatcher.h"
#include "network/client_hooks.h"
#include "network/client_requests.h"
#include "network/item_send.h"
#include "network/master_discovery.h"
#include "network/message_frame.h"
#include "network/net_trap.h"
#include "network/network_status.h"
#include "platform/program_windows.h"
#include "shell/display_push.h"
#include "shell/executive_control.h"
#include "shell/frm_color_adjust.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// On connect these values are provisional: the master's "[HIN]" item later overwrites all three
// codes and numbers.
void mSet_Master_Tasks(std::array<int16_t, 3> numbers, const std::string& sFirst_Code) {
    giTLY_Task_Numbers = numbers;
    gsTLY_Task_Codes = {sFirst_Code, std::string(), std::string()};
}

// The stored address goes on standing for the station only when the new one differs from it
// by a character that cannot belong to an address (a stray blank or terminator around it).
bool mbKept(const std::string& sStored, const std::string& sNew) {
    // A stored text of 12 characters can pass only against a new one of 11. An empty new text is
    // refused because it would be found in anything.
    if (sStored.size() != sNew.size() + 1 || sNew.empty())
        return false;
    std::size_t p = sStored.find(sNew);
    if (p == std::string::npos)
        return false;
    // With one character of difference the match starts at 0 or 1, so the extra one is the last or
    // the first. A digit or dot there makes another address: a stored ending of 12 is not kept for
    // a new ending of 1.
    const char cExtra = p == 0 ? sStored.back() : sStored.front();
    return !(cExtra == '.' || (cExtra >= '0' && cExtra <= '9'));
}

} // namespace

void gUnload_Color_Adjust_If_Shown() {
    if (frmColorAdjust* dialog = gfrmColorAdjust_If_Loaded(); dialog && dialog->isVisible())
        gUnload_Window(dialog);
}

void gCLIENT_Begin_Network_Operation() {
    gNet_Trap("'frmNet_Client: gCLIENT_Begin_Network_Operation'", [] {
        gbNetwork_Operation_Begun = true;
        frmNet_Client& w = gfrmNet_Client();
        w.wsckTLY_UDP->Close();
        w.gCLIENT_Update_Network_Display();
        w.setEnabled(true);
        gbTLY_Connected = false;
        mInitiate_TCP_to_TLY();
    });
}

void mInitiate_TCP_to_TLY() {
    gNet_Trap("'frmNet_Client: mInitiate_TCP_to_TLY'", [] {
        SocketControl* s = gfrmNet_Client().wsckCLI;
        if (s->State() != sckClosed)
            s->Close();
        s->Protocol = SocketProtocol::TCP;
        s->RemoteHost = gsTLY_IP;
        s->RemotePort = glTCP_Port;
        // Port 0 lets the system pick a free local port; wsckCLI_Connect reads the chosen one
        // back.
        s->LocalPort = 0;
        // Cleared before the attempt: its error may be reported before Connect returns.
        gbTLY_Socket_Error = false;
        s->Connect(gsTLY_IP, glTCP_Port);
    });
}

void gCLIENT_Reconnect_to_TLY() {
    gNet_Trap("frmNet_Client: gCLIENT_Reconnect_to_TLY", [] {
        mClose_TCP();
        mInitiate_TCP_to_TLY();
    });
}

void mClose_TCP() {
    gNet_Trap("'frmNet_Client: mClose_TCP'", [] {
        if (frmNet_Client* w = gfrmNet_Client_If_Loaded())
            if (w->wsckCLI->State() != sckClosed)
                w->wsckCLI->Close();
        gbTLY_Connected = false;
        gTLY_Host.sHostName.clear();
        gTLY_Host.sHostIP.clear();
        gTLY_Host.sStatus.clear();
        gTLY_Host.lTCPport = 0;
        mSet_Master_Tasks({-1, -1, -1}, {});
        gCLIENT_Update_Network_Display();
        // Only the Marshal's station drops its session with the link; the others keep their data
        // until the master sends a new session.
        if (giMy_Task == 1) {
            gInitialize_Session();
            gCall(gServices.gStop_Board_Change_Delay);
            // The grid shows what the Marshal's data now holds, not the group it had.
            gCopy_Current_to_Display(0, false);
            gCall(gTLY_Hooks.gDeactivate_Card);
            gUnload_Color_Adjust_If_Shown();
            if (gbMarshal_Supreme)
                gMarshal_Supreme_Commander(false);
        }
        for (int i = 0; i < 3; ++i) {
            TaskWindow* w = giTask_Numbers[i] != -1 ? gTask_Windows[i].data() : nullptr;
            if (!w)
                continue;
            // The last argument hides the banner, so exactly one of the two shows: 12 after the
            // master announced its shutdown, 11 after any other loss. "[HIN]" hides both again.
            w->gMsg_Update_Display(11, {}, gbTLY_Shutting_Down);
            w->gMsg_Update_Display(12, {}, !gbTLY_Shutting_Down);
            for (int16_t iMsg : {13, 14, 16, 15})
                w->gMsg_Update_Display(iMsg, {}, true);
        }
    });
}

void gClient_Network_Check() {
    gNet_Trap("'frmNet_Client: gClient_Network_Check'", [] {
        gMy_Host.sHostName = gsLocal_Host_Name();
        std::string sNew = gsLocal_IP();
        const std::string sStored = gMy_Host.sHostIP;
        const bool bKept = mbKept(sStored, sNew);
        const bool bValid = gbValid_IP_Address(sNew) || bKept;
        // Compared before the flag is overwritten, since the broadcast call below depends on the
        // change. A station that stays valid at the same address does not repeat that call.
        const bool bChanged = bValid != gbNetwork_Valid;
        gbNetwork_Valid = bValid;
        const bool bMoved = sStored != sNew && !bKept;
        if (!bKept)
            gMy_Host.sHostIP = sNew;
        if (bValid && (bChanged || bMoved))
            mReceive_Broadcast();
        // Counted down once a second: a valid network is looked at again after 60 ticks, an
        // invalid one after 10.
        giNetwork_Check_Count = gbNetwork_Valid ? 60 : 10;
    });
}

void gCLIENT_Link_Second(int16_t& iTest_Point) {
    if (gbTLY_Connected) {
        iTest_Point = 8;
        // Each successful send reloads 8, so a keep-alive goes out only after eight ticks without
        // other traffic. If it fails, the count stays at 0 and the next tick tries again.
        gMy_Host.iKAL_Count = static_cast<int16_t>(std::max(gMy_Host.iKAL_Count - 1, 0));
        if (gMy_Host.iKAL_Count <= 0)
            gCLIENT_Transmit_to_TLY("[KAL]");
        iTest_Point = 9;
        // Reloaded to 12 by each complete item, even one with an unknown tag; a partial item still
        // in the queue does not count as a sign of life.
        gMy_Host.iReceive_Count = static_cast<int16_t>(std::max(gMy_Host.iReceive_Count - 1, 0));
        if (gMy_Host.iReceive_Count <= 0)
            gCLIENT_Reconnect_to_TLY();
    } else if (gbTLY_Socket_Error) {
        iTest_Point = 10;
        // Starts from the 5 set by wsckCLI_Error, so the fifth tick reconnects. The reconnect
        // clears the error flag, and this branch then rests until another error arrives.
        gMy_Host.iReceive_Count = static_cast<int16_t>(std::max(gMy_Host.iReceive_Count - 1, 0));
        if (gMy_Host.iReceive_Count <= 0)
            gCLIENT_Reconnect_to_TLY();
    }
}

void gClient_Network_Check_Second(int16_t& iTest_Point) {
    if (!gbNetwork_Active)
        return;
    iTest_Point = 11;
    giNetwork_Check_Count = static_cast<int16_t>(std::max(giNetwork_Check_Count - 1, 0));
    if (giNetwork_Check_Count <= 0)
        gClient_Network_Check();
}

void wsckCLI_Connect() {
    gNet_Trap("'frmNet_Client: wsckCLI_Connect'", [] {
        SocketControl* s = gfrmNet_Client().wsckCLI;
        gbTLY_Connected = true;
        gTLY_Host.sStatus = "Connected";
        gTLY_Host.sHostName = s->RemoteHost;
        // Must be filled before anything is sent: gbCLIENT_Transmit_to_TLY refuses while it is
        // empty, and mClose_TCP empties it.
        gTLY_Host.sHostIP = s->RemoteHostIP();
        gTLY_Host.lTCPport = s->RemotePortOfPeer();
        gMy_Host.lTCPport = s->LocalPort;
        // Half an item left from the previous connection would otherwise be joined to the first
        // item of this one.
        gMy_Host.sReceive_Queue.clear();
        mSet_Master_Tasks({0, -1, -1}, "TLY");
        // Both counts are loaded afresh, because a silence count left near 0 would make the next
        // tick drop the new link.
        gMy_Host.iKAL_Count = 8;
        gMy_Host.iReceive_Count = 12;
        gCLIENT_Update_Network_Display();
        gCLIENT_Transmit_ID();
    });
}

// Reopens at once, without the 5-second wait; if that attempt fails, the error event starts the
// timed retries.
void wsckCLI_Close() {
    gNet_Trap("'frmNet_Client: wsckCLI_Close'", [] {
        mClose_TCP();
        mInitiate_TCP_to_TLY();
    });
}

std::string gsSocket_Error_Text(int16_t iNumber) {
    switch (iNumber) {
    case kError_Connection_Aborted:
        return "connection aborted";
    case kError_Timed_Out:
        return "timeout";
    case kError_Connection_Refused:
        return "socket error";
    default:
        return "err " + std::to_string(iNumber);
    }
}

void wsckCLI_Error(int16_t iNumber) {
    gNet_Trap("'frmNet_Client: wsckCLI_Error'", [&] {
        // Whatever the error, the station tries again in 5 seconds: a board that stopped trying
        // would stay dark for the rest of the competition.
        gMy_Host.iReceive_Count = 5;
        gbTLY_Socket_Error = true;
        gTLY_Host.sStatus = gsSocket_Error_Text(iNumber);
        gCLIENT_Update_Network_Display();
    });
}

void wsckCLI_DataArrival(const std::string& sArrived) {
    // Declared outside the try block so the catch blocks can report it; 0 means the failure came
    // before an item was cut.
    std::size_t lItem_Length = 0;
    auto where = [&] {
        return "'frmNet_Client: mProcess_Data_from_TLY'\nlength of data queue = " +
               std::to_string(lItem_Length);
    };
    try {
        gMy_Host.sReceive_Queue += sArrived;
        if (frmNet_Client* w = gfrmNet_Client_If_Loaded())
            w->gShow_Receive_Queue();
        std::string sItem;
        // One arrival may bring several items or only part of one; the rest waits in the queue.
        // The item handler catches its own exceptions, so a bad item does not hold up those behind
        // it.
        while (gbCut_Item(gMy_Host.sReceive_Queue, sItem)) {
            lItem_Length = sItem.size();
            if (frmNet_Client* w = gfrmNet_Client_If_Loaded())
                w->gShow_Receive_Queue();
            std::string sTag = gsExtract_TCP_Tag(sItem);
            mProcess_Item_from_TLY(sTag, sItem);
        }
        // Tested after the loop, so only the uncut remainder counts against the limit of 1,048,576
        // characters; a larger burst of complete items passes.
        if (gMy_Host.sReceive_Queue.size() > kMax_Client_Queue_Length) {
            gMy_Host.sReceive_Queue.clear();
            gCLIENT_Reconnect_to_TLY();
        }
    } catch (const EngineError& e) {
        gReport_Error(where(), e);
    } catch (const std::bad_alloc&) {
        gReport_Error(where(), 7, "Out of memory");
    } catch (const std::exception& e) {
        gReport_Error(where(), 5, e.what());
    }
}

} // namespace ty

namespace ty {

bool gbCLIENT_Transmit_to_TLY(const std::string& sData) {
    if (!gbNetwork_Valid || gTLY_Host.sHostIP.empty())
        return false;
    frmNet_Client* w = gfrmNet_Client_If_Loaded();
    if (!w)
        return false;
    if (!gbSend_Item(w->wsckCLI, sData))
        return false;
    // Reached only after a successful send, so a failed one does not postpone the keep-alive.
    gMy_Host.iKAL_Count = 8;
    return true;
}

// For callers that need no result: a refused item is not reported to them.
void gCLIENT_Transmit_to_TLY(const std::string& sData) {
    gbCLIENT_Transmit_to_TLY(sData);
}

} // namespace ty
