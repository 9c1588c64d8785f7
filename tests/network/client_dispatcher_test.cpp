/*
 * Feeds tagged items straight into the client's dispatcher, with no socket, and checks what they
 * do to the shared globals, to the recorded hook calls, to the log of window calls and to the
 * error boxes. The first tests play out scenarios, in which a session is built by [SNW], then
 * [AIN] items, then [ASC]. The later ones walk the dispatch table itself and hold every row to its
 * two gates: whether the master has accepted the station, and which task the station has. A new
 * row in the table therefore needs a matching case here.
 */
#include "network/client_dispatcher.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>

#include "client_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/officials_roster.h"
#include "network/client_hooks.h"
#include "network/frm_duplicate.h"
#include "platform/program_windows.h"
#include "shell/frm_color_adjust.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

using test::ClientTest;

// Replaces the hooks that would reach timers, dialogs and the referee box with short texts
// appended to one list, so a test can compare which calls were made and in what order. Window
// calls and error boxes are recorded separately, in log and boxes.
class ClientDispatcher : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The station starts out as accepted by the master. Most tags do nothing otherwise, so
        // tests about the time before acceptance lower this flag themselves.
        gbTLY_Connected = true;
        gServices.gNotify_User = [this] { hooks.push_back("notify"); };
        gServices.gUpdate_My_Time_Displays = [this] { hooks.push_back("time"); };
        gServices.gTMK_Stop_Timer = [this] { hooks.push_back("stop"); };
        gServices.gTMK_Adjust_Buttons = [this] { hooks.push_back("adjust buttons"); };
        gServices.gSet_Clock = [this](int16_t i) { hooks.push_back("set clock " + std::to_string(i)); };
        gTLY_Hooks.gDeactivate_Card = [this] { hooks.push_back("card closed"); };
        gTLY_Hooks.gClear_Notifications = [this] { hooks.push_back("notifications cleared"); };
        gClient_Hooks.gMAR_Check_Notification = [this] { hooks.push_back("check notification"); };
        gClient_Hooks.gTMK_Cede_TimeKeeper_Control = [this] { hooks.push_back("cede"); };
        gClient_Hooks.gTMK_Resume_TimeKeeper_Control = [this] { hooks.push_back("resume"); };
        gClient_Hooks.gTMK_Set_Follow_Oneself_Time = [this](int16_t i) {
            hooks.push_back("follow " + std::to_string(i));
        };
        gClient_Hooks.gJUR_Copy_Current = [this] { hooks.push_back("jury copy"); };
        gClient_Hooks.gJUR_Set_Challenge_Button = [this] { hooks.push_back("challenge button"); };
        gClient_Hooks.gJUR_Update_Referee_Decision_Lights = [this] { hooks.push_back("jury lights"); };
        gClient_Hooks.gEnable_RefereeJunctionBox = [this] { hooks.push_back("box enabled"); };
        gClient_Hooks.gDisable_RefereeJunctionBox = [this] { hooks.push_back("box disabled"); };
        // Tag and data reach this hook as one string, so a forwarded [RBZ] item with data 2:7 is
        // recorded as "box [RBZ]2:7".
        gNet_Hooks.gSend_to_RefereeJunctionBox = [this](const std::string& s) {
            hooks.push_back("box " + s);
        };
        gNet_Hooks.gUpdate_Roster = [this] { hooks.push_back("roster shown"); };
        gNet_Hooks.gUpdate_Official = [this] { hooks.push_back("official shown"); };
    }

    // Takes tag and data already separated, as the dispatcher expects them, so no [EOD] is needed.
    // Leaving out the data gives an empty string, which for the signal tags means off.
    void item(const std::string& sTag, std::string sData = {}) { mProcess_Item_from_TLY(sTag, sData); }

    // Builds the item text with the program's own writer, so the field order cannot drift from
    // what the station reads. The lot is the start number plus 20, which is why start number 7
    // appears with lot 27 in the lift items below.
    static std::string athlete(int16_t iSession, int16_t iStart, const std::string& sFamily, float sngSN1,
                               float sngCJ1) {
        AthleteRecord a;
        a.iSession = iSession;
        a.sPlatform = "B";
        a.iLot = static_cast<int16_t>(iStart + 20);
        a.iStart_Number = iStart;
        a.sSex = "m";
        a.sFamily_Name = sFamily;
        a.sGiven_Name = "Given";
        a.sDisplay_Name = sFamily + " Given";
        a.sngBody_Weight = 80.5f;
        a.sngSN1_Declaration = sngSN1;
        a.sngCJ1_Declaration = sngCJ1;
        std::string s;
        gWrite_Athlete_Data_to_String(a, s);
        return s;
    }

    // Session 3 on platform B with two athletes of its own and a companion from session 2. The
    // combined list thus gets three names and the current session two, which shows that the rows
    // are filtered by session.
    void send_session() {
        item("[SNW]", "3:B");
        item("[AIN]", athlete(2, 31, "Companion", 90, 110));
        item("[AIN]", athlete(3, 7, "Alpha", 100, 120));
        item("[AIN]", athlete(3, 9, "Bravo", 95, 118));
        item("[ASC]");
    }

    // Counts rows with a name instead of using size(), because an emptied list can still hold a
    // blank row.
    static int iNamed(const std::vector<AthleteRecord>& rows) {
        int n = 0;
        for (const AthleteRecord& a : rows)
            n += a.sDisplay_Name.empty() ? 0 : 1;
        return n;
    }

    // Calls in the order they were made. Tests clear it after their set-up, so that only the item
    // under test is compared.
    std::vector<std::string> hooks;
};

TEST_F(ClientDispatcher, SessionIsRebuiltFromNewSessionAthletesAndComplete) {
    gPlace_Window(0, 1, "mar");
    send_session();
    EXPECT_EQ(giSession_Number, 3);
    EXPECT_EQ(gsSession_Platform, "B");
    EXPECT_EQ(iNamed(gCOMBINED), 3);
    EXPECT_EQ(giAthlete_Count, 2);
    ASSERT_EQ(iNamed(gCURRENT), 2);
    // Bravo opens at 95 and Alpha at 100, so Bravo comes first although it was sent second and has
    // the higher start number.
    EXPECT_EQ(gCURRENT[0].iStart_Number, 9) << "lighter opening weight lifts first";
    EXPECT_EQ(gCURRENT[1].iStart_Number, 7);
    EXPECT_GE(giCompetition_Status, 1);
    EXPECT_FALSE(gbBoard_Delay_Elapsed) << "the new session starts the boards' hold";
    EXPECT_EQ(hooks, (std::vector<std::string>{"card closed", "notifications cleared"}));
    // The first copy belongs to [SNW], which by itself logs just that one call. The rest come as
    // the athletes arrive and the session is completed.
    EXPECT_EQ(log, (std::vector<std::string>{"mar:copy", "mar:copy", "mar:colors", "mar:adjust"}));
}

