// The competition clock across the Time Keeper station's link, against a small model of the
// clock's rules: whose clock runs, which time it holds, and whether it runs. The whole master runs
// in this process, started as its operator starts it; the Time Keeper station, a Marshal and a
// board are played over real sockets (the station by the rules its program follows). Sequences of
// acts drawn at random with a fixed seed (decisions, weight changes that keep or change the athlete
// up, an undo, START and STOP, seconds passing, the station's link cut and back, the station killed
// and started, the master's Start, Stop, Usurp and Cede Time Keeper); after every act the clock of
// every station is the model's, and the referee system hears "[T00]" only for a clock run out.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "console/frm_tally_master.h"
#include "data_folder/data_folder_lock.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/lift_recording.h"
#include "engine/lift_undo.h"
#include "network/host_table.h"
#include "network/master_fixture.h"
#include "network/message_frame.h"
#include "network/tcp_transport.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/tick_count.h"
#include "shell/frm_admin.h"
#include "shell/frm_splash.h"
#include "shell/frm_timers.h"
#include "shell/master_role.h"
#include "shell/network_globals.h"
#include "shell/program_entry.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_window.h"
#include "support/master_port.h"
#include "support/role_start.h"

namespace ty {
namespace {

using test::FakeStation;
using test::gbWait_Until;

std::string msTime(int iSeconds) {
    char s[16];
    std::snprintf(s, sizeof s, "%d:%02d", iSeconds / 60, iSeconds % 60);
    return s;
}

// A clock item's time left, set time and state ("[TIM]0:56:1:00:3").
struct ClockItem {
    int iLeft = 0, iSet = 0, iState = 0;
};
std::optional<ClockItem> mParse_Clock(const std::string& sPayload) {
    int m = 0, s = 0, sm = 0, ss = 0, st = 0;
    if (std::sscanf(sPayload.c_str(), "%d:%d:%d:%d:%d", &m, &s, &sm, &ss, &st) != 5)
        return std::nullopt;
    return ClockItem{m * 60 + s, sm * 60 + ss, st};
}

// A station that only follows the master's clock (a Marshal, a board), as every client does: the
// time of "[TIM]", running from "[CKB]" to "[CKE]".
struct ClockCopy {
    std::unique_ptr<FakeStation> st = std::make_unique<FakeStation>();
    std::size_t iNext = 0;
    int iLeft = -1, iSet = -1;
    bool bRunning = false;

    void mProcess() {
        st->mPump();
        for (; iNext < st->items.size(); ++iNext) {
            const std::string& s = st->items[iNext];
            if (s.rfind("[TIM]", 0) == 0) {
                if (const auto c = mParse_Clock(s.substr(5))) {
                    iLeft = c->iLeft;
                    iSet = c->iSet;
                }
            } else if (s.rfind("[CKB]", 0) == 0) {
                bRunning = true;
            } else if (s == "[CKE]") {
                bRunning = false;
            }
        }
    }
};

// The Time Keeper station, by the rules its program follows for the master's clock items and its
// operator's START and STOP. While its link is cut it hears nothing and what it sends waits; when
// the master has given it up, it connects again, keeping its clock.
struct Keeper {
    std::unique_ptr<FakeStation> st;
    std::string sIP;
    std::size_t iNext = 0;
    bool bCut = false;
    std::vector<std::string> outbox; // sent while the link is cut
    // The station's clock.
    int iControl = 0; // 1 it keeps the clock, 3 it ceded it to the master
    int iLeft = 60, iSet = 60, iState = 0;
    bool bRunning = false;
    bool bStart_Disabled = false;
    int iOn_Clock = 0, iStopped_Left = 0, iStopped_Set = 0;
    std::optional<ClockItem> heard;             // the master's last word of its clock
    std::optional<std::pair<int, int>> setting; // the time the master's last request named
    bool bPending = false;                      // a setting waits out its delay

    static int miStopped_State(int iLeft) { return iLeft == 0 ? 5 : 1; }
    static int miPeer_State(int iState) { return iState == 2 ? 1 : iState; }

    std::size_t nSent = 0; // items sent to the master
    void mSend(const std::string& sItem) {
        if (bCut) {
            outbox.push_back(sItem);
            return;
        }
        st->mSend_Item(sItem);
        ++nSent;
    }
    void mReport() { mSend("[TIM]" + msTime(iLeft) + ":" + msTime(iSet) + ":" + std::to_string(iState)); }
    void mSet_Countdown(int iNew_Left, int iNew_Set) {
        iLeft = iNew_Left;
        iSet = iNew_Set;
        iState = miStopped_State(iLeft);
        mReport();
    }
    void mSet_Clock_Now() {
        bPending = false;
        // Only the station that keeps the clock sets it, and not while it runs.
        if (iControl != 1 || bRunning)
            return;
        const std::pair<int, int> c = setting.value_or(std::make_pair(60, 60));
        setting.reset();
        mSet_Countdown(c.first, c.second);
    }
    void mStop_Timer() {
        iState = miStopped_State(iLeft);
        iStopped_Left = iLeft;
        iStopped_Set = iSet;
        mSend("[CKE]");
        bRunning = false;
    }
    void mStart_Timer() {
        if (bStart_Disabled)
            return;
        if (bPending) {
            mSet_Clock_Now();
            if (iState == 5)
                return;
        }
        iState = 3;
        mReport();
        mSend("[CKB]");
        bRunning = true;
    }
    // The master stops this station's count: its clock stops at the master's time.
    void mTake_Masters_Time() {
        if (iControl == 1 && bRunning && heard) {
            iLeft = heard->iLeft;
            iSet = heard->iSet;
        }
    }
    void mCede() {
        if (const std::optional<ClockItem> handed = std::exchange(heard, std::nullopt)) {
            iLeft = handed->iLeft;
            iSet = handed->iSet;
        }
        bRunning = false;
        iState = 0;
        iControl = 3;
    }

