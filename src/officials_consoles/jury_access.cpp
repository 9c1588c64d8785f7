/*
 * Passes the station's one-second tick on to the Jury window, and drops it when no such window
 * exists.
 */
#include "officials_consoles/jury_access.h"

#include "officials_consoles/frm_jury.h"
#include "shell/officials_roles.h"

namespace ty {

frmJury* gJury_Form() {
    return qobject_cast<frmJury*>(gfrmJury.data());
}

void gJUR_Second(int16_t& iTest_Point) {
    if (frmJury* w = gJury_Form())
        w->gJUR_One_Second(iTest_Point);
}

} // namespace ty
