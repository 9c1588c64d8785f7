/*
 * Decides whether an athlete's requested barbell weight may stand, and words the refusal. The
 * rules run in a fixed order, and the first one broken sets the result, which keeps the later ones
 * from replacing it. sngMinimum travels through them: it comes in as the floor for the order of
 * calling, and a rule may put its own floor there for the warning text to quote. One comparison of
 * two lifters serves both the floor drawn from the last recorded lift and the clock rule.
 */
#include "engine/weight_change_rules.h"

#include <cmath>

#include "engine/athlete_arrays.h"
#include "engine/colon_fields.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/lift_fields.h"

namespace ty {

namespace {

// Whether requester R is called before reference S of the same lift: lower attempt first;
// on the same attempt the larger progression (to attempt 3, then to attempt 2) first;
// then the lower start number.
bool mbLifts_Before(int16_t iAttempt_R, float sngProg2_R, float sngProg3_R, int16_t iStart_R,
                    int16_t iAttempt_S, float sngProg2_S, float sngProg3_S, int16_t iStart_S) {
    if (iAttempt_R != iAttempt_S)
        return iAttempt_R < iAttempt_S;
    if (iAttempt_R == 3 && sngProg3_R != sngProg3_S)
        return sngProg3_R > sngProg3_S;
    if (iAttempt_R >= 2 && sngProg2_R != sngProg2_S)
        return sngProg2_R > sngProg2_S;
    // A tie on attempt 3 falls through to the progression to attempt 2, and attempt 1 comes
    // straight here. Equal start numbers give false, so nobody comes before himself.
    return iStart_R < iStart_S;
}

// The opening weight of attempt 1: its latest change above 0, else its declaration.
float mOpening_Weight(const LiftFields& f) {
    if (*f.sngSlot[1][3] > 0)
        return *f.sngSlot[1][3];
    if (*f.sngSlot[1][2] > 0)
        return *f.sngSlot[1][2];
    return *f.sngSlot[1][1];
}

} // namespace

float gsngMinimum_Next_Weight(int16_t iStart, int16_t iAttempt, float sngProgression_2,
                              float sngProgression_3, int16_t iLift) {
    if (gLift_Sequence.empty())
        return 0;
    const LiftSequenceRecord& s = gLift_Sequence.back();
    if (s.iLift != iLift)
        return 0;
    // The same weight is closed to a requester who would have been called before the last lifter,
    // and to that lifter himself after a good lift. After 100 kg on attempt 2, another athlete on
    // attempt 1 gets 101 and one on attempt 3 gets 100; the lifter himself, going to attempt 3,
    // gets 101 after a good lift, else 100.
    bool bPlus_One = mbLifts_Before(iAttempt, sngProgression_2, sngProgression_3, iStart, s.iAttempt,
                                    s.sngProgression_2, s.sngProgression_3, s.iStart_Number) ||
                     (iAttempt > s.iAttempt && iStart == s.iStart_Number && s.bGood_Lift);
    return s.sngWeight + (bPlus_One ? 1.0f : 0.0f);
}

float gsngPrevious_Declaration_or_Change(int16_t iRow, int16_t iAttempt, int16_t iLift, int16_t iSlot) {
    if (iRow < 0 || static_cast<size_t>(iRow) >= gCURRENT.size() || (iSlot != 2 && iSlot != 3))
        return 0;
    // Slot 2 looks back to slot 1, and slot 3 to slot 2. A returned 0 can mean a weight of 0 there
    // as well as a row or slot out of range.
    float* previous = gpsngWeight_Slot(gCURRENT[iRow], iLift, iAttempt, static_cast<int16_t>(iSlot - 1));
    return previous ? *previous : 0;
}

void gBarbell_Weight_Change_Request(int16_t iRow, int16_t iLift, int16_t iAttempt, int16_t iSlot,
                                    float sngRequested_Weight, float& sngMinimum, int16_t& iResult) {
    const char* sWhere = "Ardex_Subroutines: gBarbell_Weight_Change_Request";
    iResult = wcwAccepted;
    // A check that cannot be made refuses the request: letting it through would commit a
    // weight no rule has looked at.
    if (iRow < 0 || static_cast<size_t>(iRow) >= gCURRENT.size()) {
        gReport_Error(sWhere, 9, "Subscript out of range");
        iResult = wcwCheck_Failed;
        return;
    }
    AthleteRecord& athlete = gCURRENT[iRow];
    LiftFields lift;
    // The bounds on iAttempt also protect the indexing of sngSlot below.
    if (!gbLift_Fields(athlete, iLift, lift) || iAttempt < 1 || iAttempt > 3 || iSlot < 0 || iSlot > 3) {
        gReport_Error(sWhere, 5, "Invalid procedure call");
        iResult = wcwCheck_Failed;
        return;
    }
    const float w = sngRequested_Weight;
    const bool bOn_Clock = gbClock_Is_Attempt_Clock && athlete.iStart_Number == giAthlete_on_Clock;

    if (bOn_Clock && iSlot == 1) {
        // Time used is the clock's setting less what it shows: set to 1:00 and showing 0:25 gives
        // 60 + 0 - 25 = 35, too late; exactly 30 still passes.
        int iElapsed = (giClock_Set_Minutes - giClock_Minutes) * 60 + giClock_Set_Seconds - giClock_Seconds;
        if (iElapsed > 30)
            iResult = wcwDeclaration_Too_Late;
    }
    // A clock showing 0:30 still lets the change through; 0:29 does not.
    if (iResult == wcwAccepted && bOn_Clock && iSlot != 1 && giClock_Minutes == 0 && giClock_Seconds < 30)
        iResult = wcwChange_After_Final_Call;
    if (iResult == wcwAccepted && iAttempt >= 2 && w < *lift.sngSlot[iAttempt][0])
        iResult = wcwBelow_Automatic;
    if (iResult == wcwAccepted && bOn_Clock) {
        int16_t iRef = giCurrent_Row_Number(giAthlete_on_Clock);
        if (gCURRENT[iRef].iStart_Number != giAthlete_on_Clock) {
            gReport_Error(sWhere, 9, "Subscript out of range");
            iResult = wcwCheck_Failed;
            return;
        }
        LiftFields ref;
        gbLift_Fields(gCURRENT[iRef], iLift, ref);
        // Both sides carry the start number on the clock, so with equal attempts and progressions
        // bBefore is false and the floor is the weight on the clock itself: at 120, a request for
        // 119 is refused and 120 passes.
        bool bBefore = mbLifts_Before(iAttempt, *lift.sngProgression_2, *lift.sngProgression_3,
                                      athlete.iStart_Number, *ref.iNext_Attempt, *ref.sngProgression_2,
                                      *ref.sngProgression_3, gCURRENT[iRef].iStart_Number);
        sngMinimum = gsngWeight_on_Clock + (bBefore ? 1.0f : 0.0f);
        if (w < sngMinimum)
            iResult = wcwClock_Has_Begun;
    }
    // This decides only for an athlete not on the clock, where sngMinimum is still the caller's
    // value; the clock rule has already tested its own floor.
    if (iResult == wcwAccepted && w < sngMinimum)
        iResult = wcwOrder_of_Calling;
    if (iResult == wcwAccepted && iAttempt == 1) {
        float sngOther;
        if (iLift == 1) {
            LiftFields cj;
            gbLift_Fields(athlete, 2, cj);
            sngOther = mOpening_Weight(cj);
        } else {
            LiftFields sn;
            gbLift_Fields(athlete, 1, sn);
            // The first snatch result counts by its size, whatever its sign; at a size of 1 or
            // less the opening weight stands in for it.
            sngOther = std::fabs(athlete.sngSN_Result_1) > 1 ? std::fabs(athlete.sngSN_Result_1)
                                                             : mOpening_Weight(sn);
        }
        // Both lifts together must reach the start total: 200 with 110 on the other lift leaves
        // 90, so 89 is refused. sngMinimum keeps this value even when the request passes.
        sngMinimum = athlete.sngStart_Total - sngOther;
        if (w < sngMinimum)
            iResult = wcwBelow_Start_Total;
    }
    if (iResult == wcwAccepted && iAttempt == 1 && w < athlete.sngMinimum_Weight) {
        iResult = wcwBelow_Minimum_Barbell_Weight;
        sngMinimum = athlete.sngMinimum_Weight;
    }
}

std::string gsWeight_Change_Warning_Text(int16_t iWarning, float sngMinimum, float sngRequested_Weight) {
    const std::string sMinimum = gsFormat_Number(sngMinimum, 0);
    switch (iWarning) {
    case wcwChange_After_Final_Call:
        return "Cannot change the Barbell Weight after the final call!!";
    case wcwDeclaration_Too_Late:
        return "Declaration must be within the first 30 seconds!!";
    case wcwBelow_Minimum_Barbell_Weight:
        return "The minimum barbell weight for this athlete is " + sMinimum + "kg !!";
    case wcwBelow_Start_Total:
        return "The minimum start weight for this athlete is " + sMinimum + ".\nAthlete is requesting " +
               gsFormat_Number(sngRequested_Weight, 0) + "kg !!";
    case wcwOrder_of_Calling:
        return "This would violate the order of calling rule.  Cannot lower Barbell Weight to less than " +
               sMinimum + "kg !!";
    case wcwClock_Has_Begun:
        return "Clock has begun on Athlete.  Cannot lower Barbell Weight to less than " + sMinimum + "kg !!";
    case wcwBelow_Automatic:
        return "Cannot be less weight than automatic.";
    // wcwCheck_Failed ends here too, so an empty text does not prove that the request was
    // accepted.
    default:
        return {};
    }
}

} // namespace ty
