#pragma once
// The Jury window: the primary window of a Jury station (slot 0). From it the jury stops the
// competition for a technical reason, summons the technical controller and the referees,
// challenges a decision and orders its reversal; it shows the last attempt taken, the
// jurists' votes from the jury box and the referees' decisions as they come.

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/jury_votes.h"
#include "shell/task_banners.h"
#include "shell/task_window.h"
#include "shell/window_scaling.h"

namespace ty {

class frmJury : public TaskWindow {
    Q_OBJECT
public:
    frmJury();

    // TaskWindow.
    void gInitialize() override;
    void gActivate() override;
    void gDeactivate() override;
    void gReduce_Window_Size() override;
    void gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) override;
    void gBlink(bool bTurn_Off) override;
    void gScroll(bool& bMovement, bool& bBlink) override;
    void gExecute_Menu_Selection(const std::string& sSelection) override;
    void gHide_My_Menu_Button() override;
    void gUpdate_Referee_Decision_Lights() override;
    // The Jury keeps no colour file.
    void gWrite_Color_File() override {}
    // The last-lift line.
    void gCopy_Current_to_JUR() override;

    // Signals and the panel, for the dispatcher, the tick and the device layer.
    void gJUR_Release_TC();
    void gJUR_Release_Referee(int16_t iRef);
    void gJUR_Reset();
    void gSet_Challenge_Button();
    void gProcess_Data_from_JuryBox(const std::string& sTag, const std::string& sData);
    void gSet_JuryBox_Status();
    // One second of the station's tick: the summonses' releases, then the automatic reset.
    // iTest_Point follows the steps (4 the technical controller's release, 5 the referees',
    // 6 the reset); an error goes to the tick, whose error line names the step.
    void gJUR_One_Second(int16_t& iTest_Point);

    // Events.
    void cmdTechStop_Click();
    void cmdSummonTC_Click();
    void cmdSummon_Ref_Click(int Index);
    void cmdChallenge_Click();
    void cmdReverse_Click();
    void cmdReset_Click();
    void cmdDutyRoster_Click();
    void chkReset_Click();
    void cmdMenu_Click();
    void lblRemoveMsg_Click(int16_t iIndex);

    // Controls, under their design names. Arrays are indexed from 0 for captions 1 upward.
    QPushButton* cmdMenu;
    QPushButton* cmdDutyRoster;
    QPushButton* cmdReset;
    QPushButton* cmdTechStop;
    QPushButton* cmdSummonTC;
    QPushButton* cmdChallenge;
    QFrame* fraSession;
    QLabel* lblSessiontitle;
    QLabel* lblSession;
    QLabel* lblPlatformTitle;
    QLabel* lblPlatform;
    QCheckBox* chkReset;
    QFrame* fraClock;
    QLabel* lblClock;
    QLabel* lblInitialClock;
    QGroupBox* fraJuryDecision;
    std::array<QLabel*, 5> lblJuristDecision{};
    QGroupBox* fraRefereeDecision;
    std::array<QLabel*, 3> lblRefereeDecision{};
    QGroupBox* fraSummon;
    std::array<QPushButton*, 3> cmdSummon_Ref{};
    QPushButton* cmdReverse;
    QLabel* lblMostRecent;
    QLabel* lblJuryBox;
    QFrame* fraMsgMajor;
    std::vector<QLabel*> lblMsgMajor;
    std::vector<QLabel*> lblRemoveMsgMajor;
    QFrame* fraMsgMinor;
    std::vector<QLabel*> lblMsg;
    std::vector<QLabel*> lblRemoveMsg;
    QLineEdit* txtDummyFocus;

    // Read by tests.
    const JuryPanel& gPanel() const { return mPanel; }
    bool gbFeatures_Set() const { return mbFeatures_Set; }
    const std::vector<int16_t>& giMsg_Numbers() const { return mMsg.miMsg_Numbers; }
    const std::vector<int16_t>& giMsg_State() const { return mMsg.miMsg_State; }
    int32_t glMsg_Frame_Height() const { return mMsg.mlMsg_Frame_Height; }
    const std::vector<int16_t>& giMsgMajor_Numbers() const { return mMsg.miMsgMajor_Numbers; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void mLay_Out_Design();
    void mSet_Task_Specific_Features();
    void mApply_Jury_Size();
    void mSet_Jury_Size(bool bFive_Person);
    void mResume_Tech_Stop();
    void mPaint_Lights();
    void mSend_to_JuryBox(const std::string& sData);
    void mFocus_Away();
    void mLoad_Menu();
    void mMsg_Numbers_Specific_to_Task();
    void mSet_Initial_Dimensions();
    BannerView mBanners();
    void mMsg_Translate_Minor_Frame();
    void mMsg_Major_Update_Display(int16_t iMsgNumber, bool bHide);
    void mMsg_Resize_Major_Frame();

    int16_t miMy_Task = 3;
    int16_t miTask_Position = 0;
    bool mbFeatures_Set = false;
    JuryPanel mPanel;
    WindowScaling mScaling;
    BannerState mMsg;
};

} // namespace ty
