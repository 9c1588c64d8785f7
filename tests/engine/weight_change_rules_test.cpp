/*
 * Exercises the rules that accept or refuse a requested barbell weight, and the calculation of the
 * lowest weight the order of calling still permits. A request reads the athlete's row and the
 * clock globals and takes that lowest weight as an in-out argument; on refusal it leaves there the
 * minimum that the warning text then quotes. The lowest weight itself is worked out from the last
 * record of the lift sequence. Since all of this lives in globals, the fixture rebuilds them
 * before a test, and the tests then change only the cells their rule depends on.
 */
#include "engine/weight_change_rules.h"

#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "support/recording_services.h"

namespace ty {
namespace {

// Two athletes: A (start 5) in row 0, B (start 12) in row 1. Nobody is on the clock.
class WeightChangeRules : public ::testing::Test {
protected:
    void SetUp() override {
        gInitialize_Global_Variables();
        // Three rows for two athletes: row 2 stays blank, and row 7, used further down, lies
        // outside the vector.
        gCURRENT.assign(3, AthleteRecord{});
        AthleteRecord& a = gCURRENT[0];
        a.iStart_Number = 5;
        a.sFamily_Name = "ALPHA";
        a.sDisplay_Name = "ALPHA Ann";
        a.sngStart_Total = 180;
        a.sngMinimum_Weight = 26;
        a.sngSN1_Declaration = 80;
        a.sngCJ1_Declaration = 100;
        a.iSN_Next_Attempt = 1;
        a.iCJ_Next_Attempt = 1;
        AthleteRecord& b = gCURRENT[1];
        b.iStart_Number = 12;
        b.sFamily_Name = "BRAVO";
        b.sDisplay_Name = "BRAVO Bea";
        giAthlete_Count = 2;
        giCompetition_Status = 2;
    }
    // A's attempt clock, set to 1:00, with the given time left.
    void mPut_A_on_Clock(int16_t iMinutes, int16_t iSeconds, float sngWeight) {
        // The clock rules work from set time less time left, so 0:29 left of 1:00 means 31 seconds
        // used. A is identified by start number 5, not by row.
        gbClock_Is_Attempt_Clock = true;
        giAthlete_on_Clock = 5;
        gsngWeight_on_Clock = sngWeight;
        giClock_Set_Minutes = 1;
        giClock_Set_Seconds = 0;
        giClock_Minutes = iMinutes;
        giClock_Seconds = iSeconds;
    }
    // Takes a row index, not a start number. The caller's m goes in as the order-of-calling
    // minimum and may come back changed, so tests set it again before a further request that
    // should not inherit it. The code starts at -99 to keep an unwritten result from passing as a
    // plausible one.
    int16_t mRequest(int16_t iRow, int16_t iLift, int16_t iAttempt, int16_t iSlot, float w, float& m) {
        int16_t iCode = -99;
        gBarbell_Weight_Change_Request(iRow, iLift, iAttempt, iSlot, w, m, iCode);
        return iCode;
    }
    // Builds a sequence whose second record is the latest attempt. The earlier one at 60 is there
    // to show that the minimum comes from the last record and not the first.
    static void mLast_Lift(int16_t iStart, int16_t iLift, int16_t iAttempt, float w, float p2, float p3,
                           bool bGood) {
        gLift_Sequence.assign(2, LiftSequenceRecord{});
        gLift_Sequence[0] = {1, 1, 1, 1, 60, 0, 0, 0, 0, true};
        gLift_Sequence[1] = {iStart, 3, iLift, iAttempt, w, p2, p3, 0, 0, bGood};
    }
    test::RecordingServices fake;
};

// A request can break several rules, but only one code is returned. Most refused cases therefore
// also break a later rule, so the code shows which check runs first: declaration time, final call,
// automatic weight, clock weight, order of calling, start total, minimum barbell weight.
TEST_F(WeightChangeRules, EachRuleInItsOrderWithItsMinimumAndText) {
    struct Case {
        const char* sWhat;
        std::function<void()> setUp;
        int16_t iRow, iLift, iAttempt, iSlot;
        float sngWeight, sngMinimum_In;
        int16_t iCode;
        float sngMinimum_Out;
        const char* sText;
    };
    // Worked example for the start total: 200 less the clean and jerk opener of 115 leaves 85, so
    // 84 is refused although it is also under the barbell minimum of 90. In the last case 120 less
    // 100 leaves only 20, so 25 passes that rule and then fails against 26.
    const Case cases[] = {
        {"accepted", [] {}, 0, 1, 1, 2, 82, 0, wcwAccepted, 0, ""},
        {"declaration after 31 s on his clock, also below automatic",
         [this] {
             mPut_A_on_Clock(0, 29, 90);
             gCURRENT[0].sngSN2_Automatic = 101;
         },
         0, 1, 2, 1, 95, 0, wcwDeclaration_Too_Late, 0, "Declaration must be within the first 30 seconds!!"},
        {"change with 0:29 left on his clock, also below automatic",
         [this] {
             mPut_A_on_Clock(0, 29, 90);
             gCURRENT[0].sngSN2_Automatic = 101;
         },
         0, 1, 2, 2, 95, 0, wcwChange_After_Final_Call, 0,
         "Cannot change the Barbell Weight after the final call!!"},
        {"below the automatic weight, also below the caller's minimum",
         [] { gCURRENT[0].sngSN2_Automatic = 101; }, 0, 1, 2, 1, 100, 110, wcwBelow_Automatic, 110,
         "Cannot be less weight than automatic."},
        {"below the weight his clock started at, also below the start total",
         [this] {
             mPut_A_on_Clock(0, 50, 105);
             gCURRENT[0].sngStart_Total = 300;
         },
         0, 1, 1, 2, 104, 0, wcwClock_Has_Begun, 105,
         "Clock has begun on Athlete.  Cannot lower Barbell Weight to less than 105kg !!"},
        {"order of calling, also below the start total", [] { gCURRENT[0].sngStart_Total = 300; }, 0, 1, 1, 2,
         100, 101, wcwOrder_of_Calling, 101,
         "This would violate the order of calling rule.  Cannot lower Barbell Weight to less than 101kg !!"},
        {"start total, also below the minimum barbell weight",
         [] {
             gCURRENT[0].sngStart_Total = 200;
             gCURRENT[0].sngCJ1_Declaration = 115;
             gCURRENT[0].sngMinimum_Weight = 90;
         },
         0, 1, 1, 1, 84, 0, wcwBelow_Start_Total, 85,
         "The minimum start weight for this athlete is 85.\nAthlete is requesting 84kg !!"},
        {"minimum barbell weight",
         [] {
             gCURRENT[0].sngStart_Total = 120;
             gCURRENT[0].sngCJ1_Declaration = 100;
         },
         0, 1, 1, 1, 25, 0, wcwBelow_Minimum_Barbell_Weight, 26,
         "The minimum barbell weight for this athlete is 26kg !!"},
    };
    for (const Case& c : cases) {
        // Starts each case from the same two athletes; otherwise a clock or automatic weight set
        // by one case would decide the next.
        SetUp();
        c.setUp();
        float m = c.sngMinimum_In;
        EXPECT_EQ(mRequest(c.iRow, c.iLift, c.iAttempt, c.iSlot, c.sngWeight, m), c.iCode) << c.sWhat;
        // What an accepted request leaves in m is not part of the contract checked here.
        if (c.iCode != wcwAccepted) {
            EXPECT_EQ(m, c.sngMinimum_Out) << c.sWhat;
        }
        // The text is built from the returned minimum and the requested weight, so a wrong m would
        // also show up in the wording.
        EXPECT_EQ(gsWeight_Change_Warning_Text(c.iCode, m, c.sngWeight), c.sText) << c.sWhat;
    }
    EXPECT_TRUE(fake.errors.empty());
}

// The limit is inclusive: 0:30 left means exactly 30 seconds used and passes, 0:29 means 31 and
// fails.
TEST_F(WeightChangeRules, DeclarationWithinThirtySecondsOfHisClock) {
    mPut_A_on_Clock(0, 30, 80);
    float m = 0;
    EXPECT_EQ(mRequest(0, 1, 1, 1, 85, m), wcwAccepted);
    mPut_A_on_Clock(0, 29, 80);
    EXPECT_EQ(mRequest(0, 1, 1, 1, 85, m), wcwDeclaration_Too_Late);
}

// Slots 2 and 3 are the changes, which are judged by the final call rather than the declaration
// limit. The boundary is again between 0:30 and 0:29 left, and B's request passes with the same
// clock running because the clock holds A's start number.
TEST_F(WeightChangeRules, ChangeUntilTheFinalCallAndOnlyForTheAthleteOnTheClock) {
    mPut_A_on_Clock(0, 30, 80);
    float m = 0;
    EXPECT_EQ(mRequest(0, 1, 1, 3, 85, m), wcwAccepted);
    mPut_A_on_Clock(0, 29, 80);
    EXPECT_EQ(mRequest(0, 1, 1, 3, 85, m), wcwChange_After_Final_Call);
    EXPECT_EQ(mRequest(1, 1, 1, 3, 85, m), wcwAccepted) << "B is not on the clock";
}

// With 0:10 left and 105 on the clock, a request for 100 would be both late and too light. It
// passes once either condition for the clock rules is removed.
TEST_F(WeightChangeRules, ClockRulesNeedTheAttemptClockAndAnAthleteOnIt) {
    float m = 0;
    mPut_A_on_Clock(0, 10, 105);
    gbClock_Is_Attempt_Clock = false;
    EXPECT_EQ(mRequest(0, 1, 1, 1, 100, m), wcwAccepted);
    EXPECT_EQ(mRequest(0, 1, 1, 2, 100, m), wcwAccepted);
    // Puts the attempt clock flag back to true, so that the zero start number alone has to switch
    // the rules off.
    mPut_A_on_Clock(0, 10, 105);
    giAthlete_on_Clock = 0;
    EXPECT_EQ(mRequest(0, 1, 1, 2, 100, m), wcwAccepted);
}

TEST_F(WeightChangeRules, WeightHisClockStartedAtIsAllowed) {
    mPut_A_on_Clock(0, 50, 105);
    float m = 0;
    EXPECT_EQ(mRequest(0, 1, 1, 2, 105, m), wcwAccepted);
    // Reset so that only the clock can supply the 105 expected below.
    m = 0;
    EXPECT_EQ(mRequest(0, 1, 1, 2, 104, m), wcwClock_Has_Begun);
    EXPECT_EQ(m, 105);
}

// The weight actually attempted outranks the change and the declaration, and a failed lift counts
// by its size: 200 - 90 = 110. Using the change of 85 would have demanded 115, and the declaration
// of 80 would have demanded 120.
TEST_F(WeightChangeRules, StartTotalUsesTheSnatchOpenerTakenForACleanAndJerkOpener) {
    gCURRENT[0].sngStart_Total = 200;
    gCURRENT[0].sngSN1_Declaration = 80;
    gCURRENT[0].sngSN1_Change1 = 85;
    gCURRENT[0].sngSN_Result_1 = -90; // no lift at 90
    float m = 0;
    EXPECT_EQ(mRequest(0, 2, 1, 1, 109, m), wcwBelow_Start_Total);
    EXPECT_EQ(m, 110);
    m = 0;
    EXPECT_EQ(mRequest(0, 2, 1, 1, 110, m), wcwAccepted);
}

// The second change wins over the first change and the declaration: 200 - 115 = 85. Stopping at
// the declaration of 110 would have demanded 90.
TEST_F(WeightChangeRules, StartTotalTakesTheLatestChangeOfTheOtherOpener) {
    gCURRENT[0].sngStart_Total = 200;
    gCURRENT[0].sngCJ1_Declaration = 110;
    gCURRENT[0].sngCJ1_Change1 = 112;
    gCURRENT[0].sngCJ1_Change2 = 115;
    float m = 0;
    EXPECT_EQ(mRequest(0, 1, 1, 2, 84, m), wcwBelow_Start_Total);
    EXPECT_EQ(m, 85);
    m = 0;
    EXPECT_EQ(mRequest(0, 1, 1, 2, 85, m), wcwAccepted);
}

// The same 101 is both the automatic weight and the caller's minimum, so both comparisons must
// refuse only weights strictly below.
TEST_F(WeightChangeRules, AWeightEqualToAMinimumIsAccepted) {
    gCURRENT[0].sngSN2_Automatic = 101;
    float m = 101;
    EXPECT_EQ(mRequest(0, 1, 2, 1, 101, m), wcwAccepted);
}

// A bad row is reported as error 9 and an impossible lift or attempt as error 5. The four calls
// add one report apiece, so indexes 0 and 2 pick the first of each kind.
TEST_F(WeightChangeRules, ACheckThatCannotBeMadeIsReportedAndRefused) {
    float m = 0;
    EXPECT_EQ(mRequest(7, 1, 1, 1, 100, m), wcwCheck_Failed);
    EXPECT_EQ(mRequest(-1, 1, 1, 1, 100, m), wcwCheck_Failed);
    EXPECT_EQ(mRequest(0, 3, 1, 1, 100, m), wcwCheck_Failed);
    EXPECT_EQ(mRequest(0, 1, 4, 1, 100, m), wcwCheck_Failed);
    ASSERT_EQ(fake.errors.size(), 4u);
    EXPECT_EQ(fake.errors[0], "ERROR in procedure Ardex_Subroutines: gBarbell_Weight_Change_Request|"
                              "Error number 9: Subscript out of range");
    EXPECT_EQ(fake.errors[2], "ERROR in procedure Ardex_Subroutines: gBarbell_Weight_Change_Request|"
                              "Error number 5: Invalid procedure call");
    EXPECT_EQ(gsWeight_Change_Warning_Text(wcwCheck_Failed, 0, 100), "");
}

// The result is the last weight if this athlete may still follow at it, otherwise 1 kg more. B's
// second attempt at 100 had a progression of 4: a later attempt may follow at 100, an earlier one
// needs 101. On the same attempt a larger progression should have been called earlier and needs
// 101; on a tie the lower start number does.
TEST_F(WeightChangeRules, MinimumNextWeightAgainstAnotherAthletesSecondAttempt) {
    mLast_Lift(12, 1, 2, 100, 4, 0, true);
    EXPECT_EQ(gsngMinimum_Next_Weight(5, 3, 2, 1, 1), 100);
    EXPECT_EQ(gsngMinimum_Next_Weight(5, 1, 0, 0, 1), 101);
    EXPECT_EQ(gsngMinimum_Next_Weight(5, 2, 5, 0, 1), 101) << "larger progression";
    EXPECT_EQ(gsngMinimum_Next_Weight(5, 2, 3, 0, 1), 100) << "smaller progression";
    EXPECT_EQ(gsngMinimum_Next_Weight(5, 2, 4, 0, 1), 101) << "equal progression, lower start number";
    EXPECT_EQ(gsngMinimum_Next_Weight(20, 2, 4, 0, 1), 100) << "equal progression, higher start number";
}

// The last lift had progressions of 2 and 3. A 4 beats the 3 and needs 101 even with a smaller
// second progression, while a 2 allows 100 despite the 9. Only when the threes are equal does the
// second progression decide, and it does so before the start number.
TEST_F(WeightChangeRules, MinimumNextWeightOnThirdAttemptsComparesProgressionToThreeFirst) {
    mLast_Lift(12, 1, 3, 100, 2, 3, false);
    EXPECT_EQ(gsngMinimum_Next_Weight(20, 3, 1, 4, 1), 101);
    EXPECT_EQ(gsngMinimum_Next_Weight(5, 3, 9, 2, 1), 100);
    EXPECT_EQ(gsngMinimum_Next_Weight(20, 3, 3, 3, 1), 101) << "equal progression 3, larger progression 2";
}

// After his own good lift at 100 he must go up to 101; after a failed one he may repeat 100.
TEST_F(WeightChangeRules, MinimumNextWeightAfterTheAthletesOwnLift) {
    mLast_Lift(5, 1, 1, 100, 0, 0, true);
    EXPECT_EQ(gsngMinimum_Next_Weight(5, 2, 1, 0, 1), 101);
    mLast_Lift(5, 1, 1, 100, 0, 0, false);
    EXPECT_EQ(gsngMinimum_Next_Weight(5, 2, 0, 0, 1), 100);
}

// Here m is 101 as well, so a request for 100 breaks both limits and the automatic weight has to
// be the one reported.
TEST_F(WeightChangeRules, OwnGoodLiftMeetsTheAutomaticWeightFirst) {
    mLast_Lift(5, 1, 1, 100, 0, 0, true);
    gCURRENT[0].sngSN2_Automatic = 101;
    float m = gsngMinimum_Next_Weight(5, 2, 0, 0, 1);
    EXPECT_EQ(mRequest(0, 1, 2, 1, 100, m), wcwBelow_Automatic);
}

// Zero means there is no limit from the order of calling. The request for 30 also shows that the
// start total applies to openers only: on a first attempt 180 - 100 would have demanded 80.
TEST_F(WeightChangeRules, MinimumNextWeightIsZeroWithoutAnAttemptOfTheLift) {
    EXPECT_EQ(gsngMinimum_Next_Weight(5, 1, 0, 0, 1), 0) << "no attempt taken";
    float m = gsngMinimum_Next_Weight(5, 2, 0, 0, 1);
    EXPECT_EQ(mRequest(0, 1, 2, 1, 30, m), wcwAccepted) << "order of calling cannot fire";
    mLast_Lift(12, 1, 3, 120, 2, 3, true);
    EXPECT_EQ(gsngMinimum_Next_Weight(5, 1, 0, 0, 2), 0) << "last attempt was a snatch";
    mLast_Lift(12, 2, 1, 120, 0, 0, true);
    EXPECT_EQ(gsngMinimum_Next_Weight(5, 3, 0, 0, 1), 0) << "last attempt was a clean and jerk";
}

// Slot 3 returns the first change and slot 2 the declaration. Note the argument order: attempt
// comes before lift here, the reverse of a change request.
TEST_F(WeightChangeRules, PreviousValueIsTheCellBefore) {
    AthleteRecord& a = gCURRENT[1];
    a.sngSN1_Declaration = 81, a.sngSN1_Change1 = 82;
    a.sngSN2_Declaration = 91, a.sngSN2_Change1 = 92;
    a.sngSN3_Declaration = 101, a.sngSN3_Change1 = 102;
    a.sngCJ1_Declaration = 111, a.sngCJ1_Change1 = 112;
    a.sngCJ2_Declaration = 121, a.sngCJ2_Change1 = 122;
    a.sngCJ3_Declaration = 131, a.sngCJ3_Change1 = 132;
    // Filled in so that the zero expected for slot 1 proves the automatic weight is not treated as
    // a previous value.
    a.sngSN2_Automatic = 90;
    struct {
        int16_t iLift, iAttempt, iSlot;
        float sngExpected;
    } const cases[] = {{1, 1, 3, 82},  {1, 1, 2, 81},  {1, 2, 3, 92},  {1, 2, 2, 91},
                       {1, 3, 3, 102}, {1, 3, 2, 101}, {2, 1, 3, 112}, {2, 1, 2, 111},
                       {2, 2, 3, 122}, {2, 2, 2, 121}, {2, 3, 3, 132}, {2, 3, 2, 131},
                       {1, 2, 1, 0},   {1, 2, 0, 0},   {3, 1, 2, 0},   {1, 4, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(gsngPrevious_Declaration_or_Change(1, c.iAttempt, c.iLift, c.iSlot), c.sngExpected)
            << c.iLift << "/" << c.iAttempt << "/" << c.iSlot;
    // A row outside the group also yields 0 rather than a read past the vector.
    EXPECT_EQ(gsngPrevious_Declaration_or_Change(9, 1, 1, 2), 0);
}

} // namespace
} // namespace ty
