#pragma once
// Requests from outside to stop the program: SIGTERM (a logout, a shutdown, a plain kill), SIGHUP,
// SIGINT (ctrl-C at a terminal) and the end of the desktop session (a Quit sent to the
// application, or the event loop ended, other than by the program's own exit; the session
// manager's request to save comes for a checkpoint of the session as well, which goes on, and
// stops nothing). Each becomes one call of the program's stop routine from the event loop, never
// from the signal handler, which only writes a byte to a pipe the loop watches.
//
// From the request on, no box can be answered any more (the session manager or the watchdog may
// end the program at any moment): every box the program raises goes to standard error and to the
// log file of message boxes instead, and a question is answered No. Boxes and dialogs already up
// are closed, and the stop routine runs only once their loops have returned and no handler is on
// the stack, so that it never runs inside a nested loop.
//
// The stop routine's start is said on standard error ("TallyMaster stops: SIGTERM."), once.
//
// The stop is bounded: a few seconds after the request, or at a second signal, the program ends
// at once (exit status 128 plus the first signal's number), writing the note the program keeps
// (what it has not saved) to standard error, after saying the request if the stop routine never
// began (the loop held inside a save). A hung network folder cannot keep it running.

#include <QByteArray>
#include <functional>

#include "platform/message_box.h"

namespace ty {

enum class StopCause { Terminate, Hang_Up, Interrupt, Session_End };

// How the request is named on standard error: "SIGTERM", ..., "the end of the desktop session".
const char* gsStop_Cause(StopCause cause);

inline constexpr unsigned giSTOP_WATCHDOG_SECONDS = 5;

using StopRoutine = std::function<void(StopCause)>;

// Watches for the requests (once a process; a later call replaces the routine and the level).
// iOuter_Loop_Level: the event loop level of the program's own loop (1 under exec(); 0 where the
// caller turns the loop itself), above which a nested loop is still running. A signal ignored when
// the program started (nohup, a background job) stays ignored.
void gWatch_Stop_Requests(StopRoutine fStop, int iOuter_Loop_Level = 1);

// A request from within the program, as the session's end is taken: at once where nothing is
// nested, since the program may be ended right after.
void gRequest_Stop(StopCause cause);

bool gbStop_Requested();

// What the watchdog or a second signal writes to standard error if it must end the program
// (empty: nothing), kept current from the main thread at every change, whether a stop was
// requested or not: the handlers may read it at any moment, and never see a note half set.
void gSet_Stop_Watchdog_Note(const QByteArray& sNote);

// Tests: forgets a request taken, disarms the watchdog and brings back the box handler of before.
void gForget_Stop_Request();

// Writes a box the program can no longer show: standard error, and the log of message boxes
// when it can be written. Returns the answer given in its place.
MsgBoxAnswer gAnswer_Box_While_Stopping(const MsgBoxRequest& r);

} // namespace ty
