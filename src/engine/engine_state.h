#pragma once
// The engine's program-wide state. gInitialize_Global_Variables puts all of it to its start
// values (and asks the station to reset its own globals); gInitialize_Session empties the
// session alone.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/athlete_arrays.h"
#include "engine/athlete_record.h"
#include "engine/duty_record.h"
#include "engine/lift_sequence_record.h"
#include "engine/lift_update.h"
#include "engine/notification_entry.h"
#include "engine/session_status.h"
#include "engine/technical_official_record.h"

namespace ty {

// Session and athletes (the athlete arrays and giAthlete_Count are in athlete_arrays.h).
inline int16_t giSession_Number = 0;
inline std::string gsSession_Platform;
inline Date gdSession_Date;
inline bool gbB_Session_Present = false;
inline int16_t giPending_Session_Number = 0;
inline std::string gsPending_Session_Platform;
inline std::vector<SessionStatus> gSession_Status_Table(1);
inline int16_t giCard_Start_Number = 0;

// Phase and lift history.
inline int16_t giCompetition_Status = 0; // 0 no athletes ... 6 complete
inline std::vector<LiftSequenceRecord> gLift_Sequence(1);
inline int16_t giLast_Snatch_Lifter = 0;
inline int16_t giLast_Clean_Lifter = 0;
inline int16_t giPrevious_Lifter = 0;
inline float gsngPrevious_Weight = 0;
inline LiftUpdate gWeight_Change_Notice;
inline int16_t giChange_Counter = 0;

// Clock record.
inline int16_t giClock_State = 1;
inline int16_t giClock_Minutes = 1;
inline int16_t giClock_Seconds = 0;
inline int16_t giClock_Set_Minutes = 1;
inline int16_t giClock_Set_Seconds = 0;
inline int16_t giAthlete_on_Clock = 0;
inline int16_t giStopped_Minutes = 0;
inline int16_t giStopped_Seconds = 0;
inline int16_t giStopped_Set_Minutes = 0;
inline int16_t giStopped_Set_Seconds = 0;
inline float gsngWeight_on_Clock = 0;
inline bool gbClock_Is_Attempt_Clock = false;
inline bool gbClock_Running = false;
inline bool gbClock_Start_Disabled = false;
// On the master: a setting of the clock for the athlete up was asked (after a decision, an undo or
// a change on the platform) and is not made yet: nobody keeps time, the setting waits out its
// delay, or the Time Keeper station was asked ("[SNC]") and has told no time it set since.
// Whoever takes the clock, or gives it up, makes it then (gMake_Owed_Clock_Setting).
inline bool gbClock_Setting_Owed = false;
// On the master: what has become of the attempt on the platform since the Time Keeper station's
// clock was last heard (a report of its count, or of a stopped clock). A station whose link ends
// and that comes back with its clock running counts on only while nothing has: its count is then
// still that attempt's.
enum class SinceKeeperHeard : int8_t {
    Nothing,         // the same attempt, nobody else has run the clock
    Attempt_Changed, // another athlete came up, or the master ran or took the clock
    Attempt_Decided, // a decision or its undo ended the attempt
};
inline SinceKeeperHeard gSince_Keeper_Heard = SinceKeeperHeard::Nothing;
// On the master: it stopped the running count of the Time Keeper station that keeps time (a change
// on the platform, a decision), and the station has not been heard stopped since. A count the
// station reports meanwhile was sent before it heard of the stop: it is not the clock.
inline bool gbKeeper_Count_Stopped = false;
// 0 nobody, 1 a Time Keeper station, 2 the master alone, 3 the master beside a Time Keeper station
inline int16_t giTimeKeeper_Control = 0;
inline int16_t giFollow_Oneself_Minutes = 2;

// Decisions and signals.
inline std::array<int16_t, 3> giReferee_Decision{}; // 0 none, 1 good lift, 2 no lift
inline bool gbDecision_Lights_On = false;
inline bool gbAll_Decisions_In = false;
inline bool gbAURF = false;
inline bool gbMarshal_Supreme = false;
inline bool gbChallenge = false;
inline bool gbJury_Tech_Stop = false;
inline bool gbJury_Summons_TC = false;
inline bool gbMarshal_Tech_Stop = false;
inline bool gbMarshal_Summons_TC = false;
inline bool gbTLY_Tech_Stop = false;

// Officials and duty roster.
inline std::vector<TechnicalOfficialRecord> gTechnical_Officials(1);
inline std::vector<TechnicalOfficialRecord> gOfficials_Update_Pending(1);
inline bool gbOfficials_Update_Pending = false;
inline TechnicalOfficialRecord gOfficial_Update;
inline std::vector<DutyRecord> gDuty_Roster(1);
inline std::vector<DutyRecord> gDuty_Update_Pending(1);
inline std::vector<DutyRecord> gDuty_Roster_Received(1);
inline bool gbDuty_Update_Pending = false;
inline DutyRecord gDIR_Duty_Entry;
inline DutyRecord gDuty_Update;

// Requests to the master console.
inline NotificationEntry gNotification_Request{0, 1, 0, 0, 0, 0};
inline std::array<std::string, 6> gsNotification_Text;

// Station values that the engine reads. Their writers are the shell, the network and the
// devices; they live here so that the engine needs nothing outside itself.
struct SerialInterfaceState {
    bool bConnected = false;
    int16_t iCom_Port = 0;
};
inline int16_t giMy_Task = -1; // the station's primary role; -1 none. Not reset below.
inline bool gbDemo_Mode = false;
// The path every file of the data folder is reached by: while the station holds the folder's lock,
// "/proc/self/fd/<n>" of the folder's descriptor, so that it leads to that folder wherever it goes;
// never shown or stored as it stands.
inline std::string gsData_Folder;
// The path at which the station found the data folder it holds, by which a person knows it: where
// to put it back when the disk or share holding it is gone. "" when none is held.
inline std::string gsData_Folder_Path;
inline int16_t giCompetition_Year = 0;
inline bool gbNetwork_Valid = false;
inline bool gbDIR_Connected = false;
inline int16_t giTMK_Slot = -1;
inline SerialInterfaceState gSerial_Interface;

void gInitialize_Global_Variables();
void gInitialize_Session();

} // namespace ty
