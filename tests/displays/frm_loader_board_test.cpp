/*
 * Starts loader board windows as task 10, feeds them through the station's shared globals and
 * checks the widgets they end up with: weights, drawn discs, clock, messages, lights, menus and
 * window handling. A test sets the role and the group, starts the board, then changes globals and
 * calls the board directly or through one of the station-wide update functions. Order matters: an
 * extra board reads the group, the link state and the clock when it opens, while starting the
 * primary empties the session, so its group has to be set afterwards. Positions are in twips, 15
 * to a pixel on the test screen, hence the tolerances of 1 for touching edges and 15 for window
 * sizes.
 */
#include "displays/frm_loader_board.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/folder_dialog.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/clock_setting.h"
#include "shell/display_push.h"
#include "shell/frm_admin.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/station_settings.h"
#include "shell/window_scaling.h"
#include "small_display_fixture.h"

namespace ty {
namespace {

class LoaderBoard : public test::SmallDisplayTest {
protected:
    // The second argument chooses between an extra window, which takes slot 1 when it is the first
    // one, and the primary window in slot 0.
    frmLoaderBoard* start_extra() { return gStart<frmLoaderBoard>(10, true); }
    frmLoaderBoard* start_primary() { return gStart<frmLoaderBoard>(10, false); }

    // Brackets keep empty labels in the result, so one string comparison checks the texts, their
    // order and the number of rows: two athletes give "[126 kg][131 kg][][][]".
    static std::string weights(const frmLoaderBoard* w) {
        std::string s;
        for (QLabel* l : w->lblWeight)
            s += "[" + l->text().toStdString() + "]";
        return s;
    }
    static double left(const QWidget* w) { return gTwips_Geometry(w).left(); }
    static double right(const QWidget* w) { return gTwips_Geometry(w).left() + gTwips_Geometry(w).width(); }
    // Runs the shared scroll timer's ticks until nothing moves (at most iMax ticks).
    static int scroll_until_still(frmLoaderBoard* w, int iMax = 100) {
        // The tick that finds nothing moving is left out of the result, so a strip that moves on
        // ticks 1 to 21 and rests on tick 22 gives 21.
        for (int i = 1; i <= iMax; ++i) {
            // The flags start false on each tick because gScroll reports through them; a leftover
            // true would keep the loop running to its limit.
            bool bMovement = false, bBlink = false;
            w->gScroll(bMovement, bBlink);
            if (!bMovement)
                return i - 1;
        }
        // Still moving after the last tick. A strip that settles in time gives at most iMax - 1,
        // so the two outcomes can be told apart.
        return iMax;
    }
};

TEST_F(LoaderBoard, ExtraBoardOnTheMasterOpensFilledAtThreeFifthsOfTheScreen) {
    // The role, the status and the group come before the start because opening an extra board
    // fills it at once; no refresh is called here.
    gBe_Master();
    giCompetition_Status = 2;
    gSet_Group({{100, 120}, {105, 125}, {106, 126}});
    frmLoaderBoard* w = start_extra();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->giTask_Slot(), 1);
    EXPECT_EQ(gsTask_Codes[1], "LBD");
    EXPECT_EQ(w->windowTitle(), "Loader Disc Guide");
    EXPECT_TRUE(w->isVisible());
    // Status 2 takes the first number of each pair. Three athletes fill three of the five rows and
    // the rest stay blank.
    EXPECT_EQ(weights(w), "[100 kg][105 kg][106 kg][][]");
    const QSizeF outer = gOuter_Twips(w);
    // 1680 pixels are 25200 twips, and three fifths of that is 15120; the height gives 15750 and
    // 9450. Multiplying before dividing matters in integers, as 3 / 5 on its own would be 0.
    EXPECT_NEAR(outer.width(), 1680 * 15 * 3 / 5, 15);
    EXPECT_NEAR(outer.height(), 1050 * 15 * 3 / 5, 15);
    // The master is the master: no "No Connection to TallyMaster".
    EXPECT_FALSE(w->fraMsgMajor->isVisible());
    // The extra board has -1 where a primary board has message 3 in its list of minor messages.
    EXPECT_EQ(w->giMinor_Msg_Numbers(), std::vector<int16_t>{-1});
    EXPECT_TRUE(fake.errors.empty());
    gSave_Picture(w, "loader_board_extra");
}

TEST_F(LoaderBoard, PrimaryBoardOfAClientShowsNoConnectionUntilTheMasterAnswers) {
    // Without gBe_Master the station is a client, so the board opens with the connection banner
    // up.
    frmLoaderBoard* w = start_primary();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->giTask_Slot(), 0);
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(w->giMinor_Msg_Numbers(), std::vector<int16_t>{3});
    EXPECT_TRUE(w->fraMsgMajor->isVisible());
    EXPECT_TRUE(w->lblMsgMajor[0]->isVisible());
    EXPECT_EQ(w->lblMsgMajor[0]->text(), "No Connection to TallyMaster");
    // Colours are written blue, green, red from the high byte down, so 0x0000FF is red.
    EXPECT_EQ(glBack_Color(w->lblMsgMajor[0]), 0x0000FF);
    // Comparing the whole list fixes the order of the start steps and also fails if a step is
    // added or repeated.
    const std::vector<std::string> expected{"gCLIENT_Begin_Network_Operation", "gLoad_USB_Device_Window",
                                            "gActivate_Restore_Offer", "gCLIENT_Transmit_ID"};
    EXPECT_EQ(steps, expected);
    // The master answers.
    w->gMsg_Update_Display(11, "", true);
    // True as the third argument withdraws a message. Message 11 was the one banner up, so the
    // frame around the banners disappears with it.
    EXPECT_FALSE(w->fraMsgMajor->isVisible());
}