TEST_F(ClientDispatcher, EmptyNewSessionLeavesNoSession) {
    gPlace_Window(0, 1, "mar");
    send_session();
    hooks.clear();
    log.clear();
    // The dialog is opened beforehand so that its disappearance can be tied to the empty [SNW].
    gfrmColorAdjust().show();
    item("[SNW]");
    EXPECT_EQ(gfrmColorAdjust_If_Loaded(), nullptr) << "the colour dialog goes with the session";
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(gsSession_Platform, "");
    EXPECT_EQ(iNamed(gCURRENT), 0);
    EXPECT_EQ(iNamed(gCOMBINED), 0);
    // The emptied sequence keeps one blank row with start number 0, so its element 0 can still be
    // read when no lift has been taken.
    ASSERT_EQ(gLift_Sequence.size(), 1u);
    EXPECT_EQ(gLift_Sequence[0].iStart_Number, 0);
    EXPECT_EQ(hooks, (std::vector<std::string>{"card closed", "notifications cleared"}));
    EXPECT_EQ(log, (std::vector<std::string>{"mar:copy"}));
}

TEST_F(ClientDispatcher, SessionWithoutAthletesEndsWithoutNumberOrPlatform) {
    // Number 3 and platform B are announced, but no athlete follows. The completion then takes
    // both back, so a session with nobody in it does not stay open.
    item("[SNW]", "3:B");
    item("[ASC]");
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(gsSession_Platform, "");
}

TEST_F(ClientDispatcher, AthleteUpdateReplacesItsRowAndSortsAgain) {
    send_session();
    // Alpha's opening drops from 100 to 90, below Bravo's 95, so the update has to reorder the
    // rows as well as replace one.
    item("[AIU]", athlete(3, 7, "Alphanew", 90, 120));
    ASSERT_EQ(iNamed(gCURRENT), 2);
    EXPECT_EQ(gCURRENT[0].iStart_Number, 7) << "now the lighter opening";
    EXPECT_EQ(gCURRENT[0].sFamily_Name, "Alphanew");
    EXPECT_EQ(gCURRENT[1].sFamily_Name, "Bravo");
}

TEST_F(ClientDispatcher, AthleteUpdateForAnAthleteNotHeldChangesNobody) {
    send_session();
    // The unknown athlete opens at 60, lighter than both others, and would take the first row if
    // the update added a row or wrote over the wrong one.
    item("[AIU]", athlete(3, 55, "Stranger", 60, 80));
    ASSERT_EQ(iNamed(gCURRENT), 2);
    EXPECT_EQ(gCURRENT[0].sFamily_Name, "Bravo") << "the athlete up is not overwritten";
    EXPECT_EQ(gCURRENT[1].sFamily_Name, "Alpha");
}

TEST_F(ClientDispatcher, LiftSequenceAppendedAndRebuiltAndTheJuryLineFollows) {
    gPlace_Window(0, 3, "jur");
    send_session();
    hooks.clear();
    item("[USQ]", "9:29:1:1:95:0:0:95:0:True");
    // The first lift takes the place of the blank row, so the size is 1. The second is appended
    // and makes it 2.
    ASSERT_EQ(gLift_Sequence.size(), 1u);
    EXPECT_EQ(gLift_Sequence[0].iStart_Number, 9);
    EXPECT_TRUE(gLift_Sequence[0].bGood_Lift);
    item("[USQ]", "7:27:1:1:100:0:0:100:0:False");
    EXPECT_EQ(gLift_Sequence.size(), 2u);
    item("[CSQ]");
    ASSERT_EQ(gLift_Sequence.size(), 1u) << "rebuilt from the results, where nothing is taken";
    EXPECT_EQ(gLift_Sequence[0].iStart_Number, 0);
    // One jury copy for each of the three items: both appended lifts and the rebuild.
    EXPECT_EQ(hooks, (std::vector<std::string>{"jury copy", "jury copy", "jury copy"}));
}

TEST_F(ClientDispatcher, LastLifterStartsTheHoldAndForgetsTheClockAthlete) {
    // Values that are not zero are planted first, so that the resets below can be told from fields
    // that were empty all along.
    giAthlete_on_Clock = 7;
    gsngWeight_on_Clock = 100;
    giStopped_Minutes = 1;
    giStopped_Seconds = 5;
    item("[LAT]", "9:7");
    EXPECT_EQ(giLast_Snatch_Lifter, 9);
    EXPECT_EQ(giLast_Clean_Lifter, 7);
    EXPECT_EQ(giAthlete_on_Clock, 0);
    EXPECT_EQ(gsngWeight_on_Clock, 0);
    EXPECT_EQ(giStopped_Minutes, 0);
    EXPECT_EQ(giStopped_Seconds, 0);
    EXPECT_FALSE(gbBoard_Delay_Elapsed);
}

TEST_F(ClientDispatcher, BeforeTheMastersIdentityOnlyTheFirstStageActs) {
    gbTLY_Connected = false;
    gPlace_Window(0, 6, "sbr");
    // Three tags of the later stage are tried while the station is not accepted, and nothing
    // changes. [TYD] then acts in the same state and also refills the silence count from 3 to 12.
    item("[SNW]", "3:B");
    item("[PFM]", "RED");
    item("[JTS]", "X");
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(gsMy_Platform, "");
    EXPECT_FALSE(gbJury_Tech_Stop);
    EXPECT_TRUE(log.empty());
    gMy_Host.iReceive_Count = 3;
    item("[TYD]");
    EXPECT_EQ(gMy_Host.iReceive_Count, 12);
    EXPECT_TRUE(gbTLY_Shutting_Down);
    EXPECT_EQ(log, (std::vector<std::string>{"sbr:banner(12,,show)"}));
}

TEST_F(ClientDispatcher, MastersIdentityConnectsAndIsRemembered) {
    gbTLY_Connected = false;
    gbTLY_Shutting_Down = true;
    gPlace_Window(0, 1, "mar");
    // Slot 1 is left empty between the two windows, and the banners go to slots 0 and 2 without
    // stumbling over the gap.
    gPlace_Window(2, 6, "sbr");
    item("[HIN]", "10.200.0.1:TallyHost:TLY:SBS:");
    EXPECT_TRUE(gbTLY_Connected);
    EXPECT_FALSE(gbTLY_Shutting_Down);
    EXPECT_EQ(gTLY_Host.sHostIP, "10.200.0.1");
    EXPECT_EQ(gTLY_Host.sHostName, "TallyHost");
    EXPECT_EQ(gsTLY_Task_Codes, (std::array<std::string, 3>{"TLY", "SBS", ""}));
    // The task codes are turned into numbers: TLY gives 0, SBS gives 7, and the empty third code
    // gives -1, the mark of a slot without a task.
    EXPECT_EQ(giTLY_Task_Numbers, (std::array<int16_t, 3>{0, 7, -1}));
    EXPECT_EQ(gsTLY_IP, "10.200.0.1");
    EXPECT_EQ(gsTLY_Name, "TallyHost");
    EXPECT_EQ(gsTLY_IP_Previous, "10.200.0.1");
    EXPECT_EQ(gsTLY_Name_Previous, "TallyHost");
    EXPECT_EQ(log, (std::vector<std::string>{"mar:banner(11,,hide)", "mar:banner(12,,hide)",
                                             "sbr:banner(11,,hide)", "sbr:banner(12,,hide)"}));
    // Stored in the settings file when the connection is made, not only at the role's stop.
    std::ifstream in(gsAdmin_File, std::ios::binary);
    const std::string sFile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file was opened in binary mode, so the carriage return before each line feed survives
    // the reading and the stored line endings are checked as well.
    EXPECT_NE(sFile.find("TLY_IP_PREVIOUS:10.200.0.1\r\n"), std::string::npos) << sFile;
    EXPECT_NE(sFile.find("TLY_NAME_PREVIOUS:TallyHost\r\n"), std::string::npos) << sFile;
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ClientDispatcher, RefereeDecisionsCountOnlyExactOnesAndTwos) {
    gPlace_Window(0, 9, "dlb");
    struct Case {
        const char* sPayload;
        std::array<int16_t, 3> decisions;
        bool bLights;
    };
    // A field that is not exactly 1 or 2 in value counts as no decision. A missing field, 3, x,
    // 1.5 and -1 all become 0, while 1.0 is accepted as 1. The lights come on only when all three
    // decisions are there, so "1:3:1" leaves them off.
    const Case cases[] = {
        {"1:2", {1, 2, 0}, false},   {"1.0:2:1", {1, 2, 1}, true}, {"2:2:2", {2, 2, 2}, true},
        {"0:0:0", {0, 0, 0}, false}, {"1:3:1", {1, 0, 1}, false},  {"x:1.5:-1", {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        log.clear();
        item("[RBU]", c.sPayload);
        EXPECT_EQ(giReferee_Decision, c.decisions) << c.sPayload;
        EXPECT_EQ(gbDecision_Lights_On, c.bLights) << c.sPayload;
        // The lights are redrawn for every item, even one that brings no decision.
        EXPECT_EQ(log, (std::vector<std::string>{"dlb:lights"}));
    }
}

TEST_F(ClientDispatcher, EarlyDecisionsReachOnlyTheJury) {
    gPlace_Window(0, 1, "mar");
    item("[RBE]", "1:2:1");
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{0, 0, 0}));
    EXPECT_TRUE(hooks.empty());
    // Only the task number changes, which is enough to let the item through. The third decision is
    // still open here, so an ordinary [RBU] would put the lights out, whereas the early item must
    // leave the planted true alone.
    giMy_Task = 3;
    gbDecision_Lights_On = true;
    item("[RBE]", "1:2:0");
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{1, 2, 0}));
    EXPECT_TRUE(gbDecision_Lights_On) << "left as it was";
    EXPECT_EQ(hooks, (std::vector<std::string>{"jury lights"}));
}

