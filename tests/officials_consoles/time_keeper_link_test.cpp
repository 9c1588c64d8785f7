// A Time Keeper station over a real connection to a stand-in master on loopback: what the
// station sends when it takes, keeps, cedes and resumes the clock, as the master receives it.

#include <QTest>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "officials_consoles/frm_time_keeper.h"
#include "officials_consoles/time_keeper_access.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "station_link_fixture.h"

namespace ty {
namespace {

using test::StandInMaster;

class TimeKeeperLink : public test::StationLink {
protected:
    // A Time Keeper station as its role's own start leaves it once the master is chosen,
    // connected to the master and known.
    frmTimeKeeper* gConnect_Station(StandInMaster& master) {
        gStart_Role_Station(master, 2);
        auto* w = qobject_cast<frmTimeKeeper*>(gfrmTimeKeeper.data());
        EXPECT_NE(w, nullptr) << "the Time Keeper's start made no Time Keeper window";
        gAnswer_Identification(master);
        return w;
    }
};

TEST_F(TimeKeeperLink, TakingKeepingCedingAndResumingTheClock) {
    StandInMaster master;
    frmTimeKeeper* w = gConnect_Station(master);
    EXPECT_TRUE(w->lblMsgMajor[0]->isHidden()) << "the master's identity hides 'No Connection'";

    // The master keeps time itself: the station cedes.
    master.gSend("[STL]3[EOD][FOS]3[EOD]");
    // The second item's mark shows once both are handled.
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->cmd2Minutes->text() == "3 Minutes"; }, 5000));
    EXPECT_EQ(giTimeKeeper_Control, 3);
    EXPECT_EQ(giClock_State, 0);
    EXPECT_FALSE(w->lblTLYasTMK->isHidden());
    EXPECT_TRUE(w->cmdStartClock->isHidden());

    // After a reconnection the master hands the clock back ("[STL]" with 1): the idle
    // station reports its stop, takes the clock and sends the time.
    master.gSend("[STL]1[EOD]");
    EXPECT_EQ(master.gsReceived_Up_To("[TIM]1:00:1:00:1[EOD]"), "[CKE][EOD][TKT][EOD][TIM]1:00:1:00:1[EOD]");
    EXPECT_EQ(giTimeKeeper_Control, 1);
    EXPECT_TRUE(w->lblTLYasTMK->isHidden());

    QTest::mouseClick(w->cmdStartClock, Qt::LeftButton);
    EXPECT_EQ(master.gsReceived_Up_To("[CKB][EOD]"), "[TIM]1:00:1:00:3[EOD][CKB][EOD]");
    // A second passes: the station's tick takes it (once, whether its timer or this call
    // comes first).
    lNow += 1000;
    gfrmTimers().tmrClient_Timer();
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[TIM]0:59:1:00:3[EOD]");

    // The master usurps the clock: the station answers with its state and cedes, then
    // shows the master's time.
    master.gSend("[TKU][EOD]");
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[TKC]3[EOD]");
    EXPECT_EQ(giTimeKeeper_Control, 3);
    EXPECT_FALSE(gbClock_Running);
    master.gSend("[TIM]0:45:1:00:3[EOD]");
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->lblClockDisplay->text() == "0:45"; }, 5000));
    EXPECT_TRUE(w->cmdStopClock->isHidden()) << "no button while ceded";
    lNow += 1000;
    gfrmTimers().tmrClient_Timer();
    EXPECT_EQ(w->lblClockDisplay->text(), "0:45") << "not counted here";

    // The master gives it back running: the station counts on from the time received.
    master.gSend("[TKR]3[EOD]");
    EXPECT_EQ(master.gsReceived_Up_To("[CKB][EOD]"), "[TIM]0:45:1:00:3[EOD][CKB][EOD]");
    EXPECT_EQ(giTimeKeeper_Control, 1);
    EXPECT_TRUE(gbClock_Running);

    // A jury tech stop stops it and hides every button; its end brings START back.
    master.gSend("[JTS]X[EOD]");
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[CKE][EOD]");
    EXPECT_EQ(giClock_State, 1);
    EXPECT_TRUE(w->cmdStartClock->isHidden());
    master.gSend("[JTS][EOD]");
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->cmdStartClock->isHidden(); }, 5000));
    // So does the Marshal's.
    QTest::mouseClick(w->cmdStartClock, Qt::LeftButton);
    EXPECT_EQ(master.gsReceived_Up_To("[CKB][EOD]"), "[TIM]0:45:1:00:3[EOD][CKB][EOD]");
    master.gSend("[MTS]X[EOD]");
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[CKE][EOD]");
    EXPECT_TRUE(w->cmdStartClock->isHidden());
    EXPECT_FALSE(w->lblMsgMajor[4]->isHidden()) << "Tech stop - Marshal";
    master.gSend("[MTS][EOD]");
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->cmdStartClock->isHidden(); }, 5000));

    // The master's set-the-clock request arms the pending setting.
    gbClock_Is_Attempt_Clock = true;
    master.gSend("[SNC]5[EOD]");
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->tmrClock_Set_Delay->isActive(); }, 5000));
    EXPECT_EQ(w->tmrClock_Set_Delay->interval(), 5000);
}

