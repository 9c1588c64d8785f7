/*
 * Starts the clock window as a primary or an extra window and checks its time, colours, menu,
 * decision circles and banners. A primary clock takes slot 0 and begins as a network client; the
 * first extra one lands in slot 1, and tests that need no client call gBe_Master before they open
 * it. State reaches the window through globals: a test sets the clock, decision or colour
 * variables and then calls the push or update method that carries them into the controls. Where
 * one slot is used twice, the first window is ended and gProcess_Deletes run before the next one
 * starts.
 */
#include "displays/frm_clock_display.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/twips.h"
#include "shell/board_roles.h"
#include "shell/clock_setting.h"
#include "shell/color_exchange.h"
#include "shell/display_push.h"
#include "shell/frm_color_adjust.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "small_display_fixture.h"

namespace ty {
namespace {

class ClockDisplay : public test::SmallDisplayTest {
protected:
    // 8 is the task number of the clock; the flag asks for an extra window instead of the primary
    // one.
    frmClockDisplay* start_extra() { return gStart<frmClockDisplay>(8, true); }
    frmClockDisplay* start_primary() { return gStart<frmClockDisplay>(8, false); }
    std::string file(int iSlot) const {
        // The slot must be a single digit, because the 0 before it is fixed.
        return gsFolder() + "/Colors_CLK_0" + std::to_string(iSlot) + ".txt";
    }

