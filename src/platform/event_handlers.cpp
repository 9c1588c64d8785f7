#include "platform/event_handlers.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDrag>
#include <QMetaObject>

#include "platform/precise_timer.h"

namespace ty {

namespace {

int& miDepth() {
    static int i = 0;
    return i;
}

int& miItem_Depth() {
    static int i = 0;
    return i;
}

void mQueue(QObject* target, std::function<void()> fAction) {
    // A queued call to an object that is deleted meanwhile is dropped with it.
    QMetaObject::invokeMethod(
        target,
        [target, fAction = std::move(fAction)]() mutable {
            // Only a loop that must not exist runs queued calls under a handler; the action
            // then waits for the next turn rather than running there.
            if (gbInside_Handler()) {
                mQueue(target, std::move(fAction));
                return;
            }
            fAction();
        },
        Qt::QueuedConnection);
}

} // namespace

HandlerScope::HandlerScope() {
    ++miDepth();
}

HandlerScope::~HandlerScope() {
    --miDepth();
}

bool gbInside_Handler() {
    return miDepth() > 0;
}

OutsideItemScope::OutsideItemScope() {
    ++miItem_Depth();
}

OutsideItemScope::~OutsideItemScope() {
    --miItem_Depth();
}

bool gbHandling_Outside_Item() {
    return miItem_Depth() > 0;
}

void gAfter_Handlers(const QObject* context, std::function<void()> fAction) {
    QObject* target = const_cast<QObject*>(context ? context : QCoreApplication::instance());
    if (target)
        mQueue(target, std::move(fAction));
}

void gRun_Outside_Handlers(const QObject* context, std::function<void()> fAction) {
    if (gbInside_Handler())
        gAfter_Handlers(context, std::move(fAction));
    else
        fAction();
}

void gSingle_Shot(int iMilliseconds, const QObject* context, std::function<void()> fAction) {
    // A precise timer of the context's own, so that the shot is dropped with the context and
    // never fires before its delay, like every other timer of the program.
    QTimer* t = gNew_Timer(const_cast<QObject*>(context ? context : QCoreApplication::instance()));
    t->setSingleShot(true);
    QObject::connect(t, &QTimer::timeout, t, [t, fAction = std::move(fAction)]() mutable {
        // The action may delete the context and with it the timer and this very closure.
        std::function<void()> fRun = std::move(fAction);
        t->deleteLater();
        HandlerScope scope;
        fRun();
    });
    t->start(iMilliseconds);
}

int gExec_Modal(QDialog& dialog) {
    if (gbInside_Handler())
        return QDialog::Rejected;
    return dialog.exec();
}

Qt::DropAction gExec_Drag(QDrag& drag, Qt::DropActions actions) {
    if (gbInside_Handler())
        return Qt::IgnoreAction;
    return drag.exec(actions);
}

void gProcess_Pending_Events() {
    if (!gbInside_Handler())
        QCoreApplication::processEvents();
}

} // namespace ty
