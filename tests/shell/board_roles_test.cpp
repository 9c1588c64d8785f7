/*
 * Starts, fills, restores and stops the display boards of a station, tasks 4 to 11, and checks the
 * slot table after each move. Slot 0 holds the station's primary role, slots 1 and 2 hold extra
 * boards; number, code and window of a slot sit in parallel global arrays beside a count. A start
 * writes to these and announces the codes of the three slots, and a stop clears its slot and
 * announces again. The fixture's steps list records the outside calls in order, while LoggingBoard
 * writes what happens to a window into log.
 */
#include "shell/board_roles.h"

#include <QCloseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include "engine/athlete_arrays.h"
#include "platform/twips.h"
#include "shell/frm_restore_slaves.h"
#include "shell/recording_window.h"
#include "shell/role_fixture.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/task_table.h"
#include "shell/window_scaling.h"

namespace ty {

namespace {

// A board that logs what the starts do with it, and stops its own slot as the boards do.
class LoggingBoard : public test::RecordingWindow {
public:
    // The board keeps its own copy of the name for add(). mLog refers to the fixture's list, which
    // has to outlive the board.
    LoggingBoard(std::string sName, std::vector<std::string>& log)
        : RecordingWindow(sName, log), mLog(log), msName(sName) {}
    // As the loader board: every unload but the unloading of all windows runs the stop.
    bool bStop_On_Every_Unload = false;
    // The parameter text the window found when it was initialised.
    QString sParameters_at_Initialize;

