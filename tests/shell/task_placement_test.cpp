/*
 * Drives the saving, restoring, changing and launching of task windows through the shell's global
 * slot tables, with fake boards and replaced transmit hooks standing in for the real ones. A test
 * first fills slot 0 with the primary role and an extra slot with a board, then calls the shell
 * function and compares window rectangles in twips, window states and the order of recorded calls.
 * The recordings go to three places: what windows log, what the hooks announce, and which boards
 * are started or stopped. Since the tables are global, the fixture resets them before each test.
 */
#include "shell/task_placement.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "platform/colors.h"
#include "shell/fake_boards.h"
#include "shell/frm_menu.h"
#include "shell/shell_fixture.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "shell/window_scaling.h"

namespace ty {

namespace {

class TaskPlacement : public test::ShellTest {
protected:
    // The globals are reset before the fake boards and hooks go in, so a test starts with empty
    // recordings and no slots filled by an earlier one. The hooks capture this fixture and may
    // only be called while it lives.
    void SetUp() override {
        ShellTest::SetUp();
        gInitialize_Global_Variables();
        mFind_Admin_Folder();
        boards.install();
        gShell_Hooks.gCLIENT_Transmit_ID = [this] { sent.push_back("gCLIENT_Transmit_ID"); };
        gShell_Hooks.gRefresh_Client_Network_Window = [this] { sent.push_back("client window"); };
        gShell_Hooks.gTLY_Transmit_ID = [this](int16_t i) {
            sent.push_back("gTLY_Transmit_ID(" + std::to_string(i) + ")");
        };
        gShell_Hooks.gRefresh_Host_Table_Window = [this] { sent.push_back("host table"); };
    }
    void TearDown() override {
        // The role is a global, so it is cleared here to keep it from reaching the next test.
        giMy_Task = -1;
        ShellTest::TearDown();
    }

    // The primary role in slot 0.
    void primary(int16_t iTask) {
        // Role and slot 0 are given the same task number. The window count is set to 1, not
        // incremented, so this has to run before board(), which adds to it.
        giMy_Task = iTask;
        auto* w = new test::RecordingWindow("primary", log);
        gTask_Windows[0] = w;
        giTask_Numbers[0] = iTask;
        w->show();
        giTask_Window_Count = 1;
    }
    // A board in an extra slot, normal at the rectangle given, or maximised.
    test::BoardWindow* board(int16_t iSlot, int16_t iTask, QRect twips, bool bMaximised = false) {
        auto* w = new test::BoardWindow("board", log);
        gTask_Windows[iSlot] = w;
        giTask_Numbers[iSlot] = iTask;
        w->lblMy_Task->setText(QString::number(iTask));
        w->lblTask_Position->setText(QString::number(iSlot));
        w->show();
        // The QRect is read as left, top, width, height, whereas rect_of and the saved lines use
        // top, left, height, width: QRect(3000, 1500, 9000, 6000) is later expected as 1500, 3000,
        // 6000, 9000.
        gMove_Window_Twips(w, twips.left(), twips.top());
        gSet_Outer_Twips(w, QSizeF(twips.width(), twips.height()));
        // Maximising comes after the rectangle is set, so that the rectangle remains as the normal
        // one behind the maximised window.
        if (bMaximised)
            w->showMaximized();
        ++giTask_Window_Count;
        return w;
    }
    static std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (QPushButton* b : gfrmMenu().cmdMenu)
            out.push_back(b->text().toStdString());
        return out;
    }
    // Collects each piece of the admin file from "WIND:" up to the line end. Without a closing
    // "\r\n" the length becomes huge and substr stops at the end of the text.
    std::vector<std::string> wind_lines() const {
        std::vector<std::string> out;
        std::string s = gsRead_File(gsAdmin_File);
        for (size_t at = s.find("WIND:"); at != std::string::npos; at = s.find("WIND:", at + 1))
            out.push_back(s.substr(at, s.find("\r\n", at) - at));
        return out;
    }

