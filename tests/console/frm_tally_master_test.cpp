// The master window on its own: the grid's texts, titles and colours for every phase, the
// decision buttons and referee lights, the colour dialog's callbacks and the colour file.

#include <QTest>

#include "console/athlete_grid_texts.h"
#include "console_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "shell/color_exchange.h"
#include "shell/display_push.h"
#include "shell/frm_menu.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"

namespace ty {
namespace {

// Fixture for tests that set the engine's globals directly and then ask the window to redraw from
// them. Each test starts with session 3 on platform "A", which gives the caption its text and
// counts as an open session for the button rules. A test that needs other values must set them
// before the call that reads them.
class TallyMasterWindow : public test::ConsoleTest {
protected:
    void SetUp() override {
        // The base class sets up first, so the two values below are laid over whatever it leaves.
        ConsoleTest::SetUp();
        giSession_Number = 3;
        gsSession_Platform.assign(1, 'A'); // not = "A", of which GCC 12 wrongly warns here (-Wrestrict)
    }
    // Puts the athletes into gCURRENT as they stand (no sort) and fills the grid.
    void mShow(frmTallyMaster* m, std::vector<AthleteRecord> athletes, int16_t iStatus) {
        gCURRENT = std::move(athletes);
        // The count is read from gCURRENT because athletes has been moved from by now. The
        // parameter is taken by value, so a caller that passes a named vector can use it again for
        // the next call.
        giAthlete_Count = static_cast<int16_t>(gCURRENT.size());
        // The status must be in place before the copy, since the phase decides which titles,
        // attempts and highlight the grid gets.
        giCompetition_Status = iStatus;
        m->gCopy_Current_to_TLY();
    }
    // A cell without an item reads as "", just like an item with empty text, so an expected ""
    // cannot tell the two apart.
    static std::string mText(const frmTallyMaster* m, int r, int c) {
        const QTableWidgetItem* item = m->grdSession->item(r, c);
        return item ? item->text().toStdString() : "";
    }
    // Unlike mText, this and mFore do not check for a missing item. Ask only for cells that are
    // known to have one.
    static int32_t mBack(const frmTallyMaster* m, int r, int c) {
        return glColor_Value(m->grdSession->item(r, c)->background().color());
    }
    static int32_t mFore(const frmTallyMaster* m, int r, int c) {
        return glColor_Value(m->grdSession->item(r, c)->foreground().color());
    }
};

TEST_F(TallyMasterWindow, InitialisedWindowIsPreparedButHidden) {
    frmTallyMaster* m = gNew_Window();
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(m->windowTitle(), "Display of Athletes");
    EXPECT_FALSE(m->cmdMenu->isHidden());
    // An empty grid has five rows: row 0 with no height, title rows 1 and 2, separator row 3 and
    // one empty row at the end. With n athletes there are n + 5 rows, and the first athlete stands
    // in row 4.
    EXPECT_EQ(m->grdSession->rowCount(), 5);
    EXPECT_EQ(m->grdSession->columnCount(), 15);
    EXPECT_EQ(m->grdSession->columnWidth(0), 0);
    EXPECT_EQ(m->grdSession->rowHeight(0), 0);
    EXPECT_EQ(m->glGrid_Gap(), 0);
    EXPECT_TRUE(m->fraNTF->isHidden());
    for (QLabel* l : m->lblNotification) {
        EXPECT_EQ(l->text(), "");
        EXPECT_EQ(glBack_Color(l), 0xFFFFFF);
    }
    EXPECT_EQ(m->lblClock->text(), "1:00");
    EXPECT_EQ(m->lblInitialClock->text(), "1:00");
    // The referee lights are numbered 1 to 3, so the loop does not start at 0.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(glBack_Color(m->lblRef[i]), 0x000000);
    EXPECT_EQ(glBack_Color(m->cmdMenu), 0xFFC0C0);
    // The menu button never hides; a slave session close means nothing in slot 0.
    m->gHide_My_Menu_Button();
    EXPECT_FALSE(m->cmdMenu->isHidden());
    m->gClose_Slave_Session();
    EXPECT_EQ(m->grdSession->rowCount(), 5);
}

TEST_F(TallyMasterWindow, ActivationTitlesFollowTheCompetitionStatus) {
    struct Case {
        int16_t iStatus;
        const char* sRow1_Col11;
        const char* sRow2_Col4;
    };
    // Row 1 names the lift of the phase. Row 2, column 4 changes from "Grp" to "Age" as soon as
    // the status leaves 0.
    for (const Case c : {Case{0, "Snatch", "Grp"}, Case{1, "Snatch", "Age"}, Case{5, "Cl & Jk", "Age"}}) {
        frmTallyMaster* m = gNew_Window();
        giCompetition_Status = c.iStatus;
        // Without athletes, the titles checked below have to come from the activation and not from
        // filling in rows.
        giAthlete_Count = 0;
        m->gActivate();
        EXPECT_TRUE(m->isVisible()) << c.iStatus;
        EXPECT_TRUE(m->isEnabled()) << c.iStatus;
        EXPECT_EQ(mText(m, 1, 11), c.sRow1_Col11) << c.iStatus;
        EXPECT_EQ(mText(m, 2, 4), c.sRow2_Col4) << c.iStatus;
        // The window of this round is closed and pending deletes are run before the next round
        // makes its own.
        m->close();
        gProcess_Deletes();
    }
}

TEST_F(TallyMasterWindow, NoAthletesLeaveFiveEmptyRowsAndTheCaption) {
    frmTallyMaster* m = gNew_Window();
    // The caption differs on purpose from the fixture's session 3 and platform A. If copying an
    // empty group rewrote the caption, the last check would see it.
    m->setWindowTitle("   Session: 1   Platform: B");
    giAthlete_Count = 0;
    m->gCopy_Current_to_TLY();
    EXPECT_EQ(m->grdSession->rowCount(), 5);
    EXPECT_EQ(m->windowTitle(), "   Session: 1   Platform: B");
}

TEST_F(TallyMasterWindow, TwelveAthletesGiveSeventeenRowsTheLastEmpty) {
    frmTallyMaster* m = gNew_Window();
    std::vector<AthleteRecord> group;
    for (int16_t i = 1; i <= 12; ++i)
        group.push_back(test::gAthlete(i, "NAME" + std::to_string(i), 100, 120));
    mShow(m, group, 1);
    // 12 athletes + 5 = 17 rows, numbered 0 to 16. Athlete 12 stands in row 12 + 3 = 15, which
    // leaves row 16 as the empty last one.
    EXPECT_EQ(m->grdSession->rowCount(), 17);
    EXPECT_EQ(mText(m, 15, 1), "12");
    EXPECT_EQ(mText(m, 16, 1), "");
    EXPECT_EQ(mText(m, 16, 2), "");
    EXPECT_EQ(m->windowTitle(), "   Session: 3   Platform: A");
}

TEST_F(TallyMasterWindow, ResultCellsTakeTheGoodAndNoLiftColours) {
    frmTallyMaster* m = gNew_Window();
    // The sign of a result carries the decision: 102 is a good lift, -102 a failed one, and -1
    // marks a passed attempt, which shows as "-" rather than as a number.
    AthleteRecord a = test::gAthlete(5, "RESULTS", 100, 120);
    a.sngBody_Weight = 81.5f;
    a.sngSN_Result_1 = -1;   // passed
    a.sngSN_Result_2 = -102; // no lift
    a.sngSN_Result_3 = 102;  // good lift
    a.sngBest_Snatch = 102;
    // Zero stands for "no value" here: the number, the body weight and the untaken attempt must
    // come out as blank cells, not as "0" or "0.00".
    AthleteRecord b = test::gAthlete(0, "ZERO", 0, 0);
    b.sngBody_Weight = 0;
    mShow(m, {a, b}, 2);
    EXPECT_EQ(mText(m, 4, 7), "81.50");
    EXPECT_EQ(mText(m, 4, 10), "-");
    EXPECT_EQ(mFore(m, 4, 10), 0xFFFFFF);
    EXPECT_EQ(mBack(m, 4, 10), 1); // black, as a grid cell takes it
    EXPECT_EQ(mText(m, 4, 11), "-102");
    EXPECT_EQ(mFore(m, 4, 11), 1);
    // Colour values hold blue in the high byte and red in the low one, so 0x0000FF is red.
    EXPECT_EQ(mBack(m, 4, 11), 0x0000FF);
    EXPECT_EQ(mText(m, 4, 12), "102");
    EXPECT_EQ(mBack(m, 4, 12), 0xFFFFFF);
    EXPECT_EQ(mText(m, 5, 1), "");
    EXPECT_EQ(mText(m, 5, 7), "");
    EXPECT_EQ(mText(m, 5, 10), "");
    // After the colours are applied anew the passed attempt still looks untaken.
    m->gSet_Display_Colors();
    EXPECT_EQ(mBack(m, 4, 10), 1);
    EXPECT_EQ(mBack(m, 4, 11), 0x0000FF);
}

TEST_F(TallyMasterWindow, GridColoursOfTitlesSeparatorRowsAndColumns) {
    frmTallyMaster* m = gNew_Window();
    mShow(m, {test::gAthlete(1, "ONE", 100, 120), test::gAthlete(2, "TWO", 101, 121)}, 1);
    m->gSet_Display_Colors(); // as after every session opened
    EXPECT_EQ(mFore(m, 1, 5), 0x80FFFF);
    EXPECT_EQ(mFore(m, 2, 14), 0x80FFFF);
    EXPECT_EQ(mBack(m, 3, 7), 0xFFFFFF); // separator: the complement of black
    EXPECT_EQ(mFore(m, 4, 2), 0xFFFFFF); // the first athlete row is an odd row
    EXPECT_EQ(mFore(m, 5, 2), 0x80FF80);
    // Columns 8 and 9 have colours of their own, which win over the odd and even row colours used
    // in column 2.
    EXPECT_EQ(mFore(m, 4, 8), 0x80FFFF);
    EXPECT_EQ(mFore(m, 5, 9), 0xD0D0FF);
    EXPECT_EQ(mBack(m, 4, 2), 1);
    // The window itself reports plain 0 for the same black that a grid cell reports as 1, so
    // expected values differ between widgets and cells.
    EXPECT_EQ(glBack_Color(m), 0x000000);
    EXPECT_EQ(glBack_Color(m->lblClock), 0xFFFFFF);
    EXPECT_EQ(glText_Color(m->lblClock), 0x000000);
}

TEST_F(TallyMasterWindow, HighlightFollowsThePhasesLastLifter) {
    frmTallyMaster* m = gNew_Window();
    std::vector<AthleteRecord> group{test::gAthlete(1, "ONE", 100, 120), test::gAthlete(2, "TWO", 101, 121),
                                     test::gAthlete(3, "THREE", 102, 122)};
    // The two phases get different last lifters, so a highlight taken from the wrong one lands in
    // the wrong row: 2 belongs to row 5 and 3 to row 6.
    giLast_Snatch_Lifter = 2;
    giLast_Clean_Lifter = 3;
    struct Case {
        int16_t iStatus;
        int iRow; // 0: none
    };
    // Status 4 still marks the last snatch lifter. The change to the last clean lifter comes with
    // status 5.
    for (const Case c : {Case{2, 5}, Case{4, 5}, Case{5, 6}, Case{6, 6}}) {
        // Repainting first keeps the highlight of the previous case from being counted in this
        // one.
        m->gSet_Display_Colors();
        mShow(m, group, c.iStatus);
        for (int r = 4; r <= 6; ++r) {
            EXPECT_EQ(mBack(m, r, 1), r == c.iRow ? 0x606060 : 1) << c.iStatus << " row " << r;
            EXPECT_EQ(mBack(m, r, 9), r == c.iRow ? 0x606060 : 1) << c.iStatus << " row " << r;
            // The highlight reaches columns 1 and 9 but must leave column 13 with its own colour.
            EXPECT_NE(mBack(m, r, 13), 0x606060) << c.iStatus << " row " << r;
        }
    }
    // With no last lifter no row is recoloured.
    giLast_Snatch_Lifter = 0;
    m->gSet_Display_Colors();
    mShow(m, group, 2);
    // Calling the highlight directly with 0 must be harmless as well: 0 means nobody and must not
    // be turned into a row.
    m->gHighlight_Athlete(0);
    for (int r = 4; r <= 6; ++r)
        EXPECT_EQ(mBack(m, r, 1), 1);
}

TEST_F(TallyMasterWindow, PhaseColumnsAndTitlesOfTheCleanAndJerk) {
    frmTallyMaster* m = gNew_Window();
    AthleteRecord a = test::gAthlete(1, "FAILED", 100, 120);
    // With three failed snatches there is no best result to show, so columns 13 and 14 carry a
    // dash instead of a weight.
    a.sngSN_Result_1 = a.sngSN_Result_2 = a.sngSN_Result_3 = -100;
    a.iCJ_Next_Attempt = 1;
    a.sngCJ_Requested_Weight = 120;
    mShow(m, {a}, 4);
    // Status 4 already shows the titles of the clean and jerk, and column 8 the weight requested
    // for it, before any such attempt has a result.
    EXPECT_EQ(mText(m, 1, 11), "Cl & Jk");
    EXPECT_EQ(mText(m, 1, 13), "Best");
    EXPECT_EQ(mText(m, 4, 8), "120");
    EXPECT_EQ(mText(m, 4, 13), "-");
    EXPECT_EQ(mText(m, 4, 14), "-");
}

TEST_F(TallyMasterWindow, ButtonsByStatusAndFlags) {
    frmTallyMaster* m = gNew_Window();
    struct Case {
        int16_t iStatus;
        bool bAttempt_Clock;
        bool bLift, bThird, bChallenge;
        const char* sThird;
    };
    // The third button has three uses. It offers "Introduction" in status 1 until the attempt
    // clock runs, "Tech Stop" in statuses 1, 2 and 5 with that clock, and "Awards" in status 6.
    // Challenge is offered from status 2 on, and the lift buttons are gone in 0 and 6.
    const Case cases[] = {
        {0, false, false, false, false, ""},       {1, false, true, true, false, "Introduction"},
        {1, true, true, true, false, "Tech Stop"}, {2, true, true, true, true, "Tech Stop"},
        {4, false, true, false, true, ""},         {5, true, true, true, true, "Tech Stop"},
        {6, false, false, true, true, "Awards"},
    };
    // One athlete is followed by an empty record. When the athlete moves to group "B" further
    // down, the empty record must not bring "Awards" back.
    gCOMBINED = {test::gAthlete(1, "A", 100, 120), AthleteRecord{}};
    for (const Case& c : cases) {
        giCompetition_Status = c.iStatus;
        gbClock_Is_Attempt_Clock = c.bAttempt_Clock;
        m->gAdjust_Buttons();
        EXPECT_EQ(!m->cmdGoodLift->isHidden(), c.bLift) << c.iStatus;
        EXPECT_EQ(!m->cmdNoLift->isHidden(), c.bLift) << c.iStatus;
        EXPECT_EQ(!m->cmd3Function->isHidden(), c.bThird) << c.iStatus;
        EXPECT_EQ(!m->cmdChallenge->isHidden(), c.bChallenge) << c.iStatus;
        // The caption matters only while the button is visible. The empty captions in the table
        // are never compared.
        if (c.bThird) {
            EXPECT_EQ(m->cmd3Function->text().toStdString(), c.sThird) << c.iStatus;
        }
    }
    // Introduction is orange, and only with a session open.
    giCompetition_Status = 1;
    gbClock_Is_Attempt_Clock = false;
    m->gAdjust_Buttons();
    EXPECT_EQ(glBack_Color(m->cmd3Function), 0x00A5FF);
    giSession_Number = 0;
    m->gAdjust_Buttons();
    EXPECT_TRUE(m->cmd3Function->isHidden());
    // Awards only when a group "A" (or no group) is in the session.
    giCompetition_Status = 6;
    gCOMBINED[0].sGroup = "B";
    m->gAdjust_Buttons();
    EXPECT_TRUE(m->cmd3Function->isHidden());
    EXPECT_FALSE(m->cmdChallenge->isHidden());
}

TEST_F(TallyMasterWindow, AnyStopFlagHidesTheLiftButtons) {
    frmTallyMaster* m = gNew_Window();
    giCompetition_Status = 2;
    // Pointers to the flags let the loop raise one at a time, which proves that each is enough on
    // its own to hide the lift buttons.
    bool* flags[] = {&gbTLY_Tech_Stop,  &gbChallenge,       &gbMarshal_Tech_Stop,
                     &gbJury_Tech_Stop, &gbMarshal_Supreme, &gbAURF};
    for (bool* flag : flags) {
        *flag = true;
        m->gAdjust_Buttons();
        EXPECT_TRUE(m->cmdGoodLift->isHidden());
        EXPECT_TRUE(m->cmdNoLift->isHidden());
        // Of the six flags only gbAURF also brings up the automatic referee label.
        EXPECT_EQ(!m->lblAutomaticReferee->isHidden(), flag == &gbAURF);
        *flag = false;
        // Clearing the flag must bring the buttons back, and it also gives the next flag a clean
        // start.
        m->gAdjust_Buttons();
        EXPECT_FALSE(m->cmdGoodLift->isHidden());
    }
    // The Jury's tech stop leaves the master's tech stop and challenge on offer.
    gbJury_Tech_Stop = true;
    m->gAdjust_Buttons();
    EXPECT_FALSE(m->cmd3Function->isHidden());
    EXPECT_FALSE(m->cmdChallenge->isHidden());
}

TEST_F(TallyMasterWindow, TechStopAndResume) {
    frmTallyMaster* m = gNew_Window();
    AthleteRecord a = test::gAthlete(1, "ONE", 100, 120);
    a.sngSN_Result_1 = 100; // the snatch is under way
    mShow(m, {a, test::gAthlete(2, "TWO", 101, 121)}, 2);
    // "Tech Stop" is offered only while the attempt clock is the one in use, so this has to be set
    // before the buttons are adjusted.
    gbClock_Is_Attempt_Clock = true;
    giTimeKeeper_Control = 2;
    m->gAdjust_Buttons();
    ASSERT_EQ(m->cmd3Function->text(), "Tech Stop");
    // The record of calls is emptied so that only those made by the click are compared.
    fake.clear();
    m->cmd3Function_Click();
    EXPECT_TRUE(gbTLY_Tech_Stop);
    EXPECT_EQ(m->cmd3Function->text(), "Resume");
    EXPECT_EQ(glBack_Color(m->cmd3Function), 0x00FF00);
    EXPECT_TRUE(m->cmdGoodLift->isHidden());
    // The comparison covers the order too: the timer is stopped first, then the timekeeper's
    // buttons are adjusted, and only then is the stop transmitted and reported.
    EXPECT_EQ(fake.only({"gTMK_Stop_Timer", "gTMK_Adjust_Buttons", "gTLY_Transmit_Tech_Stop",
                         "gMsg_Update_TLY_Tech_Stop"}),
              (std::vector<std::string>{"gTMK_Stop_Timer()", "gTMK_Adjust_Buttons()",
                                        "gTLY_Transmit_Tech_Stop()", "gMsg_Update_TLY_Tech_Stop()"}));
    fake.clear();
    m->cmd3Function_Click();
    EXPECT_FALSE(gbTLY_Tech_Stop);
    EXPECT_EQ(m->cmd3Function->text(), "Tech Stop");
    EXPECT_EQ(glBack_Color(m->cmd3Function), 0x00FFFF);
    // The second click ends the stop, so the timer must not be stopped again, but the buttons and
    // the transmitted state still have to follow.
    EXPECT_FALSE(fake.called("gTMK_Stop_Timer"));
    EXPECT_TRUE(fake.called("gTMK_Adjust_Buttons"));
    EXPECT_TRUE(fake.called("gTLY_Transmit_Tech_Stop"));
}

TEST_F(TallyMasterWindow, ChallengeToggles) {
    frmTallyMaster* m = gNew_Window();
    // Qt does not deliver mouse clicks to a disabled widget, and a child is disabled along with
    // its window. Without this line the clicks below would do nothing.
    m->setEnabled(true); // as activation leaves it
    m->show();
    giCompetition_Status = 2;
    m->gAdjust_Buttons();
    QTest::mouseClick(m->cmdChallenge, Qt::LeftButton);
    EXPECT_TRUE(gbChallenge);
    EXPECT_EQ(m->cmdChallenge->text(), "Resolve");
    EXPECT_EQ(glBack_Color(m->cmdChallenge), 0x00FF00);
    EXPECT_TRUE(m->cmdGoodLift->isHidden());
    // The same button raises and resolves the challenge, so the second click must restore the
    // flag, caption, colour and lift buttons together.
    QTest::mouseClick(m->cmdChallenge, Qt::LeftButton);
    EXPECT_FALSE(gbChallenge);
    EXPECT_EQ(m->cmdChallenge->text(), "Challenge");
    EXPECT_EQ(glBack_Color(m->cmdChallenge), 0x00CCCC);
    EXPECT_FALSE(m->cmdGoodLift->isHidden());
}

TEST_F(TallyMasterWindow, AChallengeWithinTheLockOutKeepsTheButtonsHidden) {
    frmTallyMaster* m = gStart_Master(true);
    // An assertion, not an expectation, because the lines below use the pointer.
    ASSERT_NE(m, nullptr);
    // The decision starts the lock-out during which the lift buttons are withheld. The challenge
    // is then made before it ends.
    QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
    ASSERT_FALSE(m->cmdChallenge->isHidden());
    QTest::mouseClick(m->cmdChallenge, Qt::LeftButton);
    // The timer's handler is called directly instead of waiting for it. The end of the lock-out
    // alone must not show the buttons while the challenge is open.
    m->tmrButton_Disable_Timer();
    EXPECT_TRUE(m->cmdGoodLift->isHidden());
}

TEST_F(TallyMasterWindow, RefereeLightsShowWhoDecidedThenTheDecisions) {
    frmTallyMaster* m = gNew_Window();
    // The first value belongs to lblRef[1]. 0 is no decision yet, 1 turns into a white light and 2
    // into a red one.
    giReferee_Decision = {1, 0, 2};
    // While the lights are off, yellow tells only that a referee has decided, not how, so 1 and 2
    // must look alike.
    gbDecision_Lights_On = false;
    m->gUpdate_Referee_Decision_Lights();
    EXPECT_EQ(glBack_Color(m->lblRef[1]), 0x00FFFF);
    EXPECT_EQ(glBack_Color(m->lblRef[2]), 0x000000);
    EXPECT_EQ(glBack_Color(m->lblRef[3]), 0x00FFFF);
    gbDecision_Lights_On = true;
    m->gUpdate_Referee_Decision_Lights();
    EXPECT_EQ(glBack_Color(m->lblRef[1]), 0xFFFFFF);
    EXPECT_EQ(glBack_Color(m->lblRef[2]), 0x000000);
    EXPECT_EQ(glBack_Color(m->lblRef[3]), 0x0000FF);
    // Turning the lights off blackens them although the decisions and the flag still hold their
    // values.
    m->gTurn_Off_Referee_Decision_Lights();
    EXPECT_EQ(glBack_Color(m->lblRef[1]), 0x000000);
}

TEST_F(TallyMasterWindow, ColourDialogCallbacks) {
    frmTallyMaster* m = gNew_Window();
    mShow(m, {test::gAthlete(1, "ONE", 100, 120)}, 1);
    // Picking "Attempt" loads its pair and defaults.
    giColor_Element = 5;
    // The pair goes into the shared dialog variables twice, as current colours and as defaults, so
    // the dialog can offer a way back.
    m->gSelect_Control_for_Color_Adjustment();
    EXPECT_EQ(glColor_Text, 0xD0D0FF);
    EXPECT_EQ(glColor_Background, 0);
    EXPECT_EQ(glColor_Text_Default, 0xD0D0FF);
    EXPECT_EQ(glColor_Background_Default, 0);
    // A white background for "Odd Row" whitens the whole window and blackens the separator.
    giColor_Element = 2;
    glColor_Text = 0x000000;
    glColor_Background = 0xFFFFFF;
    m->gUpdate_Control_Color();
    // The background is shared by the whole window, so one chosen for "Odd Row" is stored as the
    // general background. Only the text colour belongs to the row.
    EXPECT_EQ(m->gColors().mlColor_Background, 0xFFFFFF);
    EXPECT_EQ(m->gColors().mlColor_Odd_Row, 0);
    EXPECT_EQ(glBack_Color(m), 0xFFFFFF);
    // The separator is the complement of the background: 0xFFFFFF less white is 0, which a cell
    // reports as 1.
    EXPECT_EQ(mBack(m, 3, 5), 1);
    EXPECT_EQ(mFore(m, 4, 2), 1);
    EXPECT_EQ(mBack(m, 4, 2), 0xFFFFFF);
    // Element numbers outside the list change nothing but repaint.
    giColor_Element = 9;
    // An arbitrary value that no element uses, so any loading of colours for element 9 would
    // overwrite it and be noticed.
    glColor_Text = 0x123456;
    m->gSelect_Control_for_Color_Adjustment();
    EXPECT_EQ(glColor_Text, 0x123456);
    m->gUpdate_Control_Color();
    EXPECT_EQ(m->gColors().mlColor_Background, 0xFFFFFF);
    // "Monitor" and "Projector" give the same defaults.
    m->gSet_Color_Variables_to_Default_Values(true);
    // The defaults are those of a freshly constructed TallyMasterColors, so a changed initial
    // value there changes what a reset gives.
    EXPECT_EQ(m->gColors(), TallyMasterColors{});
    m->gSet_Display_Colors();
    EXPECT_EQ(glBack_Color(m), 0x000000);
}

TEST_F(TallyMasterWindow, TheColourDialogAlwaysOpensOnTheTitleRow) {
    frmTallyMaster* m = gNew_Window();
    TaskWindow* owner = nullptr;
    gTLY_Hooks.gActivate_Color_Dialog = [&](TaskWindow* w) { owner = w; };
    // A leftover choice from an earlier use, which opening the dialog must replace with 1.
    giColor_Element = 7;
    m->mActivate_ColorAdjust_Form();
    EXPECT_EQ(owner, m);
    // The empty name at index 0 keeps the list in step with giColor_Element, which counts from 1:
    // element 5 is "Attempt".
    EXPECT_EQ(gsColor_Element_Names,
              (std::vector<std::string>{"", "Title Row", "Odd Row", "Even Row", "Next Weight", "Attempt",
                                        "Good Lift", "No Lift", "Clock"}));
    EXPECT_EQ(giColor_Element, 1);
    EXPECT_EQ(glColor_Text, 0x80FFFF);
    EXPECT_EQ(glColor_Text_Default, 0x80FFFF);
    EXPECT_EQ(glColor_Background, 0);
    EXPECT_EQ(glColor_Background_Default, 0);
}

TEST_F(TallyMasterWindow, MenuButtonHidesTheColourDialogAndOpensTheMenu) {
    frmTallyMaster* m = gNew_Window();
    m->setEnabled(true);
    m->show();
    std::vector<std::string> calls;
    // The hook stands in for the colour dialog and records that it was told to hide.
    gTLY_Hooks.gHide_Color_Dialog = [&] { calls.push_back("hide colours"); };
    giCompetition_Status = 0;
    QTest::mouseClick(m->cmdMenu, Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"hide colours"}));
    EXPECT_EQ(gfrmMenu().cmdMenu[0]->text(), "Open Session");
    EXPECT_TRUE(gfrmMenu().isVisible());
    EXPECT_FALSE(m->cmdMenu->isHidden());
}

