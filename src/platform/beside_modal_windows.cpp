#include "platform/beside_modal_windows.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace ty {

namespace {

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
    explicit NoticeFollower(QWidget* notice) : QObject(notice), mNotice(notice) {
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
        if (!handle)
            return;
        QWindow* modal = QGuiApplication::modalWindow();
        // A window modal itself is the last one up once those after it went, and a modal window that
        // is its own transient child blocks it not: neither is followed.
        if (modal && (modal == handle || handle->isAncestorOf(modal, QWindow::IncludeTransients)))
            modal = nullptr;
        if (handle->transientParent() == modal)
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

    QWidget* mNotice;
    QPointer<QWindow> mModal;
    QRect mModal_Frame;
    QMargins mNotice_Frame;
    QSize mNotice_Size;
    bool mbPlace_Posted = false;
};

} // namespace

void gKeep_Beside_Modal_Windows(QWidget* window) {
    new NoticeFollower(window);
}

} // namespace ty
