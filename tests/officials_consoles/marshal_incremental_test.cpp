// The Marshal's grid followed decision by decision, changing only what changes, shows exactly
// what a grid filled once with the final state shows: every cell's text and colours, also when
// the last snatch brings the clean and jerk up and rows keep their athlete.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/session_files.h"
#include "marshal_fixture.h"
#include "officials_consoles/frm_marshal.h"
#include "platform/colors.h"
#include "platform/program_windows.h"

namespace ty::test {
namespace {

struct FollowedGroup {
    const char* sName;
    // The decisions in turn: G a good lift, N a no lift.
    const char* sPlan;
    // Athlete 1's opening snatch, or 0 for the group's spread of openers. One opener far below
    // the others keeps that athlete up, on the same row, while his next weight changes.
    float sngLow_Opener;
    // The clean and jerk openers in the reverse order of the snatch openers: the heaviest snatch,
    // taken last, opens the lightest clean and jerk, so most rows keep their athlete as the group
    // goes over to the clean and jerk.
    bool bClean_Reversed = false;
    // The plan's last decision is the group's last snatch: the first clean and jerk comes up.
    bool bTo_Clean = false;
};

void PrintTo(const FollowedGroup& group, std::ostream* os) {
    *os << group.sName;
}

class MarshalIncremental : public MarshalTest, public ::testing::WithParamInterface<FollowedGroup> {
protected:
    static void mOpen_Group(float sngLow_Opener, bool bClean_Reversed) {
        gCURRENT.clear();
        for (int16_t i = 1; i <= 8; ++i) {
            AthleteRecord a;
            a.iSession = 7;
            a.sPlatform = "RED";
            a.iStart_Number = i;
            a.iLot = static_cast<int16_t>(20 - i);
            a.sSex = "m";
            a.sFamily_Name = "ATHLETE" + std::to_string(i);
            a.sGiven_Name = "Given";
            a.sDisplay_Name = a.sFamily_Name + " Given";
            a.iAge = 25;
            a.sAge_Group = "Sr.";
            a.sCategory = "89";
            a.sNation = "GER";
            a.sngBody_Weight = 88.5f;
            a.sngSN1_Declaration = static_cast<float>(95 + (i * 3) % 11);
            if (i == 1 && sngLow_Opener > 0)
                a.sngSN1_Declaration = sngLow_Opener;
            a.sngCJ1_Declaration =
                bClean_Reversed ? static_cast<float>(130 - (i * 3) % 11) : a.sngSN1_Declaration + 25;
            gCURRENT.push_back(a);
        }
        giAthlete_Count = 8;
        giSession_Number = 7;
        gsSession_Platform = "RED";
        mPrepare_Session();
        gTidy_and_Sort_CURRENT();
    }
    // The cells where the two differ, for the failure message.
    static std::string msDifferences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
        std::string s;
        for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            const std::string sA = i < a.size() ? a[i] : "(none)";
            const std::string sB = i < b.size() ? b[i] : "(none)";
            if (sA != sB)
                s += "\n  followed " + sA + "  |  fresh " + sB;
        }
        return s;
    }
    static std::vector<std::string> mCells(const frmMarshal* w) {
        std::vector<std::string> out;
        const QTableWidget* g = w->grdSession;
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c) {
                const QTableWidgetItem* item = g->item(r, c);
                if (!item)
                    continue;
                out.push_back(std::to_string(r) + "," + std::to_string(c) + " '" +
                              item->text().toStdString() + "' " +
                              std::to_string(glColor_Value(item->foreground().color())) + "/" +
                              std::to_string(glColor_Value(item->background().color())));
            }
        return out;
    }
};

TEST_P(MarshalIncremental, FollowingEveryDecisionShowsWhatOneFillShows) {
    frmMarshal* followed = gStart_Window();
    giMy_Task = 0; // the decisions are recorded here, as on the master
    mOpen_Group(GetParam().sngLow_Opener, GetParam().bClean_Reversed);
    // The group arrives at a window already open, and the station does what it does when a
    // session has arrived: the fill, then the colours of the rows the group added.
    followed->gCopy_Current_to_MAR();
    followed->gSet_Display_Colors();
    const std::vector<std::string> before = mCells(followed);
    const std::string sPlan = GetParam().sPlan;
    // The grid as the last decision's own push to the displays left it, before the fill again.
    std::vector<std::string> pushed;
    for (char c : sPlan) {
        int16_t iStart = 0, iLift = 0, iAttempt = 0;
        ASSERT_TRUE(gbAttempt_Up(iStart, iLift, iAttempt)) << "the plan outran the group";
        if (GetParam().sngLow_Opener > 0) {
            ASSERT_EQ(iStart, 1) << "the athlete with the low opener is no longer up";
        }
        ASSERT_EQ(iLift, 1) << "the plan went past the snatch";
        if (c == 'G')
            gGood_Lift();
        else
            gNo_Lift();
        pushed = mCells(followed);
        followed->gCopy_Current_to_MAR();
    }
    if (GetParam().bTo_Clean) {
        int16_t iStart = 0, iLift = 0, iAttempt = 0;
        ASSERT_TRUE(gbAttempt_Up(iStart, iLift, iAttempt));
        ASSERT_EQ(iLift, 2) << "the plan did not end the snatch";
        ASSERT_EQ(iAttempt, 1);
    }

    auto* fresh = new frmMarshal;
    fresh->lblMy_Task->setText("1");
    fresh->lblTask_Position->setText("1");
    fresh->gInitialize();
    fresh->gActivate();
    fresh->gCopy_Current_to_MAR();
    EXPECT_NE(mCells(followed), before) << "the decisions changed nothing in the grid";
    EXPECT_EQ(pushed, mCells(fresh)) << msDifferences(pushed, mCells(fresh));
    EXPECT_EQ(mCells(followed), mCells(fresh)) << msDifferences(mCells(followed), mCells(fresh));
    gUnload_Window(fresh);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, MarshalIncremental,
    ::testing::Values(FollowedGroup{"EightGoodLifts", "GGGGGGGG", 0},
                      FollowedGroup{"MixedDecisions", "GNNGNGGNNNGG", 0},
                      FollowedGroup{"LongerMix", "GGNGNGGNGGNGNGGNGGNGGN", 0},
                      FollowedGroup{"OneAthleteUpTwiceRunning", "GG", 80},
                      FollowedGroup{"SnatchToCleanAndJerk", "GGGGGGGGGGGGGGGGGGGGGGGG", 0, true, true},
                      FollowedGroup{"MixedSnatchToCleanAndJerk", "GNGGNNGGGNGNGGNGGGNNGGNG", 0, true, true}),
    [](const ::testing::TestParamInfo<FollowedGroup>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty::test
