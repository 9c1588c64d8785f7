// The broadcast board: the athlete up with attempt and weight, the hold of a finished lift,
// the decision circles, the flag that keeps its left edge, the pointer over its labels, the
// layout at its design size and at the sizes a station gives it, its eight colours and their
// file, and its banners.

#include "app/wiring.h"
#include "attempt_boards/frm_broadcast_board.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <cmath>
#include <gtest/gtest.h>

#include "attempt_boards/board_fixture.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/board_roles.h"
#include "shell/clock_setting.h"
#include "shell/color_exchange.h"
#include "shell/display_push.h"
#include "shell/frm_timers.h"
#include "shell/role_windows.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"

namespace ty {
namespace {

// The helpers below turn a board into short strings and rectangles, so one comparison covers six
// labels or three circles and a failure prints the whole state. Measurements are in twips, at 15
// twips to the pixel.
class BroadcastBoard : public test::BoardTest {
protected:
    static std::string text(QLabel* l) { return l->text().toStdString(); }
    static QRectF geo(QWidget* w) { return gTwips_Geometry(w); }
    // Joins six labels with bars in the order start number, family name, given name, team,
    // attempt, weight. A blank board therefore reads as five bars and nothing else.
    static std::string board_text(frmBroadcastBoard* w) {
        return text(w->lblStartNumber) + "|" + text(w->lblFamilyName) + "|" + text(w->lblGivenName) + "|" +
               text(w->lblTeamName) + "|" + text(w->lblAttempt) + "|" + text(w->lblWeight);
    }
    // Gives one letter per referee circle in the order of shpRef: "-" when hidden, "W" for white,
    // "R" for red, "?" for another colour. Colour numbers hold red in the lowest byte, so 0xFF is
    // pure red. isVisibleTo asks about the circle's own state within the board, whether or not the
    // board itself is on the screen.
    static std::string circles(frmBroadcastBoard* w) {
        std::string s;
        for (ShapeCircle* c : w->shpRef) {
            if (!c->isVisibleTo(w))
                s += "-";
            else
                s += c->glFill_Color() == 0xFFFFFF ? "W" : c->glFill_Color() == 0xFF ? "R" : "?";
        }
        return s;
    }
    // X and Y are pixels from the element's own upper-left corner, not the window's. sendEvent
    // delivers the move before it returns, so a test can check the result on the next line without
    // running the event loop.
    static void move_over(QWidget* element, int X, int Y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(X, Y), element->mapToGlobal(QPointF(X, Y)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(element, &move);
    }
    // Sets both globals before the update, which takes no arguments and works from them. In the
    // three decisions 1 paints a circle white, 2 paints it red and 0 leaves its colour alone.
    static void decisions(std::array<int16_t, 3> d, bool bOn) {
        giReferee_Decision = d;
        gbDecision_Lights_On = bOn;
        gUpdate_My_Decision_Displays();
    }
};

TEST_F(BroadcastBoard, APushShowsTheAthleteUpAndNothingOfTheNext) {
    // The file name has to match the nation code given to the athlete below, and the file has to
    // exist before the push that looks for it.
    gWrite_Jpeg("ITA.jpg", 60, 40, Qt::darkGreen);
    frmBroadcastBoard* w = gStart_Broadcast(1);
    EXPECT_EQ(w->windowTitle(), "Display Components for Broadcasters");
    AthleteRecord a = gAthlete(21, "ROSSI");
    a.sGiven_Name = "Marco Luigi";
    a.sTeam = "Italy";
    a.sNation = "ITA";
    a.iCJ_Next_Attempt = 2;
    a.sngCJ_Requested_Weight = 145;
    // The first row is the athlete up. Status 5 selects the clean-and-jerk fields, so next attempt
    // 2 and weight 145 become "2nd" and "145 kg".
    gSet_Group({a, gAthlete(4, "NEXT")}, 5);
    gCopy_Current_to_Display(1, false);
    EXPECT_EQ(board_text(w), "21|ROSSI|Marco Luigi|Italy|2nd|145 kg");
    EXPECT_TRUE(w->mFlag.picFlag->isVisibleTo(w));
    // Goes through every label in the window, not just the six that board_text reads, so the
    // waiting athlete's name can't slip in elsewhere.
    for (QLabel* l : w->findChildren<QLabel*>())
        EXPECT_FALSE(l->text().contains("NEXT")) << l->objectName().toStdString();
    // The running time and the time the clock was set to are separate pairs of globals. One minute
    // and five seconds must read "1:05", with the seconds padded to two digits.
    giClock_Minutes = 1;
    giClock_Seconds = 5;
    giClock_Set_Minutes = 2;
    giClock_Set_Seconds = 0;
    gUpdate_My_Time_Displays();
    EXPECT_EQ(text(w->lblClock), "1:05");
    EXPECT_EQ(text(w->lblInitialClock), "2:00");
    decisions({1, 2, 1}, true);
    gSave_Picture(w, "frmBroadcastBoard");
    EXPECT_TRUE(fake.errors.empty());
}

// Statuses 1 to 3 take the snatch fields, 4 and 5 the clean-and-jerk fields, and 0 and 6 leave
// attempt and weight blank while the names stay.
TEST_F(BroadcastBoard, WhatTheBoardShowsByPhaseAttemptWeightAndResult) {
    struct Case {
        const char* sName;
        int16_t iStatus;
        int16_t iStart;
        int16_t iSN_Attempt, iCJ_Attempt;
        // sngCJ3 is the result of the third clean and jerk. A value other than 0 empties the whole
        // board, whether it stands for a good lift (150), a miss (-150) or a withdrawal (-1).
        float sngSN, sngCJ, sngCJ3;
        const char* sExpected;
    };
    // Attempt and weight are judged separately. Next attempt 4 has no ordinal but the weight 130
    // still shows, while weight 0 leaves a bare " kg" and -1 a dash, both beside a normal ordinal.
    // Start number 0 shows as blank.
    const Case cases[] = {
        {"snatch under way", 2, 7, 3, 1, 102, 130, 0, "7|A|Given A|Team A|3rd|102 kg"},
        {"snatch not started", 1, 7, 1, 1, 95, 130, 0, "7|A|Given A|Team A|1st|95 kg"},
        {"phase 3 counts as snatch", 3, 7, 2, 1, 99, 130, 0, "7|A|Given A|Team A|2nd|99 kg"},
        {"clean and jerk not started", 4, 7, 0, 1, 0, 130, 0, "7|A|Given A|Team A|1st|130 kg"},
        {"no competition phase", 0, 7, 1, 1, 100, 130, 0, "7|A|Given A|Team A||"},
        {"complete", 6, 7, 0, 0, 0, 0, 0, "7|A|Given A|Team A||"},
        {"next attempt 0", 2, 7, 0, 1, 100, 130, 0, "7|A|Given A|Team A||100 kg"},
        {"next attempt 4", 5, 7, 0, 4, 0, 130, 0, "7|A|Given A|Team A||130 kg"},
        {"weight 0", 2, 7, 1, 1, 0, 130, 0, "7|A|Given A|Team A|1st| kg"},
        {"weight -1", 5, 7, 0, 2, 0, -1, 0, "7|A|Given A|Team A|2nd|- kg"},
        {"start number 0", 2, 0, 1, 1, 100, 130, 0, "|A|Given A|Team A|1st|100 kg"},
        {"third clean and jerk good", 5, 7, 0, 3, 0, 150, 150, "|||||"},
        {"third clean and jerk missed", 5, 7, 0, 3, 0, 150, -150, "|||||"},
        {"withdrawn", 5, 7, 0, 3, 0, 150, -1, "|||||"},
    };
    frmBroadcastBoard* w = gStart_Broadcast(1);
    // One window serves all the cases, so every refill must also remove what the case before left.
    // The third clean-and-jerk cases, for example, start from a board still showing "1st" and "100
    // kg".
    for (const Case& c : cases) {
        AthleteRecord a = gAthlete(c.iStart, "A");
        a.iSN_Next_Attempt = c.iSN_Attempt;
        a.iCJ_Next_Attempt = c.iCJ_Attempt;
        a.sngSN_Requested_Weight = c.sngSN;
        a.sngCJ_Requested_Weight = c.sngCJ;
        a.sngCJ_Result_3 = c.sngCJ3;
        gSet_Group({a}, c.iStatus);
        w->gCopy_Current_to_Web();
        EXPECT_EQ(board_text(w), c.sExpected) << c.sName;
    }
    // With no athlete counted row 0 is not read, whatever it holds.
    gSet_Group({gAthlete(9, "STALE")}, 2);
    // Only the count is set to 0. The filled row stays in the table, so a board that looked at the
    // row without the count would show "STALE".
    giAthlete_Count = 0;
    w->gCopy_Current_to_Web();
    EXPECT_EQ(board_text(w), "|||||");
    EXPECT_TRUE(fake.errors.empty());
}

// The hold is shared through a timer on the timers form. While it runs, the board refuses new
// content from a push and from its own refill, and when it ends the board takes whatever the group
// holds at that moment.
TEST_F(BroadcastBoard, TheFinishedLiftStaysForTheWholeHoldEvenAgainstAForcedPush) {
    frmBroadcastBoard* w = gStart_Broadcast(2);
    gSet_Group({gAthlete(1, "FIRST"), gAthlete(2, "SECOND")}, 2);
    gCopy_Current_to_Display(2, false);
    ASSERT_EQ(text(w->lblFamilyName), "FIRST");
    // Starts the hold with the first athlete still on the board. The interval is in milliseconds,
    // so the lift stays up for seven seconds.
    gStart_Delay_Timer();
    EXPECT_TRUE(gfrmTimers().tmrBoard_Change_Delay->isActive());
    EXPECT_EQ(gfrmTimers().tmrBoard_Change_Delay->interval(), 7000);
    gSet_Group({gAthlete(2, "SECOND")}, 2);
    // The forced push and the direct call to the board's refill are tried one after the other.
    // Both have to respect the hold, so the check sits in the path they share or in each of them.
    gCopy_Current_to_Display(-1, true);
    w->gCopy_Current_to_Web();
    EXPECT_EQ(text(w->lblFamilyName), "FIRST");
    // Calls the timeout handler directly, which spares the test the seven seconds. The handler
    // ends the hold and refills the board, with no further push needed.
    gfrmTimers().tmrBoard_Change_Delay_Timer();
    EXPECT_EQ(text(w->lblFamilyName), "SECOND");
    // A session closed during a hold: blank once the hold is over.
    gStart_Delay_Timer();
    gSet_Group({}, 0);
    gCopy_Current_to_Display(-1, false);
    // The group is already empty here, yet the last athlete remains until the hold ends.
    EXPECT_EQ(text(w->lblFamilyName), "SECOND");
    gfrmTimers().tmrBoard_Change_Delay_Timer();
    EXPECT_EQ(board_text(w), "|||||");
}

TEST_F(BroadcastBoard, TheCirclesShowTheDecisionsAndARefreshPutsThemAway) {
    frmBroadcastBoard* w = gStart_Broadcast(1);
    // The frame and its numbers 1 to 3 are permanent; only the circles come and go with the
    // decisions.
    EXPECT_TRUE(w->fraDecision->isVisibleTo(w));
    EXPECT_EQ(w->fraDecision->title(), "Referee Decision");
    EXPECT_EQ(text(w->lblRefNumber[0]) + text(w->lblRefNumber[1]) + text(w->lblRefNumber[2]), "123");
    EXPECT_EQ(circles(w), "---");
    decisions({1, 2, 2}, true);
    EXPECT_EQ(circles(w), "WRR");
    // A decision of 0 leaves its circle's colour.
    decisions({2, 0, 1}, true);
    EXPECT_EQ(circles(w), "RRW");
    // With the lights flag off the circles are hidden, and the numbers beneath them come into view
    // again.
    decisions({0, 0, 0}, false);
    EXPECT_EQ(circles(w), "---");
    for (QLabel* l : w->lblRefNumber)
        EXPECT_TRUE(l->isVisibleTo(w));
    // A refresh while they show hides them until the next decisions update.
    decisions({1, 1, 1}, true);
    gSet_Group({gAthlete(1, "A")}, 2);
    // The refill hides the circles although the lights flag is still on, so a new athlete doesn't
    // appear beside the decisions on the last one.
    w->gCopy_Current_to_Web();
    EXPECT_EQ(circles(w), "---");
    EXPECT_TRUE(w->fraDecision->isVisibleTo(w));
    decisions({1, 1, 1}, true);
    EXPECT_EQ(circles(w), "WWW");
    // Each circle lies over its number.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GT(w->fraDecision->children().indexOf(w->shpRef[i]),
                  w->fraDecision->children().indexOf(w->lblRefNumber[i]));
}

// The box takes its width from the picture: the aspect is width divided by height, and the box is
// the aspect times its own height. The left edge stays at 13050 during a normal refill.
TEST_F(BroadcastBoard, AFlagKeepsItsLeftEdgeAndGrowsToTheRight) {
    frmBroadcastBoard* w = gStart_Broadcast(1);
    // The fixture gives the athlete with start number 1 the nation code N1, and so on, so these
    // files are the flags of athletes 1 and 2. Their aspects are 40/20 = 2 and 80/20 = 4.
    gWrite_Jpeg("N1.jpg", 40, 20);
    gWrite_Jpeg("N2.jpg", 80, 20);
    gSet_Group({gAthlete(1, "A")}, 2);
    w->gCopy_Current_to_Web();
    EXPECT_FLOAT_EQ(w->gsngFlag_Aspect(), 2.0f);
    // 2 times the design height of 1500 gives a width of 3000.
    EXPECT_EQ(geo(w->mFlag.picFlag), QRectF(13050, 7875, 3000, 1500));
    EXPECT_TRUE(w->mFlag.picFlag->isVisibleTo(w));
    EXPECT_FALSE(w->mFlag.picFlag->gPicture().isNull());
    gSave_Picture(w, "frmBroadcastBoard_flag");
    // A wider flag reaches past the right edge.
    gSet_Group({gAthlete(2, "B")}, 2);
    w->gCopy_Current_to_Web();
    // 4 times 1500 is 6000, and 13050 + 6000 = 19050 lies beyond the inner width of 16080. The box
    // is neither narrowed nor moved to fit.
    EXPECT_EQ(geo(w->mFlag.picFlag), QRectF(13050, 7875, 6000, 1500));
    // After a restored placement the flag is as high as the clock and flush right.
    w->gAdjust_Display_Size_Parameters();
    const double dClock = geo(w->lblClock).height();
    EXPECT_EQ(dClock, 2220);
    EXPECT_EQ(geo(w->mFlag.picFlag), QRectF(16080 - 4 * 2220, 7875, 4 * 2220, 2220));
    // The next resize puts it back at its place and height.
    gSet_Inner_Twips(w, QSizeF(16080, 9405 * 2));
    QCoreApplication::processEvents();
    gSet_Inner_Twips(w, QSizeF(16080, 9405));
    QCoreApplication::processEvents();
    EXPECT_EQ(geo(w->mFlag.picFlag), QRectF(13050, 7875, 6000, 1500));
    // No file for the next athlete: the box goes, without a message.
    gSet_Group({gAthlete(3, "C")}, 2);
    w->gCopy_Current_to_Web();
    // An aspect of 0 stands for no flag. The box has to be hidden as well, or the last athlete's
    // flag would remain beside the new name.
    EXPECT_FALSE(w->mFlag.picFlag->isVisibleTo(w));
    EXPECT_EQ(w->gsngFlag_Aspect(), 0);
    EXPECT_TRUE(fake.errors.empty());
}

// The pictures differ in shape, so the aspect shows which file was loaded without comparing any
// pixels.
TEST_F(BroadcastBoard, WhichFlagFileIsTaken) {
    frmBroadcastBoard* w = gStart_Broadcast(1);
    gWrite_Jpeg("N1.jpg", 40, 20); // 2:1
    gWrite_Gif("N1.gif", 30, 20);  // 3:2
    gWrite_Gif("ALT.gif", 30, 20);
    AthleteRecord a = gAthlete(1, "A");
    a.sAltFlag = "ALT";
    gSet_Group({a}, 2);
    // Athlete 1 has a JPEG and a GIF under the nation code as well as an alternative name. Only
    // the JPEG is 2:1, so the result shows that it wins over both GIFs.
    w->gCopy_Current_to_Web();
    EXPECT_FLOAT_EQ(w->gsngFlag_Aspect(), 2.0f); // the JPEG before the GIF
    gSet_Group({gAthlete(5, "E")}, 2);
    // Nation N5 has no file in the folder, so the search goes on to the alternative name, which is
    // written straight into the row the board reads.
    gCURRENT[0].sAltFlag = "ALT";
    w->gCopy_Current_to_Web();
    EXPECT_FLOAT_EQ(w->gsngFlag_Aspect(), 1.5f); // only the alternative name's file
    // Without a flag folder no flag shows and nothing is reported.
    gsFlag_Folder.clear();
    gSet_Group({a}, 2);
    w->gCopy_Current_to_Web();
    EXPECT_EQ(w->gsngFlag_Aspect(), 0);
    EXPECT_TRUE(w->mFlag.picFlag->gPicture().isNull());
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(BroadcastBoard, AFileThatIsNoPictureIsReportedAndTheBoardFillsOn) {
    frmBroadcastBoard* w = gStart_Broadcast(1);
    // The name fits the search, so the file is found and opened. The failure comes only when its
    // content is read as a picture, unlike a missing file, which passes without a message.
    gWrite_Text(gsFlags() + "N1.jpg", "not a picture");
    gSet_Group({gAthlete(1, "A")}, 2);
    w->gCopy_Current_to_Web();
    // One refill reports the bad file once. The refill then goes on, so the labels checked below
    // are complete even though the flag is not.
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0],
              "ERROR in procedure frmBroadcastBoard: gLoad_Flag|Error number 481: Invalid picture");
    EXPECT_EQ(w->gsngFlag_Aspect(), 0);
    EXPECT_TRUE(w->mFlag.picFlag->gPicture().isNull());
    EXPECT_EQ(board_text(w), "1|A|Given A|Team A|1st|100 kg");
}

TEST_F(BroadcastBoard, WhichLabelsBringTheMenuButtonUpOrPutItAway) {
    frmBroadcastBoard* w = gStart_Broadcast(1);
    // Reveals the menu button through the label in the upper-left corner. The rest of the test
    // needs it visible at the start, hence the ASSERT.
    move_over(w->lblActivate, 5, 5);
    ASSERT_TRUE(w->cmdMenu->isVisibleTo(w));
    // Labels that do nothing with the pointer leave the button as it is.
    for (QLabel* l : {w->lblClock, w->lblInitialClock, w->lblAttempt, w->lblWeight}) {
        move_over(l, 20, 20);
        EXPECT_TRUE(w->cmdMenu->isVisibleTo(w)) << l->objectName().toStdString();
    }
    move_over(w->fraDecision, 20, 40);
    EXPECT_TRUE(w->cmdMenu->isVisibleTo(w));
    for (QLabel* l : {w->lblFamilyName, w->lblGivenName, w->lblTeamName}) {
        // The button is brought up again on each pass, because the label before has just hidden
        // it. Without this step the check for a hidden button would pass for the second and third
        // label whatever they did.
        move_over(w->lblActivate, 5, 5);
        move_over(l, 10, 10);
        EXPECT_FALSE(w->cmdMenu->isVisibleTo(w)) << l->objectName().toStdString();
        // The board's own record of the button must agree with the widget, since both describe the
        // same state.
        EXPECT_FALSE(w->gbMenu_Button_Shown());
    }
    // The start number's upper-left corner reveals it too, measured from the label's corner.
    move_over(w->lblStartNumber, 10, 10);
    EXPECT_TRUE(w->cmdMenu->isVisibleTo(w));
    move_over(w->lblStartNumber, 10, 40); // 600 twips down: below the button's rectangle
    EXPECT_FALSE(w->cmdMenu->isVisibleTo(w));
}

// Pins every main control at the unscaled size. The scaling tests further down multiply these same
// numbers, so a change to the layout has to be made in both places.
TEST_F(BroadcastBoard, TheDesignLayoutAtScreenFactor1) {
    frmBroadcastBoard* w = gStart_Broadcast(1);
    EXPECT_EQ(gInner_Twips(w), QSizeF(16080, 9405));
    struct Case {
        QWidget* control;
        // The rectangle is left, top, width and height in twips. A dFont of 0 means that the font
        // of that control is not checked.
        QRectF r;
        double dFont;
    };
    // Numbers and circles are placed inside fraDecision, not in the window. The third circle
    // begins at 4410 and is 1800 wide, so it ends at 6210, within the frame's width of 6390.
    const Case cases[] = {
        {w->lblInitialClock, {1200, 1980, 6000, 600}, 24},
        {w->lblFamilyName, {2700, 5100, 13620, 1500}, 63.75},
        {w->lblStartNumber, {0, 5100, 2400, 1800}, 72},
        {w->lblTeamName, {0, 8220, 12500, 1500}, 36},
        {w->lblAttempt, {0, 2460, 5400, 2520}, 111.75},
        {w->lblWeight, {5400, 2460, 11040, 3000}, 111.75},
        {w->lblGivenName, {3300, 6480, 13020, 1500}, 63.75},
        {w->lblActivate, {0, 0, 1575, 735}, 0},
        {w->lblClock, {1200, 0, 6000, 2220}, 105},
        {w->fraDecision, {9480, 0, 6390, 2460}, 18},
        {w->lblRefNumber[1], {2430, 600, 1620, 1620}, 63.75},
        {w->shpRef[2], {4410, 420, 1800, 1800}, 0},
        {w->mFlag.picFlag, {13050, 7875, 3000, 1500}, 0},
        {w->cmdMenu, {20, 20, 1600, 500}, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geo(c.control), c.r) << c.control->objectName().toStdString();
        if (c.dFont > 0) {
            EXPECT_DOUBLE_EQ(c.control->font().pointSizeF(), c.dFont)
                << c.control->objectName().toStdString();
        }
    }
    // The alignment value also carries vertical bits, so a single flag is tested with & instead of
    // comparing the whole value.
    EXPECT_TRUE(w->lblTeamName->alignment() & Qt::AlignRight);
    EXPECT_TRUE(w->lblInitialClock->alignment() & Qt::AlignRight);
    EXPECT_TRUE(w->lblGivenName->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(w->lblClock->alignment() & Qt::AlignHCenter);
    // The later label lies on top where two overlap; frames and pictures above every label.
    gWrite_Jpeg("N1.jpg", 40, 20);
    gSet_Group({gAthlete(1, "A")}, 2);
    w->gCopy_Current_to_Web();
    // childAt returns the topmost visible child at a pixel position. Each point below lies where
    // two controls overlap: 1400, 300 is inside lblActivate, which ends at 1575, and inside
    // lblClock, which begins at 1200.
    auto top_at = [&](double X, double Y) { return w->childAt(QPoint(giPixels(X), giPixels(Y))); };
    EXPECT_EQ(top_at(1400, 300), w->lblClock);        // over lblActivate
    EXPECT_EQ(top_at(4000, 6550), w->lblGivenName);   // over lblFamilyName
    EXPECT_EQ(top_at(8000, 5300), w->lblWeight);      // over lblFamilyName
    EXPECT_EQ(top_at(2000, 2500), w->lblAttempt);     // over lblInitialClock
    EXPECT_EQ(top_at(14000, 7900), w->mFlag.picFlag); // over lblGivenName
}

TEST_F(BroadcastBoard, ATinyWindowScalesEveryControlAndTheMajorFonts) {
    // At 15 twips to the pixel this screen measures 25200 by 15750 twips, and four tenths of that
    // is the 10080 by 6300 expected below.
    gSet_Screen_Size_Pixels(QSize(1680, 1050));
    frmBroadcastBoard* w = gStart_Broadcast(1);
    // Puts up one major banner, so the stack measured further down is exactly one row of 990 high
    // before scaling.
    w->gMsg_Update_Display(13, "", false);
    // The smallest window a station allows: four tenths of the screen each way.
    gSet_Outer_Twips(w, QSizeF(100, 100));
    QCoreApplication::processEvents();
    EXPECT_NEAR(gOuter_Twips(w).width(), 10080, 15);
    EXPECT_NEAR(gOuter_Twips(w).height(), 6300, 15);
    const QSizeF inner = gInner_Twips(w);
    // Positions and sizes follow the width and height factors separately, but fonts follow the
    // smaller of the two, so text doesn't outgrow a window that is narrow or low.
    const double sx = inner.width() / 16080, sy = inner.height() / 9405, f = std::min(sx, sy);
    const QRectF weight = geo(w->lblWeight);
    EXPECT_NEAR(weight.left(), 5400 * sx, 1);
    EXPECT_NEAR(weight.top(), 2460 * sy, 1);
    EXPECT_NEAR(weight.width(), 11040 * sx, 1);
    EXPECT_NEAR(weight.height(), 3000 * sy, 1);
    EXPECT_NEAR(w->lblWeight->font().pointSizeF(), 111.75 * f, 1e-4);
    // The stack is centred on the outer size of the window, frame included, while its own size
    // scales with the inner one. Mixing up the two would shift it by part of the frame.
    const QRectF stack = geo(w->mBanners.fraMsgMajor);
    EXPECT_NEAR(stack.width(), 10800 * sx, 1);
    EXPECT_NEAR(stack.height(), 990 * sy, 1);
    EXPECT_NEAR(stack.left(), std::floor((gOuter_Twips(w).width() - stack.width()) / 2), 1);
    EXPECT_NEAR(stack.top(), std::floor((gOuter_Twips(w).height() - stack.height()) / 2), 1);
    // Banner fonts are rounded to whole points and don't fall below 1, whereas the font of the
    // weight label above keeps its fraction.
    EXPECT_EQ(w->mBanners.lblMsgMajor[2]->font().pointSizeF(), std::max(1.0, std::round(36 * f)));
    EXPECT_EQ(w->mBanners.lblRemoveMsgMajor[2]->font().pointSizeF(), std::max(1.0, std::round(18 * f)));
    // The minor strip sits on the lower edge of the inner area, so its bottom equals the inner
    // height at this scale too.
    const QRectF strip = geo(w->mBanners.fraMsgMinor);
    EXPECT_NEAR(strip.top() + strip.height(), inner.height(), 1);
    gSave_Picture(w, "frmBroadcastBoard_small");
    // A minimised window is not laid out.
    const QRectF before = geo(w->lblWeight);
    w->showMinimized();
    gSet_Inner_Twips(w, QSizeF(20000, 12000));
    w->gAdjust_Display_Size_Parameters();
    EXPECT_EQ(geo(w->lblWeight), before);
}

TEST_F(BroadcastBoard, AWindowHalfTheNominalSizeHasHalfTheMajorFonts) {
    frmBroadcastBoard* w = gStart_Broadcast(1);
    // The nominal size is the divisor of the scale factors. It is checked first because the
    // expected fonts below hold only for these two numbers.
    ASSERT_EQ(w->gScaling().mlNominal_ScaleWidth, 16080);
    ASSERT_EQ(w->gScaling().mlNominal_ScaleHeight, 9405);
    // A smaller screen lets the window shrink below four tenths of the first one.
    gSet_Screen_Size_Pixels(QSize(840, 525));
    // The width factor is 8040/16080 = 0.5 and the height factor 7500/9405, about 0.8. The smaller
    // one counts, so the fonts of 36 and 18 points become 18 and 9.
    gSet_Inner_Twips(w, QSizeF(8040, 7500));
    QCoreApplication::processEvents();
    ASSERT_EQ(gInner_Twips(w), QSizeF(8040, 7500));
    w->gMsg_Update_Display(25, "", false);
    w->gAdjust_Display_Size_Parameters();
    EXPECT_EQ(w->mBanners.lblMsgMajor.back()->font().pointSizeF(), 18);
    EXPECT_EQ(w->mBanners.lblRemoveMsgMajor.back()->font().pointSizeF(), 9);
}

TEST_F(BroadcastBoard, TheDefaultColoursAndTheirFile) {
    frmBroadcastBoard* w = gStart_Broadcast(0);
    // Colour numbers hold blue in the highest byte, then green, then red, so 0x800000 is a dark
    // blue and 0x0000FF would be red.
    EXPECT_EQ(glBack_Color(w), 0x800000);
    for (QLabel* l : {w->lblStartNumber, w->lblFamilyName, w->lblGivenName, w->lblTeamName, w->lblAttempt,
                      w->lblWeight, w->lblClock, w->lblInitialClock}) {
        EXPECT_EQ(glText_Color(l), 0xFFFFFF) << l->objectName().toStdString();
        // The labels store a background colour but don't paint it, so the window's colour shows
        // behind the text. The grey below is therefore a stored value that isn't seen.
        EXPECT_FALSE(l->autoFillBackground()) << l->objectName().toStdString();
    }
    EXPECT_EQ(glBack_Color(w->lblFamilyName), 0x404040);
    EXPECT_EQ(glBack_Color(w->lblClock), 0x800000);
    w->gWrite_Color_File();
    // The slot number, padded to two digits, is part of the file name, which keeps boards in
    // different slots apart.
    const std::string sPath = gsData_Folder + "/Colors_WEB_00.txt";
    EXPECT_EQ(w->gsColor_File_Path(), sPath);
    // One colour to a line: the window's background, the background shared by the athlete labels,
    // the clock's background, then the text colours of athlete, team, attempt, weight and clock.
    // Each is hexadecimal between "&H" and "&" and ends with a carriage return and line feed.
    EXPECT_EQ(gsRead_Text(sPath), "&H800000&\r\n&H404040&\r\n&H800000&\r\n&HFFFFFF&\r\n&HFFFFFF&\r\n"
                                  "&HFFFFFF&\r\n&HFFFFFF&\r\n&HFFFFFF&\r\n");
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(BroadcastBoard, AColourFileRestoresItsColoursLineByLine) {
    struct Case {
        const char* sName;
        const char* sFile;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"all eight",
         "&H1&\r\n&H2&\r\n&H3&\r\n&H4&\r\n&H5&\r\n&H6&\r\n&H7&\r\n&HABCDEF&\r\n&H9&\r\n",
         {1, 2, 3, 4, 5, 6, 7, 0xABCDEF}},
        {"sixth line empty",
         "&H1&\r\n&H2&\r\n&H3&\r\n&H4&\r\n&H5&\r\n\r\n&H7&\r\n&H8&\r\n",
         {1, 2, 3, 4, 5, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
        {"red without the closing mark and as a number",
         "&HFF\r\n255\r\n",
         {0xFF, 0xFF, 0x800000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    };
    for (const Case& c : cases) {
        // The file has to be in place before the board starts, because the colours are read then.
        // The same name is overwritten for each case.
        gWrite_Text(gsData_Folder + "/Colors_WEB_02.txt", c.sFile);
        frmBroadcastBoard* w = gStart_Broadcast(2);
        // Colours count from 1 and the vector from 0, hence the i - 1.
        for (int i = 1; i <= 8; ++i)
            EXPECT_EQ(w->glColor(i), c.expected[static_cast<size_t>(i - 1)]) << c.sName << " " << i;
        EXPECT_EQ(glText_Color(w->lblClock), c.expected[7]) << c.sName;
        EXPECT_EQ(glBack_Color(w), c.expected[0]) << c.sName;
        // Closes the board and frees its slot, so that the next case gets a new window which reads
        // the new file.
        gUnload_All();
        gClear_Task_Slots();
    }
    // A board in another slot keeps its own file.
    frmBroadcastBoard* w0 = gStart_Broadcast(0);
    EXPECT_EQ(w0->glColor(8), 0xFFFFFF);
    // What a board writes it reads back.
    giColor_Element = 5;
    glColor_Text = 0x00C0C0;
    glColor_Background = 0x102030;
    w0->gUpdate_Control_Color();
    w0->gWrite_Color_File();
    gUnload_All();
    gClear_Task_Slots();
    // A new window in the same slot finds the file just written. The colours must reach the labels
    // as well as the numbered list, which the initial clock confirms.
    frmBroadcastBoard* again = gStart_Broadcast(0);
    EXPECT_EQ(again->glColor(8), 0x00C0C0);
    EXPECT_EQ(again->glColor(3), 0x102030);
    EXPECT_EQ(glText_Color(again->lblInitialClock), 0x00C0C0);
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(BroadcastBoard, TheFiveColourItemsAndTheColoursNoSettingReaches) {
    frmBroadcastBoard* w = gStart_Broadcast(1);
    w->mActivate_ColorAdjust_Form();
    // The empty first name keeps the list in step with giColor_Element, which counts from 1.
    EXPECT_EQ(gsColor_Element_Names,
              (std::vector<std::string>{"", "Athlete", "Team", "Weight", "Attempt", "Clock"}));
    EXPECT_EQ(giColor_Element, 1);
    EXPECT_EQ(glColor_Text, 0xFFFFFF);
    EXPECT_EQ(glColor_Text_Default, 0xFFFFFF);
    EXPECT_EQ(glColor_Background, 0x404040);
    EXPECT_EQ(glColor_Background_Default, 0x404040);
    struct Case {
        int iItem;
        QLabel* label;
        int iColor;
    };
    // The order of the items is not the order of the colours: Weight is item 3 but colour 7, and
    // Attempt is item 4 but colour 6.
    const Case cases[] = {{1, w->lblGivenName, 4},
                          {2, w->lblTeamName, 5},
                          {3, w->lblWeight, 7},
                          {4, w->lblAttempt, 6},
                          {5, w->lblClock, 8}};
    for (const Case& c : cases) {
        giColor_Element = static_cast<int16_t>(c.iItem);
        // Selecting loads the text and background colours of the item into the shared globals.
        // Skipping it would write the background left from the item before into this one.
        w->gSelect_Control_for_Color_Adjustment();
        // The factor gives each item its own colour, from 0x010100 to 0x050500, so a value stored
        // under the wrong number would be noticed.
        glColor_Text = 0x010100 * c.iItem;
        w->gUpdate_Control_Color();
        EXPECT_EQ(w->glColor(c.iColor), 0x010100 * c.iItem) << c.iItem;
        EXPECT_EQ(glText_Color(c.label), 0x010100 * c.iItem) << c.iItem;
    }
    giColor_Element = 5;
    w->gSelect_Control_for_Color_Adjustment();
    // The clock has a background of its own, so it still shows its default and not the grey of the
    // athlete labels.
    EXPECT_EQ(glColor_Background, 0x800000);
    EXPECT_EQ(glColor_Background_Default, 0x800000);
    // Team's background is the athlete's, attempt's and weight's too; the board shows no change.
    giColor_Element = 2;
    w->gSelect_Control_for_Color_Adjustment();
    glColor_Background = 0x00FF00;
    w->gUpdate_Control_Color();
    EXPECT_EQ(w->glColor(2), 0x00FF00);
    giColor_Element = 4;
    // Selecting Attempt fetches the green that was stored through Team, which shows that both
    // items read colour 2.
    w->gSelect_Control_for_Color_Adjustment();
    EXPECT_EQ(glColor_Background, 0x00FF00);
    EXPECT_EQ(glBack_Color(w->lblWeight), 0x00FF00);
    EXPECT_FALSE(w->lblWeight->autoFillBackground());
    // The window background has no item; a file sets it, and the fixed colours stay.
    gWrite_Text(gsData_Folder + "/Colors_WEB_02.txt", "&H202020&\r\n");
    frmBroadcastBoard* other = gStart_Broadcast(2);
    EXPECT_EQ(glBack_Color(other), 0x202020);
    EXPECT_EQ(glBack_Color(other->lblActivate), 0x800000);
    EXPECT_EQ(glBack_Color(other->fraDecision), 0x800000);
    EXPECT_EQ(glText_Color(other->fraDecision), 0xFFFFFF);
    EXPECT_EQ(glBack_Color(other->mFlag.picFlag), 0x800000);
    EXPECT_EQ(glText_Color(other->lblRefNumber[0]), 0x000000);
    EXPECT_EQ(glBack_Color(other->cmdMenu), 0xFFC0C0);
}

TEST_F(BroadcastBoard, MajorBannersStackInListOrderCentredOnTheOuterHeight) {
    frmBroadcastBoard* w = gStart_Broadcast(0);
    BannerPanels& b = w->mBanners;
    ASSERT_TRUE(b.lblMsgMajor[0]->isVisibleTo(w)); // no connection yet
    // A last argument of true takes a banner down and false puts it up. Removing the connection
    // banner first leaves the stack empty for the two that follow.
    w->gMsg_Update_Display(11, "", true);
    w->gMsg_Update_Display(16, "sent text", false);
    // Banner 13 arrives after 16 and still goes above it, because rows follow the list and not the
    // order of arrival.
    w->gMsg_Update_Display(13, "", false);
    QLabel* l13 = b.lblMsgMajor[2];
    QLabel* l16 = b.lblMsgMajor[4];
    EXPECT_EQ(l16->text(), "Tech stop - Marshal"); // a major banner keeps its own text
    EXPECT_EQ(geo(l13).top(), 0);
    EXPECT_EQ(geo(l16).top(), 990);
    // Two rows of 990 make 1980. The top is the rest of the outer height divided by two, cut down
    // to whole twips.
    EXPECT_EQ(geo(b.fraMsgMajor).top(), std::floor((gOuter_Twips(w).height() - 1980) / 2));
    gSave_Picture(w, "frmBroadcastBoard_banners");
    w->gMsg_Update_Display(13, "", true);
    // Removing the upper banner closes the gap: 16 moves up to 0 and the stack is centred again as
    // a single row.
    EXPECT_EQ(geo(l16).top(), 0);
    EXPECT_EQ(geo(b.fraMsgMajor).top(), std::floor((gOuter_Twips(w).height() - 990) / 2));
    w->gMsg_Update_Display(16, "", true);
    // With the last banner gone the stack itself is hidden, so no empty panel covers the middle of
    // the board.
    EXPECT_FALSE(b.fraMsgMajor->isVisibleTo(w));
}

TEST_F(BroadcastBoard, TheShellStartsItAsAnExtraWindowFilledAtOnce) {
    gWire_Board_Roles();
    giTask_Numbers[0] = 1; // a Marshal's station
    // Slot 0 is counted as taken, so the extra window goes into slot 1.
    giTask_Window_Count = 1;
    // The group is set before the board starts and no push follows, so the name checked below can
    // only come from the board filling itself on starting.
    gSet_Group({gAthlete(8, "EXTRA")}, 2);
    gStart_BroadcastBoard(true, false);
    // The slot holds a general task window. The cast gives null for another class, which the
    // ASSERT catches before w is used.
    auto* w = qobject_cast<frmBroadcastBoard*>(gTask_Windows[1].data());
    ASSERT_TRUE(w);
    EXPECT_EQ(giTask_Numbers[1], 11);
    EXPECT_EQ(gsTask_Codes[1], "WEB");
    EXPECT_EQ(w->giTask_Slot(), 1);
    EXPECT_EQ(text(w->lblFamilyName), "EXTRA");
    EXPECT_TRUE(w->isVisible());
    QCoreApplication::processEvents();
    EXPECT_NEAR(gOuter_Twips(w).width(), 15120, 15);
    // Its own close stops the slot and deletes its colour file.
    w->gWrite_Color_File();
    w->close();
    // Closing leaves the window for deferred deletion, so the deletes are run before the slot is
    // checked. A task number of -1 marks the slot as stopped.
    gProcess_Deletes();
    EXPECT_EQ(giTask_Numbers[1], -1);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(gsData_Folder + "/Colors_WEB_01.txt")));
    EXPECT_TRUE(fake.errors.empty());
}

// A change of task closes this window and opens another in the same slot. Unlike a close by the
// user, it must leave the colour file alone and pass on position and size.
TEST_F(BroadcastBoard, AChangeOfTaskKeepsTheColourFileAndHandsOverThePlacement) {
    gWire_Board_Roles();
    giTask_Numbers[0] = 1;
    giTask_Window_Count = 1;
    gStart_BroadcastBoard(true, false);
    TaskWindow* w = gTask_Windows[1];
    ASSERT_TRUE(qobject_cast<frmBroadcastBoard*>(w));
    QCoreApplication::processEvents();
    w->move(120, 80);
    gSet_Outer_Twips(w, QSizeF(14000, 9000));
    QCoreApplication::processEvents();
    // Position and size are copied now because w no longer exists once the deletes have run below.
    const QPointF place = gWindow_Position_Twips(w);
    const QSizeF size = gOuter_Twips(w);
    w->gWrite_Color_File();
    // The menu entry is chosen by its text. Task number 5 then replaces 11 in slot 1, and the
    // window there is of the other class.
    w->gExecute_Menu_Selection("Simple Attempt Board");
    gProcess_Deletes();
    QCoreApplication::processEvents();
    EXPECT_EQ(giTask_Numbers[1], 5);
    TaskWindow* simple = gTask_Windows[1];
    ASSERT_TRUE(qobject_cast<frmAttemptBoardSmall*>(simple));
    // The tolerance of 15 twips allows one pixel of rounding when the placement is handed over.
    EXPECT_NEAR(gWindow_Position_Twips(simple).x(), place.x(), 15);
    EXPECT_NEAR(gWindow_Position_Twips(simple).y(), place.y(), 15);
    EXPECT_NEAR(gOuter_Twips(simple).width(), size.width(), 15);
    EXPECT_NEAR(gOuter_Twips(simple).height(), size.height(), 15);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(gsData_Folder + "/Colors_WEB_01.txt")));
    EXPECT_TRUE(fake.errors.empty());
}

} // namespace
} // namespace ty
