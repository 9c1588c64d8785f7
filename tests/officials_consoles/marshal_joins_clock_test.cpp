// A Marshal station that joins while the competition clock runs: what the real master's network
// sends it brings it up to date, and its athlete card then judges a weight change for the athlete
// on the clock as the card of a Marshal connected before the start does. The master runs first,
// with a station playing the Marshal at the byte level; what that station received is then sent,
// as it came, to the Marshal's real station over its connection.

#include <QTableWidget>
#include <ostream>

#include "cards/frm_card_standard.h"
#include "console/frm_wt_chg_warning.h"
#include "engine/lift_order.h"
#include "engine/lift_sequence.h"
#include "engine/master_clock.h"
#include "engine/session_files.h"
#include "marshal_link_fixture.h"
#include "network/client_requests.h"
#include "network/master_fixture.h"
#include "network/master_messages.h"

namespace ty {
namespace {

using test::FakeStation;
using test::StandInMaster;

// The real master's network on this machine for as long as it lives, set up and taken down as the
// master's network tests do.
class MasterOnLine : public test::MasterNet {
public:
    MasterOnLine() { SetUp(); }
    ~MasterOnLine() override { TearDown(); }
    void TestBody() override {}
    using MasterNet::mIdentify;
    using MasterNet::mSync;
    using MasterNet::mWait_Handled;

    // A group of two with 7 up for his opener at 105. Under way, 8 made his opener at 100 and asks
    // 110 for his second; not begun, 8 opens at 110.
    void mGroup(bool bBegun) {
        giSession_Number = 3;
        gsSession_Platform = "RED";
        gCURRENT.clear();
        mAdd_Athlete(7, "Upton", 105, 130);
        AthleteRecord& next = mAdd_Athlete(8, "Nexter", bBegun ? 100 : 110, 125);
        if (bBegun) {
            next.sngSN_Result_1 = 100;
            next.sngSN2_Automatic = 101;
            next.sngSN2_Declaration = 110;
        }
        giAthlete_Count = 2;
        mPrepare_Session();
        gTidy_and_Sort_CURRENT();
        gCreate_Attempt_Sequence();
    }
};

enum class Keeper { Master, Time_Keeper };
enum class Joins { Before_Start, While_Running, Clock_Not_Started };

struct Case {
    const char* sName;
    Keeper keeper;
    Joins joins;
    bool bBegun;  // the group's first attempt has been taken
    bool bWarned; // the change is refused as after the final call
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.sName;
}

class MarshalJoinsClock : public test::MarshalLink, public ::testing::WithParamInterface<Case> {
protected:
    // The Marshal's station starts once the master has spoken.
    void SetUp() override {}
    void TearDown() override {
        gSet_WtChgWarning_Handler({});
        MarshalLink::TearDown();
    }

    // Everything the real master sends a Marshal that joins as the case says: the handshake and
    // what follows while the clock is started and counts down to 0:21 of 1:00.
    static std::string msMaster_Sends(const Case& c) {
        MasterOnLine m;
        m.mGroup(c.bBegun);
        FakeStation* tk = nullptr;
        if (c.keeper == Keeper::Time_Keeper) {
            tk = &m.mIdentify(2, "TMK", "tk-pc");
            tk->mSend_Item("[TKT]");
            m.mWait_Handled(*tk);
        } else {
            giTimeKeeper_Control = 2;
        }
        FakeStation* marshal = nullptr;
        if (c.joins == Joins::Before_Start)
            marshal = &m.mIdentify(1, "MAR", "marshal-pc");
        if (c.joins != Joins::Clock_Not_Started) {
            if (tk) {
                tk->mSend("[TIM]1:00:1:00:3[EOD][CKB][EOD][TIM]0:21:1:00:3[EOD]");
                m.mWait_Handled(*tk);
            } else {
                giClock_State = 3;
                gTLY_Start_Clock();
                giClock_Minutes = 0;
                giClock_Seconds = 21;
                gTLY_Transmit_Clock_Time(-1);
            }
        }
        if (!marshal)
            marshal = &m.mIdentify(1, "MAR", "marshal-pc");
        m.mSync();
        std::string sSent;
        for (const std::string& sItem : marshal->items)
            if (sItem != "[MRK]")
                sSent += sItem + "[EOD]";
        return sSent;
    }

