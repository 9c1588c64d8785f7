#include "shell/frm_timers.h"

#include <QCloseEvent>
#include <QPointer>

#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_recording.h"
#include "engine/master_clock.h"
#include "engine/officials_roster.h"
#include "platform/event_handlers.h"
#include "platform/held_for_act.h"
#include "platform/precise_timer.h"
#include "platform/program_windows.h"
#include "platform/tick_count.h"
#include "shell/error_trap.h"
#include "shell/frm_menu.h"
#include "shell/shell_hooks.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

void mEnable(QTimer* t) {
    if (!t->isActive())
        t->start();
}

void mRestart(QTimer* t, int iInterval) {
    t->stop();
    t->setInterval(iInterval);
    t->start();
}

QTimer* mNew_Timer(QObject* parent, void (frmTimers::*handler)(), frmTimers* form) {
    auto* t = gNew_Timer(parent);
    gOn_Timeout(t, form, handler);
    return t;
}

} // namespace

frmTimers::frmTimers() : QWidget(nullptr, Qt::Window) {
    setObjectName("frmTimers");
    setWindowTitle("Timers");
    gRegister_Window(this);
    tmrTLY = mNew_Timer(this, &frmTimers::tmrTLY_Timer, this);
    tmrClient = mNew_Timer(this, &frmTimers::tmrClient_Timer, this);
    tmrBlink = mNew_Timer(this, &frmTimers::tmrBlink_Timer, this);
    tmrScroll = mNew_Timer(this, &frmTimers::tmrScroll_Timer, this);
    tmrInactivity = mNew_Timer(this, &frmTimers::tmrInactivity_Timer, this);
    tmrMenu_Inactivity = mNew_Timer(this, &frmTimers::tmrMenu_Inactivity_Timer, this);
    tmrMenu_Execute = mNew_Timer(this, &frmTimers::tmrMenu_Execute_Timer, this);
    tmrCard_Swap = mNew_Timer(this, &frmTimers::tmrCard_Swap_Timer, this);
    tmrBoard_Change_Delay = mNew_Timer(this, &frmTimers::tmrBoard_Change_Delay_Timer, this);
    tmrReferee_Decision_Delay = mNew_Timer(this, &frmTimers::tmrReferee_Decision_Delay_Timer, this);
    tmrDecision_Lights_On = mNew_Timer(this, &frmTimers::tmrDecision_Lights_On_Timer, this);
    tmrClock_Start_Disable = mNew_Timer(this, &frmTimers::tmrClock_Start_Disable_Timer, this);

    mStop_Load_Timers();
    tmrCard_Swap->setInterval(500);
    tmrInactivity->setInterval(5000);
    tmrScroll->setInterval(25);
    tmrMenu_Execute->setInterval(500);
    tmrBoard_Change_Delay->setInterval(3000);
    tmrBlink->setInterval(0);
    tmrTLY->setInterval(100);
    tmrClient->setInterval(100);
}

void frmTimers::mStop_Load_Timers() {
    for (QTimer* t : {tmrBlink, tmrCard_Swap, tmrDecision_Lights_On, tmrBoard_Change_Delay, tmrInactivity,
                      tmrScroll, tmrTLY})
        t->stop();
}

void frmTimers::closeEvent(QCloseEvent* event) {
    mStop_Load_Timers();
    // A hold that will never end by itself is over, or the boards would ignore every push.
    gbBoard_Delay_Elapsed = true;
    event->accept();
}

bool frmTimers::mbNext_Second() {
    int64_t lElapsed = static_cast<int64_t>(gGetTickCount64() - glStart_Tick);
    if (lElapsed / 1000 <= glSecond_Count)
        return false;
    ++glSecond_Count;
    return true;
}

void frmTimers::tmrTLY_Timer() {
    gTrap("frmTimers: tmrTLY_Timer", [this] {
        if (mbNext_Second())
            mTLY_One_Second();
    });
}

void frmTimers::mTLY_One_Second() {
    gCall(gShell_Hooks.gTLY_Clock_Second);
    gCall(gShell_Hooks.gTLY_Broadcast_Second);
    gCall(gShell_Hooks.gTLY_Host_Table_Second);
    gCall(gShell_Hooks.gTLY_Network_Check_Second);
    if (gbOfficials_Update_Pending)
        gProcess_Pending_Officials_Updates();
    if (gbDuty_Update_Pending)
        gProcess_Pending_Duty_Roster_Updates();
}