// A Time Keeper station started again after its link ended: the master's clock comes just
// before its word to take the clock, and the station goes on from that time left, with the
// buttons of a stopped clock; a count it did not start itself is stopped.
TEST_F(TimeKeeperLink, AStationStartedAgainTakesTheTimeLeftTheMasterHolds) {
    struct Case {
        const char* sMaster_Clock;
        const char* sReply;
        const char* sShown;
        bool bStart_Offered;
    };
    const Case cases[] = {
        {"[TIM]0:40:1:00:1[EOD]", "[TKT][EOD][TIM]0:40:1:00:1[EOD]", "0:40", true},
        {"[TIM]0:40:1:00:3[EOD]", "[CKE][EOD][TKT][EOD][TIM]0:40:1:00:1[EOD]", "0:40", true},
        {"[TIM]1:22:2:00:4[EOD]", "[TKT][EOD][TIM]1:22:2:00:4[EOD]", "1:22", true},
        {"[TIM]0:00:1:00:5[EOD]", "[TKT][EOD][TIM]0:00:1:00:5[EOD]", "0:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sMaster_Clock);
        {
            StandInMaster master;
            frmTimeKeeper* w = gConnect_Station(master);
            master.gSend(std::string(c.sMaster_Clock) + "[STL]1[EOD]");
            const std::string sReply = c.sReply;
            EXPECT_EQ(master.gsReceived_Up_To(sReply.substr(sReply.rfind("[TIM]"))), sReply);
            EXPECT_EQ(giTimeKeeper_Control, 1);
            EXPECT_FALSE(gbClock_Running);
            EXPECT_EQ(w->lblClockDisplay->text().toStdString(), c.sShown);
            EXPECT_EQ(!w->cmdStartClock->isHidden() && w->cmdStartClock->isEnabled(), c.bStart_Offered);
            EXPECT_TRUE(w->cmdStopClock->isHidden());
        }
        TearDown();
        SetUp();
    }
}

// The link lost while the station keeps the clock, and the master's word to take it again when
// the station connects again ("[STL]" with 1, after the master's clock). A clock that counted
// through the lost link counts on: the station tells the master its time and that the clock runs.
// A stopped one takes the clock the master hands it (a setting owed the athlete up made in it).
// Should the attempt it counted be over, the master stops the count, tells of the decision and
// says its word again after its clock: the station then takes that clock. A station started
// afresh still stops a count it did not start (above).
TEST_F(TimeKeeperLink, AStationThatKeptTheClockThroughALostLinkCountsOnOrTakesTheMastersClock) {
    struct Case {
        const char* sWhat;
        bool bCounting;
        const char* sMaster_Clock; // the master's clock handed over
        bool bAttempt_Over;        // the master stops the count brought back
    };
    const Case cases[] = {
        {"counting through the lost link", true, "[TIM]0:57:1:00:1[EOD]", false},
        {"stopped at 0:57, the next athlete following himself", false, "[TIM]2:00:2:00:1[EOD]", false},
        {"counting through the lost link, the attempt decided meanwhile", true, "[TIM]2:00:2:00:1[EOD]",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sWhat);
        {
            StandInMaster master;
            frmTimeKeeper* w = gConnect_Station(master);
            master.gSend("[STL]1[EOD]");
            ASSERT_TRUE(master.gsReceived_Up_To("[TIM]1:00:1:00:1[EOD]")
                            .ends_with("[TKT][EOD][TIM]1:00:1:00:1[EOD]"));
            ASSERT_TRUE(QTest::qWaitFor([w] { return w->cmdStartClock->isVisible(); }, 5000));
            QTest::mouseClick(w->cmdStartClock, Qt::LeftButton);
            ASSERT_EQ(master.gsReceived_Up_To("[CKB][EOD]"), "[TIM]1:00:1:00:3[EOD][CKB][EOD]");
            int iLeft = 60;
            auto tick = [&] {
                lNow += 1000;
                gfrmTimers().tmrClient_Timer();
                if (gbClock_Running)
                    --iLeft;
            };
            for (int i = 0; i < 3; ++i)
                tick();
            ASSERT_TRUE(master.gsReceived_Up_To("[TIM]0:57:1:00:3[EOD]").ends_with("[TIM]0:57:1:00:3[EOD]"));
            if (!c.bCounting) {
                QTest::mouseClick(w->cmdStopClock, Qt::LeftButton);
                ASSERT_EQ(master.gsReceived_Up_To("[CKE][EOD]"), "[CKE][EOD]");
            }

            // The master gives the link up; the station goes on until it is connected again (to the
            // stand-in's address, not the one the master's identification named).
            gsTLY_IP = "127.0.0.1";
            master.gDrop_Client();
            ASSERT_TRUE(QTest::qWaitFor([] { return !gbTLY_Connected; }, 5000));
            master.sReceived.clear();
            for (int i = 0; i < 20 && master.sReceived.find("[HIN]") == std::string::npos; ++i) {
                tick();
                QTest::qWait(50);
            }
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return master.sReceived.find("[HIN]") != std::string::npos; }, 5000))
                << "the station did not connect again";
            ASSERT_TRUE(QTest::qWaitFor([&] { return master.sReceived.ends_with("[EOD]"); }, 5000));
            master.sReceived.clear();
            ASSERT_EQ(gbClock_Running, c.bCounting);
            ASSERT_EQ(giTimeKeeper_Control, 1) << "the station keeps the clock through the lost link";
            if (c.bCounting) {
                ASSERT_LT(iLeft, 57) << "the station stopped counting while its link was down";
            }
            gAnswer_Identification(master);

            master.gSend(std::string(c.sMaster_Clock) + "[STL]1[EOD]");
            char sTime[32];
            std::snprintf(sTime, sizeof sTime, "0:%02d", iLeft);
            const std::string sShown = c.bCounting ? sTime : "2:00";
            const std::string sReply = c.bCounting ? "[TKT][EOD][TIM]" + sShown + ":1:00:3[EOD][CKB][EOD]"
                                                   : "[TKT][EOD][TIM]2:00:2:00:1[EOD]";
            EXPECT_EQ(master.gsReceived_Up_To(c.bCounting ? "[CKB][EOD]" : "[TIM]2:00:2:00:1[EOD]"), sReply);
            EXPECT_EQ(giTimeKeeper_Control, 1);
            EXPECT_EQ(gbClock_Running, c.bCounting);
            EXPECT_EQ(giClock_State, c.bCounting ? 3 : 1);
            EXPECT_EQ(w->lblClockDisplay->text().toStdString(), sShown);
            EXPECT_EQ(w->cmdStopClock->isVisible() && w->cmdStopClock->isEnabled(), c.bCounting)
                << "STOP offered";
            EXPECT_EQ(w->cmdStartClock->isVisible() && w->cmdStartClock->isEnabled(), !c.bCounting)
                << "START offered";
            if (c.bCounting && !c.bAttempt_Over) {
                tick();
                std::snprintf(sTime, sizeof sTime, "0:%02d", iLeft);
                const std::string sNext = "[TIM]" + std::string(sTime) + ":1:00:3[EOD]";
                EXPECT_EQ(master.gsReceived_Up_To(sNext), sNext) << "the count goes on";
            }
            if (c.bAttempt_Over) {
                auto decision_shown = [w] {
                    const auto& numbers = w->giMsg_Numbers();
                    const auto at = std::find(numbers.begin(), numbers.end(), int16_t{7});
                    const int16_t iState = at == numbers.end() ? 0 : w->giMsg_State()[at - numbers.begin()];
                    return iState == 1 || iState == 2;
                };
                EXPECT_FALSE(decision_shown());
                master.gSend(std::string("[CKE][EOD][TKN][EOD]") + c.sMaster_Clock + "[STL]1[EOD][CSE][EOD]");
                EXPECT_EQ(master.gsReceived_Up_To("[TIM]2:00:2:00:1[EOD]"),
                          "[TKT][EOD][TIM]2:00:2:00:1[EOD]");
                EXPECT_FALSE(gbClock_Running);
                EXPECT_EQ(giClock_State, 1);
                EXPECT_EQ(giTimeKeeper_Control, 1);
                EXPECT_EQ(w->lblClockDisplay->text().toStdString(), "2:00");
                EXPECT_TRUE(w->cmdStartClock->isVisible() && w->cmdStartClock->isEnabled())
                    << "START offered";
                EXPECT_FALSE(w->cmdStopClock->isVisible()) << "STOP offered";
                EXPECT_TRUE(decision_shown()) << "the decision that came while its clock ran is not shown";
                tick();
                QTest::qWait(50);
                EXPECT_EQ(master.sReceived.find("[TIM]0:"), std::string::npos) << "the count goes on";
            }
        }
        TearDown();
        SetUp();
    }
}