TEST_F(ClientDispatcher, ClockTimeByStation) {
    giClock_State = 1;
    giMy_Task = 2;
    // With control at 1 the Time Keeper's own clock stands and the item leaves it at 1:00. With
    // control at 3, further down, the same item is taken in full: 0:45 left, 1:00 set, state 3.
    giTimeKeeper_Control = 1;
    item("[TIM]", "0:45:1:00:3");
    EXPECT_EQ(giClock_Minutes, 1) << "the Time Keeper in control keeps its own clock";
    EXPECT_EQ(giClock_Seconds, 0);
    EXPECT_EQ(giClock_State, 1);

    giTimeKeeper_Control = 3;
    item("[TIM]", "0:45:1:00:3");
    EXPECT_EQ(giClock_Minutes, 0);
    EXPECT_EQ(giClock_Seconds, 45);
    EXPECT_EQ(giClock_Set_Minutes, 1);
    EXPECT_EQ(giClock_Set_Seconds, 0);
    EXPECT_EQ(giClock_State, 3);

    hooks.clear();
    giMy_Task = 1;
    // A Marshal station takes the time left and the set time but not the fifth field, so state 5
    // is ignored and the earlier 3 remains.
    item("[TIM]", "0:30:2:00:5");
    EXPECT_EQ(giClock_Seconds, 30);
    EXPECT_EQ(giClock_Set_Minutes, 2);
    EXPECT_EQ(giClock_State, 3) << "the state is not read on a Marshal station";
    EXPECT_EQ(hooks, (std::vector<std::string>{"time", "check notification"}));
}

TEST_F(ClientDispatcher, ClockBeginsHidesTheChangeBannersAndOnTheJuryBanner7) {
    gPlace_Window(0, 3, "jur");
    gPlace_Window(1, 6, "sbr");
    // The item names athlete 7 and the weight on the bar. The athlete's number decides what kind
    // of countdown this is: anything but 0 makes it an attempt clock.
    item("[CKB]", "7:102.5");
    EXPECT_EQ(giAthlete_on_Clock, 7);
    EXPECT_FLOAT_EQ(gsngWeight_on_Clock, 102.5f);
    EXPECT_TRUE(gbClock_Is_Attempt_Clock) << "an athlete named: his attempt clock";
    EXPECT_TRUE(gbClock_Running);
    // Banner 7 is hidden on the jury's window only. Banners 17 to 21 are hidden on both, one
    // window after the other in slot order.
    EXPECT_EQ(
        log, (std::vector<std::string>{"jur:banner(7,,hide)", "jur:banner(17,,hide)", "jur:banner(18,,hide)",
                                       "jur:banner(19,,hide)", "jur:banner(20,,hide)", "jur:banner(21,,hide)",
                                       "sbr:banner(17,,hide)", "sbr:banner(18,,hide)", "sbr:banner(19,,hide)",
                                       "sbr:banner(20,,hide)", "sbr:banner(21,,hide)"}));
    // [CKE] carries no time of its own. The stopped time is copied from what the clock shows at
    // that moment, here 0:41.
    giClock_Minutes = 0;
    giClock_Seconds = 41;
    item("[CKE]");
    EXPECT_FALSE(gbClock_Running);
    EXPECT_EQ(giStopped_Minutes, 0);
    EXPECT_EQ(giStopped_Seconds, 41);
    EXPECT_TRUE(gbClock_Is_Attempt_Clock) << "a stopped attempt clock still counts";
    item("[CKB]", "0:0");
    EXPECT_FALSE(gbClock_Is_Attempt_Clock) << "no athlete named: another countdown";
    item("[CSD]");
    EXPECT_TRUE(gbClock_Start_Disabled);
    item("[CSE]");
    EXPECT_FALSE(gbClock_Start_Disabled);
}

TEST_F(ClientDispatcher, TimeKeeperOnlyTags) {
    giMy_Task = 6;
    item("[FCS]");
    item("[FOS]", "3");
    item("[SNC]", "5");
    item("[TKR]", "3");
    item("[STL]", "3");
    EXPECT_TRUE(hooks.empty()) << "a board takes none of the Time Keeper's tags";

    giMy_Task = 2;
    // Control 3 means the station does not hold the clock, so [FCS] and [SNC] are refused although
    // the task is right. [FOS], [STL] and [TKR] need no control, as the lines below show.
    giTimeKeeper_Control = 3;
    item("[FCS]");
    item("[SNC]", "5");
    EXPECT_TRUE(hooks.empty()) << "the Time Keeper obeys them only while in control";
    item("[FOS]", "3");
    item("[FOS]", "2");
    EXPECT_EQ(hooks, (std::vector<std::string>{"follow 3", "follow 2"}));
    hooks.clear();
    item("[STL]", "3");
    EXPECT_EQ(hooks, (std::vector<std::string>{"cede"}));
    hooks.clear();
    // The data of [TKR] is the clock state to resume with, so 0 leaves the clock idle.
    item("[TKR]", "0");
    EXPECT_EQ(giClock_State, 0);
    EXPECT_EQ(hooks, (std::vector<std::string>{"resume"}));
    giTimeKeeper_Control = 1;
    hooks.clear();
    item("[FCS]");
    item("[SNC]", "5");
    EXPECT_EQ(hooks, (std::vector<std::string>{"stop", "set clock 5"}));
}

