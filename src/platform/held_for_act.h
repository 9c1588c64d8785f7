#pragma once
// While an operator's act that replaces or ends what the stations work on is under way
// (share_wait.h, ActHolds::Items), the event loop may turn inside it and the session may be half
// read or half written. What would change the session then (a station's request, the referee
// system's decisions, a timer's outcome) is held here instead, in the order it came, and done once
// the last such act has ended: from the event loop, each piece as a handler, as if the act had
// taken no time at all. Any other act holds nothing.

#include <functional>

namespace ty {

// Holds fWork when an act that holds items is under way, or when work held before still waits (so
// that nothing overtakes it): true. Otherwise false, and the caller does the work itself, now. Work
// that runs from the queue is never held again, unless it starts an act of its own that holds.
// fDropped, if any, runs instead of fWork should the work be dropped (gDrop_Held_Work).
bool gbHold_for_Act(std::function<void()> fWork, std::function<void()> fDropped = {});

// Work is held.
bool gbWork_Held();

// An act that holds items (ActHolds::Items) is under way, this one or one around it: what would
// change the session waits for its end.
bool gbAct_Holds_Items();

// Drops every piece held, each told by its fDropped, as a handler: what it was for has ended (the
// master's role stops).
void gDrop_Held_Work();

// An act that holds items begins, and one ends (share_wait.cpp): once the last has ended, what is held
// runs once the event loop turns, outside every such act.
void gAct_Begins();
void gAct_Over();

// While one lives, the acts under way hold nothing: such an act waits for the operator's answer to a
// question it asks in front (what it would lose), not on the folder, with the session still whole.
// What was held runs once the event loop turns, and what comes meanwhile is handled as it comes, as if
// the act had ended; once the last one ends, the acts hold again.
class ItemsLetThrough {
public:
    ItemsLetThrough();
    ~ItemsLetThrough();
    ItemsLetThrough(const ItemsLetThrough&) = delete;
    ItemsLetThrough& operator=(const ItemsLetThrough&) = delete;
};

} // namespace ty
