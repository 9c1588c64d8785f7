#include "shell/task_window.h"

#include <gtest/gtest.h>
#include <type_traits>

#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/recording_window.h"
#include "shell/shell_fixture.h"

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
    EXPECT_EQ(w->giMy_Task_Number(), -1);
    w->lblMy_Task->setText("7");
    w->lblTask_Position->setText("2");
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

} // namespace ty
