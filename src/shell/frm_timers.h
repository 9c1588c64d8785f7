#pragma once
// The station's one hidden timer window. Its heartbeats (tmrTLY on the master, tmrClient on
// a client) tick every 100 ms and run the duties of each whole second that has passed; the
// other timers are the delays and animation clocks every task window shares.

#include <QTimer>
#include <QWidget>
#include <cstdint>

namespace ty {

// The one-second tick's base: the monotonic millisecond count at role start and the whole
// seconds handled since. Kept in 64 bits, so the count never wraps while a role runs.
inline uint64_t glStart_Tick = 0;
inline int64_t glSecond_Count = 0;

// True except while the boards hold a finished lift (7 s after each attempt taken).
inline bool gbBoard_Delay_Elapsed = true;

class frmTimers : public QWidget {
    Q_OBJECT
public:
    frmTimers();

    QTimer* tmrTLY;
    QTimer* tmrClient;
    QTimer* tmrBlink;
    QTimer* tmrScroll;
    QTimer* tmrInactivity;
    QTimer* tmrMenu_Inactivity;
    QTimer* tmrMenu_Execute;
    QTimer* tmrCard_Swap;
    QTimer* tmrBoard_Change_Delay;
    QTimer* tmrReferee_Decision_Delay;
    QTimer* tmrDecision_Lights_On;
    QTimer* tmrClock_Start_Disable;

    void tmrTLY_Timer();
    void tmrClient_Timer();
    void tmrBlink_Timer();
    void tmrScroll_Timer();
    void tmrInactivity_Timer();
    void tmrMenu_Inactivity_Timer();
    void tmrMenu_Execute_Timer();
    void tmrCard_Swap_Timer();
    void tmrBoard_Change_Delay_Timer();
    void tmrReferee_Decision_Delay_Timer();
    void tmrDecision_Lights_On_Timer();
    void tmrClock_Start_Disable_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool mbNext_Second();
    void mReveal_Referee_Decision();
    void mTLY_One_Second();
    void mClient_One_Second(int16_t& iTest_Point);
    void mStop_Load_Timers();
};

// The timer window, created hidden at its first use (again after it was unloaded).
frmTimers& gfrmTimers();
// The timer window when it is loaded, else none.
frmTimers* gfrmTimers_If_Loaded();

// Role start: the heartbeat of the role (tmrTLY on the master, tmrClient on a client) at
// 100 ms, counting seconds from now. Role stop: the heartbeat off.
void gStart_Heartbeat(bool bMaster);
void gStop_Heartbeat(bool bMaster);

// The boards hold a finished lift: gbBoard_Delay_Elapsed false for 7000 ms from now.
// Stopped before its end (a session reset, a lost link), the hold is over at once.
void gStart_Delay_Timer();
void gStop_Board_Change_Delay();
// A banner moves: scroll steps every 25 ms while any banner still moves.
void gStart_Scroll_Timer();
// A shown message blinks: the blink clock runs, starting with a 700 ms shown phase.
void gStart_Blink_Timer();
// A Menu button shown under the pointer hides again 5000 ms later.
void gStart_Inactivity_Timer();
void gStop_Inactivity_Timer();
// The referee decisions are complete: lights on 3000 ms later (100 ms when bQuick).
void gStart_Referee_Decision_Delay(bool bQuick);
// No clock start for 2000 ms from now.
void gStart_Clock_Start_Disable();

} // namespace ty
