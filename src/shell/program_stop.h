#pragma once
// A stop asked from outside the program (a signal, the end of the desktop session) takes the way
// the operator's close takes: each role's window closed as by its close box (the master's makes
// its last try of the session files not saved yet), then the program's own exit routine. No box
// is shown on the way: what the program would have shown goes to standard error and the log. The
// saves still going on once the windows are closed (the stop's time for its waits has passed) are
// named on standard error, with the temporary files they made, which the program's end leaves in
// the data folder for its next start there to remove.

#include <functional>
#include <string>
#include <vector>

#include "platform/stop_requests.h"

namespace ty {

void gStop_on_Request(StopCause cause);

// The desktop session is about to end (a logout, a shutdown): results of the master not saved are
// not lost unless the operator says so, as at the master's close, where the session manager lets
// the program ask (fMay_Ask, asked only when something would be lost). True lets the session end;
// false, the master kept open, cancels its end.
bool gbMay_End_Session(const std::function<bool()>& fMay_Ask);

// An exit the program did not take (Qt's when the display connection is lost) ends it past the
// windows: the last try of the session files not saved, the master's as at its close, and those
// still not saved named on standard error (no box).
void gLast_Try_at_Exit();

// The session files not saved now, whether their save failed or is under way (the engine tells
// every change): should the program be ended at once, by a second signal or the watchdog, at any
// moment, these are named as lost.
void gKeep_Unsaved_Files_Note(const std::vector<std::string>& sPaths);

} // namespace ty
