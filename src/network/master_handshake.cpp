#include "network/master_handshake.h"

#include "engine/conversions.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/session_status.h"
#include "network/host_table.h"
#include "network/items_not_applied.h"
#include "network/master_messages.h"
#include "network/master_receivers.h"
#include "network/message_frame.h"
#include "network/net_trap.h"
#include "network/tcp_transport.h"
#include "platform/event_handlers.h"
#include "platform/held_for_act.h"
#include "platform/socket_control.h"
#include "shell/clock_setting.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/task_table.h"

namespace ty {

namespace {

struct Identification {
    std::string sIP;
    std::string sName;
    std::string sCode[3];
};

bool mbSlot_Exists(int16_t iSlot) {
    return iSlot >= 0 && static_cast<std::size_t>(iSlot) < gHost_Table.size();
}

void mSet_First_Task(int16_t iSlot, const std::string& sCode) {
    gsHost_Task_ID[iSlot][0] = sCode;
    giHost_Task_Number[iSlot][0] = giTask_ID_to_Number(sCode);
}

// The address the connection really comes from, empty when the slot has no socket.
std::string msPeer_Address(int16_t iSlot) {
    TLYNetwork* net = gTLY_Network_If_Loaded();
    if (net == nullptr || iSlot < 0 || static_cast<std::size_t>(iSlot) >= net->wsckTCP.size())
        return {};
    return net->wsckTCP[static_cast<std::size_t>(iSlot)]->RemoteHostIP();
}

// The Marshal's and the Jury's claim: free, or taken over by the same computer (address and
// name), whose earlier connection then ends. The announced address and name are only what the
// station says of itself, so the takeover also needs the new connection to come from where the
// holder's does: otherwise any station could end the Marshal's connection and take his role.
// Returns false with the holder's name to refuse.
bool mbClaim_with_Takeover(int16_t iSlot, const Identification& id, bool bHeld, const std::string& sHolder_IP,
                           const std::string& sHolder_Name, int16_t iHolder_Slot, std::string& sRefused_by) {
    if (!bHeld)
        return true;
    if (sHolder_IP == id.sIP && sHolder_Name == id.sName &&
        (iHolder_Slot == iSlot || msPeer_Address(iHolder_Slot) == msPeer_Address(iSlot))) {
        if (iHolder_Slot != iSlot)
            gTLY_Close_TCP_Connection(iHolder_Slot, "Superceded");
        return true;
    }
    sRefused_by = sHolder_Name;
    return false;
}

// Decides the claim of the first task code; false (with the holder's name) refuses it.
bool mbClaim(int16_t iSlot, const Identification& id, std::string& sRefused_by) {
    const std::string& sCode = id.sCode[0];
    if (sCode == "MAR") {
        if (!mbClaim_with_Takeover(iSlot, id, gbMAR_Connected, gsMAR_IP, gsMAR_Name, giMAR_Slot, sRefused_by))
            return false;
        gbMAR_Connected = true;
        gCall(gNet_Hooks.gReactivate_Shown_Card);
        gsMAR_Name = id.sName;
        gsMAR_IP = id.sIP;
        giMAR_Slot = iSlot;
        mSet_First_Task(iSlot, "MAR");
        gTLY_Update_Host_Table_Display();
        return true;
    }
    if (sCode == "TMK") {
        if (gbTMK_Connected) {
            sRefused_by = gsTMK_Name;
            return false;
        }
        gbTMK_Connected = true;
        gsTMK_Name = id.sName;
        gsTMK_IP = id.sIP;
        giTMK_Slot = iSlot;
        mSet_First_Task(iSlot, "TMK");
        if (giTimeKeeper_Control == 0)
            giTimeKeeper_Control = 1;
        else if (giTimeKeeper_Control == 2)
            giTimeKeeper_Control = 3;
        gbTMK_Count_Dropped = false;
        gbKeeper_Count_Stopped = false;
        gTLY_Update_Host_Table_Display();
        return true;
    }
    if (sCode == "JUR") {
        if (!mbClaim_with_Takeover(iSlot, id, gbJUR_Connected, gsJUR_IP, gsJUR_Name, giJUR_Slot, sRefused_by))
            return false;
        gbJUR_Connected = true;
        gsJUR_Name = id.sName;
        gsJUR_IP = id.sIP;
        giJUR_Slot = iSlot;
        mSet_First_Task(iSlot, "JUR");
        gTLY_Update_Host_Table_Display();
        return true;
    }
    if (sCode == "DIR") {
        // In demonstration mode the Director is heard as an unnamed station: no session of the
        // demonstration may reach it or be changed by it.
        if (gbDemo_Mode)
            return true;
        gReAccess_Session_Status_All();
        if (gbDIR_Connected) {
            sRefused_by = gsDIR_Name;
            return false;
        }
        gbDIR_Connected = true;
        gsDIR_Name = id.sName;
        gsDIR_IP = id.sIP;
        giDIR_Slot = iSlot;
        mSet_First_Task(iSlot, "DIR");
        gTLY_Update_Host_Table_Display();
        return true;
    }
    mSet_First_Task(iSlot, sCode);
    gTLY_Update_Host_Table_Display();
    return true;
}

void mSend_Signals(int16_t iSlot) {
    gTLY_Transmit_to_CLIENT(iSlot, "[JTS]" + gsNet_Flag(gbJury_Tech_Stop));
    gTLY_Transmit_to_CLIENT(iSlot, "[JST]" + gsNet_Flag(gbJury_Summons_TC));
    gTLY_Transmit_to_CLIENT(iSlot, "[MTS]" + gsNet_Flag(gbMarshal_Tech_Stop));
    gTLY_Transmit_to_CLIENT(iSlot, "[MST]" + gsNet_Flag(gbMarshal_Summons_TC));
    gTLY_Transmit_to_CLIENT(iSlot, "[CHA]" + gsNet_Flag(gbChallenge));
    gTLY_Transmit_to_CLIENT(iSlot, "[STS]" + gsNet_Flag(gbTLY_Tech_Stop));
}

// Whether a station that joins now is to hear that the clock runs: not a Time Keeper station
// that takes the clock, whose own clock is the one that counts and which announces its start
// itself.
bool mbClock_Runs_for_Newcomer(int16_t iSlot) {
    return gbClock_Running && !(giTimeKeeper_Control == 1 && iSlot == giTMK_Slot);
}

void mAccept(int16_t iSlot, const Identification& id) {
    HostRecord& host = gHost_Table[iSlot];
    host.sHostIP = id.sIP;
    host.sHostName = id.sName;
    host.bInUse = true;
    host.iReceive_Count = 12;
    host.sStatus = "Connected";
    for (int t = 1; t < 3; ++t) {
        gsHost_Task_ID[iSlot][t] = id.sCode[t];
        giHost_Task_Number[iSlot][t] = giTask_ID_to_Number(id.sCode[t]);
    }
    gTLY_Update_Host_Table_Display();
    gTLY_Transmit_ID(iSlot);
    const bool bTime_Keeper = id.sCode[0] == "TMK";
    if (bTime_Keeper) {
        // The clock before the word to take it: a Time Keeper station started again takes the
        // time left the master holds (an athlete's clock stopped when its link ended), not the
        // minute of its own start; a setting owed the athlete up is made into that time.
        if (giTimeKeeper_Control == 1)
            gMake_Owed_Clock_Setting();
        gTLY_Transmit_Clock_Time(iSlot);
        mTransmit_Timer_Location_to_TMK(iSlot);
        gTLY_Transmit_Follow_Oneself_Time();
    }
    if (iSlot != giDIR_Slot) {
        if (!bTime_Keeper)
            gTLY_Transmit_Clock_Time(iSlot);
        // A station joining while the clock runs missed its start, and with it whose attempt
        // clock runs: its card would let that athlete change his weight after the final call.
        // Before the session, so that the session's completion sets the clock rules by it.
        if (mbClock_Runs_for_Newcomer(iSlot))
            mTransmit_Clock_Starts(iSlot);
        // While an operator's act replaces or ends the session, the station gets it once the act is
        // over, as it stands then (none after a close or an opening given up), not half read.
        const auto fSession = [iSlot] {
            mTransmit_Entire_Session(iSlot);
            mTransmit_Technical_Officials(iSlot);
            mTransmit_Duty_Roster(iSlot);
        };
        if (!gbHold_for_Act([fSession, held = gHeld_Item_For(iSlot)] {
                if (!gbSame_Station(held))
                    return;
                SendBurst burst;
                fSession();
            }))
            fSession();
        mSend_Signals(iSlot);
    }
}

} // namespace

void mHandle_Identification(int16_t iSlot, std::string& sPayload) {
    // The answer (identity, clock, session, officials, roster, signals) leaves in one write.
    SendBurst burst;
    Identification id;
    id.sIP = gsNet_Read_Text(sPayload);
    id.sName = gsNet_Read_Text(sPayload);
    for (std::string& sCode : id.sCode)
        sCode = gsNet_Read_Text(sPayload);

    // A slot that identified itself as something else before gives up the role it held.
    gRelease_Roles_Except(iSlot, id.sCode[0]);
    std::string sRefused_by;
    const bool bAccepted = mbClaim(iSlot, id, sRefused_by);
    // A takeover closes the earlier connection, which may trim the table; this slot is in use
    // and stays.
    if (!mbSlot_Exists(iSlot))
        return;
    if (bAccepted)
        mAccept(iSlot, id);
    else
        gTLY_Transmit_to_CLIENT(iSlot, "[DUP]" + sRefused_by);
    gTLY_Transmit_to_CLIENT(iSlot, std::string("[VER]") + kProgram_Version);
    gTLY_Transmit_Platform();
}

void mProcess_Initial_Data_from_Client(int16_t iSlot) {
    // The item cut here is handled inside the trap: what it raises gives way.
    OutsideItemScope item_scope;
    gNet_Trap("'frmNet_TLY: mProcess_Initial_Data_from_Client'", [iSlot] {
        if (!mbSlot_Exists(iSlot))
            return;
        std::string sItem;
        if (!gbCut_Item(gHost_Table[iSlot].sReceive_Queue, sItem))
            return;
        // An unidentified station is heard only through the rows heard before identification.
        const std::string sTag = gsExtract_TCP_Tag(sItem);
        mProcess_Item_from_Unidentified(iSlot, sTag, sItem);
        TLYNetwork* net = gTLY_Network_If_Loaded();
        if (net && iSlot == net->iQueue_Slot && mbSlot_Exists(iSlot))
            gCall(gNet_Hooks.gTLY_Show_Receive_Queue, gHost_Table[iSlot].sReceive_Queue);
    });
}

} // namespace ty
