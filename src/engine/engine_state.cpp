/*
 * Puts the engine's shared state back to its start values, at two depths. The full reset covers
 * session, clock, decisions, officials and station values, then lets the station reset its own
 * globals. The session reset empties the athletes, lift history and pending session alone. Both
 * list their variables one by one, so a new session variable needs a line in each, with the same
 * start value as in engine_state.h.
 */
#include "engine/engine_state.h"

#include <ctime>
#include <exception>
#include <new>

#include "engine/engine_services.h"
#include "engine/error_report.h"
#include "engine/officials_roster.h"
#include "engine/pending_saves.h"

namespace ty {

namespace {

// tm_year counts from 1900, so 125 becomes 2025. Without a station clock the system's local time
// serves.
int16_t mCurrent_Year() {
    if (gServices.gNow)
        return static_cast<int16_t>(gServices.gNow().tm_year + 1900);
    std::time_t now = std::time(nullptr);
    return static_cast<int16_t>(std::localtime(&now)->tm_year + 1900);
}

} // namespace

void gInitialize_Global_Variables() {
    gForget_Pending_Saves();
    giSession_Number = 0;
    gsSession_Platform.clear();
    gdSession_Date = Date{};
    giAthlete_Count = 0;
    gEmpty_Array(gCURRENT);
    gEmpty_Array(gSESSION_B);
    gEmpty_Array(gCOMBINED);
    gEmpty_Array(gPENDING);
    gEmpty_Array(gPENDING_B);
    gbB_Session_Present = false;
    giPending_Session_Number = 0;
    gsPending_Session_Platform.clear();
    gEmpty_Array(gSession_Status_Table);
    giCard_Start_Number = 0;

    giCompetition_Status = 0;
    gEmpty_Array(gLift_Sequence);
    giLast_Snatch_Lifter = 0;
    giLast_Clean_Lifter = 0;
    giPrevious_Lifter = 0;
    gsngPrevious_Weight = 0;
    gWeight_Change_Notice = LiftUpdate{};
    giChange_Counter = 0;

    // The clock goes back to a stopped 1:00 with nobody on it, the set time equal to the shown
    // one. What was owed or heard goes too, as it belongs to an attempt that is gone.
    giClock_State = 1;
    giClock_Minutes = 1;
    giClock_Seconds = 0;
    giClock_Set_Minutes = 1;
    giClock_Set_Seconds = 0;
    giAthlete_on_Clock = 0;
    giStopped_Minutes = 0;
    giStopped_Seconds = 0;
    giStopped_Set_Minutes = 0;
    giStopped_Set_Seconds = 0;
    gsngWeight_on_Clock = 0;
    gbClock_Is_Attempt_Clock = false;
    gbClock_Running = false;
    gbClock_Start_Disabled = false;
    gbClock_Setting_Owed = false;
    gSince_Keeper_Heard = SinceKeeperHeard::Nothing;
    gbKeeper_Count_Stopped = false;
    giTimeKeeper_Control = 0;
    giFollow_Oneself_Minutes = 2;

    giReferee_Decision = {0, 0, 0};
    gbDecision_Lights_On = false;
    gbAll_Decisions_In = false;
    gbAURF = false;
    gbMarshal_Supreme = false;
    gbChallenge = false;
    gbJury_Tech_Stop = false;
    gbJury_Summons_TC = false;
    gbMarshal_Tech_Stop = false;
    gbMarshal_Summons_TC = false;
    gbTLY_Tech_Stop = false;

    // Each pending flag below falls together with its emptied array, so that neither announces an
    // update with no rows behind it.
    gEmpty_Array(gTechnical_Officials);
    gEmpty_Array(gOfficials_Update_Pending);
    glLast_Issued_TO_ID = 0;
    gbOfficials_Update_Pending = false;
    gOfficial_Update = TechnicalOfficialRecord{};
    gEmpty_Array(gDuty_Roster);
    gEmpty_Array(gDuty_Update_Pending);
    gEmpty_Array(gDuty_Roster_Received);
    gbDuty_Update_Pending = false;
    gDIR_Duty_Entry = DutyRecord{};
    gDuty_Update = DutyRecord{};

    gNotification_Request = NotificationEntry{0, 1, 0, 0, 0, 0};
    gsNotification_Text.fill(std::string{});

    gbDemo_Mode = false;
    gsData_Folder.clear();
    gsData_Folder_Path.clear();
    giCompetition_Year = mCurrent_Year();
    gbNetwork_Valid = false;
    gbDIR_Connected = false;
    // -1 stands for no slot, since 0 is a real one.
    giTMK_Slot = -1;
    gSerial_Interface = SerialInterfaceState{};

    // Comes last, so that the station's own reset finds the engine's values already at their
    // start.
    gCall(gServices.gInitialize_Station_Globals);
}

// Clock, decisions, officials and duty roster stay as they are. An exception ends the reset at the
// step that threw: earlier steps stand, later ones are not made, and the error is reported here
// instead of reaching the caller.
void gInitialize_Session() {
    try {
        gdSession_Date = Date{};
        giSession_Number = 0;
        gsSession_Platform.clear();
        giAthlete_Count = 0;
        giCard_Start_Number = 0;
        gbB_Session_Present = false;
        giPrevious_Lifter = 0;
        giLast_Snatch_Lifter = 0;
        giLast_Clean_Lifter = 0;
        gsngPrevious_Weight = 0;
        gEmpty_Array(gLift_Sequence);
        gEmpty_Array(gCURRENT);
        gEmpty_Array(gSESSION_B);
        gEmpty_Array(gCOMBINED);
        gEmpty_Array(gPENDING);
        gEmpty_Array(gPENDING_B);
        gForget_Session_Saves(); // nothing left in memory to write again
        giPending_Session_Number = 0;
        gsPending_Session_Platform.clear();
        giChange_Counter = 0;
        giCompetition_Status = 0;
        gCall(gServices.gStop_Board_Change_Delay);
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base, which would otherwise take it and report 5
        // instead of 7.
        gReport_Error("General: gInitialize_Session", 7, "Out of memory");
    } catch (const std::exception& e) {
        gReport_Error("General: gInitialize_Session", 5, e.what());
    }
}

} // namespace ty
