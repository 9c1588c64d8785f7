#include "officials_consoles/marshal_access.h"

#include "engine/engine_state.h"
#include "network/client_hooks.h"
#include "network/network_status.h"
#include "officials_consoles/frm_marshal.h"
#include "officials_consoles/jury_votes.h"
#include "officials_consoles/marshal_hooks.h"
#include "shell/officials_roles.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"

namespace ty {

frmMarshal* gMarshal_Form() {
    return qobject_cast<frmMarshal*>(gfrmMarshal.data());
}

void gMAR_Summons_Second() {
    if (!gbMarshal_Summons_TC)
        return;
    --giTC_Summons_Countdown;
    if (giTC_Summons_Countdown > 0)
        return;
    if (frmMarshal* w = gMarshal_Form())
        w->gMAR_Release_TC();
}

void gWire_Marshal() {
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

} // namespace ty