    // What the operator can do.
    bool mbStart_Offered() const {
        return !bCut && iControl == 1 && !bRunning && (iState == 1 || iState == 4) && !bStart_Disabled;
    }
    bool mbStop_Offered() const { return !bCut && iControl == 1 && bRunning && iState == 3; }

    void mSecond() {
        if (!bRunning || iControl != 1)
            return;
        --iLeft;
        if (iLeft <= 0) {
            iLeft = 0;
            mStop_Timer();
            iState = 5;
        }
        mReport();
    }

    void mHandle(const std::string& s) {
        const std::string sTag = s.substr(0, 5);
        std::string sData = s.substr(std::min<std::size_t>(5, s.size()));
        if (sTag == "[TIM]") {
            const auto c = mParse_Clock(sData);
            if (!c)
                return;
            if (iControl != 1) {
                iLeft = c->iLeft;
                iSet = c->iSet;
                iState = miPeer_State(c->iState);
                heard.reset();
            } else {
                heard = ClockItem{c->iLeft, c->iSet, miPeer_State(c->iState)};
            }
        } else if (sTag == "[CKB]") {
            iOn_Clock = std::atoi(sData.c_str());
            bRunning = true;
        } else if (sTag == "[CKE]") {
            mTake_Masters_Time();
            iStopped_Left = iLeft;
            iStopped_Set = iSet;
            bRunning = false;
        } else if (sTag == "[CSD]") {
            bStart_Disabled = true;
        } else if (sTag == "[CSE]") {
            bStart_Disabled = false;
        } else if (sTag == "[FCS]") {
            if (iControl == 1) {
                mTake_Masters_Time();
                mStop_Timer();
            }
        } else if (sTag == "[SNC]") {
            if (iControl != 1)
                return;
            int iDelay = 0, m = 0, sec = 0, sm = 0, ss = 0;
            const int n = std::sscanf(sData.c_str(), "%d:%d:%d:%d:%d", &iDelay, &m, &sec, &sm, &ss);
            setting.reset();
            if (n == 5)
                setting = std::make_pair(m * 60 + sec, sm * 60 + ss);
            if (bRunning)
                return;
            if (iDelay > 0)
                bPending = true;
            else
                mSet_Clock_Now();
        } else if (sTag == "[TKU]") {
            if (iState == 0)
                iState = 1;
            mSend("[TKC]" + std::to_string(iState));
            mCede();
        } else if (sTag == "[TKR]") {
            const int iGiven = std::atoi(sData.c_str());
            iState = iGiven >= 0 && iGiven <= 5 ? miPeer_State(iGiven) : 1;
            if (iState == 3) {
                mStart_Timer();
                if (!bRunning)
                    mStop_Timer();
            } else if (iState == 0) {
                mStop_Timer();
            }
            iControl = 1;
        } else if (sTag == "[STL]") {
            const int iGiven = std::atoi(sData.c_str());
            if (iGiven != 0 && iGiven != 1) {
                mCede();
                return;
            }
            const bool bCounts_On = iControl == 1 && bRunning && iState == 3;
            const std::optional<ClockItem> handed = std::exchange(heard, std::nullopt);
            if (!bCounts_On)
                bRunning = false;
            if (!bCounts_On && iControl == 1 && handed) {
                iLeft = handed->iLeft;
                iSet = handed->iSet;
                iState = handed->iState;
            }
            iControl = 1;
            if (!bCounts_On && (iState == 0 || iState == 3))
                mStop_Timer();
            mSend("[TKT]");
            mReport();
            if (bCounts_On)
                mSend("[CKB]");
        } else if (sTag == "[LAT]") {
            iOn_Clock = iStopped_Left = iStopped_Set = 0;
        }
    }

