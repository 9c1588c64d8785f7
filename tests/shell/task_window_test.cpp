/*
 * Checks what the common class TaskWindow gives to the window kinds built on it: hidden labels
 * that hold the task and slot numbers, optional operations that do nothing by default, a close
 * that tells the operator from the program, and a fixed order for the first colours. Small
 * subclasses record the calls that reach them in counters or lists, and the tests compare those
 * records. An error thrown by a window's own step is expected in the fixture's fake.errors and
 * must not escape into the test.
 */
#include "shell/task_window.h"

#include <QCloseEvent>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

#include "engine/error_report.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/recording_window.h"
#include "shell/shell_fixture.h"
#include "shell/station_globals.h"

namespace ty {

namespace {
class TaskWindowContract : public test::ShellTest {};
} // namespace

TEST_F(TaskWindowContract, OneAbstractWindowKindWithHiddenSlotLabels) {
    static_assert(std::is_abstract_v<TaskWindow>);
    static_assert(std::is_base_of_v<QWidget, TaskWindow>);
    std::vector<std::string> log;
    auto* w = new test::RecordingWindow("w", log);
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(gLoaded_Windows().contains(w));
    // Until lblMy_Task holds a number the task number reads -1. Afterwards both numbers follow the
    // label texts, so the labels are the window's store for them.
    EXPECT_EQ(w->giMy_Task_Number(), -1);
    w->lblMy_Task->setText("7");
    w->lblTask_Position->setText("2");
    // The window has to be shown before the labels are checked: Qt reports a child of a hidden
    // window as not visible, so the checks below would prove nothing.
    w->show();
    EXPECT_EQ(w->giMy_Task_Number(), 7);
    EXPECT_EQ(w->giMy_Slot(), 2);
    EXPECT_FALSE(w->lblMy_Task->isVisible());
    EXPECT_FALSE(w->lblTask_Position->isVisible());
    EXPECT_FALSE(w->lblTask_Parameters->isVisible());
}

namespace {
// A kind that carries only the operations every kind must have.
class PlainWindow : public TaskWindow {
public:
    // Shared by all ten overrides, so a zero shows that none of them was reached.
    int iCalls = 0;
    void gInitialize() override { ++iCalls; }
    void gActivate() override { ++iCalls; }
    void gDeactivate() override { ++iCalls; }
    void gMsg_Update_Display(int16_t, const std::string&, bool) override { ++iCalls; }
    void gBlink(bool) override { ++iCalls; }
    void gScroll(bool&, bool&) override { ++iCalls; }
    void gExecute_Menu_Selection(const std::string&) override { ++iCalls; }
    void gHide_My_Menu_Button() override { ++iCalls; }
    void gUpdate_Referee_Decision_Lights() override { ++iCalls; }
    void gWrite_Color_File() override { ++iCalls; }
};
} // namespace

TEST_F(TaskWindowContract, OperationsOfOtherKindsDoNothingUnlessAKindHasThem) {
    auto* plain = new PlainWindow;
    gSet_Inner_Twips(plain, QSizeF(3000, 2000));
    const QRect before = plain->geometry();
    // PlainWindow overrides none of the operations called below, so the versions in TaskWindow
    // run. The counter, the geometry and the visibility are compared afterwards to show that they
    // neither call on a required operation nor touch the window.
    TaskWindow* t = plain;
    t->gReduce_Window_Size();
    t->gAdjust_Display_Size_Parameters();
    t->gClear_Board();
    t->gClose_Slave_Session();
    t->gSet_Platform_Name();
    t->gLoad_Flag("GER", "");
    t->gClear_Notification();
    t->gCopy_Current_to_TLY();
    t->gCopy_Current_to_MAR();
    t->gCopy_Current_to_JUR();
    t->gCopy_Current_to_ATS();
    t->gCopy_Current_to_SBR();
    t->gCopy_Current_to_SBS();
    t->gCopy_Current_to_LBD();
    t->gCopy_Current_to_Web();
    t->gSet_Color_Variables_to_Default_Values(true);
    t->gSet_Display_Colors();
    t->gSelect_Control_for_Color_Adjustment();
    t->gUpdate_Control_Color();
    EXPECT_EQ(plain->iCalls, 0);
    EXPECT_EQ(plain->geometry(), before);
    EXPECT_FALSE(plain->isVisible());

    // A kind that has an operation gets it through the common class.
    std::vector<std::string> log;
    TaskWindow* board = new test::RecordingWindow("board", log);
    board->gClear_Board();
    bool bMovement = false, bBlink = false;
    board->gScroll(bMovement, bBlink);
    EXPECT_EQ(log, (std::vector<std::string>{"board:gClear_Board", "board:gScroll"}));
}

namespace {
// A kind whose close box runs its own step through the common close handling.
class ClosingWindow : public PlainWindow {
public:
    int iQuery_Unloads = 0;
    bool bFail = false;
    bool bOperator = false; // what its last close was taken for

protected:
    void closeEvent(QCloseEvent* event) override {
        // Read before mClose runs, while the state that tells one kind of close from another is
        // still as the close found it. The step is handed over as a function, so mClose decides
        // whether it runs.
        bOperator = gbClosed_by_Operator(this);
        mClose(event, "frmClosing", [this] {
            ++iQuery_Unloads;
            if (bFail)
                throw EngineError{5, "Invalid procedure call or argument"};
        });
    }
};
} // namespace

TEST_F(TaskWindowContract, OnlyTheOperatorsCloseRunsTheWindowsOwnStep) {
    // How the window comes to close, and whether its own step runs.
    const struct {
        const char* sHow;
        bool bOwn_Step;
    } cases[] = {{"close box", true}, {"unload", false}, {"unload all", false}, {"program end", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sHow);
        QPointer<ClosingWindow> w = new ClosingWindow;
        w->show();
        const std::string sHow = c.sHow;
        if (sHow == "unload") {
            gUnload_Window(w);
        } else {
            // Three rows share the same close() call and differ only in the state before it:
            // nothing for the close box, this flag for "unload all", and whatever gQuit_Program
            // leaves behind for "program end".
            gbUnloading_All_Forms = sHow == "unload all";
            if (sHow == "program end")
                gQuit_Program();
            w->close();
            // The flag is global. Left up, it would let the "program end" row pass for the wrong
            // reason.
            gbUnloading_All_Forms = false;
        }
        // The close hides the window but must not have destroyed it yet, as its members are read
        // next. The QPointer would be null if it had.
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->bOperator, c.bOwn_Step);
        EXPECT_EQ(w->iQuery_Unloads, c.bOwn_Step ? 1 : 0);
        EXPECT_TRUE(fake.errors.empty());
        gUnload_All();
    }
}

