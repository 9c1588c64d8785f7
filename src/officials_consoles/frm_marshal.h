#pragma once
// The Marshal's window, the primary task window of a Marshal station: the group on the
// platform in lift order (a click on an athlete opens the athlete card), the clock, the
// Marshal's signals to the master (technical stop, summons of the technical controller with
// its automatic release, executive control), the docked notification panel, the referee
// lights and the banners.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/athlete_grid.h"
#include "console/frm_notification.h"
#include "officials_consoles/marshal_colors.h"
#include "platform/shape_circle.h"
#include "shell/task_banners.h"
#include "shell/task_window.h"
#include "shell/window_scaling.h"

namespace ty {

class frmMarshal : public TaskWindow, public NotificationHost {
    Q_OBJECT
public:
    frmMarshal();

    // TaskWindow.
    void gInitialize() override;
    void gActivate() override;
    void gDeactivate() override;
    void gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) override;
    void gBlink(bool bTurn_Off) override;
    void gScroll(bool& bMovement, bool& bBlink) override;
    void gExecute_Menu_Selection(const std::string& sSelection) override;
    void gHide_My_Menu_Button() override {}
    void gUpdate_Referee_Decision_Lights() override;
    void gWrite_Color_File() override;
    void gReduce_Window_Size() override;
    void gAdjust_Display_Size_Parameters() override;
    void gClear_Notification() override;
    void gCopy_Current_to_MAR() override;
    void gSet_Color_Variables_to_Default_Values(bool bProjector) override;
    void gSet_Display_Colors() override;
    void gSelect_Control_for_Color_Adjustment() override;
    void gUpdate_Control_Color() override;

    // NotificationHost.
    QGroupBox* gNotification_Frame() override { return fraNTF; }
    QLabel* gNotification_Number_Hash() override { return lblNumberHash; }
    QLabel* gNotification_Line(int i) override { return lblNotification.at(static_cast<size_t>(i)); }

    // The grid.
    void gClear_Display();
    void gTitle_Row_Snatch();
    void gTitle_Row_Clean_and_Jerk();
    void gHighlight_Athlete(int16_t iStart);
    void gSet_Completed_Lift_Background(int16_t iRow, int16_t iCol);

    // The window's own operations.
    void gAdjust_Buttons();
    void gUpdate_Time_Display(const std::string& sTime);
    // After each clock message: a clock running down clears the notifications.
    void gCheck_Notification();
    // Ends the summons of the technical controller (the button, or the one-second tick).
    void gMAR_Release_TC();
    void gTurn_Off_Referee_Decision_Lights();
    // Executive control taken (true) or given back: the relinquish button follows.
    void gShow_Relinquish(bool bShow);

    // Events.
    void cmdTechStop_Click();
    void cmdSummonTC_Click();
    void cmdRelinquish_Click();
    void cmdClean_Click();
    void cmdMenu_Click();
    void cmdAcknowledge_Click();
    void lblRemoveMsg_Click(int16_t iIndex);
    void lblRemoveMsgMajor_Click(int16_t iIndex);

    // Controls, under their design names.
    QPushButton* cmdMenu;
    QGroupBox* fraClock;
    QLabel* lblClock;
    QLabel* lblInitialClock;
    QPushButton* cmdClean;
    QPushButton* cmdTechStop;
    QPushButton* cmdSummonTC;
    QPushButton* cmdRelinquish;
    QTableWidget* grdSession;
    QGroupBox* fraDecision;
    std::array<ShapeCircle*, 4> shpRef{};  // referees 1 to 3; element 0 is not used
    std::array<QLabel*, 4> lblRefNumber{}; // likewise
    QGroupBox* fraNTF;
    QPushButton* cmdAcknowledge;
    QLabel* lblNumberHash;
    std::array<QLabel*, 6> lblNotification{};
    QFrame* fraMsgMinor;
    std::vector<QLabel*> lblMsg;
    std::vector<QLabel*> lblRemoveMsg;
    QFrame* fraMsgMajor;
    std::vector<QLabel*> lblMsgMajor;
    std::vector<QLabel*> lblRemoveMsgMajor;

    // Read by tests and by the windows that work with this one.
    const MarshalColors& gColors() const { return mColors; }
    bool gbActivated() const { return mbActivated; }
    int16_t giClicked_Row() const { return miClicked_Row; }
    int16_t giClicked_Col() const { return miClicked_Col; }
    int32_t glBorder_Width() const { return mlBorder_Width; }
    int32_t glNominal_Scale_Width() const { return mScaling.mlNominal_ScaleWidth; }
    int32_t glNominal_Scale_Height() const { return mScaling.mlNominal_ScaleHeight; }
    const std::vector<int16_t>& giMsg_States() const { return mMsg.miMsg_State; }
    const std::vector<int16_t>& giMsg_Numbers() const { return mMsg.miMsg_Numbers; }
    const std::vector<int16_t>& giMsgMajor_Numbers() const { return mMsg.miMsgMajor_Numbers; }
    int32_t glMsg_Frame_Height() const { return mMsg.mlMsg_Frame_Height; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mSet_Task_Specific_Features();
    void mMsg_Numbers_Specific_to_Task();
    void mSet_Initial_Dimensions();
    void mRead_Color_File() override;
    void mActivate_ColorAdjust_Form();
    void mLoad_Menu();
    void mPause_Competition();
    void mResume_Competition();
    void mSummon_TC();
    void mActivate_Card_Form();
    void mMsg_Translate_Nominal_Frame_Parameters();
    void mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide);
    void mMsg_Resize_Major_Frame();
    BannerView mBanners();
    void grdSession_MouseUp(Qt::MouseButton button);
    void grdSession_Click(const QPoint& pos);
    void mReset_Grid();
    AthleteGridColors mGrid_Colors() const;

    int16_t miMy_Task = 1;
    int16_t miTask_Slot = 0;
    bool mbActivated = false;
    int16_t miClicked_Row = 0;
    int16_t miClicked_Col = 0;
    bool mbRight_Button = false;
    int16_t miLast_Clock_Minutes = 0;
    int16_t miLast_Clock_Seconds = 0;
    int32_t mlBorder_Width = 0;
    int32_t mlBorder_Height = 0;
    int32_t mlGrid_Line_Width = 0;
    WindowScaling mScaling;
    MarshalColors mColors;
    BannerState mMsg;
};

} // namespace ty