TEST_F(TallyMasterWindow, ColourFileIsReadAtInitialisationAndWrittenOnRequest) {
    // The file must exist before the window is made, because the colours are read during
    // initialisation. Its lines stand for the background, clock text, clock background and title
    // row, in that order.
    gWrite_File("Colors_TYM.txt", "&HFFFFFF\r\n&HFF\r\n\r\n&H1\r\n");
    frmTallyMaster* m = gNew_Window();
    EXPECT_EQ(m->gColors().mlColor_Background, 0xFFFFFF);
    EXPECT_EQ(m->gColors().mlColor_Clock_Text, 0xFF);
    // The blank third line leaves the clock background at its default, and the title row below
    // keeps its default as well despite the &H1 in the file.
    EXPECT_EQ(m->gColors().mlColor_Clock_Background, 0xFFFFFF);
    EXPECT_EQ(m->gColors().mlColor_Title_Row, 0x80FFFF);
    EXPECT_EQ(glBack_Color(m), 0xFFFFFF);
    EXPECT_EQ(glText_Color(m->lblClock), 0xFF);
    m->gWrite_Color_File();
    // All twelve colours are written, one to a line, including those the file read earlier did not
    // set. The numbers have no leading zeros, and the order must stay the one used for reading.
    EXPECT_EQ(gsRead_File("Colors_TYM.txt"),
              "&HFFFFFF\r\n&HFF\r\n&HFFFFFF\r\n&H80FFFF\r\n&HFFFFFF\r\n&H80FF80\r\n"
              "&H80FFFF\r\n&HD0D0FF\r\n&H0\r\n&HFFFFFF\r\n&H0\r\n&HFF\r\n");
}

