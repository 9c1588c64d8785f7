#include "engine/withdrawal.h"

#include <cmath>
#include <string>

#include "engine/athlete_arrays.h"
#include "engine/declarations.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_fields.h"
#include "engine/lift_recording.h"
#include "engine/session_files.h"

namespace ty {

namespace {

// The first row holding the start number; -1 when none does.
int16_t miFind_Row(int16_t iStart) {
    if (iStart < 1)
        return -1;
    for (size_t i = 0; i < gCURRENT.size(); ++i)
        if (gCURRENT[i].iStart_Number == iStart)
            return static_cast<int16_t>(i);
    return -1;
}

// The automatic weight that follows a result: 1 kg more after a good lift, the same after a no lift.
float mAutomatic_After(float sngResult) {
    return sngResult > 0 ? sngResult + 1 : std::fabs(sngResult);
}

// Station side of both operations: the row on the master, the request on the Marshal's
// station, nothing elsewhere. -1 when the master has nothing to do.
int16_t miRow_on_Master(int16_t iStart, const char* sTag) {
    const int16_t iRow = miFind_Row(iStart);
    if (iRow < 0)
        return -1;
    if (giMy_Task == 1)
        gCall(gServices.gMAR_Transmit_Update_to_TLY, std::string(sTag), iStart, int16_t{0}, int16_t{0},
              int16_t{0}, 0.0f);
    return giMy_Task == 0 ? iRow : int16_t{-1};
}

} // namespace

void gWithdraw(int16_t iStart) {
    const int16_t iRow = miRow_on_Master(iStart, "[WTH]");
    if (iRow < 0)
        return;
    const GroupChange change;
    AthleteRecord& athlete = gCURRENT[iRow];
    LiftFields lift;
    gbLift_Fields(athlete, athlete.sngSN_Result_3 == 0 ? 1 : 2, lift);
    if (*lift.sngResult[3] == 0) {
        *lift.sngSlot[3][0] = -1;
        *lift.sngResult[3] = -1;
        lift.sStatus->assign(1, '-'); // not = "-", of which GCC 12 wrongly warns here (-Wrestrict)
    }
    if (*lift.sngResult[2] == 0) {
        *lift.sngSlot[2][0] = -1;
        *lift.sngResult[2] = -1;
    }
    if (*lift.sngResult[1] == 0)
        *lift.sngResult[1] = -1;
    *lift.iNext_Attempt = 0;
    *lift.sngRequested_Weight = 0;
    *lift.iSort_Status = -1;

    gNotify_Clients_of_Change(iRow);
    gCalculate_Total(iRow);
    gCall(gServices.gTLY_Transmit_Athlete_to_All_Clients, iRow);
    gSort_Display_and_Save();
}

void gReEnter(int16_t iStart) {
    const int16_t iRow = miRow_on_Master(iStart, "[WTU]");
    if (iRow < 0)
        return;
    const GroupChange change;
    AthleteRecord& athlete = gCURRENT[iRow];
    LiftFields lift;
    int16_t iReopen = 0;
    for (int16_t iLift : {int16_t{2}, int16_t{1}}) {
        gbLift_Fields(athlete, iLift, lift);
        for (int16_t iAttempt = 1; iAttempt <= 3 && iReopen == 0; ++iAttempt)
            if (*lift.sngResult[iAttempt] == -1)
                iReopen = iAttempt;
        if (iReopen != 0)
            break;
    }
    if (iReopen != 0) {
        for (int16_t iAttempt = iReopen; iAttempt <= 3; ++iAttempt) {
            *lift.sngResult[iAttempt] = 0;
            if (iAttempt >= 2)
                *lift.sngSlot[iAttempt][0] =
                    iAttempt == iReopen ? mAutomatic_After(*lift.sngResult[iAttempt - 1]) : 0.0f;
        }
        lift.sStatus->clear();
        *lift.iNext_Attempt = iReopen;
        *lift.sngRequested_Weight = gsngAttempt_Weight(lift, iReopen);
    }

    gNotify_Clients_of_Change(iRow);
    gCall(gServices.gTLY_Transmit_Athlete_to_All_Clients, iRow);
    gCalculate_Total(iRow);
    gSort_Display_and_Save();
}

} // namespace ty
