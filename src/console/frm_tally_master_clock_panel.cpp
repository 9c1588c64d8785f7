// The master window's Time Keeper panel and small clock: a second face of the master's own
// Time Keeper window, whose clock operations the buttons forward to. Also the clock key "\"
// and the platform plate's click.

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>

#include "console/frm_tally_master.h"
#include "console/tally_master_clock_panel.h"
#include "engine/clock_arithmetic.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "platform/label_click.h"
#include "shell/clock_rules.h"
#include "shell/error_trap.h"
#include "shell/frm_platform_select.h"
#include "shell/tally_master_state.h"
#include "shell/time_keeper_hooks.h"
#include "shell/time_keeper_window.h"

namespace ty {

namespace {

// The main Enter key arrives as Key_Return and the keypad's as Key_Enter, so both are tested.
bool mbIs_Enter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// The set-time box's focus and keys, and the clock key before the box sees it.
class NewTimeFilter : public QObject {
public:
    // The master is also the filter's QObject parent: it deletes the filter, so mMaster stays
    // valid as long as the filter lives.
    explicit NewTimeFilter(frmTallyMaster* master) : QObject(master), mMaster(master) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
            mMaster->txtNewTime_GotFocus();
            break;
        case QEvent::FocusOut: {
            // Another window taking the activation is no leaving of the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A popup, such as the box's context menu, takes the focus only for a while too. In
            // both cases the typed text stays pending instead of being taken half finished.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                mMaster->txtNewTime_LostFocus();
            break;
        }
        case QEvent::KeyPress: {
            auto* e = static_cast<QKeyEvent*>(event);
            // The clock key is tried first; returning true keeps the backslash out of the box. If
            // Form_KeyPress declines it, the character goes on to the box like any other.
            if (mMaster->Form_KeyPress(e->text()))
                return true;
            if (mbIs_Enter(e)) {
                mMaster->txtNewTime_KeyPress(13);
                return true;
            }
            break;
        }
        default:
            break;
        }
        // False passes the event on to the box, which still needs its focus events and ordinary
        // keys for itself.
        return false;
    }

private:
    frmTallyMaster* mMaster;
};

} // namespace

// Needs the panel's widgets to exist and is meant to run once: a second call would connect each
// button twice, and one click would then run its handler twice.
void frmTallyMaster::mConnect_Panels() {
    connect(cmd1Minute, &QPushButton::clicked, this, &frmTallyMaster::cmd1Minute_Click);
    connect(cmd2Minutes, &QPushButton::clicked, this, &frmTallyMaster::cmd2Minutes_Click);
    connect(cmd10Minutes, &QPushButton::clicked, this, &frmTallyMaster::cmd10Minutes_Click);
    connect(cmd15Minutes, &QPushButton::clicked, this, &frmTallyMaster::cmd15Minutes_Click);
    connect(cmdChooseTime, &QPushButton::clicked, this, &frmTallyMaster::cmdChooseTime_Click);
    connect(cmdStartClock, &QPushButton::clicked, this, &frmTallyMaster::cmdStartClock_Click);
    connect(cmdStopClock, &QPushButton::clicked, this, &frmTallyMaster::cmdStopClock_Click);
    connect(cmdResetClock, &QPushButton::clicked, this, &frmTallyMaster::cmdResetClock_Click);
    connect(cmdShrinkClock, &QPushButton::clicked, this, &frmTallyMaster::cmdShrinkClock_Click);
    gOn_Label_Click(cmdExpandClock, [this] { cmdExpandClock_Click(); });
    gOn_Label_Click(cmdPlatform, [this] { cmdPlatform_Click(); });
    txtNewTime->installEventFilter(new NewTimeFilter(this));
}