TEST_F(LoaderBoard, UntilItsFirstRefreshThePrimaryBoardShowsItsDesign) {
    frmLoaderBoard* w = start_primary();
    // Starting the primary does not fill the rows, unlike starting an extra board, so the captions
    // of the form's design are still there.
    EXPECT_EQ(weights(w), "[249 kg][250 kg][250 kg][250 kg][250 kg]");
    EXPECT_TRUE(w->fraBarbell->isVisible());
    EXPECT_FALSE(w->lblQuestion->isVisible());
    EXPECT_TRUE(w->disc25[0]->isVisible());
    // The index is cast to the enum to reach each small disc in turn; streaming k names the disc
    // that fails.
    for (size_t k = 0; k < kSmall_Disc_Count; ++k)
        EXPECT_TRUE(w->gSmall_Disc(static_cast<SmallDisc>(k))->isVisible()) << k;
    EXPECT_FALSE(w->fraDecision->isVisible());
    // isHidden asks for the label's own flag. isVisible would be false here whatever that flag
    // says, because the surrounding decision frame is hidden.
    for (QLabel* l : w->lblRefNumber)
        EXPECT_FALSE(l->isHidden());
    // A resize before the first refresh keeps the design's load.
    gSet_Inner_Twips(w, QSizeF(20000, 12000));
    // Laying the controls out again must not work out a load, since no weight has been read yet;
    // doing so would replace these discs.
    EXPECT_TRUE(w->disc25[0]->isVisible());
    EXPECT_TRUE(w->gSmall_Disc(SmallDisc::d0_5)->isVisible());
}

TEST_F(LoaderBoard, AnExtraBoardOfAClientShowsNoConnectionOnlyWhileTheLinkIsDown) {
    start_primary();
    frmLoaderBoard* down = start_extra();
    EXPECT_TRUE(down->lblMsgMajor[0]->isVisibleTo(down));
    // The link state is set before the second extra board starts, because the test expects the
    // board to pick it up while opening, without a message being sent.
    gbTLY_Connected = true;
    frmLoaderBoard* up = start_extra();
    EXPECT_FALSE(up->lblMsgMajor[0]->isVisibleTo(up));
    EXPECT_FALSE(up->fraMsgMajor->isVisible());
}

TEST_F(LoaderBoard, DrawsTheDiscsOfTheAthleteUp) {
    giCompetition_Status = 1;
    gSet_Group({{100, 130}, {101, 131}, {102, 132}, {103, 133}, {104, 134}, {105, 135}});
    frmLoaderBoard* w = start_primary();
    // The role start empties the session; the group arrives afterwards.
    giCompetition_Status = 1;
    gSet_Group({{100, 130}, {101, 131}, {102, 132}, {103, 133}, {104, 134}, {105, 135}});
    // The primary has not been filled by its start, so the refresh is called by hand.
    w->gCopy_Current_to_LBD();
    // Six athletes for five rows: the sixth, at 105 kg, has no label.
    EXPECT_EQ(weights(w), "[100 kg][101 kg][102 kg][103 kg][104 kg]");
    // The load drawn is that of the first row.
    EXPECT_EQ(w->giBarbell_Weight(), 100);
    // 100 kg on a 25-kg bar: 25, 10 and 2.5 on each end.
    EXPECT_TRUE(w->fraBarbell->isVisible());
    EXPECT_FALSE(w->lblQuestion->isVisible());
    // The list of 25-kg discs starts with one label and grows with the load. A single disc carries
    // no number; numbering begins with the second one.
    ASSERT_EQ(w->disc25.size(), 1u);
    EXPECT_TRUE(w->disc25[0]->isVisible());
    EXPECT_EQ(w->disc25[0]->text(), "");
    // 25 + 10 + 2.5 makes 37.5 kg on each end, which is the whole 75 kg beside the bar, so no
    // other size may be showing.
    for (SmallDisc d : {SmallDisc::d20, SmallDisc::d15, SmallDisc::d5, SmallDisc::d2, SmallDisc::d1_5,
                        SmallDisc::d1, SmallDisc::d0_5})
        EXPECT_FALSE(w->gSmall_Disc(d)->isVisible()) << static_cast<int>(d);
    QLabel* disc10 = w->gSmall_Disc(SmallDisc::d10);
    QLabel* disc2_5 = w->gSmall_Disc(SmallDisc::d2_5);
    EXPECT_TRUE(disc10->isVisible());
    EXPECT_TRUE(disc2_5->isVisible());
    // From the rim outward, each piece against the one before.
    EXPECT_NEAR(left(w->disc25[0]), right(w->sleeve_rim), 1);
    EXPECT_NEAR(left(disc10), right(w->disc25[0]), 1);
    EXPECT_NEAR(left(disc2_5), right(disc10), 1);
    EXPECT_NEAR(left(w->collar), right(disc2_5), 1);
    EXPECT_NEAR(right(w->collar_spin), right(w->collar), 1);
    // The pieces end short of the bar's end: the sleeve ends with the bar.
    EXPECT_NEAR(right(w->sleeve), right(w->bar), 1);
    // Design colours.
    EXPECT_EQ(glBack_Color(w->disc25[0]), 0x0000FF);
    EXPECT_EQ(glBack_Color(disc10), 0x00C000);
    EXPECT_EQ(glBack_Color(disc2_5), 0x0000FF);
    EXPECT_EQ(glBack_Color(w->collar), 0x80C0FF);
    gSave_Picture(w, "loader_board_100kg");
}

