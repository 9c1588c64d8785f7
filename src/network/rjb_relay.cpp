/*
 * Takes the referees' three decisions in and sends the master's signals out to the box. An
 * arriving item is parsed into giReferee_Decision, shown at once on the local lights and to the
 * Jury, then handed to mProcess_Referee_Decision, which latches the first complete set and starts
 * the delay. The transmit function sends whatever giReferee_Decision holds when it is called. The
 * decisions and gbAll_Decisions_In are shared globals, so a new set can latch only after that flag
 * has been reset.
 */
#include "network/rjb_relay.h"

#include <cmath>

#include "engine/colon_fields.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_recording.h"
#include "network/net_trap.h"
#include "network/tcp_transport.h"
#include "platform/event_handlers.h"
#include "platform/held_for_act.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// A decision field: its number to the nearest whole number, 1 or 2, anything else none.
int16_t miDecision(std::string& sData) {
    // Ties go to the even number in the default rounding mode: 0.5 gives 0, which is no decision,
    // while 1.5 and 2.5 both give 2.
    const double d = std::nearbyint(gdblVal(gsParseColon(sData)));
    if (d == 1.0)
        return 1;
    if (d == 2.0)
        return 2;
    return 0;
}

// A box on the master's own port takes precedence; a negative host slot means the item is dropped.
void mTo_Box(const std::string& sData) {
    if (gbRJB_Enabled)
        gCall(gNet_Hooks.gSend_to_RefereeJunctionBox, sData);
    else if (gbRJB_Network_Enabled && giRJB_Host_Slot >= 0)
        gTLY_Transmit_to_CLIENT(giRJB_Host_Slot, sData);
}

void mSignal(const char* sWhere, const char* sTag, bool bNeeds_Network) {
    gNet_Trap(sWhere, [&] {
        if (!gbRJB_Enabled && !gbRJB_Network_Enabled)
            return;
        if (bNeeds_Network && !gbNetwork_Valid)
            return;
        mTo_Box(sTag);
    });
}

} // namespace

void gTLY_Process_data_item_from_REF(const std::string& sTag, std::string& sData) {
    // Lights latched while an operator's act reads or writes the session would be recorded against
    // it half done: they wait for the act's end, in order with the stations' items.
    if (gbHold_for_Act([sTag, sHeld = sData]() mutable { gTLY_Process_data_item_from_REF(sTag, sHeld); })) {
        // The held copy carries the fields, so the caller finds its string consumed here as well.
        sData.clear();
        return;
    }
    // The referee system's decisions, from a port or a station: what they raise gives way.
    OutsideItemScope item_scope;
    gNet_Trap("frmNet_TLY: gTLY_Process_data_item_from_REF", [&] {
        // Copied before miDecision eats the fields, because the Jury is sent them as they arrived.
        const std::string sReceived = sData;
        if (sTag != "[RBU]") {
            sData.clear();
            return;
        }
        // Each message replaces all three decisions, so "1:2:0" also wipes an earlier third one.
        for (int i = 0; i < 3; ++i)
            giReferee_Decision[i] = miDecision(sData);
        if (giMy_Task == 0) {
            if (gfrmTallyMaster)
                gfrmTallyMaster->gUpdate_Referee_Decision_Lights();
            if (gbJUR_Connected)
                gTLY_Transmit_to_CLIENT(giJUR_Slot, "[RBE]" + sReceived);
        }
        mProcess_Referee_Decision();
    });
}

void mProcess_Referee_Decision() {
    gNet_Trap("frmNet_TLY: mProcess_Referee_Decision", [] {
        // Once a set is latched, later messages still change the lights but cannot restart the
        // delay.
        if (gbAll_Decisions_In)
            return;
        gbAll_Decisions_In =
            giReferee_Decision[0] != 0 && giReferee_Decision[1] != 0 && giReferee_Decision[2] != 0;
        if (!gbAll_Decisions_In)
            return;
        gNote_Attempt_for_Decision();
        gStart_Referee_Decision_Delay(gSerial_Interface.bConnected && !gbRJB_Network_Enabled &&
                                      !gbRJB_Enabled);
    });
}

void gTLY_Transmit_Referee_Decision() {
    gNet_Trap("frmNet_TLY: gTLY_Transmit_Referee_Decision", [] {
        const std::string sData = "[RBU]" + std::to_string(giReferee_Decision[0]) + ":" +
                                  std::to_string(giReferee_Decision[1]) + ":" +
                                  std::to_string(giReferee_Decision[2]);
        const int16_t iUpper = giHost_Table_Upper();
        if (giMAR_Slot >= 0 && giMAR_Slot <= iUpper)
            gTLY_Transmit_to_CLIENT(giMAR_Slot, sData);
        // The Marshal is skipped because it was served above; the upper bound is read again on
        // each pass in case the table changes during the sends.
        for (int16_t i = 0; i <= giHost_Table_Upper(); ++i)
            if (i != giMAR_Slot && i != giDIR_Slot)
                gTLY_Transmit_to_CLIENT(i, sData);
    });
}

void gREF_Send_90_Seconds() {
    mSignal("frmNet_TLY: gREF_Send_90_Seconds", "[T90]", false);
}

void gREF_Send_Final_Warning() {
    mSignal("frmNet_TLY: gREF_Send_Final_Warning", "[T30]", true);
}

void gREF_Send_Time_Expired() {
    mSignal("frmNet_TLY: gREF_Send_Time_Expired", "[T00]", false);
}

void gREF_Send_Reset() {
    mSignal("frmNet_TLY: gREF_Send_Reset", "[RSR]", false);
}

void gREF_Send_Referee_Summon(int iReferee, bool bSummon) {
    gNet_Trap("frmNet_TLY: gREF_Send_Referee_Summon", [&] {
        if (!gbRJB_Enabled && !gbRJB_Network_Enabled)
            return;
        // Summoning referee 2 sends "[JSR]2:1", releasing him "[JSR]2:0".
        mTo_Box("[JSR]" + std::to_string(iReferee) + ":" + (bSummon ? "1" : "0"));
    });
}

} // namespace ty
