#pragma once
// A station's role started the way the program starts it once the operator has chosen it: every
// hook table filled by the composition root, the role's number in giMy_Task, and the role's own
// start routine. A test that records some of the steps puts its recorders in between the wiring
// and the start; what it leaves alone runs as in the program.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "attempt_boards/board_hooks.h"
#include "cards/card_access.h"
#include "console/frm_tally_master_menu.h"
#include "data_folder/data_folder_hooks.h"
#include "displays/display_hooks.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/client_hooks.h"
#include "officials_consoles/jury_hooks.h"
#include "officials_consoles/marshal_hooks.h"
#include "platform/tick_count.h"
#include "shell/display_push.h"
#include "shell/master_role.h"
#include "shell/network_hooks.h"
#include "shell/officials_roles.h"
#include "shell/shell_hooks.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_hooks.h"
#include "support/recording_services.h"

namespace ty::test {

// The program's wiring, then the test's recorder in place of the engine's outward calls, as a
// test of one station wants them: what the engine sent, pushed and showed is asserted, and nothing
// leaves the process through the engine. Returns the program's own outward calls, for a test that
// keeps some of them real.
inline EngineServices gWire_Program_Recording(RecordingServices& fake) {
    gWire_Program();
    EngineServices program = gServices;
    fake.gInstall();
    return program;
}

// Every hook table the program's wiring fills emptied again, for the next test; the engine's
// outward calls are the recorder's until it goes, and the role windows' makers stay, as the test
// program's entry wired them.
inline void gUnwire_Program() {
    gShell_Hooks = ShellHooks{};
    gData_Folder_Hooks = DataFolderHooks{};
    gNet_Hooks = NetworkHooks{};
    gClient_Hooks = ClientHooks{};
    gTLY_Hooks = TallyMasterHooks{};
    gTLY_Menu_Hooks = TallyMasterMenuHooks{};
    gCard_Hooks = CardHooks{};
    gMAR_Hooks = MarshalHooks{};
    gTMK_Hooks = TimeKeeperHooks{};
    gJUR_Hooks = JuryHooks{};
    gBoard_Hooks = BoardHooks{};
    gDisplay_Hooks = DisplayHooks{};
}

// After gWire_Program_Recording: the station's own globals, the display push and the master
// console's steps put back to the program's, so the station's windows show what the engine holds.
inline void gKeep_Station_Services(const EngineServices& program) {
    gServices.gInitialize_Station_Globals = program.gInitialize_Station_Globals;
    gServices.gCopy_Current_to_Display = program.gCopy_Current_to_Display;
    gServices.gUpdate_SBS_ATT = program.gUpdate_SBS_ATT;
    gServices.gUpdate_My_Decision_Displays = program.gUpdate_My_Decision_Displays;
    gServices.gAdjust_Buttons = program.gAdjust_Buttons;
    gServices.gSet_Challenge_Button = program.gSet_Challenge_Button;
    gServices.gTLY_Msg_Update_Display = program.gTLY_Msg_Update_Display;
    gServices.gNotify_User = program.gNotify_User;
    gServices.gClear_Old_Notifications = program.gClear_Old_Notifications;
}

// The steps of a client's start and stop that reach a master, logged by name instead: for a test
// that has no master on the line.
inline void gRecord_Client_Network(std::function<void(const char*)> record) {
    gShell_Hooks.gCLIENT_Begin_Network_Operation = [record] { record("gCLIENT_Begin_Network_Operation"); };
    gShell_Hooks.gCLIENT_Deactivate_Network = [record] { record("gCLIENT_Deactivate_Network"); };
    gShell_Hooks.gCLIENT_Transmit_ID = [record] { record("gCLIENT_Transmit_ID"); };
}

// Holds the one-second tick still for as long as it lives: the heartbeat a role's start sets going
// then counts no second the test does not step itself.
class StillClock {
public:
    StillClock() {
        mPrevious = gSet_Tick_Source([this] { return lNow; });
    }
    ~StillClock() { gSet_Tick_Source(mPrevious); }
    StillClock(const StillClock&) = delete;
    StillClock& operator=(const StillClock&) = delete;
    uint64_t lNow = 1000000;

private:
    TickSource mPrevious;
};

// The station selection window's start of role iTask once the operator has chosen it (and, on a
// client, its master): the master's own start for 0, a client's start for 1 to 11.
inline void gStart_Role(int16_t iTask) {
    giMy_Task = iTask;
    giTask_Numbers[0] = iTask;
    if (iTask == 0)
        gStart_TallyMaster();
    else
        gStart_Client();
}

// Everything a role's start empties of the station's session (gInitialize_Session). A session a
// test sets up before the start stands for the one the master sends once the station has joined:
// taken when made, and put back by gRestore after the start.
class SessionCarriedOver {
public:
    SessionCarriedOver()
        : mCURRENT(gCURRENT), mSESSION_B(gSESSION_B), mCOMBINED(gCOMBINED), mPENDING(gPENDING),
          mPENDING_B(gPENDING_B), mLift_Sequence(gLift_Sequence), mDate(gdSession_Date),
          msPlatform(gsSession_Platform), msPending_Platform(gsPending_Session_Platform),
          msngPrevious_Weight(gsngPrevious_Weight), miSession(giSession_Number), miAthletes(giAthlete_Count),
          miCard_Start(giCard_Start_Number), miPrevious(giPrevious_Lifter),
          miLast_Snatch(giLast_Snatch_Lifter), miLast_Clean(giLast_Clean_Lifter),
          miPending_Session(giPending_Session_Number), miChanges(giChange_Counter),
          miStatus(giCompetition_Status), mbB_Session(gbB_Session_Present) {}
    bool gbHolds_Athletes() const {
        if (miAthletes > 0)
            return true;
        for (const AthleteRecord& a : mCURRENT)
            if (a.iStart_Number > 0)
                return true;
        return false;
    }
    void gRestore() const {
        gCURRENT = mCURRENT;
        gSESSION_B = mSESSION_B;
        gCOMBINED = mCOMBINED;
        gPENDING = mPENDING;
        gPENDING_B = mPENDING_B;
        gLift_Sequence = mLift_Sequence;
        gdSession_Date = mDate;
        gsSession_Platform = msPlatform;
        gsPending_Session_Platform = msPending_Platform;
        gsngPrevious_Weight = msngPrevious_Weight;
        giSession_Number = miSession;
        giAthlete_Count = miAthletes;
        giCard_Start_Number = miCard_Start;
        giPrevious_Lifter = miPrevious;
        giLast_Snatch_Lifter = miLast_Snatch;
        giLast_Clean_Lifter = miLast_Clean;
        giPending_Session_Number = miPending_Session;
        giChange_Counter = miChanges;
        giCompetition_Status = miStatus;
        gbB_Session_Present = mbB_Session;
    }

private:
    std::vector<AthleteRecord> mCURRENT, mSESSION_B, mCOMBINED, mPENDING, mPENDING_B;
    std::vector<LiftSequenceRecord> mLift_Sequence;
    Date mDate;
    std::string msPlatform, msPending_Platform;
    float msngPrevious_Weight;
    int16_t miSession, miAthletes, miCard_Start, miPrevious, miLast_Snatch, miLast_Clean, miPending_Session,
        miChanges, miStatus;
    bool mbB_Session;
};

// A client's role started as gStart_Role does, and the session set up before it then held by the
// station as when the master has sent it: put back, and shown as the station's reader shows a
// session once it is complete.
inline void gStart_Role_Holding_Session(int16_t iTask) {
    const SessionCarriedOver session;
    gStart_Role(iTask);
    session.gRestore();
    if (!session.gbHolds_Athletes())
        return;
    gCopy_Current_to_Display(-1, true);
    gSet_Initial_Display_Colors(-1);
    gAdjust_Client_Display(-1);
}

} // namespace ty::test
