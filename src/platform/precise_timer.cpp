/*
 * Creates timers already switched to precise, so callers only set interval and start.
 */
#include "platform/precise_timer.h"

namespace ty {

QTimer* gNew_Timer(QObject* parent) {
    auto* t = new QTimer(parent);
    t->setTimerType(Qt::PreciseTimer);
    return t;
}

} // namespace ty
