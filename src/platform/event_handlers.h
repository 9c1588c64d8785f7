#pragma once
// Socket, serial port, device and timer handlers run on the event loop's stack. A nested event
// loop under one of them (a modal box, a dialog's exec(), processEvents) lets other handlers run
// in the middle of it: a timer may then close and free the very socket whose handler is still
// on the stack. So the program keeps count of the handlers on the stack, every such handler is
// connected through the calls below, and the platform's modal calls never run a nested loop
// while the count is above zero: boxes wait in a queue until the stack has unwound.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <type_traits>

class QDialog;
class QDrag;

namespace ty {

// Marks a socket, serial, device or timer handler as running for the scope's lifetime.
class HandlerScope {
public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};

// True while any such handler is on the stack.
bool gbInside_Handler();

// Marks the handling of one item that came from outside the program (a peer's message, a
// device's report) for the scope's lifetime, at the one place each receiver handles an item.
// A message box raised meanwhile gives way to others when too many wait, whatever raised it,
// unless its raiser names it as one of the program's own messages (message_box.h).
class OutsideItemScope {
public:
    OutsideItemScope();
    ~OutsideItemScope();
    OutsideItemScope(const OutsideItemScope&) = delete;
    OutsideItemScope& operator=(const OutsideItemScope&) = delete;
};

// True while such an item is being handled.
bool gbHandling_Outside_Item();

// Runs fAction from the event loop once every handler on the stack has returned: always a
// queued call, never inside the caller. Dropped when the context object is gone by then (no
// context: the application's).
void gAfter_Handlers(const QObject* context, std::function<void()> fAction);

// Runs fAction now when no handler is on the stack, else as gAfter_Handlers does: for actions
// that may open a dialog or ask the operator (a menu choice, the start of a role).
void gRun_Outside_Handlers(const QObject* context, std::function<void()> fAction);

// The timer's timeout, handled as a timer handler. The handler is a callable, or a member
// function of the context.
template <typename Context, typename F>
QMetaObject::Connection gOn_Timeout(QTimer* timer, Context* context, F handler) {
    return QObject::connect(timer, &QTimer::timeout, context, [context, handler] {
        HandlerScope scope;
        if constexpr (std::is_member_function_pointer_v<F>)
            (context->*handler)();
        else
            handler();
    });
}

// A device or port signal (data arrival, error), handled as an event handler. The handler
// takes the signal's arguments, or none.
template <typename Sender, typename Signal, typename F>
QMetaObject::Connection gOn_Event(Sender* sender, Signal signal, const QObject* context, F handler) {
    // The return type is stated so that asking whether the closure takes fewer arguments (as
    // connect may) does not instantiate its body with them.
    return QObject::connect(sender, signal, context, [handler](auto... args) -> void {
        HandlerScope scope;
        if constexpr (std::is_invocable_v<const F&, decltype(args)...>)
            handler(args...);
        else if constexpr (std::is_invocable_v<const F&>)
            handler();
    });
}

// fAction once, after iMilliseconds, as a timer handler (0: as soon as the loop turns), on a
// precise timer made by gNew_Timer; dropped when the context is gone first (no context: the
// application's).
void gSingle_Shot(int iMilliseconds, const QObject* context, std::function<void()> fAction);

// The modal dialog's own loop; returns its result. Inside a handler no loop may run: the dialog
// is not shown and the result is Rejected.
int gExec_Modal(QDialog& dialog);

// A drag and drop started by the operator's mouse; inside a handler nothing is dragged.
Qt::DropAction gExec_Drag(QDrag& drag, Qt::DropActions actions);

// Lets pending events through (for a port that must settle); nothing inside a handler.
void gProcess_Pending_Events();

} // namespace ty
