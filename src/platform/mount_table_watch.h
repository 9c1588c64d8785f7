#pragma once
// The mount table watched from the event loop: a disk or share mounted or unmounted (a USB stick
// pulled or put back, a share unmounted) is seen when it happens, not only at the program's next
// look. The kernel marks a descriptor of /proc/self/mountinfo at each change of the table; the
// watch keeps one of its own, apart from the one the looks poll, so neither takes the other's mark.

#include <functional>

class QObject;

namespace ty {

// fChanged runs on the program's thread, as a handler (it may not open a box), after each change of
// the mount table, for as long as context lives. The watch starts at the first call.
void gWatch_Mount_Table(const QObject* context, std::function<void()> fChanged);

} // namespace ty
