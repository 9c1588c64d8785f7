#pragma once
// A task window: the window of one task in a task slot. The rest of the station reaches it
// only through these operations, without knowing its kind. Every kind carries the first
// group; the operations that only some kinds have do nothing unless a kind overrides them.

#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class QCloseEvent;

namespace ty {

// True when the operator closes the window (its close box): not while the program unloads it or
// every window, nor once the program is ending.
bool gbClosed_by_Operator(const QWidget* window);

class TaskWindow : public QWidget {
    Q_OBJECT
public:
    explicit TaskWindow(QWidget* parent = nullptr);

    // Hidden labels written by the role start before gInitialize: the task number, the
    // slot (0..2, or -1 for the master's own Time Keeper window) and the window's own
    // parameter text, read back verbatim when the role stops.
    QLabel* lblMy_Task;
    QLabel* lblTask_Position;
    QLabel* lblTask_Parameters;

    int16_t giMy_Task_Number() const;
    int16_t giMy_Slot() const;

    // Every kind.
    virtual void gInitialize() = 0;
    virtual void gActivate() = 0;
    virtual void gDeactivate() = 0;
    // Shows (bHide false) or hides banner iMsgNumber; a non-empty sMessage replaces its text.
    virtual void gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) = 0;
    // True hides the blinking texts, false shows them again.
    virtual void gBlink(bool bTurn_Off) = 0;
    // One step of the banner animation; only ever sets the two flags, never clears them.
    virtual void gScroll(bool& bMovement, bool& bBlink) = 0;
    virtual void gExecute_Menu_Selection(const std::string& sSelection) = 0;
    virtual void gHide_My_Menu_Button() = 0;
    virtual void gUpdate_Referee_Decision_Lights() = 0;
    virtual void gWrite_Color_File() = 0;

    // Some kinds.
    virtual void gReduce_Window_Size() {}
    virtual void gAdjust_Display_Size_Parameters() {}
    virtual void gClear_Board() {}
    virtual void gClose_Slave_Session() {}
    virtual void gSet_Platform_Name() {}
    virtual void gLoad_Flag(const std::string& sNation, const std::string& sAltFlag);
    virtual void gClear_Notification() {}
    virtual void gCopy_Current_to_TLY() {}
    virtual void gCopy_Current_to_MAR() {}
    virtual void gCopy_Current_to_JUR() {}
    virtual void gCopy_Current_to_ATS() {}
    virtual void gCopy_Current_to_SBR() {}
    virtual void gCopy_Current_to_SBS() {}
    virtual void gCopy_Current_to_LBD() {}
    virtual void gCopy_Current_to_Web() {}

    // The colour dialog's owner.
    virtual void gSet_Color_Variables_to_Default_Values(bool bProjector);
    virtual void gSet_Display_Colors() {}
    virtual void gSelect_Control_for_Color_Adjustment() {}
    virtual void gUpdate_Control_Color() {}

protected:
    // Reads the window's colour file over its colours; a window without one keeps them.
    virtual void mRead_Color_File() {}
    // The colours the window starts with, under "<sWindow>: mSet_Initial_Colors": its defaults,
    // its colour file's over them and the window painted in them, then fThen when given.
    void mSet_Initial_Colors(const std::string& sWindow, const std::function<void()>& fThen = {});

    // A close handler's common part: the window closes, and fQuery_Unload runs under
    // "<sWindow>: Form_QueryUnload" only when the operator closed it.
    void mClose(QCloseEvent* event, const std::string& sWindow, const std::function<void()>& fQuery_Unload);
};

} // namespace ty
