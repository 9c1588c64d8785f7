#include "engine/lift_undo.h"

#include <string>

#include "engine/athlete_arrays.h"
#include "engine/declarations.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_data_texts.h"
#include "engine/lift_fields.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/lift_sequence.h"
#include "engine/master_clock.h"
#include "engine/session_files.h"

namespace ty {

namespace {

// The athlete's row and the attempt's row in the lift sequence, when the athlete is in the
// group (the row really holds that start number) and the attempt was decided.
bool mbFind_Decision(int16_t iStart, int16_t iLift, int16_t iAttempt, int16_t& iRow, int16_t& idx,
                     LiftFields& lift) {
    iRow = giCurrent_Row_Number(iStart);
    idx = giLift_Sequence_Index_by_Attempt(iStart, iLift, iAttempt);
    if (iStart < 1 || idx < 0)
        return false;
    AthleteRecord& athlete = gCURRENT[iRow];
    if (athlete.iStart_Number != iStart || athlete.sDisplay_Name.empty())
        return false;
    if (!gbLift_Fields(athlete, iLift, lift) || iAttempt < 1 || iAttempt > 3)
        return false;
    return gbDecided(*lift.sngResult[iAttempt]);
}

} // namespace

void gUnDo_Lift(int16_t iStart, int16_t iLift, int16_t iAttempt) {
    int16_t iRow = 0, idx = -1;
    LiftFields lift;
    if (!mbFind_Decision(iStart, iLift, iAttempt, iRow, idx, lift))
        return;
    // Voiding an attempt while a later one of the same lift stands would leave that later
    // result without the attempt it followed from.
    for (int16_t iLater = static_cast<int16_t>(iAttempt + 1); iLater <= 3; ++iLater) {
        if (gbDecided(*lift.sngResult[iLater])) {
            gCall(gServices.gTLY_Show_Message,
                  "Cannot void the " + gsFormat_Attempt_Number(iAttempt) + " of the " +
                      gsLift_Number_to_Name(iLift) + " of start number " + std::to_string(iStart) +
                      ": a later attempt of the lift has been taken. Void that one first.",
                  CompetitionMessage::Undo_or_Reversal);
            return;
        }
    }
    const GroupChange change;

    const int16_t iLast = static_cast<int16_t>(gLift_Sequence.size() - 1);
    const bool bLast_Taken = idx == iLast;
    if (bLast_Taken) {
        giAthlete_on_Clock = 0;
        gsngWeight_on_Clock = 0;
        giStopped_Minutes = 0;
        giStopped_Seconds = 0;
        giStopped_Set_Minutes = 0;
        giStopped_Set_Seconds = 0;
        gNote_Since_Keeper_Heard(SinceKeeperHeard::Attempt_Decided);
        if (idx == 0 || (iLift == 2 && gLift_Sequence[idx - 1].iLift == 1))
            gbClock_Is_Attempt_Clock = false;
    }

    const float r = *lift.sngResult[iAttempt];
    *lift.sngResult[iAttempt] = 0;
    *lift.iNext_Attempt = iAttempt;
    *lift.sngRequested_Weight = gsngAttempt_Weight(lift, iAttempt);
    if (iAttempt < 3) {
        *(iAttempt == 1 ? lift.sngProgression_2 : lift.sngProgression_3) = 0;
        for (float* slot : lift.sngSlot[iAttempt + 1])
            *slot = 0;
    }

    gLift_Sequence.erase(gLift_Sequence.begin() + idx);
    if (gLift_Sequence.empty())
        gLift_Sequence.emplace_back();

    gVerify_Lifts(iRow, iLift);
    gSet_Status();
    {
        StationSends sends;
        gCall(gServices.gTLY_Transmit_Update_to_MAR, std::string("[LFU]"), iStart, iLift, iAttempt,
              int16_t{0}, r);
        gCall(gServices.gTLY_Transmit_Athlete_to_All_Clients, iRow);
        gCall(gServices.gTLY_Transmit_Sequence_Create);
    }
    // The clock is set for the athlete up in the group as the undo leaves it, sorted: the time a
    // Time Keeper station is asked to set is named now. That instruction leaves before the save.
    if (bLast_Taken) {
        gTidy_and_Sort_CURRENT();
        gCall(gServices.gSet_Clock, int16_t{5});
    }
    gSort_Display_and_Save();
}

void gReverse_Lift(int16_t iStart, int16_t iLift, int16_t iAttempt) {
    int16_t iRow = 0, idx = -1;
    LiftFields lift;
    if (!mbFind_Decision(iStart, iLift, iAttempt, iRow, idx, lift))
        return;
    const GroupChange change;
    const float r = *lift.sngResult[iAttempt];
    *lift.sngResult[iAttempt] = -r;
    gLift_Sequence[idx].bGood_Lift = !gLift_Sequence[idx].bGood_Lift;
    gVerify_Lifts(iRow, iLift);
    {
        StationSends sends;
        gCall(gServices.gTLY_Transmit_Update_to_MAR, std::string("[LFR]"), iStart, iLift, iAttempt,
              int16_t{0}, -r);
        gCall(gServices.gTLY_Transmit_Athlete_to_All_Clients, iRow);
        gCall(gServices.gTLY_Transmit_Sequence_Create);
    }
    gSort_Display_and_Save();
}

} // namespace ty