// Shows the buttons that gTLY_TMK_Buttons grants for the present clock state. A technical stop
// from any of the three sources counts the same.
void frmTallyMaster::gAdjust_TLY_TMK_Buttons() {
    gTrap("frmTallyMaster: gAdjust_TLY_TMK_Buttons", [&] {
        const bool bTech_Stop = gbJury_Tech_Stop || gbMarshal_Tech_Stop || gbTLY_Tech_Stop;
        const ClockPanelButtons b = gTLY_TMK_Buttons(giClock_State, bTech_Stop);
        const std::pair<QPushButton*, bool> buttons[] = {
            {cmdChooseTime, b.bChooseTime}, {cmd15Minutes, b.b15Minutes}, {cmd10Minutes, b.b10Minutes},
            {cmd2Minutes, b.b2Minutes},     {cmd1Minute, b.b1Minute},     {cmdResetClock, b.bResetClock},
            {cmdStartClock, b.bStartClock}, {cmdStopClock, b.bStopClock}};
        for (const auto& [button, bOffered] : buttons) {
            button->setEnabled(bOffered);
            button->setVisible(bOffered);
        }
        // Must follow the loop, which has just enabled the button whenever it is visible. Here it
        // can be visible and yet disabled.
        cmdChooseTime->setEnabled(b.bChooseTime_Enabled);
        txtNewTime->setEnabled(b.bNewTime_Enabled);
        // State 2 is the one cmdChooseTime_Click sets for typing a time. The focus reaches
        // txtNewTime_GotFocus through the event filter, and that opens the entry.
        if (giClock_State == 2 && !bTech_Stop && !fraTMK->isHidden())
            txtNewTime->setFocus();
    });
}

// Sets the Time Keeper's countdown to whole minutes and shows the same time in the box. The box is
// written even when there is no Time Keeper window. sWhere names the calling handler for the error
// trap.
void frmTallyMaster::mPreset_Clock(const char* sWhere, int16_t iMinutes) {
    gTrap(std::string("frmTallyMaster: ") + sWhere, [&] {
        if (TimeKeeperWindow* tk = gTime_Keeper_Window())
            tk->gSet_Countdown_Clock(iMinutes, 0, -1, -1);
        txtNewTime->setText(QString::fromStdString(gsClock_Text(iMinutes, 0)));
    });
}

void frmTallyMaster::cmd1Minute_Click() {
    mPreset_Clock("cmd1Minute_Click", 1);
}

void frmTallyMaster::cmd2Minutes_Click() {
    // The minutes are not fixed at 2: the menu switches giFollow_Oneself_Minutes between 2 and 3,
    // and mSet_Follow_Oneself gives the button the matching caption.
    mPreset_Clock("cmd2Minutes_Click", giFollow_Oneself_Minutes);
}

void frmTallyMaster::cmd10Minutes_Click() {
    mPreset_Clock("cmd10Minutes_Click", 10);
}

void frmTallyMaster::cmd15Minutes_Click() {
    mPreset_Clock("cmd15Minutes_Click", 15);
}

void frmTallyMaster::cmdChooseTime_Click() {
    gTrap("frmTallyMaster: cmdChooseTime_Click", [&] {
        txtNewTime->setText("");
        // The state has to be 2 before the buttons are adjusted, because they are chosen by it.
        // The focus is asked for after that, since Qt gives none to a disabled box.
        giClock_State = 2;
        gAdjust_TLY_TMK_Buttons();
        if (!fraTMK->isHidden())
            txtNewTime->setFocus();
        // The console's own buttons do nothing while a time is typed here.
        if (gbTKconsole_In_Service)
            gCall(gTMK_Hooks.gSend_to_TKconsole, std::string("[DIS]"));
    });
}

void frmTallyMaster::txtNewTime_GotFocus() {
    // The flag means that a time is being entered and not yet taken. Without it, Enter followed by
    // leaving the box would set the clock twice.
    mbTyping_Time = true;
}

// Returns whether the key was Enter, not whether a time was taken: after a time has been taken, a
// further Enter is still true but changes nothing.
bool frmTallyMaster::txtNewTime_KeyPress(int iKey) {
    if (iKey != 13)
        return false;
    if (mbTyping_Time)
        mTake_Typed_Time();
    return true;
}

void frmTallyMaster::txtNewTime_LostFocus() {
    mTake_Typed_Time();
}

