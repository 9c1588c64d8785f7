/*
 * Runs the offer to reopen a station's remembered task windows, from settings text or in-memory
 * placements to the board launches it causes. A test seeds the placements, then shows the modal
 * offer while a callback queued beforehand plays operator and clock inside its wait. Time is the
 * fixture's lNow, moved by hand, so the twenty-second countdown needs no waiting. What was
 * launched is read back from the fake boards, and what was forgotten from the global slot tables.
 * The globals have to be filled before the offer is shown, because its rows are built from them.
 */
#include "shell/frm_restore_slaves.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "app/program_wiring.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/twips.h"
#include "shell/fake_boards.h"
#include "shell/shell_fixture.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "shell/window_scaling.h"

namespace ty {

namespace {

class RestoreOffer : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The base fixture comes first. The globals are then reset and the admin folder found
        // before the boards are installed and slot 0 is given to the primary role.
        gInitialize_Global_Variables();
        mFind_Admin_Folder();
        boards.install();
        // The primary role already stands in slot 0.
        giMy_Task = 1;
        giTask_Numbers[0] = 1;
    }
    void TearDown() override {
        giMy_Task = -1;
        ShellTest::TearDown();
    }

    // The settings file with these WIND lines, read as a station start reads it.
    void remember(const std::string& sWind_Lines) {
        // The file is written first, then the globals are reset, so the placements a test sees
        // come from reading the file and not from an earlier step. Slot 0 is filled again after
        // that reset.
        gWrite_File(gsAdmin_File, "TASK:1\r\nPORT:1440\r\n" + sWind_Lines + "FOLLOW:2\r\n");
        gInitialize_Global_Variables();
        mFind_Admin_Folder();
        mRead_Admin_File();
        giTask_Numbers[0] = 1;
    }

    // Shows the offer; while it waits, runs what the operator and the clock do, then makes
    // sure the modal wait ends even when the steps did not end it.
    void offer(const std::function<void(frmRestoreSlaves&)>& steps) {
        bool bRan = false;
        // Queued before gActivate because that call blocks in the modal wait; the zero-length
        // timer then fires inside that wait. The callback holds references to locals of this
        // method, so it must have run before the method returns, which the processEvents call
        // below sees to when no offer was shown.
        QTimer::singleShot(0, [&] {
            frmRestoreSlaves& d = gfrmRestoreSlaves();
            bRan = true;
            shown_while_waiting = d.isVisible();
            steps(d);
            // Steps that leave the window up would keep gActivate from returning, as lNow stands
            // still. Rejecting ends the wait, and still_open lets the test tell this rescue from a
            // proper end.
            if (d.isVisible()) {
                still_open = true;
                d.reject();
            }
        });
        gfrmRestoreSlaves().gActivate();
        // No offer shown: the steps run now, after gActivate has returned.
        if (!bRan)
            QCoreApplication::processEvents();
        EXPECT_TRUE(bRan);
    }
    // The clock moves on and the countdown looks at it.
    void after(frmRestoreSlaves& d, uint64_t lMilliseconds) {
        // The handler is called directly after lNow is moved, so a test can stand one millisecond
        // before the limit and then exactly on it.
        lNow += lMilliseconds;
        d.tmrActivation_Timer();
    }

    test::FakeBoards boards;
    bool shown_while_waiting = false;
    bool still_open = false;
};

} // namespace

TEST_F(RestoreOffer, NothingRememberedNothingOffered) {
    remember("");
    offer([](frmRestoreSlaves&) {});
    // The scheduled steps ran only after gActivate had returned, with no offer shown.
    EXPECT_FALSE(shown_while_waiting);
    // The count and the timer are checked as well as visibility: an empty list must not leave a
    // countdown running that could launch something later.
    EXPECT_EQ(gfrmRestoreSlaves().giOffered(), 0);
    EXPECT_FALSE(gfrmRestoreSlaves().tmrActivation->isActive());
    EXPECT_TRUE(boards.calls.empty());
}

