#pragma once
// A stop asked from outside the program (a signal, the end of the desktop session) takes the way
// the operator's close takes: each role's window closed as by its close box (the master's makes
// its last try of the session files not saved yet), then the program's own exit routine. No box
// is shown on the way: what the program would have shown goes to standard error and the log.

#include "platform/stop_requests.h"

namespace ty {

void gStop_on_Request(StopCause cause);

} // namespace ty
