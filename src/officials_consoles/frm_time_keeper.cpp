/*
 * Builds the clock window and turns presets, typed times, console commands and start, stop and
 * reset into changes of the shared clock globals. New times go through gSet_Countdown_Clock, which
 * writes the time left and the set time, derives the state, redraws and reports. giClock_State
 * then decides what the operator is offered: gTMK_Adjust_Buttons hands it to gClock_Buttons and
 * applies the answer. Where giMy_Task is 2 the clock events leave through hooks; elsewhere
 * gTLY_Start_Clock and gTLY_Stop_Clock do that work. gInitialize has to run before gActivate,
 * which relies on the slot number and the sizes it records.
 */
#include "officials_consoles/frm_time_keeper.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>

#include "engine/clock_arithmetic.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/master_clock.h"
#include "officials_consoles/caption_button.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/clock_rules.h"
#include "shell/error_trap.h"
#include "shell/frm_timers.h"
#include "shell/station_globals.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_hooks.h"

namespace ty {

namespace {

// The window's client area on the design screen.
constexpr double kDesign_Width = 11760;
constexpr double kDesign_Height = 6405;

QPushButton* mButton(QWidget* parent, const char* sName, const char* sCaption, int32_t lBack) {
    auto* b = new CaptionButton(QString::fromLatin1(sCaption), parent);
    b->setObjectName(QString::fromLatin1(sName));
    // Without focus of its own, a clicked button leaves the focus in txtNewTime. Otherwise the
    // click would end a typed entry and apply it before the button's own action ran.
    b->setFocusPolicy(Qt::NoFocus);
    gSet_Back_Color(b, lBack);
    return b;
}

// The parent owns the label and deletes it with itself, so the pointers kept in the window are
// never deleted by hand.
QLabel* mLabel(QWidget* parent, const char* sName, const char* sCaption, int32_t lBack) {
    auto* l = new QLabel(QString::fromLatin1(sCaption), parent);
    l->setObjectName(QString::fromLatin1(sName));
    l->setAlignment(Qt::AlignCenter);
    gSet_Back_Color(l, lBack);
    return l;
}

// The explicit hide() matters: Qt does not bring such a child up when its parent is shown, so a
// banner label needs a show of its own.
QLabel* mBanner_Label(QWidget* parent, const char* sName, const char* sCaption, int32_t lBack) {
    QLabel* l = mLabel(parent, sName, sCaption, lBack);
    l->setFrameShape(QFrame::Box);
    l->setLineWidth(1);
    l->hide();
    return l;
}

QFrame* mFrame(QWidget* parent, const char* sName, int32_t lBack) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(sName));
    f->setFrameShape(QFrame::NoFrame);
    gSet_Back_Color(f, lBack);
    f->hide();
    return f;
}

// Places and sizes are in twips. A dFont of 0 leaves the font alone, as for the two banner frames,
// which carry no text themselves.
void mPlace(QWidget* w, double dLeft, double dTop, double dWidth, double dHeight, double dFont = 0) {
    gPlace_Control(w, dLeft, dTop, dWidth, dHeight);
    if (dFont > 0)
        w->setFont(gFont("Arial", dFont, true));
}

// One flag out of the three is enough. The result is read when gTMK_Adjust_Buttons runs, so a
// changed flag reaches the buttons only with its next call.
bool mbTech_Stop() {
    return gbJury_Tech_Stop || gbMarshal_Tech_Stop || gbTLY_Tech_Stop;
}

// A button's own enabled flag, whatever its window's.
bool mbEnabled(const QWidget* w) {
    return !w->testAttribute(Qt::WA_Disabled);
}

void mShow_Button(QPushButton* b, bool bEnabled, bool bShown) {
    b->setEnabled(bEnabled);
    b->setVisible(bShown);
}

} // namespace

