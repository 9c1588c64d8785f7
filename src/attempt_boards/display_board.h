#pragma once
// What the attempt boards (and the boards built like them) share as task windows: the task
// and slot from the hidden labels, the creation layout scaled to the screen and the
// proportional re-layout with its minimum size, the reduced size of an extra window, the
// banner panels, the national flag, the colours with their dialog items and the slot's colour
// file, the Menu button that shows only under the pointer with its menu, and the stop of the
// board's slot from its own close box. A board adds its controls, content and colour use.

#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/banner_panels.h"
#include "attempt_boards/board_flag.h"
#include "platform/drawing_frozen.h"
#include "shell/task_window.h"
#include "shell/window_scaling.h"

namespace ty {

// One item of the colour dialog: its name and the numbers (from 1) of the colours it sets as
// text and as background.
struct BoardColorItem {
    const char* sName;
    int iText;
    int iBack;
};

class DisplayBoard : public TaskWindow {
    Q_OBJECT
public:
    // TaskWindow.
    void gInitialize() override;
    void gActivate() override;
    void gDeactivate() override;
    void gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) override;
    void gBlink(bool bTurn_Off) override;
    void gScroll(bool& bMovement, bool& bBlink) override;
    void gExecute_Menu_Selection(const std::string& sSelection) override;
    void gHide_My_Menu_Button() override;
    void gWrite_Color_File() override;
    void gReduce_Window_Size() override;
    void gAdjust_Display_Size_Parameters() override;
    void gLoad_Flag(const std::string& sNation, const std::string& sAltFlag) override;
    void gSet_Color_Variables_to_Default_Values(bool bProjector) override;
    void gSelect_Control_for_Color_Adjustment() override;
    void gUpdate_Control_Color() override;

    // Events.
    void cmdMenu_Click();
    void cmdMenu_LostFocus();
    // The pointer over the window's background, in twips of the client area.
    void Form_MouseMove(double X, double Y);
    // The menu's "Adjust Window Colors": the colour dialog opens on the first item.
    void mActivate_ColorAdjust_Form();

    QPushButton* cmdMenu = nullptr;
    QLineEdit* txtDummyFocus = nullptr;
    BannerPanels mBanners;
    BoardFlag mFlag;

    // Read by tests and by the windows that work with this one.
    int16_t giTask_Slot() const { return miTask_Position; }
    bool gbMenu_Button_Shown() const { return mbMenu_Button_Shown; }
    float gsngFlag_Aspect() const { return mFlag.msngFlag_Aspect; }
    // Colour iNumber, from 1.
    int32_t glColor(int iNumber) const { return mlColors.at(static_cast<size_t>(iNumber - 1)); }
    std::string gsColor_File_Path() const;
    const WindowScaling& gScaling() const { return mScaling; }

protected:
    // sWindow: the window's name in error boxes ("frmAttemptBoard"); sCode: its code in the
    // colour file's name; the default colours in file order; the dialog's items; the major
    // banner list; whether a text sent with a major banner replaces its caption.
    DisplayBoard(const char* sWindow, const char* sCode, std::vector<int32_t> lDefaults,
                 std::vector<BoardColorItem> items, std::vector<int16_t> miMajor_Numbers,
                 bool bMajor_Takes_Text);

    // Makes the Menu button and the focus holder at their design places (hidden button).
    void mCreate_Menu_Controls();
    // A content label at its design place: Arial bold of dFont points (none of its own for
    // 0), opaque (its back colour fills it) or clear (the window shows through).
    static QLabel* mNew_Label(QWidget* parent, const QString& sName, double dLeft, double dTop, double dWidth,
                              double dHeight, double dFont, bool bOpaque,
                              Qt::Alignment align = Qt::AlignHCenter | Qt::AlignTop,
                              const char* sCaption = "");
    // The pointer over an element that brings the Menu button up (X, Y in twips from the
    // element's top-left corner, tested against the button's rectangle), or over one that
    // puts it away.
    void mWatch_Pointer(QWidget* element, bool bReveals);
    void mPointer_Reveals(double X, double Y);
    void mPointer_Hides();

    // The board's own: the flag's place and the rows beside it while a flag is shown (the
    // last step of every re-layout), and what a flag lookup changes beyond the flag box.
    virtual void mFit_Flag() = 0;
    // The same after the shell restored the window's placement; the plain re-layout's unless
    // the board places its flag otherwise then.
    virtual void mFit_Flag_After_Placement() { mFit_Flag(); }
    virtual void mFlag_Looked_Up(BoardFlag::Outcome outcome) = 0;
    // The clock texts the board shows from its set-up on (the station's time displays write
    // them afterwards).
    virtual void mShow_Clock() = 0;
    static void mShow_Clock_Texts(QLabel* lblClock, QLabel* lblInitialClock);

    std::string msWhere(const char* sProcedure) const;
    // bPlacement: the re-layout the shell asks for after restoring the window's placement.
    void mForm_Resize(bool bPlacement = false);

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::string msWindow;
    std::string msCode;
    std::vector<int32_t> mlDefaults;
    std::vector<int32_t> mlColors;
    std::vector<BoardColorItem> mItems;
    std::vector<int16_t> miMajor_Numbers;
    int16_t miMy_Task = -1;
    int16_t miTask_Position = 0;
    bool mbMenu_Button_Shown = false;
    WindowScaling mScaling;

private:
    void mSet_Initial_Dimensions();
    void mRead_Color_File() override;
    void mLoad_Menu();
    void mRemove_Color_File();

    std::vector<QWidget*> mReveal_Elements;
    std::vector<QWidget*> mHide_Elements;
};

} // namespace ty
