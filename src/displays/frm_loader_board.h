#pragma once
// The loader board ("Loader Disc Guide", task 10): the discs to put on each end of the bar for
// the athlete up, drawn on one end of the bar, the weights of the athlete up and of the four
// after, the competition clock, the referee decisions as circles and the banner messages. It
// keeps no colour file and offers no colour adjustment.

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "displays/plate_calculation.h"
#include "displays/small_display.h"

namespace ty {

class frmLoaderBoard : public SmallDisplay {
    Q_OBJECT
public:
    frmLoaderBoard();

    // TaskWindow.
    void gInitialize() override;
    void gActivate() override;
    void gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) override;
    void gBlink(bool bTurn_Off) override;
    void gScroll(bool& bMovement, bool& bBlink) override;
    void gUpdate_Referee_Decision_Lights() override;
    void gWrite_Color_File() override {}
    // The plates for the athlete up and the weights to follow, from the station's group.
    void gCopy_Current_to_LBD() override;
    // Hides the decision frame.
    void gTurn_Off_Referee_Decision_Lights();

    // Events.
    void lblRemoveMsg_Click(int iIndex);

    // Controls, under their design names.
    QFrame* fraMsgMinor = nullptr;
    std::vector<QLabel*> lblMsg;
    std::vector<QLabel*> lblRemoveMsg;
    QFrame* fraMsgMajor = nullptr;
    std::vector<QLabel*> lblMsgMajor;
    std::vector<QLabel*> lblRemoveMsgMajor;
    QGroupBox* fraClock = nullptr;
    QLabel* lblClock = nullptr;
    QLabel* lblInitialClock = nullptr;
    QGroupBox* fraDecision = nullptr;
    std::array<ShapeCircle*, 3> shpRef{};
    std::array<QLabel*, 3> lblRefNumber{};
    QFrame* fraBarbell = nullptr;
    QLabel* bar = nullptr;
    QLabel* sleeve = nullptr;
    QLabel* sleeve_rim = nullptr;
    std::vector<QLabel*> disc25; // element 0 is disc25(1)
    QLabel* disc20 = nullptr;
    QLabel* disc15 = nullptr;
    QLabel* disc10 = nullptr;
    QLabel* disc5 = nullptr;
    QLabel* disc2_5 = nullptr;
    QLabel* collar = nullptr;
    QLabel* collar_spin = nullptr;
    QLabel* disc2 = nullptr;
    QLabel* disc1_5 = nullptr;
    QLabel* disc1 = nullptr;
    QLabel* disc0_5 = nullptr;
    std::array<QLabel*, 5> lblWeight{};
    QLabel* lblNextTitle = nullptr;
    QLabel* lblQuestion = nullptr;

    // Read by tests.
    int16_t giBarbell_Weight() const { return miBarbell_Weight; }
    const DiscCount& gDiscs() const { return mDiscs; }
    // The disc label of a smaller disc.
    QLabel* gSmall_Disc(SmallDisc disc) const;
    const std::vector<int16_t>& giMinor_Msg_State() const { return miMinor_Msg_State; }
    const std::vector<int16_t>& giMinor_Msg_Numbers() const { return miMinor_Msg_Numbers; }
    int32_t glMinor_Frame_Height() const { return mlMinor_Frame_Height; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool mbExecute_Own_Selection(const std::string& sSelection) override;

private:
    void mLay_Out_Design();
    void mMsg_Numbers_Specific_to_Task();
    void mSet_Initial_Dimensions();
    void mMsg_Translate_Nominal_Frame_Parameters();
    void mMsg_Resize_Major_Frame();
    void mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide);
    void mForm_Resize();
    void mGet_Next_Weight();
    void mCount_Discs();
    void mLoad_BarBell();
    void mShow_Referee_Numbers(bool bShow);
    QLabel* mNew_Disc25();

    int16_t miBarbell_Weight = 0;
    DiscCount mDiscs;
    // A refresh has drawn the bar: a resize draws it again at the new size.
    bool mbBar_Drawn = false;

    std::vector<int16_t> miMinor_Msg_Numbers;
    std::vector<int16_t> miMinor_Msg_State;
    std::vector<bool> mbMinor_Msg_Blink;
    std::vector<bool> mbMinor_Msg_Remove;
    std::vector<int32_t> mlMinor_Msg_Top;
    int32_t mlMinor_Frame_Height = 15;
    std::vector<int16_t> miMajor_Msg_Numbers;
    std::vector<bool> mbMajor_Msg_Remove;
    int16_t miMajor_Font_Size = 18;
    int16_t miMajor_Remove_Font_Size = 9;
};

} // namespace ty