// Controls and click connections are made once here. A repeated gInitialize lays out the same
// controls again, so the pointers stay valid and no click is connected twice.
frmTimeKeeper::frmTimeKeeper() {
    setObjectName("frmTimeKeeper");
    setWindowTitle("Time keeper");
    gSet_Back_Color(this, 0x000000);
    // Without tracking, Qt reports moves only while a mouse button is held, and Form_MouseMove
    // would not see a bare pointer looking for the Menu button.
    setMouseTracking(true);

    lblClockDisplay = mLabel(this, "lblClockDisplay", "59:59", 0xFFFFFF);
    lblClockDisplay->setAlignment(Qt::AlignRight | Qt::AlignTop);
    cmdMenu = mButton(this, "cmdMenu", "Menu", 0xFFC0C0);
    cmdMenu->hide();
    // A tiny black field on the black window. It gives gHide_My_Menu_Button somewhere to put the
    // focus without anything showing.
    txtDummyFocus = new QLineEdit(this);
    txtDummyFocus->setObjectName("txtDummyFocus");
    txtDummyFocus->setFrame(false);
    txtDummyFocus->setAlignment(Qt::AlignCenter);
    gSet_Back_Color(txtDummyFocus, 0x000000);

    fraMsgMinor = mFrame(this, "fraMsgMinor", 0xC0FFFF);
    // Each banner list gets its element 0 here. The layout and the filters below index it
    // directly, and the banner set-up makes its further labels from it.
    lblMsg.push_back(mBanner_Label(fraMsgMinor, "lblMsg", "", 0x00FFFF));
    lblRemoveMsg.push_back(mBanner_Label(fraMsgMinor, "lblRemoveMsg", "X", 0x00FFFF));
    fraMsgMajor = mFrame(this, "fraMsgMajor", 0xC0FFFF);
    lblMsgMajor.push_back(mBanner_Label(fraMsgMajor, "lblMsgMajor", "", 0xFFC0C0));
    lblRemoveMsgMajor.push_back(mBanner_Label(fraMsgMajor, "lblRemoveMsgMajor", "X", 0x00FFFF));

    cmdChooseTime = mButton(this, "cmdChooseTime", "Choose Time", 0x80FFFF);
    cmd15Minutes = mButton(this, "cmd15Minutes", "15 Minutes", 0x80FFFF);
    cmd10Minutes = mButton(this, "cmd10Minutes", "10 Minutes", 0x80FFFF);
    cmd2Minutes = mButton(this, "cmd2Minutes", "2 Minutes", 0x80FFFF);
    cmd1Minute = mButton(this, "cmd1Minute", "1  Minute", 0x80FFFF);
    cmdResetClock = mButton(this, "cmdResetClock", "RESET", 0x80C0FF);
    txtNewTime = new QLineEdit("59:59", this);
    txtNewTime->setObjectName("txtNewTime");
    txtNewTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTLYasTMK = mLabel(this, "lblTLYasTMK", "Time keeping is being done by TallyMaster", 0x8080FF);
    lblTLYasTMK->hide();
    lblTKconsole = mLabel(this, "lblTKconsole", "Time Keeper console in use", 0xC0FFFF);
    lblTKconsole->hide();
    cmdStartClock = mButton(this, "cmdStartClock", "START", 0x00C000);
    cmdStopClock = mButton(this, "cmdStopClock", "STOP", 0x0000FF);

    mLay_Out_Design();

    // The filter is how this window learns of keys and focus changes in the entry box, and of
    // clicks on the X labels, since QLabel has no clicked signal.
    txtNewTime->installEventFilter(this);
    for (QLabel* l : {lblRemoveMsg[0], lblRemoveMsgMajor[0]})
        l->installEventFilter(this);
    connect(cmdChooseTime, &QPushButton::clicked, this, &frmTimeKeeper::cmdChooseTime_Click);
    connect(cmd15Minutes, &QPushButton::clicked, this, &frmTimeKeeper::cmd15Minutes_Click);
    connect(cmd10Minutes, &QPushButton::clicked, this, &frmTimeKeeper::cmd10Minutes_Click);
    connect(cmd2Minutes, &QPushButton::clicked, this, &frmTimeKeeper::cmd2Minutes_Click);
    connect(cmd1Minute, &QPushButton::clicked, this, &frmTimeKeeper::cmd1Minute_Click);
    connect(cmdResetClock, &QPushButton::clicked, this, &frmTimeKeeper::cmdResetClock_Click);
    connect(cmdStartClock, &QPushButton::clicked, this, &frmTimeKeeper::cmdStartClock_Click);
    connect(cmdStopClock, &QPushButton::clicked, this, &frmTimeKeeper::cmdStopClock_Click);
    connect(cmdMenu, &QPushButton::clicked, this, &frmTimeKeeper::cmdMenu_Click);
}

