#pragma once
// An act of the operator's that reads the data folder (Open Session, the session manager's lists,
// the station selection's OK) may need longer than the patience a read is given on a share that
// answers slowly. Inside such an act, and outside every handler, a read that did not answer within
// the patience is waited for with a window that says the share is being read and offers Cancel;
// the event loop runs meanwhile, so stations are answered. Outside an act, or inside a handler,
// nothing waits longer than the patience.

#include <QString>
#include <functional>
#include <string>

class QDialog;

namespace ty {

// The act under way for its lifetime; sWhat names it for the window ("Open Session").
class ShareWaitAct {
public:
    explicit ShareWaitAct(const QString& sWhat);
    ~ShareWaitAct();
    ShareWaitAct(const ShareWaitAct&) = delete;
    ShareWaitAct& operator=(const ShareWaitAct&) = delete;

private:
    QString mBefore;
    bool mbCancelled_Before = false;
};

// An act is under way, no handler is on the stack, and no stop is requested: a wait may turn the
// event loop.
bool gbAct_Waits();

// The operator cancelled a wait of the act under way: what it did not read stays unread.
bool gbAct_Cancelled();

// An act is under way, cancelled or not, a handler on the stack or not: what would change the
// session waits for its end (held_for_act.h).
bool gbAct_Under_Way();

// Inside an act and outside every handler: turns the event loop (taking no input from the operator)
// until bDone(); past the patience, shows the window until bDone() or the operator cancels; returns
// whether it is done. bDone() is asked each time the event loop wakes and before it sleeps, never by
// a timer: what turns it true comes with an event (a file system's answer, its lane emptying or its
// silence, file_system_questions.h, all do). Once cancelled, every later wait of the same act
// returns false at once. Outside an act, or inside a handler: false at once.
// ActWait::Within_Patience ends the wait at the patience, no window shown: what is not done by then
// goes on by itself.
enum class ActWait { Until_Done, Within_Patience };
bool gbWait_Within_Act(const std::function<bool()>& bDone, ActWait wait = ActWait::Until_Done);

// Asks sFile_System fQuestion (file_system_questions.h) and waits for it: within an act (see above)
// for as long as it answers, however slowly, the event loop turning, and behind any question asked
// before; elsewhere the patience at most, the program's thread waiting. True when it ran whole in
// time; at once, where the caller is, on a disk of the computer's own.
bool gbAsk_And_Wait(const std::string& sFile_System, std::function<void()> fQuestion);

// A wait of gbWait_Within_Act is under way: what the operator does waits for it.
bool gbShare_Wait_Under_Way();

inline const char* const kShare_Wait_Title = "TallyMaster: data folder being read";

// For tests: called with the window once it is up (nullptr: nothing). Returns the one before.
using ShareWaitShown = std::function<void(QDialog& window)>;
ShareWaitShown gSet_Share_Wait_Shown(ShareWaitShown fShown);

} // namespace ty
