#pragma once
// The Time Keeper window: the competition clock with its presets, typed times, start, stop
// and reset and the one-second countdown; the hand-over of the clock between a Time Keeper
// station and the master; the time keeper console's commands. It is the primary window of
// a Time Keeper station (slot 0) and, hidden unless detached, the clock behind the master
// window's Time Keeper panel (slot -1).

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/task_banners.h"
#include "shell/time_keeper_window.h"
#include "shell/window_scaling.h"

namespace ty {

class frmTimeKeeper : public TimeKeeperWindow {
    Q_OBJECT
public:
    frmTimeKeeper();

    // TaskWindow.
    void gInitialize() override;
    void gActivate() override;
    void gDeactivate() override;
    void gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) override;
    void gBlink(bool bTurn_Off) override;
    void gScroll(bool& bMovement, bool& bBlink) override;
    void gExecute_Menu_Selection(const std::string& sSelection) override;
    void gHide_My_Menu_Button() override;
    void gUpdate_Referee_Decision_Lights() override {}
    void gWrite_Color_File() override {}

    // The clock.
    void gSet_Countdown_Clock(int16_t iMinutes, int16_t iSeconds, int16_t iSet_Minute,
                              int16_t iSet_Second) override;
    void gStart_Timer() override;
    void gStop_Timer() override;
    void gReset_Timer() override;
    void gCount_Down_One_Second();
    void gTMK_Adjust_Buttons();
    void gSet_Follow_Oneself_Time(int16_t iTime) override;

    // Who keeps the clock (a Time Keeper station's side).
    void gCede_TimeKeeper_Control();
    void gResume_TimeKeeper_Control();

    // A message of the time keeper console in service.
    void gProcess_Data_from_TKconsole(const std::string& sTag, const std::string& sData);

    // Events.
    void cmdChooseTime_Click();
    void cmd15Minutes_Click();
    void cmd10Minutes_Click();
    void cmd2Minutes_Click();
    void cmd1Minute_Click();
    void cmdResetClock_Click();
    void cmdStartClock_Click();
    void cmdStopClock_Click();
    void cmdMenu_Click();
    // The pointer over the window's background, in twips of the client area.
    void Form_MouseMove(double X, double Y);
    void lblRemoveMsg_Click(int iIndex);
    void lblRemoveMsgMajor_Click(int iIndex);

    // Controls, under their design names.
    QLabel* lblClockDisplay;
    QPushButton* cmdMenu;
    QLineEdit* txtDummyFocus;
    QFrame* fraMsgMinor;
    std::vector<QLabel*> lblMsg;
    std::vector<QLabel*> lblRemoveMsg;
    QFrame* fraMsgMajor;
    std::vector<QLabel*> lblMsgMajor;
    std::vector<QLabel*> lblRemoveMsgMajor;
    QPushButton* cmdChooseTime;
    QPushButton* cmd15Minutes;
    QPushButton* cmd10Minutes;
    QPushButton* cmd2Minutes;
    QPushButton* cmd1Minute;
    QPushButton* cmdResetClock;
    QLineEdit* txtNewTime;
    QLabel* lblTLYasTMK;
    QLabel* lblTKconsole;
    QPushButton* cmdStartClock;
    QPushButton* cmdStopClock;

    // Read by tests and by the windows that work with this one.
    bool gbEntering_Time() const { return mbEntering_Time; }
    bool gbMenu_Button_Shown() const { return mbMenu_Button_Shown; }
    const std::vector<int16_t>& giMsg_Numbers() const { return mMsg.miMsg_Numbers; }
    const std::vector<int16_t>& giMsg_State() const { return mMsg.miMsg_State; }
    const std::vector<int32_t>& glMsg_Top() const { return mMsg.mlMsg_Top; }
    int32_t glMsg_Frame_Height() const { return mMsg.mlMsg_Frame_Height; }
    const std::vector<int16_t>& giMsgMajor_Numbers() const { return mMsg.miMsgMajor_Numbers; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mbOn_Time_Keeper_Station() const;
    void mReport_Time();
    void mSend_to_TKconsole(const std::string& sData);
    void mLay_Out_Design();
    void mSet_Task_Specific_Features();
    void mMsg_Numbers_Specific_to_Task();
    void mSet_Initial_Dimensions();
    void mSet_Initial_Colors() {}
    void mLoad_Menu();
    BannerView mBanners();
    bool mbNominal_Recorded() const;
    void mMsg_Translate_Nominal_Frame_Parameters();
    void mMsg_Resize_Major_Frame();
    void mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide);
    void mForm_Resize();
    void txtNewTime_GotFocus();
    void txtNewTime_KeyPress(int& iKeyAscii);
    void txtNewTime_LostFocus();

    int16_t miMy_Task = 2;
    int16_t miTask_Position = -1;
    bool mbEntering_Time = false;
    bool mbMenu_Button_Shown = false;
    bool mbShown_Before = false;
    WindowScaling mScaling;
    BannerState mMsg;
};

} // namespace ty
