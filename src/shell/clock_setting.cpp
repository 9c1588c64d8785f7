#include "shell/clock_setting.h"

#include <QLabel>
#include <QLineEdit>

#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/master_clock.h"
#include "shell/clock_rules.h"
#include "shell/error_trap.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/shell_hooks.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_window.h"

namespace ty {

namespace {

[[noreturn]] void mNo_Object() {
    throw EngineError{91, "Object variable or With block variable not set"};
}

void mSet_Label(QWidget* w, const char* sName, const QString& sText) {
    if (auto* l = w->findChild<QLabel*>(sName))
        l->setText(sText);
}

void mSet_Text_Box(QWidget* w, const char* sName, const QString& sText) {
    if (auto* t = w->findChild<QLineEdit*>(sName))
        t->setText(sText);
}

// The Time Keeper's own displays: time left and the set time in its text box.
void mShow_Time_Keeper_Times(QWidget* w, const QString& sTime, const QString& sSet) {
    mSet_Label(w, "lblClockDisplay", sTime);
    mSet_Text_Box(w, "txtNewTime", sSet);
}

void mStop_Master_Setting() {
    if (frmTimers* t = gfrmTimers_If_Loaded())
        t->tmrTLY_Clock_Set_Delay->stop();
}

// Nobody keeps time: the master sets its own record, after the delay as a Time Keeper would.
void mSet_Master_Record(int16_t iDelay) {
    if (iDelay > 0) {
        QTimer* t = gfrmTimers().tmrTLY_Clock_Set_Delay;
        if (!t->isActive()) {
            t->setInterval(iDelay * 1000);
            t->start();
        }
        return;
    }
    const ClockSetting c = gNext_Attempt_Clock();
    gTLY_Set_Clock_Record(c.iMinutes, c.iSeconds, c.iSet_Minutes, c.iSet_Seconds);
}

} // namespace

void gSet_Clock(int16_t iDelay) {
    gTrap("General: gSet_Clock", [iDelay] {
        const ClockSetter setter = gWho_Sets_Clock();
        if (setter == ClockSetter::Nobody)
            return;
        // Whoever sets the clock now, a setting the master still had pending for itself is
        // this one; a setting asked of a Time Keeper station is due until it tells a time.
        if (iDelay <= 0)
            mStop_Master_Setting();
        gbClock_Setting_Due = setter == ClockSetter::TimeKeeper_Link;
        switch (setter) {
        case ClockSetter::Nobody:
            return;
        case ClockSetter::TimeKeeper_Link:
            gCall(gServices.gTLY_Transmit_Set_New_Clock, iDelay);
            return;
        case ClockSetter::Master_Record:
            mSet_Master_Record(iDelay);
            return;
        case ClockSetter::This_Station:
            break;
        }
        TimeKeeperWindow* tk = gTime_Keeper_Window();
        if (!tk)
            mNo_Object();
        // A delay from the network below 0 cannot be waited for: the clock is set now.
        if (iDelay > 0) {
            if (!tk->tmrClock_Set_Delay->isActive()) {
                tk->tmrClock_Set_Delay->setInterval(iDelay * 1000);
                tk->tmrClock_Set_Delay->start();
            }
            return;
        }
        tk->tmrClock_Set_Delay->stop();
        ClockSetting c = gNext_Attempt_Clock();
        tk->gSet_Countdown_Clock(c.iMinutes, c.iSeconds, c.iSet_Minutes, c.iSet_Seconds);
    });
}

void gUpdate_My_Time_Displays() {
    gTrap("General: gUpdate_My_Time_Displays", [] {
        const QString sTime = QString::fromStdString(gsClock_Text(giClock_Minutes, giClock_Seconds));
        const QString sSet = QString::fromStdString(gsClock_Text(giClock_Set_Minutes, giClock_Set_Seconds));
        for (int i = 0; i < 3; ++i) {
            if (giTask_Numbers[i] == -1)
                continue;
            TaskWindow* w = gTask_Windows[i];
            if (!w)
                mNo_Object();
            if (giTask_Numbers[i] == 2) {
                mShow_Time_Keeper_Times(w, sTime, sSet);
            } else {
                mSet_Label(w, "lblClock", sTime);
                mSet_Label(w, "lblInitialClock", sSet);
            }
        }
        RefereeTimeSignal signal = gReferee_Time_Signal(giClock_Minutes, giClock_Seconds, giClock_State);
        if (giMy_Task == 0) {
            if (gfrmTallyMaster)
                mShow_Time_Keeper_Times(gfrmTallyMaster, sTime, sSet);
            if (gfrmTimeKeeper)
                mShow_Time_Keeper_Times(gfrmTimeKeeper, sTime, sSet);
            switch (signal) {
            case RefereeTimeSignal::T90:
                gCall(gShell_Hooks.gREF_Send_90_Seconds);
                break;
            case RefereeTimeSignal::T30:
                gCall(gShell_Hooks.gREF_Send_Final_Warning);
                break;
            case RefereeTimeSignal::T00:
                gCall(gShell_Hooks.gREF_Send_Time_Expired);
                break;
            case RefereeTimeSignal::None:
                break;
            }
        } else if (gbRJB_Enabled && signal != RefereeTimeSignal::None) {
            gCall(gNet_Hooks.gSend_to_RefereeJunctionBox, gsReferee_Time_Tag(signal));
        }
    });
}

} // namespace ty