TEST_F(LoaderBoard, CleanAndJerkWeightsOnceTheSnatchIsDone) {
    gBe_Master();
    giCompetition_Status = 4;
    gSet_Group({{100, 126}, {101, 131}});
    frmLoaderBoard* w = start_extra();
    // With status 4 the second number of each pair is shown: 126 and 131 instead of 100 and 101.
    EXPECT_EQ(weights(w), "[126 kg][131 kg][][][]");
    // 126 kg: two 25-kg discs numbered from the rim, and a 0.5-kg disc outside the collar.
    ASSERT_EQ(w->disc25.size(), 2u);
    // 126 less the 25-kg bar leaves 101. Two 25s on each end take 100 of it, and the last 1 kg is
    // a 0.5 on each end.
    EXPECT_EQ(w->disc25[0]->text(), "1");
    EXPECT_EQ(w->disc25[1]->text(), "2");
    EXPECT_TRUE(w->disc25[1]->isVisible());
    EXPECT_NEAR(left(w->disc25[1]), right(w->disc25[0]), 1);
    // The collar closes against the last 25-kg disc, not against the 0.5: that disc goes outside
    // it, while the 2.5 of the 100 kg load sits inside.
    EXPECT_NEAR(left(w->collar), right(w->disc25[1]), 1);
    QLabel* half = w->gSmall_Disc(SmallDisc::d0_5);
    EXPECT_TRUE(half->isVisible());
    EXPECT_NEAR(left(half), right(w->collar), 1);
    // The new disc is a copy of the first.
    EXPECT_EQ(gTwips_Geometry(w->disc25[1]).size(), gTwips_Geometry(w->disc25[0]).size());
    EXPECT_EQ(glBack_Color(w->disc25[1]), 0x0000FF);
}

