#include "platform/event_handlers.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDrag>
#include <QMetaObject>

namespace ty {

namespace {

int& miDepth() {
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

void gSingle_Shot(int iMilliseconds, const QObject* context, std::function<void()> fAction,
                  Qt::TimerType type) {
    QTimer::singleShot(iMilliseconds, type, context ? context : QCoreApplication::instance(),
                       [fAction = std::move(fAction)] {
                           HandlerScope scope;
                           fAction();
                       });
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