TEST_F(ClientDispatcher, AClockTimeOrStateTheClockCannotHoldIsDroppedWhole) {
    giMy_Task = 2;
    giTimeKeeper_Control = 3;
    // Gives the station a known time, set time and state. A rejected item that was taken even in
    // part would disturb one of the values checked in the loop.
    item("[TIM]", "0:45:1:00:3");
    ASSERT_EQ(giClock_Seconds, 45);
    // Minutes and seconds must lie from 0 to 59 and the state from 0 to 5. A single bad field,
    // such as 60 seconds with everything else in order, discards the whole item, and no hook is
    // called. The value 32767 still fits sixteen bits, so it is the range check that has to catch
    // it.
    for (const char* sBad : {"0:60:1:00:3", "0:-1:1:00:3", "-1:10:1:00:3", "60:00:1:00:1", "0:10:1:60:1",
                             "0:10:-1:00:1", "0:10:1:00:6", "0:10:1:00:-1", "0:10:1:00:32767"}) {
        hooks.clear();
        item("[TIM]", sBad);
        EXPECT_EQ(giClock_Minutes, 0) << sBad;
        EXPECT_EQ(giClock_Seconds, 45) << sBad;
        EXPECT_EQ(giClock_Set_Minutes, 1) << sBad;
        EXPECT_EQ(giClock_Set_Seconds, 0) << sBad;
        EXPECT_EQ(giClock_State, 3) << sBad;
        EXPECT_TRUE(hooks.empty()) << sBad;
    }
    // the limits themselves hold
    item("[TIM]", "59:59:59:59:5");
    EXPECT_EQ(giClock_Minutes, 59);
    EXPECT_EQ(giClock_Seconds, 59);
    EXPECT_EQ(giClock_State, 5);
    // the master typing a time is a stopped clock here
    item("[TIM]", "0:30:1:00:2");
    EXPECT_EQ(giClock_Seconds, 30);
    EXPECT_EQ(giClock_State, 1);
}

TEST_F(ClientDispatcher, TheTimeKeeperTakesOnlyAFollowOneselfTimeOfTwoOrThree) {
    giMy_Task = 2;
    // Covers the neighbours 1 and 4, text, an empty field and the largest sixteen-bit number. None
    // of them may reach the hook.
    for (const char* sBad : {"4", "0", "1", "-3", "x", "", "32767"})
        item("[FOS]", sBad);
    EXPECT_TRUE(hooks.empty());
    item("[FOS]", "2");
    EXPECT_EQ(hooks, std::vector<std::string>{"follow 2"});
}

TEST_F(ClientDispatcher, TheClockComesBackStoppedWhenTheMastersStateCannotBeTaken) {
    giMy_Task = 2;
    const struct {
        const char* sState;
        int16_t iExpected;
    } cases[] = {{"0", 0}, {"1", 1}, {"2", 1}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 1}, {"-1", 1}, {"x", 0}};
    // States 0, 1, 3, 4 and 5 are taken as sent. State 2 and the numbers out of range, 6 and -1,
    // become 1, a stopped clock. Text reads as 0 and so gives an idle clock. The resume hook runs
    // in every case.
    for (const auto& c : cases) {
        giTimeKeeper_Control = 3;
        giClock_State = 3;
        hooks.clear();
        item("[TKR]", c.sState);
        EXPECT_EQ(giClock_State, c.iExpected) << c.sState;
        EXPECT_EQ(hooks, std::vector<std::string>{"resume"}) << c.sState;
    }
}

TEST_F(ClientDispatcher, TimeKeeperTakesTheClockOnZeroOrOneAndCedesOnAnythingElse) {
    giMy_Task = 2;
    // Recorded in this test alone, where hiding the notice is expected as the last step of taking
    // the clock.
    gClient_Hooks.gTMK_Hide_TLY_Notice = [this] { hooks.push_back("notice hidden"); };
    for (const char* s : {"0", "1"}) {
        hooks.clear();
        // Set again for both payloads, because the first [STL] leaves control at 1 and the second
        // would otherwise not show that control was gained.
        giTimeKeeper_Control = 3;
        giClock_State = 0;
        item("[STL]", s);
        EXPECT_EQ(giTimeKeeper_Control, 1) << s;
        EXPECT_EQ(hooks, (std::vector<std::string>{"stop", "notice hidden"})) << s;
    }
    // The clock state is the master's, heard just before: a count nobody here started is stopped,
    // any other state keeps its time left and gets its buttons.
    for (const int16_t iState : {1, 4, 5}) {
        hooks.clear();
        giClock_State = iState;
        item("[STL]", "1");
        EXPECT_EQ(hooks, (std::vector<std::string>{"adjust buttons", "notice hidden"}))
            << "a clock not idle is not stopped: " << iState;
    }
    hooks.clear();
    // State 3 is a running count, which is stopped on taking over, unlike states 1, 4 and 5 above.
    giClock_State = 3;
    item("[STL]", "1");
    EXPECT_EQ(hooks, (std::vector<std::string>{"stop", "notice hidden"}));
    hooks.clear();
    item("[STL]", "2");
    EXPECT_EQ(hooks, (std::vector<std::string>{"cede"}));
}

// The clock a Time Keeper station shows as it takes the clock back or cedes it is the master's: a
// start heard while it had ceded does not leave it counting, and a count of its own it cedes is
// not the master's clock.
TEST_F(ClientDispatcher, TheClockHandedOverIsTheMastersLastWord) {
    giMy_Task = 2;
    giTimeKeeper_Control = 3;
    // Both items arrive while the station does not have the clock, so they describe the master's
    // count: running, with 0:44 left. Taking control keeps the 44 seconds but ends the running.
    item("[CKB]", "7");
    item("[TIM]", "0:44:1:00:1");
    item("[STL]", "1");
    EXPECT_EQ(giTimeKeeper_Control, 1);
    EXPECT_FALSE(gbClock_Running) << "a start heard while ceded is no count of this station's";
    EXPECT_EQ(giClock_Seconds, 44);

    gbClock_Running = true;
    giClock_State = 3;
    // The station is in control now, so 0:31 does not touch its clock, but it is remembered. When
    // the clock is ceded, that value replaces the station's own 29 seconds.
    item("[TIM]", "0:31:1:00:1");
    giClock_Seconds = 29; // its own count went on meanwhile
    item("[STL]", "2");
    EXPECT_EQ(giClock_Seconds, 31) << "the clock ceded is the master's last word of it";
}

