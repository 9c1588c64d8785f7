/*
 * Checks how gTidy_and_Sort_CURRENT turns the raw attempt fields of a group into a lift order, and
 * how gSet_Status derives the phase of the session from them. The sort call fills next attempt,
 * requested weight, progressions and sort states, updates places, works out giCompetition_Status,
 * orders gCURRENT and adjusts the clock flag. The builders make athletes with weights and results;
 * mLoad_Group then puts them into the globals and has to run before the call. As sorting moves
 * rows, tests look athletes up by start number or compare the whole order.
 */
#include "engine/lift_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "support/recording_services.h"

namespace ty {
namespace {

// All athletes share sex, age group and category, so that they are ranked against each other. A
// weight left at 0 is an empty slot. Lot numbers rise with start numbers, number 1 having lot 21.
AthleteRecord mAthlete(int16_t iStart, const std::string& sFamily, float sngSN1 = 0, float sngCJ1 = 0) {
    AthleteRecord r;
    r.iSession = 1;
    r.iStart_Number = iStart;
    r.iLot = static_cast<int16_t>(iStart + 20);
    r.sFamily_Name = sFamily;
    r.sGiven_Name = "G";
    r.sDisplay_Name = sFamily + " G";
    r.sSex = "m";
    r.sAge_Group = "Sr.";
    r.sCategory = "81";
    r.sngSN1_Declaration = sngSN1;
    r.sngCJ1_Declaration = sngCJ1;
    return r;
}

// Results of a finished snatch: three results and best snatch.
void mSnatch_Done(AthleteRecord& r, float r1, float r2, float r3) {
    r.sngSN_Result_1 = r1;
    r.sngSN_Result_2 = r2;
    r.sngSN_Result_3 = r3;
    // A failed attempt is stored as the negative weight and one not taken as -1; the 0 keeps both
    // from becoming the best. 80, -82, -82 gives 80, three failures give 0.
    r.sngBest_Snatch = std::max({0.0f, r1, r2, r3});
}

// Run mSnatch_Done first: the total uses the best snatch and stays 0 if either lift has no good
// result. Best snatch 85 and clean and jerk results 100, 105, -110 give 85 + 105 = 190.
void mClean_Done(AthleteRecord& r, float r1, float r2, float r3) {
    r.sngCJ_Result_1 = r1;
    r.sngCJ_Result_2 = r2;
    r.sngCJ_Result_3 = r3;
    r.sngBest_CJ = std::max({0.0f, r1, r2, r3});
    r.sngTotal = r.sngBest_Snatch > 0 && r.sngBest_CJ > 0 ? r.sngBest_Snatch + r.sngBest_CJ : 0;
}

// Three non-zero results make the snatch count as finished although no attempt was made. The best
// snatch stays 0.
void mWithdraw_Snatch(AthleteRecord& r) {
    r.sSN_Status = "-";
    r.sngSN_Result_1 = r.sngSN_Result_2 = r.sngSN_Result_3 = -1;
}

// Loads a group as a session opening does: gCURRENT, gCOMBINED with the same athletes and
// one empty row, the athlete count.
void mLoad_Group(std::vector<AthleteRecord> athletes, bool bEmpty_Row = false) {
    gCURRENT = athletes;
    if (bEmpty_Row)
        gCURRENT.push_back(AthleteRecord{});
    gCOMBINED = athletes;
    gCOMBINED.push_back(AthleteRecord{});
    // Counts athletes only, never the empty row; the engine takes 0 to mean that there is nothing
    // to sort.
    giAthlete_Count = static_cast<int16_t>(athletes.size());
    giSession_Number = 1;
    gsSession_Platform = "RED";
}

// Blank rows are included and show up as 0, so their position is checked too.
std::vector<int16_t> mOrder() {
    std::vector<int16_t> order;
    for (const AthleteRecord& r : gCURRENT)
        order.push_back(r.iStart_Number);
    return order;
}

class LiftOrder : public ::testing::Test {
protected:
    test::RecordingServices fake;
    // The globals outlive a test, so each one starts from a full reset. The fake is built before
    // this and receives the calls the reset makes.
    void SetUp() override { gInitialize_Global_Variables(); }
};

TEST_F(LiftOrder, TidyDerivesNextAttemptRequestedWeightAndProgressions) {
    AthleteRecord first = mAthlete(1, "FIRST", 80);
    first.sngSN1_Change1 = 82;
    first.sngSN1_Change2 = 83; // the last non-empty slot wins
    AthleteRecord second = mAthlete(2, "SECOND", 80);
    second.sngSN_Result_1 = -80;
    second.sngSN2_Automatic = 80;
    second.sngSN2_Declaration = 84;
    second.sngSN2_Change1 = 0; // an empty slot between does not clear the one before
    second.sngSN2_Change2 = 85;
    // After good lifts of 90 and 93 the automatic weights are one higher, 91 and 94. The declared
    // 97 overrides 94.
    AthleteRecord third = mAthlete(3, "THIRD", 90);
    third.sngSN_Result_1 = 90;
    third.sngSN_Result_2 = 93;
    third.sngSN2_Automatic = 91;
    third.sngSN3_Automatic = 94;
    third.sngSN3_Declaration = 97;
    third.sngSN_Progression_2 = 3; // from when attempt 2 was up; stays
    mLoad_Group({first, second, third});
    gTidy_and_Sort_CURRENT();

    const AthleteRecord& a = gCURRENT[giCurrent_Row_Number(1)];
    EXPECT_EQ(a.iSN_Next_Attempt, 1);
    EXPECT_EQ(a.sngSN_Requested_Weight, 83);
    EXPECT_EQ(a.sngSN_Progression_2, 0);
    EXPECT_EQ(a.sngSN_Progression_3, 0);
    const AthleteRecord& b = gCURRENT[giCurrent_Row_Number(2)];
    EXPECT_EQ(b.iSN_Next_Attempt, 2);
    EXPECT_EQ(b.sngSN_Requested_Weight, 85);
    EXPECT_EQ(b.sngSN_Progression_2, 5); // 85 - |-80|
    const AthleteRecord& c = gCURRENT[giCurrent_Row_Number(3)];
    EXPECT_EQ(c.iSN_Next_Attempt, 3);
    EXPECT_EQ(c.sngSN_Requested_Weight, 97);
    EXPECT_EQ(c.sngSN_Progression_3, 4); // 97 - 93
    EXPECT_EQ(c.sngSN_Progression_2, 3);
    for (const AthleteRecord& r : gCURRENT) {
        // 1 means attempts are still to come in that lift, 0 an empty row and -1 a finished lift.
        EXPECT_EQ(r.iSN_Sort_Status, 1);
        EXPECT_EQ(r.iCJ_Next_Attempt, 1);
        EXPECT_EQ(r.iCJ_Sort_Status, 1);
    }
}

TEST_F(LiftOrder, TidyMarksAFinishedLiftAndKeepsItsProgressions) {
    AthleteRecord a = mAthlete(1, "DONE", 100, 120);
    // The failed 106 is a result too, so no attempt is open. The old requested weight 106 and next
    // attempt 3 set below must go to 0.
    mSnatch_Done(a, 100, 103, -106);
    a.sngSN_Progression_2 = 3;
    a.sngSN_Progression_3 = 3;
    a.sngSN_Requested_Weight = 106;
    a.iSN_Next_Attempt = 3;
    AthleteRecord b = mAthlete(2, "WAITING", 90, 110);
    mLoad_Group({a, b});
    gTidy_and_Sort_CURRENT();
    const AthleteRecord& done = gCURRENT[giCurrent_Row_Number(1)];
    EXPECT_EQ(done.iSN_Next_Attempt, 0);
    EXPECT_EQ(done.sngSN_Requested_Weight, 0);
    EXPECT_EQ(done.iSN_Sort_Status, -1);
    EXPECT_EQ(done.sngSN_Progression_2, 3);
    EXPECT_EQ(done.sngSN_Progression_3, 3);
    EXPECT_EQ(done.iCJ_Sort_Status, 1);
    EXPECT_EQ(done.sngCJ_Requested_Weight, 120);
}

// Each group is built so that one key, and only that key, decides between the two
// athletes; every later key, and the start number, would order them the other way.
TEST_F(LiftOrder, EachKeyOfTheLiftOrderDecidesItsOwnCase) {
    struct Case {
        const char* sKey;
        AthleteRecord a; // start number 1
        AthleteRecord b; // start number 2, lifts first
    };
    std::vector<Case> cases;
    {
        // Requested weight: the lighter bar first.
        AthleteRecord a = mAthlete(1, "A", 85), b = mAthlete(2, "B", 80);
        cases.push_back({"requested weight", a, b});
    }
    {
        // Next attempt: at the same weight the earlier attempt first, though A has the
        // larger progression.
        AthleteRecord a = mAthlete(1, "A", 85), b = mAthlete(2, "B", 90);
        // Both ask for 90, A for attempt 2 and B for attempt 1. A's progression of 90 - 85 = 5
        // would win if it were compared first.
        a.sngSN_Result_1 = 85;
        a.sngSN2_Automatic = 86;
        a.sngSN2_Declaration = 90;
        cases.push_back({"next attempt", a, b});
    }
    {
        // Progression to attempt 3: larger first, though A's progression to attempt 2 is larger.
        AthleteRecord a = mAthlete(1, "A", 90), b = mAthlete(2, "B", 90);
        // Both ask for 100 at attempt 3. A adds 100 - 96 = 4 and B adds 100 - 92 = 8, so B goes
        // first; progression 2, at 6 against 2, would favour A.
        a.sngSN_Result_1 = 90;
        a.sngSN_Result_2 = 96;
        a.sngSN2_Automatic = 91;
        a.sngSN3_Automatic = 97;
        a.sngSN3_Declaration = 100;
        a.sngSN_Progression_2 = 6;
        b.sngSN_Result_1 = 90;
        b.sngSN_Result_2 = 92;
        b.sngSN2_Automatic = 91;
        b.sngSN3_Automatic = 93;
        b.sngSN3_Declaration = 100;
        b.sngSN_Progression_2 = 2;
        cases.push_back({"progression 3", a, b});
    }
    {
        // Progression to attempt 2: larger first.
        AthleteRecord a = mAthlete(1, "A", 98), b = mAthlete(2, "B", 95);
        // Both ask for 100 at attempt 2. A adds 2 and B adds 5.
        a.sngSN_Result_1 = 98;
        a.sngSN2_Automatic = 99;
        a.sngSN2_Declaration = 100;
        b.sngSN_Result_1 = 95;
        b.sngSN2_Automatic = 96;
        b.sngSN2_Declaration = 100;
        cases.push_back({"progression 2", a, b});
    }
    {
        // Start number: everything else equal, the smaller start number first. Here A is
        // the one that lifts first, so swap roles: "b" holds start number 1.
        AthleteRecord a = mAthlete(2, "A", 100), b = mAthlete(1, "B", 100);
        cases.push_back({"start number", a, b});
    }
    for (const Case& c : cases) {
        // a stands first in the array, so only the key can bring b to the front.
        mLoad_Group({c.a, c.b});
        gTidy_and_Sort_CURRENT();
        EXPECT_EQ(gCURRENT[0].iStart_Number, c.b.iStart_Number) << c.sKey;
        EXPECT_EQ(gCURRENT[1].iStart_Number, c.a.iStart_Number) << c.sKey;
        // Reversed input gives the same order.
        mLoad_Group({c.b, c.a});
        gTidy_and_Sort_CURRENT();
        EXPECT_EQ(gCURRENT[0].iStart_Number, c.b.iStart_Number) << c.sKey << " reversed";
    }
}

TEST_F(LiftOrder, CleanAndJerkKeysUseTheCleanAndJerkFields) {
    // Both have finished the snatch, misses included, so the clean and jerk opener decides: 110
    // before 120.
    AthleteRecord a = mAthlete(1, "A", 80, 120), b = mAthlete(2, "B", 80, 110);
    mSnatch_Done(a, 80, 82, 84);
    mSnatch_Done(b, 80, -82, -82);
    // Snatch fields left over that would order them the other way round.
    b.sngSN_Requested_Weight = 200;
    mLoad_Group({a, b});
    gTidy_and_Sort_CURRENT();
    EXPECT_EQ(giCompetition_Status, 4);
    EXPECT_EQ(mOrder(), (std::vector<int16_t>{2, 1}));
}

TEST_F(LiftOrder, StatusOfEachPhase) {
    // Status 1 is before the first snatch, 2 during the snatch, 4 once each snatch is finished, 5
    // during the clean and jerk and 6 when all is done.
    struct Case {
        const char* sName;
        std::vector<AthleteRecord> group;
        int16_t iStatus;
    };
    AthleteRecord fresh1 = mAthlete(1, "A", 80, 100), fresh2 = mAthlete(2, "B", 85, 105);
    AthleteRecord begun = fresh1;
    begun.sngSN_Result_1 = 80;
    AthleteRecord snatched1 = fresh1, snatched2 = fresh2;
    mSnatch_Done(snatched1, 80, 83, -86);
    mSnatch_Done(snatched2, 85, -1, -1);
    AthleteRecord withdrawn1 = fresh1, withdrawn2 = fresh2;
    mWithdraw_Snatch(withdrawn1);
    mWithdraw_Snatch(withdrawn2);
    AthleteRecord cleaning = snatched1;
    cleaning.sngCJ_Result_1 = -100;
    AthleteRecord done1 = snatched1, done2 = snatched2;
    mClean_Done(done1, 100, 103, 105);
    mClean_Done(done2, -1, -1, -1);
    const Case cases[] = {
        {"nobody has lifted", {fresh1, fresh2}, 1},
        {"one snatch taken", {begun, fresh2}, 2},
        {"snatch finished by one only", {snatched1, fresh2}, 2},
        {"snatch finished by all", {snatched1, snatched2}, 4},
        {"everyone withdrew from the snatch before lifting", {withdrawn1, withdrawn2}, 4},
        {"clean and jerk under way", {cleaning, snatched2}, 5},
        {"all lifts finished", {done1, done2}, 6},
    };
    for (const Case& c : cases) {
        // The empty row is added to show that a blank record, which has no results, does not hold
        // back the status.
        mLoad_Group(c.group, true);
        gTidy_and_Sort_CURRENT();
        EXPECT_EQ(giCompetition_Status, c.iStatus) << c.sName;
    }
}

TEST_F(LiftOrder, NoAthletesIsStatusZeroAndNothingIsSortedOrPlaced) {
    gTidy_and_Sort_CURRENT();
    EXPECT_EQ(giCompetition_Status, 0);

    // Rows present but no session open for the engine (count 0): nothing moves.
    AthleteRecord a = mAthlete(1, "A", 90), b = mAthlete(2, "B", 80);
    a.iSnatch_Place = 7;
    mLoad_Group({a, b});
    // Overrides the 2 that mLoad_Group has just set. The odd place 7, status 2 and the clock flag
    // are markers: only the status may change.
    giAthlete_Count = 0;
    giCompetition_Status = 2;
    gbClock_Is_Attempt_Clock = true;
    gTidy_and_Sort_CURRENT();
    EXPECT_EQ(giCompetition_Status, 0);
    EXPECT_EQ(mOrder(), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(gCURRENT[0].iSnatch_Place, 7);
    EXPECT_EQ(gCURRENT[0].sngSN_Requested_Weight, 0); // not tidied
    EXPECT_TRUE(gbClock_Is_Attempt_Clock);
}

TEST_F(LiftOrder, SingleRowGroupGetsItsStatusButNoReorder) {
    AthleteRecord a = mAthlete(1, "A", 90);
    a.sngSN_Result_1 = 90;
    a.sngSN2_Automatic = 91;
    mLoad_Group({a});
    gTidy_and_Sort_CURRENT();
    EXPECT_EQ(giCompetition_Status, 2);
    EXPECT_EQ(gCURRENT.size(), 1u);
    EXPECT_EQ(gCURRENT[0].iSN_Next_Attempt, 2);

    // These start without values, so the call has to write all four. With one row there is nothing
    // to sort and each comes back as -1.
    int16_t i1, i2, j1, j2;
    mSort_Athletes_by_Lift_Sort_Key(gCURRENT, i1, i2, j1, j2, false);
    EXPECT_EQ(i1, -1);
    EXPECT_EQ(i2, -1);
    EXPECT_EQ(j1, -1);
    EXPECT_EQ(j2, -1);
}

TEST_F(LiftOrder, DuringTheSnatchFinishedAthletesFollowInCleanAndJerkOrder) {
    // Athletes 1 and 2 have finished the snatch; 3 and 4 are still snatching.
    AthleteRecord a = mAthlete(1, "A", 80, 130), b = mAthlete(2, "B", 80, 110);
    mSnatch_Done(a, 80, 83, 85);
    mSnatch_Done(b, 80, 82, -84);
    AthleteRecord c = mAthlete(3, "C", 84, 105), d = mAthlete(4, "D", 82, 100);
    // The good 84 makes athlete 3 ask for 85 at attempt 2, which puts him behind athlete 4's
    // opener of 82.
    c.sngSN_Result_1 = 84;
    c.sngSN2_Automatic = 85;
    mLoad_Group({a, b, c, d}, true);
    gTidy_and_Sort_CURRENT();
    EXPECT_EQ(giCompetition_Status, 2);
    // Still to snatch: 4 (82) then 3 (85); empty row; finished: 2 (CJ 110) then 1 (CJ 130).
    EXPECT_EQ(mOrder(), (std::vector<int16_t>{4, 3, 0, 2, 1}));
    // State 0 lies between 1, still snatching, and -1, finished, which is why the blank row
    // separates the two parts.
    EXPECT_EQ(gCURRENT[2].iSN_Sort_Status, 0);
    EXPECT_EQ(gCURRENT[2].iCJ_Sort_Status, 0);

    int16_t i1, i2, j1, j2;
    mSort_Athletes_by_Lift_Sort_Key(gCURRENT, i1, i2, j1, j2, false);
    // First and last row of those still snatching, then first and last of the finished ones. Row
    // 2, the blank one, belongs to neither.
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(i2, 1);
    EXPECT_EQ(j1, 3);
    EXPECT_EQ(j2, 4);
}

TEST_F(LiftOrder, CleanAndJerkUnderWayPutsTheFinishedInTotalOrder) {
    AthleteRecord a = mAthlete(1, "A", 80, 100), b = mAthlete(2, "B", 80, 100), c = mAthlete(3, "C", 80, 100),
                  d = mAthlete(4, "D", 80, 120);
    mSnatch_Done(a, 80, 83, 85);
    mSnatch_Done(b, 80, 82, 90);
    mSnatch_Done(c, 80, 82, 84);
    mSnatch_Done(d, 80, 82, 84);
    mClean_Done(a, 100, 105, -110); // total 190
    mClean_Done(b, 100, 105, 110);  // total 200
    c.sngCJ_Result_1 = 100;         // still lifting
    c.sngCJ2_Automatic = 101;
    mLoad_Group({a, b, c, d}, true);
    gTidy_and_Sort_CURRENT();
    EXPECT_EQ(giCompetition_Status, 5);
    // Still lifting are 3, asking for 101, and 4, opening at 120. After the blank row come the
    // finished, 200 before 190.
    EXPECT_EQ(mOrder(), (std::vector<int16_t>{3, 4, 0, 2, 1}));
    EXPECT_TRUE(gbClock_Is_Attempt_Clock);

    // The last lift: complete, everyone in total order, the clock no longer an attempt clock.
    gCURRENT[0].sngCJ_Result_2 = 101;
    gCURRENT[0].sngCJ_Result_3 = 103;
    gCURRENT[0].sngBest_CJ = 103;
    gCURRENT[0].sngTotal = 187;
    gCURRENT[1].sngCJ_Result_1 = gCURRENT[1].sngCJ_Result_2 = gCURRENT[1].sngCJ_Result_3 = -120;
    gTidy_and_Sort_CURRENT();
    EXPECT_EQ(giCompetition_Status, 6);
    EXPECT_FALSE(gbClock_Is_Attempt_Clock);
    // 2 (200), 1 (190), 3 (187), 4 (no total), then the empty row, whose sort state is 0.
    EXPECT_EQ(mOrder(), (std::vector<int16_t>{0, 2, 1, 3, 4}));
}

TEST_F(LiftOrder, PlacesAreBroughtUpToDateBeforeTheSort) {
    AthleteRecord a = mAthlete(1, "A", 80, 100), b = mAthlete(2, "B", 80, 100);
    mSnatch_Done(a, 80, 83, 85);
    mSnatch_Done(b, 80, 82, 90);
    mLoad_Group({a, b});
    gTidy_and_Sort_CURRENT();
    EXPECT_EQ(gCURRENT[giCurrent_Row_Number(1)].iSnatch_Place, 2);
    EXPECT_EQ(gCURRENT[giCurrent_Row_Number(2)].iSnatch_Place, 1);
}

TEST_F(LiftOrder, ClockRulesFlagFollowsThePhase) {
    AthleteRecord fresh = mAthlete(1, "A", 80, 100), other = mAthlete(2, "B", 85, 105);
    // While nobody has lifted, a set time above 2:00 clears the flag and takes the athlete off the
    // clock. At 2:00 or less an athlete on the clock sets the flag; with nobody there it keeps its
    // old value.
    struct Case {
        const char* sName;
        int16_t iSet_Minutes, iSet_Seconds, iOn_Clock;
        bool bFlag_Before;
        bool bFlag_After;
        int16_t iOn_Clock_After;
    };
    const Case cases[] = {
        {"set time 3:00 clears the athlete on the clock", 3, 0, 5, true, false, 0},
        {"set time 2:01 is above 2:00", 2, 1, 5, true, false, 0},
        {"set time 2:00 keeps the athlete on the clock", 2, 0, 5, false, true, 5},
        {"1:00 and nobody on the clock leaves the flag set", 1, 0, 0, true, true, 0},
        {"1:00 and nobody on the clock leaves the flag clear", 1, 0, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        mLoad_Group({fresh, other});
        giClock_Set_Minutes = c.iSet_Minutes;
        giClock_Set_Seconds = c.iSet_Seconds;
        giAthlete_on_Clock = c.iOn_Clock;
        gbClock_Is_Attempt_Clock = c.bFlag_Before;
        gTidy_and_Sort_CURRENT();
        ASSERT_EQ(giCompetition_Status, 1);
        EXPECT_EQ(gbClock_Is_Attempt_Clock, c.bFlag_After) << c.sName;
        EXPECT_EQ(giAthlete_on_Clock, c.iOn_Clock_After) << c.sName;
    }
    // Status 2 sets the flag whatever the set time.
    AthleteRecord begun = fresh;
    begun.sngSN_Result_1 = 80;
    mLoad_Group({begun, other});
    giClock_Set_Minutes = 10;
    gbClock_Is_Attempt_Clock = false;
    gTidy_and_Sort_CURRENT();
    EXPECT_EQ(giCompetition_Status, 2);
    EXPECT_TRUE(gbClock_Is_Attempt_Clock);
}

TEST_F(LiftOrder, StatusReportsTheOpenSessionsProgress) {
    AthleteRecord fresh = mAthlete(1, "A", 80, 100), done = mAthlete(2, "B", 80, 100);
    mSnatch_Done(done, 80, -1, -1);
    mClean_Done(done, 100, -1, -1);
    struct Case {
        const char* sName;
        std::vector<AthleteRecord> group;
        bool bComplete, bNot_Started;
    };
    const Case cases[] = {
        {"not started", {fresh}, false, true},
        {"under way", {fresh, done}, false, false},
        {"complete", {done}, true, false},
    };
    for (const Case& c : cases) {
        // gSet_Status puts the session into the blank entry of an emptied list, so the size stays
        // 1. Without this the entry of the case before would still be there.
        gEmpty_Array(gSession_Status_Table);
        mLoad_Group(c.group);
        gSet_Status();
        ASSERT_EQ(gSession_Status_Table.size(), 1u) << c.sName;
        EXPECT_EQ(gSession_Status_Table[0], (SessionStatus{1, "RED", true, c.bComplete, c.bNot_Started}))
            << c.sName;
    }
    // No athletes: the list is not touched.
    gEmpty_Array(gSession_Status_Table);
    gCURRENT = {AthleteRecord{}};
    giAthlete_Count = 0;
    gSet_Status();
    EXPECT_EQ(gSession_Status_Table[0], SessionStatus{});
}

TEST_F(LiftOrder, SetStatusDerivesSortStatesOfNamedRowsOnly) {
    AthleteRecord a = mAthlete(1, "A", 80, 100);
    mSnatch_Done(a, 80, -1, -1);
    AthleteRecord unnamed;
    unnamed.iSN_Sort_Status = 5;
    gCURRENT = {a, unnamed};
    giAthlete_Count = 1;
    gSet_Status();
    EXPECT_EQ(giCompetition_Status, 4);
    EXPECT_EQ(gCURRENT[0].iSN_Sort_Status, -1);
    EXPECT_EQ(gCURRENT[0].iCJ_Sort_Status, 1);
    EXPECT_EQ(gCURRENT[1].iSN_Sort_Status, 5);
}

TEST_F(LiftOrder, ResetSortStatusForClean) {
    AthleteRecord a = mAthlete(1, "A"), b = mAthlete(2, "B"), empty;
    mClean_Done(b, 100, -1, -1);
    // Deliberately wrong: without clean and jerk results the state must come back as 1.
    a.iCJ_Sort_Status = -1;
    empty.iCJ_Sort_Status = 7;
    gCURRENT = {a, b, empty};
    gReset_Sort_Status_for_Clean();
    EXPECT_EQ(gCURRENT[0].iCJ_Sort_Status, 1);
    EXPECT_EQ(gCURRENT[1].iCJ_Sort_Status, -1);
    EXPECT_EQ(gCURRENT[2].iCJ_Sort_Status, 7);
}

TEST_F(LiftOrder, FullGroupOfFiftyIsInLiftOrder) {
    std::vector<AthleteRecord> group;
    for (int16_t i = 1; i <= 50; ++i) {
        // The weights run from 60 to 99 and repeat after 40 athletes: 1 and 41 both open at 67, so
        // the start number has to decide.
        AthleteRecord r = mAthlete(i, "N" + std::to_string(i), static_cast<float>(60 + (i * 7) % 40));
        // Every third athlete has made his opener and asks for one kilogram more: number 3 opened
        // at 81 and wants 82 at attempt 2.
        if (i % 3 == 0) {
            r.sngSN_Result_1 = r.sngSN1_Declaration;
            r.sngSN2_Automatic = r.sngSN1_Declaration + 1;
        }
        group.push_back(r);
    }
    mLoad_Group(group, true);
    gTidy_and_Sort_CURRENT();
    ASSERT_EQ(gCURRENT.size(), 51u);
    EXPECT_EQ(gCURRENT.back().iStart_Number, 0);
    // Compares neighbours up to the last athlete and leaves out the blank row at the end.
    for (size_t i = 1; i + 1 < gCURRENT.size(); ++i) {
        const AthleteRecord &p = gCURRENT[i - 1], &q = gCURRENT[i];
        // Strictly ordered, as start numbers differ. Progression 3 is not compared because nobody
        // has reached attempt 3.
        ASSERT_TRUE(
            p.sngSN_Requested_Weight < q.sngSN_Requested_Weight ||
            (p.sngSN_Requested_Weight == q.sngSN_Requested_Weight &&
             (p.iSN_Next_Attempt < q.iSN_Next_Attempt ||
              (p.iSN_Next_Attempt == q.iSN_Next_Attempt &&
               (p.sngSN_Progression_2 > q.sngSN_Progression_2 ||
                (p.sngSN_Progression_2 == q.sngSN_Progression_2 && p.iStart_Number < q.iStart_Number))))))
            << "rows " << i - 1 << " and " << i;
    }
}

} // namespace
} // namespace ty