TEST_F(TallyMasterWindow, GridClicksOpenAndCloseTheCard) {
    frmTallyMaster* m = gNew_Window();
    m->setEnabled(true);
    m->show();
    mShow(m, {test::gAthlete(7, "SEVEN", 100, 120)}, 1);
    std::vector<std::string> calls;
    gTLY_Hooks.mActivate_Card_Form = [&](int16_t iRow) { calls.push_back("open " + std::to_string(iRow)); };
    gTLY_Hooks.gDeactivate_Visible_Card = [&] { calls.push_back("close"); };
    gTLY_Hooks.gHide_Color_Dialog = [&] { calls.push_back("hide colours"); };
    // A table receives its mouse events in the viewport, not in the frame around it, so the clicks
    // go there and use viewport coordinates.
    QWidget* v = m->grdSession->viewport();
    const QPoint row4(m->grdSession->columnViewportPosition(2) + 5,
                      m->grdSession->rowViewportPosition(4) + 2);
    const QPoint row1(m->grdSession->columnViewportPosition(2) + 5,
                      m->grdSession->rowViewportPosition(1) + 2);
    QTest::mouseClick(v, Qt::LeftButton, {}, row4);
    EXPECT_EQ(m->giGrid_Row(), 4);
    QTest::mouseClick(v, Qt::RightButton, {}, row1);
    EXPECT_EQ(m->giGrid_Row(), 1);
    // The card hook gets the grid row 4, not the athlete's number 7, and the colour dialog is
    // hidden before the card opens. The right click on row 1 moves the current row but only closes
    // the card.
    EXPECT_EQ(calls, (std::vector<std::string>{"hide colours", "open 4", "close"}));
}

