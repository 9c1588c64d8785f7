#pragma once
// The master station's primary task window: the group on the platform in lift order, the
// lift decision buttons and referee lights, the clock, the notifications and the banners.

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <array>
#include <cstdint>
#include <vector>

#include "console/athlete_grid.h"
#include "console/athlete_grid_texts.h"
#include "console/frm_notification.h"
#include "console/tally_master_colors.h"
#include "console/tally_master_layout.h"
#include "shell/task_banners.h"
#include "shell/task_window.h"

namespace ty {

class frmTallyMaster : public TaskWindow, public NotificationHost {
    Q_OBJECT
public:
    explicit frmTallyMaster(QWidget* parent = nullptr);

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
    void gClear_Notification() override;
    void gCopy_Current_to_TLY() override;

    // NotificationHost.
    QGroupBox* gNotification_Frame() override { return fraNTF; }
    QLabel* gNotification_Number_Hash() override { return lblNumberHash; }
    QLabel* gNotification_Line(int i) override { return lblNotification.at(static_cast<size_t>(i)); }
    void gSet_Color_Variables_to_Default_Values(bool bProjector) override;
    void gSet_Display_Colors() override;
    void gSelect_Control_for_Color_Adjustment() override;
    void gUpdate_Control_Color() override;

    // The master's own operations.
    void gClear_Display();
    void gAdjust_Buttons();
    void gSet_Challenge_Button();
    void gTurn_Off_Referee_Decision_Lights();
    void gTitle_Row_Snatch();
    void gTitle_Row_Clean_and_Jerk();
    void gSet_Columns_and_Title_Rows();
    void gHighlight_Athlete(int16_t iStart);
    void gSet_Completed_Lift_Background(int16_t iRow, int16_t iCol);
    // False when the operator gave up the wait for the data folder's disk or share: nothing was
    // opened, and the folder, which answers slowly, is not to be read again at once.
    bool gTLY_Open_Session();
    // False when the session stays open (the operator kept it open, or gave up the wait for the data
    // folder) or the wait was given up: the act ends there, and nothing more is read of the folder.
    bool gTLY_Close_Session();
    // The session files marked as not saved changed: the retry timer runs while any is marked,
    // and the report is made once the current work is done.
    void gPending_Saves_Changed();
    // The menu's "Adjust Window Colors": the colour dialog opens on the first element.
    void mActivate_ColorAdjust_Form();

    // Controls, under their design names.
    QPushButton* cmdMenu;
    QPushButton* cmdGoodLift;
    QPushButton* cmdNoLift;
    QPushButton* cmd3Function;
    QPushButton* cmdChallenge;
    QLabel* lblAutomaticReferee;
    std::array<QLabel*, 4> lblRef{}; // referees 1 to 3; element 0 is not used
    QTimer* tmrButton_Disable;
    QTimer* tmrSave_Retry; // the session files that could not be saved, tried again
    QTableWidget* grdSession;
    QFrame* fraTeamName;
    QLabel* lblTeamName;
    QFrame* fraClock;
    QLabel* lblClock;
    QLabel* lblInitialClock;
    QLabel* cmdExpandClock;
    QGroupBox* fraTMK;
    QLabel* lblClockDisplay;
    QLabel* lblTKconsole;
    QLineEdit* txtNewTime;
    QPushButton* cmdChooseTime;
    QPushButton* cmd15Minutes;
    QPushButton* cmd10Minutes;
    QPushButton* cmd2Minutes;
    QPushButton* cmd1Minute;
    QPushButton* cmdStartClock;
    QPushButton* cmdStopClock;
    QPushButton* cmdResetClock;
    QPushButton* cmdShrinkClock;
    QGroupBox* fraNTF;
    QPushButton* cmdAcknowledge;
    QLabel* lblNumberHash;
    std::array<QLabel*, 6> lblNotification{};
    QLabel* cmdPlatform;
    QFrame* fraMsgMinor;
    std::vector<QLabel*> lblMsg;
    std::vector<QLabel*> lblRemoveMsg;
    QFrame* fraMsgMajor;
    std::vector<QLabel*> lblMsgMajor;
    std::vector<QLabel*> lblRemoveMsgMajor;