// Every control at its design place and font, the client area at its design size: each
// set-up scales from here, so a window set up again does not scale twice.
void frmTimeKeeper::mLay_Out_Design() {
    // Resizing the window here can raise a resizeEvent, so gInitialize switches mbResize_Enabled
    // off before it calls this method.
    gSet_Inner_Twips(this, QSizeF(kDesign_Width, kDesign_Height));
    mPlace(lblClockDisplay, 360, 240, 10935, 4215, 195.75);
    mPlace(cmdMenu, 20, 20, 1600, 500, 12);
    mPlace(txtDummyFocus, 0, 0, 15, 30, 1.5);
    mPlace(fraMsgMinor, 3000, 0, 5670, 735);
    mPlace(lblMsg[0], 0, 0, 5670, 510, 18);
    mPlace(lblRemoveMsg[0], 5325, 0, 345, 510, 18);
    mPlace(fraMsgMajor, 480, 1920, 10800, 930);
    mPlace(lblMsgMajor[0], 0, 0, 10800, 660, 24);
    mPlace(lblRemoveMsgMajor[0], 10440, 0, 345, 495, 18);
    mPlace(cmdChooseTime, 360, 4680, 1095, 615, 12);
    mPlace(cmd15Minutes, 1680, 4680, 1095, 615, 12);
    mPlace(cmd10Minutes, 3000, 4680, 1095, 615, 12);
    mPlace(cmd2Minutes, 4320, 4680, 1095, 615, 12);
    mPlace(cmd1Minute, 5640, 4680, 1095, 615, 12);
    mPlace(cmdResetClock, 10200, 4680, 1095, 615, 12);
    mPlace(txtNewTime, 360, 5520, 1455, 555, 18);
    // The two notices can be up together, so they must not overlap: the first ends at 5520 + 370 =
    // 5890, the second starts at 5950 and ends at 6325, inside the client height of 6405.
    mPlace(lblTLYasTMK, 3000, 5520, 5400, 370, 12);
    mPlace(lblTKconsole, 3000, 5950, 5400, 375, 12);
    mPlace(cmdStartClock, 8880, 5520, 1095, 615, 12);
    mPlace(cmdStopClock, 10200, 5520, 1095, 615, 12);
}

bool frmTimeKeeper::mbOn_Time_Keeper_Station() const {
    // False means that this window serves as the clock behind the master's panel, and the methods
    // below then take the master's branch.
    return giMy_Task == 2;
}

// Neither call is given the time, so the clock globals must already hold the new values when this
// runs.
void frmTimeKeeper::mReport_Time() {
    if (mbOn_Time_Keeper_Station())
        gCall(gServices.gTMK_Send_Time_to_TLY);
    else
        gCall(gServices.gTLY_Transmit_Clock_Time, int16_t{-1});
}

// With no console in service the text is dropped, not kept for one that joins later.
void frmTimeKeeper::mSend_to_TKconsole(const std::string& sData) {
    if (gbTKconsole_In_Service)
        gCall(gTMK_Hooks.gSend_to_TKconsole, sData);
}

// Lifecycle.

void frmTimeKeeper::gInitialize() {
    // Safe to repeat because of its order. Resizing is off while the window goes back to its
    // design size, the banner labels are built before the scaling so that they are scaled with the
    // rest, and mSet_Initial_Dimensions switches resizing on again at its end.
    gTrap("frmTimeKeeper: gInitialize", [&] {
        mScaling.mbResize_Enabled = false;
        mLay_Out_Design();
        miMy_Task = giMy_Task_Number();
        miTask_Position = giMy_Slot();
        mSet_Task_Specific_Features();
        mMsg_Numbers_Specific_to_Task();
        mSet_Initial_Dimensions();
        mSet_Initial_Colors();
        gStop_Inactivity_Timer();
        mbMenu_Button_Shown = false;
    });
}

