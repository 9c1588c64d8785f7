/*
 * Checks the two resets of the engine's shared globals, the full one and the one for a session.
 * The main tests follow the same path: mDirty_Everything gives the globals values that differ from
 * their start values, the reset runs, and the globals are then compared with their start values
 * or, after the session reset, with the dirty values they have to keep. The recording services
 * supply the current date and list the calls the engine makes to the station, so these are checked
 * as well. A new engine global needs a line in mDirty_Everything and one in the checks.
 */
#include "engine/engine_state.h"

#include <gtest/gtest.h>

#include "support/recording_services.h"

namespace ty {
namespace {

// Puts something other than the start value into every engine global, so that a reset
// that forgets one shows up.
void mDirty_Everything() {
    AthleteRecord a;
    a.iStart_Number = 4;
    a.sFamily_Name = "X";
    a.sDisplay_Name = "X Y";
    giSession_Number = 3;
    gsSession_Platform = "RED";
    gdSession_Date = Date{2026, 12, 14};
    giAthlete_Count = 2;
    // Pointers let one assignment reach all five arrays. Two rows are used because an emptied
    // array keeps one, so a single row would not show by its size that the reset missed it.
    for (auto* v : {&gCURRENT, &gSESSION_B, &gCOMBINED, &gPENDING, &gPENDING_B})
        *v = {a, a};
    gbB_Session_Present = true;
    giPending_Session_Number = 9;
    gsPending_Session_Platform = "BLUE";
    gSession_Status_Table = {SessionStatus{3, "RED", true, false, false}, SessionStatus{4, "RED"}};
    giCard_Start_Number = 4;
    giCompetition_Status = 5;
    gLift_Sequence = {LiftSequenceRecord{4, 1, 1, 1, 80, 0, 0, 0, 0, true}};
    giLast_Snatch_Lifter = 4;
    giLast_Clean_Lifter = 4;
    giPrevious_Lifter = 4;
    gsngPrevious_Weight = 80;
    gWeight_Change_Notice = LiftUpdate{4, 1, 2, 1, 85};
    giChange_Counter = 2;
    giClock_State = 3;
    // Zero is a dirty value here, since the clock starts at one minute.
    giClock_Minutes = 0;
    giClock_Seconds = 12;
    giClock_Set_Minutes = 2;
    giClock_Set_Seconds = 30;
    giAthlete_on_Clock = 4;
    giStopped_Minutes = giStopped_Seconds = giStopped_Set_Minutes = giStopped_Set_Seconds = 7;
    gsngWeight_on_Clock = 85;
    gbClock_Is_Attempt_Clock = gbClock_Running = gbClock_Start_Disabled = true;
    giTimeKeeper_Control = 3;
    // The start value is 2, so it takes another number to see the reset.
    giFollow_Oneself_Minutes = 3;
    giReferee_Decision = {1, 2, 1};
    gbDecision_Lights_On = gbAll_Decisions_In = gbAURF = gbMarshal_Supreme = gbChallenge = true;
    gbJury_Tech_Stop = gbJury_Summons_TC = gbMarshal_Tech_Stop = gbMarshal_Summons_TC = true;
    gbTLY_Tech_Stop = true;
    TechnicalOfficialRecord o;
    o.lUnique_ID = 17;
    o.sFamily_Name = "Ref";
    gTechnical_Officials = {o, o};
    gOfficials_Update_Pending = {o};
    gbOfficials_Update_Pending = true;
    gOfficial_Update = o;
    DutyRecord d{17, 3, "RED", "Jury President", 0, 1, "JR"};
    // Assignment runs from right to left, so the three duty arrays get the same two rows.
    gDuty_Roster = gDuty_Update_Pending = gDuty_Roster_Received = {d, d};
    gbDuty_Update_Pending = true;
    gDIR_Duty_Entry = gDuty_Update = d;
    gNotification_Request = NotificationEntry{4, 2, 3, 1, 2, 120};
    gsNotification_Text[5] = "text";
    gbDemo_Mode = true;
    gsData_Folder = "/data";
    giCompetition_Year = 1999;
    gbNetwork_Valid = gbDIR_Connected = true;
    giTMK_Slot = 2;
    gSerial_Interface = SerialInterfaceState{true, 3};
}

// Emptied means one default element, not size 0. The ASSERT leaves only this helper on a wrong
// size, which keeps v[0] from being read in an empty vector, and the calling test goes on with its
// next check. T needs a default constructor and operator==.
template <class T> void mExpect_Emptied(const std::vector<T>& v) {
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0], T{});
}

