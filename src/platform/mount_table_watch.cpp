#include "platform/mount_table_watch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/event_handlers.h"
#include "platform/precise_timer.h"

namespace ty {

namespace {

struct Listener {
    QPointer<const QObject> context;
    std::function<void()> fChanged;
};

struct Watch {
    QPointer<QSocketNotifier> notifier;
    std::vector<Listener> listeners;
    // Changes that come close together are heard once the settle has passed since the last time
    // they were heard: each hearing reads the whole table, which on a computer of thousands of mounts
    // changing many times a second would cost a good part of a core. A change after a quiet while is
    // heard at once.
    QPointer<QTimer> settle;
    std::chrono::steady_clock::time_point last{};
};

constexpr std::chrono::milliseconds kSettle{1000};

Watch& mWatch() {
    static Watch watch;
    return watch;
}

void mChanged() {
    // A listener may add another: those of this change are the ones there now.
    std::vector<Listener> listeners;
    std::erase_if(mWatch().listeners, [](const Listener& l) { return l.context.isNull(); });
    listeners = mWatch().listeners;
    for (const Listener& l : listeners)
        if (!l.context.isNull())
            l.fChanged();
}

// A change: heard now, or once the settle since the last hearing has passed.
void mChange_Seen() {
    Watch& w = mWatch();
    if (w.settle && w.settle->isActive())
        return;
    const auto since = std::chrono::steady_clock::now() - w.last;
    if (since >= kSettle || !w.settle) {
        w.last = std::chrono::steady_clock::now();
        mChanged();
        return;
    }
    w.settle->start(
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(kSettle - since).count()));
}

void mStart() {
    Watch& w = mWatch();
    if (w.notifier || !QCoreApplication::instance())
        return;
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return; // without /proc nothing is watched: the looks find a change at their next turn
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Exception, QCoreApplication::instance());
    QObject::connect(notifier, &QObject::destroyed, [fd] { ::close(fd); });
    gOn_Event(notifier, &QSocketNotifier::activated, notifier, [] { mChange_Seen(); });
    w.notifier = notifier;
    QTimer* settle = gNew_Timer(notifier);
    settle->setSingleShot(true);
    gOn_Timeout(settle, notifier, [] {
        mWatch().last = std::chrono::steady_clock::now();
        mChanged();
    });
    w.settle = settle;
}

} // namespace

void gWatch_Mount_Table(const QObject* context, std::function<void()> fChanged) {
    mStart();
    mWatch().listeners.push_back({context, std::move(fChanged)});
}

} // namespace ty
