#pragma once
// Qt's warnings that an object was used from a thread it does not belong to (a timer started or
// stopped, a child made, a socket notifier switched on another thread than its own) tell of a
// fault: the timer never fires, the child is not made. Qt only prints them and goes on, so here
// each one fails the test that runs. Every message, these too, still goes on to the handler that
// was there before. The program installs a handler of its own when it takes over standard error
// (a test may do so too): this one is put back in front of it as each test starts.

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>

namespace ty::test {

// Qt's own words for a use from the wrong thread, without the parts that vary.
inline constexpr const char* kThread_Warnings[] = {
    "Timers cannot be started from another thread",
    "Timers cannot be stopped from another thread",
    "Timers can only be used with threads started with QThread",
    "QBasicTimer can only be used with threads started with QThread",
    "Possibly trying to stop from a different thread",
    "Cannot create children for a parent that is in a different thread",
    "Cannot set parent, new parent is in a different thread",
    "Socket notifiers cannot be enabled or disabled from another thread",
    "QSocketNotifier: Can only be used with threads started with QThread",
    "Cannot send posted events for objects in another thread",
    "Cannot filter events for objects in a different thread",
    "event filter cannot be in a different thread",
    "is not the object's thread",
};

inline bool gbThread_Warning(const QString& sMessage) {
    for (const char* s : kThread_Warnings)
        if (sMessage.contains(QLatin1StringView(s)))
            return true;
    return false;
}

// The handler before this one; a message may come from any thread.
inline std::atomic<QtMessageHandler> gpHandler_Before{nullptr};

inline void gFail_On_Thread_Warning(QtMsgType type, const QMessageLogContext& context,
                                    const QString& sMessage) {
    if (type != QtDebugMsg && type != QtInfoMsg && gbThread_Warning(sMessage))
        ADD_FAILURE() << "Qt warned of a use from the wrong thread: " << sMessage.toStdString();
    if (const QtMessageHandler pBefore = gpHandler_Before.load())
        pBefore(type, context, sMessage);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, sMessage)));
}

// Puts the handler in front, unless it is there already.
inline void gWatch_Thread_Warnings() {
    const QtMessageHandler pBefore = qInstallMessageHandler(gFail_On_Thread_Warning);
    if (pBefore != gFail_On_Thread_Warning)
        gpHandler_Before = pBefore;
}

class ThreadWarningsListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { gWatch_Thread_Warnings(); }
};

} // namespace ty::test