    test::FakeBoards boards;
    std::vector<std::string> log;
    std::vector<std::string> sent;
};

WindowRect rect_of(int32_t lTop, int32_t lLeft, int32_t lHeight, int32_t lWidth) {
    return WindowRect{lTop, lLeft, lHeight, lWidth};
}

// Compares side by side with non-fatal checks, so one failure still reports the other three
// values.
void expect_rect(const WindowRect& a, const WindowRect& b) {
    EXPECT_EQ(a.lTop, b.lTop);
    EXPECT_EQ(a.lLeft, b.lLeft);
    EXPECT_EQ(a.lHeight, b.lHeight);
    EXPECT_EQ(a.lWidth, b.lWidth);
}

} // namespace

// The saved line holds task 6, state 2 (maximised), top, left, height, width and the parameter
// text, but no slot number. On reading, the board from slot 2 therefore lands in entry 1, and
// entry 2 stays at -1.
TEST_F(TaskPlacement, RoleStopWritesTheExtraWindowsAndTheNextReadRestoresThem) {
    primary(0);
    test::BoardWindow* sb = board(2, 6, QRect(3000, 1500, 9000, 6000), true);
    sb->lblTask_Parameters->setText("NO:x");
    gSave_TaskWindow_Coordinates();
    gSave_TaskWindow_Colors();
    gSave_Task_Parameters();
    gWrite_Admin_File();

    // Slot 1 was free: one line, for slot 2, maximised, with the window's parameter text.
    EXPECT_EQ(wind_lines(), std::vector<std::string>{"WIND:6:2:1500:3000:6000:9000:NO:x"});
    EXPECT_EQ(std::count(log.begin(), log.end(), "board:gWrite_Color_File"), 1);

    // Windows and globals are dropped before the file is read, so the values checked below can
    // only come from the file.
    gUnload_All();
    gInitialize_Global_Variables();
    mFind_Admin_Folder();
    mRead_Admin_File();
    const TaskWindowPlacement& p = gTask_Window_Placements[1];
    EXPECT_EQ(p.iTask, 6);
    EXPECT_EQ(p.iWindowState, 2);
    EXPECT_EQ(p.lTop, 1500);
    EXPECT_EQ(p.lLeft, 3000);
    EXPECT_EQ(p.lHeight, 6000);
    EXPECT_EQ(p.lWidth, 9000);
    EXPECT_EQ(gsTask_Parameters[1], "NO:x");
    EXPECT_EQ(gTask_Window_Placements[2].iTask, -1);

    // Reopened from that placement, the window comes back maximised over the saved rectangle.
    gRestore_Placement = p;
    gsRestore_Parameters = gsTask_Parameters[1];
    test::BoardWindow w("again", log);
    w.show();
    gSet_TaskWindow_Coordinates(&w);
    EXPECT_EQ(giWindow_State(&w), 2);
    expect_rect(gWindow_Rect_Twips(&w), rect_of(1500, 3000, 6000, 9000));
}

// The placement lists task, state, top, left, height and width. The resize must reach the window
// while gbSetting_Window_Coordinates is set, and the flag must be down again afterwards.
TEST_F(TaskPlacement, ANormalWindowTakesTheSavedRectangleAndAdjustsOnce) {
    test::BoardWindow w("w", log);
    gSet_Outer_Twips(&w, QSizeF(3000, 3000));
    w.show();
    gRestore_Placement = TaskWindowPlacement{8, 0, 1200, 2400, 4500, 6000};
    gSet_TaskWindow_Coordinates(&w);
    expect_rect(gWindow_Rect_Twips(&w), rect_of(1200, 2400, 4500, 6000));
    EXPECT_EQ(giWindow_State(&w), 0);
    EXPECT_EQ(w.iAdjust_Count, 1);
    EXPECT_TRUE(w.bResized_While_Setting);
    EXPECT_FALSE(gbSetting_Window_Coordinates);
}