TEST_F(LoaderBoard, TwentyFiveKiloDiscsComeAndGoWithTheLoad) {
    gBe_Master();
    giCompetition_Status = 1;
    gSet_Group({{226, 0}});
    frmLoaderBoard* w = start_extra();
    // 226 kg: n = 201, four 25s (201 -> 1) and a 0.5.
    ASSERT_EQ(w->disc25.size(), 4u);
    EXPECT_EQ(w->disc25[3]->text(), "4");
    // Taken with four 25-kg labels present, as the base for the counts after the load drops.
    const qsizetype iControls = gControls(w).size();
    // The scaling keeps one nominal size per control. Labels created or removed at run time have
    // to be added to or dropped from it, otherwise the next resize works with a list that no
    // longer matches the window.
    EXPECT_EQ(w->gScaling().mNominal_Sizes.size(), static_cast<size_t>(iControls));

    // The request is changed in the shared array, and nothing moves on the board until the refresh
    // below.
    gCURRENT[0].sngSN_Requested_Weight = 100;
    w->gCopy_Current_to_LBD();
    ASSERT_EQ(w->disc25.size(), 1u);
    EXPECT_EQ(w->disc25[0]->text(), "");
    // Going from four 25s to one removes three labels from the window itself, not just from view,
    // and the nominal sizes shrink by the same three.
    EXPECT_EQ(gControls(w).size(), iControls - 3);
    EXPECT_EQ(w->gScaling().mNominal_Sizes.size(), static_cast<size_t>(iControls - 3));

    // 75 kg: n = 50, no 25 at all.
    gCURRENT[0].sngSN_Requested_Weight = 75;
    w->gCopy_Current_to_LBD();
    // Exactly 50 kg beside the bar is carried by a 20 and a 5 on each end rather than by a 25. The
    // first 25-kg label stays in the list but hidden, so index 0 can still be read and later discs
    // can be copied from it.
    ASSERT_EQ(w->disc25.size(), 1u);
    EXPECT_FALSE(w->disc25[0]->isVisible());
    EXPECT_TRUE(w->gSmall_Disc(SmallDisc::d20)->isVisible());
    EXPECT_TRUE(w->gSmall_Disc(SmallDisc::d5)->isVisible());
    // With the 25 hidden, the next disc has to start at the rim; a hidden label must not keep its
    // place in the row.
    EXPECT_NEAR(left(w->gSmall_Disc(SmallDisc::d20)), right(w->sleeve_rim), 1);

    // A resize after the change lays the new set of controls out without a complaint.
    gSet_Inner_Twips(w, QSizeF(20000, 12000));
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(LoaderBoard, BareBarAndQuestionMark) {
    gBe_Master();
    giCompetition_Status = 1;
    gSet_Group({{25, 0}, {0, 0}});
    frmLoaderBoard* w = start_extra();
    // n = 0: the bare bar, collar against the rim.
    EXPECT_TRUE(w->fraBarbell->isVisible());
    EXPECT_FALSE(w->lblQuestion->isVisible());
    // The label exists although the load has no 25, so reading index 0 is valid here.
    EXPECT_FALSE(w->disc25[0]->isVisible());
    EXPECT_NEAR(left(w->collar), right(w->sleeve_rim), 1);
    EXPECT_NEAR(right(w->sleeve), right(w->bar), 1);
    // The second athlete's weight of 0 gives a blank row, not "0 kg".
    EXPECT_EQ(weights(w), "[25 kg][][][][]");

    // Nothing asked for yet: the red "?" instead of the bar.
    gCURRENT[0].sngSN_Requested_Weight = 0;
    w->gCopy_Current_to_LBD();
    // A weight of 0 differs from a bare bar: 25 kg is a known load without discs, 0 means that no
    // load is known.
    EXPECT_FALSE(w->fraBarbell->isVisible());
    EXPECT_TRUE(w->lblQuestion->isVisible());
    EXPECT_EQ(glText_Color(w->lblQuestion), 0x0000FF);
    EXPECT_EQ(weights(w), "[][][][][]");

    // No session: one empty row; no load is known, so the "?" again.
    gInitialize_Session();
    // Emptying the session leaves the window as it was; the refresh is what makes the board read
    // the empty state.
    w->gCopy_Current_to_LBD();
    EXPECT_TRUE(w->lblQuestion->isVisible());
    EXPECT_FALSE(w->fraBarbell->isVisible());
    gSave_Picture(w, "loader_board_question");
}

TEST_F(LoaderBoard, HalfKilogramsGoToTheEvenNeighbour) {
    gBe_Master();
    giCompetition_Status = 1;
    // Both values are exact in a float and therefore true ties: 102.5 goes down to 102 and 103.5
    // goes up to 104. Rounding halves upward would give 103 for the first.
    gSet_Group({{102.5f, 0}, {103.5f, 0}});
    frmLoaderBoard* w = start_extra();
    EXPECT_EQ(weights(w), "[102 kg][104 kg][][][]");
    // The barbell uses the same rounded weight as the label, so the discs and the text cannot
    // disagree.
    EXPECT_EQ(w->giBarbell_Weight(), 102);
}

TEST_F(LoaderBoard, AnOverflowingWeightIsReportedAndTheRestStillDrawn) {
    gBe_Master();
    giCompetition_Status = 1;
    gSet_Group({{100, 0}, {101, 0}});
    // The board opens with valid weights first, so that the labels have known texts to keep when
    // the next refresh fails.
    frmLoaderBoard* w = start_extra();
    // 50000 is above 32767, the highest value of a 16-bit integer.
    gCURRENT[1].sngSN_Requested_Weight = 50000;
    w->gCopy_Current_to_LBD();
    // One bad row must give one report. The assertion also stops the test before it reads an entry
    // that is not there.
    ASSERT_EQ(fake.errors.size(), 1u);
    // The text before the first bar character names the procedure that failed; the error number is
    // looked for in the whole entry.
    EXPECT_EQ(fake.errors[0].substr(0, fake.errors[0].find('|')),
              "ERROR in procedure frmLoaderBoard: mGet_Next_Weight");
    EXPECT_NE(fake.errors[0].find("Error number 6"), std::string::npos);
    // The step stopped at row 1: row 0's label keeps what it had, and the count goes on with
    // the weight read last (the empty row after the group's), which is no load.
    EXPECT_EQ(weights(w), "[100 kg][101 kg][][][]");
    // The failure does not end the refresh: the load is still worked out, here from 0, which
    // brings up the question mark instead of leaving the old discs standing.
    EXPECT_EQ(w->giBarbell_Weight(), 0);
    EXPECT_TRUE(w->lblQuestion->isVisible());
}

TEST_F(LoaderBoard, DisplayPushRefreshesItAtEveryPushDespiteTheHold) {
    gBe_Master();
    giCompetition_Status = 1;
    gSet_Group({{100, 0}});
    frmLoaderBoard* w = start_extra();
    // False means that the hold on the boards is still running; the push below must reach this
    // board all the same.
    gbBoard_Delay_Elapsed = false;
    gCURRENT[0].sngSN_Requested_Weight = 110;
    gCopy_Current_to_Display(-1, false);
    EXPECT_EQ(w->lblWeight[0]->text(), "110 kg");
}

TEST_F(LoaderBoard, AResizeKeepsTheLoadTogether) {
    gBe_Master();
    giCompetition_Status = 1;
    gSet_Group({{100, 0}});
    frmLoaderBoard* w = start_extra();
    // Scaling each disc by itself could round touching edges apart, so the row is checked again
    // from the rim to the collar at the new size.
    gSet_Inner_Twips(w, QSizeF(23000, 14000));
    QLabel* disc10 = w->gSmall_Disc(SmallDisc::d10);
    EXPECT_NEAR(left(w->disc25[0]), right(w->sleeve_rim), 1);
    EXPECT_NEAR(left(disc10), right(w->disc25[0]), 1);
    EXPECT_NEAR(left(w->collar), right(w->gSmall_Disc(SmallDisc::d2_5)), 1);
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(LoaderBoard, ResizingKeepsTheWindowAtLeastFourTenthsOfTheScreen) {
    gBe_Master();
    frmLoaderBoard* w = start_extra();
    // Far below the minimum: four tenths of the screen is 10080 by 6300 twips, and the window has
    // to come back up to that size.
    gSet_Outer_Twips(w, QSizeF(3000, 2000));
    const QSizeF outer = gOuter_Twips(w);
    EXPECT_NEAR(outer.width(), 1680 * 15 * 0.4, 15);
    EXPECT_NEAR(outer.height(), 1050 * 15 * 0.4, 15);
    // The controls follow the window's size: the weight label keeps its share of the width.
    const QSizeF inner = gInner_Twips(w);
    // 7800 is the label's left edge at the nominal width. Comparing shares of the width instead of
    // positions makes the check independent of the size the window ended with.
    EXPECT_NEAR(gTwips_Geometry(w->lblWeight[0]).left() / inner.width(),
                7800.0 / w->gScaling().mlNominal_ScaleWidth, 0.01);
}

TEST_F(LoaderBoard, DecisionCirclesFollowTheLights) {
    gBe_Master();
    frmLoaderBoard* w = start_extra();
    EXPECT_FALSE(w->fraDecision->isVisible());
    // The numbers are switched on in their own right and merely covered by the hidden frame, so
    // they appear together with the circles.
    for (QLabel* l : w->lblRefNumber)
        EXPECT_FALSE(l->isHidden());
    // 1 paints a circle white, 2 paints it red, and 0 leaves its colour alone. Both globals must
    // be set before the update, which reads them.
    giReferee_Decision = {1, 2, 0};
    gbDecision_Lights_On = true;
    gUpdate_My_Decision_Displays();
    EXPECT_TRUE(w->fraDecision->isVisible());
    EXPECT_EQ(w->shpRef[0]->glFill_Color(), 0xFFFFFF);
    EXPECT_EQ(w->shpRef[1]->glFill_Color(), 0x0000FF);
    EXPECT_EQ(w->shpRef[2]->glFill_Color(), 0xFFFFFF); // no decision: as it was
    gSave_Picture(w, "loader_board_decisions");
    giReferee_Decision = {0, 0, 0};
    gbDecision_Lights_On = false;
    gUpdate_My_Decision_Displays();
    EXPECT_FALSE(w->fraDecision->isVisible());
    // Switching the lights off hides the frame without resetting the circles. The second one is
    // still red, so a later 0 would show that old colour.
    EXPECT_EQ(w->shpRef[1]->glFill_Color(), 0x0000FF);
    giReferee_Decision = {2, 1, 2};
    gbDecision_Lights_On = true;
    // The board's own method is called this time, with the first two colours swapped and the third
    // set, so each circle has to change.
    w->gUpdate_Referee_Decision_Lights();
    EXPECT_EQ(w->shpRef[0]->glFill_Color(), 0x0000FF);
    EXPECT_EQ(w->shpRef[1]->glFill_Color(), 0xFFFFFF);
    EXPECT_EQ(w->shpRef[2]->glFill_Color(), 0x0000FF);
    w->gTurn_Off_Referee_Decision_Lights();
    EXPECT_FALSE(w->fraDecision->isVisible());
}

TEST_F(LoaderBoard, ClockCaptionsFromTheStationsTimeDisplays) {
    gBe_Master();
    giClock_Minutes = 1;
    giClock_Seconds = 0;
    frmLoaderBoard* w = start_extra();
    // Filled while opening. Minutes are not padded and seconds have two digits: 1 and 0 give
    // "1:00", 0 and 5 give "0:05".
    EXPECT_EQ(w->lblClock->text(), "1:00");
    giClock_Minutes = 0;
    giClock_Seconds = 5;
    giClock_Set_Minutes = 10;
    giClock_Set_Seconds = 0;
    // One station-wide call updates both captions, the running time and the time that was set.
    gUpdate_My_Time_Displays();
    EXPECT_EQ(w->lblClock->text(), "0:05");
    EXPECT_EQ(w->lblInitialClock->text(), "10:00");
}

TEST_F(LoaderBoard, MinorMessageRisesFromTheBottomEdgeAndSinksBack) {
    // The primary board is needed because its list of minor messages holds number 3; an extra
    // board does not open the strip.
    frmLoaderBoard* w = start_primary();
    w->gMsg_Update_Display(3, "", false);
    // The message only starts the movement. The test runs the ticks itself instead of waiting for
    // the timer.
    EXPECT_TRUE(gfrmTimers().tmrScroll->isActive());
    EXPECT_EQ(scroll_until_still(w), 21);
    // State 2 is fully open, -1 is on the way down and 0 is closed.
    EXPECT_EQ(w->giMinor_Msg_State(), std::vector<int16_t>{2});
    EXPECT_EQ(w->glMinor_Frame_Height(), 510);
    EXPECT_TRUE(w->fraMsgMinor->isVisible());
    EXPECT_EQ(w->lblMsg[0]->text(), "USB Referee Junction Attached");
    EXPECT_EQ(glBack_Color(w->lblMsg[0]), 0xFFFFC0);
    EXPECT_TRUE(w->lblRemoveMsg[0]->isVisible());
    // The strip stands on the bottom edge, its height the message's, scaled.
    const QRectF strip = gTwips_Geometry(w->fraMsgMinor);
    // The frame height of 510 is kept in nominal units, so it is multiplied by the current height
    // over the nominal height before it is compared with what is on screen.
    const double r = gInner_Twips(w).height() / w->gScaling().mlNominal_ScaleHeight;
    EXPECT_NEAR(strip.top() + strip.height(), gInner_Twips(w).height(), 1);
    EXPECT_NEAR(strip.height(), 510 * r, 1);
    gSave_Picture(w, "loader_board_minor");
    // A new text for an open message changes nothing.
    w->gMsg_Update_Display(3, "Other", false);
    EXPECT_EQ(w->lblMsg[0]->text(), "USB Referee Junction Attached");
    // Its "X" closes it.
    QTest::mouseClick(w->lblRemoveMsg[0], Qt::LeftButton);
    // The click only turns the movement round. The strip and its label stay until the ticks have
    // brought the state to 0.
    EXPECT_EQ(w->giMinor_Msg_State(), std::vector<int16_t>{-1});
    scroll_until_still(w);
    EXPECT_EQ(w->giMinor_Msg_State(), std::vector<int16_t>{0});
    EXPECT_FALSE(w->fraMsgMinor->isVisible());
    EXPECT_FALSE(w->lblMsg[0]->isVisible());
}

TEST_F(LoaderBoard, AnExtraBoardNeverOpensItsStrip) {
    gBe_Master();
    frmLoaderBoard* w = start_extra();
    w->gMsg_Update_Display(3, "", false);
    EXPECT_EQ(w->giMinor_Msg_State(), std::vector<int16_t>{0});
    // The message is not turned into a banner either.
    EXPECT_FALSE(w->fraMsgMajor->isVisible());
    for (QLabel* l : w->lblMsgMajor)
        EXPECT_FALSE(l->isVisibleTo(w));
}

TEST_F(LoaderBoard, MajorBannersStackInListOrderAndChangeOfWeightTogglesItsColour) {
    gBe_Master();
    frmLoaderBoard* w = start_extra();
    // List order 11, 12, 13, 14, 16, 15, 24, 25, 18.
    w->gMsg_Update_Display(13, "", false);
    // Sent after 13 but placed above it: the position follows the list, not the order of arrival.
    w->gMsg_Update_Display(11, "", false);
    // A label's index is its message's place in the list: 11 is at 0, 13 at 2 and 18 at 8.
    QLabel* l11 = w->lblMsgMajor[0];
    QLabel* l13 = w->lblMsgMajor[2];
    EXPECT_EQ(l13->text(), "Tech Stop - Jury");
    EXPECT_EQ(gTwips_Geometry(l11).top(), 0);
    // Tops are set in whole twips, so the height of the banner above is rounded before comparing.
    EXPECT_EQ(gTwips_Geometry(l13).top(), std::nearbyint(gTwips_Geometry(l11).height()));
    EXPECT_TRUE(w->fraMsgMajor->isVisible());
    // Showing or hiding puts the stack on the bottom edge.
    const QRectF frame = gTwips_Geometry(w->fraMsgMajor);
    EXPECT_NEAR(frame.top() + frame.height(), gInner_Twips(w).height(), 1);
    EXPECT_NEAR(frame.height(), 2 * gTwips_Geometry(w->lblMsgMajor[0]).height(), 1);
    gSave_Picture(w, "loader_board_major");
    w->gMsg_Update_Display(11, "", true);
    // Withdrawing a banner closes the gap, and the next one moves up to the top of the frame.
    EXPECT_EQ(gTwips_Geometry(l13).top(), 0);

    QLabel* l18 = w->lblMsgMajor[8];
    EXPECT_EQ(l18->text(), "Change of weight");
    // Repeating this message changes its colour, light red and grey in turn, while it stays on
    // show. Three calls are needed to see the colour come back.
    w->gMsg_Update_Display(18, "", false);
    EXPECT_EQ(glBack_Color(l18), 0xC0C0FF);
    w->gMsg_Update_Display(18, "", false);
    EXPECT_EQ(glBack_Color(l18), 0xC0C0C0);
    w->gMsg_Update_Display(18, "", false);
    EXPECT_EQ(glBack_Color(l18), 0xC0C0FF);
    // No close box on any major banner; numbers of neither list change nothing.
    for (QLabel* x : w->lblRemoveMsgMajor)
        EXPECT_FALSE(x->isVisibleTo(w));
    w->gMsg_Update_Display(20, "", false);
    w->gMsg_Update_Display(17, "", false);
    int iShown = 0;
    for (QLabel* l : w->lblMsgMajor)
        iShown += l->isVisibleTo(w) ? 1 : 0;
    // Messages 13 and 18 are left, since 11 was withdrawn above.
    EXPECT_EQ(iShown, 2);
}

TEST_F(LoaderBoard, AfterAResizeTheStackIsCentredAndHalfTheDesignSize) {
    gBe_Master();
    frmLoaderBoard* w = start_extra();
    w->gMsg_Update_Display(12, "", false);
    gSet_Inner_Twips(w, QSizeF(18000, 11000));
    // Current size over nominal size, for each direction on its own, as the window need not keep
    // its proportions.
    const double sx = 18000.0 / w->gScaling().mlNominal_ScaleWidth;
    const double sy = 11000.0 / w->gScaling().mlNominal_ScaleHeight;
    const QRectF frame = gTwips_Geometry(w->fraMsgMajor);
    const QSizeF outer = gOuter_Twips(w);
    // The scaled size is rounded to whole twips and then halved in integers, which drops a
    // remainder: 991 would give 495.
    EXPECT_NEAR(frame.width(), int(std::nearbyint(10800 * sx)) / 2, 15);
    EXPECT_NEAR(frame.height(), int(std::nearbyint(990 * sy)) / 2, 15);
    // A resize moves the stack to the middle, while showing or hiding a banner puts it on the
    // bottom edge. The centre is taken from the outer size, borders included.
    EXPECT_NEAR(frame.top(), int(std::nearbyint(outer.height() - frame.height())) / 2, 15);
    EXPECT_NEAR(frame.left(), int(std::nearbyint(outer.width() - frame.width())) / 2, 15);
}

TEST_F(LoaderBoard, MenuOfThePrimaryAndOfAnExtraBoard) {
    frmLoaderBoard* w = start_primary();
    w->cmdMenu_Click();
    const std::vector<std::string> primary{"View Network Status", "View USB Devices", "Launch Task Window",
                                           "Remove Window Border", "Set Flag Folder"};
    EXPECT_EQ(gsMenu_Captions(), primary);
    EXPECT_EQ(gfrmMenu().windowTitle(), "Loader Board Menu");
    EXPECT_EQ(gfrmMenu().giDelay(), 5);

    frmLoaderBoard* extra = start_extra();
    ASSERT_NE(extra, nullptr);
    extra->cmdMenu_Click();
    const std::vector<std::string> expected{"Change to New Task", "Remove Window Border"};
    // The menu window is shared, so opening it from the extra board replaces the primary's
    // entries. An extra board can change its task but has no network, USB or folder entries.
    EXPECT_EQ(gsMenu_Captions(), expected);

    // Three windows open: no more launching.
    start_extra();
    w->cmdMenu_Click();
    const std::vector<std::string> full{"View Network Status", "View USB Devices", "Remove Window Border",
                                        "Set Flag Folder"};
    EXPECT_EQ(gsMenu_Captions(), full);
}

TEST_F(LoaderBoard, MenuCommands) {
    frmLoaderBoard* w = start_primary();
    // Drops the steps recorded during the start, so that the next comparison sees just the
    // command's own.
    steps.clear();
    w->gExecute_Menu_Selection("View USB Devices");
    EXPECT_EQ(steps, std::vector<std::string>{"gShow_USB_Devices"});

    w->gExecute_Menu_Selection("Launch Task Window");
    EXPECT_EQ(gsMenu_Captions().front(), "Launch Attempt Board");
    // The list of tasks gets a longer delay than the board's menu, 10 against 5.
    EXPECT_EQ(gfrmMenu().giDelay(), 10);
    w->gExecute_Menu_Selection("Launch Loader Board");
    // 10 is the loader board's task number, the one the start helpers use.
    EXPECT_EQ(giTask_Numbers[1], 10);

    // The cast gives null if the slot is empty or holds another kind of window, and the assertion
    // ends the test before it is used.
    auto* extra = dynamic_cast<frmLoaderBoard*>(gTask_Windows[1].data());
    ASSERT_NE(extra, nullptr);
    extra->gExecute_Menu_Selection("Change to New Task");
    const std::vector<std::string> change = gsMenu_Captions();
    // The board's own task is left out of the choices.
    EXPECT_EQ(std::count(change.begin(), change.end(), "Loader Board"), 0);
    EXPECT_EQ(change.size(), 7u);
    extra->gExecute_Menu_Selection("Decision Lights Board");
    // The slot now belongs to the new task, so the old pointer is not used again below.
    EXPECT_EQ(giTask_Numbers[1], 9);
    EXPECT_EQ(gsTask_Codes[1], "DLB");

    // The referee numbers: handled, though never offered.
    w->gExecute_Menu_Selection("Hide Referee Numbers");
    for (QLabel* l : w->lblRefNumber)
        EXPECT_TRUE(l->isHidden());
    w->gExecute_Menu_Selection("Show Referee Numbers");
    for (QLabel* l : w->lblRefNumber)
        EXPECT_FALSE(l->isHidden());
    // An unknown caption is ignored without an error report.
    w->gExecute_Menu_Selection("No such command");
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(LoaderBoard, FlagFolderChosenOrCancelled) {
    frmLoaderBoard* w = start_primary();
    gsFlag_Folder = "/old/flags/";
    gSet_Folder_Handler([](const FolderRequest& r) {
        EXPECT_EQ(r.sPrompt, "Select Folder with Flag Images");
        // An empty answer stands for a cancelled dialog and must leave the folder as it was.
        return QString();
    });
    w->gExecute_Menu_Selection("Set Flag Folder");
    EXPECT_EQ(gsFlag_Folder, "/old/flags/");
    gSet_Folder_Handler([](const FolderRequest&) { return QString("/new/flags"); });
    w->gExecute_Menu_Selection("Set Flag Folder");
    // The chosen path comes without a closing slash and is stored with one.
    EXPECT_EQ(gsFlag_Folder, "/new/flags/");
}

TEST_F(LoaderBoard, BorderRemovedFromAMaximisedWindowAndRestored) {
    frmLoaderBoard* w = start_primary();
    ASSERT_TRUE(w->isMaximized());
    w->gExecute_Menu_Selection("Remove Window Border");
    EXPECT_FALSE(w->gbHas_Border());
    // Qt hides a window when its flags change, so it has to be shown again, and maximised again,
    // after the border goes.
    EXPECT_TRUE(w->isMaximized());
    EXPECT_TRUE(w->isVisible());
    w->cmdMenu_Click();
    // The caption changes in place: the entry keeps its position, fourth in the primary's menu.
    EXPECT_EQ(gsMenu_Captions()[3], "Restore Window Border");
    w->gExecute_Menu_Selection("Restore Window Border");
    EXPECT_TRUE(w->gbHas_Border());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(LoaderBoard, MenuButtonShowsUnderThePointerAlsoOverTheBar) {
    gBe_Master();
    frmLoaderBoard* w = start_extra();
    const QRectF button = gTwips_Geometry(w->cmdMenu);
    // One twip beyond the right edge is already outside.
    w->Form_MouseMove(button.right() + 1, button.top());
    EXPECT_FALSE(w->cmdMenu->isVisible());
    w->Form_MouseMove(button.right(), button.bottom()); // the rectangle's edges count
    EXPECT_TRUE(w->cmdMenu->isVisible());
    // This flag follows the pointer rather than the button: it stays true after the timer has
    // hidden the button, which stops further moves inside from bringing it back.
    EXPECT_TRUE(w->gbMenu_Button_Shown());
    EXPECT_TRUE(gfrmTimers().tmrInactivity->isActive());
    EXPECT_EQ(gfrmTimers().tmrInactivity->interval(), 5000);
    // The timer runs out while the pointer rests there: hidden, and it stays hidden.
    gfrmTimers().tmrInactivity_Timer();
    EXPECT_FALSE(w->cmdMenu->isVisible());
    EXPECT_TRUE(w->gbMenu_Button_Shown());
    w->Form_MouseMove(button.left(), button.top());
    EXPECT_FALSE(w->cmdMenu->isVisible());
    // Out and back in again.
    w->Form_MouseMove(3000, 3000);
    // Leaving the rectangle clears the flag, so the next entry shows the button again.
    EXPECT_FALSE(w->gbMenu_Button_Shown());
    // Through the bar frame, which covers part of the button's place: the frame's own
    // coordinates count from the frame's corner.
    const QRectF bar = gTwips_Geometry(w->fraBarbell);
    // Makes sure that 30 twips into the bar frame still lies left of the button's right edge;
    // otherwise the move below would miss the button.
    ASSERT_LT(bar.left() + 30, button.right());
    const QPoint at(giPixels(30), giPixels(30));
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->fraBarbell->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // The event goes to the frame itself, so the board has to add the frame's corner to the point
    // before testing it against the button.
    QApplication::sendEvent(w->fraBarbell, &move);
    EXPECT_TRUE(w->cmdMenu->isVisible());
    // Over a weight label nothing happens at all.
    QMouseEvent over(QEvent::MouseMove, QPointF(5, 5), w->lblWeight[0]->mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->lblWeight[0], &over);
    EXPECT_TRUE(w->cmdMenu->isVisible());
    // Its click opens the menu and puts the button away.
    QTest::mouseClick(w->cmdMenu, Qt::LeftButton);
    EXPECT_FALSE(w->cmdMenu->isVisible());
    EXPECT_FALSE(gfrmTimers().tmrInactivity->isActive());
    // The menu remembers the slot it was opened from, which is how a choice finds its way back to
    // this board.
    EXPECT_EQ(gfrmMenu().giTask_Slot(), 1);
}

TEST_F(LoaderBoard, ClosingAnExtraBoardFreesItsSlot) {
    gBe_Master();
    // No primary board is started here, so its place in the count is set by hand; the extra board
    // then makes 2.
    giTask_Window_Count = 1;
    frmLoaderBoard* w = start_extra();
    EXPECT_EQ(giTask_Window_Count, 2);
    w->close();
    // Closing leaves the deletion for later. It is run here so that the window list's pointer
    // turns null; w must not be used after it.
    gProcess_Deletes();
    EXPECT_EQ(giTask_Numbers[1], -1);
    EXPECT_EQ(gsTask_Codes[1], "");
    EXPECT_EQ(giTask_Window_Count, 1);
    EXPECT_TRUE(gTask_Windows[1].isNull());
}

TEST_F(LoaderBoard, ClosingThePrimaryBoardReturnsToTheStationSettings) {
    frmLoaderBoard* w = start_primary();
    w->close();
    gProcess_Deletes();
    EXPECT_EQ(giTask_Numbers[0], -1);
    EXPECT_TRUE(gTask_Windows[0].isNull());
    EXPECT_TRUE(gfrmAdmin().isVisible());
    // Searched for instead of compared as a whole list, because the steps of the start are
    // recorded there too.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "gCLIENT_Deactivate_Network"), steps.end());
}

TEST_F(LoaderBoard, DeactivateStopsTheSlotOnce) {
    gBe_Master();
    frmLoaderBoard* w = start_extra();
    w->gDeactivate();
    EXPECT_FALSE(w->isEnabled());
    // The slot is free as soon as the call returns, before the window is deleted.
    EXPECT_EQ(giTask_Numbers[1], -1);
    // Runs the pending deletion now, so that the window is not left over for the next test.
    gProcess_Deletes();
}

} // namespace
} // namespace ty
