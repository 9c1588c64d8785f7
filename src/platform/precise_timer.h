#pragma once
// Every timer the program makes comes from here, as a precise timer. Qt's default coarse
// timers may fire up to 5 % of their interval early (a 7-second hold of the boards ended after
// 6.7 s); a precise timer never fires before its whole interval has passed.

#include <QTimer>

namespace ty {

// A stopped precise timer owned by parent.
QTimer* gNew_Timer(QObject* parent);

} // namespace ty
