#include "engine/master_clock.h"

#include <exception>
#include <new>
#include <string>

#include "engine/athlete_arrays.h"
#include "engine/clock_arithmetic.h"
#include "engine/colon_fields.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"

namespace ty {

namespace {

// Runs one operation under its own error trap: a failure is reported once and the
// operation ends there.
template <class F> void mTrapped(const char* sProcedure, F&& body) {
    const std::string sWhere = std::string("TallyMaster: ") + sProcedure;
    try {
        body();
    } catch (const EngineError& e) {
        gReport_Error(sWhere, e);
    } catch (const std::bad_alloc&) {
        gReport_Error(sWhere, 7, "Out of memory");
    } catch (const std::exception& e) {
        gReport_Error(sWhere, 5, e.what());
    }
}

const AthleteRecord& mAthlete_Up() {
    if (gCURRENT.empty())
        throw EngineError{9, "Subscript out of range"};
    return gCURRENT[0];
}

bool mbMaster_Keeps_Time() {
    return giTimeKeeper_Control == 2 || giTimeKeeper_Control == 3;
}

// The extra task slots 1 and 2 that hold a window.
bool mbSlot_Has_Window(int16_t iSlot) {
    return gServices.giTask_in_Slot && gServices.giTask_in_Slot(iSlot) >= 0;
}

// A stop the master records for a clock the Time Keeper station counted: the state a stop at the
// time held leaves, told to every station with that time.
void mRecord_Station_Stop() {
    gTLY_Stop_Clock();
    giClock_State = giStopped_Clock_State(ClockTime{giClock_Minutes, giClock_Seconds});
    gCall(gServices.gTLY_Transmit_Clock_Time, int16_t{-1});
    gCall(gServices.gUpdate_My_Time_Displays);
}

void mShow_Change_Banners(int16_t iBanner, int16_t iText_Banner, const std::string& sText) {
    gCall(gServices.gTLY_Msg_Update_Display, iBanner, std::string(), false);
    gCall(gServices.gTLY_Msg_Update_Display, iText_Banner, sText, false);
}

} // namespace

int16_t giLift_on_Platform() {
    return giCompetition_Status == 4 || giCompetition_Status == 5 ? int16_t{2} : int16_t{1};
}

void gCheck_for_Change_on_Platform() {
    if (!gbClock_Is_Attempt_Clock)
        return;
    // A withdrawal or re-entry names no lift: it concerns whatever lift is on the platform.
    // A clean-and-jerk change during the snatch part does not touch the platform.
    const int16_t iLift = gWeight_Change_Notice.iLift;
    if (iLift != 0 && iLift != 1 && giLift_on_Platform() != 2)
        return;

    mTrapped("gCheck_for_Change_on_Platform", [] {
        const bool bWas_Running = gbClock_Running;
        const bool bHide_Auto_Stop = !bWas_Running;
        int16_t iDelay = 0;

        const AthleteRecord& up = mAthlete_Up();
        const int16_t iLifter_Up = up.iStart_Number;
        const std::string sName_Up = up.sDisplay_Name;
        // The weight on the bar, which is also what the caller saved: during the clean and
        // jerk a snatch correction must not read the finished snatch's 0 as a new weight.
        const float sngWeight_Up =
            giLift_on_Platform() == 1 ? up.sngSN_Requested_Weight : up.sngCJ_Requested_Weight;

        const bool bNew_Athlete = iLifter_Up != giPrevious_Lifter;
        const bool bNew_Weight = sngWeight_Up != gsngPrevious_Weight;
        if (bNew_Athlete || bNew_Weight) {
            gCall(gServices.gBeep);
            if (bWas_Running) {
                if (mbMaster_Keeps_Time()) {
                    gCall(gServices.gTMK_Stop_Timer);
                } else if (giTimeKeeper_Control == 1) {
                    gCall(gServices.gTLY_Transmit_Force_Clock_Stop);
                    gTLY_Stop_Station_Clock();
                }
            }
            gTLY_Disable_Clock();
            if (giTimeKeeper_Control != 0)
                gCall(gServices.gTLY_Msg_Update_Display, int16_t{17}, std::string(), bHide_Auto_Stop);
        }

        if (bNew_Athlete) {
            gNote_Since_Keeper_Heard(SinceKeeperHeard::Attempt_Changed);
            gCall(gServices.gBeep);
            mShow_Change_Banners(20, 21, sName_Up);
            gCall(gServices.gTLY_Transmit_Athlete_Change, false);
            gCall(gServices.gTLY_Transmit_New_Athlete, sName_Up, false);
            for (int16_t iSlot = 1; iSlot <= 2; ++iSlot) {
                if (!mbSlot_Has_Window(iSlot))
                    continue;
                gCall(gServices.gTask_Msg_Update_Display, iSlot, int16_t{20}, std::string(), false);
                gCall(gServices.gTask_Msg_Update_Display, iSlot, int16_t{21}, sName_Up, false);
            }
            gCall(gServices.gMinimize_Card);
            if (bWas_Running)
                iDelay = 5;
        }

        if (bNew_Weight) {
            gCall(gServices.gBeep);
            const std::string sWeight = "Barbell Weight = " + gsFormat_Number(sngWeight_Up, 0) + " kg";
            mShow_Change_Banners(18, 19, sWeight);
            gCall(gServices.gTLY_Transmit_Weight_Change, false);
            gCall(gServices.gTLY_Transmit_New_Weight, sWeight, false);
            for (int16_t iSlot = 1; iSlot <= 2; ++iSlot) {
                if (!mbSlot_Has_Window(iSlot))
                    continue;
                gCall(gServices.gTask_Msg_Update_Display, iSlot, int16_t{18}, std::string(), false);
                gCall(gServices.gTask_Msg_Update_Display, iSlot, int16_t{19}, sWeight, false);
            }
        }

        gCall(gServices.gSet_Clock, iDelay);
    });
}

void gTLY_Start_Clock() {
    mTrapped("gTLY_Start_Clock", [] {
        const int16_t iStatus = giCompetition_Status;
        bool bAttempt = false;
        if (iStatus == 2 || iStatus == 5)
            bAttempt = true;
        else if (iStatus == 1 || iStatus == 4)
            bAttempt = giClock_Set_Minutes == 1 && giClock_Set_Seconds == 0;
        gbClock_Is_Attempt_Clock = bAttempt;

        if (bAttempt) {
            const AthleteRecord& up = mAthlete_Up();
            giAthlete_on_Clock = up.iStart_Number;
            gsngWeight_on_Clock =
                iStatus == 1 || iStatus == 2 ? up.sngSN_Requested_Weight : up.sngCJ_Requested_Weight;
        } else {
            giAthlete_on_Clock = 0;
            gsngWeight_on_Clock = 0;
        }

        gCall(gServices.gTLY_Transmit_Clock_Starts);
        gbClock_Running = true;
        // The clock started is the one for the athlete up: no setting is owed him any longer. One
        // the master started itself is the clock; a count a lost Time Keeper station may bring back
        // is not.
        gbClock_Setting_Owed = false;
        if (mbMaster_Keeps_Time())
            gNote_Since_Keeper_Heard(SinceKeeperHeard::Attempt_Changed);

        for (int16_t iSlot = 1; iSlot <= 2; ++iSlot)
            if (mbSlot_Has_Window(iSlot))
                for (int16_t iMsg = 17; iMsg <= 21; ++iMsg)
                    gCall(gServices.gTask_Msg_Update_Display, iSlot, iMsg, std::string(), true);
        for (int16_t iMsg = 17; iMsg <= 21; ++iMsg)
            gCall(gServices.gTLY_Msg_Update_Display, iMsg, std::string(), true);
        gCall(gServices.gTLY_Msg_Update_Display, int16_t{7}, std::string(), true);
        if (mbMaster_Keeps_Time())
            gCall(gServices.gTMK_Msg_Update_Display, int16_t{7}, std::string(), true);
    });
}

void gTLY_Stop_Clock() {
    mTrapped("gTLY_Stop_Clock", [] {
        const bool bWas_Running = gbClock_Running;
        giClock_State = 1;
        gCall(gServices.gTLY_Transmit_Clock_Stops);
        gbClock_Running = false;
        // A stop of a clock that did not run (a hand-over, a challenge, "Stop Time Keeper") is
        // no athlete's: the time shown may be another athlete's setting.
        if (bWas_Running)
            gKeep_Stopped_Clock();
    });
}

void gTLY_Stop_Station_Clock() {
    if (giTimeKeeper_Control != 1 || !gbClock_Running)
        return;
    mTrapped("gTLY_Stop_Station_Clock", [] {
        // The station's own stop, should it answer, comes later or never (its link cut): the
        // athlete's stop is this one.
        mRecord_Station_Stop();
        gbKeeper_Count_Stopped = true;
        gNote_Since_Keeper_Heard(SinceKeeperHeard::Attempt_Changed);
    });
}

void gTLY_Time_Keeper_Lost() {
    if (giTimeKeeper_Control != 1 || !gbClock_Running)
        return;
    // Nobody counts on: the stop shows the last time heard, not a count that goes on.
    mTrapped("gTLY_Time_Keeper_Lost", [] { mRecord_Station_Stop(); });
}

void gNote_Since_Keeper_Heard(SinceKeeperHeard what) {
    if (static_cast<int8_t>(what) > static_cast<int8_t>(gSince_Keeper_Heard))
        gSince_Keeper_Heard = what;
}

void gKeep_Stopped_Clock() {
    // giAthlete_on_Clock stays, so that the same athlete gets his time left back.
    if (!gbClock_Is_Attempt_Clock)
        return;
    giStopped_Minutes = giClock_Minutes;
    giStopped_Seconds = giClock_Seconds;
    giStopped_Set_Minutes = giClock_Set_Minutes;
    giStopped_Set_Seconds = giClock_Set_Seconds;
}

void gTLY_Disable_Clock() {
    mTrapped("gTLY_Disable_Clock", [] {
        gbClock_Start_Disabled = true;
        gCall(gServices.gStart_Clock_Start_Disable);
        if (giMy_Task == 0 && giTimeKeeper_Control == 1)
            gCall(gServices.gTLY_Transmit_to_CLIENT, giTMK_Slot, std::string("[CSD]"));
    });
}

void gTLY_Enable_Clock() {
    mTrapped("gTLY_Enable_Clock", [] {
        gbClock_Start_Disabled = false;
        gCall(gServices.gStop_Clock_Start_Disable);
        if (giMy_Task == 0 && giTimeKeeper_Control == 1)
            gCall(gServices.gTLY_Transmit_to_CLIENT, giTMK_Slot, std::string("[CSE]"));
    });
}

void gTLY_Challenge() {
    mTrapped("gTLY_Challenge", [] {
        const std::string sMessage = gbChallenge ? "[CHA]X" : "[CHA]";
        const int16_t iCount = gServices.giHost_Table_Count ? gServices.giHost_Table_Count() : int16_t{0};
        for (int16_t i = 0; i < iCount; ++i)
            gCall(gServices.gTLY_Transmit_to_CLIENT, i, sMessage);
        gCall(gServices.gMsg_Update_Challenge);
        if (mbMaster_Keeps_Time()) {
            if (gbChallenge)
                gCall(gServices.gTMK_Stop_Timer);
            gCall(gServices.gTMK_Adjust_Buttons);
        }
        gCall(gServices.gSet_Challenge_Button);
        gCall(gServices.gAdjust_Buttons);
    });
}

} // namespace ty
