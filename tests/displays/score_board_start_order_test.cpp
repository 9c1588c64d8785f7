// A start-number score board on a client station follows a group through its whole snatch, or
// through the whole competition, from the items the master sends: after every decision, held and
// once the hold is over, each athlete of the group shows once in ascending start number, and no
// athlete row is empty. The client's group ends with an empty record, which the lift order moves
// in among the athletes as soon as one of them has finished a lift, and to the top once all have.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "displays/flex_grid.h"
#include "displays/frm_score_board.h"
#include "displays_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/lift_sequence.h"
#include "engine/session_files.h"
#include "network/client_dispatcher.h"
#include "network/message_frame.h"
#include "shell/display_push.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/task_slots.h"

namespace ty::test {
namespace {

// One item of the master's stream: tag and payload.
using Item = std::pair<std::string, std::string>;

struct GroupRun {
    const char* sName;
    int16_t iAthletes;
    int iNo_Lift_Every; // every k-th decision is a no lift
    int16_t iLast_Lift; // 1: the snatch only; 2: the clean and jerk too
};

void PrintTo(const GroupRun& run, std::ostream* os) {
    *os << run.sName;
}

class ScoreBoardStartOrder : public DisplaysTest, public ::testing::WithParamInterface<GroupRun> {
protected:
    static std::string msName(int16_t iStart) { return "ATHLETE" + std::to_string(iStart) + " Given"; }

    // The group the master opens: openers spread so that the lift order mixes the start numbers.
    static void mOpen_Group_on_Master(int16_t n) {
        gCURRENT.clear();
        for (int16_t i = 1; i <= n; ++i) {
            AthleteRecord a = gAthlete(i, msName(i));
            a.sFamily_Name = "ATHLETE" + std::to_string(i);
            a.sGiven_Name = "Given";
            a.sSex = "m";
            a.iSession = 7;
            a.sPlatform = "RED";
            a.sngSN1_Declaration = static_cast<float>(80 + (i * 7) % 13);
            a.sngCJ1_Declaration = a.sngSN1_Declaration + 25;
            a.iSN_Next_Attempt = 0;
            a.iCJ_Next_Attempt = 0;
            a.sngSN_Requested_Weight = 0;
            a.sngCJ_Requested_Weight = 0;
            gCURRENT.push_back(a);
        }
        giAthlete_Count = n;
        giSession_Number = 7;
        gsSession_Platform = "RED";
        mPrepare_Session();
        gTidy_and_Sort_CURRENT();
    }

    // The session as the master sends it to a station that joins.
    static std::vector<Item> mSession_Items() {
        std::vector<Item> items{{"[SNW]", gsNet_Integer(giSession_Number) + ":" + gsSession_Platform}};
        for (const AthleteRecord& a : gCOMBINED) {
            if (a.sDisplay_Name.empty())
                continue;
            std::string sLine;
            gWrite_Athlete_Data_to_String(a, sLine);
            items.emplace_back("[AIN]", sLine);
        }
        items.emplace_back("[ASC]", "");
        return items;
    }

    // Runs the lifts up to iLast_Lift on the master's engine and returns, decision by decision,
    // the items every station receives: the last lifters, the athlete as recorded, the new
    // history row.
    std::vector<std::vector<Item>> mRun_Lifts_on_Master(int iNo_Lift_Every, int16_t iLast_Lift) {
        std::vector<std::vector<Item>> decisions;
        gServices.gTLY_Transmit_Attempt_Taken = [&decisions] {
            decisions.back().emplace_back("[LAT]", gsNet_Integer(giLast_Snatch_Lifter) + ":" +
                                                       gsNet_Integer(giLast_Clean_Lifter));
        };
        gServices.gTLY_Transmit_Athlete_to_All_Clients = [&decisions](int16_t iRow) {
            std::string sLine;
            gWrite_Athlete_Data_to_String(gCURRENT.at(static_cast<size_t>(iRow)), sLine);
            decisions.back().emplace_back("[AIU]", sLine);
        };
        gServices.gTLY_Transmit_Sequence_Update = [&decisions] {
            decisions.back().emplace_back("[USQ]", gsLift_Sequence_to_String(gLift_Sequence.back()));
        };
        int16_t iStart = 0, iLift = 0, iAttempt = 0;
        while (gbAttempt_Up(iStart, iLift, iAttempt) && iLift <= iLast_Lift) {
            decisions.emplace_back();
            if ((decisions.size() % static_cast<size_t>(iNo_Lift_Every)) == 0)
                gNo_Lift();
            else
                gGood_Lift();
        }
        fake.gInstall();
        return decisions;
    }

    static void mSend(const Item& item) {
        std::string sData = item.second;
        mProcess_Item_from_TLY(item.first, sData);
    }

