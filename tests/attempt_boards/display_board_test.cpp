// What the attempt boards and the broadcast board do alike: their menus and the Menu button
// under the pointer, the change to another board, the window border, the minimum and reduced
// sizes, the banners, the colour dialog's default buttons and the colour file around the
// operator's close.

#include "app/wiring.h"
#include "attempt_boards/display_board.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

#include "attempt_boards/board_fixture.h"
#include "attempt_boards/board_hooks.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/folder_dialog.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/board_roles.h"
#include "shell/color_exchange.h"
#include "shell/frm_color_adjust.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "shell/window_scaling.h"

namespace ty {
namespace {

// Adds what these tests share to the station fixture. Tests that loop over the tasks end each
// round by clearing the slots, because gStart_Board expects a free slot and counts upward from
// whatever the last round left.
class DisplayBoards : public test::BoardTest {
protected:
    // Buttons without text are skipped, so an index into the result counts the entries on offer
    // and not the buttons.
    static std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (QPushButton* b : gfrmMenu().cmdMenu)
            if (!b->text().isEmpty())
                out.push_back(b->text().toStdString());
        return out;
    }
    // A pointer move over an element, at X, Y pixels from its corner, as the window gets it.
    static void move_over(QWidget* element, int X, int Y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(X, Y), element->mapToGlobal(QPointF(X, Y)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once, so the effect can be checked on the next line without
        // running the event loop.
        QCoreApplication::sendEvent(element, &move);
    }
    static QLabel* start_number(DisplayBoard* w) { return w->findChild<QLabel*>("lblStartNumber"); }
    // Opens the strip's minor message one scroll tick at a time; returns the ticks it took.
    static int scroll_until_still(DisplayBoard* w) {
        // The flags start false on each tick, so movement from an earlier tick cannot carry over.
        // The final tick, which finds nothing moving, is not counted; a strip already at rest
        // gives 0.
        int iTicks = 0;
        for (;;) {
            bool bMovement = false, bBlink = false;
            w->gScroll(bMovement, bBlink);
            if (!bMovement)
                return iTicks;
            ++iTicks;
        }
    }
    static constexpr int16_t kTasks[] = {4, 5, 11};
    // Task 11 is left out for the tests on banners 18 and 20, which are not in the broadcast
    // board's list.
    static constexpr int16_t kAttempt_Tasks[] = {4, 5};
};

// Slot 0 holds the primary board, and its menu carries the station-wide entries; a board in a
// higher slot can be changed to another task instead. The menu form is shared, so each
// cmdMenu_Click must replace the entries the previous one left.
TEST_F(DisplayBoards, TheMenuOfAPrimaryBoardAndOfAnExtraOne) {
    for (int16_t iTask : kTasks) {
        DisplayBoard* w = gStart_Board(iTask, 0);
        w->cmdMenu_Click();
        EXPECT_EQ(captions(), (std::vector<std::string>{"View Network Status", "View USB Devices",
                                                        "Launch Task Window", "Remove Window Border",
                                                        "Set Flag Folder", "Adjust Window Colors"}))
            << iTask;
        EXPECT_EQ(gfrmMenu().giTask_Slot(), 0);
        EXPECT_EQ(gfrmMenu().giDelay(), 5);
        std::vector<int32_t> colors;
        // Unlike captions(), this takes in each button whether it has text or not, so the six
        // colours also fix the number of buttons.
        for (QPushButton* b : gfrmMenu().cmdMenu)
            colors.push_back(glBack_Color(b));
        EXPECT_EQ(colors, (std::vector<int32_t>{0xFFFF00, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x00FFFF, 42495}));

        // With three task windows open nothing more can be launched.
        DisplayBoard* extra = gStart_Board(iTask, 1);
        // This third board brings giTask_Window_Count to 3, which removes only the launch entry
        // from the primary board's menu.
        gStart_Board(iTask, 2);
        w->cmdMenu_Click();
        EXPECT_EQ(captions(),
                  (std::vector<std::string>{"View Network Status", "View USB Devices", "Remove Window Border",
                                            "Set Flag Folder", "Adjust Window Colors"}));
        extra->cmdMenu_Click();
        EXPECT_EQ(captions(), (std::vector<std::string>{"Change to New Task", "Remove Window Border",
                                                        "Adjust Window Colors"}));
        EXPECT_EQ(gfrmMenu().giTask_Slot(), 1);
        gUnload_All();
        gClear_Task_Slots();
    }
}

// Qt hides a window when its flags change, so the visibility checks after each entry prove that
// the board shows itself again. The title and the maximised state have to survive the same change.
TEST_F(DisplayBoards, TheBorderEntriesTakeTheBorderAwayAndBackKeepingTheMaximisedState) {
    for (int16_t iTask : kTasks) {
        DisplayBoard* w = gStart_Board(iTask, 0);
        const QString sTitle = w->windowTitle();
        EXPECT_EQ(sTitle, iTask == 11 ? "Display Components for Broadcasters" : "Attempt Board");
        w->showMaximized();
        w->gExecute_Menu_Selection("Remove Window Border");
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isMaximized());
        EXPECT_EQ(w->windowTitle(), sTitle);
        w->cmdMenu_Click();
        // The border entry is the fourth one here because a single open board still has its launch
        // entry before it.
        EXPECT_EQ(captions()[3], "Restore Window Border");
        w->gExecute_Menu_Selection("Restore Window Border");
        EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(w->isVisible());
        gUnload_All();
        gClear_Task_Slots();
    }
}

TEST_F(DisplayBoards, ChangeToNewTaskOffersEveryOtherBoardAndReplacesThisOne) {
    // SetUp wires only the display push. Choosing another board has to start a real one, so the
    // board roles are wired here as well.
    gWire_Board_Roles();
    // Each list is the full set of eight boards without the one asking, in a fixed order.
    const std::map<int16_t, std::vector<std::string>> others{
        {4,
         {"Simple Attempt Board", "Dynamic Score Board", "Static Score Board", "Display Clock",
          "Decision Lights Board", "Loader Board", "Broadcast Board"}},
        {5,
         {"Attempt Board", "Dynamic Score Board", "Static Score Board", "Display Clock",
          "Decision Lights Board", "Loader Board", "Broadcast Board"}},
        {11,
         {"Attempt Board", "Simple Attempt Board", "Dynamic Score Board", "Static Score Board",
          "Display Clock", "Decision Lights Board", "Loader Board"}}};
    for (int16_t iTask : kTasks) {
        const std::vector<std::string>& offered = others.at(iTask);
        for (const std::string& sEntry : offered) {
            // Slot 0 is occupied by number only, without a window, so the board under test is an
            // extra one in slot 1 and the count becomes 2.
            giTask_Numbers[0] = 1; // a Marshal's station
            giTask_Window_Count = 1;
            DisplayBoard* w = gStart_Board(iTask, 1);
            // Changing takes two selections on the same board: the first refills the menu with the
            // boards on offer, the second names one of them.
            w->gExecute_Menu_Selection("Change to New Task");
            EXPECT_EQ(captions(), offered) << iTask;
            EXPECT_EQ(gfrmMenu().giDelay(), 10);
            w->gExecute_Menu_Selection(sEntry);
            // The old window goes by a deferred delete, so that must be carried out before the
            // slot is judged.
            gProcess_Deletes();
            // A stopped slot holds -1. Checking against both values tells a real replacement from
            // a board that stayed and from one that merely closed.
            EXPECT_NE(giTask_Numbers[1], iTask) << sEntry;
            EXPECT_NE(giTask_Numbers[1], -1) << sEntry;
            EXPECT_TRUE(gTask_Windows[1]) << sEntry;
            gUnload_All();
            gClear_Task_Slots();
        }
    }
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(DisplayBoards, TheOtherEntriesReachTheirWindows) {
    std::vector<std::string> shown;
    // The hooks only note that they were called, so no real network or USB window is needed.
    gBoard_Hooks.gActivate_Net_Client = [&] { shown.push_back("network"); };
    gBoard_Hooks.gShow_USB_Devices = [&] { shown.push_back("usb"); };
    std::vector<std::string> started;
    gShell_Hooks.gStart_Board = [&](int16_t iTask, bool bAdditional, bool bRestore) {
        // The note packs the call into one string: task 10 started as an additional board without
        // restore gives "10+", and a restoring start would add "r".
        started.push_back(std::to_string(iTask) + (bAdditional ? "+" : "") + (bRestore ? "r" : ""));
    };
    DisplayBoard* w = gStart_Board(5, 0);
    w->gExecute_Menu_Selection("View Network Status");
    w->gExecute_Menu_Selection("View USB Devices");
    w->gExecute_Menu_Selection("Launch Task Window");
    EXPECT_EQ(captions().front(), "Launch Attempt Board");
    EXPECT_EQ(gfrmMenu().giDelay(), 10);
    w->gExecute_Menu_Selection("Launch Loader Board");
    // An unknown entry has to pass without effect: neither list grows and no error is recorded.
    w->gExecute_Menu_Selection("Something else");
    EXPECT_EQ(shown, (std::vector<std::string>{"network", "usb"}));
    EXPECT_EQ(started, std::vector<std::string>{"10+"});
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(DisplayBoards, SetFlagFolderTakesTheChosenFolderWithItsSeparatorAndKeepsItOnCancel) {
    DisplayBoard* w = gStart_Board(4, 0);
    QString sAnswer;
    std::vector<FolderRequest> asked;
    // The handler reads sAnswer by reference, so assigning to it later changes the next answer. An
    // empty answer stands for a cancelled dialog.
    gSet_Folder_Handler([&](const FolderRequest& r) {
        asked.push_back(r);
        return sAnswer;
    });
    gsFlag_Folder = "/old/flags/";
    w->gExecute_Menu_Selection("Set Flag Folder"); // cancelled
    EXPECT_EQ(gsFlag_Folder, "/old/flags/");
    sAnswer = "/media/pics";
    w->gExecute_Menu_Selection("Set Flag Folder");
    // The chosen path came without a closing slash; the board adds it, since flag file names are
    // joined directly to the folder.
    EXPECT_EQ(gsFlag_Folder, "/media/pics/");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].sPrompt, "Select Folder with Flag Images");
    EXPECT_EQ(asked[0].sInitial_Folder, "/old/flags/");
    // The handler refers to locals of this test and TearDown does not remove it, so it has to go
    // here.
    gSet_Folder_Handler({});
}

// Two things are tracked apart: whether the button is visible, and whether it has already been
// shown during this stay in the corner. The second, gbMenu_Button_Shown, outlives the timeout and
// is cleared only when the pointer leaves, which keeps a resting pointer from calling the button
// back.
TEST_F(DisplayBoards, TheMenuButtonShowsOnceInTheCornerAndComesBackOnlyAfterThePointerLeft) {
    for (int16_t iTask : kTasks) {
        DisplayBoard* w = gStart_Board(iTask, 1);
        QTimer* inactivity = gfrmTimers().tmrInactivity;
        // On the detailed board the start number covers the corner; the other two have a separate
        // lblActivate there.
        QLabel* corner = iTask == 4 ? start_number(w) : w->findChild<QLabel*>("lblActivate");
        move_over(corner, 5, 5);
        EXPECT_TRUE(w->cmdMenu->isVisibleTo(w)) << iTask;
        EXPECT_TRUE(w->gbMenu_Button_Shown());
        EXPECT_TRUE(inactivity->isActive());
        EXPECT_EQ(inactivity->interval(), 5000);
        // Resting in the corner does not restart the timer.
        inactivity->stop();
        move_over(corner, 6, 6);
        EXPECT_FALSE(inactivity->isActive());
        // Five seconds later the button goes, and stays away while the pointer stays.
        gfrmTimers().tmrInactivity_Timer();
        // The timeout is called directly instead of waiting five seconds. It hides the button but
        // leaves the flag set, so the next move in the corner has no effect.
        EXPECT_FALSE(w->cmdMenu->isVisibleTo(w));
        EXPECT_TRUE(w->gbMenu_Button_Shown());
        move_over(corner, 7, 7);
        EXPECT_FALSE(w->cmdMenu->isVisibleTo(w));
        // Out of the corner and back.
        move_over(corner, 100, 40);
        // At 15 twips to the pixel, 100, 40 is 1500, 600 twips: still within the button's width,
        // which ends at 1620, but below its lower edge at 520.
        EXPECT_FALSE(w->gbMenu_Button_Shown());
        move_over(corner, 5, 5);
        EXPECT_TRUE(w->cmdMenu->isVisibleTo(w));
        // The window's background puts it away.
        QMouseEvent move(QEvent::MouseMove, QPointF(600, 400), w->mapToGlobal(QPointF(600, 400)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
        EXPECT_FALSE(w->cmdMenu->isVisibleTo(w));
        EXPECT_FALSE(w->gbMenu_Button_Shown());
        EXPECT_FALSE(inactivity->isActive());
        gUnload_All();
        gClear_Task_Slots();
    }
}

TEST_F(DisplayBoards, TheButtonsEdgesCountAsInside) {
    DisplayBoard* w = gStart_Board(4, 1);
    // The edges lie at 20 and 1620 across and at 20 and 520 down. Each case sits exactly on an
    // edge or one twip or more beyond it.
    const QRectF r = gTwips_Geometry(w->cmdMenu); // 20, 20, 1600 x 500
    struct Case {
        double X, Y;
        bool bInside;
    };
    for (Case c : {Case{20, 20, true}, Case{1620, 520, true}, Case{19, 100, false}, Case{1621, 100, false},
                   Case{100, 521, false}, Case{800, 19, false}}) {
        // This clears both the button and its flag; otherwise a case would inherit the state of
        // the one before.
        w->Form_MouseMove(0, 0); // away first
        // The event is built here because move_over takes whole pixels, and an edge at 20 twips is
        // 1.33 pixels.
        QMouseEvent move(QEvent::MouseMove, QPointF(c.X / kTwips_Per_Pixel, c.Y / kTwips_Per_Pixel),
                         QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(start_number(w), &move);
        EXPECT_EQ(w->cmdMenu->isVisibleTo(w), c.bInside) << c.X << "," << c.Y;
    }
    // The cases above rest on these numbers, so a moved or resized button fails here too and shows
    // why.
    EXPECT_EQ(r, QRectF(20, 20, 1600, 500));
}

// The button must be brought up by a pointer move before it can be clicked. The click then has to
// clear everything that move started, the button and its running timer, as well as the colour
// dialog.
TEST_F(DisplayBoards, AClickOnTheButtonOpensTheMenuAndHidesTheColourDialog) {
    DisplayBoard* w = gStart_Board(5, 1);
    w->mActivate_ColorAdjust_Form();
    ASSERT_TRUE(gfrmColorAdjust().isVisible());
    move_over(w->findChild<QLabel*>("lblActivate"), 5, 5);
    QTest::mouseClick(w->cmdMenu, Qt::LeftButton);
    EXPECT_FALSE(gfrmColorAdjust().isVisible());
    EXPECT_FALSE(w->cmdMenu->isVisibleTo(w));
    EXPECT_FALSE(gfrmTimers().tmrInactivity->isActive());
    EXPECT_EQ(captions().front(), "Change to New Task");
}

TEST_F(DisplayBoards, AWindowDraggedTooSmallSpringsBackToFourTenthsOfTheScreen) {
    for (int16_t iTask : kTasks) {
        DisplayBoard* w = gStart_Board(iTask, 1);
        gSet_Outer_Twips(w, QSizeF(6000, 3000));
        // The correction is checked after the pending events have run, since the window may only
        // learn of its new size from them.
        QCoreApplication::processEvents();
        const QSizeF outer = gOuter_Twips(w);
        // The screen is 25200 x 15750 twips, so the limits are 10080 and 6300. The tolerance of 15
        // twips is one pixel.
        EXPECT_NEAR(outer.width(), 25200 * 0.4, 15) << iTask;
        EXPECT_NEAR(outer.height(), 15750 * 0.4, 15) << iTask;
        gUnload_All();
        gClear_Task_Slots();
    }
}

TEST_F(DisplayBoards, AnExtraBoardWithoutPlacementTakesThreeFifthsOfTheScreen) {
    for (int16_t iTask : kTasks) {
        DisplayBoard* w = gStart_Board(iTask, 1);
        w->move(40, 30);
        // Maximising first shows that reducing also leaves that state; a size set on a maximised
        // window would not otherwise be seen.
        w->showMaximized();
        w->gReduce_Window_Size();
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->isMaximized());
        // 25200 * 3 / 5 gives 15120.
        EXPECT_NEAR(gOuter_Twips(w).width(), 15120, 15) << iTask;
        EXPECT_NEAR(gOuter_Twips(w).height(), 9450, 15) << iTask; // (15750 * 3) \ 5
        gUnload_All();
        gClear_Task_Slots();
    }
}

TEST_F(DisplayBoards, AMinimisedWindowIsNotLaidOut) {
    DisplayBoard* w = gStart_Board(4, 1);
    QLabel* name = w->findChild<QLabel*>("lblAthleteName");
    const QRectF before = gTwips_Geometry(name);
    w->showMinimized();
    // The layout is provoked twice, by a resize and by a direct call, and neither may move the
    // name while the window is minimised.
    gSet_Inner_Twips(w, QSizeF(12000, 8000));
    w->gAdjust_Display_Size_Parameters();
    EXPECT_EQ(gTwips_Geometry(name), before);
}

// The strip rests on the bottom edge and grows from 15 to 510 twips with that edge fixed: on a
// 10950 twip board its top goes from 10935 to 10440. The state reads 0 when closed, 2 when open
// and -1 while closing.
TEST_F(DisplayBoards, MinorMessage3OpensUpwardInSlot0Only) {
    for (int16_t iTask : kTasks) {
        DisplayBoard* w = gStart_Board(iTask, 0);
        BannerPanels& b = w->mBanners;
        const double dHeight = gDesign_Size(iTask).height();
        const QRectF closed = gTwips_Geometry(b.fraMsgMinor);
        EXPECT_EQ(closed, QRectF(4440, dHeight - 15, 7200, 15)) << iTask;
        // An empty text asks for the banner's standard wording. The last argument is false to show
        // a banner and true to take it away.
        w->gMsg_Update_Display(3, "", false);
        EXPECT_TRUE(gfrmTimers().tmrScroll->isActive());
        EXPECT_EQ(scroll_until_still(w), 21);
        EXPECT_EQ(b.giMsg_State()[0], 2);
        const QRectF open = gTwips_Geometry(b.fraMsgMinor);
        EXPECT_EQ(open, QRectF(4440, dHeight - 510, 7200, 510));
        EXPECT_TRUE(b.lblMsg[0]->isVisibleTo(w));
        EXPECT_EQ(b.lblMsg[0]->text(), "USB Referee Junction Attached");
        EXPECT_EQ(glBack_Color(b.lblMsg[0]), 0xFFFFC0);
        EXPECT_TRUE(b.lblRemoveMsg[0]->isVisibleTo(w));
        // A show request while open changes nothing, the text included.
        w->gMsg_Update_Display(3, "Other text", false);
        EXPECT_EQ(b.lblMsg[0]->text(), "USB Referee Junction Attached");
        // Its close box closes it.
        QTest::mouseClick(b.lblRemoveMsg[0], Qt::LeftButton);
        // The click only starts the closing; the strip needs further scroll ticks before it
        // reaches 0 and disappears.
        EXPECT_EQ(b.giMsg_State()[0], -1);
        scroll_until_still(w);
        EXPECT_EQ(b.giMsg_State()[0], 0);
        EXPECT_FALSE(b.fraMsgMinor->isVisibleTo(w));
        EXPECT_EQ(gTwips_Geometry(b.fraMsgMinor), closed);

        DisplayBoard* extra = gStart_Board(iTask, 1);
        extra->gMsg_Update_Display(3, "", false);
        // No tick moves anything, because an extra board ignores message 3 instead of opening the
        // strip unseen.
        EXPECT_EQ(scroll_until_still(extra), 0);
        EXPECT_FALSE(extra->mBanners.fraMsgMinor->isVisibleTo(extra));
        EXPECT_FALSE(extra->mBanners.fraMsgMajor->isVisibleTo(extra));
        gUnload_All();
        gClear_Task_Slots();
    }
}

// A banner's place follows its position in the board's list, not the order in which messages
// arrive. Numbers outside the list are ignored.
TEST_F(DisplayBoards, MajorBannersStackInListOrderWithoutCloseBoxes) {
    const std::map<int16_t, std::vector<int16_t>> lists{{4, {11, 12, 13, 14, 16, 15, 20, 18, 24, 25}},
                                                        {5, {11, 12, 13, 14, 16, 15, 20, 18, 24, 25}},
                                                        {11, {11, 12, 13, 14, 16, 15, 25}}};
    for (int16_t iTask : kTasks) {
        DisplayBoard* w = gStart_Board(iTask, 1);
        BannerPanels& b = w->mBanners;
        EXPECT_EQ(b.giMsgMajor_Numbers(), lists.at(iTask));
        std::vector<int16_t> unlisted{17, 19, 21, 22, 23};
        if (iTask == 11)
            unlisted.insert(unlisted.end(), {18, 20, 24});
        for (int16_t n : unlisted) {
            w->gMsg_Update_Display(n, "text", false);
            EXPECT_FALSE(b.fraMsgMajor->isVisibleTo(w)) << n;
        }
        // 25 is sent before 13 on purpose: 13 must still come out on top. In all three lists 13
        // has index 2 and 25 is last, which the label lookups below rely on.
        w->gMsg_Update_Display(25, "", false);
        w->gMsg_Update_Display(13, "", false);
        const QLabel* l13 = b.lblMsgMajor[2];
        const QLabel* l25 = b.lblMsgMajor.back();
        EXPECT_EQ(l13->text(), "Tech Stop - Jury");
        EXPECT_EQ(l25->text(), "Tech stop - Speaker");
        EXPECT_EQ(gTwips_Geometry(l13).top(), 0);
        // Each banner is 990 twips high, so two visible ones put the second at 990 and make the
        // frame 1980.
        EXPECT_EQ(gTwips_Geometry(l25).top(), 990);
        const QRectF frame = gTwips_Geometry(b.fraMsgMajor);
        EXPECT_EQ(frame.height(), 1980);
        // The simple board puts its stack on the top edge; the others centre it.
        const double dCentred = std::floor((gOuter_Twips(w).height() - 1980) / 2);
        EXPECT_EQ(frame.top(), iTask == 5 ? 0 : dCentred) << iTask;
        EXPECT_TRUE(b.fraMsgMajor->isVisibleTo(w));
        for (QLabel* x : b.lblRemoveMsgMajor)
            EXPECT_FALSE(x->isVisibleTo(w));
        // Removing the upper banner closes the gap, so 25 moves up to 0; removing the last one
        // hides the frame.
        w->gMsg_Update_Display(13, "", true);
        EXPECT_EQ(gTwips_Geometry(l25).top(), 0);
        w->gMsg_Update_Display(25, "", true);
        EXPECT_FALSE(b.fraMsgMajor->isVisibleTo(w));
        gUnload_All();
        gClear_Task_Slots();
    }
}

TEST_F(DisplayBoards, EachShowingOfAChangeBannerSwapsItsColour) {
    for (int16_t iTask : kAttempt_Tasks) {
        DisplayBoard* w = gStart_Board(iTask, 1);
        // Positions 6 and 7 in the attempt boards' list are banners 20 and 18, in that order.
        QLabel* l20 = w->mBanners.lblMsgMajor[6];
        QLabel* l18 = w->mBanners.lblMsgMajor[7];
        std::vector<int32_t> c20, c18;
        for (int i = 0; i < 3; ++i) {
            w->gMsg_Update_Display(20, "", false);
            w->gMsg_Update_Display(18, "a text", false);
            c20.push_back(glBack_Color(l20));
            c18.push_back(glBack_Color(l18));
            // Both banners are taken away each round so that the next request is a new showing.
            // Each alternates between two colours, so the third showing repeats the first.
            w->gMsg_Update_Display(20, "", true);
            w->gMsg_Update_Display(18, "", true);
        }
        EXPECT_EQ(c20, (std::vector<int32_t>{0xFFFFC0, 0xC0FFC0, 0xFFFFC0}));
        EXPECT_EQ(c18, (std::vector<int32_t>{0xC0C0FF, 0xC0C0C0, 0xC0C0FF}));
        // The simple board keeps the standard text whatever is sent; the detailed one takes it.
        EXPECT_EQ(l18->text(), iTask == 5 ? "Change of weight" : "a text") << iTask;
        gUnload_All();
        gClear_Task_Slots();
    }
}

TEST_F(DisplayBoards, APrimaryBoardShowsNoConnectionWhenActivated) {
    for (int16_t iTask : kTasks) {
        DisplayBoard* w = gStart_Board(iTask, 0);
        // The test sends no message: activating the board in slot 0 is enough to raise banner 11,
        // the first in each list.
        EXPECT_TRUE(w->mBanners.lblMsgMajor[0]->isVisibleTo(w));
        EXPECT_EQ(w->mBanners.lblMsgMajor[0]->text(), "No Connection to TallyMaster");
        EXPECT_FALSE(gStart_Board(iTask, 1)->mBanners.fraMsgMajor->isVisibleTo(w));
        gUnload_All();
        gClear_Task_Slots();
    }
}

TEST_F(DisplayBoards, MonitorAndProjectorBothBringBackTheDefaults) {
    for (int16_t iTask : kTasks) {
        DisplayBoard* w = gStart_Board(iTask, 1);
        // Taken before any change, as the value the buttons must bring back.
        const int32_t lDefault = w->glColor(1);
        w->mActivate_ColorAdjust_Form();
        frmColorAdjust& d = gfrmColorAdjust();
        for (QPushButton* button : {d.cmdMonitor, d.cmdProjector}) {
            // The globals carry a choice from the dialog to the board: element number, text and
            // background are set first, then gUpdate_Control_Color applies them. Repeating this
            // for each button makes the second start from changed colours too.
            giColor_Element = 1;
            glColor_Text = 0x123456;
            glColor_Background = 0x654321;
            w->gUpdate_Control_Color();
            // Without this check the test could pass even if the change had never reached the
            // board.
            ASSERT_NE(w->glColor(2), 0x404040);
            button->click();
            EXPECT_EQ(w->glColor(2), 0x404040);
            EXPECT_EQ(w->glColor(1), lDefault);
        }
        d.close();
        gUnload_All();
        gClear_Task_Slots();
    }
}

TEST_F(DisplayBoards, ClosingTheColourDialogWritesTheColourFile) {
    DisplayBoard* w = gStart_Board(4, 2);
    w->mActivate_ColorAdjust_Form();
    gfrmColorAdjust().close();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(w->gsColor_File_Path())));
    // The name is made of the task code and the slot in two digits: "ATT" in slot 2 gives
    // Colors_ATT_02.txt. Boards in different slots therefore keep separate colours.
    EXPECT_EQ(w->gsColor_File_Path(), gsData_Folder + "/Colors_ATT_02.txt");
}

TEST_F(DisplayBoards, TheOperatorsCloseStopsTheSlotAndDeletesItsColourFile) {
    for (int16_t iTask : kTasks) {
        giTask_Numbers[0] = 1;
        giTask_Window_Count = 1;
        DisplayBoard* w = gStart_Board(iTask, 1);
        // The file is written beforehand so that its deletion can be observed.
        w->gWrite_Color_File();
        const std::string sPath = w->gsColor_File_Path();
        ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(sPath)));
        w->close();
        gProcess_Deletes();
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(sPath))) << sPath;
        // Closing frees the slot completely: number -1, no window, and the count back from 2 to
        // the 1 set for slot 0.
        EXPECT_EQ(giTask_Numbers[1], -1);
        EXPECT_FALSE(gTask_Windows[1]);
        EXPECT_EQ(giTask_Window_Count, 1);
        gClear_Task_Slots();
    }
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(DisplayBoards, ABoardThatGoesDownWithTheRoleKeepsItsColoursForTheNextInItsSlot) {
    for (int16_t iTask : kTasks) {
        giTask_Numbers[0] = 1;
        giTask_Window_Count = 1;
        DisplayBoard* w = gStart_Board(iTask, 2);
        // The element is selected before the text colour is set, and the update then applies it to
        // the board.
        giColor_Element = 2;
        w->gSelect_Control_for_Color_Adjustment();
        glColor_Text = 0x112233;
        w->gUpdate_Control_Color();
        // The colours are saved while the board still exists, before the shutdown takes it down.
        gSave_TaskWindow_Colors();
        gShutdown_Additional_Tasks();
        gProcess_Deletes();
        EXPECT_FALSE(gTask_Windows[2]);
        // It has to be the same task in the same slot, because both are part of the colour file's
        // name.
        DisplayBoard* again = gStart_Board(iTask, 2);
        EXPECT_EQ(again->glColor(5), 0x112233) << iTask; // the team's text on both boards
        gUnload_All();
        gClear_Task_Slots();
    }
}

// Deactivation frees the slot as the operator's close does, but the colour file stays for the next
// board of this task in this slot.
TEST_F(DisplayBoards, DeactivationStopsTheSlotOnceAndLeavesTheColourFile) {
    DisplayBoard* w = gStart_Board(5, 1);
    w->gWrite_Color_File();
    w->gDeactivate();
    gProcess_Deletes();
    EXPECT_EQ(giTask_Numbers[1], -1);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(gsData_Folder + "/Colors_ATS_01.txt")));
    EXPECT_TRUE(fake.errors.empty());
}

} // namespace
} // namespace ty