class EngineState : public ::testing::Test {
protected:
    // A member, so it is built before SetUp and the test body run, and each test starts with its
    // own record of calls.
    test::RecordingServices fake;
};

TEST_F(EngineState, GlobalsTakeTheirStartValues) {
    mDirty_Everything();
    // tm_year counts from 1900, so this is 131. It has to be set before the reset, which takes the
    // competition year from it; the dirty value 1999 shows whether it did.
    fake.now.tm_year = 2031 - 1900;
    gInitialize_Global_Variables();

    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(gsSession_Platform, "");
    EXPECT_TRUE(gdSession_Date.bIs_Zero());
    EXPECT_EQ(giAthlete_Count, 0);
    for (auto* v : {&gCURRENT, &gSESSION_B, &gCOMBINED, &gPENDING, &gPENDING_B})
        mExpect_Emptied(*v);
    EXPECT_FALSE(gbB_Session_Present);
    EXPECT_EQ(giPending_Session_Number, 0);
    EXPECT_EQ(gsPending_Session_Platform, "");
    mExpect_Emptied(gSession_Status_Table);
    EXPECT_EQ(giCard_Start_Number, 0);

    EXPECT_EQ(giCompetition_Status, 0);
    mExpect_Emptied(gLift_Sequence);
    EXPECT_EQ(giLast_Snatch_Lifter, 0);
    EXPECT_EQ(giLast_Clean_Lifter, 0);
    EXPECT_EQ(giPrevious_Lifter, 0);
    EXPECT_EQ(gsngPrevious_Weight, 0);
    EXPECT_EQ(gWeight_Change_Notice, LiftUpdate{});
    EXPECT_EQ(giChange_Counter, 0);

    // The clock starts stopped at 1:00 with set time 1:00.
    EXPECT_EQ(giClock_State, 1);
    EXPECT_EQ(giClock_Minutes, 1);
    EXPECT_EQ(giClock_Seconds, 0);
    EXPECT_EQ(giClock_Set_Minutes, 1);
    EXPECT_EQ(giClock_Set_Seconds, 0);
    EXPECT_EQ(giAthlete_on_Clock, 0);
    EXPECT_EQ(giStopped_Minutes, 0);
    EXPECT_EQ(giStopped_Seconds, 0);
    EXPECT_EQ(giStopped_Set_Minutes, 0);
    EXPECT_EQ(giStopped_Set_Seconds, 0);
    EXPECT_EQ(gsngWeight_on_Clock, 0);
    EXPECT_FALSE(gbClock_Is_Attempt_Clock);
    EXPECT_FALSE(gbClock_Running);
    EXPECT_FALSE(gbClock_Start_Disabled);
    EXPECT_EQ(giTimeKeeper_Control, 0);
    EXPECT_EQ(giFollow_Oneself_Minutes, 2);

    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{0, 0, 0}));
    EXPECT_FALSE(gbDecision_Lights_On);
    EXPECT_FALSE(gbAll_Decisions_In);
    EXPECT_FALSE(gbAURF);
    EXPECT_FALSE(gbMarshal_Supreme);
    EXPECT_FALSE(gbChallenge);
    EXPECT_FALSE(gbJury_Tech_Stop);
    EXPECT_FALSE(gbJury_Summons_TC);
    EXPECT_FALSE(gbMarshal_Tech_Stop);
    EXPECT_FALSE(gbMarshal_Summons_TC);
    EXPECT_FALSE(gbTLY_Tech_Stop);

    mExpect_Emptied(gTechnical_Officials);
    mExpect_Emptied(gOfficials_Update_Pending);
    EXPECT_FALSE(gbOfficials_Update_Pending);
    EXPECT_EQ(gOfficial_Update, TechnicalOfficialRecord{});
    mExpect_Emptied(gDuty_Roster);
    mExpect_Emptied(gDuty_Update_Pending);
    mExpect_Emptied(gDuty_Roster_Received);
    EXPECT_FALSE(gbDuty_Update_Pending);
    EXPECT_EQ(gDIR_Duty_Entry, DutyRecord{});
    EXPECT_EQ(gDuty_Update, DutyRecord{});

    // The notification request starts on lift 1, everything else 0.
    EXPECT_EQ(gNotification_Request, (NotificationEntry{0, 1, 0, 0, 0, 0}));
    for (const auto& s : gsNotification_Text)
        EXPECT_EQ(s, "");

    EXPECT_FALSE(gbDemo_Mode);
    EXPECT_EQ(gsData_Folder, "");
    EXPECT_EQ(giCompetition_Year, 2031);
    EXPECT_FALSE(gbNetwork_Valid);
    EXPECT_FALSE(gbDIR_Connected);
    EXPECT_EQ(giTMK_Slot, -1);
    EXPECT_FALSE(gSerial_Interface.bConnected);
    EXPECT_EQ(gSerial_Interface.iCom_Port, 0);
}