TEST_F(TallyMasterWindow, RestingOnTheTeamCellShowsTheTeamName) {
    frmTallyMaster* m = gNew_Window();
    m->setEnabled(true);
    m->show();
    AthleteRecord noNation = test::gAthlete(8, "EIGHT", 101, 121);
    noNation.sNation.clear();
    mShow(m, {test::gAthlete(7, "SEVEN", 100, 120), noNation}, 1);
    QWidget* v = m->grdSession->viewport();
    // The point is worked out on each call from the current layout, with a few pixels added to
    // land inside the cell.
    auto cell = [&](int r, int c) {
        return QPoint(m->grdSession->columnViewportPosition(c) + 3,
                      m->grdSession->rowViewportPosition(r) + 2);
    };
    QTest::mouseMove(v, cell(4, 3));
    EXPECT_FALSE(m->fraTeamName->isHidden());
    EXPECT_EQ(m->lblTeamName->text(), "Germany");
    // The cell's corner is translated from viewport to window coordinates, because the pop-up is
    // placed within the window.
    const QPoint cellTop =
        v->mapTo(m, QPoint(m->grdSession->columnViewportPosition(3), m->grdSession->rowViewportPosition(4)));
    EXPECT_EQ(m->fraTeamName->y(), cellTop.y() + m->grdSession->rowHeight(4));
    // The pop-up sits directly under the cell, a quarter of the column's width to the right. One
    // pixel of tolerance allows for rounding in that division.
    EXPECT_NEAR(m->fraTeamName->x(), cellTop.x() + m->grdSession->columnWidth(3) / 4, 1);
    // Leaving the team column must hide the pop-up, which also makes the next check meaningful: it
    // starts from a hidden one.
    QTest::mouseMove(v, cell(4, 2));
    EXPECT_TRUE(m->fraTeamName->isHidden());
    QTest::mouseMove(v, cell(5, 3)); // empty nation: no pop-up
    EXPECT_TRUE(m->fraTeamName->isHidden());
}

