#include "platform/message_box.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/beside_modal_windows.h"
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
    uint64_t iHeld = 0;    // while held by an act (MsgBoxHold): its number, in the order raised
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
    // copies raised meanwhile are counted on it and its text follows; the next box waits for it.
    std::optional<QueuedBox> up;
    QPointer<QMessageBox> up_window;
    const QObject* pUp_Window = nullptr; // the same window, told apart from others once it is gone
    bool bText_Posted = false;
    std::vector<UpNotice> notices;
    std::vector<UpModal*> modals;
    // Boxes raised while a MsgBoxHold lives, in the order raised (each numbered by iHeld).
    std::vector<QueuedBox> held;
    uint64_t iLast_Held = 0;
    // Of each hold alive, the number of the first box it may hold.
    std::vector<uint64_t> holds;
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

std::chrono::milliseconds& mGood_News_Lasting() {
    static std::chrono::milliseconds lasting = kGood_News_Lasting;
    return lasting;
}

// In the screen's lower right corner, its frame whole on the screen: over no window's middle. Beside a
// modal window while one is up, the notice's follower puts it there instead.
void mPlace_In_Corner(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle || QGuiApplication::modalWindow())
        return;
    const QScreen* screen = handle->screen() ? handle->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QSize size = handle->frameGeometry().size();
    handle->setFramePosition(QPoint(std::max(room.left(), room.right() + 1 - size.width()),
                                    std::max(room.top(), room.bottom() + 1 - size.height())));
}

