// A score board that follows a group decision by decision, changing only the cells that change,
// shows exactly what a board filled once with the final state shows: every cell's text, colours
// and font, in both orders.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "displays/flex_grid.h"
#include "displays/frm_score_board.h"
#include "displays_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/session_files.h"
#include "shell/task_slots.h"

namespace ty::test {
namespace {

struct DecisionRun {
    const char* sName;
    int16_t iTask;     // 6 lift order, 7 start-number order
    const char* sPlan; // one decision a character: G good lift, N no lift
};

class ScoreBoardIncremental : public DisplaysTest, public ::testing::WithParamInterface<DecisionRun> {
protected:
    static void mOpen_Group() {
        gCURRENT.clear();
        for (int16_t i = 1; i <= 9; ++i) {
            // Only declarations: the engine's tidy works out the next attempts and weights, as it
            // does for a group read from its file; it tidies only rows with a family name.
            AthleteRecord a = gAthlete(i, "ATHLETE" + std::to_string(i) + " Given");
            a.sFamily_Name = "ATHLETE" + std::to_string(i);
            a.sGiven_Name = "Given";
            a.sSex = "m";
            a.iSession = 7;
            a.sPlatform = "RED";
            a.sngSN1_Declaration = static_cast<float>(90 + (i * 5) % 17);
            a.sngCJ1_Declaration = a.sngSN1_Declaration + 25;
            a.iSN_Next_Attempt = 0;
            a.iCJ_Next_Attempt = 0;
            a.sngSN_Requested_Weight = 0;
            a.sngCJ_Requested_Weight = 0;
            gCURRENT.push_back(a);
        }
        giAthlete_Count = 9;
        giSession_Number = 7;
        gsSession_Platform = "RED";
        mPrepare_Session();
        gTidy_and_Sort_CURRENT();
    }

    // Every cell of the grid as the board shows it.
    static std::vector<std::string> mCells(QTableWidget* g) {
        std::vector<std::string> out;
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c) {
                if (g->isRowHidden(r) || g->isColumnHidden(c))
                    continue;
                out.push_back(std::to_string(r) + "," + std::to_string(c) + " '" + gsFlex_Text(g, r, c) +
                              "' " + std::to_string(glFlex_Cell_Text_Color(g, r, c)) + "/" +
                              std::to_string(glFlex_Cell_Back_Color(g, r, c)) + " " +
                              std::to_string(giFlex_Cell_Font_Size(g, r, c)) +
                              (gbFlex_Cell_Italic(g, r, c) ? "i" : ""));
            }
        return out;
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

    void mFill(frmScoreBoard* w) {
        if (w->giMy_Task() == 6)
            w->gCopy_Current_to_SBR();
        else
            w->gCopy_Current_to_SBS();
    }
};

TEST_P(ScoreBoardIncremental, FollowingEveryDecisionShowsWhatOneFillShows) {
    const DecisionRun& run = GetParam();
    giMy_Task = 0; // the decisions are recorded here, as on the master
    mOpen_Group();
    frmScoreBoard* followed = gNew_Score_Board(run.iTask, 1);
    followed->gActivate();
    mFill(followed);
    const std::vector<std::string> before = mCells(followed->grdSession);
    size_t nDecisions = 0;
    for (const char* p = run.sPlan; *p; ++p) {
        int16_t iStart = 0, iLift = 0, iAttempt = 0;
        if (!gbAttempt_Up(iStart, iLift, iAttempt))
            break;
        if (*p == 'G')
            gGood_Lift();
        else
            gNo_Lift();
        ++nDecisions;
        mFill(followed);
    }
    ASSERT_EQ(nDecisions, std::string(run.sPlan).size()) << "the plan outran the group";

    frmScoreBoard* fresh = gNew_Score_Board(run.iTask, 2);
    fresh->gActivate();
    mFill(fresh);
    EXPECT_NE(mCells(followed->grdSession), before) << "the decisions changed nothing on the board";
    EXPECT_EQ(mCells(followed->grdSession), mCells(fresh->grdSession))
        << msDifferences(mCells(followed->grdSession), mCells(fresh->grdSession));
    EXPECT_EQ(mCells(followed->grdPrevious), mCells(fresh->grdPrevious))
        << msDifferences(mCells(followed->grdPrevious), mCells(fresh->grdPrevious));
    EXPECT_EQ(followed->giNext_Lifter(), fresh->giNext_Lifter());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ScoreBoardIncremental,
    ::testing::Values(DecisionRun{"LiftOrderGoodLifts", 6, "GGGGGGGGGGGG"},
                      DecisionRun{"LiftOrderMixed", 6, "GNNGNGGNNNGGNG"},
                      DecisionRun{"LiftOrderWholeSnatch", 6, "GGNGNGGNGGNGNGGNGGNGGNGGNGN"},
                      DecisionRun{"StartOrderGoodLifts", 7, "GGGGGGGGGGGG"},
                      DecisionRun{"StartOrderMixed", 7, "GNNGNGGNNNGGNG"},
                      DecisionRun{"StartOrderIntoCleanAndJerk", 7, "GGNGNGGNGGNGNGGNGGNGGNGGNGNGGN"}),
    [](const ::testing::TestParamInfo<DecisionRun>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty::test