TEST_F(TallyMasterWindow, ThePlatformPlateTakesThePlatformsColours) {
    frmTallyMaster* m = gNew_Window();
    struct Case {
        const char* sPlatform;
        int32_t lBack, lText;
    };
    // The name must match exactly. "BLUE" gets a blue plate, but "Blue" and " RED" with its
    // leading space fall back to grey, as does an empty name.
    for (const Case c : {Case{"A", 0x0000FF, 0}, Case{"BLUE", 0xFF0000, 0xFFFFFF}, Case{"RED", 0x0000FF, 0},
                         Case{"Blue", 0xC0C0C0, 0}, Case{" RED", 0xC0C0C0, 0}, Case{"", 0xC0C0C0, 0}}) {
        gsMy_Platform = c.sPlatform;
        m->gSet_Platform_Name();
        EXPECT_EQ(m->cmdPlatform->text().toStdString(), std::string("Platform  ") + c.sPlatform);
        EXPECT_EQ(glBack_Color(m->cmdPlatform), c.lBack) << c.sPlatform;
        EXPECT_EQ(glText_Color(m->cmdPlatform), c.lText) << c.sPlatform;
    }
}

// The Director or an athlete card can add athletes to the open group; their rows must look as
// they would had the session been opened with them, not in the grid's bare colours.
TEST_F(TallyMasterWindow, RowsAddedToTheOpenGroupTakeTheGridColours) {
    frmTallyMaster* m = gNew_Window();
    std::vector<AthleteRecord> group{test::gAthlete(1, "ONE", 100, 120), test::gAthlete(2, "TWO", 101, 121)};
    mShow(m, group, 1);
    m->gSet_Display_Colors(); // as after every session opened
    // The group grows only after the colours were applied, so the two new rows do not exist when
    // the grid is painted.
    group.push_back(test::gAthlete(3, "THREE", 102, 122));
    group.push_back(test::gAthlete(4, "FOUR", 103, 123));
    mShow(m, group, 1);
    // Takes a snapshot of the text and background colour of every cell. The item is checked first
    // because mFore and mBack need one.
    auto colours = [m] {
        std::vector<std::string> seen;
        for (int r = 0; r < m->grdSession->rowCount(); ++r)
            for (int c = 0; c < m->grdSession->columnCount(); ++c)
                seen.push_back(m->grdSession->item(r, c)
                                   ? std::to_string(mFore(m, r, c)) + "/" + std::to_string(mBack(m, r, c))
                                   : "none");
        return seen;
    };
    // The snapshot must be taken before the repaint below, which would give the new rows their
    // colours and hide a difference.
    const std::vector<std::string> grown = colours();
    EXPECT_EQ(mText(m, 7, 2), "FOUR Given");
    m->gSet_Display_Colors();
    // A full repaint must change nothing, which means that the added rows already looked like the
    // rest.
    EXPECT_EQ(grown, colours());
}
} // namespace
} // namespace ty
