#include "platform/message_box.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/descriptor_paths.h"
#include "platform/dropped_message_log.h"
#include "platform/event_handlers.h"
#include "platform/grouped_count.h"
#include "platform/precise_timer.h"
#include "platform/standard_error.h"

namespace ty {

namespace {

MsgBoxHandler& handler() {
    static MsgBoxHandler h;
    return h;
}

struct QueuedBox {
    MsgBoxRequest request;
    QPointer<QWidget> parent;
    std::size_t nMore = 0; // copies raised after it, counted instead of queued
    QString sDropped;      // on the last box: what was dropped from a full queue, and where it is kept
    bool bNotice = false;  // blocks no window (gShow_Notice)
};

// A notice on the screen, not yet answered: copies raised meanwhile are counted on it.
struct UpNotice {
    QueuedBox box;
    QPointer<QMessageBox> window;
    bool bText_Posted = false;
};

// A modal box in its loop (gMsgBox, a queued box, a question of gMsgBox_Ask), for its lifetime: a
// withdrawal takes it down.
struct UpModal {
    UpModal(const MsgBoxRequest& r, QMessageBox* box);
    ~UpModal();
    UpModal(const UpModal&) = delete;
    UpModal& operator=(const UpModal&) = delete;

    QString sTitle, sText; // as raised
    QPointer<QMessageBox> window;
    bool bWithdrawn = false;
};

struct BoxQueue {
    std::deque<QueuedBox> boxes;
    std::size_t nDropped = 0;
    bool bDrain_Posted = false;
    bool bDraining = false;
    // The queued box on the screen now and its window, while the operator has not answered it:
    // copies raised meanwhile are counted on it and its text follows.
    QueuedBox* pUp = nullptr;
    QPointer<QMessageBox> up_window;
    bool bText_Posted = false;
    std::vector<UpNotice> notices;
    std::vector<UpModal*> modals;
    // Boxes raised while a MsgBoxHold lives, in the order raised.
    std::vector<QueuedBox> held;
    int nHolds = 0;
};

BoxQueue& queue() {
    static BoxQueue q;
    return q;
}

MsgBoxWithdrawnHandler& withdrawn_handler() {
    static MsgBoxWithdrawnHandler h;
    return h;
}

UpModal::UpModal(const MsgBoxRequest& r, QMessageBox* box) : sTitle(r.sTitle), sText(r.sText), window(box) {
    queue().modals.push_back(this);
}

UpModal::~UpModal() {
    std::erase(queue().modals, this);
}

QString msShown_Text(const QueuedBox& box) {
    QString s = box.request.sText;
    if (box.nMore > 0)
        s += QStringLiteral("\n\n\u2026 and %1 more like it").arg(gsGrouped(box.nMore));
    if (!box.sDropped.isEmpty())
        s += QStringLiteral("\n\n") + box.sDropped;
    return s;
}

// What the last box of the queue says of the boxes dropped since the queue was last empty, and
// of where they are kept.
QString msDropped_Note(const BoxQueue& q) {
    QString s = q.nDropped == 1 ? QStringLiteral("1 more message was dropped: too many were waiting.")
                                : QStringLiteral("%1 more messages were dropped: too many were waiting.")
                                      .arg(gsGrouped(q.nDropped));
    return s + gsEnd_Dropped_Messages(q.nDropped);
}

// What the operator cannot be shown is kept on standard error and in the log file. nMessages:
// the box and the copies counted on it.
void mDrop(const MsgBoxRequest& r, std::size_t nMessages) {
    queue().nDropped += nMessages;
    gLog_Dropped_Message(r.sTitle, r.sText, nMessages);
}

bool mbSame(const MsgBoxRequest& a, const QString& sTitle, const QString& sText) {
    return a.sTitle == sTitle && a.sText == sText;
}

QMessageBox::Icon mIcon(MsgBoxKind kind) {
    switch (kind) {
    case MsgBoxKind::Warning:
        return QMessageBox::Warning;
    case MsgBoxKind::Critical:
        return QMessageBox::Critical;
    case MsgBoxKind::Question:
        return QMessageBox::Question;
    case MsgBoxKind::Information:
        break;
    }
    return QMessageBox::Information;
}

// The notice up now with this title and text, if any; those answered are forgotten.
UpNotice* mUp_Notice(const QString& sTitle, const QString& sText) {
    std::vector<UpNotice>& notices = queue().notices;
    std::erase_if(notices, [](const UpNotice& n) { return !n.window || !n.window->isVisible(); });
    for (UpNotice& n : notices)
        if (mbSame(n.box.request, sTitle, sText))
            return &n;
    return nullptr;
}

// A copy of a notice that is up: counted on it, its text laid out anew once the handler has
// returned, not once for every copy of a flood.
void mCount_on(UpNotice& notice, std::size_t nCopies) {
    notice.box.nMore += nCopies;
    if (notice.bText_Posted)
        return;
    notice.bText_Posted = true;
    gAfter_Handlers(notice.window, [window = notice.window] {
        for (UpNotice& n : queue().notices)
            if (n.window == window) {
                n.bText_Posted = false;
                window->setText(msShown_Text(n.box));
            }
    });
}

// Beside the modal window, where the screen has room for the whole notice: right of it, left of it,
// below or above; where it has none, the notice stays where it is. Both frames are taken from the
// windows, which ask the window system: a widget's own idea of its frame can still be none for a
// while after the window manager has framed it.
void mPlace_Beside(QWindow* notice, const QWindow* modal) {
    const QScreen* screen = modal->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect m = modal->frameGeometry();
    const QSize size = notice->frameGeometry().size();
    const int x = std::max(room.left(), std::min(m.left(), room.right() + 1 - size.width()));
    const int y = std::max(room.top(), std::min(m.top(), room.bottom() + 1 - size.height()));
    for (const QPoint& at : {QPoint(m.right() + 1, y), QPoint(m.left() - size.width(), y),
                             QPoint(x, m.bottom() + 1), QPoint(x, m.top() - size.height())}) {
        const QRect place(at, size);
        if (room.contains(place) && !place.intersects(m)) {
            notice->setFramePosition(at);
            return;
        }
    }
}

// While a modal window is up, Qt lets the operator reach no other window but its transient children:
// the notice is made a transient child of the modal window up now (the last one opened), and put
// beside it. Its owner stays none. Once that window goes, it follows the next one, or none.
// A window manager frames a window (title bar, borders) only after it is shown, and Qt learns where
// the frame is some events later still, so a place worked out before then overlaps the modal window
// by its frame: the notice is put beside it again each time the modal window's frame (its place and
// size), the notice's frame or the notice's size is no longer what it was put by. Its own moves
// change none of these, so it stays where the operator drags it.
class NoticeFollower : public QObject {
public:
    explicit NoticeFollower(QMessageBox* notice) : QObject(notice), mNotice(notice) {
        // Qt tells a window that a modal window blocks it, when the notice comes while one is up
        // and when one comes while the notice is up.
        notice->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == mNotice && event->type() == QEvent::WindowBlocked) {
            mFollow();
        } else if (watched != mNotice && mModal) {
            // A frame comes with a move, a resize or the window's showing on the screen.
            const QEvent::Type type = event->type();
            if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Expose) &&
                mbFrames_Changed() && !mbPlace_Posted) {
                mbPlace_Posted = true;
                QMetaObject::invokeMethod(
                    this, [this] { mPlace(); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void mFollow() {
        QWindow* handle = mNotice->windowHandle();
        QWindow* modal = QGuiApplication::modalWindow();
        if (!handle || handle->transientParent() == modal)
            return;
        if (mModal)
            mModal->removeEventFilter(this);
        handle->setTransientParent(modal);
        mModal = modal;
        if (!modal)
            return;
        handle->installEventFilter(this);
        modal->installEventFilter(this);
        // Once Qt has let the modal window go.
        connect(
            modal, &QWindow::visibleChanged, this,
            [this] {
                QMetaObject::invokeMethod(
                    this, [this] { mFollow(); }, Qt::QueuedConnection);
            },
            Qt::SingleShotConnection);
        mPlace();
    }

    bool mbFrames_Changed() const {
        const QWindow* handle = mNotice->windowHandle();
        return handle && (mModal->frameGeometry() != mModal_Frame ||
                          handle->frameMargins() != mNotice_Frame || handle->size() != mNotice_Size);
    }

    void mPlace() {
        mbPlace_Posted = false;
        QWindow* handle = mNotice->windowHandle();
        if (!mModal || !handle)
            return;
        mModal_Frame = mModal->frameGeometry();
        mNotice_Frame = handle->frameMargins();
        mNotice_Size = handle->size();
        mPlace_Beside(handle, mModal);
    }

    QMessageBox* mNotice;
    QPointer<QWindow> mModal;
    QRect mModal_Frame;
    QMargins mNotice_Frame;
    QSize mNotice_Size;
    bool mbPlace_Posted = false;
};

void mOpen_Notice(QueuedBox box) {
    auto* window =
        new QMessageBox(mIcon(box.request.kind), box.request.sTitle, msShown_Text(box), QMessageBox::Ok);
    window->setWindowModality(Qt::NonModal);
    window->setWindowFlag(Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    new NoticeFollower(window);
    queue().notices.push_back(UpNotice{std::move(box), window});
    window->show();
}

// How often a question that may stop being true asks whether it still is.
constexpr int kStill_True_Look_ms = 200;

// The question of gMsgBox_Ask: anything but a click on its Yes button answers No, unless it went by
// itself once fStill_True answered false.
MsgBoxAnswer mAsk(const MsgBoxRequest& r, QWidget* parent, const std::function<bool()>& fStill_True) {
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Question, r.sTitle, r.sText, QMessageBox::NoButton, parent);
    QPushButton* yes = box->addButton(r.sYes, QMessageBox::DestructiveRole);
    QPushButton* no = box->addButton(r.sNo, QMessageBox::RejectRole);
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    UpModal up(r, box);
    if (fStill_True) {
        QTimer* look = gNew_Timer(box);
        look->setInterval(kStill_True_Look_ms);
        gOn_Timeout(look, box.data(), [&up, fStill_True, pBox = box.data()] {
            if (!up.bWithdrawn && !fStill_True()) {
                up.bWithdrawn = true;
                pBox->reject();
            }
        });
        look->start();
    }
    box->exec();
    // A parent deleted while the box is up takes the box with it.
    const bool bYes = box && !up.bWithdrawn && box->clickedButton() == yes;
    delete box.data();
    if (up.bWithdrawn)
        return MsgBoxAnswer::Withdrawn;
    return bYes ? MsgBoxAnswer::Yes : MsgBoxAnswer::No;
}

MsgBoxAnswer mShow(const MsgBoxRequest& r, QWidget* parent, const std::function<bool()>& fStill_True = {}) {
    if (handler())
        return handler()(r);
    if (r.kind == MsgBoxKind::Question && !r.sYes.isEmpty())
        return mAsk(r, parent, fStill_True);
    if (r.kind == MsgBoxKind::Question)
        return QMessageBox::question(parent, r.sTitle, r.sText) == QMessageBox::Yes ? MsgBoxAnswer::Yes
                                                                                    : MsgBoxAnswer::No;
    // Made on the heap and guarded: a parent deleted while the box is up takes the box with it.
    QPointer<QMessageBox> box = new QMessageBox(mIcon(r.kind), r.sTitle, r.sText, QMessageBox::Ok, parent);
    {
        const UpModal up(r, box);
        box->exec();
    }
    delete box.data();
    return MsgBoxAnswer::Ok;
}

// A queued box, as it is shown: with its count of copies, which a real box keeps updating until
// the operator answers it.
void mShow_Queued(QueuedBox& box) {
    BoxQueue& q = queue();
    const MsgBoxRequest shown{box.request.kind, box.request.sTitle, msShown_Text(box), box.request.standing};
    if (handler()) {
        handler()(shown);
        return;
    }
    if (box.bNotice) {
        mOpen_Notice(std::move(box));
        return;
    }
    QPointer<QMessageBox> window =
        new QMessageBox(mIcon(shown.kind), shown.sTitle, shown.sText, QMessageBox::Ok, box.parent);
    q.pUp = &box;
    q.up_window = window;
    {
        const UpModal up(box.request, window);
        window->exec();
    }
    q.pUp = nullptr;
    q.up_window = nullptr;
    q.bText_Posted = false; // a text update still posted goes with the window
    delete window.data();
}

// The next box of the queue; the last one says how many were dropped.
QueuedBox mTake_Front() {
    BoxQueue& q = queue();
    QueuedBox box = std::move(q.boxes.front());
    q.boxes.pop_front();
    if (q.boxes.empty() && q.nDropped > 0) {
        box.sDropped = msDropped_Note(q);
        gWrite_Stderr(gsGrouped(q.nDropped).toStdString() +
                      (q.nDropped == 1 ? " message box was" : " message boxes were") +
                      " dropped in all: too many were waiting.");
        q.nDropped = 0;
    }
    return box;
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
        QueuedBox box = mTake_Front();
        mShow_Queued(box);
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

// A box and the copies counted on it (nMore) join the queue, or are counted on the same box up or
// waiting.
void mEnqueue(QueuedBox raised) {
    BoxQueue& q = queue();
    const QString& sTitle = raised.request.sTitle;
    const QString& sText = raised.request.sText;
    const MsgBoxStanding standing = raised.request.standing;
    const std::size_t nCopies = 1 + raised.nMore;
    if (UpNotice* notice = mUp_Notice(sTitle, sText)) {
        mCount_on(*notice, nCopies);
        return;
    }
    if (q.pUp && mbSame(q.pUp->request, sTitle, sText)) {
        q.pUp->nMore += nCopies;
        // Laid out anew once the handler has returned, not once for every copy of a flood.
        if (q.up_window && !q.bText_Posted) {
            q.bText_Posted = true;
            gAfter_Handlers(q.up_window, [] {
                BoxQueue& queued = queue();
                queued.bText_Posted = false;
                if (queued.pUp && queued.up_window)
                    queued.up_window->setText(msShown_Text(*queued.pUp));
            });
        }
        return;
    }
    for (QueuedBox& box : q.boxes)
        if (mbSame(box.request, sTitle, sText)) {
            box.nMore += nCopies;
            if (standing == MsgBoxStanding::Keeps_Place)
                box.request.standing = standing;
            return;
        }
    if (q.boxes.size() >= kMax_Waiting_Message_Boxes) {
        auto yielding = q.boxes.end();
        if (standing == MsgBoxStanding::Keeps_Place)
            for (auto it = q.boxes.begin(); it != q.boxes.end(); ++it)
                if (it->request.standing == MsgBoxStanding::Gives_Way)
                    yielding = it;
        if (yielding == q.boxes.end()) {
            mDrop(raised.request, nCopies);
            return;
        }
        QueuedBox given_way = std::move(*yielding);
        q.boxes.erase(yielding);
        mDrop(given_way.request, 1 + given_way.nMore);
    }
    q.boxes.push_back(std::move(raised));
    mPost_Drain();
}

QueuedBox mQueued_Box(MsgBoxKind kind, const QString& sTitle, const QString& sText, QWidget* parent,
                      MsgBoxStanding standing, bool bNotice) {
    QueuedBox box;
    box.request = {kind, sTitle, sText, standing};
    box.parent = parent;
    box.bNotice = bNotice;
    return box;
}

// A box raised while a MsgBoxHold lives; its copies are counted on it.
void mHold(QueuedBox raised) {
    for (QueuedBox& box : queue().held)
        if (mbSame(box.request, raised.request.sTitle, raised.request.sText)) {
            box.nMore += 1 + raised.nMore;
            if (raised.request.standing == MsgBoxStanding::Keeps_Place)
                box.request.standing = MsgBoxStanding::Keeps_Place;
            return;
        }
    queue().held.push_back(std::move(raised));
}

MsgBoxAnswer mRaise(MsgBoxKind kind, const QString& sTitle_Given, const QString& sText_Given, QWidget* parent,
                    MsgBoxOrigin origin, bool bNotice) {
    // A folder reached through its descriptor is named where it is now, as the box is raised: the
    // queue, the log of dropped boxes and standard error take the same text.
    const QString sTitle = gsWhere_Now(sTitle_Given);
    const QString sText = gsWhere_Now(sText_Given);
    // Decided here, once for every raiser: whatever an outside item caused gives way.
    const MsgBoxStanding standing = gbHandling_Outside_Item() && origin != MsgBoxOrigin::Own_Message
                                        ? MsgBoxStanding::Gives_Way
                                        : MsgBoxStanding::Keeps_Place;
    if (gbInside_Handler()) {
        // Nothing in the program asks a question from a handler; were it to, the safe answer is
        // given without a box, since the operator cannot be asked there.
        if (kind == MsgBoxKind::Question)
            return MsgBoxAnswer::No;
        mEnqueue(mQueued_Box(kind, sTitle, sText, parent, standing, bNotice));
        return MsgBoxAnswer::Ok;
    }
    if (queue().nHolds > 0 && kind != MsgBoxKind::Question) {
        mHold(mQueued_Box(kind, sTitle, sText, parent, standing, bNotice));
        return MsgBoxAnswer::Ok;
    }
    if (!bNotice || handler())
        return mShow({kind, sTitle, sText, standing}, parent);
    if (UpNotice* notice = mUp_Notice(sTitle, sText)) {
        mCount_on(*notice, 1);
        return MsgBoxAnswer::Ok;
    }
    QueuedBox box;
    box.request = {kind, sTitle, sText, standing};
    box.bNotice = true;
    mOpen_Notice(std::move(box));
    return MsgBoxAnswer::Ok;
}

} // namespace

MsgBoxHandler gSet_MsgBox_Handler(MsgBoxHandler h) {
    // Boxes still waiting were raised while the outgoing handler was in place: it answers them,
    // so that none outlives it as a real box.
    BoxQueue& q = queue();
    if (handler() && !gbInside_Handler() && !q.bDraining) {
        while (!q.boxes.empty()) {
            QueuedBox box = mTake_Front();
            handler()({box.request.kind, box.request.sTitle, msShown_Text(box), box.request.standing});
        }
    }
    MsgBoxHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

MsgBoxAnswer gMsgBox(MsgBoxKind kind, const QString& sTitle, const QString& sText, QWidget* parent,
                     MsgBoxOrigin origin) {
    return mRaise(kind, sTitle, sText, parent, origin, false);
}

MsgBoxAnswer gMsgBox_Ask(const QString& sTitle, const QString& sText, const QString& sYes, const QString& sNo,
                         QWidget* parent, std::function<bool()> fStill_True) {
    if (gbInside_Handler())
        return MsgBoxAnswer::No;
    MsgBoxRequest r{MsgBoxKind::Question, gsWhere_Now(sTitle), gsWhere_Now(sText)};
    r.sYes = sYes;
    r.sNo = sNo;
    return mShow(r, parent, fStill_True);
}

void gShow_Notice(const QString& sTitle, const QString& sText, MsgBoxOrigin origin) {
    mRaise(MsgBoxKind::Information, sTitle, sText, nullptr, origin, true);
}

bool MsgBoxWithdrawal::bCovers(const MsgBoxRequest& r) const {
    return r.sTitle == sTitle && (!fText || fText(r.sText));
}

MsgBoxWithdrawnHandler gSet_MsgBox_Withdrawn_Handler(MsgBoxWithdrawnHandler h) {
    return std::exchange(withdrawn_handler(), std::move(h));
}

void gWithdraw_Boxes(const QString& sTitle, const MsgBoxTextTest& fText) {
    // Titles are named where the folder is now as they are raised (gsWhere_Now), and so here.
    const MsgBoxWithdrawal withdrawal{gsWhere_Now(sTitle), fText};
    BoxQueue& q = queue();
    std::erase_if(q.boxes, [&](const QueuedBox& box) { return withdrawal.bCovers(box.request); });
    std::erase_if(q.held, [&](const QueuedBox& box) { return withdrawal.bCovers(box.request); });
    // Taken down, each returns to its caller once the event loop turns: a copy, as a box's
    // withdrawal never ends another's life here.
    for (UpModal* up : std::vector<UpModal*>(q.modals))
        if (!up->bWithdrawn && withdrawal.bCovers({MsgBoxKind::Information, up->sTitle, up->sText})) {
            up->bWithdrawn = true;
            if (up->window)
                up->window->reject();
        }
    std::vector<QPointer<QMessageBox>> notices;
    std::erase_if(q.notices, [&](const UpNotice& n) {
        if (!withdrawal.bCovers(n.box.request))
            return false;
        notices.push_back(n.window);
        return true;
    });
    for (const QPointer<QMessageBox>& window : notices)
        if (window)
            window->close();
    if (withdrawn_handler())
        withdrawn_handler()(withdrawal);
}

MsgBoxHold::MsgBoxHold() : miFirst(queue().held.size()) {
    ++queue().nHolds;
}

void MsgBoxHold::gWithdraw(const QString& sTitle) const {
    std::vector<QueuedBox>& held = queue().held;
    if (miFirst >= held.size())
        return;
    const QString sShown = gsWhere_Now(sTitle);
    held.erase(std::remove_if(held.begin() + static_cast<std::ptrdiff_t>(miFirst), held.end(),
                              [&sShown](const QueuedBox& box) { return box.request.sTitle == sShown; }),
               held.end());
}

MsgBoxHold::~MsgBoxHold() {
    BoxQueue& q = queue();
    if (--q.nHolds > 0)
        return;
    std::vector<QueuedBox> held = std::move(q.held);
    q.held.clear();
    for (QueuedBox& box : held)
        mEnqueue(std::move(box));
}

std::size_t giWaiting_Message_Boxes() {
    return queue().boxes.size();
}

} // namespace ty