void frmTimers::tmrClient_Timer() {
    const char* sWhere = "frmTimers: tmrClient_Timer";
    int16_t iTest_Point = 0;
    try {
        if (!mbNext_Second())
            return;
        iTest_Point = 1;
        mClient_One_Second(iTest_Point);
    } catch (const EngineError& e) {
        gReport_Error(sWhere, e, "Test Point = " + std::to_string(iTest_Point));
    } catch (const std::bad_alloc&) {
        gReport_Error(sWhere, 7, "Out of memory", "Test Point = " + std::to_string(iTest_Point));
    } catch (const std::exception& e) {
        gReport_Error(sWhere, 5, e.what(), "Test Point = " + std::to_string(iTest_Point));
    }
}

void frmTimers::mClient_One_Second(int16_t& iTest_Point) {
    switch (giTask_Numbers[0]) {
    case 1:
        iTest_Point = 3;
        gCall(gShell_Hooks.gMAR_Second, iTest_Point);
        break;
    case 2:
        iTest_Point = 2;
        gCall(gShell_Hooks.gTMK_Second, iTest_Point);
        break;
    case 3:
        iTest_Point = 4;
        gCall(gShell_Hooks.gJUR_Second, iTest_Point);
        break;
    default:
        break;
    }
    iTest_Point = 7;
    gCall(gShell_Hooks.gCLIENT_Link_Second, iTest_Point);
    gCall(gShell_Hooks.gClient_Network_Check_Second, iTest_Point);
}

void frmTimers::tmrBlink_Timer() {
    gTrap("frmTimers: tmrBlink_Timer", [this] {
        tmrBlink->stop();
        bool bTurn_Off = tmrBlink->interval() == 700;
        tmrBlink->setInterval(bTurn_Off ? 300 : 700);
        for (int i = 0; i < 3; ++i)
            if (TaskWindow* w = gTask_Windows[i])
                w->gBlink(bTurn_Off);
        tmrBlink->start();
    });
}

void frmTimers::tmrScroll_Timer() {
    gTrap("frmTimers:  tmrScroll_Timer", [this] {
        tmrScroll->stop();
        bool bMovement = false;
        bool bBlink = false;
        for (int i = 0; i < 3; ++i)
            if (TaskWindow* w = gTask_Windows[i])
                w->gScroll(bMovement, bBlink);
        if (giMy_Task == 0 && (giTimeKeeper_Control == 2 || giTimeKeeper_Control == 3) && gfrmTimeKeeper)
            gfrmTimeKeeper->gScroll(bMovement, bBlink);
        if (bMovement)
            mEnable(tmrScroll);
        if (bBlink)
            mEnable(tmrBlink);
        else
            tmrBlink->stop();
    });
}

void frmTimers::tmrInactivity_Timer() {
    gTrap("frmTimers: tmrInactivity_Timer", [this] {
        tmrInactivity->stop();
        for (int i = 2; i >= 0; --i)
            if (TaskWindow* w = gTask_Windows[i])
                w->gHide_My_Menu_Button();
        if (giMy_Task == 0 && gfrmTimeKeeper)
            gfrmTimeKeeper->gHide_My_Menu_Button();
    });
}

void frmTimers::tmrMenu_Inactivity_Timer() {
    gTrap("frmTimers: tmrMenu_Inactivity_Timer", [this] {
        tmrMenu_Inactivity->stop();
        if (frmMenu* menu = gfrmMenu_If_Loaded()) {
            menu->gRemove_All_Buttons();
            if (menu->isVisible())
                menu->hide();
        }
    });
}

void frmTimers::tmrMenu_Execute_Timer() {
    tmrMenu_Execute->stop();
    QPointer<TaskWindow> target = gfrmMenu_Target;
    const std::string sSelection = gsMenu_Selection;
    gsMenu_Selection.clear();
    gfrmMenu_Target = nullptr;
    if (!target || sSelection.empty())
        return;
    // A choice may open a dialog, a folder browser or a modal offer: it runs once this timer's
    // handler has returned.
    gRun_Outside_Handlers(target, [target, sSelection] {
        gTrap("frmTimers: tmrMenu_Execute_Timer", [&] {
            if (target)
                target->gExecute_Menu_Selection(sSelection);
        });
    });
}

void frmTimers::tmrCard_Swap_Timer() {
    gTrap("frmTimers: tmrCard_Swap_Timer", [this] {
        tmrCard_Swap->stop();
        gCall(gShell_Hooks.gSet_Card_Type, giCard_Start_Number);
    });
}

