#include "platform/message_box.h"

#include <QMessageBox>
#include <QPointer>
#include <deque>

#include "platform/event_handlers.h"

namespace ty {

namespace {

MsgBoxHandler& handler() {
    static MsgBoxHandler h;
    return h;
}

struct QueuedBox {
    MsgBoxRequest request;
    QPointer<QWidget> parent;
};

struct BoxQueue {
    std::deque<QueuedBox> boxes;
    bool bDrain_Posted = false;
    bool bDraining = false;
};

BoxQueue& queue() {
    static BoxQueue q;
    return q;
}

MsgBoxAnswer mShow(const MsgBoxRequest& r, QWidget* parent) {
    if (handler())
        return handler()(r);
    switch (r.kind) {
    case MsgBoxKind::Question:
        return QMessageBox::question(parent, r.sTitle, r.sText) == QMessageBox::Yes ? MsgBoxAnswer::Yes
                                                                                    : MsgBoxAnswer::No;
    case MsgBoxKind::Warning:
        QMessageBox::warning(parent, r.sTitle, r.sText);
        break;
    case MsgBoxKind::Critical:
        QMessageBox::critical(parent, r.sTitle, r.sText);
        break;
    case MsgBoxKind::Information:
        QMessageBox::information(parent, r.sTitle, r.sText);
        break;
    }
    return MsgBoxAnswer::Ok;
}

// One box after the other, in the order they were raised; a box raised while one is up joins
// the queue and follows it.
void mDrain() {
    BoxQueue& q = queue();
    q.bDrain_Posted = false;
    if (q.bDraining)
        return;
    q.bDraining = true;
    while (!q.boxes.empty()) {
        QueuedBox box = std::move(q.boxes.front());
        q.boxes.pop_front();
        mShow(box.request, box.parent);
    }
    q.bDraining = false;
}

void mPost_Drain() {
    BoxQueue& q = queue();
    if (q.bDrain_Posted || q.bDraining)
        return;
    q.bDrain_Posted = true;
    gAfter_Handlers(nullptr, mDrain);
}

} // namespace

MsgBoxHandler gSet_MsgBox_Handler(MsgBoxHandler h) {
    // Boxes still waiting were raised while the outgoing handler was in place: it answers them,
    // so that none outlives it as a real box.
    BoxQueue& q = queue();
    if (handler() && !gbInside_Handler() && !q.bDraining) {
        while (!q.boxes.empty()) {
            QueuedBox box = std::move(q.boxes.front());
            q.boxes.pop_front();
            handler()(box.request);
        }
    }
    MsgBoxHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

MsgBoxAnswer gMsgBox(MsgBoxKind kind, const QString& sTitle, const QString& sText, QWidget* parent) {
    if (gbInside_Handler()) {
        // Nothing in the program asks a question from a handler; were it to, the safe answer is
        // given without a box, since the operator cannot be asked there.
        if (kind == MsgBoxKind::Question)
            return MsgBoxAnswer::No;
        queue().boxes.push_back({{kind, sTitle, sText}, parent});
        mPost_Drain();
        return MsgBoxAnswer::Ok;
    }
    return mShow({kind, sTitle, sText}, parent);
}

std::size_t giWaiting_Message_Boxes() {
    return queue().boxes.size();
}

} // namespace ty
