#include "platform/held_for_act.h"

#include <deque>
#include <utility>

#include "platform/event_handlers.h"
#include "platform/share_wait.h"

namespace ty {

namespace {

struct Held {
    std::deque<std::function<void()>> work;
    bool bRunning = false;   // a piece of the queue runs now
    bool bDrain_Due = false; // a run of the queue is posted
};

Held& mHeld() {
    static Held held;
    return held;
}

void mDrain() {
    Held& held = mHeld();
    held.bDrain_Due = false;
    // Each piece leaves the queue before it runs; one that starts an act leaves the rest for that
    // act's end.
    while (!held.work.empty() && !gbAct_Under_Way()) {
        std::function<void()> fWork = std::move(held.work.front());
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

bool gbHold_for_Act(std::function<void()> fWork) {
    Held& held = mHeld();
    if (!gbAct_Under_Way() && (held.bRunning || held.work.empty()))
        return false;
    held.work.push_back(std::move(fWork));
    // Held behind work whose act has ended already: its run is on its way.
    if (!gbAct_Under_Way())
        mPost_Drain();
    return true;
}

bool gbWork_Held() {
    return !mHeld().work.empty();
}

void gDrop_Held_Work() {
    mHeld().work.clear();
}

void gAct_Over() {
    mPost_Drain();
}

} // namespace ty