// The master gives the clock back in a state the station cannot take: the station keeps the
// clock stopped, with the buttons of a stopped clock and no time being typed.
TEST_F(TimeKeeperLink, AResumeInAStateTheStationCannotTakeLeavesItStoppedWithItsButtons) {
    StandInMaster master;
    frmTimeKeeper* w = gConnect_Station(master);
    master.gSend("[STL]1[EOD]");
    ASSERT_EQ(master.gsReceived_Up_To("[TIM]1:00:1:00:1[EOD]"), "[TKT][EOD][TIM]1:00:1:00:1[EOD]");
    for (const char* sState : {"2", "9", "-1"}) {
        master.gSend("[TKU][EOD]");
        ASSERT_EQ(master.gsReceived_Up_To("[EOD]"), "[TKC]1[EOD]") << sState;
        ASSERT_EQ(giTimeKeeper_Control, 3);
        master.gSend(std::string("[TKR]") + sState + "[EOD]");
        ASSERT_TRUE(QTest::qWaitFor([] { return giTimeKeeper_Control == 1; }, 5000)) << sState;
        EXPECT_EQ(giClock_State, 1) << sState;
        EXPECT_FALSE(w->txtNewTime->isEnabled()) << sState;
        EXPECT_FALSE(w->cmdStartClock->isHidden()) << sState;
        EXPECT_FALSE(gbClock_Running) << sState;
    }
}