void frmTimers::tmrBoard_Change_Delay_Timer() {
    gTrap("frmTimers: tmrBoard_Change_Delay_Timer", [this] {
        gbBoard_Delay_Elapsed = true;
        tmrBoard_Change_Delay->stop();
        gCall(gServices.gUpdate_SBS_ATT);
    });
}

void frmTimers::tmrReferee_Decision_Delay_Timer() {
    tmrReferee_Decision_Delay->stop();
    // The reveal may record the lift: while an operator's act reads or writes the session it waits
    // for the act's end, behind what the stations sent before it.
    if (gbHold_for_Act([] {
            if (frmTimers* t = gfrmTimers_If_Loaded())
                t->mReveal_Referee_Decision();
        }))
        return;
    mReveal_Referee_Decision();
}

void frmTimers::mReveal_Referee_Decision() {
    gTrap("frmTimers: tmrReferee_Decision_Delay_Timer", [this] {
        tmrDecision_Lights_On->stop();
        tmrReferee_Decision_Delay->stop();
        gbDecision_Lights_On = true;
        gCall(gServices.gTLY_Transmit_Referee_Decision);
        gCall(gServices.gUpdate_My_Decision_Displays);
        mRestart(tmrDecision_Lights_On, 7000);
        if (gbAURF || gSerial_Interface.bConnected)
            gPush_Referee_Decision();
    });
}

void frmTimers::tmrDecision_Lights_On_Timer() {
    gTrap("frmTimers: tmrDecision_Lights_On_Timer", [this] {
        tmrDecision_Lights_On->stop();
        gbDecision_Lights_On = false;
        gbAll_Decisions_In = false;
        giReferee_Decision = {0, 0, 0};
        gCall(gServices.gTLY_Transmit_Referee_Decision);
        gCall(gServices.gUpdate_My_Decision_Displays);
        gCall(gServices.gREF_Send_Reset);
    });
}

void frmTimers::tmrClock_Start_Disable_Timer() {
    gTrap("frmTimers: tmrClock_Start_Disable_Timer", [this] {
        tmrClock_Start_Disable->stop();
        gTLY_Enable_Clock();
    });
}

frmTimers& gfrmTimers() {
    return LoadedWindow<frmTimers>::gLoad();
}

frmTimers* gfrmTimers_If_Loaded() {
    return LoadedWindow<frmTimers>::gIf_Loaded();
}

void gStart_Heartbeat(bool bMaster) {
    frmTimers& t = gfrmTimers();
    QTimer* heartbeat = bMaster ? t.tmrTLY : t.tmrClient;
    heartbeat->setInterval(100);
    glSecond_Count = 0;
    glStart_Tick = gGetTickCount64();
    heartbeat->start();
}

void gStop_Heartbeat(bool bMaster) {
    if (frmTimers* t = gfrmTimers_If_Loaded())
        (bMaster ? t->tmrTLY : t->tmrClient)->stop();
}

void gStart_Delay_Timer() {
    QTimer* t = gfrmTimers().tmrBoard_Change_Delay;
    gbBoard_Delay_Elapsed = false;
    mRestart(t, 7000);
}

void gStop_Board_Change_Delay() {
    if (frmTimers* t = gfrmTimers_If_Loaded())
        t->tmrBoard_Change_Delay->stop();
    // Only the hold's own end would mark it over otherwise: until the next lift the boards
    // would ignore every push, forced ones too.
    gbBoard_Delay_Elapsed = true;
}

void gStart_Scroll_Timer() {
    mEnable(gfrmTimers().tmrScroll);
}

void gStart_Blink_Timer() {
    QTimer* t = gfrmTimers().tmrBlink;
    if (t->interval() == 0)
        t->setInterval(700);
    mEnable(t);
}

void gStart_Inactivity_Timer() {
    mRestart(gfrmTimers().tmrInactivity, 5000);
}

void gStop_Inactivity_Timer() {
    if (frmTimers* t = gfrmTimers_If_Loaded())
        t->tmrInactivity->stop();
}

void gStart_Referee_Decision_Delay(bool bQuick) {
    QTimer* t = gfrmTimers().tmrReferee_Decision_Delay;
    t->setInterval(bQuick ? 100 : 3000);
    mEnable(t);
}

void gStart_Clock_Start_Disable() {
    mRestart(gfrmTimers().tmrClock_Start_Disable, 2000);
}

} // namespace ty