void frmTimeKeeper::mSet_Task_Specific_Features() {
    gTrap("frmTimeKeeper: mSet_Task_Specific_Features", [&] {
        lblTLYasTMK->hide();
        // A delayed setting still waiting could replace the time that is put back below, so it is
        // cancelled first. The interval is in milliseconds, one second.
        tmrClock_Set_Delay->stop();
        tmrClock_Set_Delay->setInterval(1000);
        // The set time stays: a clock taken over while it runs still counts its 30 seconds
        // from the athlete's whole time, not from the time left at the hand-over.
        gSet_Countdown_Clock(giClock_Minutes, giClock_Seconds, giClock_Set_Minutes, giClock_Set_Seconds);
        gTMK_Adjust_Buttons();
    });
}

void frmTimeKeeper::gActivate() {
    gTrap("frmTimeKeeper: gActivate", [&] {
        // Undoes the setEnabled(false) of gDeactivate.
        setEnabled(true);
        if (miTask_Position == 0)
            gMsg_Update_Display(11, "", false);
        lblTLYasTMK->hide();
        // State 3 is a running clock. It goes through the whole of gStart_Timer again, so that the
        // start is also reported; in other states only the buttons need to follow.
        if (giClock_State == 3)
            gStart_Timer();
        else
            gTMK_Adjust_Buttons();
        // Comes after the start above, because gStart_Timer uses a pending setting. For a clock
        // that is not running, the pending setting is dropped here.
        tmrClock_Set_Delay->stop();
        gStop_Inactivity_Timer();
        mbMenu_Button_Shown = false;
        // Handing the global back to itself leaves the minutes as they are but rewrites the
        // caption of cmd2Minutes.
        gSet_Follow_Oneself_Time(giFollow_Oneself_Minutes);
        show();
        // Centred at the first showing only, so a window the operator has moved stays where it was
        // put.
        if (!mbShown_Before) {
            gCentre_on_Screen(this);
            mbShown_Before = true;
        }
        gShow_In_Front(this);
        // The buttons were set while the window was still hidden.
        lblTKconsole->setVisible(gbTKconsole_In_Service);
    });
}

// The clock is stopped first, so that its stop event goes out before gStop_TimeKeeper is called
// and while the console still counts as in service.
void frmTimeKeeper::gDeactivate() {
    gTrap("frmTimeKeeper: gDeactivate", [&] {
        setEnabled(false);
        tmrClock_Set_Delay->stop();
        gStop_Timer();
        gbTKconsole_In_Service = false;
        gCall(gTMK_Hooks.gStop_TimeKeeper);
    });
}

// A close by the program is simply accepted. The operator's close box ends the time keeper on a
// station, but on the master it only hides the window, since the clock behind the panel still
// needs it.
void frmTimeKeeper::closeEvent(QCloseEvent* event) {
    if (!gbClosed_by_Operator(this)) {
        event->accept();
        return;
    }
    // The operator's close box. The banner labels stay: the master's window comes back with
    // them when it is detached again.
    if (!mbOn_Time_Keeper_Station()) {
        // Refused before the trapped block, so that an error inside it cannot let the window close
        // after all.
        event->ignore();
        gTrap("frmTimeKeeper: Form_QueryUnload", [&] {
            hide();
            gbTMK_Window_Detached = false;
            // The detached flag is already cleared when the master works out its size again. The
            // pointer is tested because there may be no master window.
            if (gfrmTallyMaster)
                gfrmTallyMaster->gAdjust_Display_Size_Parameters();
        });
        return;
    }
    event->accept();
    gTrap("frmTimeKeeper: Form_QueryUnload", [] { gCall(gTMK_Hooks.gStop_TimeKeeper); });
}

// The clock.

