#pragma once
// The score board: the whole group on the platform, one row per athlete with every attempt,
// the total and the places, fitted into the window without scrolling, with up to three
// athletes of the same class from the session's earlier group below it. One window serves
// both tasks: 6 ("SBR") in lift order, the last lifter highlighted, and 7 ("SBS") in
// start-number order, the athlete up highlighted and the next athlete's name blinking.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "displays/score_board_colors.h"
#include "platform/shape_circle.h"
#include "shell/banner_panels.h"
#include "shell/task_window.h"
#include "shell/window_scaling.h"

namespace ty {

struct AthleteRecord;

class frmScoreBoard : public TaskWindow {
    Q_OBJECT
public:
    frmScoreBoard();

    // TaskWindow.
    void gInitialize() override;
    void gActivate() override;
    void gDeactivate() override;
    void gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) override;
    void gBlink(bool bTurn_Off) override;
    void gScroll(bool& bMovement, bool& bBlink) override;
    void gExecute_Menu_Selection(const std::string& sSelection) override;
    void gHide_My_Menu_Button() override;
    void gUpdate_Referee_Decision_Lights() override;
    void gWrite_Color_File() override;
    void gReduce_Window_Size() override;
    void gAdjust_Display_Size_Parameters() override;
    void gClose_Slave_Session() override;
    void gSet_Platform_Name() override;
    void gCopy_Current_to_SBR() override;
    void gCopy_Current_to_SBS() override;
    void gSet_Color_Variables_to_Default_Values(bool bProjector) override;
    void gSet_Display_Colors() override;
    void gSelect_Control_for_Color_Adjustment() override;
    void gUpdate_Control_Color() override;

    // The board's own public operations.
    void gClear_Display();
    void gTurn_Off_Referee_Decision_Lights();
    void gUpdate_Time_Display(const std::string& sTime);

    // Events.
    void tmr_NextLifter_Timer();
    void grdSession_Click(int iY);
    void cmdMenu_Click();
    void cmdMenu_LostFocus();
    // The pointer over the clock, over the bare window and over the session grid; X and Y
    // in twips from the window's client origin.
    void lblClock_MouseMove(double X, double Y);
    void Form_MouseMove();
    void grdSession_MouseMove();
    void mActivate_ColorAdjust_Form();

    // Controls, under their design names.
    QPushButton* cmdMenu = nullptr;
    QLineEdit* txtDummyFocus = nullptr;
    QLabel* lblClock = nullptr;
    QLabel* lblInitialClock = nullptr;
    QFrame* fraDecision = nullptr;
    QLabel* lblDecision_Caption = nullptr;
    std::array<ShapeCircle*, 4> shpRef{};  // 1 to 3
    std::array<QLabel*, 4> lblRefNumber{}; // 1 to 3
    QLabel* lblPlatform = nullptr;
    QTableWidget* grdTitle1 = nullptr;
    QTableWidget* grdTitle2 = nullptr;
    QTableWidget* grdSession = nullptr;
    QLabel* lblPrevious = nullptr;
    QTableWidget* grdPrevious = nullptr;
    QTimer* tmr_NextLifter = nullptr;
    BannerPanels mBanners;

    // Read by tests and by the windows that work with this one.
    int16_t giMy_Task() const { return miMy_Task; }
    int16_t giTask_Position() const { return miTask_Position; }
    bool gbShow_Next_Attempt() const { return mbShow_Next_Attempt; }
    bool gbMenu_Button_Shown() const { return mbMenu_Button_Shown; }
    bool gbDimensions_Set() const { return mbDimensions_Set; }
    bool gbHas_Border() const { return mbHas_Border; }
    int16_t giExtra_Row_Pairs() const { return miExtra_Row_Pairs; }
    int16_t giNext_Lifter() const { return miNext_Lifter; }
    bool gbBlink_Phase() const { return mbBlink_Phase; }
    int16_t giGrid_Font_Size() const { return miGrid_Font_Size; }
    int16_t giNext_Attempt_Font_Size() const { return miNext_Attempt_Font_Size; }
    int32_t glGrid_Line_Width() const { return mlGrid_Line_Width; }
    const std::vector<int16_t>& giSession_Row_Index() const { return miSession_Row_Index; }
    const std::vector<int16_t>& giPrevious_Row_Index() const { return miPrevious_Row_Index; }
    const ScoreBoardColors& gColors() const { return mColors; }
    std::string gsColor_File_Path() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mCreate_Controls();
    void mSet_Task_Specific_Features();
    void mSet_Initial_Dimensions();
    void mSet_Initial_Grid_Dimensions();
    void mAdjust_Grid_Columns();
    void mSet_Initial_Colors();
    void mRead_Color_File() override;
    void mLoad_Menu();
    void mSave_Task_Parameters();
    void mForm_Resize();
    void mOrder_Switch(int16_t iTask);
    void mNext_Attempt_Option(bool bShow);
    void mSet_Border(bool bBorder);
    void mApply_Fit();

    void mCopy_Row_to_Session_Grid(int16_t iIndex, int16_t iRow);
    void mCopy_Row_to_Previous_Grid(int16_t iIndex, int16_t iRow);
    void mCopy_Previous_to_Grid(const std::string& sAge_Group, const std::string& sCategory);
    void mClear_Row(QTableWidget* grd, int16_t iRow);
    void mHighlight_Athlete(int16_t iStart, int16_t iNext);
    void mSet_Completed_Lift_Colors(QTableWidget* grd, int iRow, int iCol, float sngResult);
    void mNext_Attempt_Display(int16_t iIndex, int16_t iRow);
    void mPaint_Row(QTableWidget* grd, int iRow, int32_t lText, int32_t lBack);
    void mSet_Window_Caption();

    int16_t miMy_Task = 6;
    int16_t miTask_Position = 0;
    int16_t miExtra_Row_Pairs = 1;
    // The group row each grid row shows; kNo_Athlete for a row that shows none (the extra row
    // pair, rows a missing start number leaves over), whose cells no athlete's results colour.
    static constexpr int16_t kNo_Athlete = -1;
    std::vector<int16_t> miSession_Row_Index;
    const AthleteRecord& mRow_Athlete(int iRow) const;
    std::vector<int16_t> miPrevious_Row_Index;
    int16_t miNext_Lifter = 0;
    bool mbBlink_Phase = false;
    bool mbShow_Next_Attempt = true;
    bool mbDimensions_Set = false;
    bool mbMenu_Button_Shown = false;
    bool mbHas_Border = true;
    int16_t miGrid_Font_Size = 24;
    int16_t miNext_Attempt_Font_Size = 19;
    std::vector<ControlSize> mControl_Sizes;
    int32_t mlNominal_ScaleWidth = 0;
    int32_t mlNominal_ScaleHeight = 0;
    int32_t mlFrame_Height = 0;
    int32_t mlGrid_Line_Width = 0;
    ScoreBoardColors mColors;
};

} // namespace ty
