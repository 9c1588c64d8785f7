#include "engine/lift_recording.h"

#include <string>

#include "engine/athlete_arrays.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/lift_fields.h"
#include "engine/lift_order.h"
#include "engine/master_clock.h"
#include "engine/scoring.h"
#include "engine/session_files.h"

namespace ty {

namespace {

// The sorted group to the windows, then to the working copy and the group file.
void mDisplay_and_Save() {
    gCall(gServices.gCopy_Current_to_Display, int16_t{-1}, false);
    gWrite_Current_and_Session(false);
}

void mRecord_Decision(bool bGood) {
    mInsure_Clock_is_Stopped();
    int16_t iStart = 0, iLift = 0, iAttempt = 0;
    // Without an attempt due there is nothing to record: a row with lift 0 in the sequence,
    // messages and file writes would only corrupt what the stations show.
    if (!gbAttempt_Up(iStart, iLift, iAttempt))
        return;
    const GroupChange change;

    AthleteRecord& up = gCURRENT[0];
    if (gLift_Sequence.empty() || gLift_Sequence.size() > 1 || gLift_Sequence[0].iAttempt > 0)
        gLift_Sequence.emplace_back();
    LiftSequenceRecord& seq = gLift_Sequence.back();
    seq = LiftSequenceRecord{};
    seq.iStart_Number = up.iStart_Number;
    seq.iLot = up.iLot;
    seq.bGood_Lift = bGood;

    LiftFields lift;
    gbLift_Fields(up, iLift, lift);
    (iLift == 1 ? giLast_Snatch_Lifter : giLast_Clean_Lifter) = up.iStart_Number;
    const float w = *lift.sngRequested_Weight;
    seq.iLift = iLift;
    seq.iAttempt = iAttempt;
    seq.sngWeight = w;
    seq.sngProgression_2 = *lift.sngProgression_2;
    seq.sngProgression_3 = *lift.sngProgression_3;

    *lift.sngResult[iAttempt] = bGood ? w : -w;
    if (iAttempt < 3) {
        const float sngNext = bGood ? w + 1 : w;
        *lift.sngRequested_Weight = sngNext;
        *lift.sngSlot[iAttempt + 1][0] = sngNext;
        *lift.iNext_Attempt = static_cast<int16_t>(iAttempt + 1);
        *lift.iSort_Status = 1;
    } else {
        *lift.sngRequested_Weight = 0;
        *lift.iNext_Attempt = 0;
        *lift.iSort_Status = -1;
    }

    gCalculate_Total(0);
    seq.sngRunning_Total = up.sngTotal;
    const LiftSequenceRecord recorded = seq;

    {
        StationSends sends;
        gCall(gServices.gTLY_Transmit_Attempt_Taken);
        gCall(gServices.gStart_Delay_Timer);
        gCall(gServices.gTLY_Transmit_Update_to_MAR, std::string(bGood ? "[LFG]" : "[LFN]"),
              recorded.iStart_Number, recorded.iLift, recorded.iAttempt, int16_t{0}, recorded.sngWeight);
        gCall(gServices.gTLY_Transmit_Athlete_to_All_Clients, int16_t{0});
        gCall(gServices.gTLY_Transmit_Sequence_Update);
    }

    // The order is sorted first: whether the clock is an attempt clock, and so whether the
    // Time Keeper is told to set it, follows from the sorted group and the athlete just lifted.
    // That instruction is an item of the decision too and leaves before the repaint and the save.
    gTidy_and_Sort_CURRENT();
    giAthlete_on_Clock = 0;
    gsngWeight_on_Clock = 0;
    giStopped_Minutes = 0;
    giStopped_Seconds = 0;
    giStopped_Set_Minutes = 0;
    giStopped_Set_Seconds = 0;
    gNote_Since_Keeper_Heard(SinceKeeperHeard::Attempt_Decided);
    gCall(gServices.gSet_Clock, int16_t{5});

    mDisplay_and_Save();
    gCall(gServices.gClear_Old_Notifications, recorded.iStart_Number);
}

} // namespace

bool gbAttempt_Up(int16_t& iStart, int16_t& iLift, int16_t& iAttempt) {
    iStart = iLift = iAttempt = 0;
    if (gCURRENT.empty() || giAthlete_Count < 1)
        return false;
    AthleteRecord& up = gCURRENT[0];
    if (up.sDisplay_Name.empty() || up.iStart_Number < 1)
        return false;
    int16_t iPhase_Lift = 0;
    if (giCompetition_Status == 1 || giCompetition_Status == 2)
        iPhase_Lift = 1;
    else if (giCompetition_Status == 4 || giCompetition_Status == 5)
        iPhase_Lift = 2;
    LiftFields lift;
    if (!gbLift_Fields(up, iPhase_Lift, lift))
        return false;
    const int16_t iNext = *lift.iNext_Attempt;
    if (iNext < 1 || iNext > 3 || *lift.sngResult[iNext] != 0 || *lift.sngRequested_Weight <= 0)
        return false;
    iStart = up.iStart_Number;
    iLift = iPhase_Lift;
    iAttempt = iNext;
    return true;
}

void gGood_Lift() {
    mRecord_Decision(true);
}

void gNo_Lift() {
    mRecord_Decision(false);
}

void gNote_Attempt_for_Decision() {
    gbAttempt_Up(giDecision_Start_Number, giDecision_Lift, giDecision_Attempt);
}

void gPush_Referee_Decision() {
    const int16_t iStart = giDecision_Start_Number, iLift = giDecision_Lift, iAttempt = giDecision_Attempt;
    giDecision_Start_Number = giDecision_Lift = giDecision_Attempt = 0;

    const bool bWithin_Follow_Time =
        giClock_Set_Minutes < giFollow_Oneself_Minutes ||
        (giClock_Set_Minutes == giFollow_Oneself_Minutes && giClock_Set_Seconds == 0);
    if (!bWithin_Follow_Time || !gbAll_Decisions_In || !(gbAURF || gSerial_Interface.bConnected))
        return;
    int iWhite = 0, iRed = 0;
    for (int16_t iDecision : giReferee_Decision) {
        iWhite += iDecision == 1;
        iRed += iDecision == 2;
    }
    if (iWhite < 2 && iRed < 2)
        return;

    // The lift order may have changed during the delay (a declaration arriving): the
    // decisions belong to the attempt that was up when they came in, and to no other.
    int16_t iStart_Up = 0, iLift_Up = 0, iAttempt_Up = 0;
    gbAttempt_Up(iStart_Up, iLift_Up, iAttempt_Up);
    if (iStart == 0 || iStart != iStart_Up || iLift != iLift_Up || iAttempt != iAttempt_Up) {
        gCall(gServices.gTLY_Show_Message,
              std::string("Referee decision not applied: the athlete or attempt up changed before it "
                          "could be recorded. Record it by hand if it stands."),
              CompetitionMessage::Decision_Not_Applied);
        return;
    }
    if (iWhite >= 2)
        gGood_Lift();
    else
        gNo_Lift();
}

void mInsure_Clock_is_Stopped() {
    if (!gbClock_Running || !gbClock_Is_Attempt_Clock || giTimeKeeper_Control == 0)
        return;
    if (giTimeKeeper_Control == 2 || giTimeKeeper_Control == 3) {
        gCall(gServices.gTMK_Stop_Timer);
        gCall(gServices.gTMK_Msg_Update_Display, int16_t{7}, std::string(), false);
    }
    // The master's own Time Keeper window records its stop itself; record it here only when
    // nothing did, so the clients hear one stop and the time left is kept once. A Time Keeper
    // station's count stops at the time the master holds.
    if (giTimeKeeper_Control == 1)
        gTLY_Stop_Station_Clock();
    else if (gbClock_Running)
        gTLY_Stop_Clock();
    gCall(gServices.gTLY_Transmit_TMK_Caught_Napping);
    gCall(gServices.gTLY_Msg_Update_Display, int16_t{7}, std::string(), false);
}

void gCalculate_Total(int16_t iRow) {
    if (iRow < 0 || static_cast<size_t>(iRow) >= gCURRENT.size()) {
        gReport_Error("Ardex_Subroutines: gCalculate_Total", 9, "Subscript out of range");
        return;
    }
    AthleteRecord& a = gCURRENT[iRow];
    a.sngBest_Snatch =
        a.sngSN_Result_1 == 0 ? 0 : gsngBest_Lift(a.sngSN_Result_1, a.sngSN_Result_2, a.sngSN_Result_3);
    a.sngBest_CJ =
        a.sngCJ_Result_1 == 0 ? 0 : gsngBest_Lift(a.sngCJ_Result_1, a.sngCJ_Result_2, a.sngCJ_Result_3);
    a.sngTotal = gsngTotal(a.sngBest_Snatch, a.sngBest_CJ);
    a.sngSinclair_Total = gsngSinclair(a.sngBody_Weight, a.sSex, int16_t{0}) * a.sngTotal;
    a.sngSMF_Total = gsngMeltzer_Faber(a.iAge) * a.sngSinclair_Total;
}

void gSort_Display_and_Save() {
    gTidy_and_Sort_CURRENT();
    mDisplay_and_Save();
}

} // namespace ty