void frmTimeKeeper::gSet_Countdown_Clock(int16_t iMinutes, int16_t iSeconds, int16_t iSet_Minute,
                                         int16_t iSet_Second) {
    gTrap("frmTimeKeeper: gSet_Countdown_Clock", [&] {
        // A time set from elsewhere while one is being typed replaces the entry.
        mbEntering_Time = false;
        // The globals come first: the buttons, the report and the other displays below all work
        // from them, not from the arguments.
        giClock_Minutes = iMinutes;
        giClock_Seconds = iSeconds;
        // A negative set time means that the given time is a new whole time. A preset of 10, 0,
        // -1, -1 makes both the time left and the set time 10:00. A hand-over with 0, 40, 1, 0
        // shows 0:40 but keeps 1:00 as the time that RESET returns to.
        if (iSet_Minute >= 0 && iSet_Second >= 0) {
            giClock_Set_Minutes = iSet_Minute;
            giClock_Set_Seconds = iSet_Second;
        } else {
            giClock_Set_Minutes = iMinutes;
            giClock_Set_Seconds = iSeconds;
        }
        const QString sLeft = QString::fromStdString(gsClock_Text(iMinutes, iSeconds));
        txtNewTime->setText(sLeft);
        // Whatever the state was before, the clock ends up in the stopped state that fits the new
        // time. Counting begins only with a start.
        giClock_State = giStopped_Clock_State(ClockTime{iMinutes, iSeconds});
        gTMK_Adjust_Buttons();
        lblClockDisplay->setText(sLeft);
        mReport_Time();
        gCall(gServices.gUpdate_My_Time_Displays);
        // Judged by the set time, not by the time left: 0:40 left of 1:00 is still treated as a
        // one-minute clock.
        gbClock_Is_Attempt_Clock =
            gbIs_Attempt_Clock(giCompetition_Status, ClockTime{giClock_Set_Minutes, giClock_Set_Seconds});
    });
}

void frmTimeKeeper::gStart_Timer() {
    gTrap("frmTimeKeeper: gStart_Timer", [&] {
        // A refused start changes nothing, neither the state nor gbClock_Running.
        // gResume_TimeKeeper_Control tests that flag to notice the refusal.
        if (gbClock_Start_Disabled)
            return;
        // A setting for the athlete up still pending (a change of athlete stopped the clock a
        // moment ago) is made now: the clock started is his, not the time left of the one before.
        if (tmrClock_Set_Delay->isActive()) {
            tmrClock_Set_Delay_Timer();
            // The setting just made may have left a clock with no time, state 5, and then there is
            // nothing to start.
            if (giClock_State == 5)
                return;
        }
        giClock_State = 3;
        gTMK_Adjust_Buttons();
        // On the master gTLY_Start_Clock does the rest. The event and the running flag below
        // belong to the station.
        if (!mbOn_Time_Keeper_Station()) {
            gTLY_Start_Clock();
            return;
        }
        // The time goes out ahead of the start event, so whoever acts on the event already has the
        // figure to count from.
        mReport_Time();
        // The pair true, false announces a start; gStop_Timer sends false, true for a stop.
        gCall(gTMK_Hooks.gTMK_Send_Clock_Event, true, false);
        gbClock_Running = true;
        gMsg_Update_Display(7, "", true);
    });
}

void frmTimeKeeper::gStop_Timer() {
    gTrap("frmTimeKeeper: gStop_Timer", [&] {
        // A clock with no time left stays expired, so that START is not offered at 0:00.
        const int16_t iState = giStopped_Clock_State(ClockTime{giClock_Minutes, giClock_Seconds});
        giClock_State = iState;
        gTMK_Adjust_Buttons();
        if (!mbOn_Time_Keeper_Station()) {
            gTLY_Stop_Clock();
            // Written a second time so that the state worked out from the time left stands,
            // whatever gTLY_Stop_Clock did to it.
            giClock_State = iState;
            return;
        }
        // The station keeps the time left itself, as the master's stop does: the master's
        // "[SNC]" may already wait behind the "[FCS]" that stopped the clock, and its answer to
        // this "[CKE]" comes only later.
        gKeep_Stopped_Clock();
        gCall(gTMK_Hooks.gTMK_Send_Clock_Event, false, true);
        gbClock_Running = false;
    });
}

