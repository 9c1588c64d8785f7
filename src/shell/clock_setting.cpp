#include "shell/clock_setting.h"

#include <QLabel>
#include <QLineEdit>
#include <utility>

#include "engine/clock_arithmetic.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "shell/clock_rules.h"
#include "shell/error_trap.h"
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

// Only the master owes a setting: it is made by whoever takes the clock from it or gives it up.
void mOwe_Setting(bool bOwed) {
    if (giMy_Task == 0)
        gbClock_Setting_Owed = bOwed;
}

} // namespace

void gSet_Clock(int16_t iDelay) {
    gTrap("General: gSet_Clock", [iDelay] {
        switch (gWho_Sets_Clock()) {
        case ClockSetter::Nobody:
            return;
        case ClockSetter::Whoever_Takes_It:
            mOwe_Setting(true);
            return;
        case ClockSetter::TimeKeeper_Link:
            // Owed until the station tells a time it set.
            mOwe_Setting(true);
            gCall(gServices.gTLY_Transmit_Set_New_Clock, iDelay);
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
            mOwe_Setting(true);
            return;
        }
        tk->tmrClock_Set_Delay->stop();
        const std::optional<ClockSetting> from_master =
            giMy_Task == 0 ? std::nullopt : std::exchange(gMaster_Clock_Setting, std::nullopt);
        const ClockSetting c = from_master ? *from_master : gNext_Attempt_Clock();
        tk->gSet_Countdown_Clock(c.iMinutes, c.iSeconds, c.iSet_Minutes, c.iSet_Seconds);
        mOwe_Setting(false);
    });
}

// The pending setting's time has come: the clock is set now. Kept with the setting it makes, so
// that the window, which the setting drives, needs nothing of it.
void TimeKeeperWindow::tmrClock_Set_Delay_Timer() {
    gTrap("frmTimeKeeper: tmrClock_Set_Delay_Timer", [this] {
        tmrClock_Set_Delay->stop();
        gSet_Clock(0);
    });
}

void gMake_Owed_Clock_Setting() {
    gTrap("General: gMake_Owed_Clock_Setting", [] {
        if (giMy_Task != 0 || !gbClock_Setting_Owed)
            return;
        switch (gWho_Sets_Clock()) {
        case ClockSetter::This_Station:
            gSet_Clock(0);
            return;
        case ClockSetter::TimeKeeper_Link: {
            // Only the master knows whose clock stopped and at what time: the station that takes
            // the clock is handed the time the setting gives, as the master's clock.
            const ClockSetting c = gNext_Attempt_Clock();
            const bool bSet_Given = c.iSet_Minutes >= 0 && c.iSet_Seconds >= 0;
            giClock_Minutes = c.iMinutes;
            giClock_Seconds = c.iSeconds;
            giClock_Set_Minutes = bSet_Given ? c.iSet_Minutes : c.iMinutes;
            giClock_Set_Seconds = bSet_Given ? c.iSet_Seconds : c.iSeconds;
            giClock_State = giStopped_Clock_State(ClockTime{giClock_Minutes, giClock_Seconds});
            gbClock_Is_Attempt_Clock =
                gbIs_Attempt_Clock(giCompetition_Status, ClockTime{giClock_Set_Minutes, giClock_Set_Seconds});
            gbClock_Setting_Owed = false;
            return;
        }
        case ClockSetter::Nobody:
        case ClockSetter::Whoever_Takes_It:
            return;
        }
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