    // Handles what has arrived, unless the link is cut.
    void mProcess() {
        if (!st)
            return;
        st->mPump();
        if (bCut)
            return;
        for (; iNext < st->items.size(); ++iNext)
            mHandle(st->items[iNext]);
    }
};

// The clock's rules, on the master's side: who keeps time, the clock (time left, set time,
// running), whose clock stopped at what time, a setting owed the athlete up, what became of the
// attempt since the station's clock was last heard; and the station's link and own count.
struct Model {
    int iControl = 0;
    bool bKeeper = false, bLinked = false, bConnected = false;
    bool bKeeper_In_Control = false; // the station's own word
    int iSilence = 0;
    int iGive_Up = 12; // the seconds of silence the master waits for the station, from its cut
    int iLeft = 60, iSet = 60;
    bool bRunning = false;
    int iCount_Left = 0; // the station's own count while its link is cut
    bool bCount_Running = false;
    int iOn_Clock = 0, iStopped_Left = 0, iStopped_Set = 0;
    bool bOwed = false;
    int iSince = 0; // 0 nothing, 1 the attempt changed or another clock ran, 2 decided
    bool bCount_Stopped = false;

    // The group as the engine holds it: the athlete up and who took the last attempt.
    struct Up {
        int iUp = 0, iLast = 0;
    };

    int miState() const { return bRunning ? 3 : iLeft == 0 ? 5 : 1; }

    // The time due to the athlete up: his own stop, another's clock gone: his minute, following
    // himself: two minutes.
    std::pair<int, int> mNext(const Up& u) const {
        if (iOn_Clock != 0 && iOn_Clock == u.iUp)
            return {iStopped_Left, iStopped_Set};
        if (iOn_Clock != 0)
            return {60, 60};
        if (u.iUp == u.iLast)
            return {120, 120};
        return {60, 60};
    }
    bool mbSomeone_Sets() const {
        return iControl == 2 || iControl == 3 || (iControl == 1 && bLinked && bConnected);
    }
    // The station's clock heard as it is: what came before no longer weighs on a count it brings
    // back later.
    void mHeard() { iSince = 0; }
    void mMake_Owed(const Up& u) {
        if (!bOwed || bRunning)
            return;
        std::tie(iLeft, iSet) = mNext(u);
        bOwed = false;
        // Set by the station, which tells the time it set.
        if (iControl == 1 && bLinked && bConnected)
            mHeard();
    }
    // A setting asked (its delay runs out within the act): made by whoever keeps time, else owed.
    void mAsk_Setting(const Up& u) {
        if (bRunning)
            return;
        bOwed = true;
        if (mbSomeone_Sets())
            mMake_Owed(u);
    }
    void mNote(int iWhat) { iSince = std::max(iSince, iWhat); }
    // A stop of the running clock: the athlete's stop at the time held.
    void mStop() {
        if (!bRunning)
            return;
        bRunning = false;
        iStopped_Left = iLeft;
        iStopped_Set = iSet;
    }
    // The master stops the clock it does not count itself.
    void mStop_Stations_Count() {
        if (!bRunning)
            return;
        mStop();
        if (iControl == 1) {
            // A station on line hears of the stop at once.
            bCount_Stopped = !bLinked;
            mNote(1);
        }
    }