// A change on the platform while the station's attempt clock runs: the master sends the stop, the
// start block and the setting for the athlete up in one burst, and answers the station's "[CKE]"
// only later. The athlete still up gets the time left at this stop back, with START: not the
// nothing kept since the last decision, nor the time of an earlier stop before a restart.
TEST_F(TimeKeeperLink, AStopAndSettingInOneBurstGiveTheAthleteUpTheTimeLeftAtThisStop) {
    StandInMaster master;
    frmTimeKeeper* w = gConnect_Station(master);
    master.gSend("[STL]1[EOD]");
    ASSERT_TRUE(
        master.gsReceived_Up_To("[TIM]1:00:1:00:1[EOD]").ends_with("[TKT][EOD][TIM]1:00:1:00:1[EOD]"));
    giCompetition_Status = 2;
    gCURRENT.assign(2, AthleteRecord{});
    gCURRENT[0].iStart_Number = 7;
    gCURRENT[0].sngSN_Requested_Weight = 120;

    // START, the master's answer naming the athlete on the clock, and iSeconds of countdown.
    int iLeft = 60;
    auto run = [&](int iSeconds) {
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->cmdStartClock->isVisible(); }, 5000));
        QTest::mouseClick(w->cmdStartClock, Qt::LeftButton);
        ASSERT_TRUE(master.gsReceived_Up_To("[CKB][EOD]").ends_with("[CKB][EOD]"));
        master.gSend("[CKB]7:120[EOD]");
        ASSERT_TRUE(QTest::qWaitFor([] { return giAthlete_on_Clock == 7; }, 5000));
        for (int i = 0; i < iSeconds; ++i) {
            lNow += 1000;
            gfrmTimers().tmrClient_Timer();
        }
        iLeft -= iSeconds;
        const std::string sTime = "[TIM]0:" + std::to_string(iLeft) + ":1:00:3[EOD]";
        ASSERT_TRUE(master.gsReceived_Up_To(sTime).ends_with(sTime));
        ASSERT_TRUE(gbClock_Running);
    };
    auto burst_gives = [&](const std::string& sLeft) {
        master.gSend("[FCS][EOD][CSD][EOD][SNC]0[EOD]");
        EXPECT_EQ(master.gsReceived_Up_To("[EOD][TIM]"), "[CKE][EOD][TIM]");
        EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), sLeft + ":1:00:1[EOD]");
        EXPECT_EQ(w->lblClockDisplay->text().toStdString(), sLeft);
        EXPECT_EQ(giClock_Set_Minutes * 60 + giClock_Set_Seconds, 60);
        EXPECT_EQ(giClock_State, 1);
        EXPECT_FALSE(gbClock_Running);
        // The master's answers: the stop told back, and the start block's end.
        master.gSend("[CKE][EOD][CSE][EOD]");
        ASSERT_TRUE(QTest::qWaitFor([] { return !gbClock_Start_Disabled; }, 5000));
        EXPECT_EQ(w->lblClockDisplay->text().toStdString(), sLeft);
        EXPECT_TRUE(w->cmdStartClock->isVisible() && w->cmdStartClock->isEnabled()) << "START offered";
    };

    // The first stop since the last decision.
    ASSERT_NO_FATAL_FAILURE(run(3));
    burst_gives("0:57");

    // A manual stop at 0:56 and a restart, then the change at 0:53.
    ASSERT_NO_FATAL_FAILURE(run(1));
    QTest::mouseClick(w->cmdStopClock, Qt::LeftButton);
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[CKE][EOD]");
    // The master's answer, handled before the restart (the item after it shows when it is).
    master.gSend("[CKE][EOD][FOS]3[EOD]");
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->cmd2Minutes->text() == "3 Minutes"; }, 5000));
    EXPECT_EQ(giStopped_Seconds, 56);
    ASSERT_NO_FATAL_FAILURE(run(3));
    burst_gives("0:53");
}

