// The display push: which slot window gets which copy member, the boards' hold, the detailed
// attempt board's labels and the walks over the slots.

#include "shell/display_push.h"

#include <QLabel>
#include <algorithm>
#include <gtest/gtest.h>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "shell/frm_timers.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "support/recording_services.h"

namespace ty {
namespace {

// A task window that logs the operations called on it, with the attempt board's labels.
class LoggingWindow : public TaskWindow {
public:
    LoggingWindow(std::string sName, std::vector<std::string>& log) : msName(std::move(sName)), mLog(log) {
        for (const char* sLabel : {"lblStartNumber", "lblAthleteName", "lblTeamName", "lblAgeGroup",
                                   "lblWeightCategory", "lblAttempt", "lblWeight"})
            mLabel(sLabel);
        for (int i = 0; i < 3; ++i)
            for (const char* sLabel : {"lblNextAthlete_", "lblNextStart_", "lblNextWeight_"})
                mLabel(sLabel + std::to_string(i));
    }
    // The result of findChild() is used without a check, so the name must be one of those the
    // constructor created.
    QString gsLabel(const std::string& sName) const {
        return findChild<QLabel*>(QString::fromStdString(sName))->text();
    }

    // The empty bodies keep these calls out of the log. A test that compares the whole log will
    // not notice them.
    void gInitialize() override {}
    void gActivate() override {}
    void gDeactivate() override {}
    void gMsg_Update_Display(int16_t, const std::string&, bool) override {}
    void gBlink(bool) override {}
    void gScroll(bool&, bool&) override {}
    void gExecute_Menu_Selection(const std::string&) override {}
    void gHide_My_Menu_Button() override {}
    void gUpdate_Referee_Decision_Lights() override { add("gUpdate_Referee_Decision_Lights"); }
    void gWrite_Color_File() override {}
    void gAdjust_Display_Size_Parameters() override { add("gAdjust_Display_Size_Parameters"); }
    // Besides logging, this really empties the labels, so a board that was cleared and not filled
    // again reads as blank in the tests.
    void gClear_Board() override {
        add("gClear_Board");
        for (QLabel* l : findChildren<QLabel*>())
            l->clear();
    }
    void gClose_Slave_Session() override { add("gClose_Slave_Session"); }
    void gSet_Platform_Name() override { add("gSet_Platform_Name"); }
    // Both arguments go into the entry, so a record without nation and flag shows up as
    // "gLoad_Flag(,)".
    void gLoad_Flag(const std::string& sNation, const std::string& sAltFlag) override {
        add("gLoad_Flag(" + sNation + "," + sAltFlag + ")");
    }
    void gCopy_Current_to_TLY() override { add("gCopy_Current_to_TLY"); }
    void gCopy_Current_to_MAR() override { add("gCopy_Current_to_MAR"); }
    void gCopy_Current_to_JUR() override { add("gCopy_Current_to_JUR"); }
    void gCopy_Current_to_ATS() override { add("gCopy_Current_to_ATS"); }
    void gCopy_Current_to_SBR() override { add("gCopy_Current_to_SBR"); }
    void gCopy_Current_to_SBS() override { add("gCopy_Current_to_SBS"); }
    void gCopy_Current_to_LBD() override { add("gCopy_Current_to_LBD"); }
    void gCopy_Current_to_Web() override { add("gCopy_Current_to_Web"); }
    void gSet_Display_Colors() override { add("gSet_Display_Colors"); }

private:
    // The window is the label's parent and deletes it. The object name is what findChild()
    // searches by.
    void mLabel(const std::string& sName) {
        (new QLabel(this))->setObjectName(QString::fromStdString(sName));
    }
    void add(const std::string& s) { mLog.push_back(msName + ":" + s); }
    std::string msName;
    std::vector<std::string>& mLog;
};

// Gives each test empty slots, an elapsed hold and one shared log. The notification hook writes
// into the same log as the windows, so its place after the window calls can be checked too.
class DisplayPush : public ::testing::Test {
protected:
    void SetUp() override {
        gInitialize_Global_Variables();
        gClear_Task_Slots();
        // With the hold elapsed an ordinary push gets through. A test of the hold sets this to
        // false itself.
        gbBoard_Delay_Elapsed = true;
        gTLY_Hooks = TallyMasterHooks{};
        gTLY_Hooks.gNotification_to_Front = [this] { log.push_back("gNotification_to_Front"); };
    }
    void TearDown() override {
        // The fixture owns the windows, while the slots hold plain pointers to them. Deleting from
        // this list also reaches windows whose slot was cleared or filled again during the test.
        for (auto& w : windows)
            delete w;
        gClear_Task_Slots();
        // The notification hook captured this fixture, so it must be gone before the fixture is
        // destroyed.
        gTLY_Hooks = TallyMasterHooks{};
        gbBoard_Delay_Elapsed = true;
        gInitialize_Global_Variables();
    }
    // Puts a logging window of that task into the slot.
    LoggingWindow* mSlot(int16_t iSlot, int16_t iTask) {
        // The name carries the slot number, so an entry such as "S1:gClear_Board" tells which slot
        // was served. The window and its task number are set together, as the push needs both.
        auto* w = new LoggingWindow("S" + std::to_string(iSlot), log);
        windows.push_back(w);
        gTask_Windows[static_cast<size_t>(iSlot)] = w;
        giTask_Numbers[static_cast<size_t>(iSlot)] = iTask;
        return w;
    }
    test::RecordingServices fake;
    std::vector<std::string> log;
    std::vector<LoggingWindow*> windows;
};

TEST_F(DisplayPush, EverySlotGetsItsTasksCopyMemberInSlotOrder) {
    struct Case {
        int16_t iTask;
        const char* sCall; // nullptr: no push
    };
    // Task 4 is not in this table because its board is filled label by label through
    // gCopy_Current_to_AttemptBoard(), which the tests further down cover.
    const Case cases[] = {{0, "gCopy_Current_to_TLY"},
                          {1, "gCopy_Current_to_MAR"},
                          {2, nullptr},
                          {3, "gCopy_Current_to_JUR"},
                          {5, "gCopy_Current_to_ATS"},
                          {6, "gCopy_Current_to_SBR"},
                          {7, "gCopy_Current_to_SBS"},
                          {8, nullptr},
                          {9, nullptr},
                          {10, "gCopy_Current_to_LBD"},
                          {11, "gCopy_Current_to_Web"}};
    for (const Case& c : cases) {
        // Clearing the slots and the log leaves only this round's window to be served. The windows
        // of earlier rounds stay alive in the list until TearDown().
        gClear_Task_Slots();
        log.clear();
        mSlot(1, c.iTask);
        // A slot of -1 means all slots, and false means the push is not forced.
        gCopy_Current_to_Display(-1, false);
        std::vector<std::string> expected;
        if (c.sCall)
            expected.push_back(std::string("S1:") + c.sCall);
        // The notification comes last and does not depend on a window being served: for task 2 it
        // is the only entry.
        expected.push_back("gNotification_to_Front");
        EXPECT_EQ(log, expected) << c.iTask;
    }
}

TEST_F(DisplayPush, WalksSlotsZeroOneTwoAndServesOneSlotWhenAsked) {
    // The tasks 0, 6, 1 are not in ascending order, so the expected log can come only from a walk
    // by slot and not by task number.
    mSlot(0, 0);
    mSlot(1, 6);
    mSlot(2, 1);
    gCopy_Current_to_Display(-1, false);
    EXPECT_EQ(log, (std::vector<std::string>{"S0:gCopy_Current_to_TLY", "S1:gCopy_Current_to_SBR",
                                             "S2:gCopy_Current_to_MAR", "gNotification_to_Front"}));
    log.clear();
    // Only slot 2 is served now, yet the notification still follows.
    gCopy_Current_to_Display(2, false);
    EXPECT_EQ(log, (std::vector<std::string>{"S2:gCopy_Current_to_MAR", "gNotification_to_Front"}));
}

TEST_F(DisplayPush, ASlotAboveTwoChangesNothing) {
    mSlot(0, 0);
    gCopy_Current_to_Display(3, false);
    // Slot 3 ends the push before the notification, and without an error being reported.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(DisplayPush, DuringTheHoldOnlyAForcedPushReachesTheStaticScoreBoard) {
    // Three kinds of board take part: the static score board (task 7), the detailed attempt board
    // (task 4) and the simple board (task 5).
    mSlot(0, 7);
    LoggingWindow* att = mSlot(1, 4);
    mSlot(2, 5);
    giAthlete_Count = 1;
    gCURRENT[0].sDisplay_Name = "NEW Athlete";
    gbBoard_Delay_Elapsed = false;
    gCopy_Current_to_Display(-1, false);
    // The unforced push skips all three boards during the hold, but the notification still goes
    // out.
    EXPECT_EQ(log, (std::vector<std::string>{"gNotification_to_Front"}));
    log.clear();
    gCopy_Current_to_Display(-1, true);
    // The static score board follows; the attempt board refuses while the hold runs, and the
    // simple board's own copy member refuses in the same way.
    EXPECT_EQ(log, (std::vector<std::string>{"S0:gCopy_Current_to_SBS", "S2:gCopy_Current_to_ATS",
                                             "gNotification_to_Front"}));
    // The log has no entry for S1, so the board was neither cleared nor filled and the label still
    // has its first, empty text.
    EXPECT_EQ(att->gsLabel("lblAthleteName"), "");
    log.clear();
    gbBoard_Delay_Elapsed = true;
    // After the hold this call brings all three boards up to date, and it sends no notification.
    // The attempt board is cleared before its flag and labels are set.
    gUpdate_SBS_ATT();
    EXPECT_EQ(log, (std::vector<std::string>{"S0:gCopy_Current_to_SBS", "S1:gClear_Board", "S1:gLoad_Flag(,)",
                                             "S2:gCopy_Current_to_ATS"}));
    EXPECT_EQ(att->gsLabel("lblAthleteName"), "NEW Athlete");
}

// Gives the two lifts different values, attempt 2 with 150 kg in the snatch and attempt 1 with -1
// in the clean and jerk, so a label shows which lift it was read from.
AthleteRecord mNamed(int16_t iStart, const std::string& sName) {
    AthleteRecord a;
    a.iStart_Number = iStart;
    a.sDisplay_Name = sName;
    a.sFamily_Name = sName;
    a.sNation = "FIN";
    a.sAltFlag = "Suomi";
    a.sTeam = "Finland";
    a.sAge_Group = "Sr.";
    a.sCategory = "+109";
    a.iSN_Next_Attempt = 2;
    a.sngSN_Requested_Weight = 150;
    a.iCJ_Next_Attempt = 1;
    // -1 stands for a passed weight, which the board shows as "-".
    a.sngCJ_Requested_Weight = -1;
    return a;
}

TEST_F(DisplayPush, TheDetailedAttemptBoardShowsTheAthleteUpAndTheNextTwo) {
    LoggingWindow* att = mSlot(1, 4);
    gCURRENT = {mNamed(7, "UP Athlete"), mNamed(8, "SECOND Athlete"), mNamed(9, "THIRD Athlete")};
    // The number of athletes is kept apart from gCURRENT, so a test that replaces the group sets
    // both.
    giAthlete_Count = 3;
    giCompetition_Status = 2;
    // The argument is the slot. Calling the board's own push leaves out the walk and the
    // notification.
    gCopy_Current_to_AttemptBoard(1);
    EXPECT_EQ(att->gsLabel("lblStartNumber"), "7");
    EXPECT_EQ(att->gsLabel("lblAthleteName"), "UP Athlete");
    EXPECT_EQ(att->gsLabel("lblTeamName"), "Finland");
    EXPECT_EQ(att->gsLabel("lblAgeGroup"), "Sr.");
    EXPECT_EQ(att->gsLabel("lblWeightCategory"), "+109");
    EXPECT_EQ(att->gsLabel("lblAttempt"), "2");
    EXPECT_EQ(att->gsLabel("lblWeight"), "150");
    EXPECT_EQ(att->gsLabel("lblNextAthlete_0"), "SECOND Athlete");
    EXPECT_EQ(att->gsLabel("lblNextStart_1"), "9");
    EXPECT_EQ(att->gsLabel("lblNextWeight_1"), "150");
    EXPECT_EQ(att->gsLabel("lblNextAthlete_2"), ""); // only two follow
    // The entry is searched for instead of comparing the whole log, so other calls on the board do
    // not matter here.
    EXPECT_NE(std::find(log.begin(), log.end(), "S1:gLoad_Flag(FIN,Suomi)"), log.end());

    // In the clean and jerk a passed weight shows as "-"; complete, nothing of the attempt.
    giCompetition_Status = 5;
    gCopy_Current_to_AttemptBoard(1);
    EXPECT_EQ(att->gsLabel("lblAttempt"), "1");
    EXPECT_EQ(att->gsLabel("lblWeight"), "-");
    EXPECT_EQ(att->gsLabel("lblNextWeight_0"), "-");
    giCompetition_Status = 6;
    gCopy_Current_to_AttemptBoard(1);
    // A complete competition keeps the name of the first record and drops only what belongs to an
    // attempt.
    EXPECT_EQ(att->gsLabel("lblAthleteName"), "UP Athlete");
    EXPECT_EQ(att->gsLabel("lblAttempt"), "");
    EXPECT_EQ(att->gsLabel("lblNextWeight_0"), "");
}

TEST_F(DisplayPush, TheAttemptBoardStaysBlankWhenNobodyIsLeftToLift) {
    LoggingWindow* att = mSlot(1, 4);
    gCURRENT = {mNamed(7, "DONE Athlete"), mNamed(8, "NEXT")};
    // A third clean and jerk result on the first record marks that athlete as finished. The board
    // then shows neither him nor the record behind him, even though the status is still 5.
    gCURRENT[0].sngCJ_Result_3 = 180;
    giAthlete_Count = 2;
    giCompetition_Status = 5;
    gCopy_Current_to_AttemptBoard(1);
    EXPECT_EQ(att->gsLabel("lblAthleteName"), "");
    EXPECT_EQ(att->gsLabel("lblNextAthlete_0"), "");
    // On a station the group's empty record sorts first once every athlete has finished: the
    // finished athletes behind it are not "to follow".
    gCURRENT = {mNamed(0, ""), mNamed(7, "DONE Athlete"), mNamed(8, "DONE TOO")};
    gCURRENT[1].sngCJ_Result_3 = 180;
    // A missed last attempt, stored as -175, finishes an athlete just as a good one does.
    gCURRENT[2].sngCJ_Result_3 = -175;
    giAthlete_Count = 3;
    giCompetition_Status = 6;
    gCopy_Current_to_AttemptBoard(1);
    EXPECT_EQ(att->gsLabel("lblNextAthlete_0"), "");
    EXPECT_EQ(att->gsLabel("lblNextStart_0"), "");
    // An unnamed row 1 leaves every following line blank.
    gCURRENT = {mNamed(7, "UP"), mNamed(8, ""), mNamed(9, "LATER")};
    giAthlete_Count = 3;
    // The status is still 6 from the case before, which blanks the attempt but not the names, so
    // the blank lines below come from the unnamed record.
    gCopy_Current_to_AttemptBoard(1);
    EXPECT_EQ(att->gsLabel("lblAthleteName"), "UP");
    EXPECT_EQ(att->gsLabel("lblNextAthlete_0"), "");
    // "LATER" has a name but stays hidden: the following lines end at the first unnamed record
    // instead of skipping it.
    EXPECT_EQ(att->gsLabel("lblNextAthlete_1"), "");
}

TEST_F(DisplayPush, DisplayModeFollowsTheCompetitionStatus) {
    // Indexed by status: 0 to 2 give mode 1, 3 to 5 give mode 2 and 6 gives mode 4. Mode 3 does
    // not occur.
    const int16_t expected[7] = {1, 1, 1, 2, 2, 2, 4};
    for (int16_t s = 0; s <= 6; ++s) {
        giCompetition_Status = s;
        gSet_Display_Mode();
        EXPECT_EQ(giDisplay_Mode, expected[s]) << s;
    }
}

TEST_F(DisplayPush, WalksReachOnlyTheirTasks) {
    mSlot(0, 0);
    mSlot(1, 7);
    mSlot(2, 3);
    gSet_Initial_Display_Colors(-1);
    gAdjust_Display_for_New_Session();
    gAdjust_Client_Display(-1);
    gSet_Platform_Name();
    gUpdate_My_Decision_Displays();
    // The log holds all five walks one after another. Colours reach slots 0 and 1, the platform
    // name only slot 1, and the decision lights all three. The two size walks together give one
    // entry for slot 0 and two for slot 1. Task 3 in slot 2 gets nothing but the lights.
    EXPECT_EQ(log,
              (std::vector<std::string>{
                  "S0:gSet_Display_Colors", "S1:gSet_Display_Colors", "S0:gAdjust_Display_Size_Parameters",
                  "S1:gAdjust_Display_Size_Parameters", "S1:gAdjust_Display_Size_Parameters",
                  "S1:gSet_Platform_Name", "S0:gUpdate_Referee_Decision_Lights",
                  "S1:gUpdate_Referee_Decision_Lights", "S2:gUpdate_Referee_Decision_Lights"}));
    log.clear();
    gSet_Initial_Display_Colors(1);
    EXPECT_EQ(log, (std::vector<std::string>{"S1:gSet_Display_Colors"}));
}

TEST_F(DisplayPush, ATimeKeeperStationIsAskedOnlyForItsLights) {
    mSlot(0, 2);
    // Even a forced push has no copy member for task 2, so only the notification is logged.
    gCopy_Current_to_Display(-1, true);
    gUpdate_My_Decision_Displays();
    EXPECT_EQ(log,
              (std::vector<std::string>{"gNotification_to_Front", "S0:gUpdate_Referee_Decision_Lights"}));
}

TEST_F(DisplayPush, AFailingMemberEndsTheWalkWithTheErrorBox) {
    struct Failing : LoggingWindow {
        using LoggingWindow::LoggingWindow;
        // Throws before anything is logged, so slot 0 leaves no entry of its own.
        void gCopy_Current_to_TLY() override { throw EngineError{13, "Type mismatch"}; }
    };
    auto* w = new Failing("S0", log);
    // mSlot() can build only a plain LoggingWindow, so this one is put into the slot by hand.
    // Adding it to the list lets TearDown() delete it.
    windows.push_back(w);
    gTask_Windows[0] = w;
    giTask_Numbers[0] = 0;
    mSlot(1, 6);
    gCopy_Current_to_Display(-1, false);
    ASSERT_EQ(fake.errors.size(), 1u);
    // The exception does not leave the push: it becomes one error text with the procedure's name,
    // the number 13 and the message.
    EXPECT_EQ(fake.errors[0],
              "ERROR in procedure General: gCopy_Current_to_Display|Error number 13: Type mismatch");
    // The notification is sent although the walk was broken off.
    EXPECT_EQ(log, (std::vector<std::string>{"gNotification_to_Front"})); // slot 1 not served
}

} // namespace
} // namespace ty
