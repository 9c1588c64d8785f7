#pragma once
// The operator's acts on the master that would drop session files not saved from memory (the
// master's close, the session's close) ask first, in one question naming the files and why they
// are not saved. Only the explicit choice lets the act go ahead; the default button and Escape keep
// what is open, and the program goes on trying to save them. The question stays true while it is
// up, in the same box: when what waits changes (others fail, or a file saved is named still for a
// newer content) it says what is true now in place; once none of the files it names would be lost
// any more, it goes, the act goes ahead as the operator asked and a notice says so. A logout asks
// the same where the desktop's session manager lets the program ask. Ends that cannot ask (a stop
// requested by a signal or by the session manager's last word) go ahead without a question.

#include "engine/pending_saves.h"

class QWidget;

namespace ty {

// True when the act may go ahead: it would lose nothing (the files it would lose are tried once
// more first, and go on being tried while the question is up), a stop is under way, or the operator
// chose to lose them (at the master's close, their saves are given up at once:
// gGive_Up_Unsaved_Files). parent: the window the act came from.
bool gbMay_Drop_Unsaved_Files(SavesDropped act, QWidget* parent);

} // namespace ty