// The master stops the station's count while the station is ahead of what the master last heard
// (seconds in flight, a link silent for a while): by its forced stop ("[FCS]") on a change on the
// platform, or by its own stop ("[CKE]") on a decision. The station's clock stops at the time the
// master holds, its last word of the clock, and that is the athlete's stop here too: every station
// shows one time, and the athlete up again is given it.
TEST_F(TimeKeeperLink, AStopByTheMasterLeavesTheStationAtTheMastersTime) {
    struct Case {
        const char* sStop;
        bool bForced;
    };
    for (const Case& c : {Case{"[FCS][EOD][CSD][EOD]", true}, Case{"[CKE][EOD][TKN][EOD]", false}}) {
        SCOPED_TRACE(c.sStop);
        {
            StandInMaster master;
            frmTimeKeeper* w = gConnect_Station(master);
            master.gSend("[STL]1[EOD]");
            ASSERT_TRUE(master.gsReceived_Up_To("[TIM]1:00:1:00:1[EOD]").ends_with("[TIM]1:00:1:00:1[EOD]"));
            gbClock_Is_Attempt_Clock = true;
            ASSERT_TRUE(QTest::qWaitFor([w] { return w->cmdStartClock->isVisible(); }, 5000));
            QTest::mouseClick(w->cmdStartClock, Qt::LeftButton);
            ASSERT_EQ(master.gsReceived_Up_To("[CKB][EOD]"), "[TIM]1:00:1:00:3[EOD][CKB][EOD]");
            // The master hears the station up to 0:57 and says so; the station counts on to 0:53.
            master.gSend("[CKB]7:120[EOD][TIM]0:57:1:00:3[EOD]");
            ASSERT_TRUE(QTest::qWaitFor([] { return giAthlete_on_Clock == 7; }, 5000));
            for (int i = 0; i < 7; ++i) {
                lNow += 1000;
                gfrmTimers().tmrClient_Timer();
            }
            ASSERT_TRUE(master.gsReceived_Up_To("[TIM]0:53:1:00:3[EOD]").ends_with("[TIM]0:53:1:00:3[EOD]"));
            ASSERT_EQ(w->lblClockDisplay->text(), "0:53");

            master.gSend(c.sStop);
            if (c.bForced) {
                EXPECT_EQ(master.gsReceived_Up_To("[CKE][EOD]"), "[CKE][EOD]") << "the station's answer";
                ASSERT_TRUE(QTest::qWaitFor([] { return gbClock_Start_Disabled; }, 5000));
                EXPECT_EQ(giClock_State, 1);
            } else {
                ASSERT_TRUE(QTest::qWaitFor([] { return !gbClock_Running; }, 5000));
            }
            EXPECT_FALSE(gbClock_Running);
            EXPECT_EQ(w->lblClockDisplay->text(), "0:57")
                << "the station shows its own count, not the master's";
            EXPECT_EQ(giClock_Minutes * 60 + giClock_Seconds, 57);
            EXPECT_EQ(giStopped_Minutes * 60 + giStopped_Seconds, 57) << "the athlete's stop here";
            EXPECT_EQ(giStopped_Set_Minutes * 60 + giStopped_Set_Seconds, 60);
            // No second of the count goes on.
            lNow += 1000;
            gfrmTimers().tmrClient_Timer();
            EXPECT_EQ(w->lblClockDisplay->text(), "0:57");
        }
        TearDown();
        SetUp();
    }
}

