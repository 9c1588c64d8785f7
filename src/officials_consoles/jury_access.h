#pragma once
// How the rest of the station reaches the Jury window: the shared tick's one-second duty, the
// client network's messages for the window, and the senders of the jury's requests.

#include <cstdint>

namespace ty {

class frmJury;

// The Jury window of the running Jury role, else none.
frmJury* gJury_Form();

// The one-second duty of a Jury station: the summonses' releases and the automatic reset,
// iTest_Point following its steps.
void gJUR_Second(int16_t& iTest_Point);

} // namespace ty