    // Counts the steps that still moved something; the call that reports no movement is not
    // counted. A strip that never comes to rest gives 100, so a test cannot hang here.
    static int scroll_until_still(frmClockDisplay* w) {
        for (int i = 1; i <= 100; ++i) {
            // Both flags start false on each pass, so a true from the step before cannot be taken
            // for new movement.
            bool bMovement = false, bBlink = false;
            w->gScroll(bMovement, bBlink);
            if (!bMovement)
                return i - 1;
        }
        return 100;
    }
};

TEST_F(ClockDisplay, PrimaryRoleOpensMaximisedWithNoConnectionCentred) {
    frmClockDisplay* w = start_primary();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Competition Clock");
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(gsTask_Codes[0], "CLK");
    const std::vector<std::string> expected{"gCLIENT_Begin_Network_Operation", "gLoad_USB_Device_Window",
                                            "gActivate_Restore_Offer", "gCLIENT_Transmit_ID"};
    EXPECT_EQ(steps, expected);
    QLabel* l11 = w->mBanners.lblMsgMajor[0];
    EXPECT_TRUE(l11->isVisibleTo(w));
    EXPECT_EQ(l11->text(), "No Connection to TallyMaster");
    // The strip knows only number 3. The numbers below belong to the stack, where the place in the
    // list is the index of the label: 13 comes third and is lblMsgMajor[2].
    EXPECT_EQ(w->mBanners.giMsg_Numbers(), std::vector<int16_t>{3});
    const std::vector<int16_t> major{11, 12, 13, 14, 16, 15, 24, 25};
    EXPECT_EQ(w->mBanners.giMsgMajor_Numbers(), major);
}

TEST_F(ClockDisplay, ALaunchedClockKeepsTheCornerOfTheCentredDesignWindowAtThreeFifths) {
    gBe_Master();
    frmClockDisplay* w = start_extra();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->giTask_Slot(), 1);
    // Centred at its design size (980 x 603 pixels on a 1680 x 1050 screen), then reduced.
    const QPointF corner = gWindow_Position_Twips(w);
    // The difference between outer and inner size is the border, which counts in the centring:
    // without one the left edge would be at (25200 - 14700) / 2 = 5250 twips.
    const QSizeF frame = gOuter_Twips(w) - gInner_Twips(w);
    EXPECT_NEAR(corner.x(), (1680 * 15 - (14700 + frame.width())) / 2, 15);
    EXPECT_NEAR(corner.y(), (1050 * 15 - (9045 + frame.height())) / 2, 15);
    // Three fifths of the screen are 15120 by 9450 twips; the tolerance of 15 is one pixel.
    EXPECT_NEAR(gOuter_Twips(w).width(), 1680 * 15 * 3 / 5, 15);
    EXPECT_NEAR(gOuter_Twips(w).height(), 1050 * 15 * 3 / 5, 15);
    // On the master the master is never missing.
    EXPECT_FALSE(w->mBanners.fraMsgMajor->isVisible());
    // On the master the strip's list holds -1 where a primary clock has 3.
    EXPECT_EQ(w->mBanners.giMsg_Numbers(), std::vector<int16_t>{-1});
}

TEST_F(ClockDisplay, CaptionsOfTheClock) {
    gBe_Master();
    frmClockDisplay* w = start_extra();
    EXPECT_EQ(w->lblClock->text(), "1:00");
    EXPECT_EQ(w->lblInitialClock->text(), "1:00");
    struct Case {
        int16_t iMinutes, iSeconds, iSet_Minutes, iSet_Seconds;
        const char* sTime;
        const char* sSet;
    };
    // Minutes are not padded and seconds have two digits. The order of the cases matters: the last
    // one leaves 0:00 and 2:00 in the globals for the clock opened after the loop.
    for (const Case& c : {Case{1, 0, 1, 0, "1:00", "1:00"}, Case{0, 5, 1, 0, "0:05", "1:00"},
                          Case{10, 0, 10, 0, "10:00", "10:00"}, Case{0, 0, 2, 0, "0:00", "2:00"}}) {
        giClock_Minutes = c.iMinutes;
        giClock_Seconds = c.iSeconds;
        giClock_Set_Minutes = c.iSet_Minutes;
        giClock_Set_Seconds = c.iSet_Seconds;
        gUpdate_My_Time_Displays();
        EXPECT_EQ(w->lblClock->text().toStdString(), c.sTime);
        EXPECT_EQ(w->lblInitialClock->text().toStdString(), c.sSet);
    }
    // A clock opened later starts with the time there is.
    frmClockDisplay* later = start_extra();
    EXPECT_EQ(later->lblClock->text(), "0:00");
    EXPECT_EQ(later->lblInitialClock->text(), "2:00");
}

TEST_F(ClockDisplay, DigitsFollowTheWindowAndItStaysAtLeastThreeTenthsOfTheScreen) {
    gBe_Master();
    frmClockDisplay* w = start_extra();
    const double dNominal_Font = 350.25; // screen factor 1
    gSet_Inner_Twips(w, QSizeF(20000, 9000));
    // At the design size of 14700 by 9045 twips sx is about 1.36 and sy about 0.995, so the height
    // limits the font: 350.25 becomes about 348.5 points. The label itself stretches by each
    // factor in its own direction.
    const double sx = 20000.0 / w->gScaling().mlNominal_ScaleWidth;
    const double sy = 9000.0 / w->gScaling().mlNominal_ScaleHeight;
    EXPECT_NEAR(w->lblClock->font().pointSizeF(), dNominal_Font * std::min(sx, sy), 0.5);
    const QRectF clock = gTwips_Geometry(w->lblClock);
    EXPECT_NEAR(clock.width(), 20000, 15);
    EXPECT_NEAR(clock.height(), 9000 * 9000.0 / 9045, 15);
    EXPECT_NEAR(gTwips_Geometry(w->lblInitialClock).left(), 13400 * sx, 15);
    // 2000 twips lie below the minimum in both directions, so the window ends up at 7560 by 4725
    // twips.
    gSet_Outer_Twips(w, QSizeF(2000, 2000));
    EXPECT_NEAR(gOuter_Twips(w).width(), 1680 * 15 * 0.3, 15);
    EXPECT_NEAR(gOuter_Twips(w).height(), 1050 * 15 * 0.3, 15);
    EXPECT_TRUE(fake.errors.empty());
    gSave_Picture(w, "clock_display_small");
}

TEST_F(ClockDisplay, ColoursComeFromTheSlotsFile) {
    gBe_Master();
    struct Case {
        const char* sFile;
        int32_t lBack, lText;
    };
    // The first line is the background and the second the text, and the closing ampersand may be
    // missing. An empty first line leaves both colours at their defaults even when the second line
    // is good; a missing second line leaves only the text at its default; a third line is ignored.
    const Case cases[] = {
        {nullptr, 0xFFFFFF, 0x000000},
        {"&HFF0000&\r\n&HFFFF&\r\n", 0xFF0000, 0x00FFFF},
        {"&HFF0000\r\n&HFFFF\r\n", 0xFF0000, 0x00FFFF},
        {"\r\n&HFFFF&\r\n", 0xFFFFFF, 0x000000},
        {"&H404040&\r\n", 0x404040, 0x000000},
        {"&H80&\r\n&HC0C0C0&\r\n&HFF&\r\n", 0x000080, 0xC0C0C0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sFile ? c.sFile : "(no file)");
        // A stop by the shell keeps the file, so the one of the case before must go first. On the
        // first pass there is nothing to remove, and the result is ignored.
        std::remove(file(1).c_str());
        if (c.sFile)
            gWrite_File(file(1), c.sFile);
        frmClockDisplay* w = start_extra();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->glBackground_Color(), c.lBack);
        EXPECT_EQ(w->glText_Color(), c.lText);
        EXPECT_EQ(glBack_Color(w), c.lBack);
        EXPECT_EQ(glBack_Color(w->lblClock), c.lBack);
        EXPECT_EQ(glText_Color(w->lblClock), c.lText);
        EXPECT_EQ(glBack_Color(w->lblInitialClock), c.lBack);
        EXPECT_EQ(glText_Color(w->lblInitialClock), c.lText);
        // Frees slot 1, so that the next case starts there again and reads the same file name.
        gStop_ClockDisplay(1);
        gProcess_Deletes();
    }
    // Even the files with an empty or a missing line are taken without an error message.
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(ClockDisplay, TheColourDialogChangesBothColoursAndTheFileKeepsThem) {
    gBe_Master();
    frmClockDisplay* w = start_extra();
    w->gExecute_Menu_Selection("Adjust Window Colors");
    // Elements count from 1: entry 0 is an empty filler, and the clock's only element is number 1.
    EXPECT_EQ(gsColor_Element_Names, (std::vector<std::string>{"", "Clock"}));
    EXPECT_EQ(giColor_Element, 1);
    EXPECT_EQ(glColor_Text, 0x000000);
    EXPECT_EQ(glColor_Background, 0xFFFFFF);
    EXPECT_EQ(glColor_Text_Default, 0x000000);
    EXPECT_EQ(glColor_Background_Default, 0xFFFFFF);
    EXPECT_EQ(gfrmColorAdjust().gOwner(), w);
    EXPECT_TRUE(gfrmColorAdjust().isVisible());

    // The choice is handed over in these globals; gUpdate_Control_Color takes them for the element
    // named by giColor_Element and repaints the controls.
    glColor_Text = 0x00FFFF;
    glColor_Background = 0x800000;
    w->gUpdate_Control_Color();
    EXPECT_EQ(glText_Color(w->lblClock), 0x00FFFF);
    EXPECT_EQ(glBack_Color(w->lblClock), 0x800000);
    EXPECT_EQ(glBack_Color(w), 0x800000);
    // The decision frame keeps its black and white.
    EXPECT_EQ(glBack_Color(w->fraDecision), 0x000000);
    EXPECT_EQ(glText_Color(w->fraDecision), 0xFFFFFF);
    w->gWrite_Color_File();
    // The background comes first, and the hex digits have no leading zeros: 0x00FFFF is written as
    // &HFFFF&.
    EXPECT_EQ(gsRead_File(file(1)), "&H800000&\r\n&HFFFF&\r\n");

    // "Monitor" and "Projector" both give white and black.
    for (bool bProjector : {false, true}) {
        w->gSet_Color_Variables_to_Default_Values(bProjector);
        w->gSet_Display_Colors();
        EXPECT_EQ(glBack_Color(w->lblClock), 0xFFFFFF);
        EXPECT_EQ(glText_Color(w->lblClock), 0x000000);
    }
    // Another element number stores nothing.
    giColor_Element = 2;
    glColor_Text = 0x123456;
    w->gUpdate_Control_Color();
    EXPECT_EQ(w->glText_Color(), 0x000000);

    // The next clock in that slot reads the file.
    gStop_ClockDisplay(1);
    gProcess_Deletes();
    // The default colours set above were not written, and the stop of an extra clock leaves the
    // file as it is, so the colours chosen earlier come back.
    frmClockDisplay* next = start_extra();
    EXPECT_EQ(next->glBackground_Color(), 0x800000);
    EXPECT_EQ(next->glText_Color(), 0x00FFFF);
}

TEST_F(ClockDisplay, TheCloseBoxDeletesTheColourFileAStopByTheShellKeepsIt) {
    gBe_Master();
    frmClockDisplay* w = start_extra();
    w->gWrite_Color_File();
    ASSERT_TRUE(gbExists(file(1)));
    // Stopped by the shell (the role's stop shuts extra windows down): the file stays.
    w->gDeactivate();
    gProcess_Deletes();
    EXPECT_TRUE(gbExists(file(1)));
    EXPECT_EQ(giTask_Numbers[1], -1);
    // Closed by the operator: the slot is freed and the file goes.
    w = start_extra();
    // This clock took the freed slot 1, where the file kept by the stop still lies, so its absence
    // afterwards is the work of the close.
    w->close();
    gProcess_Deletes();
    EXPECT_EQ(giTask_Numbers[1], -1);
    EXPECT_FALSE(gbExists(file(1)));
}

TEST_F(ClockDisplay, ClosingThePrimaryClockDeletesTheFileItsStopHasJustWritten) {
    frmClockDisplay* w = start_primary();
    // Closing a primary clock also ends its network role, which the recorded step checked at the
    // end shows.
    w->close();
    gProcess_Deletes();
    EXPECT_EQ(giTask_Numbers[0], -1);
    EXPECT_FALSE(gbExists(file(0)));
    EXPECT_NE(std::find(steps.begin(), steps.end(), "gCLIENT_Deactivate_Network"), steps.end());
}

TEST_F(ClockDisplay, ChangingTheSlotToAnotherBoardKeepsTheFile) {
    gBe_Master();
    frmClockDisplay* w = start_extra();
    w->gWrite_Color_File();
    w->gExecute_Menu_Selection("Change to New Task");
    // The selection does not change the task yet: it replaces the menu with a list of tasks that
    // leaves out the window's own.
    const std::vector<std::string> change = gsMenu_Captions();
    EXPECT_EQ(std::count(change.begin(), change.end(), "Display Clock"), 0);
    EXPECT_EQ(change.size(), 7u);
    w->gExecute_Menu_Selection("Decision Lights Board");
    gProcess_Deletes();
    EXPECT_EQ(giTask_Numbers[1], 9);
    // The new board sits in the same slot, but its option file carries DLB instead of CLK in its
    // name, so the two do not clash.
    EXPECT_TRUE(gbExists(file(1)));
}

TEST_F(ClockDisplay, DecisionCircles) {
    gBe_Master();
    frmClockDisplay* w = start_extra();
    EXPECT_FALSE(w->fraDecision->isVisible());
    // 1 fills a circle white and 2 fills it red; colours hold red in the lowest byte.
    giReferee_Decision = {1, 2, 1};
    gbDecision_Lights_On = true;
    gUpdate_My_Decision_Displays();
    EXPECT_TRUE(w->fraDecision->isVisible());
    EXPECT_EQ(w->shpRef[0]->glFill_Color(), 0xFFFFFF);
    EXPECT_EQ(w->shpRef[1]->glFill_Color(), 0x0000FF);
    EXPECT_EQ(w->shpRef[2]->glFill_Color(), 0xFFFFFF);
    for (QLabel* l : w->lblRefNumber)
        EXPECT_TRUE(l->isVisible());
    gSave_Picture(w, "clock_display_decisions");
    // The lights go off: the frame hides and the circles keep their colours.
    giReferee_Decision = {0, 0, 0};
    gbDecision_Lights_On = false;
    gUpdate_My_Decision_Displays();
    EXPECT_FALSE(w->fraDecision->isVisible());
    EXPECT_EQ(w->shpRef[1]->glFill_Color(), 0x0000FF);
    // A 0 does not repaint its circle: the middle one is red only because it kept that colour from
    // the 2 of the first round.
    giReferee_Decision = {2, 0, 2};
    gbDecision_Lights_On = true;
    gUpdate_My_Decision_Displays();
    EXPECT_EQ(w->shpRef[0]->glFill_Color(), 0x0000FF);
    EXPECT_EQ(w->shpRef[1]->glFill_Color(), 0x0000FF);
    EXPECT_EQ(w->shpRef[2]->glFill_Color(), 0x0000FF);
}

TEST_F(ClockDisplay, MenuBySlot) {
    frmClockDisplay* w = start_primary();
    w->cmdMenu_Click();
    EXPECT_EQ(gfrmMenu().windowTitle(), "Display Clock Menu");
    const std::vector<std::string> primary{"View Network Status", "View USB Devices",
                                           "Launch Task Window",  "Remove Window Border",
                                           "Set Flag Folder",     "Adjust Window Colors"};
    EXPECT_EQ(gsMenu_Captions(), primary);
    EXPECT_EQ(gfrmMenu().giDelay(), 5);
    frmClockDisplay* extra = start_extra();
    start_extra();
    // With two extra windows open, the primary clock's menu no longer offers to launch another.
    w->cmdMenu_Click();
    const std::vector<std::string> full{"View Network Status", "View USB Devices", "Remove Window Border",
                                        "Set Flag Folder", "Adjust Window Colors"};
    EXPECT_EQ(gsMenu_Captions(), full);
    extra->cmdMenu_Click();
    const std::vector<std::string> slot1{"Change to New Task", "Remove Window Border",
                                         "Adjust Window Colors"};
    EXPECT_EQ(gsMenu_Captions(), slot1);
    extra->gExecute_Menu_Selection("Remove Window Border");
    extra->cmdMenu_Click();
    EXPECT_EQ(gsMenu_Captions()[1], "Restore Window Border");
}

TEST_F(ClockDisplay, MenuButtonComesUpOverTheDigits) {
    gBe_Master();
    frmClockDisplay* w = start_extra();
    const QRectF button = gTwips_Geometry(w->cmdMenu);
    // The digits' label lies at the window's origin: its coordinates are the window's.
    auto move_over_clock = [&](double X, double Y) {
        // Twips become pixels at 15 to one. The event is sent straight to the label, so the
        // position of the real pointer plays no part.
        const QPointF at(X / 15, Y / 15);
        QMouseEvent e(QEvent::MouseMove, at, w->lblClock->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w->lblClock, &e);
    };
    move_over_clock(button.left() + 30, button.top() + 30);
    EXPECT_TRUE(w->cmdMenu->isVisible());
    EXPECT_TRUE(gfrmTimers().tmrInactivity->isActive());
    // Called by hand instead of waiting for the timer. Once it has hidden the button, moves inside
    // the button's area leave it hidden until the pointer has been outside and comes back.
    gfrmTimers().tmrInactivity_Timer();
    EXPECT_FALSE(w->cmdMenu->isVisible());
    move_over_clock(button.left() + 45, button.top() + 45);
    EXPECT_FALSE(w->cmdMenu->isVisible());
    move_over_clock(button.right() + 300, button.top());
    move_over_clock(button.left() + 30, button.top() + 30);
    EXPECT_TRUE(w->cmdMenu->isVisible());
}

TEST_F(ClockDisplay, BannersOfTheTopStripAndTheCentredStack) {
    frmClockDisplay* w = start_primary();
    // A primary clock opens with message 11 up, so it is taken down first; otherwise the stack
    // would hold three panels further down instead of two.
    w->gMsg_Update_Display(11, "", true);
    w->gMsg_Update_Display(3, "", false);
    // 510 twips in steps of 25 make 20 full steps and a last one of 10.
    EXPECT_EQ(scroll_until_still(w), 21);
    EXPECT_EQ(w->mBanners.giMsg_State(), std::vector<int16_t>{2});
    const QRectF strip = gTwips_Geometry(w->mBanners.fraMsgMinor);
    EXPECT_NEAR(strip.top(), 0, 1);
    EXPECT_EQ(w->mBanners.lblMsg[0]->text(), "USB Referee Junction Attached");
    gSave_Picture(w, "clock_display_banners_minor");

    // 25 is shown before 13, yet 13 stands above it: the order comes from the list of numbers and
    // not from arrival.
    w->gMsg_Update_Display(25, "", false);
    w->gMsg_Update_Display(13, "", false);
    QLabel* l13 = w->mBanners.lblMsgMajor[2];
    QLabel* l25 = w->mBanners.lblMsgMajor[7];
    EXPECT_EQ(l25->text(), "Tech stop - Speaker");
    EXPECT_LT(gTwips_Geometry(l13).top(), gTwips_Geometry(l25).top());
    const QRectF stack = gTwips_Geometry(w->mBanners.fraMsgMajor);
    EXPECT_NEAR(stack.top(), int(std::nearbyint(gOuter_Twips(w).height() - stack.height())) / 2, 15);
    // Numbers of no list of this window change nothing.
    for (int16_t n : {1, 2, 4, 17, 18, 20, 22, 23})
        w->gMsg_Update_Display(n, "", false);
    int iShown = 0;
    for (QLabel* l : w->mBanners.lblMsgMajor)
        iShown += l->isVisibleTo(w) ? 1 : 0;
    EXPECT_EQ(iShown, 2);
    gSave_Picture(w, "clock_display_banners");
}

} // namespace
} // namespace ty