// Puts back the whole time last set: a clock at 0:12 of 2:00 returns to 2:00. The set time is
// passed as the new time with -1, -1, so it stays the set time and can be reset to again.
void frmTimeKeeper::gReset_Timer() {
    gTrap("frmTimeKeeper: gReset_Timer", [&] {
        giClock_State = 4;
        gSet_Countdown_Clock(giClock_Set_Minutes, giClock_Set_Seconds, -1, -1);
        gTMK_Adjust_Buttons();
        mReport_Time();
        gCall(gServices.gUpdate_My_Time_Displays);
    });
}

void frmTimeKeeper::gCount_Down_One_Second() {
    gTrap("frmTimeKeeper: gCount_Down_One_Second", [&] {
        // The helper changes this copy and returns whether the time has run out. Both globals are
        // written back before gStop_Timer, which works out its state from them.
        ClockTime t{giClock_Minutes, giClock_Seconds};
        const bool bExpired = gbCount_Down_One_Second(t);
        giClock_Minutes = t.iMinutes;
        giClock_Seconds = t.iSeconds;
        if (!bExpired)
            return;
        gStop_Timer();
        // Follows gStop_Timer because that method writes giClock_State itself; the buttons are
        // then adjusted once more for state 5.
        giClock_State = 5;
        gTMK_Adjust_Buttons();
    });
}

void frmTimeKeeper::gTMK_Adjust_Buttons() {
    // In a hidden window the notice stays down, and gActivate sets it again after show().
    lblTKconsole->setVisible(gbTKconsole_In_Service && isVisible());
    const ClockButtons b = gClock_Buttons(giClock_State, mbTech_Stop());
    // Taking the box away from a time being typed drops the entry rather than applying it
    // in the middle of this step.
    if (!b.bNewTime_Enabled)
        mbEntering_Time = false;
    // Choose Time has separate flags for enabled and shown. The other buttons use one flag for
    // both, so they vanish when they do not apply.
    mShow_Button(cmdChooseTime, b.bChooseTime, b.bChooseTime_Shown);
    mShow_Button(cmd15Minutes, b.b15Minutes, b.b15Minutes);
    mShow_Button(cmd10Minutes, b.b10Minutes, b.b10Minutes);
    mShow_Button(cmd2Minutes, b.b2Minutes, b.b2Minutes);
    mShow_Button(cmd1Minute, b.b1Minute, b.b1Minute);
    mShow_Button(cmdResetClock, b.bResetClock, b.bResetClock);
    mShow_Button(cmdStartClock, b.bStartClock, b.bStartClock);
    mShow_Button(cmdStopClock, b.bStopClock, b.bStopClock);
    // Disabling a box that holds the focus makes Qt send it a FocusOut, which reaches
    // txtNewTime_LostFocus through the filter. With mbEntering_Time already false, that call
    // returns without touching the clock.
    txtNewTime->setEnabled(b.bNewTime_Enabled);
    // In an active window the FocusIn that follows opens an entry through txtNewTime_GotFocus, so
    // the operator can type at once. A hidden window must not claim the focus.
    if (b.bNewTime_Enabled && isVisible())
        txtNewTime->setFocus();
    // The master's panel has buttons of its own that must follow each change made here.
    if (!mbOn_Time_Keeper_Station())
        gCall(gTMK_Hooks.gAdjust_TLY_TMK_Buttons);
}

// Changes what the next click on cmd2Minutes sets, and its caption with it. A clock already set
// keeps its time.
void frmTimeKeeper::gSet_Follow_Oneself_Time(int16_t iTime) {
    gTrap("frmTimeKeeper: gSet_Follow_Oneself_Time", [&] {
        giFollow_Oneself_Minutes = iTime;
        cmd2Minutes->setText(QString::fromStdString(gsFollow_Oneself_Caption(iTime)));
    });
}

void frmTimeKeeper::cmd15Minutes_Click() {
    gSet_Countdown_Clock(15, 0, -1, -1);
}

void frmTimeKeeper::cmd10Minutes_Click() {
    gSet_Countdown_Clock(10, 0, -1, -1);
}

// Sets giFollow_Oneself_Minutes, not a fixed two: with 3 in the global a click gives 3:00.
void frmTimeKeeper::cmd2Minutes_Click() {
    gSet_Countdown_Clock(giFollow_Oneself_Minutes, 0, -1, -1);
}