    void mDecision(const Up& after) {
        mStop_Stations_Count();
        iOn_Clock = iStopped_Left = iStopped_Set = 0;
        mNote(2);
        mAsk_Setting(after);
    }
    void mChange(const Up& before, float sngBefore, const Up& after, float sngAfter) {
        if (before.iUp == after.iUp && sngBefore == sngAfter) {
            mAsk_Setting(after);
            return;
        }
        mStop_Stations_Count();
        if (before.iUp != after.iUp)
            mNote(1);
        mAsk_Setting(after);
    }
    void mUndo(const Up& after) {
        iOn_Clock = iStopped_Left = iStopped_Set = 0;
        mNote(2);
        mAsk_Setting(after);
    }
    void mStart(const Up& u) {
        bRunning = true;
        iOn_Clock = u.iUp;
        bOwed = false;
        if (iControl == 1)
            iSince = 0;
        else
            mNote(1);
    }
    void mGive_Up() {
        bConnected = false;
        if (iControl == 1)
            mStop();
        bCount_Stopped = false;
        iControl = iControl == 1 ? 0 : iControl == 3 ? 2 : iControl;
    }
    void mSecond() {
        if (bRunning && iControl == 1 && bLinked)
            mHeard();
        if (bRunning && iLeft > 0 && (iControl == 2 || iControl == 3 || (iControl == 1 && bLinked))) {
            --iLeft;
            if (iLeft == 0)
                mStop();
        }
        if (bKeeper && !bLinked && bCount_Running && iCount_Left > 0 && --iCount_Left == 0)
            bCount_Running = false;
        if (bKeeper && !bLinked && bConnected && ++iSilence >= iGive_Up)
            mGive_Up();
    }
    void mCut(int iSeconds_To_Give_Up) {
        bLinked = false;
        iSilence = 0;
        iGive_Up = iSeconds_To_Give_Up;
        iCount_Left = iLeft;
        bCount_Running = bRunning && bKeeper_In_Control;
    }
    void mBack(const Up& u) {
        bLinked = true;
        iSilence = 0;
        if (bConnected) {
            // Its count heard late, unless the master stopped it meanwhile; then what it missed.
            if (iControl == 1 && bRunning && !bCount_Stopped) {
                iLeft = iCount_Left;
                if (bCount_Running)
                    mHeard();
            }
            bCount_Stopped = false;
            if (iControl == 1 && !bKeeper_In_Control)
                mResume(u);
            if (iControl == 3)
                bKeeper_In_Control = false;
            mMake_Owed(u);
            return;
        }
        mConnect(u, bKeeper_In_Control && bCount_Running);
    }
    // The station connects (back, or started afresh): it takes the clock, or cedes it.
    void mConnect(const Up& u, bool bCounting) {
        bConnected = bLinked = true;
        if (iControl == 0 || iControl == 1) {
            iControl = 1;
            // The master makes the setting owed and hands the station its clock.
            if (bOwed && !bRunning) {
                std::tie(iLeft, iSet) = mNext(u);
                bOwed = false;
            }
            bKeeper_In_Control = true;
            if (bCounting && iSince == 0) {
                iLeft = iCount_Left;
                bRunning = true;
                iOn_Clock = u.iUp;
            }
            // The station tells the clock it took, or the count it brings back.
            mHeard();
        } else {
            iControl = 3;
            bKeeper_In_Control = false;
        }
    }
    void mKill() {
        bKeeper = false;
        mGive_Up();
        bLinked = false;
    }
    void mStart_Time_Keeper(const Up& u) {
        iControl = 2;
        mNote(1);
        mMake_Owed(u);
    }
    void mStop_Time_Keeper(const Up& u) {
        mStop();
        mMake_Owed(u);
        iControl = 0;
    }
    void mUsurp(const Up& u) {
        iControl = 3;
        mNote(1);
        mMake_Owed(u);
        // The station cedes; a clock it ran runs on as the master's.
        if (bLinked)
            bKeeper_In_Control = false;
    }
    // The station, which had ceded, takes the clock again: a running clock it starts again.
    void mResume(const Up& u) {
        bKeeper_In_Control = true;
        if (bRunning) {
            iSince = 0;
            iOn_Clock = u.iUp;
        }
    }
    void mCede(const Up& u) {
        mMake_Owed(u);
        iControl = 1;
        if (bLinked)
            mResume(u);
    }
};

class ClockModel : public ::testing::TestWithParam<unsigned> {
protected:
    QTemporaryDir dir;
    QByteArray previous_tyfolder;
    uint64_t lNow = 5000000;
    test::MasterPortClaim ports;
    int32_t lPort = 0;
    std::vector<std::string> refs;    // the referee system's time signals, this act
    std::vector<MsgBoxRequest> boxes; // every box the master raised
    std::vector<std::string> history; // the acts so far
    ClockCopy marshal, board;
    std::unique_ptr<Keeper> keeper;
    Model model;
    int iProbe = 0;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previous_tyfolder = qgetenv("TYFOLDER");
        qputenv("TYFOLDER", dir.path().toLocal8Bit());
        gSet_Screen_Size_Pixels(QSize(1680, 1050));
        // The master's heartbeat counts no second of its own: each one is the test's.
        gSet_Tick_Source([this] { return lNow; });
        gSet_Quit_Handler([] {});
        gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
            boxes.push_back(r);
            return r.kind == MsgBoxKind::Question ? MsgBoxAnswer::Yes : MsgBoxAnswer::Ok;
        });
        gWire_Program();
        lPort = ports.gFree_Port();
        ASSERT_GT(lPort, 0) << "no free port in the selectable range";
        Main();
        QTest::mouseClick(gfrmSplash().cmdGO, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmAdmin& a = gfrmAdmin();
        a.tmrActivation_Timer();
        a.optTask[0]->click();
        a.chkDemo->setChecked(true);
        a.txtPortNumber->setText(QString::number(lPort));
        QTest::mouseClick(a.cmdOK, Qt::LeftButton);
        ASSERT_TRUE(mMaster());
        ASSERT_EQ(giCompetition_Status, 1);
        for (auto [hook, sTag] : {std::pair{&ShellHooks::gREF_Send_90_Seconds, "[T90]"},
                                  std::pair{&ShellHooks::gREF_Send_Final_Warning, "[T30]"},
                                  std::pair{&ShellHooks::gREF_Send_Time_Expired, "[T00]"}}) {
            std::function<void()>& f = gShell_Hooks.*hook;
            f = [this, sTag = std::string(sTag), real = f] {
                refs.push_back(sTag);
                if (real)
                    real();
            };
        }
        ASSERT_TRUE(mbJoin(*marshal.st, "127.0.0.11", "MAR"));
        ASSERT_TRUE(mbJoin(*board.st, "127.0.0.12", "SBR"));
    }

    void TearDown() override {
        if (HasFailure()) {
            std::string s;
            for (const std::string& sAct : history)
                s += "\n  " + sAct;
            ADD_FAILURE() << "acts of seed " << GetParam() << ":" << s;
        }
        keeper.reset();
        marshal.st.reset();
        board.st.reset();
        if (gfrmTallyMaster)
            gStop_TallyMaster();
        gUnload_TLY_Network();
        gbUnloading_All_Forms = true;
        for (QWidget* w : gLoaded_Windows())
            gUnload_Window(w);
        gbUnloading_All_Forms = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gRelease_Data_Folder();
        gClear_Task_Slots();
        gfrmTallyMaster = nullptr;
        gfrmTimeKeeper = nullptr;
        test::gUnwire_Program();
        gServices = EngineServices{};
        gInitialize_Network_Globals();
        giMy_Task = -1;
        gbDemo_Mode = false;
        gSet_MsgBox_Handler({});
        gSet_Tick_Source({});
        gSet_Quit_Handler({});
        gSet_Screen_Size_Pixels(QSize());
        if (previous_tyfolder.isNull())
            qunsetenv("TYFOLDER");
        else
            qputenv("TYFOLDER", previous_tyfolder);
    }