    // What the board shows: the start number and name of every athlete row, top to bottom, and
    // the failures found (an empty athlete row, a name that is not its number's, a row out of
    // order, a start number shown twice or not at all).
    static std::string msBoard_Faults(frmScoreBoard* w, int16_t n) {
        std::string sFaults;
        QTableWidget* g = w->grdSession;
        if (g->rowCount() != 2 * n + 1)
            sFaults += " rows " + std::to_string(g->rowCount());
        std::map<int, int> shown;
        int iPrevious = 0;
        for (int r = 1; r < g->rowCount(); r += 2) {
            const std::string sNumber = gsFlex_Text(g, r, 1);
            const std::string sName = gsFlex_Text(g, r, 2);
            if (sNumber.empty() || sName.empty()) {
                sFaults += " empty row " + std::to_string(r);
                continue;
            }
            const int iStart = std::stoi(sNumber);
            ++shown[iStart];
            if (sName != msName(static_cast<int16_t>(iStart)))
                sFaults += " row " + std::to_string(r) + " shows " + sName + " under " + sNumber;
            if (iStart <= iPrevious)
                sFaults += " " + sNumber + " after " + std::to_string(iPrevious);
            iPrevious = iStart;
        }
        for (int16_t s = 1; s <= n; ++s)
            if (shown[s] != 1)
                sFaults += " number " + std::to_string(s) + " shown " + std::to_string(shown[s]) + " times";
        return sFaults;
    }
};

TEST_P(ScoreBoardStartOrder, EveryDecisionShowsEachAthleteOnce) {
    const GroupRun& run = GetParam();
    const int16_t iStatus_at_End = run.iLast_Lift == 1 ? 4 : 6;
    giMy_Task = 0;
    mOpen_Group_on_Master(run.iAthletes);
    const std::vector<Item> session = mSession_Items();
    const std::vector<std::vector<Item>> decisions = mRun_Lifts_on_Master(run.iNo_Lift_Every, run.iLast_Lift);
    ASSERT_EQ(decisions.size(), static_cast<size_t>(3 * run.iLast_Lift * run.iAthletes))
        << "three attempts of each lift each";
    ASSERT_EQ(giCompetition_Status, iStatus_at_End) << "the master finished the lifts";

    // Now a client station whose role is the start-number board, holding no session yet.
    gInitialize_Global_Variables();
    gsData_Folder = gsFolder();
    giMy_Task = 7;
    gbTLY_Connected = true;
    gServices.gStart_Delay_Timer = [] { gStart_Delay_Timer(); };
    gServices.gUpdate_SBS_ATT = [] { gUpdate_SBS_ATT(); };
    frmScoreBoard* w = gNew_Score_Board(7, 0);
    w->gActivate();
    for (const Item& item : session)
        mSend(item);
    ASSERT_EQ(giAthlete_Count, run.iAthletes);
    EXPECT_EQ(msBoard_Faults(w, run.iAthletes), "") << "the session as sent";

    for (size_t d = 0; d < decisions.size(); ++d) {
        for (const Item& item : decisions[d])
            mSend(item);
        EXPECT_FALSE(gbBoard_Delay_Elapsed) << "decision " << d + 1 << " starts the hold";
        EXPECT_EQ(msBoard_Faults(w, run.iAthletes), "") << "held after decision " << d + 1;
        gfrmTimers().tmrBoard_Change_Delay_Timer();
        EXPECT_EQ(msBoard_Faults(w, run.iAthletes), "")
            << "after decision " << d + 1 << " of " << decisions.size();
        // The first decision that goes wrong tells the story; the later ones repeat it.
        if (HasFailure())
            break;
    }
    EXPECT_EQ(giCompetition_Status, iStatus_at_End) << "the station followed the master to the end";
    // The board followed the decisions: every athlete's last attempt of each lift lifted shows.
    for (int r = 1; r < w->grdSession->rowCount(); r += 2) {
        EXPECT_NE(gsFlex_Text(w->grdSession, r, 12), "") << "third snatch, row " << r;
        EXPECT_EQ(gsFlex_Text(w->grdSession, r, 18) != "", run.iLast_Lift == 2)
            << "third clean and jerk, row " << r;
    }
    EXPECT_TRUE(boxes.empty());
    gStop_Board_Change_Delay();
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ScoreBoardStartOrder,
    ::testing::Values(GroupRun{"TwoAthletesSnatch", 2, 3, 1}, GroupRun{"SevenAthletesSnatch", 7, 4, 1},
                      GroupRun{"FiftyAthletesSnatch", 50, 3, 1}, GroupRun{"TwoAthletesCompetition", 2, 4, 2},
                      GroupRun{"SevenAthletesCompetition", 7, 3, 2}),
    [](const ::testing::TestParamInfo<GroupRun>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty::test
