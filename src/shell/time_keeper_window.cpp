/*
 * Sets up the delay timer for a pending clock setting, without starting it here, and finds the
 * station's Time Keeper window.
 */
#include "shell/time_keeper_window.h"

#include "platform/event_handlers.h"
#include "platform/precise_timer.h"
#include "shell/task_slots.h"

namespace ty {

TimeKeeperWindow::TimeKeeperWindow(QWidget* parent)
    : TaskWindow(parent), tmrClock_Set_Delay(gNew_Timer(this)) {
    tmrClock_Set_Delay->setObjectName("tmrClock_Set_Delay");
    tmrClock_Set_Delay->setInterval(1000);
    gOn_Timeout(tmrClock_Set_Delay, this, &TimeKeeperWindow::tmrClock_Set_Delay_Timer);
}

TimeKeeperWindow* gTime_Keeper_Window() {
    // The cast gives null for an empty pointer and for a window of another class.
    return qobject_cast<TimeKeeperWindow*>(gfrmTimeKeeper.data());
}

} // namespace ty