    static int miGrid_Row(const frmMarshal* w, int16_t iStart) {
        for (int r = 0; r < w->grdSession->rowCount(); ++r)
            if (gsCell(w, r, 1) == std::to_string(iStart))
                return r;
        return -1;
    }
    static void mClick_Cell(frmMarshal* w, int iRow, int iCol) {
        QTableWidget* g = w->grdSession;
        const QPoint p(g->columnViewportPosition(iCol) + g->columnWidth(iCol) / 2,
                       g->rowViewportPosition(iRow) + g->rowHeight(iRow) / 2);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }
};

TEST_P(MarshalJoinsClock, TheCardJudgesAChangeForTheAthleteOnTheClockByTheTimeLeft) {
    const Case& c = GetParam();
    const std::string sSent = msMaster_Sends(c);
    ASSERT_FALSE(HasFatalFailure());

    MarshalLink::SetUp();
    std::vector<std::string> warnings;
    gSet_WtChgWarning_Handler([&](frmWtChgWarning& d) {
        warnings.push_back(d.lblMessage->text().toStdString());
        QTest::mouseClick(d.cmdNo, Qt::LeftButton);
    });
    StandInMaster master;
    frmMarshal* w = gStart_Station(master);
    ASSERT_NE(w, nullptr);
    master.gSend(sSent);
    const QString sLeft = c.joins == Joins::Clock_Not_Started ? "1:00" : "0:21";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return gsMy_Platform == "Platform A" && w->lblClock->text() == sLeft && miGrid_Row(w, 7) >= 0;
        },
        5000));

    // The Marshal opens the card of 7, the athlete up, and changes his opener to 107.
    mClick_Cell(w, miGrid_Row(w, 7), 1);
    frmCard_Standard& card = gfrmCard_Standard();
    ASSERT_TRUE(card.isVisible());
    QTest::mouseClick(card.lblWeight[6], Qt::LeftButton);
    ASSERT_TRUE(card.txtChangeBox->isVisible());
    master.sReceived.clear();
    QTest::keyClicks(card.txtChangeBox, "107");
    QTest::keyClick(card.txtChangeBox, Qt::Key_Return);
    gCLIENT_Transmit_to_TLY("[ZZZ]");
    const std::string sTo_Master = master.gsReceived_Up_To("[ZZZ][EOD]");

    if (c.bWarned) {
        EXPECT_EQ(warnings,
                  std::vector<std::string>{"Cannot change the Barbell Weight after the final call!!"});
        EXPECT_EQ(sTo_Master, "[ZZZ][EOD]") << "the refused change never reaches the master";
    } else {
        EXPECT_TRUE(warnings.empty());
        EXPECT_EQ(sTo_Master, "[ATC]7:1:1:2:107[EOD][ZZZ][EOD]");
    }
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarshalJoinsClock,
    ::testing::Values(
        Case{"ConnectedBeforeTheMastersClockStarted", Keeper::Master, Joins::Before_Start, true, true},
        Case{"JoinsWhileTheMastersClockRuns", Keeper::Master, Joins::While_Running, true, true},
        Case{"ConnectedBeforeTheTimeKeepersClockStarted", Keeper::Time_Keeper, Joins::Before_Start, true,
             true},
        Case{"JoinsWhileTheTimeKeepersClockRuns", Keeper::Time_Keeper, Joins::While_Running, true, true},
        Case{"ConnectedBeforeTheClockStartedOnTheGroupsFirstAttempt", Keeper::Master, Joins::Before_Start,
             false, true},
        Case{"JoinsWhileTheClockRunsOnTheGroupsFirstAttempt", Keeper::Master, Joins::While_Running, false,
             true},
        Case{"JoinsWhileTheClockStandsNotStarted", Keeper::Master, Joins::Clock_Not_Started, true, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty
