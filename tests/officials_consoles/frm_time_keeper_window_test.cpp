// The Time Keeper window as a task window: its layout on the reference screen, the strip of
// small banners hanging from its top edge, the centre banners, the Menu button under the
// pointer, and its menu.

#include <QTest>

#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/folder_dialog.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_hooks.h"
#include "time_keeper_fixture.h"

namespace ty {
namespace {

using Calls = std::vector<std::string>;

// Checks layout, banners and menu by calling the window's own handlers. The strip is moved by
// direct calls to gScroll and the timer expiries are called by hand, so results do not depend on
// elapsed time. Strip states read as 0 hidden, 1 opening, 2 open and -1 closing.
class TimeKeeperWindow : public test::TimeKeeperTest {
protected:
    // Positions are compared in twips, the unit of the layout, and not in pixels.
    static QRectF mTwips(const QWidget* w) { return gTwips_Geometry(w); }
    // Steps the strip until nothing moves any more; gives the number of steps.
    static int mScroll_Until_Still(frmTimeKeeper* w) {
        int iSteps = 0;
        for (bool bMovement = true; bMovement && iSteps < 200;) {
            bMovement = false;
            bool bBlink = false;
            w->gScroll(bMovement, bBlink);
            if (bMovement)
                ++iSteps;
        }
        return iSteps;
    }
    // Uses isHidden(), which reflects the label's own setting, because isVisible() would also be
    // false whenever a parent is not on screen. The texts come back in list order, which is also
    // their order from top to bottom.
    static std::vector<std::string> mShown_Major(const frmTimeKeeper* w) {
        std::vector<std::string> shown;
        for (const QLabel* l : w->lblMsgMajor)
            if (!l->isHidden())
                shown.push_back(l->text().toStdString());
        return shown;
    }
};

TEST_F(TimeKeeperWindow, LayoutOnTheReferenceScreen) {
    frmTimeKeeper* w = gStart_Station();
    const QSizeF inner = gInner_Twips(w);
    EXPECT_EQ(inner, QSizeF(11760, 6405));
    EXPECT_EQ(mTwips(w->lblClockDisplay), QRectF(360, 240, 10935, 4215));
    EXPECT_DOUBLE_EQ(w->lblClockDisplay->font().pointSizeF(), 195.75);
    EXPECT_TRUE(w->lblClockDisplay->font().bold());
    EXPECT_EQ(w->lblClockDisplay->font().family(), "Liberation Sans");
    EXPECT_EQ(glBack_Color(w->lblClockDisplay), 0xFFFFFF);
    EXPECT_EQ(glBack_Color(w), 0x000000);
    // The strip is centred: 2280 on either side of 7200 makes up the inner width of 11760. Closed,
    // its frame is 15 high.
    EXPECT_EQ(mTwips(w->fraMsgMinor), QRectF(2280, 0, 7200, 15));
    EXPECT_EQ(mTwips(w->lblMsg[0]).height(), 510);
    EXPECT_EQ(mTwips(w->lblMsg[0]).width(), 7200);
    EXPECT_EQ(mTwips(w->lblMsgMajor[0]).size(), QSizeF(10800, 990));
    EXPECT_EQ(mTwips(w->cmdStartClock), QRectF(8880, 5520, 1095, 615));
    // The right edge, 10200 + 1095 = 11295, lines up with that of the clock display, 360 + 10935.
    EXPECT_EQ(mTwips(w->cmdResetClock), QRectF(10200, 4680, 1095, 615));
    EXPECT_EQ(mTwips(w->txtNewTime), QRectF(360, 5520, 1455, 555));
    EXPECT_EQ(w->cmd1Minute->text(), "1  Minute");
    EXPECT_EQ(glBack_Color(w->cmdStartClock), 0x00C000);
    EXPECT_EQ(glBack_Color(w->cmdStopClock), 0x0000FF);
    EXPECT_EQ(glBack_Color(w->cmdResetClock), 0x80C0FF);
    EXPECT_EQ(glBack_Color(w->cmdChooseTime), 0x80FFFF);
    EXPECT_TRUE(w->cmdMenu->isHidden());
    EXPECT_TRUE(w->fraMsgMinor->isHidden());
    // The place of a number in this list is its index in lblMsg, so message 3 is label 0 and
    // message 17 is label 4. The other tests rely on these positions.
    EXPECT_EQ(w->giMsg_Numbers(), (std::vector<int16_t>{3, 7, 20, 18, 17}));
    // The same holds for lblMsgMajor: 11 is index 0, 13 is index 2 and 25 is index 7. The order is
    // by rank and not by number, as 16 stands before 15.
    EXPECT_EQ(w->giMsgMajor_Numbers(), (std::vector<int16_t>{11, 12, 13, 14, 16, 15, 24, 25}));
    gSave_Picture(w, "time_keeper_station");
}

TEST_F(TimeKeeperWindow, ScaledOnASmallerScreenAndRelaidOnResize) {
    gSet_Screen_Size_Pixels(QSize(1260, 785)); // three quarters of the reference screen
    frmTimeKeeper* w = gStart_Station();
    // Pixels are whole, so the scaled size may be off by 15 twips, which is one pixel at 96 dots
    // per inch.
    EXPECT_NEAR(gInner_Twips(w).width(), 11760 * 0.75, 15);
    EXPECT_NEAR(w->lblClockDisplay->font().pointSizeF(), 195.75 * 0.75, 0.01);
    EXPECT_EQ(mTwips(w->lblMsg[0]).height(), 510) << "banner sizes are not scaled by the screen";

    // A station opens with the connection banner showing. It is taken away so that 13 and 14 are
    // the only ones in the stack measured below.
    w->gMsg_Update_Display(11, "", true);
    w->gMsg_Update_Display(13, "", false);
    w->gMsg_Update_Display(14, "", false);
    w->gMsg_Update_Display(3, "", false);
    mScroll_Until_Still(w);
    gSet_Inner_Twips(w, QSizeF(6000, 3000));
    // Lets pending events from the resize be handled before anything is measured.
    QCoreApplication::processEvents();
    const QSizeF outer = gOuter_Twips(w);
    const QRectF frame = mTwips(w->fraMsgMajor);
    EXPECT_NEAR(frame.left(), (outer.width() - frame.width()) / 2, 15);
    EXPECT_NEAR(frame.top(), (outer.height() - frame.height()) / 2, 15);
    // Index 3 starts where index 2 ends, so the stack has no gap and no overlap after the new
    // layout.
    EXPECT_NEAR(mTwips(w->lblMsgMajor[3]).top(), mTwips(w->lblMsgMajor[2]).height(), 15) << "still stacked";
    EXPECT_EQ(mTwips(w->fraMsgMinor).top(), 0) << "the strip still hangs from the top edge";
    // The text shrinks with the narrower strip, but its size must stay at 1 point or more to
    // remain a valid font size.
    EXPECT_LT(w->lblMsg[0]->font().pointSizeF(), 18);
    EXPECT_GE(w->lblMsg[0]->font().pointSizeF(), 1);
    gSave_Picture(w, "time_keeper_small");
}

// A step moves the strip by 25 twips. Twenty steps cover 500 of the 510, and the twenty-first
// covers the last 10, so it must stop at the edge and not run past it. Closing takes the same
// number of steps.
TEST_F(TimeKeeperWindow, AStripBannerSlidesDownInTwentyOneStepsAndAwayAgain) {
    frmTimeKeeper* w = gStart_Station();
    w->gMsg_Update_Display(3, "", false);
    EXPECT_EQ(w->giMsg_State()[0], 1);
    // In use this timer drives the steps. The test makes them itself through the helper.
    EXPECT_TRUE(gfrmTimers().tmrScroll->isActive());
    EXPECT_EQ(mScroll_Until_Still(w), 21);
    EXPECT_EQ(w->giMsg_State()[0], 2);
    EXPECT_EQ(w->glMsg_Frame_Height(), 510);
    EXPECT_FALSE(w->fraMsgMinor->isHidden());
    EXPECT_EQ(mTwips(w->fraMsgMinor), QRectF(2280, 0, 7200, 510));
    EXPECT_EQ(mTwips(w->lblMsg[0]).top(), 0);
    EXPECT_EQ(w->lblMsg[0]->text(), "USB Referee Junction Attached");
    EXPECT_EQ(glBack_Color(w->lblMsg[0]), 0xFFFFC0);
    EXPECT_FALSE(w->lblRemoveMsg[0]->isHidden());
    // The X sits at the right end of the banner, 345 twips in from its edge.
    EXPECT_EQ(mTwips(w->lblRemoveMsg[0]).left(), 7200 - 345);
    gSave_Picture(w, "time_keeper_strip");

    QTest::mouseClick(w->lblRemoveMsg[0], Qt::LeftButton);
    // A click on the X starts the slide and does not hide the banner at once. The label is hidden
    // when the movement is over.
    EXPECT_EQ(w->giMsg_State()[0], -1);
    EXPECT_EQ(mScroll_Until_Still(w), 21);
    EXPECT_EQ(w->giMsg_State()[0], 0);
    EXPECT_EQ(w->glMsg_Frame_Height(), 0);
    EXPECT_TRUE(w->fraMsgMinor->isHidden());
    EXPECT_TRUE(w->lblMsg[0]->isHidden());
}

// Places in the strip follow the list and not the order of arrival: 7 comes first, but 3 stands
// before it in the list and pushes it down by one banner height of 510. When 3 goes, 7 moves up
// again.
TEST_F(TimeKeeperWindow, StripBannersStackInListOrderAndCloseUp) {
    frmTimeKeeper* w = gStart_Station();
    w->gMsg_Update_Display(7, "", false);
    mScroll_Until_Still(w);
    EXPECT_EQ(w->glMsg_Top()[1], 0) << "message 7 alone takes the top place";
    w->gMsg_Update_Display(3, "", false);
    mScroll_Until_Still(w);
    EXPECT_EQ(w->glMsg_Top()[0], 0);
    EXPECT_EQ(w->glMsg_Top()[1], 510) << "7 directly below 3";
    EXPECT_EQ(w->glMsg_Frame_Height(), 1020);
    EXPECT_EQ(w->lblMsg[1]->text(), "Referee decision while clock running");
    w->gMsg_Update_Display(3, "", true);
    mScroll_Until_Still(w);
    EXPECT_EQ(w->glMsg_Top()[1], 0) << "7 slides up into the top place";
    EXPECT_EQ(w->glMsg_Frame_Height(), 510);
    // Showing an open banner and hiding a hidden one change nothing.
    w->gMsg_Update_Display(7, "other text", false);
    w->gMsg_Update_Display(3, "", true);
    // Message 7 stays open at index 1 and message 3 stays hidden at index 0, so neither call
    // started a new slide.
    EXPECT_EQ(w->giMsg_State(), (std::vector<int16_t>{0, 2, 0, 0, 0}));
    EXPECT_EQ(w->lblMsg[1]->text(), "Referee decision while clock running")
        << "an open banner keeps its text";
}

// Turning round in the middle of a slide must start from the present position. Jumping back to the
// closed position would make the banner flicker and take 21 steps again.
TEST_F(TimeKeeperWindow, AShowDuringClosingOpensAgainFromWhereItIs) {
    frmTimeKeeper* w = gStart_Station();
    w->gMsg_Update_Display(3, "", false);
    mScroll_Until_Still(w);
    w->gMsg_Update_Display(3, "", true);
    bool bMovement = false, bBlink = false;
    for (int i = 0; i < 4; ++i)
        w->gScroll(bMovement, bBlink);
    // Four steps of 25 twips have taken the banner 100 above its open place, so four steps bring
    // it back.
    EXPECT_EQ(w->glMsg_Top()[0], -100);
    w->gMsg_Update_Display(3, "", false);
    EXPECT_EQ(mScroll_Until_Still(w), 4);
    EXPECT_EQ(w->giMsg_State()[0], 2);
    EXPECT_FALSE(bBlink);
}

TEST_F(TimeKeeperWindow, ChangeNoticesInTheStripShowTheirOwnTexts) {
    frmTimeKeeper* w = gStart_Station();
    struct Case {
        int16_t iMsg;
        size_t iPlace;
        const char* sText;
        int32_t lColor;
    } cases[] = {{20, 2, "Change of athlete", 0xC0FFC0},
                 {18, 3, "Change of weight", 0xC0C0C0},
                 {17, 4, "Automatic Clock Stop", 0x00FFFF}};
    for (const Case& c : cases) {
        w->gMsg_Update_Display(c.iMsg, "", false);
        EXPECT_EQ(w->lblMsg[c.iPlace]->text(), c.sText);
        EXPECT_EQ(glBack_Color(w->lblMsg[c.iPlace]), c.lColor);
        // The X is a label of its own and needs the banner's colour, or it would stand out as a
        // patch.
        EXPECT_EQ(glBack_Color(w->lblRemoveMsg[c.iPlace]), c.lColor);
    }
    bool bMovement = false, bBlink = false;
    // The comma expression clears the flag, makes one step and then tests the flag. The helper is
    // not used because it keeps the blink result to itself, and that result is checked next.
    while (bMovement = false, w->gScroll(bMovement, bBlink), bMovement) {
    }
    EXPECT_FALSE(bBlink) << "they do not blink";
    // The connection banner is there from the station's start, so its being alone shows that none
    // of the three notices was added.
    EXPECT_EQ(mShown_Major(w), (std::vector<std::string>{"No Connection to TallyMaster"}))
        << "and they never reach the centre";
    gSave_Picture(w, "time_keeper_changes");
}

TEST_F(TimeKeeperWindow, CentreBannersStackInTheMiddleOfTheWindow) {
    frmTimeKeeper* w = gStart_Station();
    w->gMsg_Update_Display(11, "", true);
    // With its last banner gone the frame itself must be hidden, or an empty box would cover the
    // middle of the clock.
    EXPECT_TRUE(w->fraMsgMajor->isHidden());
    // Shown in the reverse of their list order on purpose, to prove that the list decides the
    // stacking.
    w->gMsg_Update_Display(14, "", false);
    w->gMsg_Update_Display(13, "some text", false);
    EXPECT_EQ(mShown_Major(w), (std::vector<std::string>{"Tech Stop - Jury", "TC report to Jury"}))
        << "13 above 14, with its own text";
    EXPECT_EQ(glBack_Color(w->lblMsgMajor[2]), 0xC0FFFF);
    EXPECT_EQ(glBack_Color(w->lblMsgMajor[3]), 0x0080FF);
    const double dOuter_Height = gOuter_Twips(w).height();
    EXPECT_FALSE(w->fraMsgMajor->isHidden());
    // Two banners of 990 each.
    EXPECT_EQ(mTwips(w->fraMsgMajor).height(), 1980);
    // The centre is worked out in whole twips, with the half dropped. With an outer height of
    // 6405, for instance, 4425 / 2 gives 2212. The comparison is exact, so the test has to round
    // in the same way.
    EXPECT_EQ(mTwips(w->fraMsgMajor).top(), static_cast<int>(std::lround(dOuter_Height - 1980)) / 2);
    EXPECT_EQ(mTwips(w->lblMsgMajor[2]).top(), 0);
    EXPECT_EQ(mTwips(w->lblMsgMajor[3]).top(), 990);
    EXPECT_TRUE(w->lblRemoveMsgMajor[2]->isHidden()) << "no centre banner of this window has an X";
    gSave_Picture(w, "time_keeper_centre");

    w->gMsg_Update_Display(13, "", true);
    // The remaining banner moves up to the top of the frame, and the frame shrinks to the height
    // of one.
    EXPECT_EQ(mTwips(w->lblMsgMajor[3]).top(), 0);
    EXPECT_EQ(mTwips(w->fraMsgMajor).height(), 990);

    // A number that neither list holds changes no banner.
    w->gMsg_Update_Display(23, "", false);
    w->gMsg_Update_Display(99, "", false);
    EXPECT_EQ(mShown_Major(w), (std::vector<std::string>{"TC report to Jury"}));
}

// The connection banner has to be hidden as well, since otherwise both would be stacked and the
// operator's shutdown would look like a fault in the link.
TEST_F(TimeKeeperWindow, MasterShutdownShowsItsOwnBannerOnly) {
    frmTimeKeeper* w = gStart_Station();
    // What a station does when the master announces its shut-down and the link drops.
    w->gMsg_Update_Display(11, "", true);
    w->gMsg_Update_Display(12, "", false);
    EXPECT_EQ(mShown_Major(w), (std::vector<std::string>{"Operator shutdown TallyMaster"}));
}

TEST_F(TimeKeeperWindow, MessageSevenShownOnCaughtNappingAndHiddenByTheStart) {
    frmTimeKeeper* w = gStart_Station();
    w->gMsg_Update_Display(7, "", false);
    mScroll_Until_Still(w);
    EXPECT_FALSE(w->lblMsg[1]->isHidden());
    w->gStart_Timer();
    // The start only sets the banner closing. It is still on screen until the strip has been
    // stepped to its end.
    EXPECT_EQ(w->giMsg_State()[1], -1);
    mScroll_Until_Still(w);
    EXPECT_TRUE(w->lblMsg[1]->isHidden());
}

// Being shown and being visible are two facts here. gbMenu_Button_Shown() stays true after the
// button has timed out, and this keeps small movements inside the area from bringing it straight
// back.
TEST_F(TimeKeeperWindow, MenuButtonComesUnderThePointerAndHidesAfterInactivity) {
    frmTimeKeeper* w = gStart_Station();
    w->Form_MouseMove(100, 100);
    EXPECT_FALSE(w->cmdMenu->isHidden());
    EXPECT_TRUE(w->gbMenu_Button_Shown());
    EXPECT_TRUE(gfrmTimers().tmrInactivity->isActive());
    EXPECT_EQ(gfrmTimers().tmrInactivity->interval(), 5000);
    // The inactivity timer's expiry.
    gfrmTimers().tmrInactivity_Timer();
    EXPECT_TRUE(w->cmdMenu->isHidden());
    EXPECT_TRUE(w->gbMenu_Button_Shown());
    w->Form_MouseMove(1620, 520); // the rectangle's far corner: still inside
    EXPECT_TRUE(w->cmdMenu->isHidden()) << "it comes back only after the pointer has left";
    // One twip beyond the right edge of 1620 counts as outside. Leaving resets the flag and stops
    // the timer, so the next entry can show the button again.
    w->Form_MouseMove(1621, 100);
    EXPECT_FALSE(w->gbMenu_Button_Shown());
    EXPECT_FALSE(gfrmTimers().tmrInactivity->isActive());
    w->Form_MouseMove(20, 20);
    EXPECT_FALSE(w->cmdMenu->isHidden());
}

TEST_F(TimeKeeperWindow, StationMenuWithoutRoomForAnotherWindow) {
    frmTimeKeeper* w = gStart_Station();
    // Reads the captions afresh on each call, because the menu is filled again every time it is
    // opened.
    auto captions = [] {
        std::vector<std::string> out;
        for (QPushButton* b : gfrmMenu().cmdMenu)
            out.push_back(b->text().toStdString());
        return out;
    };
    w->Form_MouseMove(100, 100);
    QTest::mouseClick(w->cmdMenu, Qt::LeftButton);
    EXPECT_EQ(captions(), (std::vector<std::string>{"View Network Status", "View USB Devices",
                                                    "Launch Task Window", "Set Flag Folder"}));
    EXPECT_TRUE(w->cmdMenu->isHidden());
    EXPECT_TRUE(gfrmMenu().isVisible());
    EXPECT_EQ(gfrmMenu().windowTitle(), "Time Keeper Menu");
    EXPECT_EQ(gfrmMenu().giDelay(), 5);
    gfrmMenu().hide();

    // With three task windows already counted there is no room for another, so the launch entry is
    // left out and the remaining entries close up.
    giTask_Window_Count = 3;
    QTest::mouseClick(w->cmdMenu, Qt::LeftButton);
    EXPECT_EQ(captions(),
              (std::vector<std::string>{"View Network Status", "View USB Devices", "Set Flag Folder"}));
}

TEST_F(TimeKeeperWindow, MenuSelections) {
    frmTimeKeeper* w = gStart_Station();
    // The hooks write into the fake's own record, so their calls appear in one list and in the
    // order they were made.
    std::vector<std::string>& calls = fake.calls;
    gTMK_Hooks.gActivate_Net_Client = [&calls] { calls.push_back("gActivate_Net_Client()"); };
    gTMK_Hooks.gShow_USB_Devices = [&calls] { calls.push_back("gShow_USB_Devices()"); };
    gShell_Hooks.gStart_Board = [&calls](int16_t iTask, bool bAdditional, bool bRestore) {
        calls.push_back("gStart_Board(" + std::to_string(iTask) + "," + (bAdditional ? "True" : "False") +
                        "," + (bRestore ? "True" : "False") + ")");
    };
    w->gExecute_Menu_Selection("Launch Task Window");
    // An assertion and not an expectation, because the next line indexes into this list.
    ASSERT_EQ(gfrmMenu().cmdMenu.size(), 8u) << "the launch sub-menu";
    EXPECT_EQ(gfrmMenu().cmdMenu[4]->text(), "Launch Clock Display");
    EXPECT_EQ(gfrmMenu().giDelay(), 10) << "it waits longer";
    // Six captions give four calls. The colour entry is unknown to this window, and the lower-case
    // caption is not matched because the comparison respects case.
    for (const char* s : {"View Network Status", "View USB Devices", "Launch Clock Display",
                          "Launch Broadcast Board", "Adjust Window Colors", "view usb devices"})
        w->gExecute_Menu_Selection(s);
    // A launch starts its board as an extra window in reduced size; unknown captions do nothing.
    EXPECT_EQ(fake.calls, (Calls{"gActivate_Net_Client()", "gShow_USB_Devices()",
                                 "gStart_Board(8,True,False)", "gStart_Board(11,True,False)"}));
}

TEST_F(TimeKeeperWindow, SetFlagFolder) {
    frmTimeKeeper* w = gStart_Station();
    gsFlag_Folder = "/old/flags/";
    std::vector<FolderRequest> requests;
    QString sAnswer;
    // Replaces the folder dialog, so no window waits for a user. sAnswer is captured by reference,
    // which lets the test change the reply between the two selections.
    FolderHandler previous = gSet_Folder_Handler([&](const FolderRequest& r) {
        requests.push_back(r);
        return sAnswer;
    });
    w->gExecute_Menu_Selection("Set Flag Folder");
    EXPECT_EQ(gsFlag_Folder, "/old/flags/") << "cancelled";
    // The request is recorded even when it is cancelled, so the two lines below can check what the
    // dialog was offered.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].sInitial_Folder, "/old/flags/");
    EXPECT_EQ(requests[0].sPrompt, "Select Folder with Flag Images");
    sAnswer = "/srv/pics";
    w->gExecute_Menu_Selection("Set Flag Folder");
    // The chosen folder comes without a closing slash and one is added, so that a file name can be
    // appended directly.
    EXPECT_EQ(gsFlag_Folder, "/srv/pics/");
    // The handler refers to local variables of this test, so it must not stay installed after they
    // are gone.
    gSet_Folder_Handler(previous);
}

TEST_F(TimeKeeperWindow, MastersMenuButtonOpensNothing) {
    frmTimeKeeper* w = gStart_Master_Window();
    // The master's window starts hidden, so it is shown first.
    w->show();
    w->Form_MouseMove(100, 100);
    QTest::mouseClick(w->cmdMenu, Qt::LeftButton);
    // The click still hides the button, although no menu follows on the master.
    EXPECT_TRUE(w->cmdMenu->isHidden());
    EXPECT_FALSE(gfrmMenu().isVisible());
    EXPECT_EQ(gfrmMenu().cmdMenu[0]->text(), "");
}

// Both calls can be made on this window as on other task windows, but here they must have no
// effect: nothing is recorded and no error is raised, even with decisions present.
TEST_F(TimeKeeperWindow, ShowsNoRefereeDecisionsAndKeepsNoColourFile) {
    frmTimeKeeper* w = gStart_Station();
    giReferee_Decision = {1, 2, 1};
    w->gUpdate_Referee_Decision_Lights();
    w->gWrite_Color_File();
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(fake.errors.empty());
}

} // namespace
} // namespace ty