    static frmTallyMaster* mMaster() { return qobject_cast<frmTallyMaster*>(gfrmTallyMaster.data()); }

    bool mbJoin(FakeStation& st, const std::string& sIP, const std::string& sCode) {
        if (!st.bConnect(sIP, lPort))
            return false;
        st.mSend_Item("[HIN]" + sIP + ":" + sCode + "station:" + sCode + "::");
        return gbWait_Until([&] {
            st.mPump();
            return std::ranges::any_of(st.items,
                                       [](const std::string& s) { return s.rfind("[PFM]", 0) == 0; });
        });
    }

    static int16_t miSlot_of(const std::string& sIP) {
        TLYNetwork* net = gTLY_Network_If_Loaded();
        if (!net)
            return -1;
        for (std::size_t i = 0; i < net->wsckTCP.size() && i < gHost_Table.size(); ++i)
            if (gHost_Table[i].bInUse && net->wsckTCP[i]->RemoteHostIP() == sIP)
                return static_cast<int16_t>(i);
        return -1;
    }

    // The master has handled all the station sent: an identification behind it, under a name of its
    // own, has rewritten the slot's row.
    void mWait_Handled(FakeStation& st, const std::string& sCode) {
        const int16_t iSlot = miSlot_of(st.sIP);
        if (iSlot < 0 || gsHost_Task_ID[iSlot][0].empty())
            return;
        const std::string sName = gHost_Table[iSlot].sHostName;
        const std::string sProbe = "probe" + std::to_string(++iProbe);
        st.mSend_Item("[HIN]" + st.sIP + ":" + sProbe + ":" + sCode + "::");
        ASSERT_TRUE(gbWait_Until([&] {
            const int16_t i = miSlot_of(st.sIP);
            return i < 0 || gHost_Table[i].sHostName == sProbe;
        })) << sCode;
        if (const int16_t i = miSlot_of(st.sIP); i >= 0)
            gHost_Table[i].sHostName = sName;
    }

    bool mbKeeper_On_Line() const { return keeper && keeper->st && !keeper->bCut; }

    // Everything sent, each way, has arrived and been handled, until nobody sends any more.
    void mSettle() {
        for (int iRound = 0; iRound < 40; ++iRound) {
            std::vector<std::pair<FakeStation*, std::size_t>> marks;
            for (FakeStation* st : {marshal.st.get(), board.st.get(), keeper ? keeper->st.get() : nullptr})
                if (st && st->sock.state() == QAbstractSocket::ConnectedState)
                    marks.emplace_back(st, st->nHas("[MRK]"));
            gTLY_Transmit_to_All_Clients("[MRK]");
            for (auto& [st, n] : marks)
                ASSERT_TRUE(gbWait_Until([&] { return st->nHas("[MRK]") > n || st->bClosed(); })) << st->sIP;
            marshal.mProcess();
            board.mProcess();
            if (!keeper)
                return;
            const std::size_t nBefore = keeper->nSent;
            keeper->mProcess();
            if (keeper->nSent == nBefore || !mbKeeper_On_Line())
                return;
            mWait_Handled(*keeper->st, "TMK");
        }
        FAIL() << "the clock items never came to rest";
    }

    // The delays that are running (the setting for the athlete up, the start block) run out.
    void mRun_Out_Delays() {
        for (int i = 0; i < 3; ++i) {
            if (TimeKeeperWindow* tk = gTime_Keeper_Window(); tk && tk->tmrClock_Set_Delay->isActive())
                tk->tmrClock_Set_Delay_Timer();
            if (gfrmTimers().tmrClock_Start_Disable->isActive())
                gfrmTimers().tmrClock_Start_Disable_Timer();
            if (keeper && keeper->st && keeper->bPending)
                keeper->mSet_Clock_Now();
            mSettle();
        }
    }

    Model::Up mUp() const {
        Model::Up u;
        u.iUp = gCURRENT.empty() ? 0 : gCURRENT[0].iStart_Number;
        u.iLast = gLift_Sequence.empty() || gLift_Sequence.back().iAttempt == 0
                      ? 0
                      : gLift_Sequence.back().iStart_Number;
        return u;
    }
    static float msngUp_Weight() { return gCURRENT.empty() ? 0 : gCURRENT[0].sngSN_Requested_Weight; }
};

// The acts, their test on the real stations and on the model, and the comparison after each.
class ClockModelRun : public ClockModel {
protected:
    std::mt19937 rng{GetParam()};

    int miRandom(int iLow, int iHigh) { return std::uniform_int_distribution<int>(iLow, iHigh)(rng); }

