/*
 * Turns what an operator or device of this station does into short tagged messages for the master.
 * The gs... functions only build the text, and the gCLIENT_, gMAR_, gTMK_ and gJUR_ functions pass
 * it to gCLIENT_Transmit_to_TLY, which decides whether it can go out. No session data is changed
 * here and no result comes back to the caller, so a dropped message goes unreported. Most senders
 * run their body inside gNet_Trap under a routine name of their own.
 */
#include "network/client_requests.h"

#include "engine/engine_state.h"
#include "engine/lift_data_texts.h"
#include "network/message_frame.h"
#include "network/net_trap.h"
#include "shell/network_globals.h"
#include "shell/task_slots.h"

namespace ty {

// The five fields are told apart by position alone: an empty task code still leaves its colon, so
// the later codes keep their places.
std::string gsCLIENT_ID_Item(const std::string& sIP, const std::string& sHostName,
                             const std::array<std::string, 3>& sTask_Codes) {
    return "[HIN]" + sIP + ":" + sHostName + ":" + sTask_Codes[0] + ":" + sTask_Codes[1] + ":" +
           sTask_Codes[2];
}

std::string gsMAR_Update_Item(const std::string& sTag, int16_t iStart, int16_t iLift, int16_t iAttempt,
                              int16_t iSlot, float sngValue) {
    return sTag + gsLift_Data_to_String(iStart, iLift, iAttempt, iSlot, sngValue);
}

// Minutes 1, seconds 5, set time 2:00 and state 1 give "1:05:2:00:1".
std::string gsClock_Payload(int16_t iMinutes, int16_t iSeconds, int16_t iSet_Minutes, int16_t iSet_Seconds,
                            int16_t iState) {
    return gsNet_Integer(iMinutes) + ":" + gsNet_Seconds(iSeconds) + ":" + gsNet_Integer(iSet_Minutes) + ":" +
           gsNet_Seconds(iSet_Seconds) + ":" + gsNet_Integer(iState);
}

// Reads the clock globals at the moment of the call, so they must already hold the new time and
// state.
std::string gsTMK_Time_Item() {
    return "[TIM]" + gsClock_Payload(giClock_Minutes, giClock_Seconds, giClock_Set_Minutes,
                                     giClock_Set_Seconds, giClock_State);
}

std::string gsFlag_Item(const char* sTag, bool bSet) {
    return std::string(sTag) + gsNet_Flag(bSet);
}

// A release ignores iSeconds and sends 0: referee 2 with 30 seconds gives "[RBZ]2:30" on a summon
// and "[RBZ]2:0" on a release.
std::string gsReferee_Summon_Item(int16_t iReferee, bool bSummon, int16_t iSeconds) {
    return "[RBZ]" + gsNet_Integer(iReferee) + ":" + (bSummon ? gsNet_Integer(iSeconds) : std::string("0"));
}

void gCLIENT_Transmit_ID() {
    gNet_Trap("'frmNet_Client: gCLIENT_Transmit_ID'", [] {
        gCLIENT_Transmit_to_TLY(gsCLIENT_ID_Item(gMy_Host.sHostIP, gMy_Host.sHostName, gsTask_Codes));
    });
}

void gCLIENT_Transmit_RJB_Request(bool bHaveRJB) {
    gNet_Trap("'frmNet_Client: gCLIENT_Transmit_RJB_Request'",
              [&] { gCLIENT_Transmit_to_TLY(bHaveRJB ? "[RER]" : "[RBL]"); });
}

void gMAR_Transmit_Update_to_TLY(const std::string& sTag, int16_t iStart, int16_t iLift, int16_t iAttempt,
                                 int16_t iSlot, float sngValue) {
    gNet_Trap("frmNet_Client: gMAR_Transmit_Update_to_TLY", [&] {
        gCLIENT_Transmit_to_TLY(gsMAR_Update_Item(sTag, iStart, iLift, iAttempt, iSlot, sngValue));
    });
}

void gMAR_Supreme(bool bTakeControl) {
    gCLIENT_Transmit_to_TLY(bTakeControl ? "[MTC]" : "[MGC]");
}

// The flag is the reverse of the argument: bResume false sends "[MTS]" with the flag set, true
// sends it cleared. The other bResume, bRelease and bResolve senders invert in the same way.
void gMAR_Pause_Competition(bool bResume) {
    gNet_Trap("frmNet_Client: gMAR_Pause_Competition", [&] {
        if (gbNetwork_Valid)
            gCLIENT_Transmit_to_TLY(gsFlag_Item("[MTS]", !bResume));
    });
}

void gMAR_Summon_TC(bool bRelease) {
    gNet_Trap("frmNet_Client: gMAR_Summon_TC", [&] {
        if (gbNetwork_Valid)
            gCLIENT_Transmit_to_TLY(gsFlag_Item("[MST]", !bRelease));
    });
}

void gTMK_Send_Time_to_TLY() {
    gNet_Trap("frmNet_Client: gTMK_Send_Time_to_TLY", [] {
        if (gbNetwork_Valid)
            gCLIENT_Transmit_to_TLY(gsTMK_Time_Item());
    });
}

// Sends a bare tag without a clock reading. A start wins if both arguments are true, and nothing
// goes out if both are false.
void gTMK_Send_Clock_Event(bool bStart, bool bStop) {
    gNet_Trap("frmNet_Client: gTMK_Send_Clock_Event", [&] {
        if (!gbNetwork_Valid)
            return;
        if (bStart)
            gCLIENT_Transmit_to_TLY("[CKB]");
        else if (bStop)
            gCLIENT_Transmit_to_TLY("[CKE]");
    });
}

void gJUR_Tech_Stop(bool bResume) {
    gNet_Trap("frmNet_Client: gJUR_Tech_Stop", [&] {
        if (gbNetwork_Valid)
            gCLIENT_Transmit_to_TLY(gsFlag_Item("[JTS]", !bResume));
    });
}

void gJUR_Summon_TC(bool bRelease) {
    gNet_Trap("frmNet_Client: gJUR_Summon_TC", [&] {
        if (gbNetwork_Valid)
            gCLIENT_Transmit_to_TLY(gsFlag_Item("[JST]", !bRelease));
    });
}

void gJUR_Challenge(bool bResolve) {
    gNet_Trap("frmNet_Client: gJUR_Challenge", [&] {
        if (gbNetwork_Valid)
            gCLIENT_Transmit_to_TLY(gsFlag_Item("[CHA]", !bResolve));
    });
}

void gJUR_Summon_Referee(int16_t iReferee, bool bSummon, int16_t iSeconds) {
    gNet_Trap("frmNet_Client: gJUR_Summon_Referee", [&] {
        if (gbNetwork_Valid)
            gCLIENT_Transmit_to_TLY(gsReferee_Summon_Item(iReferee, bSummon, iSeconds));
    });
}

} // namespace ty