// Enter and leaving the box both end here. The text is converted, written back in the clock's own
// form and set on the Time Keeper.
void frmTallyMaster::mTake_Typed_Time() {
    if (!mbTyping_Time)
        return;
    // Cleared before the work starts, so that a loss of focus caused by the steps below comes back
    // here and is turned away at once.
    mbTyping_Time = false;
    bool bRefused = false;
    gTrap("frmTallyMaster: txtNewTime_LostFocus", [&] {
        const ClockTime set{giClock_Set_Minutes, giClock_Set_Seconds};
        ClockTime t;
        try {
            t = gTyped_Clock_Time(txtNewTime->text().toStdString(), set);
        } catch (const EngineError&) {
            // Only a failed conversion counts as refused. The error is thrown on so that gTrap
            // handles it, and the steps below are skipped: the clock keeps its setting and "[ENA]"
            // is not sent until a time is accepted.
            bRefused = true;
            throw;
        }
        txtNewTime->setText(QString::fromStdString(gsClock_Text(t.iMinutes, t.iSeconds)));
        if (TimeKeeperWindow* tk = gTime_Keeper_Window())
            tk->gSet_Countdown_Clock(t.iMinutes, t.iSeconds, -1, -1);
        if (gbTKconsole_In_Service)
            gCall(gTMK_Hooks.gSend_to_TKconsole, std::string("[ENA]"));
    });
    // The clock stays in state 2 with the box the only control offered: the next Enter takes
    // a corrected time, also when the box kept the focus through the error box.
    if (bRefused)
        mbTyping_Time = true;
}

void frmTallyMaster::cmdStartClock_Click() {
    gTrap("frmTallyMaster: cmdStartClock_Click", [&] {
        if (TimeKeeperWindow* tk = gTime_Keeper_Window())
            tk->gStart_Timer();
        // Runs with or without a Time Keeper window. The stop and reset handlers make no such call
        // of their own.
        gAdjust_Buttons();
    });
}

void frmTallyMaster::cmdStopClock_Click() {
    gTrap("frmTallyMaster: cmdStopClock_Click", [&] {
        if (TimeKeeperWindow* tk = gTime_Keeper_Window())
            tk->gStop_Timer();
    });
}

void frmTallyMaster::cmdResetClock_Click() {
    gTrap("frmTallyMaster: cmdResetClock_Click", [&] {
        if (TimeKeeperWindow* tk = gTime_Keeper_Window())
            tk->gReset_Timer();
    });
}

void frmTallyMaster::cmdShrinkClock_Click() {
    // Set before the layout is adjusted, so that the new value is in place by then. The menu's
    // Start, Stop and Cede commands put it back to false, while Usurp leaves it as it is.
    mbClock_Shrunk = true;
    gAdjust_Display_Size_Parameters();
}

void frmTallyMaster::cmdExpandClock_Click() {
    mbClock_Shrunk = false;
    gAdjust_Display_Size_Parameters();
}

// Returns true when the key is used up. It acts only while giTimeKeeper_Control is 2 or 3, the
// values the menu sets when the master starts or usurps the clock, and only if the Time Keeper
// window exists.
bool frmTallyMaster::Form_KeyPress(const QString& sKey) {
    if (sKey != "\\")
        return false;
    if (giTimeKeeper_Control != 2 && giTimeKeeper_Control != 3)
        return false;
    TimeKeeperWindow* tk = gTime_Keeper_Window();
    if (!tk)
        return false;
    gTrap("frmTallyMaster: Form_KeyPress", [&] {
        // One key toggles the clock: state 3 stops it and state 1 starts it. In another state,
        // such as 2 while a time is typed, the key is used up without effect.
        if (giClock_State == 3)
            tk->gStop_Timer();
        else if (giClock_State == 1)
            tk->gStart_Timer();
    });
    return true;
}

void frmTallyMaster::keyPressEvent(QKeyEvent* event) {
    if (Form_KeyPress(event->text()))
        return;
    TaskWindow::keyPressEvent(event);
}

void frmTallyMaster::cmdPlatform_Click() {
    gTrap("frmTallyMaster: cmdPlatform_Click", [] { gfrmPlatformSelect().gActivate(); });
}

} // namespace ty