void frmTimeKeeper::cmd1Minute_Click() {
    gSet_Countdown_Clock(1, 0, -1, -1);
}

void frmTimeKeeper::cmdResetClock_Click() {
    gReset_Timer();
}

void frmTimeKeeper::cmdStartClock_Click() {
    gStart_Timer();
}

void frmTimeKeeper::cmdStopClock_Click() {
    gStop_Timer();
}

void frmTimeKeeper::cmdChooseTime_Click() {
    gTrap("frmTimeKeeper: cmdChooseTime_Click", [&] {
        txtNewTime->clear();
        giClock_State = 2;
        gTMK_Adjust_Buttons();
        // Comes after the adjustment, since Qt gives no focus to a disabled box.
        txtNewTime->setFocus();
        // The console gets "[DIS]" when choosing begins and "[ENA]" once txtNewTime_LostFocus has
        // applied the entry.
        mSend_to_TKconsole("[DIS]");
    });
}

// This flag, not the focus itself, decides whether leaving the box applies its text.
void frmTimeKeeper::txtNewTime_GotFocus() {
    mbEntering_Time = true;
}

// 13 is Enter and 9 is Tab; other keys stay with the box. Either one ends the entry at once while
// the focus remains, and since the flag is then cleared, a real loss of focus later does not apply
// the text again.
void frmTimeKeeper::txtNewTime_KeyPress(int& iKeyAscii) {
    if (iKeyAscii != 13 && iKeyAscii != 9)
        return;
    iKeyAscii = 0;
    if (mbEntering_Time)
        txtNewTime_LostFocus();
}

void frmTimeKeeper::txtNewTime_LostFocus() {
    gTrap("frmTimeKeeper: txtNewTime_LostFocus", [&] {
        if (!mbEntering_Time)
            return;
        // Cleared before the clock is set, because adjusting the buttons can move the focus and
        // bring control back here.
        mbEntering_Time = false;
        const ClockTime t = gTyped_Clock_Time(txtNewTime->text().toLatin1().toStdString(),
                                              ClockTime{giClock_Set_Minutes, giClock_Set_Seconds});
        gSet_Countdown_Clock(t.iMinutes, t.iSeconds, -1, -1);
        mReport_Time();
        gCall(gServices.gUpdate_My_Time_Displays);
        mSend_to_TKconsole("[ENA]");
    });
}

// Who keeps the clock.

void frmTimeKeeper::gCede_TimeKeeper_Control() {
    gTrap("frmTimeKeeper: gCede_TimeKeeper_Control", [&] {
        // The flags are set directly, not through gStop_Timer, which would send a stop event. The
        // clock only ceases to be this station's and may go on running at the master.
        gbClock_Running = false;
        giClock_State = 0;
        giTimeKeeper_Control = 3;
        gTMK_Adjust_Buttons();
        lblTLYasTMK->show();
    });
}

void frmTimeKeeper::gResume_TimeKeeper_Control() {
    gTrap("frmTimeKeeper: gResume_TimeKeeper_Control", [&] {
        // The state found at the hand-back decides. A running clock is started here too, and state
        // 0, left by gCede_TimeKeeper_Control, is turned by gStop_Timer into the state that fits
        // the time left. Other states need only their buttons.
        switch (giClock_State) {
        case 3:
            gStart_Timer();
            // A start refused here would leave the clock neither counting nor stoppable:
            // it is stopped instead, and everyone is told.
            if (!gbClock_Running)
                gStop_Timer();
            break;
        case 0:
            gStop_Timer();
            break;
        default:
            gTMK_Adjust_Buttons();
        }
        giTimeKeeper_Control = 1;
        lblTLYasTMK->hide();
    });
}

// The time keeper console.