// The master's request to set the clock names the time it holds due to the athlete up: the
// station sets that time, at once or once the delay has run (the latest time named while it
// runs), whatever its own record of whose clock stopped when (a station started afresh has none).
// A request that names no time leaves the choice to the station, as before.
TEST_F(TimeKeeperLink, TheTimeTheMastersRequestNamesIsTheTimeSet) {
    StandInMaster master;
    frmTimeKeeper* w = gConnect_Station(master);
    master.gSend("[STL]1[EOD]");
    ASSERT_TRUE(master.gsReceived_Up_To("[TIM]1:00:1:00:1[EOD]").ends_with("[TIM]1:00:1:00:1[EOD]"));
    giCompetition_Status = 2;
    gCURRENT.assign(2, AthleteRecord{});
    gCURRENT[0].iStart_Number = 7;
    gbClock_Is_Attempt_Clock = true;
    ASSERT_EQ(giAthlete_on_Clock, 0) << "the station knows of no athlete's stop";

    master.gSend("[SNC]0:0:41:1:00[EOD]");
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[TIM]0:41:1:00:1[EOD]");
    EXPECT_EQ(w->lblClockDisplay->text(), "0:41");

    // Delayed: nothing yet; a second request while the delay runs keeps its end, names the time.
    master.gSend("[SNC]5:1:00:1:00[EOD]");
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->tmrClock_Set_Delay->isActive(); }, 5000));
    master.gSend("[SNC]5:0:33:1:00[EOD][FOS]3[EOD]");
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->cmd2Minutes->text() == "3 Minutes"; }, 5000));
    EXPECT_EQ(w->lblClockDisplay->text(), "0:41");
    w->tmrClock_Set_Delay->stop();
    w->tmrClock_Set_Delay_Timer();
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[TIM]0:33:1:00:1[EOD]");

    // A time the clock cannot hold, or none: the station chooses (athlete 7 on no clock: 1:00).
    for (const char* sRequest : {"[SNC]0:75:00:1:00[EOD]", "[SNC]0[EOD]"}) {
        master.gSend(sRequest);
        EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[TIM]1:00:1:00:1[EOD]") << sRequest;
    }
}

} // namespace
} // namespace ty
