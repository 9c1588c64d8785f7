/*
 * Counts down the summons of the technical controller and has the Marshal window release it when
 * the count runs out.
 */
#include "officials_consoles/marshal_access.h"

#include "engine/engine_state.h"
#include "engine/jury_votes.h"
#include "officials_consoles/frm_marshal.h"
#include "shell/officials_roles.h"
#include "shell/station_globals.h"

namespace ty {

frmMarshal* gMarshal_Form() {
    return qobject_cast<frmMarshal*>(gfrmMarshal.data());
}

void gMAR_Summons_Second() {
    if (!gbMarshal_Summons_TC)
        return;
    --giTC_Summons_Countdown;
    // A count of 1 becomes 0 above and is released in the same second.
    if (giTC_Summons_Countdown > 0)
        return;
    if (frmMarshal* w = gMarshal_Form())
        w->gMAR_Release_TC();
}

} // namespace ty