// State 1 is not restored as such: the window returns as normal, with its size kept and the
// negative top -4500 and left -6000 raised to 0. It adjusts twice here, against once for a window
// saved as normal.
TEST_F(TaskPlacement, AWindowSavedMinimisedComesBackNormalOnTheScreen) {
    test::BoardWindow w("w", log);
    w.show();
    gRestore_Placement = TaskWindowPlacement{8, 1, -4500, -6000, 3000, 4500};
    gSet_TaskWindow_Coordinates(&w);
    EXPECT_EQ(giWindow_State(&w), 0);
    expect_rect(gWindow_Rect_Twips(&w), rect_of(0, 0, 3000, 4500));
    EXPECT_EQ(w.iAdjust_Count, 2);
}

TEST_F(TaskPlacement, NoWindowNothingPlaced) {
    gRestore_Placement = TaskWindowPlacement{8, 0, 1, 2, 3, 4};
    gSet_TaskWindow_Coordinates(nullptr);
    EXPECT_TRUE(fake.errors.empty());
    EXPECT_FALSE(gbSetting_Window_Coordinates);
}

TEST_F(TaskPlacement, LaunchSubMenuListsTheEightBoardsInTheirColours) {
    gLoad_Launch_SubMenu();
    EXPECT_EQ(captions(), (std::vector<std::string>{"Launch Attempt Board", "Launch Simple Attempt Board",
                                                    "Launch Dynamic Score Board", "Launch Static Score Board",
                                                    "Launch Clock Display", "Launch Decision Lights",
                                                    "Launch Loader Board", "Launch Broadcast Board"}));
    std::vector<int32_t> colors;
    for (QPushButton* b : gfrmMenu().cmdMenu)
        colors.push_back(glBack_Color(b));
    EXPECT_EQ(colors, (std::vector<int32_t>{0xC0FFFF, 0x00C0C0, 0x00C0FF, 0x0099C0, 0xDDDDFF, 0xC0C0FF,
                                            0x8080FF, 0x9999C0}));
}

// Tasks 6 and 7 each leave out both score boards, giving six items, while 4 and 10 leave out only
// their own, giving seven. The cases load the same menu in turn, so each load must replace the
// buttons of the one before.
TEST_F(TaskPlacement, ChangeOfTaskSubMenuLeavesOutTheBoardsOwnKind) {
    struct Case {
        int16_t iOwn;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {7,
         {"Attempt Board", "Simple Attempt Board", "Display Clock", "Decision Lights Board", "Loader Board",
          "Broadcast Board"}},
        {6,
         {"Attempt Board", "Simple Attempt Board", "Display Clock", "Decision Lights Board", "Loader Board",
          "Broadcast Board"}},
        {4,
         {"Simple Attempt Board", "Dynamic Score Board", "Static Score Board", "Display Clock",
          "Decision Lights Board", "Loader Board", "Broadcast Board"}},
        {10,
         {"Attempt Board", "Simple Attempt Board", "Dynamic Score Board", "Static Score Board",
          "Display Clock", "Decision Lights Board", "Broadcast Board"}},
    };
    for (const Case& c : cases) {
        gLoad_Change_Task_SubMenu(c.iOwn);
        EXPECT_EQ(captions(), c.expected) << "own task " << c.iOwn;
        for (QPushButton* b : gfrmMenu().cmdMenu)
            EXPECT_EQ(glBack_Color(b), 0x00FFFF);
    }
}

// The old board is stopped before the new one starts, and the new one takes the lowest free slot,
// so 2 becomes free and 1 filled while the count stays at 2. With role 1 the change is announced
// through the client hooks.
TEST_F(TaskPlacement, ChangingTheBoardInSlot2MovesItToTheFreeSlot1WithItsRectangle) {
    primary(1);
    board(2, 4, QRect(3000, 1500, 9000, 6000));
    gChange_Task_to(2, 8);
    EXPECT_EQ(boards.calls, (std::vector<std::string>{"stop(4,2)", "start(8,1,0)"}));
    EXPECT_EQ(giTask_Numbers[1], 8);
    EXPECT_EQ(giTask_Numbers[2], -1);
    EXPECT_EQ(giTask_Window_Count, 2);
    ASSERT_TRUE(gTask_Windows[1]);
    EXPECT_EQ(giWindow_State(gTask_Windows[1]), 0);
    expect_rect(gWindow_Rect_Twips(gTask_Windows[1]), rect_of(1500, 3000, 6000, 9000));
    EXPECT_EQ(sent, (std::vector<std::string>{"gCLIENT_Transmit_ID", "client window"}));
}

