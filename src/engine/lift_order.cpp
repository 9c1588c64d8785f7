/*
 * Works out from the weights and results what each athlete does next, which phase the competition
 * is in, and in what order the rows stand. Tidying fills the next attempt, requested weight and
 * progressions; gSet_Status then sets the status and sort states; the sort splits the rows by
 * state and orders each part. The steps depend on each other in that order, and all of them work
 * on the shared gCURRENT in place. The snatch and the clean and jerk go through the same code by
 * way of a struct of references.
 */
#include "engine/lift_order.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/placements.h"
#include "engine/session_status.h"

namespace ty {

namespace {

// One lift's lift-order fields of a row, so the snatch and the clean and jerk share the code.
struct LiftFields {
    // These are references into the row, so an assignment through them changes the athlete. They
    // are bound by position: mSnatch and mClean must list the fields in exactly this order, and
    // two swapped floats would still compile.
    float& sngAttempt1_Declaration;
    float& sngAttempt1_Change1;
    float& sngAttempt1_Change2;
    float& sngAttempt2_Automatic;
    float& sngAttempt2_Declaration;
    float& sngAttempt2_Change1;
    float& sngAttempt2_Change2;
    float& sngAttempt3_Automatic;
    float& sngAttempt3_Declaration;
    float& sngAttempt3_Change1;
    float& sngAttempt3_Change2;
    int16_t& iNext_Attempt;
    float& sngRequested_Weight;
    float& sngProgression_2;
    float& sngProgression_3;
    float& sngResult_1;
    float& sngResult_2;
    float& sngResult_3;
    int16_t& iSort_Status;
    std::string& sStatus;
};

LiftFields mSnatch(AthleteRecord& r) {
    return {r.sngSN1_Declaration,     r.sngSN1_Change1,      r.sngSN1_Change2,      r.sngSN2_Automatic,
            r.sngSN2_Declaration,     r.sngSN2_Change1,      r.sngSN2_Change2,      r.sngSN3_Automatic,
            r.sngSN3_Declaration,     r.sngSN3_Change1,      r.sngSN3_Change2,      r.iSN_Next_Attempt,
            r.sngSN_Requested_Weight, r.sngSN_Progression_2, r.sngSN_Progression_3, r.sngSN_Result_1,
            r.sngSN_Result_2,         r.sngSN_Result_3,      r.iSN_Sort_Status,     r.sSN_Status};
}

LiftFields mClean(AthleteRecord& r) {
    return {r.sngCJ1_Declaration,     r.sngCJ1_Change1,      r.sngCJ1_Change2,      r.sngCJ2_Automatic,
            r.sngCJ2_Declaration,     r.sngCJ2_Change1,      r.sngCJ2_Change2,      r.sngCJ3_Automatic,
            r.sngCJ3_Declaration,     r.sngCJ3_Change1,      r.sngCJ3_Change2,      r.iCJ_Next_Attempt,
            r.sngCJ_Requested_Weight, r.sngCJ_Progression_2, r.sngCJ_Progression_3, r.sngCJ_Result_1,
            r.sngCJ_Result_2,         r.sngCJ_Result_3,      r.iCJ_Sort_Status,     r.sCJ_Status};
}

// The last non-empty slot wins.
float msngLast_Set(std::initializer_list<float> slots) {
    float sngWeight = 0;
    for (float sngSlot : slots)
        if (sngSlot != 0)
            sngWeight = sngSlot;
    return sngWeight;
}

void mTidy_Lift(LiftFields f) {
    // Any third result ends the lift, whether good, failed (negative) or passed (-1). State -1
    // sends the row behind those still to lift.
    if (f.sngResult_3 != 0) {
        f.iNext_Attempt = 0;
        f.sngRequested_Weight = 0;
        f.iSort_Status = -1;
        return;
    }
    // Recording a decision fills the Automatic slot of the following attempt, so a filled slot
    // shows how far the athlete has come. Attempt 3 is looked at first because attempt 2's
    // Automatic is still set by then.
    int16_t iNext = f.sngAttempt3_Automatic != 0 ? 3 : f.sngAttempt2_Automatic != 0 ? 2 : 1;
    float sngRequested;
    if (iNext == 1) {
        sngRequested =
            msngLast_Set({f.sngAttempt1_Declaration, f.sngAttempt1_Change1, f.sngAttempt1_Change2});
        // No attempt comes before the first, and values left from results since taken back would
        // disturb the tie-breaks.
        f.sngProgression_2 = 0;
        f.sngProgression_3 = 0;
    } else if (iNext == 2) {
        sngRequested = msngLast_Set({f.sngAttempt2_Automatic, f.sngAttempt2_Declaration,
                                     f.sngAttempt2_Change1, f.sngAttempt2_Change2});
        // A failed lift is stored as a negative weight, so fabs gives the weight that was
        // attempted. After 100, good or failed, a request of 105 gives a progression of 5.
        f.sngProgression_2 = sngRequested - std::fabs(f.sngResult_1);
    } else {
        sngRequested = msngLast_Set({f.sngAttempt3_Automatic, f.sngAttempt3_Declaration,
                                     f.sngAttempt3_Change1, f.sngAttempt3_Change2});
        // sngProgression_2 is left as it was while attempt 2 was due, since the lift order also
        // compares it between athletes on attempt 3.
        f.sngProgression_3 = sngRequested - std::fabs(f.sngResult_2);
    }
    f.iNext_Attempt = iNext;
    f.sngRequested_Weight = sngRequested;
    f.iSort_Status = 1;
}

void mTidy_CURRENT() {
    if (giAthlete_Count <= 0)
        return;
    for (AthleteRecord& row : gCURRENT) {
        // State 0 places an unnamed row between those still to lift and the finished.
        if (row.sFamily_Name.empty()) {
            row.iSN_Sort_Status = 0;
            row.iCJ_Sort_Status = 0;
            continue;
        }
        mTidy_Lift(mSnatch(row));
        mTidy_Lift(mClean(row));
    }
}

struct LiftProgress {
    bool bBegun = false;
    // Starts true and is cleared by the first athlete with an untaken result.
    bool bFinished_by_All = true;
};

void mCount_Lift(LiftFields f, LiftProgress& progress) {
    // Each comparison adds 0 or 1. Results 100, -105 and 0 leave one untaken, so the lift has
    // begun and is not finished; a pass (-1) counts as taken.
    int iUntaken = (f.sngResult_1 == 0) + (f.sngResult_2 == 0) + (f.sngResult_3 == 0);
    if (iUntaken == 3) {
        f.iSort_Status = 1;
        progress.bFinished_by_All = false;
    } else if (iUntaken > 0) {
        f.iSort_Status = 1;
        progress.bBegun = true;
        progress.bFinished_by_All = false;
    } else {
        f.iSort_Status = -1;
        // An athlete withdrawn before lifting has three results without having begun.
        if (f.sStatus.empty())
            progress.bBegun = true;
    }
}

void mSort_CURRENT() {
    gSet_Status();
    const int16_t iStatus = giCompetition_Status;
    if (iStatus != 1 && iStatus != 2 && iStatus != 4 && iStatus != 5 && iStatus != 6)
        return;
    gDetermine_Placement();
    int16_t iFirst_To_Lift, iLast_To_Lift, iFirst_Finished, iLast_Finished;
    // From status 4 on the snatch is over, and the clean and jerk fields decide the order.
    const bool bClean = iStatus >= 4;
    mSort_Athletes_by_Lift_Sort_Key(gCURRENT, iFirst_To_Lift, iLast_To_Lift, iFirst_Finished, iLast_Finished,
                                    bClean);
    // At status 6 nobody is left to lift.
    if (iStatus != 6)
        mSort_Athletes_In_Competition(gCURRENT, iFirst_To_Lift, iLast_To_Lift, bClean);
    // While the snatch runs, those who have finished it are already put in the order of their
    // clean and jerk requests.
    if (iStatus == 2)
        mSort_Athletes_In_Competition(gCURRENT, iFirst_Finished, iLast_Finished, true);
    if (iStatus == 5 || iStatus == 6)
        gSort_Athletes_by_Total(gCURRENT, iFirst_Finished, iLast_Finished);
}

} // namespace

void gTidy_and_Sort_CURRENT() {
    // Comes first because the sort compares the requested weights, next attempts and progressions
    // set here.
    mTidy_CURRENT();
    mSort_CURRENT();
}

void gSet_Status() {
    // With no athletes the function ends here: the clock flag stays as it is and no session
    // progress is reported.
    if (giAthlete_Count == 0 || (gCURRENT.size() == 1 && gCURRENT[0].sDisplay_Name.empty())) {
        giCompetition_Status = 0;
        return;
    }
    LiftProgress snatch, clean;
    for (AthleteRecord& row : gCURRENT) {
        if (row.sDisplay_Name.empty())
            continue;
        mCount_Lift(mSnatch(row), snatch);
        mCount_Lift(mClean(row), clean);
    }
    // 1 is nothing lifted, 2 the snatch under way, 4 the snatch finished, 5 the clean and jerk
    // under way, 6 both finished. The clean and jerk is looked at only once the snatch is finished
    // by all, so an early result there does not move the phase on.
    int16_t iStatus = 1;
    if (snatch.bBegun)
        iStatus = 2;
    if (snatch.bFinished_by_All) {
        iStatus = 4;
        if (clean.bBegun)
            iStatus = 5;
        if (clean.bFinished_by_All)
            iStatus = 6;
    }
    giCompetition_Status = iStatus;

    if (iStatus == 2 || iStatus == 5) {
        gbClock_Is_Attempt_Clock = true;
    } else if (iStatus == 6) {
        gbClock_Is_Attempt_Clock = false;
    } else {
        // Before either lift begins, a set time above two minutes is an interval and belongs to no
        // athlete: 10:00 is 600 seconds and clears both, while 2:00 is exactly 120 and does not.
        if (giClock_Set_Minutes * 60 + giClock_Set_Seconds > 120) {
            giAthlete_on_Clock = 0;
            gbClock_Is_Attempt_Clock = false;
        }
        // Must follow the test above, which sets the athlete to 0 for an interval and so keeps the
        // flag from being switched on again.
        if (giAthlete_on_Clock > 0)
            gbClock_Is_Attempt_Clock = true;
    }

    // Both flags are false from status 2 to 5, the pause between the lifts included.
    gUpdate_Session_Status(giSession_Number, gsSession_Platform, iStatus == 6, iStatus == 1);
}

void mSort_Athletes_by_Lift_Sort_Key(std::vector<AthleteRecord>& athletes, int16_t& iFirst_To_Lift,
                                     int16_t& iLast_To_Lift, int16_t& iFirst_Finished,
                                     int16_t& iLast_Finished, bool bClean) {
    // Set before the early return: an array of one row needs no sorting, and its indexes stay -1
    // even if that athlete is still to lift.
    iFirst_To_Lift = iLast_To_Lift = iFirst_Finished = iLast_Finished = -1;
    if (athletes.size() <= 1)
        return;
    auto iState = [bClean](const AthleteRecord& r) { return bClean ? r.iCJ_Sort_Status : r.iSN_Sort_Status; };
    // Being stable, the sort keeps rows of equal state in their former order. It also brings equal
    // states together, which lets a first and a last index describe each part.
    gSort_Rows_Stable(athletes, 0, static_cast<int>(athletes.size()) - 1,
                      [&](const AthleteRecord& a, const AthleteRecord& b) { return iState(a) > iState(b); });
    // States 1, 1, 0, -1 give 0 and 1 for those still to lift, and 3 and 3 for the finished.
    for (size_t i = 0; i < athletes.size(); ++i) {
        const int16_t iIndex = static_cast<int16_t>(i);
        if (iState(athletes[i]) == 1) {
            if (iFirst_To_Lift < 0)
                iFirst_To_Lift = iIndex;
            iLast_To_Lift = iIndex;
        } else if (iState(athletes[i]) == -1) {
            if (iFirst_Finished < 0)
                iFirst_Finished = iIndex;
            iLast_Finished = iIndex;
        }
    }
}

void mSort_Athletes_In_Competition(std::vector<AthleteRecord>& athletes, int16_t iFirst, int16_t iLast,
                                   bool bClean) {
    // Each later criterion counts only when all earlier ones are equal. At 120 each, an athlete on
    // attempt 2 goes before one on attempt 3.
    auto bLifts_First = [bClean](const AthleteRecord& a, const AthleteRecord& b) {
        float sngWeight_a = bClean ? a.sngCJ_Requested_Weight : a.sngSN_Requested_Weight;
        float sngWeight_b = bClean ? b.sngCJ_Requested_Weight : b.sngSN_Requested_Weight;
        if (sngWeight_a != sngWeight_b)
            return sngWeight_a < sngWeight_b;
        int16_t iAttempt_a = bClean ? a.iCJ_Next_Attempt : a.iSN_Next_Attempt;
        int16_t iAttempt_b = bClean ? b.iCJ_Next_Attempt : b.iSN_Next_Attempt;
        if (iAttempt_a != iAttempt_b)
            return iAttempt_a < iAttempt_b;
        float sngProgression3_a = bClean ? a.sngCJ_Progression_3 : a.sngSN_Progression_3;
        float sngProgression3_b = bClean ? b.sngCJ_Progression_3 : b.sngSN_Progression_3;
        // At equal requested weight, the larger progression means the lighter previous attempt: of
        // two athletes asking for 120, the one coming from 115 (5) goes before the one from 117
        // (3).
        if (sngProgression3_a != sngProgression3_b)
            return sngProgression3_a > sngProgression3_b;
        float sngProgression2_a = bClean ? a.sngCJ_Progression_2 : a.sngSN_Progression_2;
        float sngProgression2_b = bClean ? b.sngCJ_Progression_2 : b.sngSN_Progression_2;
        if (sngProgression2_a != sngProgression2_b)
            return sngProgression2_a > sngProgression2_b;
        // Different start numbers settle any tie that is left, so the order does not depend on how
        // the rows stood before.
        return a.iStart_Number < b.iStart_Number;
    };
    gSort_Rows_Stable(athletes, iFirst, iLast, bLifts_First);
}

void gReset_Sort_Status_for_Clean() {
    for (AthleteRecord& row : gCURRENT) {
        if (row.sFamily_Name.empty())
            continue;
        // A pass is stored as -1 and counts as set. Only the states change here; the rows keep
        // their places until the next sort.
        bool bAll_Set = row.sngCJ_Result_1 != 0 && row.sngCJ_Result_2 != 0 && row.sngCJ_Result_3 != 0;
        row.iCJ_Sort_Status = bAll_Set ? -1 : 1;
    }
}

} // namespace ty
