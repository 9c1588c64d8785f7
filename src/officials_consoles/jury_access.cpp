#include "officials_consoles/jury_access.h"

#include "network/client_hooks.h"
#include "network/client_requests.h"
#include "officials_consoles/frm_jury.h"
#include "officials_consoles/jury_hooks.h"
#include "shell/officials_roles.h"
#include "shell/shell_hooks.h"

namespace ty {

frmJury* gJury_Form() {
    return qobject_cast<frmJury*>(gfrmJury.data());
}

void gJUR_Second(int16_t& iTest_Point) {
    if (frmJury* w = gJury_Form())
        w->gJUR_One_Second(iTest_Point);
}

void gWire_Jury() {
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

} // namespace ty