// The window of a box that blocks none (message_box.h, gShow_Notice), shown. Good news goes by
// itself, from its corner, once the frame the window manager gives it is known.
QMessageBox* mShow_Unblocking(const QueuedBox& box) {
    auto* window =
        new QMessageBox(mIcon(box.request.kind), box.request.sTitle, msShown_Text(box), QMessageBox::Ok);
    window->setWindowModality(Qt::NonModal);
    window->setWindowFlag(Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    gKeep_Beside_Modal_Windows(window);
    window->show();
    if (box.request.bGoes_By_Itself) {
        mPlace_In_Corner(window);
        QMetaObject::invokeMethod(
            window, [window] { mPlace_In_Corner(window); }, Qt::QueuedConnection);
        gSingle_Shot(static_cast<int>(mGood_News_Lasting().count()), window, [window] { window->close(); });
    }
    return window;
}

void mOpen_Notice(QueuedBox box) {
    QMessageBox* window = mShow_Unblocking(box);
    queue().notices.push_back(UpNotice{std::move(box), window});
}

void mPost_Drain();

// The queued box up now was answered, withdrawn or taken with its window: the next one may come.
void mUp_Gone(const QObject* window) {
    BoxQueue& q = queue();
    if (q.pUp_Window != window)
        return;
    q.up.reset();
    q.up_window = nullptr;
    q.pUp_Window = nullptr;
    q.bText_Posted = false; // a text update still posted goes with the window
    mPost_Drain();
}

// How often a question that may stop being true asks whether it still is.
constexpr int kStill_True_Look_ms = 200;

// The question of gMsgBox_Ask: anything but a click on its Yes button answers No, unless it went by
// itself once fNow answered nullopt. A new text of fNow's takes the old one's place in the same box.
MsgBoxAnswer mAsk(const MsgBoxRequest& r, QWidget* parent, const MsgBoxQuestionNow& fNow) {
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Question, r.sTitle, r.sText, QMessageBox::NoButton, parent);
    QPushButton* yes = box->addButton(r.sYes, QMessageBox::DestructiveRole);
    QPushButton* no = box->addButton(r.sNo, QMessageBox::RejectRole);
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    UpModal up(r, box);
    if (fNow) {
        QTimer* look = gNew_Timer(box);
        look->setInterval(kStill_True_Look_ms);
        gOn_Timeout(look, box.data(), [&up, fNow, pBox = box.data()] {
            if (up.bWithdrawn)
                return;
            const std::optional<QString> sNow = fNow();
            if (!sNow) {
                up.bWithdrawn = true;
                pBox->reject();
                return;
            }
            if (const QString sShown = gsWhere_Now(*sNow); sShown != up.sText) {
                up.sText = sShown;
                pBox->setText(sShown);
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

MsgBoxAnswer mShow(const MsgBoxRequest& r, QWidget* parent, const MsgBoxQuestionNow& fNow = {}) {
    if (handler())
        return handler()(r);
    if (r.kind == MsgBoxKind::Question && !r.sYes.isEmpty())
        return mAsk(r, parent, fNow);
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
// the operator answers it. A real box blocks no window (it was raised inside a handler, the
// program's own doing) and is the one up until it is answered.
void mShow_Queued(QueuedBox& box) {
    BoxQueue& q = queue();
    MsgBoxRequest shown{box.request.kind, box.request.sTitle, msShown_Text(box), box.request.standing};
    shown.bNotice = true;
    shown.bGoes_By_Itself = box.request.bGoes_By_Itself;
    if (handler()) {
        handler()(shown);
        return;
    }
    if (box.bNotice) {
        mOpen_Notice(std::move(box));
        return;
    }
    q.up = std::move(box);
    QMessageBox* window = mShow_Unblocking(*q.up);
    q.up_window = window;
    q.pUp_Window = window;
    QObject::connect(window, &QDialog::finished, window, [window] { mUp_Gone(window); });
    QObject::connect(window, &QObject::destroyed, QCoreApplication::instance(),
                     [window] { mUp_Gone(window); });
}

// The box at index i of the queue, taken from it; the last one taken says how many were dropped.
QueuedBox mTake(std::size_t i) {
    BoxQueue& q = queue();
    QueuedBox box = std::move(q.boxes[i]);
    q.boxes.erase(q.boxes.begin() + static_cast<std::ptrdiff_t>(i));
    if (q.boxes.empty() && q.nDropped > 0) {
        box.sDropped = msDropped_Note(q);
        gWrite_Stderr(gsGrouped(q.nDropped).toStdString() +
                      (q.nDropped == 1 ? " message box was" : " message boxes were") +
                      " dropped in all: too many were waiting.");
        q.nDropped = 0;
    }
    return box;
}

// The boxes of the queue, in the order they were raised: notices at once, every other box once the
// one before it is answered (a test's handler answers each at once). Nothing here waits: no loop of
// its own runs under whatever turned the event loop.
void mDrain() {
    BoxQueue& q = queue();
    q.bDrain_Posted = false;
    if (q.bDraining)
        return;
    q.bDraining = true;
    for (std::size_t i = 0; i < q.boxes.size();) {
        if (!handler() && !q.boxes[i].bNotice && q.up) {
            ++i;
            continue;
        }
        QueuedBox box = mTake(i);
        mShow_Queued(box);
    }
    q.bDraining = false;
}

void mPost_Drain() {
    BoxQueue& q = queue();
    if (q.bDrain_Posted || q.bDraining || q.boxes.empty())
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
    if (q.up && mbSame(q.up->request, sTitle, sText)) {
        q.up->nMore += nCopies;
        // Laid out anew once the handler has returned, not once for every copy of a flood.
        if (q.up_window && !q.bText_Posted) {
            q.bText_Posted = true;
            gAfter_Handlers(q.up_window, [] {
                BoxQueue& queued = queue();
                queued.bText_Posted = false;
                if (queued.up && queued.up_window)
                    queued.up_window->setText(msShown_Text(*queued.up));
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
                      MsgBoxStanding standing, bool bNotice, bool bGood_News) {
    QueuedBox box;
    box.request = {kind, sTitle, sText, standing};
    box.request.bGoes_By_Itself = bGood_News;
    box.parent = parent;
    box.bNotice = bNotice;
    return box;
}

// A box raised while a MsgBoxHold lives; its copies are counted on it while they are of the same
// act (the innermost hold), so that each act withdraws what it raised and nothing of another's.
void mHold(QueuedBox raised) {
    BoxQueue& q = queue();
    const uint64_t iInnermost = *std::max_element(q.holds.begin(), q.holds.end());
    for (QueuedBox& box : q.held)
        if (box.iHeld >= iInnermost && mbSame(box.request, raised.request.sTitle, raised.request.sText)) {
            box.nMore += 1 + raised.nMore;
            if (raised.request.standing == MsgBoxStanding::Keeps_Place)
                box.request.standing = MsgBoxStanding::Keeps_Place;
            return;
        }
    raised.iHeld = ++q.iLast_Held;
    q.held.push_back(std::move(raised));
}

MsgBoxAnswer mRaise(MsgBoxKind kind, const QString& sTitle_Given, const QString& sText_Given, QWidget* parent,
                    MsgBoxOrigin origin, bool bNotice, bool bGood_News = false) {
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
        mEnqueue(mQueued_Box(kind, sTitle, sText, parent, standing, bNotice, bGood_News));
        return MsgBoxAnswer::Ok;
    }
    if (!queue().holds.empty() && kind != MsgBoxKind::Question) {
        mHold(mQueued_Box(kind, sTitle, sText, parent, standing, bNotice, bGood_News));
        return MsgBoxAnswer::Ok;
    }
    if (!bNotice || handler()) {
        MsgBoxRequest r{kind, sTitle, sText, standing};
        r.bNotice = bNotice;
        r.bGoes_By_Itself = bGood_News;
        return mShow(r, parent);
    }
    if (UpNotice* notice = mUp_Notice(sTitle, sText)) {
        mCount_on(*notice, 1);
        return MsgBoxAnswer::Ok;
    }
    mOpen_Notice(mQueued_Box(kind, sTitle, sText, nullptr, standing, true, bGood_News));
    return MsgBoxAnswer::Ok;
}

} // namespace

MsgBoxHandler gSet_MsgBox_Handler(MsgBoxHandler h) {
    // Boxes still waiting were raised while the outgoing handler was in place: it answers them,
    // so that none outlives it as a real box.
    BoxQueue& q = queue();
    if (handler() && !gbInside_Handler() && !q.bDraining) {
        while (!q.boxes.empty()) {
            QueuedBox box = mTake(0);
            MsgBoxRequest r{box.request.kind, box.request.sTitle, msShown_Text(box), box.request.standing};
            r.bNotice = true;
            handler()(r);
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
                         QWidget* parent, MsgBoxQuestionNow fNow) {
    if (gbInside_Handler())
        return MsgBoxAnswer::No;
    MsgBoxRequest r{MsgBoxKind::Question, gsWhere_Now(sTitle), gsWhere_Now(sText)};
    r.sYes = sYes;
    r.sNo = sNo;
    return mShow(r, parent, fNow);
}

void gShow_Notice(const QString& sTitle, const QString& sText, MsgBoxOrigin origin) {
    mRaise(MsgBoxKind::Information, sTitle, sText, nullptr, origin, true);
}

void gShow_Notice(MsgBoxKind kind, const QString& sTitle, const QString& sText, MsgBoxOrigin origin) {
    mRaise(kind, sTitle, sText, nullptr, origin, true);
}

void gShow_Good_News(const QString& sTitle, const QString& sText, MsgBoxOrigin origin) {
    mRaise(MsgBoxKind::Information, sTitle, sText, nullptr, origin, true, true);
}

std::chrono::milliseconds gSet_Good_News_Lasting(std::chrono::milliseconds lasting) {
    return std::exchange(mGood_News_Lasting(), lasting);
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
    // The queued box up goes; the next comes once the event loop turns.
    if (q.up && withdrawal.bCovers(q.up->request) && q.up_window)
        q.up_window->close();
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

MsgBoxHold::MsgBoxHold() : miFirst(queue().iLast_Held + 1) {
    queue().holds.push_back(miFirst);
}

void MsgBoxHold::gWithdraw(const QString& sTitle) const {
    const QString sShown = gsWhere_Now(sTitle);
    std::erase_if(queue().held, [this, &sShown](const QueuedBox& box) {
        return box.iHeld >= miFirst && box.request.sTitle == sShown;
    });
}

MsgBoxHold::~MsgBoxHold() {
    BoxQueue& q = queue();
    q.holds.erase(std::find(q.holds.begin(), q.holds.end(), miFirst));
    if (!q.holds.empty())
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
