#include "platform/mount_table_watch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/event_handlers.h"

namespace ty {

namespace {

struct Listener {
    QPointer<const QObject> context;
    std::function<void()> fChanged;
};

struct Watch {
    QPointer<QSocketNotifier> notifier;
    std::vector<Listener> listeners;
};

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

void mStart() {
    Watch& w = mWatch();
    if (w.notifier || !QCoreApplication::instance())
        return;
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return; // without /proc nothing is watched: the looks find a change at their next turn
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Exception, QCoreApplication::instance());
    QObject::connect(notifier, &QObject::destroyed, [fd] { ::close(fd); });
    gOn_Event(notifier, &QSocketNotifier::activated, notifier, [] { mChanged(); });
    w.notifier = notifier;
}

} // namespace

void gWatch_Mount_Table(const QObject* context, std::function<void()> fChanged) {
    mStart();
    mWatch().listeners.push_back({context, std::move(fChanged)});
}

} // namespace ty
