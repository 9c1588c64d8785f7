#pragma once
// An act of the operator's that reads or writes the data folder (Open Session, the session
// manager's lists and moves, the station selection's OK) may need longer than the patience a read
// is given on a share that answers slowly. Inside such an act, and outside every handler, a call
// that did not answer within the patience is waited for as long as it answers, the event loop
// turning meanwhile, so stations are answered; from a second after the act's first wait until the
// act ends, one window names the act, says what it waits for and how that stands now, and offers
// Cancel, which stays within reach while the act asks the operator something in front of it. Outside
// an act, or inside a handler, nothing waits longer than the patience.

#include <QString>
#include <functional>
#include <memory>
#include <string>

class QDialog;

namespace ty {

// Whether what the stations and devices send waits for the act's end (held_for_act.h): only an act
// that replaces or ends what they would change holds it; any other act (a list, a move) holds
// nothing.
enum class ActHolds { Nothing, Items };

// The act under way for its lifetime; sWhat names it for its window ("Open Session"), sFolder what
// it waits for ("the data folder").
class ShareWaitAct {
public:
    ShareWaitAct(const QString& sWhat, ActHolds holds,
                 const QString& sFolder = QStringLiteral("the data folder"));
    ~ShareWaitAct();
    ShareWaitAct(const ShareWaitAct&) = delete;
    ShareWaitAct& operator=(const ShareWaitAct&) = delete;

    // share_wait.cpp's own: the act's name, its first wait and its window.
    struct State;

private:
    std::unique_ptr<State> mState;
    ShareWaitAct* mpOuter;
};

// An act is under way, no handler is on the stack, and no stop is requested: a wait may turn the
// event loop.
bool gbAct_Waits();

// The operator cancelled a wait of the act under way: what it did not read stays unread.
bool gbAct_Cancelled();

// An act is under way, cancelled or not, a handler on the stack or not.
bool gbAct_Under_Way();

// Inside an act and outside every handler: turns the event loop until bDone(); from a second after
// the act's first wait its window is up, and the wait ends when bDone() or the operator cancels;
// returns whether it is done. Until the window is up the event loop takes no input from the
// operator; the window, modal, then takes it alone. bDone() is asked each time the event loop wakes
// and before it sleeps, never by a timer: what turns it true comes with an event (a file system's
// answer, its lane emptying or its silence, file_system_questions.h, all do). Once cancelled, every
// later wait of the same act returns false at once. Outside an act, or inside a handler: false at
// once. ActWait::Within_Patience ends the wait at the patience: what is not done by then goes on by
// itself.
// sFile_System, when given, is the file system waited for: the window says how it stands (slow, or
// not answering for so many seconds) while the wait lasts; between waits it says what the act does
// then (it goes on, or waits for the operator's answer to a box in front).
enum class ActWait { Until_Done, Within_Patience };
bool gbWait_Within_Act(const std::function<bool()>& bDone, ActWait wait = ActWait::Until_Done,
                       const std::string& sFile_System = {});

// Asks sFile_System fQuestion (file_system_questions.h) and waits for it: within an act (see above)
// for as long as it answers, however slowly, the event loop turning, and behind any question asked
// before; elsewhere the patience at most, the program's thread waiting. True when it ran whole in
// time; at once, where the caller is, off the program's thread.
bool gbAsk_And_Wait(const std::string& sFile_System, std::function<void()> fQuestion);

// A wait of gbWait_Within_Act is under way: what the operator does waits for it.
bool gbShare_Wait_Under_Way();

// For tests: called with the act's window once it is up (nullptr: nothing). Returns the one before.
using ShareWaitShown = std::function<void(QDialog& window)>;
ShareWaitShown gSet_Share_Wait_Shown(ShareWaitShown fShown);

} // namespace ty
