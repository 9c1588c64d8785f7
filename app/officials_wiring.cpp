/*
 * Connects the Marshal's, the Jury's and the Time Keeper's windows to the network, the engine and
 * the shell's one-second timing. Calls towards a window fetch the form each time and do nothing
 * when there is none, so a message for a role that is not running here is simply passed over.
 * Calls the other way, from a console to the network, are forwarded with their arguments. The
 * three functions fill different members and do not depend on each other's order.
 */
#include "app/wiring.h"
#include "engine/engine_services.h"
#include "network/client_hooks.h"
#include "network/client_requests.h"
#include "network/network_status.h"
#include "officials_consoles/frm_jury.h"
#include "officials_consoles/frm_marshal.h"
#include "officials_consoles/frm_time_keeper.h"
#include "officials_consoles/jury_access.h"
#include "officials_consoles/jury_hooks.h"
#include "officials_consoles/marshal_access.h"
#include "officials_consoles/marshal_hooks.h"
#include "officials_consoles/time_keeper_access.h"
#include "shell/network_hooks.h"
#include "shell/shell_hooks.h"
#include "shell/time_keeper_hooks.h"

namespace ty {

void gWire_Marshal() {
    // The member's signature carries a test point by reference, as the Jury's and the client's
    // steps do. The Marshal's step has no use for it, so the parameter is unnamed and the caller's
    // value stays as it was.
    gShell_Hooks.gMAR_Second = [](int16_t&) { gMAR_Summons_Second(); };
    gShell_Hooks.gMAR_Show_Relinquish = [](bool bShow) {
        if (frmMarshal* w = gMarshal_Form())
            w->gShow_Relinquish(bShow);
    };
    gClient_Hooks.gMAR_Check_Notification = [] {
        if (frmMarshal* w = gMarshal_Form())
            w->gCheck_Notification();
    };
    gMAR_Hooks.gActivate_Net_Client = [] { gfrmNet_Client().gActivate(); };
}

void gWire_Jury() {
    // Here the test point is passed on, so what gJUR_Second writes to it reaches the caller.
    gShell_Hooks.gJUR_Second = [](int16_t& iTest_Point) { gJUR_Second(iTest_Point); };
    gClient_Hooks.gJUR_Copy_Current = [] {
        if (frmJury* w = gJury_Form())
            w->gCopy_Current_to_JUR();
    };
    gClient_Hooks.gJUR_Set_Challenge_Button = [] {
        if (frmJury* w = gJury_Form())
            w->gSet_Challenge_Button();
    };
    gClient_Hooks.gJUR_Update_Referee_Decision_Lights = [] {
        if (frmJury* w = gJury_Form())
            w->gUpdate_Referee_Decision_Lights();
    };
    gJUR_Hooks.gJUR_Tech_Stop = [](bool bResume) { gJUR_Tech_Stop(bResume); };
    gJUR_Hooks.gJUR_Summon_TC = [](bool bRelease) { gJUR_Summon_TC(bRelease); };
    gJUR_Hooks.gJUR_Challenge = [](bool bResolve) { gJUR_Challenge(bResolve); };
    gJUR_Hooks.gJUR_Summon_Referee = [](int16_t iReferee, bool bSummon, int16_t iSeconds) {
        gJUR_Summon_Referee(iReferee, bSummon, iSeconds);
    };
}

void gWire_Time_Keeper() {
    // The form is fetched inside the lambda, at each call. A pointer captured during the wiring
    // would keep the state of that moment and miss a window opened later.
    gServices.gTMK_Stop_Timer = [] {
        if (frmTimeKeeper* w = gTime_Keeper_Form())
            w->gStop_Timer();
    };
    gServices.gTMK_Adjust_Buttons = [] {
        if (frmTimeKeeper* w = gTime_Keeper_Form())
            w->gTMK_Adjust_Buttons();
    };
    gServices.gTMK_Msg_Update_Display = [](int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
        if (frmTimeKeeper* w = gTime_Keeper_Form())
            w->gMsg_Update_Display(iMsgNumber, sMessage, bHide);
    };
    gNet_Hooks.gTMK_Start_Timer = [] {
        if (frmTimeKeeper* w = gTime_Keeper_Form())
            w->gStart_Timer();
    };
    gClient_Hooks.gTMK_Cede_TimeKeeper_Control = [] {
        if (frmTimeKeeper* w = gTime_Keeper_Form())
            w->gCede_TimeKeeper_Control();
    };
    gClient_Hooks.gTMK_Resume_TimeKeeper_Control = [] {
        if (frmTimeKeeper* w = gTime_Keeper_Form())
            w->gResume_TimeKeeper_Control();
    };
    gClient_Hooks.gTMK_Set_Follow_Oneself_Time = [](int16_t iTime) {
        if (frmTimeKeeper* w = gTime_Keeper_Form())
            w->gSet_Follow_Oneself_Time(iTime);
    };
    gClient_Hooks.gTMK_Hide_TLY_Notice = [] {
        // Hides the notice label on the form directly; the steps around this one go through a
        // method of the form.
        if (frmTimeKeeper* w = gTime_Keeper_Form())
            w->lblTLYasTMK->hide();
    };
    gTMK_Hooks.gTMK_Send_Clock_Event = [](bool bStart, bool bStop) { gTMK_Send_Clock_Event(bStart, bStop); };
    gShell_Hooks.gTLY_Clock_Second = [] { gTLY_Clock_Second(); };
    // The shell's table has two clock steps, one named for the master and one for the Time Keeper.
    // The latter ignores the test point and leaves it unchanged.
    gShell_Hooks.gTMK_Second = [](int16_t&) { gTMK_Clock_Second(); };
}

} // namespace ty