    void mNote_Act(const std::string& sAct) {
        std::ostringstream s;
        s << sAct << "  [up " << mUp().iUp << " at " << msngUp_Weight() << ", clock " << msTime(model.iLeft)
          << (model.bRunning ? " running" : "") << ", control " << model.iControl << "]";
        history.push_back(s.str());
    }

    void mAfter_Act() {
        mSettle();
        mRun_Out_Delays();
    }

    // The Time Keeper station connects, a new program or one back: its identification, and the
    // master's answer handled.
    void mConnect_Keeper() {
        keeper->st = std::make_unique<FakeStation>();
        keeper->iNext = 0;
        keeper->outbox.clear();
        keeper->bCut = false;
        ASSERT_TRUE(mbJoin(*keeper->st, keeper->sIP, "TMK")) << "the Time Keeper station did not join";
        mAfter_Act();
    }

    void mSeconds(int n) {
        for (int i = 0; i < n; ++i) {
            marshal.st->mSend_Item("[KAL]");
            board.st->mSend_Item("[KAL]");
            if (keeper && keeper->st) {
                if (!keeper->bCut)
                    keeper->mSend("[KAL]");
                keeper->mSecond();
            }
            if (mbKeeper_On_Line())
                mWait_Handled(*keeper->st, "TMK");
            gShell_Hooks.gTLY_Clock_Second();
            gTLY_Host_Table_Second();
            mSettle();
            model.mSecond();
        }
        mAfter_Act();
    }

    static int miSnatch_Attempts_Left() {
        int n = 0;
        for (const AthleteRecord& a : gCURRENT)
            if (!a.sDisplay_Name.empty() && a.iSN_Next_Attempt >= 1 && a.iSN_Next_Attempt <= 3)
                n += 4 - a.iSN_Next_Attempt;
        return n;
    }
    static int miDecisions() {
        int n = 0;
        for (const LiftSequenceRecord& r : gLift_Sequence)
            n += r.iAttempt > 0;
        return n;
    }

    // The Marshal's change of the weight of athlete a's next snatch attempt.
    void mChange_Weight(const AthleteRecord& a, float sngWeight) {
        const Model::Up before = mUp();
        const float sngBefore = msngUp_Weight();
        char s[96];
        std::snprintf(s, sizeof s, "[ATC]%d:1:%d:3:%d", a.iStart_Number, a.iSN_Next_Attempt,
                      static_cast<int>(sngWeight));
        mNote_Act(std::string("Marshal's change ") + s);
        marshal.st->mSend_Item(s);
        mWait_Handled(*marshal.st, "MAR");
        mAfter_Act();
        model.mChange(before, sngBefore, mUp(), msngUp_Weight());
    }

    // What the master and the station hold, for a failure's message.
    std::string msState() const {
        std::ostringstream s;
        const Model::Up u = mUp();
        s << "\n  master: on clock " << giAthlete_on_Clock << " stopped "
          << msTime(giStopped_Minutes * 60 + giStopped_Seconds) << " set "
          << msTime(giStopped_Set_Minutes * 60 + giStopped_Set_Seconds) << ", attempt clock "
          << gbClock_Is_Attempt_Clock << ", owed " << gbClock_Setting_Owed << ", since "
          << static_cast<int>(gSince_Keeper_Heard) << ", up " << u.iUp << " last " << u.iLast
          << "\n  model: on clock " << model.iOn_Clock << " stopped " << msTime(model.iStopped_Left)
          << ", owed " << model.bOwed << ", since " << model.iSince << ", station's count "
          << msTime(model.iCount_Left) << (model.bCount_Running ? " running" : "")
          << (model.bKeeper_In_Control ? ", in control" : "") << (model.bConnected ? ", connected" : "")
          << ", silent " << model.iSilence << " of " << model.iGive_Up;
        if (keeper && keeper->st) {
            s << "\n  station: control " << keeper->iControl << " " << msTime(keeper->iLeft) << " state "
              << keeper->iState << (keeper->bRunning ? " running" : "") << (keeper->bCut ? " cut" : "")
              << "; last heard:";
            // Its clock items, the last ones.
            std::vector<std::string> clock_items;
            for (const std::string& sItem : keeper->st->items)
                for (const char* sTag :
                     {"[TIM]", "[CKB]", "[CKE]", "[FCS]", "[SNC]", "[STL]", "[TKU]", "[TKR]", "[LAT]"})
                    if (sItem.rfind(sTag, 0) == 0)
                        clock_items.push_back(sItem);
            for (std::size_t i = clock_items.size() > 16 ? clock_items.size() - 16 : 0;
                 i < clock_items.size(); ++i)
                s << " " << clock_items[i];
        }
        return s.str();
    }