// Only the maximised state carries over; the old rectangle 1500, 3000, 6000, 9000 does not. Role 0
// announces through the host hooks, with -1 as the argument.
TEST_F(TaskPlacement, ChangingAMaximisedBoardKeepsItMaximisedWithoutTheOldRectangle) {
    primary(0);
    board(1, 6, QRect(3000, 1500, 9000, 6000), true);
    gChange_Task_to(1, 5);
    EXPECT_EQ(boards.calls, (std::vector<std::string>{"stop(6,1)", "start(5,1,0)"}));
    ASSERT_TRUE(gTask_Windows[1]);
    EXPECT_EQ(giWindow_State(gTask_Windows[1]), 2);
    // The reduced size the new board was started with stays its normal rectangle.
    expect_rect(gWindow_Rect_Twips(gTask_Windows[1]), rect_of(1500, 1500, 9420, 15120));
    EXPECT_EQ(sent, (std::vector<std::string>{"gTLY_Transmit_ID(-1)", "host table"}));
}

// Asking for the board's present task 7, for -1 or for 0 to 3 must leave the slot alone and send
// no announcement either.
TEST_F(TaskPlacement, NoChangeForTheOwnTaskOrARoleTask) {
    primary(1);
    board(1, 7, QRect(3000, 1500, 9000, 6000));
    for (int16_t iTask : {int16_t(7), int16_t(-1), int16_t(0), int16_t(1), int16_t(2), int16_t(3)})
        gChange_Task_to(1, iTask);
    EXPECT_TRUE(boards.calls.empty());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(giTask_Numbers[1], 7);
}

// Slot 0 keeps task 4 and no board is stopped or started, yet the announcement still goes out.
TEST_F(TaskPlacement, ChangingSlot0OnlyAnnouncesTheTasks) {
    primary(4);
    gChange_Task_to(0, 8);
    EXPECT_TRUE(boards.calls.empty());
    EXPECT_EQ(giTask_Numbers[0], 4);
    EXPECT_EQ(sent, (std::vector<std::string>{"gCLIENT_Transmit_ID", "client window"}));
}

// Slot 3 lies just past the last usable slot, 2. The failure is reported as an error box and no
// board is touched.
TEST_F(TaskPlacement, ASlotOutsideTheTableIsAnErrorBox) {
    gChange_Task_to(3, 8);
    EXPECT_EQ(fake.errors,
              std::vector<std::string>{
                  "ERROR in procedure General: gChange_Task_to|Error number 9: Subscript out of range"});
    EXPECT_TRUE(boards.calls.empty());
}

TEST_F(TaskPlacement, LaunchItemsStartTheirBoardAsAnExtraWindow) {
    primary(0);
    const std::vector<std::pair<std::string, int16_t>> items{
        {"Launch Attempt Board", 4},       {"Launch Simple Attempt Board", 5},
        {"Launch Dynamic Score Board", 6}, {"Launch Static Score Board", 7},
        {"Launch Clock Display", 8},       {"Launch Decision Lights", 9},
        {"Launch Loader Board", 10},       {"Launch Broadcast Board", 11}};
    for (const auto& [sCaption, iTask] : items) {
        boards.calls.clear();
        EXPECT_TRUE(gbLaunch_Task_Window(sCaption));
        EXPECT_EQ(boards.calls, std::vector<std::string>{"start(" + std::to_string(iTask) + ",1,0)"});
        // Stopping the board frees slot 1 again; otherwise the next launch could not be expected
        // to start there.
        gShell_Hooks.gStop_Board(iTask, 1);
    }
    // The last stop may have left an entry in the calls, so they are emptied before checking that
    // an unrelated caption returns false and starts nothing.
    boards.calls.clear();
    EXPECT_FALSE(gbLaunch_Task_Window("Adjust Window Colors"));
    EXPECT_TRUE(boards.calls.empty());
}

} // namespace ty