TEST_F(RestoreOffer, OneWindowReopensAtItsPlaceTwentySecondsAfterShowing) {
    // The fields after WIND are task, window state, top, left, height, width and a parameter text,
    // here empty. Task 8 in state 0 therefore has to come back at top 1500, left 3000, 4500 high
    // and 6000 wide, in twips.
    remember("WIND:8:0:1500:3000:4500:6000:\r\n");
    offer([this](frmRestoreSlaves& d) {
        EXPECT_TRUE(d.isModal());
        EXPECT_EQ(d.windowTitle(), "Restore Additional Tasks");
        EXPECT_EQ(d.giOffered(), 1);
        EXPECT_EQ(d.chkTask[1]->text(), "Display Clock");
        EXPECT_TRUE(d.chkTask[1]->isChecked());
        // Boxes are numbered from 1 and made for offered windows alone, so the unused second one
        // is a null pointer that callers must test for.
        EXPECT_EQ(d.chkTask[2], nullptr);
        EXPECT_TRUE(d.tmrActivation->isActive());
        gSave_Picture(&d, "frmRestoreSlaves_one");
        // 19999 ms must change nothing, and one more makes 20000, the first moment at which the
        // countdown acts as OK would.
        after(d, 19999);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(boards.calls.empty());
        after(d, 1);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.tmrActivation->isActive());
    });
    EXPECT_TRUE(shown_while_waiting);
    EXPECT_FALSE(still_open);
    EXPECT_EQ(boards.calls, std::vector<std::string>{"start(8,1,1)"});
    // The window went to slot 1, since slot 0 belongs to the primary role. This has to be an
    // ASSERT, because the next line reads the window.
    ASSERT_TRUE(gTask_Windows[1]);
    WindowRect r = gWindow_Rect_Twips(gTask_Windows[1]);
    EXPECT_EQ(r.lTop, 1500);
    EXPECT_EQ(r.lLeft, 3000);
    EXPECT_EQ(r.lHeight, 4500);
    EXPECT_EQ(r.lWidth, 6000);
    // The remembered windows are forgotten once reopened.
    EXPECT_EQ(gTask_Window_Placements[1].iTask, -1);
    EXPECT_EQ(gTask_Window_Placements[2].iTask, -1);
}