void frmTimeKeeper::gProcess_Data_from_TKconsole(const std::string& sTag, const std::string&) {
    gTrap("frmTimeKeeper: gProcess_Data_from_TKconsole", [&] {
        QPushButton* button = nullptr;
        // Each command is matched to the button it stands for, so that the console can be held to
        // what the window offers. The second argument is ignored.
        switch (gConsole_Command(sTag)) {
        case ConsoleCommand::Start:
            button = cmdStartClock;
            break;
        case ConsoleCommand::Stop:
            button = cmdStopClock;
            break;
        case ConsoleCommand::One_Minute:
            button = cmd1Minute;
            break;
        case ConsoleCommand::Follow_Oneself:
            button = cmd2Minutes;
            break;
        case ConsoleCommand::Ten_Minutes:
            button = cmd10Minutes;
            break;
        // An unknown tag leaves here, while button is still null and before anything reads it.
        case ConsoleCommand::None:
            return;
        }
        // A command whose button is disabled is dropped, and the console gets no "[FLS]" for it.
        if (!mbEnabled(button))
            return;
        // The last branch stands for cmd10Minutes without testing for it. A command added to the
        // switch needs a branch of its own here, or it would set 10:00.
        if (button == cmdStartClock)
            gStart_Timer();
        else if (button == cmdStopClock)
            gStop_Timer();
        else if (button == cmd1Minute)
            gSet_Countdown_Clock(1, 0, -1, -1);
        else if (button == cmd2Minutes)
            gSet_Countdown_Clock(giFollow_Oneself_Minutes, 0, -1, -1);
        else
            gSet_Countdown_Clock(10, 0, -1, -1);
        gCall(gTMK_Hooks.gSend_to_TKconsole, std::string("[FLS]"));
    });
}

// Events.

bool frmTimeKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtNewTime) {
        switch (event->type()) {
        // Focus events are only watched: they go on to the box afterwards, which needs them for
        // its cursor and selection.
        case QEvent::FocusIn:
            txtNewTime_GotFocus();
            break;
        case QEvent::FocusOut: {
            // Another application or a pop-up taking the focus is no end of the entry.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                txtNewTime_LostFocus();
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            int iKeyAscii = 0;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                iKeyAscii = 13;
            else if (key->key() == Qt::Key_Tab)
                iKeyAscii = 9;
            // Enter and Tab are swallowed, so Tab ends the entry without moving the focus on.
            // Other keys reach the box as usual.
            if (iKeyAscii != 0) {
                txtNewTime_KeyPress(iKeyAscii);
                return true;
            }
            break;
        }
        default:
            break;
        }
        return TimeKeeperWindow::eventFilter(watched, event);
    }
    // The banner closes on release. The press is taken as well, so that it does not travel on to
    // the widgets beneath. The position found in the list is the slot number passed to the click
    // handler.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        auto* label = qobject_cast<QLabel*>(watched);
        for (size_t i = 0; label && i < lblRemoveMsg.size(); ++i)
            if (lblRemoveMsg[i] == label) {
                if (event->type() == QEvent::MouseButtonRelease)
                    lblRemoveMsg_Click(static_cast<int>(i));
                return true;
            }
        for (size_t i = 0; label && i < lblRemoveMsgMajor.size(); ++i)
            if (lblRemoveMsgMajor[i] == label) {
                if (event->type() == QEvent::MouseButtonRelease)
                    lblRemoveMsgMajor_Click(static_cast<int>(i));
                return true;
            }
    }
    return TimeKeeperWindow::eventFilter(watched, event);
}

void frmTimeKeeper::resizeEvent(QResizeEvent* event) {
    TimeKeeperWindow::resizeEvent(event);
    mForm_Resize();
}

// A minimised window has no useful size to scale to, and before set-up has finished no sizes are
// recorded. The banners come after the general scaling because their places also depend on which
// of them are open.
void frmTimeKeeper::mForm_Resize() {
    if (isMinimized() || !mScaling.mbResize_Enabled)
        return;
    mScaling.mForm_Resize(this);
    mMsg_Translate_Nominal_Frame_Parameters();
    mMsg_Resize_Major_Frame();
}

void frmTimeKeeper::mouseMoveEvent(QMouseEvent* event) {
    // Qt gives the position in pixels of this widget, while the Menu button logic works in twips.
    const QPointF at = event->position();
    Form_MouseMove(at.x() * kTwips_Per_Pixel, at.y() * kTwips_Per_Pixel);
    TimeKeeperWindow::mouseMoveEvent(event);
}

} // namespace ty
