// What the simple attempt board shows of the athlete up, by phase.

#include "attempt_boards/simple_board_content.h"

#include <gtest/gtest.h>

#include "attempt_boards/board_fixture.h"

namespace ty {
namespace {

using SimpleBoardContentTest = test::BoardTest;

// Statuses 1 to 3 read the snatch fields and 4 and 5 the clean-and-jerk fields. With 0 and 6 both
// texts are empty, but bShown stays true because the athlete is still there.
TEST_F(SimpleBoardContentTest, AttemptAndWeightFollowThePhase) {
    struct Case {
        int16_t iStatus;
        int16_t iSN_Attempt;
        float sngSN;
        int16_t iCJ_Attempt;
        float sngCJ;
        const char* sAttempt;
        const char* sWeight;
    };
    // Each row fills both lifts with different numbers, so taking the wrong lift shows. In the
    // first, status 5 passes over attempt 1 at 100 and gives "2nd" and "145 kg". A missing ordinal
    // doesn't suppress the weight: attempt 4 still gives "130 kg".
    const Case cases[] = {
        {5, 1, 100, 2, 145, "2nd", "145 kg"}, {4, 3, 100, 1, 130, "1st", "130 kg"},
        {2, 3, 101, 1, 130, "3rd", "101 kg"}, {1, 1, 90, 1, 130, "1st", "90 kg"},
        {3, 2, 95, 1, 130, "2nd", "95 kg"},   {0, 1, 90, 1, 130, "", ""},
        {6, 1, 90, 1, 130, "", ""},           {2, 2, -1, 1, 130, "2nd", "- kg"},
        {2, 2, 0, 1, 130, "2nd", " kg"},      {5, 0, 90, 0, 130, "", "130 kg"},
        {5, 1, 90, 4, 130, "", "130 kg"},
    };
    for (const Case& c : cases) {
        AthleteRecord r = gAthlete(7, "ALPHA");
        r.iSN_Next_Attempt = c.iSN_Attempt;
        r.sngSN_Requested_Weight = c.sngSN;
        r.iCJ_Next_Attempt = c.iCJ_Attempt;
        r.sngCJ_Requested_Weight = c.sngCJ;
        gSet_Group({r}, c.iStatus);
        const SimpleBoardContent s = gSimple_Board_Content();
        EXPECT_TRUE(s.bShown);
        EXPECT_EQ(s.sAttempt, c.sAttempt) << c.iStatus;
        EXPECT_EQ(s.sWeight, c.sWeight) << c.iStatus;
    }
}

TEST_F(SimpleBoardContentTest, TheAthleteUpFillsTheNamesTeamAndFlagCodes) {
    // Start number 0 is a real row here: only the number is blank, while the names, team and
    // nation code N0 are still filled in.
    AthleteRecord r = gAthlete(0, "OMEGA");
    r.sAltFlag = "OLY";
    gSet_Group({r, gAthlete(2, "BETA")}, 2);
    const SimpleBoardContent s = gSimple_Board_Content();
    EXPECT_EQ(s.sStart_Number, ""); // start number 0 shows blank
    EXPECT_EQ(s.sFamily_Name, "OMEGA");
    EXPECT_EQ(s.sGiven_Name, "Given OMEGA");
    EXPECT_EQ(s.sTeam, "Team OMEGA");
    EXPECT_EQ(s.sNation, "N0");
    EXPECT_EQ(s.sAltFlag, "OLY");
}

TEST_F(SimpleBoardContentTest, NothingWithoutAthletesOrOnceTheGroupHasFinished) {
    gSet_Group({}, 0);
    EXPECT_FALSE(gSimple_Board_Content().bShown);
    // It is the third clean-and-jerk result that empties the board, whatever its sign. Status 6
    // alone doesn't, as the phase table above shows.
    for (float sngResult : {145.0f, -145.0f, -1.0f}) {
        AthleteRecord r = gAthlete(3, "DONE");
        r.sngCJ_Result_3 = sngResult;
        gSet_Group({r}, 6);
        EXPECT_FALSE(gSimple_Board_Content().bShown) << sngResult;
    }
}

TEST_F(SimpleBoardContentTest, OrdinalsOfTheThreeAttempts) {
    EXPECT_EQ(gsAttempt_Ordinal(1), "1st");
    EXPECT_EQ(gsAttempt_Ordinal(2), "2nd");
    EXPECT_EQ(gsAttempt_Ordinal(3), "3rd");
    // Numbers outside 1 to 3 give an empty text, not an error, which the boards rely on when no
    // attempt is left.
    for (int16_t i : {0, 4, -1})
        EXPECT_EQ(gsAttempt_Ordinal(i), "");
}

} // namespace
} // namespace ty