TEST_F(TaskWindowContract, AFailingCloseStepIsReportedUnderTheWindowsNameAndTheWindowStillCloses) {
    auto* w = new ClosingWindow;
    w->bFail = true;
    w->show();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->iQuery_Unloads, 1);
    // The size is asserted first, since fake.errors[0] may not be read from an empty list. The
    // report joins the name handed to mClose, frmClosing, with Form_QueryUnload.
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("ERROR in procedure frmClosing: Form_QueryUnload"), std::string::npos)
        << fake.errors[0];
}

namespace {
// A kind with a colour file: records each step of its colour set-up.
class ColoredWindow : public PlainWindow {
public:
    std::vector<std::string> steps;
    bool bFile_Fails = false;

    void gSet_Color_Variables_to_Default_Values(bool bProjector) override {
        steps.push_back(bProjector ? "projector defaults" : "monitor defaults");
    }
    void gSet_Display_Colors() override { steps.push_back("paint"); }
    // Lets a test start the colour set-up from outside and choose the step that follows the
    // painting.
    void gStart(const std::function<void()>& fThen) { mSet_Initial_Colors("frmColored", fThen); }

protected:
    void mRead_Color_File() override {
        steps.push_back("file");
        if (bFile_Fails)
            throw EngineError{52, "Bad file name or number"};
    }
};
} // namespace

TEST_F(TaskWindowContract, InitialColoursAreTheDefaultsThenTheFilesThenPainted) {
    ColoredWindow w;
    // An empty function is a valid last step. Calling it would throw std::bad_function_call, so
    // the set-up has to pass over it.
    w.gStart({});
    // The file is read after the defaults so that its values can replace them, and painting waits
    // for both.
    EXPECT_EQ(w.steps, (std::vector<std::string>{"monitor defaults", "file", "paint"}));
    w.steps.clear();
    w.gStart([&] { w.steps.push_back("lights off"); });
    EXPECT_EQ(w.steps, (std::vector<std::string>{"monitor defaults", "file", "paint", "lights off"}));
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(TaskWindowContract, AFailingInitialColourStepIsReportedUnderTheWindowsNameAndEndsTheSetUp) {
    ColoredWindow w;
    w.bFile_Fails = true;
    w.gStart([&] { w.steps.push_back("lights off"); });
    // The list ends at the step that threw: neither the painting nor the function handed to gStart
    // runs after it.
    EXPECT_EQ(w.steps, (std::vector<std::string>{"monitor defaults", "file"}));
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("ERROR in procedure frmColored: mSet_Initial_Colors"), std::string::npos)
        << fake.errors[0];
}

} // namespace ty
