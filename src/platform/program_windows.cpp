/*
 * Keeps the program's windows in a list of guarded pointers, unloads them through their own close
 * handlers, and ends the program. An unload is marked by a property on the window itself, which
 * the close handler can read; the end is marked by one flag shared by the whole program.
 */
#include "platform/program_windows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace ty {

namespace {

const char* const kUnloading = "tyUnloadingByCode";

QList<QPointer<QWidget>>& registry() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}

QuitHandler& quit_handler() {
    static QuitHandler h;
    return h;
}

bool& ending() {
    static bool b = false;
    return b;
}

} // namespace

void gRegister_Window(QWidget* window) {
    for (const auto& w : registry())
        if (w == window)
            return;
    registry().append(window);
}

QList<QWidget*> gLoaded_Windows() {
    // Pointers to destroyed windows have become null by themselves; they are dropped here, so
    // callers get no null entries.
    registry().removeAll(nullptr);
    QList<QWidget*> out;
    for (const auto& w : registry())
        out.append(w.data());
    return out;
}

void gUnload_Window(QWidget* window) {
    if (!window || window->property(kUnloading).toBool())
        return;
    // Set before the event is sent, as the close handler reads it. It is never cleared, so a
    // second unload, even from inside that handler, returns at once.
    window->setProperty(kUnloading, true);
    // The close handler runs whether or not the window was ever shown or closed before.
    QCloseEvent close;
    // Whether the handler accepts or ignores the event is not looked at: the window goes either
    // way.
    QCoreApplication::sendEvent(window, &close);
    window->hide();
    window->deleteLater();
}

bool gbUnloading_By_Code(const QWidget* window) {
    return window->property(kUnloading).toBool();
}

void gShow_In_Front(QWidget* window) {
    if (!window)
        return;
    // Clears only the minimised bit, so a maximised window comes back maximised.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void gQuit_Program(int iStatus) {
    ending() = true;
    if (quit_handler()) {
        quit_handler()();
        return;
    }
    QCoreApplication::exit(iStatus);
}

bool gbProgram_Ending() {
    return ending();
}

QuitHandler gSet_Quit_Handler(QuitHandler handler) {
    QuitHandler previous = std::move(quit_handler());
    quit_handler() = std::move(handler);
    ending() = false;
    return previous;
}

} // namespace ty
