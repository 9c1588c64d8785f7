/*
 * Gives access to one lift of an athlete record by number instead of by field name. gbLift_Fields
 * fills a table of pointers, and the two functions after it look up a slot or work out a weight
 * from such a table. The pointers lead into the record that was passed in, so once its row is
 * sorted or its vector grows, the view must be built again.
 */
#include "engine/lift_fields.h"

namespace ty {

bool gbLift_Fields(AthleteRecord& a, int16_t iLift, LiftFields& f) {
    // Emptying the view first drops pointers left from another lift or record, and leaves attempt
    // 1's Automatic null.
    f = LiftFields{};
    if (iLift == 1) {
        f.sngSlot[1][1] = &a.sngSN1_Declaration;
        f.sngSlot[1][2] = &a.sngSN1_Change1;
        f.sngSlot[1][3] = &a.sngSN1_Change2;
        f.sngSlot[2][0] = &a.sngSN2_Automatic;
        f.sngSlot[2][1] = &a.sngSN2_Declaration;
        f.sngSlot[2][2] = &a.sngSN2_Change1;
        f.sngSlot[2][3] = &a.sngSN2_Change2;
        f.sngSlot[3][0] = &a.sngSN3_Automatic;
        f.sngSlot[3][1] = &a.sngSN3_Declaration;
        f.sngSlot[3][2] = &a.sngSN3_Change1;
        f.sngSlot[3][3] = &a.sngSN3_Change2;
        f.sngResult[1] = &a.sngSN_Result_1;
        f.sngResult[2] = &a.sngSN_Result_2;
        f.sngResult[3] = &a.sngSN_Result_3;
        f.iNext_Attempt = &a.iSN_Next_Attempt;
        f.sngRequested_Weight = &a.sngSN_Requested_Weight;
        f.sngProgression_2 = &a.sngSN_Progression_2;
        f.sngProgression_3 = &a.sngSN_Progression_3;
        f.iSort_Status = &a.iSN_Sort_Status;
        f.sStatus = &a.sSN_Status;
        return true;
    }
    // Same layout as the snatch. A field added to one branch only would stay null for the other
    // lift.
    if (iLift == 2) {
        f.sngSlot[1][1] = &a.sngCJ1_Declaration;
        f.sngSlot[1][2] = &a.sngCJ1_Change1;
        f.sngSlot[1][3] = &a.sngCJ1_Change2;
        f.sngSlot[2][0] = &a.sngCJ2_Automatic;
        f.sngSlot[2][1] = &a.sngCJ2_Declaration;
        f.sngSlot[2][2] = &a.sngCJ2_Change1;
        f.sngSlot[2][3] = &a.sngCJ2_Change2;
        f.sngSlot[3][0] = &a.sngCJ3_Automatic;
        f.sngSlot[3][1] = &a.sngCJ3_Declaration;
        f.sngSlot[3][2] = &a.sngCJ3_Change1;
        f.sngSlot[3][3] = &a.sngCJ3_Change2;
        f.sngResult[1] = &a.sngCJ_Result_1;
        f.sngResult[2] = &a.sngCJ_Result_2;
        f.sngResult[3] = &a.sngCJ_Result_3;
        f.iNext_Attempt = &a.iCJ_Next_Attempt;
        f.sngRequested_Weight = &a.sngCJ_Requested_Weight;
        f.sngProgression_2 = &a.sngCJ_Progression_2;
        f.sngProgression_3 = &a.sngCJ_Progression_3;
        f.iSort_Status = &a.iCJ_Sort_Status;
        f.sStatus = &a.sCJ_Status;
        return true;
    }
    return false;
}

float* gpsngWeight_Slot(AthleteRecord& athlete, int16_t iLift, int16_t iAttempt, int16_t iSlot) {
    LiftFields f;
    if (!gbLift_Fields(athlete, iLift, f) || iAttempt < 1 || iAttempt > 3 || iSlot < 0 || iSlot > 3)
        return nullptr;
    // Attempt 1 with slot 0 passes the range tests and still gives null, so callers have to check
    // the result.
    return f.sngSlot[iAttempt][iSlot];
}

float gsngAttempt_Weight(const LiftFields& f, int16_t iAttempt) {
    if (iAttempt < 1 || iAttempt > 3)
        return 0;
    float sngWeight = 0;
    // The later slot wins even when it is lighter: Automatic 101, Declaration 105, 1st Change 103
    // and 2nd Change 0 give 103. With nothing set the weight is 0.
    for (float* slot : f.sngSlot[iAttempt])
        if (slot && *slot != 0)
            sngWeight = *slot;
    return sngWeight;
}

} // namespace ty
