// The simple attempt board: its own fill, the hold of a finished lift, the decision frame, the
// flag beside the clock, the pointer over the start number, the layout and its eight colours.

#include "attempt_boards/frm_attempt_board_small.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <cmath>
#include <gtest/gtest.h>

#include "attempt_boards/board_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/board_roles.h"
#include "shell/clock_setting.h"
#include "shell/color_exchange.h"
#include "shell/display_push.h"
#include "shell/frm_admin.h"
#include "shell/frm_color_adjust.h"
#include "shell/frm_timers.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"

namespace ty {
namespace {

// Checks the simple attempt board by filling engine and shell globals, triggering the board, and
// reading back its labels, geometry and colours. The fill tests set a group, run the board's own
// fill or the general push, and compare six labels joined with bars, so one string shows both
// wrong text and text in the wrong label. Because the board reads shared state only when a call
// makes it do so, each test sets the globals first and triggers second. The end of the hold and
// the pointer moves come from direct calls and synthetic events instead of waiting for a timer or
// a user.
class SimpleAttemptBoard : public test::BoardTest {
protected:
    static std::string text(QLabel* l) { return l->text().toStdString(); }
    static QRectF geo(QWidget* w) { return gTwips_Geometry(w); }
    static std::string board_text(frmAttemptBoardSmall* w) {
        return text(w->lblStartNumber) + "|" + text(w->lblFamilyName) + "|" + text(w->lblGivenName) + "|" +
               text(w->lblTeamName) + "|" + text(w->lblAttempt) + "|" + text(w->lblWeight);
    }
};

// Status 5 makes the board take the CJ fields: attempt 2 becomes "2nd" and 145 becomes "145 kg".
// The second row only has to be in the group; nothing of it may reach this board.
TEST_F(SimpleAttemptBoard, APushShowsTheAthleteUpWithOrdinalAndKilograms) {
    frmAttemptBoardSmall* w = gStart_Simple(1);
    AthleteRecord a = gAthlete(21, "ROSSI");
    a.sGiven_Name = "Marco Luigi";
    a.sTeam = "Italy";
    a.iCJ_Next_Attempt = 2;
    a.sngCJ_Requested_Weight = 145;
    gSet_Group({a, gAthlete(4, "NEXT")}, 5);
    gCopy_Current_to_Display(1, false);
    EXPECT_EQ(board_text(w), "21|ROSSI|Marco Luigi|Italy|2nd|145 kg");
    gSave_Picture(w, "frmAttemptBoardSmall");
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(SimpleAttemptBoard, APushDuringTheHoldChangesNothingUntilTheHoldEnds) {
    frmAttemptBoardSmall* w = gStart_Simple(2);
    gSet_Group({gAthlete(1, "FIRST"), gAthlete(2, "SECOND")}, 2);
    w->gCopy_Current_to_ATS();
    // From here the hold is running, so both ways of filling the board, the general push and the
    // board's own method, must leave FIRST in place.
    gStart_Delay_Timer();
    gSet_Group({gAthlete(2, "SECOND")}, 2);
    gCopy_Current_to_Display(2, true);
    w->gCopy_Current_to_ATS();
    EXPECT_EQ(text(w->lblFamilyName), "FIRST");
    // Calling the timer's handler directly ends the hold at once. No push follows it, so the
    // change to SECOND proves that the handler refills the board by itself.
    gfrmTimers().tmrBoard_Change_Delay_Timer();
    EXPECT_EQ(text(w->lblFamilyName), "SECOND");
}

TEST_F(SimpleAttemptBoard, OutsideTheLiftsTheAttemptAndWeightStayEmpty) {
    frmAttemptBoardSmall* w = gStart_Simple(1);
    // Neither 0 nor 6 is a lift, so the last two of the six fields are empty and the string ends
    // in two bars, without even the unit "kg".
    for (int16_t iStatus : {0, 6}) {
        gSet_Group({gAthlete(1, "A")}, iStatus);
        w->gCopy_Current_to_ATS();
        EXPECT_EQ(board_text(w), "1|A|Given A|Team A||") << iStatus;
    }
    AthleteRecord a = gAthlete(1, "A");
    // During a lift, attempt 0 gives no ordinal and weight 0 gives no number, but the unit stays.
    // The tail therefore reads "|" + "" + "|" + " kg", which differs from the tail outside the
    // lifts.
    a.sngSN_Requested_Weight = 0;
    a.iSN_Next_Attempt = 0;
    gSet_Group({a}, 2);
    w->gCopy_Current_to_ATS();
    EXPECT_EQ(board_text(w), "1|A|Given A|Team A|| kg");
}

TEST_F(SimpleAttemptBoard, AFinishedGroupEmptiesTheBoardWhileTheClockGoesOn) {
    gWrite_Jpeg("N1.jpg", 30, 20);
    frmAttemptBoardSmall* w = gStart_Simple(1);
    gSet_Group({gAthlete(1, "A")}, 5);
    w->gCopy_Current_to_ATS();
    const double dClock_Width = geo(w->lblClock).width();
    // The clock must already be narrowed by the flag here. If the flag had not loaded, the later
    // check for an unchanged width would pass without testing anything.
    ASSERT_LT(dClock_Width, 16080);
    // A third CJ result on the first row, under status 5, is what marks the group as finished; the
    // status itself does not change.
    gCURRENT[0].sngCJ_Result_3 = 150;
    w->gCopy_Current_to_ATS();
    EXPECT_EQ(board_text(w), "|||||");
    // The flag box stays visible but loses its picture. Since the box still takes up its space,
    // the clock must not widen again.
    EXPECT_TRUE(w->mFlag.picFlag->isVisibleTo(w));
    EXPECT_TRUE(w->mFlag.picFlag->gPicture().isNull());
    EXPECT_EQ(geo(w->lblClock).width(), dClock_Width); // the clock keeps its width
    giClock_Minutes = 0;
    giClock_Seconds = 42;
    // The clock is updated on its own path, so the emptied board still has to show the new time,
    // with the minutes unpadded.
    gUpdate_My_Time_Displays();
    EXPECT_EQ(text(w->lblClock), "0:42");
}

TEST_F(SimpleAttemptBoard, TheDecisionFrameShowsAsAWholeWithTheColoursAlreadyInPlace) {
    frmAttemptBoardSmall* w = gStart_Simple(1);
    auto circles = [&] {
        std::string s;
        // Colours hold red in the lowest byte, so 0xFF is red and 0xFFFFFF is white. A "?" in the
        // result points to a circle that has neither decision colour.
        for (ShapeCircle* c : w->shpRef)
            s += c->glFill_Color() == 0xFFFFFF ? "W" : c->glFill_Color() == 0xFF ? "R" : "?";
        return s;
    };
    EXPECT_FALSE(w->fraDecision->isVisibleTo(w));
    // A decision of 1 is white and 2 is red, so {2, 1, 2} reads "RWR". With the lights off the
    // circles are coloured already, but the frame around them stays hidden.
    giReferee_Decision = {2, 1, 2};
    gbDecision_Lights_On = false;
    gUpdate_My_Decision_Displays();
    EXPECT_EQ(circles(), "RWR");
    EXPECT_FALSE(w->fraDecision->isVisibleTo(w));
    // Zeros leave the circles as they were. Switching the lights on therefore reveals the earlier
    // "RWR", which shows that colouring and showing are separate steps.
    giReferee_Decision = {0, 0, 0};
    gbDecision_Lights_On = true;
    gUpdate_My_Decision_Displays();
    EXPECT_TRUE(w->fraDecision->isVisibleTo(w));
    EXPECT_EQ(circles(), "RWR");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(w->shpRef[i]->isVisibleTo(w) && w->lblRefNumber[i]->isVisibleTo(w));
    EXPECT_EQ(text(w->lblRefNumber[0]) + text(w->lblRefNumber[1]) + text(w->lblRefNumber[2]), "123");
    EXPECT_EQ(w->fraDecision->title(), "Referee Decision");
    gSave_Picture(w, "frmAttemptBoardSmall_decision");
    // Clearing hides the frame although gbDecision_Lights_On is still true.
    w->gClear_Board();
    EXPECT_FALSE(w->fraDecision->isVisibleTo(w));
}

TEST_F(SimpleAttemptBoard, AFlagFillsTheTopRightCornerAndNarrowsTheClock) {
    frmAttemptBoardSmall* w = gStart_Simple(1);
    // 30 by 20 pixels gives the aspect 1.5. The flag takes the clock row's height of 3000, so it
    // is 3000 * 1.5 = 4500 wide and starts at 16080 - 4500 = 11580, which is also the width left
    // for both clock labels.
    gWrite_Gif("N1.gif", 30, 20);
    gSet_Group({gAthlete(1, "A")}, 2);
    w->gCopy_Current_to_ATS();
    EXPECT_FLOAT_EQ(w->gsngFlag_Aspect(), 1.5f);
    EXPECT_EQ(geo(w->mFlag.picFlag), QRectF(16080 - 4500, 0, 4500, 3000));
    EXPECT_EQ(geo(w->lblClock).width(), 16080 - 4500);
    EXPECT_EQ(geo(w->lblInitialClock).width(), 16080 - 4500);
    // Applying the size again must start from the design width. Subtracting the flag from the
    // already narrowed clock would give 11580 - 4500 = 7080.
    w->gAdjust_Display_Size_Parameters();
    EXPECT_EQ(geo(w->mFlag.picFlag), QRectF(16080 - 4500, 0, 4500, 3000));
    EXPECT_EQ(geo(w->lblClock).width(), 16080 - 4500);
    gSave_Picture(w, "frmAttemptBoardSmall_flag");
    // Without a flag the clock spans the window again.
    gSet_Group({gAthlete(2, "B")}, 2);
    w->gCopy_Current_to_ATS();
    EXPECT_FALSE(w->mFlag.picFlag->isVisibleTo(w));
    EXPECT_EQ(geo(w->lblClock).width(), 16080);
    EXPECT_EQ(geo(w->lblInitialClock).width(), 16080);
    w->gAdjust_Display_Size_Parameters();
    EXPECT_EQ(geo(w->lblClock).width(), 16080);
}

TEST_F(SimpleAttemptBoard, AFileThatIsNoPictureIsReportedUnderThisWindowsName) {
    frmAttemptBoardSmall* w = gStart_Simple(1);
    // The text starts with a GIF signature but holds no image, so the file is found and then fails
    // to load.
    gWrite_Text(gsFlags() + "N1.gif", "GIF89a but nothing more");
    gSet_Group({gAthlete(1, "A")}, 2);
    w->gCopy_Current_to_ATS();
    // This is an ASSERT because the next check indexes the first error. One failed load must be
    // reported once, and the labels must still be filled.
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0],
              "ERROR in procedure frmAttemptBoardSmall: gLoad_Flag|Error number 481: Invalid picture");
    EXPECT_EQ(text(w->lblTeamName), "Team A");
    EXPECT_EQ(w->gsngFlag_Aspect(), 0);
}

TEST_F(SimpleAttemptBoard, ThePointerInTheStartNumbersCornerBringsUpTheMenuButton) {
    frmAttemptBoardSmall* w = gStart_Simple(1);
    auto move_over = [](QWidget* element, int X, int Y) {
        // The position is relative to the receiving label and no button is held, as in a plain
        // hover. sendEvent delivers the event before it returns, so the result can be checked on
        // the next line.
        QMouseEvent move(QEvent::MouseMove, QPointF(X, Y), QPointF(), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(element, &move);
    };
    move_over(w->lblStartNumber, 10, 10);
    EXPECT_TRUE(w->cmdMenu->isVisibleTo(w));
    EXPECT_EQ(geo(w->cmdMenu).topLeft(), QPointF(20, 20)); // at the window's corner, not the label's
    for (QLabel* l : {w->lblFamilyName, w->lblGivenName, w->lblTeamName}) {
        // The button is brought up again in every round, because the move over the previous label
        // has hidden it. Without this, the later rounds would find it hidden whatever their label
        // did.
        move_over(w->lblStartNumber, 10, 10);
        move_over(l, 10, 10);
        EXPECT_FALSE(w->cmdMenu->isVisibleTo(w)) << l->objectName().toStdString();
    }
    move_over(w->lblStartNumber, 120, 10); // beyond the button's width
    EXPECT_FALSE(w->cmdMenu->isVisibleTo(w));
}

TEST_F(SimpleAttemptBoard, TheDesignLayoutAtScreenFactor1) {
    frmAttemptBoardSmall* w = gStart_Simple(1);
    struct Case {
        QWidget* control;
        QRectF r;
        double dFont;
    };
    // Positions are in twips relative to the parent, so the circle and number are measured inside
    // the decision frame: both have their middle at 7695 (6345 + 1350 and 6885 + 810). A font size
    // of 0 means that the font is not checked.
    const Case cases[] = {
        {w->lblClock, {0, 0, 16080, 3000}, 144},
        {w->lblInitialClock, {0, 2100, 16080, 900}, 36},
        {w->lblWeight, {5400, 3000, 11040, 3000}, 111.75},
        {w->lblGivenName, {3300, 7500, 13020, 1500}, 63.75},
        {w->lblTeamName, {0, 9450, 16080, 1500}, 48},
        {w->fraDecision, {3381, 2001, 9315, 3645}, 27.75},
        {w->shpRef[2], {6345, 675, 2700, 2700}, 0},
        {w->lblRefNumber[2], {6885, 1200, 1620, 1620}, 63.75},
        {w->lblActivate, {0, 0, 1575, 735}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geo(c.control), c.r) << c.control->objectName().toStdString();
        if (c.dFont > 0) {
            EXPECT_DOUBLE_EQ(c.control->font().pointSizeF(), c.dFont)
                << c.control->objectName().toStdString();
        }
    }
    EXPECT_TRUE(w->lblInitialClock->alignment() & Qt::AlignRight);
    EXPECT_TRUE(w->lblFamilyName->alignment() & Qt::AlignLeft);
    EXPECT_FALSE(w->lblWeight->autoFillBackground());
    EXPECT_TRUE(w->lblClock->autoFillBackground());
}

TEST_F(SimpleAttemptBoard, TheSmallestWindowIsFourTenthsOfTheScreen) {
    // At 15 twips a pixel this screen is 25200 by 15750 twips, and four tenths of that is 10080 by
    // 6300. The width of 20000 is above its limit and stays; the height of 2000 is raised to 6300.
    gSet_Screen_Size_Pixels(QSize(1680, 1050));
    frmAttemptBoardSmall* w = gStart_Simple(1);
    gSet_Outer_Twips(w, QSizeF(20000, 2000)); // only the height is too small
    // The resize has to pass through the event loop before the sizes are read. The tolerance of 15
    // twips is one pixel.
    QCoreApplication::processEvents();
    EXPECT_NEAR(gOuter_Twips(w).width(), 20000, 15);
    EXPECT_NEAR(gOuter_Twips(w).height(), 6300, 15);
    // A show request puts the major stack on the top edge.
    w->gMsg_Update_Display(13, "", false);
    EXPECT_EQ(geo(w->mBanners.fraMsgMajor).top(), 0);
    // The banners follow the window: the strip on the bottom edge, the stack centred.
    w->gAdjust_Display_Size_Parameters();
    const QRectF strip = geo(w->mBanners.fraMsgMinor);
    EXPECT_NEAR(strip.top() + strip.height(), gInner_Twips(w).height(), 1);
    const QRectF stack = geo(w->mBanners.fraMsgMajor);
    const QSizeF inner = gInner_Twips(w);
    // The stack scales each direction separately from its design size of 10800 by 990 in a 16080
    // by 10950 window. Its centring, however, uses the outer height, including the window frame.
    EXPECT_NEAR(stack.width(), 10800 * inner.width() / 16080.0, 1);
    EXPECT_NEAR(stack.height(), 990 * inner.height() / 10950.0, 1);
    EXPECT_NEAR(stack.top(), std::floor((gOuter_Twips(w).height() - stack.height()) / 2), 1);
    // Until the next show or hide request, which puts it back on the top edge.
    w->gMsg_Update_Display(25, "", false);
    EXPECT_EQ(geo(w->mBanners.fraMsgMajor).top(), 0);
    // Banner 13 is still shown, so adding 25 makes two rows and doubles the height measured for
    // one.
    EXPECT_NEAR(geo(w->mBanners.fraMsgMajor).height(), 2 * stack.height(), 1);
    w->gMsg_Update_Display(25, "", true);
    // This centres the stack again, so that the hide request below has a position to change.
    w->gAdjust_Display_Size_Parameters();
    EXPECT_GT(geo(w->mBanners.fraMsgMajor).top(), 0);
    w->gMsg_Update_Display(25, "", true); // a hide request for a hidden banner moves the stack too
    EXPECT_EQ(geo(w->mBanners.fraMsgMajor).top(), 0);
}

TEST_F(SimpleAttemptBoard, TheDefaultColoursWriteEightLinesThatReadBackTheSame) {
    frmAttemptBoardSmall* w = gStart_Simple(0);
    EXPECT_EQ(glBack_Color(w), 0x800000);
    EXPECT_EQ(glBack_Color(w->lblClock), 0xFFFFFF);
    EXPECT_EQ(glText_Color(w->lblClock), 0x0);
    EXPECT_EQ(glText_Color(w->lblTeamName), 0xC0FFFF);
    EXPECT_EQ(glText_Color(w->lblFamilyName), 0xFFFF);
    w->gWrite_Color_File();
    const std::string sPath = gsData_Folder + "/Colors_ATS_00.txt";
    // Line n of the file holds colour n, so this order is the file format and a new colour cannot
    // be put in the middle without shifting older files.
    EXPECT_EQ(
        gsRead_Text(sPath),
        "&H800000&\r\n&H404040&\r\n&HFFFFFF&\r\n&HFFFF&\r\n&HC0FFFF&\r\n&HFFFFFF&\r\n&HFFFFFF&\r\n&H0&\r\n");
    // The second line lacks the closing ampersand and still reads as 0xFFFF. The empty third line
    // ends the reading: colours 3 to 8 keep their defaults, and the "&H0&" after it does not
    // become colour 4.
    gWrite_Text(gsData_Folder + "/Colors_ATS_01.txt", "&H123456&\r\n&HFFFF\r\n\r\n&H0&\r\n");
    frmAttemptBoardSmall* other = gStart_Simple(1);
    const std::vector<int32_t> expected{0x123456, 0xFFFF,   0xFFFFFF, 0xFFFF,
                                        0xC0FFFF, 0xFFFFFF, 0xFFFFFF, 0x0};
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(other->glColor(i), expected[static_cast<size_t>(i - 1)]) << i;
}

TEST_F(SimpleAttemptBoard, TheFiveColourItemsWeightBeforeAttempt) {
    frmAttemptBoardSmall* w = gStart_Simple(1);
    w->mActivate_ColorAdjust_Form();
    EXPECT_EQ(gsColor_Element_Names,
              (std::vector<std::string>{"", "Athlete", "Team", "Weight", "Attempt", "Clock"}));
    EXPECT_EQ(glColor_Text, 0xFFFF);
    EXPECT_EQ(glColor_Text_Default, 0xFFFF);
    EXPECT_EQ(glColor_Background, 0x404040);
    EXPECT_EQ(glColor_Background_Default, 0x404040);
    // The item number and the colour number cross over here: item 3, Weight, is colour 7 and item
    // 4, Attempt, is colour 6. Setting two different text colours would expose a swap.
    giColor_Element = 3;
    glColor_Text = 0x0000AA;
    glColor_Background = 0x404040;
    w->gUpdate_Control_Color();
    giColor_Element = 4;
    glColor_Text = 0x00BB00;
    glColor_Background = 0x404040;
    w->gUpdate_Control_Color();
    EXPECT_EQ(glText_Color(w->lblWeight), 0x0000AA);
    EXPECT_EQ(w->glColor(7), 0x0000AA);
    EXPECT_EQ(glText_Color(w->lblAttempt), 0x00BB00);
    EXPECT_EQ(w->glColor(6), 0x00BB00);
    // Items 1 to 4 share one background.
    giColor_Element = 2;
    // Selecting loads the item's present colours into the shared globals. The update writes text
    // and background together, so without this step Team would take over the green text left from
    // Attempt.
    w->gSelect_Control_for_Color_Adjustment();
    glColor_Background = 0x555555;
    w->gUpdate_Control_Color();
    giColor_Element = 1;
    w->gSelect_Control_for_Color_Adjustment();
    EXPECT_EQ(glColor_Background, 0x555555);
    giColor_Element = 5;
    w->gSelect_Control_for_Color_Adjustment();
    EXPECT_EQ(glColor_Text, 0x0);
    EXPECT_EQ(glColor_Background, 0xFFFFFF);
    // An item outside 1 to 5 selects nothing.
    giColor_Element = 6;
    glColor_Text = 0x777777;
    w->gSelect_Control_for_Color_Adjustment();
    EXPECT_EQ(glColor_Text, 0x777777);
}

TEST_F(SimpleAttemptBoard, ClosingAPrimaryBoardDeletesTheColourFileItsStopJustWrote) {
    // The variable and giMy_Task outlive the test, so both are put back at the end. The checks are
    // EXPECTs, which let the test run on to that cleanup even when one fails.
    qputenv("TYFOLDER", data.path().toLocal8Bit());
    mFind_Admin_Folder();
    giMy_Task = 5;
    frmAttemptBoardSmall* w = gStart_Simple(0);
    giTask_Window_Count = 1;
    const std::string sPath = gsData_Folder + "/Colors_ATS_00.txt";
    // The checks after closing read only globals and the file system, not w, since the window may
    // no longer exist once the deletes are processed.
    w->close();
    gProcess_Deletes();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(sPath)));
    EXPECT_EQ(giTask_Numbers[0], -1);
    EXPECT_TRUE(gfrmAdmin().isVisible()); // back at the station selection
    EXPECT_TRUE(fake.errors.empty());
    giMy_Task = -1;
    qunsetenv("TYFOLDER");
}

TEST_F(SimpleAttemptBoard, APrimaryBoardInItsFullLook) {
    gWrite_Jpeg("ITA.jpg", 60, 40, Qt::darkGreen);
    frmAttemptBoardSmall* w = gStart_Simple(0);
    AthleteRecord a = gAthlete(21, "ROSSI");
    a.sGiven_Name = "Marco";
    a.sTeam = "Italy";
    a.sNation = "ITA";
    a.iSN_Next_Attempt = 3;
    a.sngSN_Requested_Weight = 117;
    gSet_Group({a}, 2);
    w->gCopy_Current_to_ATS();
    w->gMsg_Update_Display(11, "", true);
    w->gMsg_Update_Display(3, "", false);
    bool bMovement = true, bBlink = false;
    // bMovement has to start as true to enter the loop and is lowered before each call; gScroll
    // raises it while something still moves. The picture is thus taken only once the strip has
    // come to rest.
    while (bMovement) {
        bMovement = false;
        w->gScroll(bMovement, bBlink);
    }
    gSave_Picture(w, "frmAttemptBoardSmall_full");
    EXPECT_TRUE(w->mBanners.fraMsgMinor->isVisibleTo(w));
}

} // namespace
} // namespace ty