    // The text is read before the base call, so a test can tell whether a start set it before or
    // after gInitialize.
    void gInitialize() override {
        sParameters_at_Initialize = lblTask_Parameters->text();
        RecordingWindow::gInitialize();
    }
    void gActivate() override {
        show();
        RecordingWindow::gActivate();
    }
    // Disabling the window before the stop works as a latch: if gStop_Board leads back here, the
    // second pass only logs and does not stop the slot again.
    void gDeactivate() override {
        RecordingWindow::gDeactivate();
        if (isEnabled()) {
            setEnabled(false);
            gStop_Board(giMy_Task_Number(), giMy_Slot());
        }
    }
    void gReduce_Window_Size() override { add("gReduce_Window_Size"); }
    void gAdjust_Display_Size_Parameters() override { add("gAdjust_Display_Size_Parameters"); }
    void gCopy_Current_to_ATS() override { add("gCopy_Current_to_ATS"); }
    void gCopy_Current_to_SBR() override { add("gCopy_Current_to_SBR"); }
    void gCopy_Current_to_SBS() override { add("gCopy_Current_to_SBS"); }
    void gCopy_Current_to_LBD() override { add("gCopy_Current_to_LBD"); }
    void gCopy_Current_to_Web() override { add("gCopy_Current_to_Web"); }

protected:
    // The close is accepted in either case. While gbUnloading_All_Forms is set, the slot is left
    // alone.
    void closeEvent(QCloseEvent* event) override {
        if (bStop_On_Every_Unload && !gbUnloading_All_Forms) {
            add("Form_QueryUnload");
            gStop_Board(giMy_Task_Number(), giMy_Slot());
        }
        event->accept();
    }

private:
    void add(const std::string& s) { mLog.push_back(msName + ":" + s); }
    std::vector<std::string>& mLog;
    std::string msName;
};

class BoardRoles : public test::RoleTest {
protected:
    // Boards are logging windows named by their code; the station is a client whose slot 0
    // holds a Marshal stand-in unless a test says otherwise.
    void logging_boards() {
        // The maker puts logging boards in place of the real ones. It hands out a raw pointer and
        // keeps a QPointer, which turns null when the window is destroyed, so boards lists the
        // windows in the order of their start without owning them.
        gRole_Window_Makers.gBoard = [this](int16_t iTask) -> TaskWindow* {
            auto* w = new LoggingBoard(gsTask_Number_to_Code(iTask), log);
            boards.push_back(w);
            return w;
        };
    }
    // Puts the station in the state it has once its primary role runs. Slots 1 and 2 are not
    // touched, so a second call within a test keeps the extra boards but sets the count back to 1.
    void primary(int16_t iTask, const char* sCode) {
        giMy_Task = iTask;
        gTask_Windows[0] = new test::RecordingWindow("slot0", log);
        giTask_Numbers[0] = iTask;
        gsTask_Codes[0] = sCode;
        giTask_Window_Count = 1;
    }
    std::vector<std::string> log;
    std::vector<QPointer<LoggingBoard>> boards;
};

} // namespace

TEST_F(BoardRoles, EveryBoardKindRunsAsThePrimaryRoleAndStopsBackToTheSelectionWindow) {
    // Indexed by task number minus 4: codes[0] is task 4 and codes[7] is task 11.
    const char* codes[] = {"ATT", "ATS", "SBR", "SBS", "CLK", "DLB", "LBD", "WEB"};
    frmAdmin* a = nullptr;
    for (int16_t iTask = 4; iTask <= 11; ++iTask) {
        const std::string sCode = codes[iTask - 4];
        steps.clear();
        // Only the first round starts through the fixture. Later rounds pick the next kind in the
        // same selection window, which also shows that the stop before left it usable.
        if (!a) {
            a = &start(iTask);
        } else {
            back_at_selection(*a);
            a->optTask[static_cast<size_t>(iTask)]->click();
            QTest::mouseClick(a->cmdOK, Qt::LeftButton);
        }
        std::vector<std::string> expected{"gActivate_TLY_Address", "gCLIENT_Begin_Network_Operation"};
        // Task 9, the decision lights, is the one kind started with neither the USB window nor the
        // offer to reopen windows.
        if (iTask != 9) {
            expected.push_back("gLoad_USB_Device_Window");
            expected.push_back("gActivate_Restore_Offer");
        }
        // The announcement lists the codes of slots 0, 1 and 2 with slashes between them; an empty
        // slot leaves its place blank, as in ATT//.
        expected.push_back("gCLIENT_Transmit_ID(" + sCode + "//)");
        EXPECT_EQ(steps, expected) << sCode;
        EXPECT_FALSE(shown_at_network) << sCode;
        if (iTask != 9) {
            EXPECT_TRUE(tick_at_offer) << sCode; // a board's tick runs while the offer waits
        }
        TaskWindow* w = gTask_Windows[0];
        ASSERT_TRUE(w) << sCode;
        // Both attempt boards are captioned alike; a score board by its session, once it has one;
        // the clock display, the loader board and the broadcast board have captions of their own.
        const bool bScore_Board = iTask == 6 || iTask == 7;
        const std::string sTitle = iTask == 4 || iTask == 5 ? "Attempt Board"
                                   : bScore_Board           ? "Display of Athletes"
                                   : iTask == 8             ? "Competition Clock"
                                   : iTask == 10            ? "Loader Disc Guide"
                                   : iTask == 11            ? "Display Components for Broadcasters"
                                                            : gsTask_Number_to_Name(iTask);
        EXPECT_EQ(w->windowTitle().toStdString(), sTitle);
        EXPECT_EQ(giTask_Numbers[0], iTask);
        EXPECT_EQ(gsTask_Codes[0], sCode);
        EXPECT_EQ(giTask_Window_Count, 1);
        EXPECT_EQ(w->lblMy_Task->text(), QString::number(iTask));
        EXPECT_EQ(w->lblTask_Position->text(), "0");
        // A score board writes its next-attempt option back into its parameter text.
        EXPECT_EQ(w->lblTask_Parameters->text(), bScore_Board ? "Yes" : "");
        EXPECT_TRUE(w->isVisible());
        // 2 is the maximised state. A primary board fills the screen, while a newly launched extra
        // board stays in state 0.
        EXPECT_EQ(giWindow_State(w), 2) << sCode;
        EXPECT_EQ(banners(w), "No Connection to TallyMaster") << sCode;
        EXPECT_TRUE(gfrmTimers().tmrClient->isActive());
        EXPECT_EQ(glStart_Tick, lNow);

        steps.clear();
        w->close();
        // The stop unloads the USB window, leaves the network and then announces three blank
        // codes. This holds for task 9 too, although its start loaded no USB window.
        EXPECT_EQ(steps, (std::vector<std::string>{"gUnload_USB_Device_Window", "gCLIENT_Deactivate_Network",
                                                   "gCLIENT_Transmit_ID(//)"}))
            << sCode;
        // -1 marks a free slot; 0 would be the master's task number.
        EXPECT_EQ(giTask_Numbers[0], -1);
        EXPECT_FALSE(gTask_Windows[0]);
        EXPECT_EQ(gsTask_Codes[0], "");
        EXPECT_TRUE(a->isVisible());
        EXPECT_EQ(gfrmTimers_If_Loaded(), nullptr);
    }
    EXPECT_TRUE(fake.errors.empty());
    EXPECT_EQ(iQuit_Count, 0);
}

TEST_F(BoardRoles, ABoardStartedWhileConnectedHidesTheNoConnectionBanner) {
    // The link to the master is up as soon as the board joins the network.
    gShell_Hooks.gCLIENT_Begin_Network_Operation = [] { gbTLY_Connected = true; };
    // The start has to look at gbTLY_Connected after joining the network. A value read earlier
    // would miss the link and bring up the banner.
    start(8);
    ASSERT_TRUE(gTask_Windows[0]);
    EXPECT_EQ(banners(gTask_Windows[0]), "");
}

TEST_F(BoardRoles, AnExtraBoardTakesTheLowestFreeExtraSlot) {
    struct Case {
        bool bSlot1_Taken, bSlot2_Taken;
        int16_t iExpected; // -1: nothing starts
    };
    for (Case c : {Case{false, true, 1}, Case{false, false, 1}, Case{true, false, 2}, Case{true, true, -1}}) {
        primary(1, "MAR");
        // The taken slots get only a number, 8 or 9, and no window: the search for a free slot has
        // to go by giTask_Numbers.
        std::array<int16_t, 3> before{1, int16_t(c.bSlot1_Taken ? 8 : -1), int16_t(c.bSlot2_Taken ? 9 : -1)};
        giTask_Numbers = before;
        giTask_Window_Count = static_cast<int16_t>(1 + c.bSlot1_Taken + c.bSlot2_Taken);
        const int16_t iCount = giTask_Window_Count;
        steps.clear();
        gStart_BroadcastBoard(true, false);
        // With both extra slots taken, the start changes nothing, announces nothing and raises no
        // error box.
        if (c.iExpected < 0) {
            EXPECT_EQ(giTask_Numbers, before);
            EXPECT_EQ(giTask_Window_Count, iCount);
            EXPECT_TRUE(steps.empty());
        } else {
            EXPECT_EQ(giTask_Numbers[c.iExpected], 11);
            EXPECT_EQ(gsTask_Codes[c.iExpected], "WEB");
            EXPECT_EQ(gTask_Windows[c.iExpected]->lblTask_Position->text(), QString::number(c.iExpected));
            EXPECT_EQ(giTask_Window_Count, iCount + 1);
        }
        // A board left over from this row would hold a slot in the next one.
        gUnload_All();
        gClear_Task_Slots();
    }
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(BoardRoles, AnExtraBoardIsFilledFromTheSessionBeforeItIsShownThenReducedAndAnnounced) {
    logging_boards();
    primary(1, "MAR");
    gCURRENT.assign(1, AthleteRecord{});
    gbBoard_Delay_Elapsed = true;
    // The filling call of each task from 4 to 11. The clock display and the decision lights have
    // none, hence the two empty rows.
    const std::vector<std::vector<std::string>> fills{{"ATT:gClear_Board"},
                                                      {"ATS:gCopy_Current_to_ATS"},
                                                      {"SBR:gCopy_Current_to_SBR"},
                                                      {"SBS:gCopy_Current_to_SBS"},
                                                      {},
                                                      {},
                                                      {"LBD:gCopy_Current_to_LBD"},
                                                      {"WEB:gCopy_Current_to_Web"}};
    for (int16_t iTask = 4; iTask <= 11; ++iTask) {
        const std::string sCode = gsTask_Number_to_Code(iTask);
        log.clear();
        steps.clear();
        gStart_Board(iTask, true, false);
        // gActivate is what shows the window, so a fill that came after it would let an unfilled
        // board appear on the screen first.
        std::vector<std::string> expected{sCode + ":gInitialize"};
        for (const std::string& s : fills[static_cast<size_t>(iTask - 4)])
            expected.push_back(s);
        expected.push_back(sCode + ":gActivate");
        expected.push_back(sCode + ":gReduce_Window_Size");
        expected.push_back(sCode + ":gMsg_Update_Display(11,,False)"); // a client without its master
        EXPECT_EQ(log, expected) << sCode;
        EXPECT_EQ(steps, (std::vector<std::string>{"gCLIENT_Transmit_ID(MAR/" + sCode + "/)"})) << sCode;
        EXPECT_EQ(giTask_Numbers[1], iTask);
        // Frees slot 1, so the next kind lands there too and the announcement keeps the form
        // MAR/code/.
        gStop_Board(iTask, 1);
    }
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(BoardRoles, OnTheMasterAnExtraBoardNeverShowsTheNoConnectionBanner) {
    logging_boards();
    primary(0, "TLY");
    gStart_AttemptBoard_Small(true, false);
    // True as the last argument hides the banner. The master has no link to itself, so
    // gbTLY_Connected must not count here.
    EXPECT_EQ(log.back(), "ATS:gMsg_Update_Display(11,,True)");
    EXPECT_EQ(steps.back(), "gTLY_Transmit_ID(-1,TLY/ATS/)");
    gbTLY_Connected = true;
    // The second half is a client whose link is up. Slot 1 still holds the board started above, so
    // this one goes to slot 2.
    primary(1, "MAR");
    gStart_AttemptBoard_Small(true, false);
    EXPECT_EQ(log.back(), "ATS:gMsg_Update_Display(11,,True)");
}

TEST_F(BoardRoles, ALaunchedExtraBoardTakesThreeFifthsOfTheScreenInTheNormalState) {
    primary(1, "MAR");
    gStart_LoaderBoard(true, false);
    TaskWindow* w = gTask_Windows[1];
    ASSERT_TRUE(w);
    EXPECT_EQ(giWindow_State(w), 0);
    QSizeF outer = gOuter_Twips(w);
    // 30 twips are two pixels at 96 dots per inch, which leaves room for rounding between twips
    // and pixels.
    EXPECT_NEAR(outer.width(), glScreen_Width * 0.6, 30);
    EXPECT_NEAR(outer.height(), glScreen_Height * 0.6, 30);
    EXPECT_EQ(banners(w), "No Connection to TallyMaster");
}

TEST_F(BoardRoles, OnlyAReopenedWindowGetsItsPlacementAndParameterText) {
    logging_boards();
    primary(1, "MAR");
    gsRestore_Parameters = "NO:";
    // Task 7 in the normal state 0, with the top edge before the left one: 1500 is the top and
    // 3000 the left, as checked below.
    gRestore_Placement = TaskWindowPlacement{7, 0, 1500, 3000, 6000, 9000};
    gStart_ScoreBoard(true, true, true);
    ASSERT_EQ(boards.size(), 1u);
    LoggingBoard* sbs = boards[0];
    EXPECT_EQ(sbs->sParameters_at_Initialize, "NO:"); // the score board reads it in gInitialize
    EXPECT_EQ(sbs->lblTask_Parameters->text(), "NO:");
    WindowRect r = gWindow_Rect_Twips(sbs);
    EXPECT_EQ(r.lLeft, 3000);
    EXPECT_EQ(r.lTop, 1500);
    // A reopened window keeps the size it had, so the reduction made for a new board must not run.
    // Its display parameters still have to be fitted to that size once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "SBS:gReduce_Window_Size"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "SBS:gAdjust_Display_Size_Parameters"), 1);

    gRestore_Placement = TaskWindowPlacement{4, 0, 1500, 3000, 6000, 9000};
    gsRestore_Parameters = "kept";
    gStart_AttemptBoard(true, true);
    EXPECT_EQ(boards[1]->sParameters_at_Initialize, ""); // the other kinds get it after the placement
    EXPECT_EQ(boards[1]->lblTask_Parameters->text(), "kept");

    // A board launched later is no reopened one: it gets no parameter text.
    gStop_AttemptBoard(2);
    // The test does not clear gsRestore_Parameters after the reopening above, so the empty text
    // has to come from the false in the last argument.
    gStart_ScoreBoard(false, true, false);
    EXPECT_EQ(boards[2]->sParameters_at_Initialize, "");
    EXPECT_EQ(boards[2]->lblTask_Parameters->text(), "");
}

TEST_F(BoardRoles, StoppingAnExtraSlotTwiceLowersTheCountOnceAndAnnouncesTheSameTasks) {
    primary(3, "JUR");
    gStart_ClockDisplay(true, false);
    gStart_Decision_Lights_Board(true, false);
    ASSERT_EQ(giTask_Window_Count, 3);
    // Watches the window object itself, apart from the slot's own pointer.
    QPointer<TaskWindow> clk = gTask_Windows[1].data();
    steps.clear();
    gStop_ClockDisplay(1);
    EXPECT_EQ(giTask_Window_Count, 2);
    // The slots do not close up: the decision lights stay in slot 2 and slot 1 becomes free.
    EXPECT_EQ(giTask_Numbers, (std::array<int16_t, 3>{3, -1, 9}));
    EXPECT_EQ(gsTask_Codes[1], "");
    EXPECT_FALSE(gTask_Windows[1]);
    // The second stop finds the slot already at -1. It must not lower the count again, though it
    // announces the unchanged codes once more.
    gStop_ClockDisplay(1);
    EXPECT_EQ(giTask_Window_Count, 2);
    EXPECT_EQ(steps,
              (std::vector<std::string>{"gCLIENT_Transmit_ID(JUR//DLB)", "gCLIENT_Transmit_ID(JUR//DLB)"}));
    // The slot is cleared at once; the window object has to be gone when the deferred deletes have
    // run.
    gProcess_Deletes();
    EXPECT_FALSE(clk);
    // The operator's close of an extra board stops its slot.
    gTask_Windows[2]->close();
    EXPECT_EQ(giTask_Numbers, (std::array<int16_t, 3>{3, -1, -1}));
    EXPECT_EQ(giTask_Window_Count, 1);
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(BoardRoles, ALoaderBoardStoppingItselfOnItsOwnUnloadStopsItsSlotOnce) {
    logging_boards();
    primary(1, "MAR");
    gStart_LoaderBoard(true, false);
    ASSERT_EQ(boards.size(), 1u);
    boards[0]->bStop_On_Every_Unload = true;
    log.clear();
    steps.clear();
    gStop_LoaderBoard(1);
    // The stop closes the board, and the board's closeEvent calls gStop_Board for the same slot
    // again. The work must still be done once: the count goes from 2 to 1, not to 0, and a single
    // announcement goes out, whereas two stops made one after the other announce twice.
    EXPECT_EQ(log, (std::vector<std::string>{"LBD:Form_QueryUnload"}));
    EXPECT_EQ(giTask_Window_Count, 1);
    EXPECT_EQ(giTask_Numbers[1], -1);
    EXPECT_EQ(steps, (std::vector<std::string>{"gCLIENT_Transmit_ID(MAR//)"}));
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(BoardRoles, ASlotOutsideTheTableGetsTheErrorBox) {
    // Slots run from 0 to 2, so 3 is the first number past the table. The error ends in a box that
    // names the procedure and does not reach the caller.
    gStop_BroadcastBoard(3);
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("ERROR in procedure General: gStop_BroadcastBoard"), std::string::npos);
}

TEST_F(BoardRoles, AStationReopensItsRememberedExtraBoardAtTheNextStart) {
    frmAdmin& a = start(1);
    gStart_ScoreBoard(true, true, false);
    gStart_ClockDisplay(true, false);
    gTask_Windows[1]->close(); // only the clock display in slot 2 stays
    gTask_Windows[2]->setWindowState(Qt::WindowMaximized);
    gTask_Windows[2]->lblTask_Parameters->setText("own text");
    gfrmMarshal->close();
    back_at_selection(a);
    // Remembered windows are packed: the clock display sat in slot 2 but is stored as entry 1, and
    // entry 2 is marked empty.
    ASSERT_EQ(gTask_Window_Placements[1].iTask, 8);
    EXPECT_EQ(gTask_Window_Placements[2].iTask, -1);

    // The offer comes up modal; its OK reopens the ticked window.
    int16_t iOffered = 0;
    // gActivate blocks in the dialog's own event loop, so the click on OK has to be queued before
    // it; the zero timer fires inside that loop. The captured locals are still alive because the
    // whole offer runs within the mouse click below.
    offer = [&] {
        QTimer::singleShot(0, [&] {
            iOffered = gfrmRestoreSlaves().giOffered();
            gfrmRestoreSlaves().cmdOK->click();
        });
        gfrmRestoreSlaves().gActivate();
    };
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);
    EXPECT_EQ(iOffered, 1);
    EXPECT_EQ(giTask_Numbers, (std::array<int16_t, 3>{1, 8, -1}));
    ASSERT_TRUE(gTask_Windows[1]);
    // The maximised state and the text given before the close come back, now in slot 1.
    EXPECT_EQ(giWindow_State(gTask_Windows[1]), 2);
    EXPECT_EQ(gTask_Windows[1]->lblTask_Parameters->text(), "own text");
    EXPECT_EQ(giTask_Window_Count, 2);
    EXPECT_TRUE(gfrmTimers().tmrClient->isActive());
    EXPECT_EQ(steps.back(), "gCLIENT_Transmit_ID(MAR/CLK/)");
    EXPECT_TRUE(fake.errors.empty());
}

} // namespace ty