    // Every station's clock against the model's.
    void mExpect_Clocks() {
        const Model& m = model;
        std::ostringstream want;
        want << msTime(m.iLeft) << " set " << msTime(m.iSet) << (m.bRunning ? " running" : " stopped")
             << msState();
        ASSERT_EQ(giTimeKeeper_Control, m.iControl) << "who keeps time";
        ASSERT_EQ(giClock_Minutes * 60 + giClock_Seconds, m.iLeft)
            << "the master's clock, wanted " << want.str();
        ASSERT_EQ(giClock_Set_Minutes * 60 + giClock_Set_Seconds, m.iSet) << "the master's set time";
        ASSERT_EQ(gbClock_Running, m.bRunning) << "the master's clock, wanted " << want.str();
        ASSERT_EQ(giClock_State, m.miState()) << "the master's clock state, wanted " << want.str();
        if (!mMaster()->fraTMK->isHidden())
            ASSERT_EQ(mMaster()->lblClockDisplay->text().toStdString(), msTime(m.iLeft))
                << "the master's clock panel";
        for (const auto& [sName, copy] : {std::pair<const char*, ClockCopy*>{"Marshal", &marshal},
                                          std::pair<const char*, ClockCopy*>{"board", &board}}) {
            ASSERT_EQ(copy->iLeft, m.iLeft) << "the " << sName << "'s clock, wanted " << want.str();
            ASSERT_EQ(copy->iSet, m.iSet) << "the " << sName << "'s set time";
            ASSERT_EQ(copy->bRunning, m.bRunning) << "the " << sName << "'s clock, wanted " << want.str();
        }
        if (mbKeeper_On_Line()) {
            const Keeper& k = *keeper;
            ASSERT_EQ(k.iControl, m.iControl == 1 ? 1 : 3) << "the station's word on who keeps time";
            ASSERT_EQ(k.iLeft, m.iLeft) << "the Time Keeper station's clock, wanted " << want.str();
            ASSERT_EQ(k.iSet, m.iSet) << "the Time Keeper station's set time";
            if (k.iControl == 1)
                ASSERT_EQ(k.bRunning, m.bRunning) << "the Time Keeper station's clock, wanted " << want.str();
        }
        const bool bExpired = !m.bRunning && m.iLeft == 0;
        ASSERT_TRUE(bExpired || std::ranges::find(refs, "[T00]") == refs.end())
            << "the referee system told the time expired with " << want.str();
        refs.clear();
    }
};