TEST_F(EngineState, GlobalsResetLeavesTheRoleAloneAndAsksTheStationForItsOwn) {
    // mDirty_Everything leaves giMy_Task out, and the full reset does not change it, so the test
    // sets its own value.
    giMy_Task = 1;
    gInitialize_Global_Variables();
    EXPECT_EQ(giMy_Task, 1);
    // Comparing the whole list also fails on a second or an extra call.
    EXPECT_EQ(fake.calls, std::vector<std::string>{"gInitialize_Station_Globals()"});
}

TEST_F(EngineState, SessionResetEmptiesTheSessionAlone) {
    mDirty_Everything();
    gInitialize_Session();

    EXPECT_TRUE(gdSession_Date.bIs_Zero());
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(gsSession_Platform, "");
    EXPECT_EQ(giAthlete_Count, 0);
    EXPECT_EQ(giCard_Start_Number, 0);
    EXPECT_FALSE(gbB_Session_Present);
    EXPECT_EQ(giPrevious_Lifter, 0);
    EXPECT_EQ(giLast_Snatch_Lifter, 0);
    EXPECT_EQ(giLast_Clean_Lifter, 0);
    EXPECT_EQ(gsngPrevious_Weight, 0);
    mExpect_Emptied(gLift_Sequence);
    for (auto* v : {&gCURRENT, &gSESSION_B, &gCOMBINED, &gPENDING, &gPENDING_B})
        mExpect_Emptied(*v);
    EXPECT_EQ(giPending_Session_Number, 0);
    EXPECT_EQ(gsPending_Session_Platform, "");
    EXPECT_EQ(giChange_Counter, 0);
    EXPECT_EQ(giCompetition_Status, 0);
    // mDirty_Everything only assigns and calls no service, so the one call listed comes from the
    // reset.
    EXPECT_EQ(fake.calls, std::vector<std::string>{"gStop_Board_Change_Delay()"});

    // The clock record survives: the athlete on the clock keeps his start number.
    EXPECT_EQ(giAthlete_on_Clock, 4);
    EXPECT_EQ(giClock_State, 3);
    EXPECT_EQ(giClock_Seconds, 12);
    EXPECT_TRUE(gbClock_Running);
    // Decisions, signals, officials, roster and the status list survive too.
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{1, 2, 1}));
    EXPECT_TRUE(gbChallenge);
    EXPECT_TRUE(gbMarshal_Supreme);
    EXPECT_EQ(gTechnical_Officials.size(), 2u);
    EXPECT_EQ(gDuty_Roster.size(), 2u);
    // Still the two dirty entries; emptied, the list would have size 1.
    EXPECT_EQ(gSession_Status_Table.size(), 2u);
    // The notice stays although giChange_Counter goes back to 0; only the full reset clears both.
    EXPECT_EQ(gWeight_Change_Notice, (LiftUpdate{4, 1, 2, 1, 85}));
}

} // namespace
} // namespace ty
