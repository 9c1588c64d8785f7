#include "platform/held_for_act.h"

#include <deque>
#include <utility>

#include "platform/event_handlers.h"

namespace ty {

namespace {

struct Piece {
    std::function<void()> fWork, fDropped;
};

struct Held {
    std::deque<Piece> work;
    bool bRunning = false;   // a piece of the queue runs now
    bool bDrain_Due = false; // a run of the queue is posted
    int nHolding = 0;        // acts under way that hold items
    int nLet_Through = 0;    // ItemsLetThrough alive
};

Held& mHeld() {
    static Held held;
    return held;
}

void mDrain() {
    Held& held = mHeld();
    held.bDrain_Due = false;
    // Each piece leaves the queue before it runs; one that starts an act that holds leaves the rest
    // for that act's end, and so does such an act begun before the drain is reached.
    while (!held.work.empty() && !gbAct_Holds_Items()) {
        std::function<void()> fWork = std::move(held.work.front().fWork);
        held.work.pop_front();
        HandlerScope handler;
        struct Running {
            Running() { mHeld().bRunning = true; }
            ~Running() { mHeld().bRunning = false; }
        } running;
        fWork();
    }
}

void mPost_Drain() {
    Held& held = mHeld();
    if (held.bDrain_Due || held.work.empty())
        return;
    held.bDrain_Due = true;
    gAfter_Handlers(nullptr, mDrain);
}

} // namespace

bool gbHold_for_Act(std::function<void()> fWork, std::function<void()> fDropped) {
    Held& held = mHeld();
    if (!gbAct_Holds_Items() && (held.bRunning || held.work.empty()))
        return false;
    held.work.push_back({std::move(fWork), std::move(fDropped)});
    // Held behind work whose act has ended already: its run is on its way.
    if (!gbAct_Holds_Items())
        mPost_Drain();
    return true;
}

bool gbWork_Held() {
    return !mHeld().work.empty();
}

void gDrop_Held_Work() {
    std::deque<Piece> dropped = std::exchange(mHeld().work, {});
    for (Piece& piece : dropped)
        if (piece.fDropped) {
            HandlerScope handler;
            piece.fDropped();
        }
}

bool gbAct_Holds_Items() {
    return mHeld().nHolding > 0 && mHeld().nLet_Through == 0;
}

void gAct_Begins() {
    ++mHeld().nHolding;
}

void gAct_Over() {
    if (--mHeld().nHolding == 0)
        mPost_Drain();
}

ItemsLetThrough::ItemsLetThrough() {
    ++mHeld().nLet_Through;
    mPost_Drain();
}

ItemsLetThrough::~ItemsLetThrough() {
    --mHeld().nLet_Through;
}

} // namespace ty
