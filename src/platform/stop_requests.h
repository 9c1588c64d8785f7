#pragma once
// Requests from outside to stop the program: SIGTERM (a logout, a shutdown, a plain kill), SIGHUP,
// SIGINT (ctrl-C at a terminal) and the end of the desktop session (a Quit sent to the
// application, or the event loop ended, other than by the program's own exit; the session
// manager's request to save comes for a checkpoint of the session as well, which goes on, and
// stops nothing). Each becomes one call of the program's stop routine from the event loop.
//
// The signals are taken on a thread of their own, never by a handler on the main thread: a main
// thread held in a file system's wait (a network share that does not answer) runs no handler, and
// the watchdog and a second signal must end the program all the same. The thread hands the first
// request to the event loop (a byte on a pipe the loop watches), times the watchdog, and ends the
// program itself. So that no other thread takes them, the stop signals are blocked in every
// thread: by gBlock_Stop_Signals at the top of main, before any thread starts, and inherited by
// every thread started after. A thread that runs with them unblocked all the same (one started
// before the block, as in a test program whose application is made before the watch) has a
// handler that only hands the signal on to the thread, so that the default action never ends the
// process. A signal sent to one thread only (raise(), pthread_kill()) stays pending there: the
// requests are sent to the process (kill), as from outside.
//
// A program started from this one inherits the blocked signals across exec. The program starts
// none; one that does must give the child the default mask (posix_spawnattr_setsigmask, or
// pthread_sigmask in the child before exec).
//
// From the request on, no box can be answered any more (the session manager or the watchdog may
// end the program at any moment): every box the program raises goes to standard error and to the
// log file of message boxes instead, and a question is answered No. Boxes and dialogs already up
// are closed, and the stop routine runs only once their loops have returned and no handler is on
// the stack, so that it never runs inside a nested loop.
//
// The stop routine's start is said on standard error ("TallyMaster stops: SIGTERM."), once.
//
// The stop is bounded: a few seconds after the request (up to giSTOP_LONGEST_SECONDS while it waits
// on a data folder that answers, slowly), or at a second signal, the program ends at once (exit status 128
// plus the first signal's number), writing the note the program keeps (what it has not saved) to standard
// error, after saying the request if the stop routine never began (the loop held inside a save). A hung
// network folder cannot keep it running: the process ends even while its main thread waits on the folder, as
// far as the file system lets a killed process go (a network share's client does; a FUSE file system must
// answer the interrupted call).
//
// The session manager's request to save before the desktop session ends (a logout, a shutdown)
// may hold the end up: where the manager lets the program ask the operator, the program's routine
// may ask, and may cancel the session's end (the manager then tells every program that the session
// goes on). Its request for a checkpoint of a session that goes on asks nothing, nor does a request
// in the middle of a socket, serial, device or timer handler (no loop may run there, and the
// manager's leave to ask is waited for in one), nor one once a stop is requested. A stop requested
// while the operator is asked (a signal, the manager's last word) closes the question and goes on
// as requested: the session's end is not cancelled then. One requested while the program waits for
// the manager's leave to ask (another program asks its user) runs in that wait, which its exit
// ends, unless a loop of the program's own is beneath it.
//
// An exit the program did not take itself (a library's exit(), as Qt's on a lost display
// connection), made on the main thread inside its event loop, first makes the stop's last try
// (no box: what it would show goes to standard error and the log), bounded by the same watchdog
// (which then ends the program with status 1, the exit's own status being unknown there). The
// program's own exits (gQuit_Program, main returning once its loop has ended) make no last try.

#include <QByteArray>
#include <functional>

#include "platform/message_box.h"
#include "platform/stop_deadline.h"

namespace ty {

enum class StopCause { Terminate, Hang_Up, Interrupt, Session_End };

// How the request is named on standard error: "SIGTERM", ..., "the end of the desktop session".
const char* gsStop_Cause(StopCause cause);

inline constexpr unsigned giSTOP_WATCHDOG_SECONDS = 5;
// The longest a stop may last, its waits on a data folder that answers (file_system_questions.h)
// moving the watchdog on (gStop_Waits_Longer): a USB stick whose flush takes seconds is waited for, one that
// has stopped answering is not. On a stick whose every flush takes 3 s, a save of the session files
// just begun when the stop comes and the one that carries the newest results after it take some 25 s
// between them, the settings and colours some 15 s more, and each commit the file system makes by
// itself meanwhile 6 s more; a logout lets a program have about 90 s before the system kills it.
inline constexpr unsigned giSTOP_LONGEST_SECONDS = 60;

// The name of the signals' thread (at most 15 characters, as the system keeps them).
inline constexpr char gsSTOP_SIGNALS_THREAD_NAME[] = "stop-signals";

using StopRoutine = std::function<void(StopCause)>;
using LastTryRoutine = std::function<void()>;
// At the request to save before the session's end: true lets the session end, false cancels its
// end. fMay_Ask gets the session manager's leave to ask the operator (the manager holds the other
// programs' questions meanwhile) and says whether it was given; without it nothing may be asked.
using SessionEndCheck = std::function<bool(const std::function<bool()>& fMay_Ask)>;

// At the top of main, before anything starts a thread (the application does): blocks the stop
// signals in the calling thread, and so in every thread started from it. A signal ignored now
// (nohup, a background job) stays ignored and is neither blocked nor waited for. Once a process.
void gBlock_Stop_Signals();

// Watches for the requests (once a process; a later call replaces the routines and the level).
// iOuter_Loop_Level: the event loop level of the program's own loop (1 under exec(); 0 where the
// caller turns the loop itself), above which a nested loop is still running. fLast_Try: what an
// exit the program did not take runs (none: nothing). fMay_End_Session: asked before the session's
// end (none: the session ends). Blocks the stop signals itself where gBlock_Stop_Signals was not
// called (tests), on the calling thread, which must be the main one.
void gWatch_Stop_Requests(StopRoutine fStop, int iOuter_Loop_Level = 1, LastTryRoutine fLast_Try = {},
                          SessionEndCheck fMay_End_Session = {});

// A request from within the program, as the session's end is taken: at once where nothing is
// nested, since the program may be ended right after.
void gRequest_Stop(StopCause cause);

// Whether a request was taken (gbStop_Requested), and until when the stop waits on a file system
// (gStop_Waits_Until): stop_deadline.h, where the waits below this file read them.

// While the stop waits on a file system that answers: its waits may go on until
// `until`, no later than giSTOP_LONGEST_SECONDS after the first request less kSTOP_EXIT_ROOM, the
// watchdog moved on to follow them (never brought nearer). Nothing while no stop is requested.
void gStop_Waits_Longer(std::chrono::steady_clock::time_point until);

// What the watchdog or a second signal writes to standard error if it must end the program
// (empty: nothing), kept current from the main thread at every change, whether a stop was
// requested or not: the signals' thread may read it at any moment, and never sees a note half set.
void gSet_Stop_Watchdog_Note(const QByteArray& sNote);
// For tests: the note as it is now.
QByteArray gsStop_Watchdog_Note();

// Tests: forgets a request taken, disarms the watchdog and brings back the box handler of before.
void gForget_Stop_Request();

// Writes a box the program can no longer show: standard error, and the log of message boxes
// when it can be written. Returns the answer given in its place.
MsgBoxAnswer gAnswer_Box_While_Stopping(const MsgBoxRequest& r);

} // namespace ty