TEST_P(ClockModelRun, EveryStationShowsTheClockTheRulesGive) {
    constexpr int kActs = 150;
    for (int iAct = 0; iAct < kActs; ++iAct) {
        enum class Act {
            Good_Lift,
            No_Lift,
            Change_Up,
            Change_Other,
            Undo,
            Start,
            Stop,
            Seconds,
            Cut,
            Back,
            Kill,
            Keeper_Started,
            Start_TK,
            Stop_TK,
            Usurp_TK,
            Cede_TK
        };
        std::vector<std::pair<Act, int>> offered;
        const bool bOn_Line = mbKeeper_On_Line();
        const bool bKeeper_Acts = model.iControl == 1 && bOn_Line && keeper->iControl == 1;
        const bool bMaster_Acts = model.iControl == 2 || model.iControl == 3;
        if (miSnatch_Attempts_Left() >= 2) {
            offered.emplace_back(Act::Good_Lift, 1);
            offered.emplace_back(Act::No_Lift, 1);
        }
        offered.emplace_back(Act::Change_Up, 2);
        offered.emplace_back(Act::Change_Other, 1);
        if (miDecisions() >= 2)
            offered.emplace_back(Act::Undo, 1);
        if (!model.bRunning && model.iLeft > 0 &&
            (bMaster_Acts || (bKeeper_Acts && keeper->mbStart_Offered())))
            offered.emplace_back(Act::Start, 5);
        if (model.bRunning && (bMaster_Acts || (bKeeper_Acts && keeper->mbStop_Offered())))
            offered.emplace_back(Act::Stop, 1);
        // Time passes most while the link is cut: the master gives the station up, a count runs out.
        offered.emplace_back(Act::Seconds, keeper && keeper->bCut ? 10 : 6);
        if (bOn_Line)
            offered.emplace_back(Act::Cut, model.bRunning ? 3 : 1);
        if (keeper && keeper->bCut)
            offered.emplace_back(Act::Back, 3);
        if (bOn_Line)
            offered.emplace_back(Act::Kill, 1);
        if (!keeper)
            offered.emplace_back(Act::Keeper_Started, 3);
        if (model.iControl == 0)
            offered.emplace_back(Act::Start_TK, 1);
        if (model.iControl == 2)
            offered.emplace_back(Act::Stop_TK, 1);
        if (model.iControl == 1)
            offered.emplace_back(Act::Usurp_TK, 1);
        if (model.iControl == 3)
            offered.emplace_back(Act::Cede_TK, 1);
        int iTotal = 0;
        for (const auto& o : offered)
            iTotal += o.second;
        int iPick = miRandom(0, iTotal - 1);
        Act act = offered.front().first;
        for (const auto& o : offered) {
            if (iPick < o.second) {
                act = o.first;
                break;
            }
            iPick -= o.second;
        }

        switch (act) {
        case Act::Good_Lift:
        case Act::No_Lift: {
            mNote_Act(act == Act::Good_Lift ? "good lift" : "no lift");
            if (act == Act::Good_Lift)
                gGood_Lift();
            else
                gNo_Lift();
            mAfter_Act();
            model.mDecision(mUp());
            break;
        }
        case Act::Change_Up:
            mChange_Weight(gCURRENT[0], msngUp_Weight() + static_cast<float>(miRandom(1, 6)));
            break;
        case Act::Change_Other: {
            std::vector<const AthleteRecord*> others;
            for (std::size_t i = 1; i < gCURRENT.size(); ++i)
                if (!gCURRENT[i].sDisplay_Name.empty() && gCURRENT[i].iSN_Next_Attempt >= 1 &&
                    gCURRENT[i].iSN_Next_Attempt <= 3)
                    others.push_back(&gCURRENT[i]);
            if (others.empty())
                continue;
            const AthleteRecord a =
                *others[static_cast<std::size_t>(miRandom(0, static_cast<int>(others.size()) - 1))];
            mChange_Weight(a, msngUp_Weight() - static_cast<float>(miRandom(0, 2)));
            break;
        }
        case Act::Undo: {
            const LiftSequenceRecord r = gLift_Sequence.back();
            mNote_Act("undo of " + std::to_string(r.iStart_Number) + "'s attempt " +
                      std::to_string(r.iAttempt));
            gUnDo_Lift(r.iStart_Number, r.iLift, r.iAttempt);
            mAfter_Act();
            model.mUndo(mUp());
            break;
        }
        case Act::Start: {
            mNote_Act("START");
            const Model::Up u = mUp();
            if (bMaster_Acts) {
                ASSERT_TRUE(!mMaster()->cmdStartClock->isHidden() && mMaster()->cmdStartClock->isEnabled())
                    << "the master's START is not offered";
                mMaster()->cmdStartClock->click();
            } else {
                keeper->mStart_Timer();
            }
            mAfter_Act();
            model.mStart(u);
            break;
        }
        case Act::Stop:
            mNote_Act("STOP");
            if (bMaster_Acts) {
                ASSERT_TRUE(!mMaster()->cmdStopClock->isHidden() && mMaster()->cmdStopClock->isEnabled())
                    << "the master's STOP is not offered";
                mMaster()->cmdStopClock->click();
            } else {
                keeper->mStop_Timer();
            }
            mAfter_Act();
            model.mStop();
            break;
        case Act::Seconds: {
            const int n = miRandom(1, 20);
            mNote_Act(std::to_string(n) + " s");
            mSeconds(n);
            break;
        }
        case Act::Cut:
            mNote_Act("the station's link cut");
            keeper->bCut = true;
            // The silence the master allows a station, from its last word: not this test's to decide.
            model.mCut(gHost_Table[static_cast<std::size_t>(miSlot_of(keeper->sIP))].iReceive_Count);
            mAfter_Act();
            break;
        case Act::Back: {
            mNote_Act("the station's link back");
            const bool bHeld = keeper->st->sock.state() == QAbstractSocket::ConnectedState && gbTMK_Connected;
            if (bHeld) {
                keeper->bCut = false;
                for (const std::string& sItem : std::exchange(keeper->outbox, {}))
                    keeper->mSend(sItem);
                mWait_Handled(*keeper->st, "TMK");
                mAfter_Act();
            } else {
                mConnect_Keeper();
            }
            model.mBack(mUp());
            break;
        }
        case Act::Kill:
            mNote_Act("the station killed");
            keeper->st->sock.abort();
            keeper.reset();
            ASSERT_TRUE(gbWait_Until([] { return !gbTMK_Connected; }));
            mAfter_Act();
            model.mKill();
            break;
        case Act::Keeper_Started:
            mNote_Act("the station started");
            keeper = std::make_unique<Keeper>();
            keeper->sIP = "127.0.0.13";
            mConnect_Keeper();
            model.bKeeper = true;
            model.mConnect(mUp(), false);
            break;
        case Act::Start_TK:
        case Act::Stop_TK:
        case Act::Usurp_TK:
        case Act::Cede_TK: {
            const char* sCommand = act == Act::Start_TK   ? "Start Time Keeper"
                                   : act == Act::Stop_TK  ? "Stop Time Keeper"
                                   : act == Act::Usurp_TK ? "Usurp Time Keeper"
                                                          : "Cede Time Keeper";
            mNote_Act(sCommand);
            mMaster()->gExecute_Menu_Selection(sCommand);
            mAfter_Act();
            const Model::Up u = mUp();
            if (act == Act::Start_TK)
                model.mStart_Time_Keeper(u);
            else if (act == Act::Stop_TK)
                model.mStop_Time_Keeper(u);
            else if (act == Act::Usurp_TK)
                model.mUsurp(u);
            else
                model.mCede(u);
            break;
        }
        }
        ASSERT_NO_FATAL_FAILURE(mExpect_Clocks()) << "after act " << iAct << ": " << history.back();
    }
    for (const MsgBoxRequest& r : boxes)
        EXPECT_FALSE(r.sTitle.startsWith("ERROR")) << r.sTitle.toStdString() << ": " << r.sText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, ClockModelRun, ::testing::Range(1u, 17u));

} // namespace
} // namespace ty