TEST_F(ClientDispatcher, TechnicalControllerAndStopSignalsSetFlagsAndBanners) {
    gPlace_Window(0, 2, "tmk");
    // In control of the clock, so the stop signals have a clock to stop. Without control the stop
    // hook would not be a fair expectation.
    giTimeKeeper_Control = 1;
    item("[JTS]", "X");
    EXPECT_TRUE(gbJury_Tech_Stop);
    item("[JST]", "X");
    item("[MTS]", "X");
    item("[MST]", "X");
    item("[STS]", "X");
    EXPECT_TRUE(gbJury_Summons_TC && gbMarshal_Tech_Stop && gbMarshal_Summons_TC && gbTLY_Tech_Stop);
    EXPECT_EQ(
        log, (std::vector<std::string>{"tmk:banner(13,,show)", "tmk:banner(14,,show)", "tmk:banner(16,,show)",
                                       "tmk:banner(15,,show)", "tmk:banner(25,,show)"}));
    // Five signals give three pairs of calls: [JTS], [MTS] and [STS] stop the clock, while the two
    // summons, [JST] and [MST], only raise a flag and a banner.
    EXPECT_EQ(hooks, (std::vector<std::string>{"stop", "adjust buttons", "stop", "adjust buttons", "stop",
                                               "adjust buttons"}))
        << "the jury's, the Marshal's and the master's tech stops stop the clock";
    log.clear();
    hooks.clear();
    // An item without data ends the signal. The clock is not started again by it; the buttons are
    // just given back, so restarting is left to the Time Keeper.
    item("[STS]");
    item("[JTS]", "");
    item("[MTS]", "");
    EXPECT_FALSE(gbTLY_Tech_Stop);
    EXPECT_FALSE(gbJury_Tech_Stop);
    EXPECT_FALSE(gbMarshal_Tech_Stop);
    EXPECT_EQ(log, (std::vector<std::string>{"tmk:banner(25,,hide)", "tmk:banner(13,,hide)",
                                             "tmk:banner(16,,hide)"}));
    EXPECT_EQ(hooks, (std::vector<std::string>{"adjust buttons", "adjust buttons", "adjust buttons"}))
        << "each resume gives the buttons back";
}

TEST_F(ClientDispatcher, ChallengeReachesTheJuryButtonFirst) {
    gPlace_Window(0, 3, "jur");
    // Any data raises a challenge here with the letter X, and the same tag without data takes it
    // back.
    item("[CHA]", "X");
    EXPECT_TRUE(gbChallenge);
    EXPECT_EQ(hooks, (std::vector<std::string>{"challenge button"}));
    EXPECT_EQ(log, (std::vector<std::string>{"jur:banner(24,,show)"}));
    item("[CHA]");
    EXPECT_FALSE(gbChallenge);
}