    // Read by tests and by the windows that work with this one.
    const TallyMasterColors& gColors() const { return mColors; }
    bool gbLift_Buttons_Unlocked() const { return mbLift_Buttons_Unlocked; }
    bool gbClock_Shrunk() const { return mbClock_Shrunk; }
    int32_t glGrid_Gap() const { return mlGrid_Gap; }
    int16_t giGrid_Row() const { return miGrid_Row; }
    const TallyMasterLayout& gLast_Layout() const { return mLayout; }

    void cmdGoodLift_Click();
    void cmdNoLift_Click();
    void tmrButton_Disable_Timer();
    void tmrSave_Retry_Timer();
    void cmd3Function_Click();
    void cmdChallenge_Click();
    void cmdMenu_Click();
    void cmdAcknowledge_Click();

    // The Time Keeper panel and the small clock.
    void gAdjust_TLY_TMK_Buttons();
    void cmd1Minute_Click();
    void cmd2Minutes_Click();
    void cmd10Minutes_Click();
    void cmd15Minutes_Click();
    void cmdChooseTime_Click();
    void txtNewTime_GotFocus();
    // Enter (13) is swallowed and takes the typed time; other keys reach the box.
    bool txtNewTime_KeyPress(int iKey);
    void txtNewTime_LostFocus();
    void cmdStartClock_Click();
    void cmdStopClock_Click();
    void cmdResetClock_Click();
    void cmdShrinkClock_Click();
    void cmdExpandClock_Click();
    // The clock key "\" while the master keeps time: true when it was taken (swallowed).
    bool Form_KeyPress(const QString& sKey);
    bool gbTyping_Time() const { return mbTyping_Time; }
    void cmdPlatform_Click();

    // Banners: the close boxes of strip slot i and major slot j.
    void lblRemoveMsg_Click(int16_t iIndex);
    void lblRemoveMsgMajor_Click(int16_t iIndex);
    bool gbShow_IP_Address() const { return mbShow_IP_Address; }
    const std::vector<int16_t>& giMsg_States() const { return mMsg.miMsg_State; }
    int32_t glMsg_Frame_Height() const { return mMsg.mlMsg_Frame_Height; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The command menu (frm_tally_master_menu.cpp).
    void mLoad_Menu();
    void mSet_Follow_Oneself();
    void mClock_Handed_Over();
    void mSet_Task_Specific_Features();
    void mConnect_Panels();
    void mPreset_Clock(const char* sWhere, int16_t iMinutes);
    void mTake_Typed_Time();
    void mMsg_Numbers_Specific_to_Task();
    void mMsg_Translate_MINOR_NOMINAL_Frame_Parameters();
    void mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide);
    void mMsg_Resize_Major_Frame();
    BannerView mBanners();
    void mSet_Initial_Dimensions();
    void mRead_Color_File() override;
    void mApply_Layout(const TallyMasterLayout& lay);
    void mSet_Tech_Stop_Button();
    void mWrite_Title_Rows(const GridTitleRows& titles);
    void mMerge_Title_Row();
    void mReset_Grid();
    QTableWidgetItem* mCell(int iRow, int iCol);
    AthleteGridColors mGrid_Colors() const;
    void grdSession_MouseUp(Qt::MouseButton button);
    void grdSession_Click(const QPoint& pos);
    void grdSession_MouseMove(const QPoint& pos);
    int16_t miWindow_State() const;

    bool mbResize_Enabled = false;
    bool mbLift_Buttons_Unlocked = true;
    bool mbSave_Report_Posted = false;
    bool mbTyping_Time = false;
    int16_t miMy_Task = 0;
    int16_t miTask_Position = 0;
    bool mbShow_IP_Address = false;
    bool mbClock_Shrunk = false;
    int32_t mlGrid_Gap = 0;
    int32_t mlBorder_Width = 0;
    int32_t mlBorder_Height = 0;
    int32_t mlNominal_ScaleWidth = 0;
    int32_t mlNominal_ScaleHeight = 0;
    BannerState mMsg;
    bool mbRight_Button = false;
    int16_t miGrid_Row = 0;
    bool mbMerge_Title_Row = false;
    TallyMasterColors mColors;
    TallyMasterLayout mLayout;
};

} // namespace ty
