/*
 * Keeps a lift's results and weights in agreement after a change, stamps rows, and rebuilds or
 * closes a session's copies. A weight change is stored in its slot, carried forward through the
 * lift, sent out, and then sorted and saved. On a client, athletes are first gathered in
 * gCOMBINED, which also settles the open session number; the rebuild of gCURRENT then selects by
 * that number. All of it works on the shared engine state.
 */
#include "engine/declarations.h"

#include <cmath>
#include <limits>

#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/lift_fields.h"
#include "engine/lift_recording.h"
#include "engine/session_files.h"

namespace ty {

namespace {

constexpr size_t kMax_Athletes = 50;

// The weight a decided attempt was lifted at: its latest declared weight, or, when its
// cells are empty, the weight the result itself carries.
float mDecided_Weight(const LiftFields& lift, int16_t iAttempt) {
    float w = gsngAttempt_Weight(lift, iAttempt);
    // A failed lift is stored as a negative weight, so -170 gives 170.
    return w > 0 ? w : std::fabs(*lift.sngResult[iAttempt]);
}

// Sets the automatic weight of attempt iNext from the decided result before it and raises
// the declared weights below it. A passed attempt keeps its cells as the withdrawal left them.
void mFollow_Result(LiftFields& lift, int16_t iNext, float sngWeight, bool bGood) {
    if (*lift.sngResult[iNext] == -1)
        return;
    // After a good 150 the next attempt starts at 151; after a failed 150 it stays at 150.
    const float sngAutomatic = bGood ? sngWeight + 1 : sngWeight;
    *lift.sngSlot[iNext][0] = sngAutomatic;
    // Slot 0 is the automatic weight, slots 1 to 3 the declared ones. With 151 automatic, a
    // declared 148 is raised to 151, 155 stays, and an empty cell (0) stays empty.
    for (int16_t iSlot = 1; iSlot <= 3; ++iSlot) {
        float& cell = *lift.sngSlot[iNext][iSlot];
        if (cell != 0 && cell < sngAutomatic)
            cell = sngAutomatic;
    }
}

} // namespace

void gInsert_Attempt_Change_Weight() {
    // A copy, so the notice stays the same here whatever the calls below do to the global one.
    const LiftUpdate notice = gWeight_Change_Notice;
    const int16_t iRow = giCurrent_Row_Number(notice.iStart);
    // The row's own start number is compared, because the row returned by the lookup is not by
    // itself proof of a match.
    if (notice.iStart < 1 || gCURRENT[iRow].iStart_Number != notice.iStart)
        return;
    if (!std::isfinite(notice.sngValue) || notice.sngValue < 0) {
        gReport_Error("TallyMaster: gInsert_Attempt_Change_Weight", 5, "Invalid procedure call",
                      "Weight: " + std::to_string(notice.sngValue));
        return;
    }
    const GroupChange change;
    // When the notice names no slot, nothing is stored, but the lift is still derived again and
    // the group saved.
    if (float* slot = gpsngWeight_Slot(gCURRENT[iRow], notice.iLift, notice.iAttempt, notice.iSlot))
        *slot = notice.sngValue;
    // Derived before sending, so clients get the followed-up weights. The sort comes last because
    // it can move rows, after which iRow could name another athlete.
    gVerify_Lifts(iRow, notice.iLift);
    if (giMy_Task == 0)
        gCall(gServices.gTLY_Transmit_Athlete_to_All_Clients, iRow);
    gSort_Display_and_Save();
}

bool gbNotice_Attempt_Taken(const LiftUpdate& notice) {
    if (notice.iStart < 1 || notice.iAttempt < 1 || notice.iAttempt > 3)
        return false;
    const int16_t iRow = giCurrent_Row_Number(notice.iStart);
    AthleteRecord& athlete = gCURRENT[iRow];
    LiftFields lift;
    // gbLift_Fields has to succeed before the result pointer is used below.
    if (athlete.iStart_Number != notice.iStart || !gbLift_Fields(athlete, notice.iLift, lift))
        return false;
    return *lift.sngResult[notice.iAttempt] != 0;
}

// Works upwards from attempt 1, because each attempt's automatic weight must be in place before
// that attempt is derived itself. With a result of 150 and a latest declared weight of 152, the
// result becomes 152 and the next automatic weight 153; a result of -150 becomes -152 and the next
// weight 152.
void gVerify_Lifts(int16_t iRow, int16_t iLift) {
    if (iRow < 0 || static_cast<size_t>(iRow) >= gCURRENT.size()) {
        gReport_Error("TallyMaster: gVerify_Lifts", 9, "Subscript out of range");
        return;
    }
    LiftFields lift;
    if (gbLift_Fields(gCURRENT[iRow], iLift, lift)) {
        for (int16_t iAttempt = 1; iAttempt <= 3; ++iAttempt) {
            float& result = *lift.sngResult[iAttempt];
            // Stops at the first undecided attempt: there is no result for later weights to
            // follow.
            if (!gbDecided(result))
                break;
            const bool bGood = result > 0;
            const float w = mDecided_Weight(lift, iAttempt);
            result = bGood ? w : -w;
            if (iAttempt < 3)
                mFollow_Result(lift, static_cast<int16_t>(iAttempt + 1), w, bGood);
        }
    }
    // The total is calculated even when iLift names no lift.
    gCalculate_Total(iRow);
}

bool gNotify_Clients_of_Change(int16_t iRow) {
    const char* sWhere = "TallyMaster: gNotify_Clients_of_Change";
    if (iRow < 0 || static_cast<size_t>(iRow) >= gCURRENT.size()) {
        gReport_Error(sWhere, 9, "Subscript out of range");
        return false;
    }
    AthleteRecord& athlete = gCURRENT[iRow];
    // Both counters are tested before either goes up, so a refusal leaves no half-made stamp.
    if (giChange_Counter == std::numeric_limits<int16_t>::max() ||
        athlete.iChange_Count == std::numeric_limits<int16_t>::max()) {
        gReport_Error(sWhere, 6, "Overflow");
        return false;
    }
    ++giChange_Counter;
    athlete.iChange_Stamp = giChange_Counter;
    ++athlete.iChange_Count;
    return true;
}

void gAdd_Athlete_to_Combined(const std::string& sData) {
    if (gCOMBINED.empty())
        gCOMBINED.emplace_back();
    // A last record without a session number is still free and is filled; otherwise a new one is
    // appended.
    if (gCOMBINED.back().iSession > 0)
        gCOMBINED.emplace_back();
    AthleteRecord& athlete = gCOMBINED.back();
    gExtract_Athlete_Data_from_String(sData, athlete);
    // The number only rises, so the highest session received becomes the open one.
    if (athlete.iSession > giSession_Number)
        giSession_Number = athlete.iSession;
}

void gCopy_from_Combined_to_Current() {
    gbB_Session_Present = false;
    // The code below calls back(), so a row must remain in gCURRENT after this.
    gEmpty_Array(gCURRENT);
    giAthlete_Count = 0;
    for (const AthleteRecord& athlete : gCOMBINED) {
        if (athlete.sDisplay_Name.empty())
            continue;
        // Tested before the size limit, so another session is noticed even when the group is
        // already full.
        if (athlete.iSession != giSession_Number) {
            gbB_Session_Present = true;
            continue;
        }
        // A group holds at most 50 athletes, whatever a peer sends.
        if (static_cast<size_t>(giAthlete_Count) >= kMax_Athletes)
            continue;
        ++giAthlete_Count;
        // The first athlete fills the blank row, later ones are appended.
        if (gCURRENT.back().sDisplay_Name.empty())
            gCURRENT.back() = athlete;
        else
            gCURRENT.push_back(athlete);
    }
    // Leaves one blank row at the end; with no athlete copied, the existing blank row serves.
    if (!gCURRENT.back().sDisplay_Name.empty())
        gCURRENT.emplace_back();
    giCompetition_Status = 1;
}

void gClose_Session_on_Clients() {
    gCall(gServices.gTLY_Close_Session_on_All_Clients);
    for (int16_t iSlot = 1; iSlot <= 2; ++iSlot) {
        // Without the service the task is -1, which matches no case below, so the slot is left
        // alone.
        const int16_t iTask = gServices.giTask_in_Slot ? gServices.giTask_in_Slot(iSlot) : int16_t{-1};
        if (iTask == 4)
            gCall(gServices.gClear_Board, iSlot);
        else if (iTask == 6 || iTask == 7)
            gCall(gServices.gClose_Slave_Session, iSlot);
    }
}

} // namespace ty
