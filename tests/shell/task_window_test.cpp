#include "shell/task_window.h"

#include <gtest/gtest.h>
#include <type_traits>

#include "platform/program_windows.h"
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

TEST_F(TaskWindowContract, OperationsOfOtherKindsDoNothingUnlessAKindHasThem) {
    std::vector<std::string> log;
    test::RecordingWindow* w = new test::RecordingWindow("w", log);
    TaskWindow* t = w;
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
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(w->isVisible());
    bool bMovement = false, bBlink = false;
    t->gScroll(bMovement, bBlink);
    t->gMsg_Update_Display(24, "", true);
    EXPECT_EQ(log, (std::vector<std::string>{"w:gScroll", "w:gMsg_Update_Display(24,,True)"}));
}

} // namespace ty