TEST_F(RestoreOffer, EveryClickOnATickBoxRestartsTheTwentySeconds) {
    remember("WIND:6:0:0:0:6000:9000:NO\r\nWIND:4:0:0:9000:6000:9000:\r\n");
    offer([this](frmRestoreSlaves& d) {
        ASSERT_EQ(d.giOffered(), 2);
        EXPECT_EQ(d.chkTask[1]->text(), "Score Board - Dynamic");
        EXPECT_EQ(d.chkTask[2]->text(), "Attempt Board - Detailed");
        gSave_Picture(&d, "frmRestoreSlaves_two");
        // The click at 5000 ms puts the full 20000 back, so the 19990 that follow leave 10 ms.
        // Without the restart the offer would have ended 15000 ms after that click.
        after(d, 5000);
        QTest::mouseClick(d.chkTask[1], Qt::LeftButton);
        EXPECT_FALSE(d.chkTask[1]->isChecked());
        EXPECT_EQ(d.glMilliseconds_Left(), 20000);
        after(d, 19990);
        // A click just before the end postpones it by the full 20 seconds again.
        QTest::mouseClick(d.chkTask[2], Qt::LeftButton);
        // The second click ticks the box again. Both clicks restart the countdown, so unticking
        // and ticking alike count as activity, and the box still launches its window at the end.
        QTest::mouseClick(d.chkTask[2], Qt::LeftButton);
        EXPECT_TRUE(d.chkTask[2]->isChecked());
        after(d, 19999);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(boards.calls.empty());
        after(d, 1);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(still_open);
    // Only the second, still ticked, reopens.
    EXPECT_EQ(boards.calls, std::vector<std::string>{"start(4,1,1)"});
    EXPECT_EQ(boards.parameters, std::vector<std::string>{""});
}

TEST_F(RestoreOffer, OkReopensTheTickedWindowsWithTheirParameterTexts) {
    // The parameter text is all that follows the seventh colon, so "x:y" keeps its own colon and
    // must arrive whole.
    remember("WIND:6:0:0:0:6000:9000:NO\r\nWIND:11:0:0:9000:6000:9000:x:y\r\n");
    offer([](frmRestoreSlaves& d) { QTest::mouseClick(d.cmdOK, Qt::LeftButton); });
    EXPECT_FALSE(still_open);
    EXPECT_EQ(boards.calls, (std::vector<std::string>{"start(6,1,1)", "start(11,1,1)"}));
    EXPECT_EQ(boards.parameters, (std::vector<std::string>{"NO", "x:y"}));
    // Reopened windows fill the slots after the primary role in the order of their lines: task 6
    // in slot 1, task 11 in slot 2.
    EXPECT_EQ(giTask_Numbers[1], 6);
    EXPECT_EQ(giTask_Numbers[2], 11);
    // A board launched afterwards is not a reopened one.
    EXPECT_EQ(gsRestore_Parameters, "");
    EXPECT_EQ(gRestore_Placement.iTask, -1);
    for (const std::string& s : gsTask_Parameters)
        EXPECT_EQ(s, "");
}

// OK with nothing ticked is still an answer: it launches nothing but clears both placements,
// whereas closing the window keeps them.
TEST_F(RestoreOffer, UntickingBothAndOkReopensNothingAndForgetsBoth) {
    remember("WIND:6:0:0:0:6000:9000:\r\nWIND:4:0:0:9000:6000:9000:\r\n");
    offer([](frmRestoreSlaves& d) {
        QTest::mouseClick(d.chkTask[1], Qt::LeftButton);
        QTest::mouseClick(d.chkTask[2], Qt::LeftButton);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_FALSE(still_open);
    EXPECT_TRUE(boards.calls.empty());
    EXPECT_EQ(gTask_Window_Placements[1].iTask, -1);
    EXPECT_EQ(gTask_Window_Placements[2].iTask, -1);
}

// Closing is no answer, so placement 1 still names task 6 afterwards. The handler is also called
// once more, 60000 ms on, to show that a late tick cannot launch anything from a closed offer.
TEST_F(RestoreOffer, ClosingTheOfferReopensNothingAndKeepsTheRememberedWindows) {
    remember("WIND:6:0:0:0:6000:9000:\r\n");
    offer([this](frmRestoreSlaves& d) {
        d.close();
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.tmrActivation->isActive());
        // The clock running on changes nothing any more.
        after(d, 60000);
    });
    EXPECT_FALSE(still_open);
    EXPECT_TRUE(boards.calls.empty());
    EXPECT_EQ(gTask_Window_Placements[1].iTask, 6);
}

TEST_F(RestoreOffer, EscapeActsAsTheCloseBox) {
    remember("WIND:6:0:0:0:6000:9000:\r\n");
    offer([this](frmRestoreSlaves& d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        after(d, 60000);
    });
    EXPECT_FALSE(still_open);
    EXPECT_TRUE(boards.calls.empty());
}

// Task 1 gets a ticked box like the others, but no start call follows for it. Task 9 then lands in
// slot 1 although it was remembered second, so a skipped role leaves no gap.
TEST_F(RestoreOffer, ARoleTaskIsListedButStartsNothing) {
    remember("WIND:1:0:0:0:6000:9000:\r\nWIND:9:2:0:0:6000:9000:\r\n");
    offer([this](frmRestoreSlaves& d) {
        EXPECT_EQ(d.chkTask[1]->text(), "Marshal");
        EXPECT_EQ(d.chkTask[2]->text(), "Decision Lights");
        after(d, 20000);
    });
    EXPECT_EQ(boards.calls, std::vector<std::string>{"start(9,1,1)"});
    ASSERT_TRUE(gTask_Windows[1]);
    // State 2 is the second number of the WIND line for task 9, carried through to the reopened
    // window.
    EXPECT_EQ(giWindow_State(gTask_Windows[1]), 2);
}

TEST_F(RestoreOffer, OnlySlot2RememberedIsOfferedAndReopened) {
    // What a role stop leaves in memory when only slot 2 held a window.
    gTask_Window_Placements[2] = TaskWindowPlacement{10, 0, 0, 0, 6000, 9000};
    gsTask_Parameters[2] = "p";
    offer([this](frmRestoreSlaves& d) {
        // Rows are packed: the window remembered in slot 2 appears as box 1. Its launch must still
        // use the placement and the text "p" of slot 2, so a box number is not a slot number.
        ASSERT_EQ(d.giOffered(), 1);
        EXPECT_EQ(d.chkTask[1]->text(), "Loader Board");
        after(d, 20000);
    });
    EXPECT_EQ(boards.calls, std::vector<std::string>{"start(10,1,1)"});
    EXPECT_EQ(boards.parameters, std::vector<std::string>{"p"});
}

TEST_F(RestoreOffer, ScaledToAFifthOfTheScreenWidthAndBuiltAfreshEachTime) {
    // 1680 pixels are 25200 twips: the factor is 25200 * 0.2 / 6000 = 0.84.
    remember("WIND:6:0:0:0:6000:9000:\r\nWIND:4:0:0:9000:6000:9000:\r\n");
    QSizeF size_two;
    offer([&](frmRestoreSlaves& d) {
        size_two = gInner_Twips(&d);
        // Positions are design values times the factor, so the button's 1700 becomes 1428 twips.
        // The tolerance of 15 twips is one pixel at 25200 twips to 1680 pixels.
        EXPECT_NEAR(gTwips_Geometry(d.cmdOK).top(), 1700 * 0.84, 15);
        EXPECT_NEAR(gTwips_Geometry(d.chkTask[2]).top(), 1100 * 0.84, 15);
        EXPECT_EQ(glBack_Color(&d), 0xFF0000);
        EXPECT_EQ(glBack_Color(d.cmdOK), 0x00C000);
        EXPECT_EQ(glText_Color(d.chkTask[1]), 0xFFFFFF);
        d.reject();
    });
    EXPECT_NEAR(size_two.width(), 5760 * 0.84, 15);
    EXPECT_NEAR(size_two.height(), 2330 * 0.84, 15);

    remember("WIND:6:0:0:0:6000:9000:\r\n");
    offer([&](frmRestoreSlaves& d) {
        EXPECT_EQ(d.chkTask[2], nullptr);
        EXPECT_NEAR(gInner_Twips(&d).width(), 5760 * 0.84, 15);
        // One row fewer takes 500 design units off the height (2330 to 1830) and lifts the button
        // by the same 500 (1700 to 1200), while the width stays. A window kept from the first
        // offer would still have the taller layout.
        EXPECT_NEAR(gInner_Twips(&d).height(), 1830 * 0.84, 15);
        EXPECT_NEAR(gTwips_Geometry(d.cmdOK).top(), 1200 * 0.84, 15);
        d.reject();
    });
}

TEST_F(RestoreOffer, TheStationWiringGivesTheRoleStartsTheOffer) {
    // The other tests call gActivate directly; this one goes through the hook that gWire_Program
    // fills, so a missing binding shows up here. The timer is queued first because the hook blocks
    // until the offer is rejected.
    gWire_Program();
    remember("WIND:8:0:0:0:6000:9000:\r\n");
    bool bShown = false;
    QTimer::singleShot(0, [&] {
        frmRestoreSlaves& d = gfrmRestoreSlaves();
        bShown = d.isVisible();
        d.reject();
    });
    ASSERT_TRUE(gShell_Hooks.gActivate_Restore_Offer);
    gShell_Hooks.gActivate_Restore_Offer();
    EXPECT_TRUE(bShown);
}

} // namespace ty