TEST_F(ClientDispatcher, ChangeBannersTakeTheirBooleanAndText) {
    gPlace_Window(0, 4, "att");
    // The boolean works in reverse: False shows the banner and True hides it. Its case does not
    // matter, as the lower-case false below shows. What follows the colon becomes the banner's
    // text.
    item("[XAC]", "False");
    item("[XNA]", "False:Smith John");
    item("[XWC]", "True");
    item("[XNW]", "false:105 kg");
    EXPECT_EQ(log, (std::vector<std::string>{"att:banner(20,,show)", "att:banner(21,Smith John,show)",
                                             "att:banner(18,,hide)", "att:banner(19,105 kg,show)"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ClientDispatcher, ABannerWithoutABooleanShowsTheDispatchersBox) {
    gPlace_Window(0, 4, "att");
    item("[XAC]", "X");
    ASSERT_EQ(boxes.size(), 1u);
    // A failed conversion ends just this item. The box names the tag and its data, no banner call
    // is made, and the dispatcher is ready for the next item.
    EXPECT_EQ(boxes[0].sTitle, "ERROR in procedure 'frmNet_Client: mProcess_Item_from_TLY'");
    EXPECT_EQ(boxes[0].sText, "Error number 13: Type mismatch\nwhile processing data tag: [XAC]\nData: X");
    EXPECT_TRUE(log.empty());
    item("[XAC]", "True");
    EXPECT_EQ(log, (std::vector<std::string>{"att:banner(20,,hide)"})) << "the next item goes on normally";
}

TEST_F(ClientDispatcher, ANumberBeyondSixteenBitsEndsTheItemWithTheRestOfItsData) {
    item("[LAT]", "99999:7");
    ASSERT_EQ(boxes.size(), 1u);
    // 99999 does not fit sixteen bits. The first field had already been taken off when the
    // conversion failed, so the box shows the remaining 7, and that 7 is not stored either.
    EXPECT_EQ(boxes[0].sText, "Error number 6: Overflow\nwhile processing data tag: [LAT]\nData: 7");
    EXPECT_EQ(giLast_Clean_Lifter, 0);
}

TEST_F(ClientDispatcher, MarshalNotificationsByTag) {
    giMy_Task = 1;
    // The items carry a start number and no name, so the session must be loaded for number 7 to be
    // turned into Alpha in the notification text.
    send_session();
    hooks.clear();
    struct Case {
        const char* sTag;
        int16_t iType;
        const char* sText4;
        const char* sText5;
    };
    // Each tag brings its own type number and wording from one and the same payload. The last
    // field, 104, becomes "104 kg", except for [WTH] and [WTU], which leave the weight text empty.
    const Case cases[] = {
        {"[ATC]", 2, "1st Change", "104 kg"},
        {"[ATE]", 3, "1st Change", "104 kg"},
        {"[LFG]", 8, "GOOD Lift", "104 kg"},
        {"[LFN]", 9, "NO Lift", "104 kg"},
        {"[LFR]", 4, "Decision Reversed", "104 kg"},
        {"[LFU]", 5, "Decision Voided", "104 kg"},
        {"[WTH]", 6, "Withddraw", ""},
        {"[WTU]", 7, "ReEnter", ""},
    };
    for (const Case& c : cases) {
        hooks.clear();
        item(c.sTag, "7:1:2:2:104");
        EXPECT_EQ(gNotification_Request.iType, c.iType) << c.sTag;
        EXPECT_EQ(gsNotification_Text[0], "7") << c.sTag;
        EXPECT_EQ(gsNotification_Text[1], "Alpha") << c.sTag;
        EXPECT_EQ(gsNotification_Text[4], c.sText4) << c.sTag;
        EXPECT_EQ(gsNotification_Text[5], c.sText5) << c.sTag;
        EXPECT_EQ(hooks, (std::vector<std::string>{"notify"})) << c.sTag;
    }
}

TEST_F(ClientDispatcher, JunctionBoxSignalsReachOnlyABoxInService) {
    // No box is in service at first, so the signals are dropped, not kept: enabling the box
    // afterwards brings none of them back.
    item("[T30]");
    item("[RBZ]", "2:7");
    item("[RVK]");
    EXPECT_TRUE(hooks.empty());
    gbRJB_Enabled = true;
    item("[T90]");
    item("[T30]");
    item("[T00]");
    item("[RSR]");
    item("[RBZ]", "2:7");
    item("[RVK]");
    item("[RGE]");
    // The signals are passed on to the box as text, but [RVK] and [RGE] call the disable and
    // enable hooks instead of being forwarded.
    EXPECT_EQ(hooks, (std::vector<std::string>{"box [T90]", "box [T30]", "box [T00]", "box [RSR]",
                                               "box [RBZ]2:7", "box disabled", "box enabled"}));
}

TEST_F(ClientDispatcher, RecordEndedWhileTheClockRanShowsBanner7OnJuryAndTimeKeeperOnly) {
    gPlace_Window(0, 1, "mar");
    item("[TKN]");
    EXPECT_TRUE(log.empty());
    giMy_Task = 3;
    // Changes the slot's task as well as the station's, since the banner goes to windows by their
    // slot's number. The window keeps its recorded name, so the jury's banner is logged under mar.
    giTask_Numbers[0] = 3;
    item("[TKN]");
    EXPECT_EQ(log, (std::vector<std::string>{"mar:banner(7,,show)"}));
}

TEST_F(ClientDispatcher, OfficialsAndDutiesNeedAnOpenSessionAndAKey) {
    item("[TON]", "17:M1:I1:R1:f:Jones:Ann:XYZ:Intl");
    EXPECT_TRUE(gTechnical_Officials[0].sFamily_Name.empty()) << "no session open: dropped";
    send_session();
    item("[TSN]");
    item("[TON]", "17:M1:I1:R1:f:Jones:Ann:XYZ:Intl");
    // An official with ID 0 has no key and is dropped, so two of the three sent are left.
    item("[TON]", "0:M2:I2:R2:m:Nobody:Zed:XYZ:Intl");
    item("[TON]", "12:M3:I3:R3:m:Adams:Bob:XYZ:Natl");
    // Completion sorts the list: Adams comes before Jones although he was sent last. The update
    // that follows finds its row by ID 17, so a changed family name does not prevent the match.
    item("[TSC]");
    ASSERT_EQ(gTechnical_Officials.size(), 2u);
    EXPECT_EQ(gTechnical_Officials[0].sFamily_Name, "Adams");
    EXPECT_EQ(gTechnical_Officials[1].lUnique_ID, 17);
    item("[TOU]", "17:M1:I1:R1:f:Jones-Smith:Ann:XYZ:Intl");
    EXPECT_EQ(gTechnical_Officials[1].sFamily_Name, "Jones-Smith");

    item("[DRN]");
    item("[DUN]", "17:3:B:Referee 1:0:2:R1");
    // A duty without a title is dropped, as an official without an ID is. The next item carries
    // the same values with a title and is kept.
    item("[DUN]", "12:3:B::0:1:R2");
    item("[DUN]", "12:3:B:Referee 2:0:1:R2");
    hooks.clear();
    item("[DRC]");
    ASSERT_EQ(gDuty_Roster.size(), 2u);
    EXPECT_EQ(gDuty_Roster[0].sTitle, "Referee 2");
    EXPECT_EQ(hooks, (std::vector<std::string>{"roster shown", "official shown"}));
    hooks.clear();
    // Official 18 was in no row before and takes over the Referee 1 duty from 17, so the row is
    // found by the duty and not by the official. An update also refreshes both displays at once,
    // without waiting for a [DRC].
    item("[DUU]", "18:3:B:Referee 1:0:3:R1");
    EXPECT_EQ(gDuty_Roster[1].lOfficial_ID, 18);
    EXPECT_EQ(hooks, (std::vector<std::string>{"roster shown", "official shown"}));
}

TEST_F(ClientDispatcher, TagsWithoutMeaningHereOnlyResetTheSilenceCount) {
    gPlace_Window(0, 1, "mar");
    send_session();
    log.clear();
    hooks.clear();
    const AthleteRecord before = gCURRENT[0];
    // These include an unknown tag, an empty one and [KAL], all with data attached. Each must
    // refill the silence count from 2 to 12 and leave everything else as it was, including the
    // whole record of the first athlete.
    for (const char* sTag : {"[JRD]", "[SCH]", "[REC]", "[TRM]", "[ZZZ]", "", "[KAL]"}) {
        gMy_Host.iReceive_Count = 2;
        item(sTag, "7:1:1");
        EXPECT_EQ(gMy_Host.iReceive_Count, 12) << sTag;
    }
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(hooks.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(gCURRENT[0], before);
}

TEST_F(ClientDispatcher, PlatformCompetitionAndDate) {
    gPlace_Window(0, 6, "sbr");
    item("[PFM]", "RED ONE");
    EXPECT_EQ(gsMy_Platform, "RED ONE");
    EXPECT_EQ(log, (std::vector<std::string>{"sbr:platform"}));
    item("[CMP]", "2026:Nationals");
    EXPECT_EQ(giCompetition_Year, 2026);
    EXPECT_EQ(gsCompetition_Name, "Nationals");
    // Text that is no date leaves the date at zero, and a later valid item is still taken.
    item("[SDT]", "not a date");
    EXPECT_TRUE(gdSession_Date.bIs_Zero());
    item("[SDT]", "5-Mar-2026");
    EXPECT_EQ(gdSession_Date, (Date{2026, 3, 5}));
}

TEST_F(ClientDispatcher, VersionAndDuplicateRefusals) {
    gPlace_Window(0, 1, "mar");
    // The window is shown first, so that finding it hidden after the refusal proves something.
    gTask_Windows[0]->show();
    item("[VER]", "VKQ 2.0");
    EXPECT_EQ(gfrmDuplicate_If_Loaded(), nullptr);
    EXPECT_TRUE(gbTLY_Connected);

    item("[DUP]", "OTHERPC");
    frmDuplicate* notice = gfrmDuplicate_If_Loaded();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(gbTLY_Connected);
    EXPECT_EQ(notice->lblMessage->text(), "Duplicate Task Detected");
    EXPECT_EQ(notice->lblTask->text(), "Task: MAR");
    EXPECT_EQ(notice->lblComputer->text(), "Computer: OTHERPC");
    EXPECT_EQ(notice->lblPortRange->text(), "");
    EXPECT_FALSE(gTask_Windows[0]->isVisible());

    // The timer's handler is called by hand. Two calls bring the countdown from 10 to 8, so the 10
    // seen after the next refusal shows that it was started again.
    notice->tmrCountDown_Timer();
    notice->tmrCountDown_Timer();
    EXPECT_EQ(notice->lblCountDown->text(), "8");
    // The station is already refused, yet [VER] still acts because it belongs to the first stage.
    // A single trailing space makes the version differ. The open notice is reused and its texts
    // are replaced.
    item("[VER]", "VKQ 2.0 ");
    EXPECT_EQ(notice->lblMessage->text(), "Incorrect Program Version");
    EXPECT_EQ(notice->lblTask->text(), "Should be: VKQ 2.0");
    EXPECT_EQ(notice->lblComputer->text(), "Is: VKQ 2.0 ");
    EXPECT_EQ(notice->lblCountDown->text(), "10") << "the count starts again";

    item("[PFM]", "RED");
    EXPECT_EQ(gsMy_Platform, "") << "a refused station acts on nothing but the first stage";
}

TEST_F(ClientDispatcher, AFloodOfAthletesStopsAtTheCap) {
    item("[SNW]", "3:B");
    // The same athlete is sent every time and each copy takes a row, so repeated athletes are not
    // merged and only the cap limits the list. The loop goes 50 items past it.
    const std::string s = athlete(3, 7, "Alpha", 100, 120);
    for (std::size_t i = 0; i < kMax_Combined_Rows + 50; ++i)
        item("[AIN]", s);
    EXPECT_EQ(gCOMBINED.size(), kMax_Combined_Rows);
}

// The client's table, row by row: each tag reaches its handler (seen by what the handler does),
// a row heard only once the master has accepted the station does nothing before, and a row meant
// for some tasks does nothing on a station of another task.
class ClientItemRows : public ClientDispatcher, public ::testing::WithParamInterface<std::string> {
protected:
    // What it takes to prove one row of the table: the task that must be admitted, the data to
    // send, a starting state in which the effect is absent, and a test for the effect. The effect
    // is read before the item as well as after it, so it must not change anything.
    struct Case {
        std::string sTag;
        int16_t iTask; // the station's task when the row must act
        std::string sPayload;
        std::function<void()> setup;
        std::function<bool()> effect; // empty for a row that asks for nothing
    };

    // Looks for the text anywhere in the list, since a row may call other hooks too and the order
    // is covered by the scenario tests.
    bool hook(const std::string& s) const { return std::find(hooks.begin(), hooks.end(), s) != hooks.end(); }
    bool logged(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }

    // The session is loaded so that athlete 7 can be found, and the type is zeroed so that an
    // earlier notification cannot pass for this one.
    Case notice(const std::string& sTag, int16_t iType) {
        return {sTag, 1, "7:1:2:2:104",
                [this] {
                    send_session();
                    gNotification_Request.iType = 0;
                },
                [this, iType] { return gNotification_Request.iType == iType && hook("notify"); }};
    }
    // Keeps a reference to the flag itself, which is sound because the callers pass globals that
    // outlive the case.
    Case flag(const std::string& sTag, bool& bFlag) {
        return {sTag, 1, "X", [&bFlag] { bFlag = false; }, [&bFlag] { return bFlag; }};
    }
    Case box(const std::string& sTag, const std::string& sPayload, const std::string& sHook) {
        return {sTag, 1, sPayload, [] { gbRJB_Enabled = true; }, [this, sHook] { return hook(sHook); }};
    }
    // The prefix is the name given to the one window the row test places, so the entry shows that
    // the banner reached that window.
    Case banner(const std::string& sTag, const std::string& sPayload, const std::string& sEntry) {
        return {sTag, 1, sPayload, {}, [this, sEntry] { return logged("main:" + sEntry); }};
    }
    static bool has_official(int32_t lID) {
        return std::any_of(gTechnical_Officials.begin(), gTechnical_Officials.end(),
                           [lID](const TechnicalOfficialRecord& o) { return o.lUnique_ID == lID; });
    }
    // The title is checked with the ID, so an official entered under some other duty does not
    // count.
    static bool has_duty(int32_t lID) {
        return std::any_of(gDuty_Roster.begin(), gDuty_Roster.end(), [lID](const DutyRecord& d) {
            return d.sTitle == "Referee 1" && d.lOfficial_ID == lID;
        });
    }

    // One case for each row of the table, found by its tag. A row without a case fails its test,
    // and a row without a handler, such as [TRM], has a case with no effect. When a row's task
    // changes, the task in its case has to be admitted by the new setting.
    std::vector<Case> cases() {
        const std::string sAlpha = athlete(3, 7, "Alpha", 100, 120);
        return {
            {"[TYD]", 1, "", [] { gbTLY_Shutting_Down = false; }, [] { return gbTLY_Shutting_Down; }},
            {"[HIN]", 1, "10.200.0.1:TallyHost:TLY::", [] { gTLY_Host.sHostName.clear(); },
             [] { return gTLY_Host.sHostName == "TallyHost"; }},
            {"[DUP]", 1, "OTHERPC", {}, [] { return gfrmDuplicate_If_Loaded() != nullptr; }},
            {"[TRM]", 1, "", {}, {}},
            {"[VER]", 1, "another version", {}, [] { return gfrmDuplicate_If_Loaded() != nullptr; }},

            {"[SNW]", 1, "3:B", [] { giSession_Number = 0; }, [] { return giSession_Number == 3; }},
            {"[AIN]", 1, sAlpha, [this] { item("[SNW]", "3:B"); }, [] { return iNamed(gCOMBINED) == 1; }},
            {"[ASC]", 1, "", [this, sAlpha] { item("[SNW]", "3:B"), item("[AIN]", sAlpha); },
             [] { return iNamed(gCURRENT) == 1; }},
            {"[AIU]", 1, athlete(3, 7, "Alphanew", 100, 120), [this] { send_session(); },
             [] {
                 return std::any_of(gCURRENT.begin(), gCURRENT.end(),
                                    [](const AthleteRecord& a) { return a.sFamily_Name == "Alphanew"; });
             }},
            {"[LAT]", 1, "9:7", [] { giLast_Snatch_Lifter = 0; }, [] { return giLast_Snatch_Lifter == 9; }},
            {"[USQ]", 1, "9:29:1:1:95:0:0:95:0:True", [this] { send_session(); },
             [] { return gLift_Sequence[0].iStart_Number == 9; }},
            {"[CSQ]", 1, "",
             [this] {
                 // A lift is put in first so that the rebuild has something to remove. The
                 // sequence begins with start number 9 and must end as one blank row.
                 send_session();
                 item("[USQ]", "9:29:1:1:95:0:0:95:0:True");
             },
             [] { return gLift_Sequence.size() == 1 && gLift_Sequence[0].iStart_Number == 0; }},
            {"[PFM]", 1, "RED", [] { gsMy_Platform.clear(); }, [] { return gsMy_Platform == "RED"; }},
            {"[CMP]", 1, "2026:Nationals", [] { gsCompetition_Name.clear(); },
             [] { return gsCompetition_Name == "Nationals"; }},
            {"[SDT]", 1, "5-Mar-2026", [] { gdSession_Date = Date{}; },
             [] {
                 return gdSession_Date == Date{2026, 3, 5};
             }},

            notice("[ATC]", 2),
            notice("[ATE]", 3),
            notice("[LFG]", 8),
            notice("[LFN]", 9),
            notice("[LFR]", 4),
            notice("[LFU]", 5),
            notice("[WTH]", 6),
            notice("[WTU]", 7),

            {"[TIM]", 1, "0:45:1:00:3", [] { giClock_Seconds = 0; }, [] { return giClock_Seconds == 45; }},
            {"[CKB]", 1, "7:102.5", [] { gbClock_Running = false; }, [] { return gbClock_Running; }},
            {"[CKE]", 1, "", [] { gbClock_Running = true; }, [] { return !gbClock_Running; }},
            {"[CSE]", 1, "", [] { gbClock_Start_Disabled = true; }, [] { return !gbClock_Start_Disabled; }},
            {"[CSD]", 1, "", [] { gbClock_Start_Disabled = false; }, [] { return gbClock_Start_Disabled; }},
            {"[FCS]", 2, "", [] { giTimeKeeper_Control = 1; }, [this] { return hook("stop"); }},
            {"[FOS]", 2, "3", {}, [this] { return hook("follow 3"); }},
            {"[SNC]", 2, "5", [] { giTimeKeeper_Control = 1; }, [this] { return hook("set clock 5"); }},
            {"[TKU]", 2, "", {}, [this] { return hook("cede"); }},
            {"[TKR]", 2, "3", {}, [this] { return hook("resume"); }},
            {"[STL]", 2, "3", {}, [this] { return hook("cede"); }},
            {"[TKN]", 3, "", {}, [this] { return logged("main:banner(7,,show)"); }},

            {"[RBU]", 1, "1:2:1",
             [] {
                 giReferee_Decision = {0, 0, 0};
             },
             [] {
                 return giReferee_Decision == std::array<int16_t, 3>{1, 2, 1};
             }},
            {"[RBE]", 3, "1:2:1",
             [] {
                 // The early item stores decisions just as [RBU] does, so the effect also asks for
                 // the jury's lights hook.
                 giReferee_Decision = {0, 0, 0};
             },
             [this] {
                 return giReferee_Decision == std::array<int16_t, 3>{1, 2, 1} && hook("jury lights");
             }},
            box("[T30]", "", "box [T30]"),
            box("[T90]", "", "box [T90]"),
            box("[T00]", "", "box [T00]"),
            box("[RSR]", "", "box [RSR]"),
            box("[RBZ]", "2:7", "box [RBZ]2:7"),
            box("[RGE]", "", "box enabled"),
            box("[RVK]", "", "box disabled"),

            flag("[JTS]", gbJury_Tech_Stop),
            flag("[JST]", gbJury_Summons_TC),
            flag("[CHA]", gbChallenge),
            flag("[MTS]", gbMarshal_Tech_Stop),
            flag("[MST]", gbMarshal_Summons_TC),
            flag("[STS]", gbTLY_Tech_Stop),
            banner("[XAC]", "False", "banner(20,,show)"),
            banner("[XWC]", "False", "banner(18,,show)"),
            banner("[XNA]", "False:Smith John", "banner(21,Smith John,show)"),
            banner("[XNW]", "False:105 kg", "banner(19,105 kg,show)"),

            {"[TSN]", 1, "",
             [this] {
                 // An official is entered beforehand, so the list holds ID 17 until [TSN] reduces
                 // it to a single blank row with ID 0.
                 send_session();
                 item("[TON]", "17:M1:I1:R1:f:Jones:Ann:XYZ:Intl");
             },
             [] { return gTechnical_Officials.size() == 1 && gTechnical_Officials[0].lUnique_ID == 0; }},
            {"[TON]", 1, "17:M1:I1:R1:f:Jones:Ann:XYZ:Intl", [this] { send_session(); },
             [] { return has_official(17); }},
            {"[TOU]", 1, "17:M1:I1:R1:f:Jones:Ann:XYZ:Intl", [this] { send_session(); },
             [] { return has_official(17); }},
            {"[TSC]", 1, "",
             [this] {
                 send_session();
                 // Written straight into the list in the wrong order, Zed before Adams, because
                 // only then can the sorting by [TSC] be seen.
                 gTechnical_Officials = {TechnicalOfficialRecord{17, "", "", "", "f", "Zed", "", "", ""},
                                         TechnicalOfficialRecord{12, "", "", "", "m", "Adams", "", "", ""}};
             },
             [] { return gTechnical_Officials[0].sFamily_Name == "Adams"; }},
            {"[DRN]", 1, "",
             [] {
                 // A filled row stands in the roster, so its replacement by one blank row shows
                 // that [DRN] has acted.
                 gDuty_Roster = {DutyRecord{17, 3, "B", "Referee 1", 0, 2, "R1"}};
             },
             [] { return gDuty_Roster.size() == 1 && gDuty_Roster[0].sTitle.empty(); }},
            {"[DUN]", 1, "17:3:B:Referee 1:0:2:R1", [this] { send_session(); }, [] { return has_duty(17); }},
            {"[DRC]", 1, "", {}, [this] { return hook("roster shown") && hook("official shown"); }},
            {"[DUU]", 1, "18:3:B:Referee 1:0:3:R1", [this] { send_session(); },
             [this] { return has_duty(18) && hook("roster shown"); }},
        };
    }

    // The station as the given task, accepted by the master or not, after the case's set-up: the
    // item sent, and whether the row's handler acted.
    bool acts(const Case& c, int16_t iTask, bool bConnected) {
        // A notice left by an earlier call in the same test would make the [DUP] and [VER] effects
        // true before their item is sent.
        if (QWidget* w = gfrmDuplicate_If_Loaded())
            gUnload_Window(w);
        // The set-up sends items of its own, such as [SNW], which are ignored unless the station
        // is accepted. The flag is therefore raised here and takes the value under test only after
        // the set-up has run.
        gbTLY_Connected = true;
        giMy_Task = iTask;
        giTask_Numbers[0] = iTask;
        if (c.setup)
            c.setup();
        gbTLY_Connected = bConnected;
        // Cleared after the set-up, which itself causes hook and window calls that could be
        // mistaken for the row's effect.
        hooks.clear();
        log.clear();
        boxes.clear();
        // Without this check a case whose effect is already true would pass whatever the handler
        // did.
        EXPECT_FALSE(c.effect()) << c.sTag << ": the set-up already shows the effect";
        gMy_Host.iReceive_Count = 3;
        item(c.sTag, c.sPayload);
        // Holds for refused items too: the count goes from 3 to 12 before the gates matter,
        // because anything heard proves that the master is alive.
        EXPECT_EQ(gMy_Host.iReceive_Count, 12) << c.sTag;
        EXPECT_TRUE(boxes.empty()) << c.sTag;
        return c.effect();
    }
};

TEST_P(ClientItemRows, ActsOnlyWhenItsColumnsAllow) {
    const DispatchRow<ClientItemHandler>* row = gpFind_Row(gClient_Item_Table(), GetParam());
    ASSERT_NE(row, nullptr);
    gPlace_Window(0, 1, "main");
    const std::vector<Case> all = cases();
    const auto c = std::find_if(all.begin(), all.end(), [&](const Case& k) { return k.sTag == row->sTag; });
    ASSERT_NE(c, all.end()) << "no case for the row " << row->sTag;
    // A row with no handler is complete once its case claims no effect. The return is needed
    // because the lines below would call an empty function.
    if (!row->pHandler) {
        EXPECT_FALSE(c->effect) << "the row asks for nothing";
        return;
    }
    ASSERT_TRUE(c->effect);
    ASSERT_TRUE(row->tasks.bAdmits(c->iTask));
    // Tries the row on four tasks and skips those it admits. A row open to all of them goes
    // through the loop without a check.
    for (int16_t iOther : {int16_t{1}, int16_t{2}, int16_t{3}, int16_t{6}})
        if (!row->tasks.bAdmits(iOther)) {
            EXPECT_FALSE(acts(*c, iOther, true)) << row->sTag << " taken on a station of task " << iOther;
        }
    // Only rows that wait for acceptance are sent to a station not yet accepted. A row such as
    // [TYD] may act then, so a refusal would be wrong for it.
    if (!row->bBefore_Identification) {
        EXPECT_FALSE(acts(*c, c->iTask, false))
            << row->sTag << " taken before the master accepted the station";
    }
    // Each row must act in the hardest state it allows: rows of the first stage before acceptance,
    // all others after it. [TYD] is thus sent with the flag down and [SNW] with it up.
    EXPECT_TRUE(acts(*c, c->iTask, row->bBefore_Identification ? false : true)) << row->sTag;
}

// The tags are read from the table itself, so a new row becomes a test of its own without a change
// here, and that test fails until cases() knows the tag.
std::vector<std::string> mClient_Tags() {
    std::vector<std::string> tags;
    for (const auto& row : gClient_Item_Table())
        tags.emplace_back(row.sTag);
    return tags;
}

INSTANTIATE_TEST_SUITE_P(EveryRow, ClientItemRows, ::testing::ValuesIn(mClient_Tags()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // brackets are cut off and [AIN] becomes AIN. This relies on tags of
                             // five characters, which the test below checks.
                             return info.param.substr(1, 3);
                         });

TEST(ClientItemTable, EachTagHasOneRow) {
    std::set<std::string> seen;
    for (const auto& row : gClient_Item_Table()) {
        EXPECT_EQ(row.sTag.size(), 5u) << row.sTag;
        // The second member of the result is false when the tag was already in the set. Two rows
        // with one tag would also give two parameterized tests the same name.
        EXPECT_TRUE(seen.insert(std::string(row.sTag)).second) << row.sTag << " has two rows";
    }
}

} // namespace

} // namespace ty
