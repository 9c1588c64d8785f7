#pragma once
// The share of the Time Keeper window that the shell drives: its pending clock setting and
// its clock setter. The Time Keeper window derives from this class. One such window exists
// per station: slot 0 of a Time Keeper station, or the master's own Time Keeper window.

#include <QTimer>
#include <cstdint>

#include "shell/task_window.h"

namespace ty {

class TimeKeeperWindow : public TaskWindow {
    Q_OBJECT
public:
    explicit TimeKeeperWindow(QWidget* parent = nullptr);

    // The pending clock setting: one shot, 1000 ms at creation; its tick sets the clock now
    // (with the clock's setting, clock_setting.cpp). The window's gInitialize, gActivate and
    // gDeactivate stop it.
    QTimer* tmrClock_Set_Delay;
    void tmrClock_Set_Delay_Timer();

    // Time left iMinutes:iSeconds, set time iSet_Minute:iSet_Second (the time left when
    // either is below 0); shows the time, sends it on and refreshes the time displays.
    virtual void gSet_Countdown_Clock(int16_t iMinutes, int16_t iSeconds, int16_t iSet_Minute,
                                      int16_t iSet_Second) = 0;

    // The countdown started, stopped, and put back to the set time; the "Follow Oneself"
    // time (2 or 3 minutes) set. The master window's clock panel drives them.
    virtual void gStart_Timer() {}
    virtual void gStop_Timer() {}
    virtual void gReset_Timer() {}
    virtual void gSet_Follow_Oneself_Time(int16_t) {}
};

// The station's Time Keeper window when it stands in gfrmTimeKeeper, else none.
TimeKeeperWindow* gTime_Keeper_Window();

} // namespace ty
