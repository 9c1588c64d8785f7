#pragma once
// The Marshal window as the rest of the station reaches it: the window in use, the one-second
// duty of its summons, and the station's calls into it.

namespace ty {

class frmMarshal;

// The Marshal's window while the Marshal role runs in slot 0; null otherwise.
frmMarshal* gMarshal_Form();

// The Marshal station's one-second duty: while the summons of the technical controller is on,
// one second less on its count, and the release once the count is out.
void gMAR_Summons_Second();

} // namespace ty
