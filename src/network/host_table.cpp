#include "network/host_table.h"

#include "engine/conversions.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/master_clock.h"
#include "network/director_link.h"
#include "network/master_broadcast.h"
#include "network/master_handshake.h"
#include "network/master_messages.h"
#include "network/master_receivers.h"
#include "network/message_frame.h"
#include "network/net_trap.h"
#include "network/tcp_transport.h"
#include "platform/held_for_act.h"
#include "shell/banner_raising.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/station_settings.h"

namespace ty {

namespace {

std::size_t mSlot_Count() {
    return gHost_Table.size();
}

bool mbSlot_Exists(int16_t iSlot) {
    TLYNetwork* net = gTLY_Network_If_Loaded();
    return net && iSlot >= 0 && static_cast<std::size_t>(iSlot) < net->wsckTCP.size() &&
           static_cast<std::size_t>(iSlot) < mSlot_Count();
}

SocketControl* mSocket(int16_t iSlot) {
    return gTLY_Network().wsckTCP[static_cast<std::size_t>(iSlot)];
}

// One more slot at the top: its socket, and a cleared row in each slot array.
int16_t mAdd_Slot_to_Host_Table() {
    TLYNetwork& net = gTLY_Network();
    net.gLoad_Client_Socket();
    const std::size_t n = net.wsckTCP.size();
    gHost_Table.resize(n);
    giHost_Task_Number.resize(n, {-1, -1, -1});
    gsHost_Task_ID.resize(n);
    gClear_Host_Info(gHost_Table[n - 1]);
    return static_cast<int16_t>(n - 1);
}

// The slot for a new connection from sIP: the slot its address last used, else the lowest
// closed slot, else a new one.
int16_t mFind_Next_Available_Slot_in_Host_Table(const std::string& sIP) {
    TLYNetwork& net = gTLY_Network();
    for (std::size_t i = 0; i < net.wsckTCP.size(); ++i)
        if (net.wsckTCP[i]->RemoteHostIP() == sIP)
            return static_cast<int16_t>(i);
    for (std::size_t i = 0; i < net.wsckTCP.size(); ++i)
        if (net.wsckTCP[i]->State() == sckClosed)
            return static_cast<int16_t>(i);
    return mAdd_Slot_to_Host_Table();
}

void mAdd_Client_Info_to_Host_Table(int16_t iSlot, const std::string& sStatus) {
    SocketControl* socket = mSocket(iSlot);
    HostRecord& host = gHost_Table[iSlot];
    const bool bWas_In_Use = host.bInUse;
    host.sHostName = socket->RemoteHostName();
    host.sHostIP = socket->RemoteHostIP();
    host.lTCPport = socket->RemotePortOfPeer();
    host.sStatus = sStatus;
    host.bInUse = true;
    host.bREF = false;
    host.iKAL_Count = 8;
    host.iReceive_Count = 12;
    host.sReceive_Queue.clear();
    if (iSlot == gTLY_Network().iQueue_Slot)
        gCall(gNet_Hooks.gTLY_Set_Queue_Title, "Receive Queue - " + host.sHostName);
    giHost_Task_Number[iSlot] = {-1, -1, -1};
    gsHost_Task_ID[iSlot] = {};
    // The count is of slots in use: a connection that replaces one on the same slot adds none.
    if (!bWas_In_Use)
        ++giClient_Count;
    gTLY_Update_Host_Table_Display();
}

// Removes the highest slot (never slot 0).
void mRemove_Host_from_Table(int16_t iSlot) {
    TLYNetwork& net = gTLY_Network();
    if (iSlot < 1 || static_cast<std::size_t>(iSlot) + 1 != net.wsckTCP.size())
        return;
    net.gUnload_Highest_Client_Socket();
    gHost_Table.resize(static_cast<std::size_t>(iSlot));
    giHost_Task_Number.resize(static_cast<std::size_t>(iSlot));
    gsHost_Task_ID.resize(static_cast<std::size_t>(iSlot));
    if (net.iQueue_Slot >= iSlot)
        net.iQueue_Slot = 0;
    gTLY_Update_Host_Table_Display();
}

// The slot's station holds the role: the holder's address is the slot's and the slot's first task
// is the role. The holder's slot must be this one too, so that a station announcing another's
// address cannot end that station's role.
bool mbHolds(const std::string& sHolder_IP, int16_t iHolder_Slot, int16_t iSlot, int16_t iTask) {
    return !sHolder_IP.empty() && iHolder_Slot == iSlot && sHolder_IP == gHost_Table[iSlot].sHostIP &&
           giHost_Task_Number[iSlot][0] == iTask;
}

// What a role's end does to the session and its signals comes after what the station sent before it
// went: while those items are held for an operator's act (held_for_act.h), it waits behind them.
void mAfter_Held_Items(void (*fEnd)()) {
    if (!gbWork_Held() || !gbHold_for_Act(fEnd))
        fEnd();
}

void mRelease_Time_Keeper_Role() {
    mAfter_Held_Items([] {
        // A clock the station ran would otherwise stay marked running with nobody counting it.
        gTLY_Time_Keeper_Lost();
        if (giTimeKeeper_Control == 1)
            giTimeKeeper_Control = 0;
        else if (giTimeKeeper_Control == 3)
            giTimeKeeper_Control = 2;
    });
    gbTMK_Count_Dropped = false;
    gbKeeper_Count_Stopped = false;
    gClock_at_Usurp.reset();
    gbTMK_Connected = false;
    gsTMK_IP.clear();
    gsTMK_Name.clear();
    giTMK_Slot = -1;
}

void mRelease_Director_Role() {
    // An upload the Director left unfinished must not be completed by the next one's items.
    mAfter_Held_Items(gAbandon_Director_Upload);
    gbDIR_Connected = false;
    gsDIR_IP.clear();
    gsDIR_Name.clear();
    giDIR_Slot = -1;
}

void mRelease_Marshal_Role() {
    mAfter_Held_Items([] {
        gbMarshal_Tech_Stop = false;
        gMsg_Update_Marshal_Tech_Stop();
        gbMarshal_Summons_TC = false;
        gMsg_Update_Marshal_Summons_TC();
        if (gbMarshal_Supreme)
            gTLY_Executive_Control(false);
    });
    gbMAR_Connected = false;
    gsMAR_IP.clear();
    gsMAR_Name.clear();
    giMAR_Slot = -1;
}

void mRelease_Jury_Role() {
    mAfter_Held_Items([] {
        gbJury_Tech_Stop = false;
        gMsg_Update_Jury_Tech_Stop();
        gbJury_Summons_TC = false;
        gMsg_Update_Jury_Summons_TC();
    });
    gbJUR_Connected = false;
    gsJUR_IP.clear();
    gsJUR_Name.clear();
    giJUR_Slot = -1;
}

void mRelease_Roles(int16_t iSlot) {
    gRelease_Roles_Except(iSlot, {});
    if (iSlot == giRJB_Host_Slot) {
        gTLY_Transmit_RJB_Enable(iSlot, false);
        gCall(gServices.gTLY_Msg_Update_Display, int16_t{4}, std::string{}, false);
        gCall(gServices.gTLY_Msg_Update_Display, int16_t{3}, std::string{}, true);
        gCall(gServices.gTLY_Msg_Update_Display, int16_t{2}, std::string{}, true);
    }
}

// A connection that replaces an earlier one on the same slot ends the earlier one's roles, as its
// close would have: otherwise a role whose holder's slot no longer names it could never be
// released or claimed again.
void mRelease_Roles_of_Replaced_Connection(int16_t iSlot) {
    if (gHost_Table[iSlot].bInUse)
        gRelease_Roles_Except(iSlot, {});
}

// Closing a slot without the address test; the role stop closes every slot this way.
void mClose_Slot(int16_t iSlot, const std::string& sMessage) {
    if (!mbSlot_Exists(iSlot))
        return;
    TLYNetwork& net = gTLY_Network();
    mSocket(iSlot)->Close();
    mRelease_Roles(iSlot);
    if (!mbSlot_Exists(iSlot))
        return;
    if (mSocket(iSlot)->State() != sckClosed)
        mSocket(iSlot)->Close();
    const bool bWas_In_Use = gHost_Table[iSlot].bInUse;
    gClear_Host_Info(gHost_Table[iSlot]);
    gHost_Table[iSlot].sStatus = sMessage;
    giHost_Task_Number[iSlot] = {-1, -1, -1};
    gsHost_Task_ID[iSlot] = {};
    for (int16_t i = iSlot; i >= 1 && static_cast<std::size_t>(i) + 1 == net.wsckTCP.size() &&
                            net.wsckTCP[static_cast<std::size_t>(i)]->State() == sckClosed;
         --i)
        mRemove_Host_from_Table(i);
    gTLY_Update_Host_Table_Display();
    // The count is of slots in use, so closing a free slot again lowers nothing.
    if (bWas_In_Use && giClient_Count > 0)
        --giClient_Count;
}

void mListen() {
    TLYNetwork& net = gTLY_Network();
    if (net.wsckDiscover->State() != sckClosed)
        net.wsckDiscover->Close();
    net.wsckDiscover->LocalPort = glTCP_Port;
    net.wsckDiscover->Listen();
}

void mListen_Again(const char* sWhere) {
    gNet_Trap(sWhere, [] {
        TLYNetwork& net = gTLY_Network();
        if (net.wsckDiscover->State() != sckClosed)
            net.wsckDiscover->Close();
        if (net.bEnabled)
            mListen();
    });
}

void mDispatch(int16_t Index) {
    const std::string& sCode = gsHost_Task_ID[Index][0];
    if (sCode.empty())
        mProcess_Initial_Data_from_Client(Index);
    else if (sCode == "MAR")
        mProcess_Data_from_MAR(Index);
    else if (sCode == "TMK")
        mProcess_Data_from_TMK(Index);
    else if (sCode == "JUR")
        mProcess_Data_from_JUR(Index);
    else if (sCode == "DIR")
        mProcess_Data_from_DIR(Index);
    else
        mProcess_Data_from_Drone(Index);
}

} // namespace

void gRelease_Roles_Except(int16_t iSlot, const std::string& sKeep) {
    if (!mbSlot_Exists(iSlot))
        return;
    if (sKeep != "MAR" && mbHolds(gsMAR_IP, giMAR_Slot, iSlot, 1))
        mRelease_Marshal_Role();
    if (sKeep != "TMK" && mbHolds(gsTMK_IP, giTMK_Slot, iSlot, 2))
        mRelease_Time_Keeper_Role();
    if (sKeep != "JUR" && mbHolds(gsJUR_IP, giJUR_Slot, iSlot, 3))
        mRelease_Jury_Role();
    if (sKeep != "DIR" && mbHolds(gsDIR_IP, giDIR_Slot, iSlot, 12))
        mRelease_Director_Role();
}

void gTLY_Update_Host_Table_Display() {
    gCall(gNet_Hooks.gTLY_Update_Host_Table_Display);
}

void gTLY_Activate_Network() {
    gNet_Trap("frmNet_TLY: gTLY_Activate_Network", [] {
        TLYNetwork& net = gTLY_Network();
        net.bActivation_Requested = true;
        gbTMK_Count_Dropped = false;
        gClock_at_Usurp.reset();
        gMy_Host.lTCPport = glTCP_Port;
        if (!gbNetwork_Valid)
            return;
        gTLY_Update_Host_Table_Display();
        net.bEnabled = true;
        mListen();
    });
}

void gTLY_Network_Check() {
    gNet_Trap("frmNet_TLY: gTLY_Network_Check", [] {
        gMy_Host.sHostName = gsLocal_Host_Name();
        std::string sNew = gsLocal_IP();
        std::string& sStored = gMy_Host.sHostIP;
        const bool bKept = sStored.size() == sNew.size() + 1 && sStored.find(sNew) != std::string::npos;
        const bool bValid = gbValid_IP_Address(sNew) || bKept;
        const bool bChanged = bValid != gbNetwork_Valid;
        gbNetwork_Valid = bValid;
        if (!bValid)
            sNew.clear();
        const bool bMoved = sStored != sNew && !bKept;
        if (!bKept)
            sStored = sNew;
        if (bChanged || bMoved) {
            if (bValid)
                mBegin_Broadcast();
            else
                mCease_Broadcast();
            gTLY_Update_Host_Table_Display();
        }
        giNetwork_Check_Count = bValid ? 60 : 10;
        // A master asked to start while it had no valid address starts listening now, rather
        // than announcing itself to stations it would not accept.
        TLYNetwork* net = gTLY_Network_If_Loaded();
        if (bValid && net && net->bActivation_Requested && !net->bEnabled)
            gTLY_Activate_Network();
    });
}

void gTLY_Close_TCP_Connection(int16_t iClient_Index, const std::string& sMessage) {
    gNet_Trap("frmNet_TLY: gTLY_Close_TCP_Connection", [&] {
        if (!gbNetwork_Valid)
            return;
        mClose_Slot(iClient_Index, sMessage);
    });
}

void gTLY_Close_Session_on_All_Clients() {
    gNet_Trap("frmNet_TLY: gTLY_Close_Session_on_All_Clients", [] {
        if (!gbNetwork_Valid)
            return;
        for (std::size_t i = 0; i < mSlot_Count(); ++i)
            if (!gsHost_Task_ID[i][0].empty())
                gTLY_Transmit_to_CLIENT(static_cast<int16_t>(i), "[SNW]");
    });
}

void gTLY_Deactivate_Network() {
    gNet_Trap("frmNet_TLY: gDeactivate", [] {
        gbNetwork_Active = false;
        gbBroadcasting = false;
        TLYNetwork* net = gTLY_Network_If_Loaded();
        if (!net)
            return;
        net->bEnabled = false;
        net->bActivation_Requested = false;
        // Even without a valid address the sockets are closed, so no connection outlives the role.
        net->wsckDiscover->Close();
        for (int16_t i = static_cast<int16_t>(mSlot_Count()) - 1; i >= 0; --i)
            mClose_Slot(i, "Closed");
        mCease_Broadcast();
        while (net->wsckTCP.size() > 1)
            net->gUnload_Highest_Client_Socket();
        gHost_Table.assign(1, HostRecord{});
        giHost_Task_Number.assign(1, {-1, -1, -1});
        gsHost_Task_ID.assign(1, {});
        giClient_Count = 0;
        net->iQueue_Slot = 0;
    });
}

void gTLY_Host_Table_Second() {
    if (giClient_Count <= 0)
        return;
    for (int16_t i = 0; static_cast<std::size_t>(i) < mSlot_Count(); ++i) {
        if (!gHost_Table[i].bInUse)
            continue;
        if (gHost_Table[i].iKAL_Count > 0)
            --gHost_Table[i].iKAL_Count;
        if (gHost_Table[i].iKAL_Count < 1) {
            gTLY_Transmit_to_CLIENT(i, "[KAL]");
            if (static_cast<std::size_t>(i) < mSlot_Count())
                gHost_Table[i].iKAL_Count = 8;
        }
        if (static_cast<std::size_t>(i) >= mSlot_Count())
            break;
        // Held at 0 while a close cannot happen (no valid address): tried again every second.
        if (gHost_Table[i].iReceive_Count > 0)
            --gHost_Table[i].iReceive_Count;
        if (gHost_Table[i].iReceive_Count < 1)
            gTLY_Close_TCP_Connection(i, "Closed");
    }
}

void gTLY_Network_Check_Second() {
    if (!gbNetwork_Active)
        return;
    --giNetwork_Check_Count;
    if (giNetwork_Check_Count < 1)
        gTLY_Network_Check();
}

void wsckDiscover_ConnectionRequest(int32_t lRequestID) {
    gNet_Trap("frmNet_TLY: wsckDiscover_ConnectionRequest", [lRequestID] {
        TLYNetwork& net = gTLY_Network();
        const std::string sIP = net.wsckDiscover->RemoteHostIP();
        const int16_t iSlot = mFind_Next_Available_Slot_in_Host_Table(sIP);
        SocketControl* socket = mSocket(iSlot);
        if (socket->State() != sckClosed)
            socket->Close();
        socket->Protocol = SocketProtocol::TCP;
        gHost_Table[iSlot].sReceive_Queue.clear();
        socket->Accept(lRequestID);
        mRelease_Roles_of_Replaced_Connection(iSlot);
        mAdd_Client_Info_to_Host_Table(iSlot, "Accepted");
    });
}

void wsckDiscover_Close() {
    mListen_Again("frmNet_TLY: wsckDiscover_Close");
}

void wsckDiscover_Error() {
    mListen_Again("frmNet_TLY: wsckDiscover_Error");
}

void wsckTCP_DataArrival(int16_t Index) {
    gNet_Trap("frmNet_TLY: wsckTCP_DataArrival", [Index] {
        if (!mbSlot_Exists(Index))
            return;
        std::string sData;
        mSocket(Index)->GetData(sData);
        gHost_Table[Index].sReceive_Queue += sData;
        if (Index == gTLY_Network().iQueue_Slot)
            gCall(gNet_Hooks.gTLY_Show_Receive_Queue, gHost_Table[Index].sReceive_Queue);
        mDispatch(Index);
        // A slot that piles up text without "[EOD]" has lost its framing: the text is dropped and
        // the slot closed, so that no station can make the master's memory grow without bound.
        if (mbSlot_Exists(Index) && gHost_Table[Index].sReceive_Queue.size() > kMax_Slot_Queue_Length) {
            gHost_Table[Index].sReceive_Queue.clear();
            gTLY_Close_TCP_Connection(Index, "Queue overflow");
        }
    });
}

void wsckTCP_Close(int16_t Index) {
    gTLY_Close_TCP_Connection(Index, "Closed");
}

void wsckTCP_Error(int16_t Index, int16_t iNumber, const std::string&) {
    gTLY_Close_TCP_Connection(Index, gsSocket_Error_Status(iNumber));
}

std::string gsSocket_Error_Status(int16_t iNumber) {
    switch (iNumber) {
    case 10053:
        return "connection aborted";
    case 10060:
        return "timeout";
    case 10061:
        return "terminated";
    default:
        return "err " + std::to_string(iNumber);
    }
}

} // namespace ty
