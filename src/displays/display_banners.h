#pragma once
// The two banner panels of the score board, the clock display and the decision lights board:
// the strip of minor messages, which slides in from one edge of the window a scroll tick at a
// time (from the bottom on the score board, from the top on the other two), and the stack of
// major messages, shown and hidden at once (on the score board's bottom edge, elsewhere
// centred). The minor list holds message 3 in task slot 0 and -1, which no request matches,
// in slots 1 and 2; no major banner offers its close box. The panels' controls are children
// of the window and count among its controls.

#include <QFrame>
#include <QLabel>
#include <cstdint>
#include <string>
#include <vector>

#include "console/task_banners.h"

namespace ty {

class DisplayBanners {
public:
    // sWindow names the window in error boxes ("frmScoreBoard", "frmlights"); bTop_Strip:
    // the strip hangs from the top edge; bMajor_On_Bottom: the major stack stands on the
    // bottom edge instead of the window's middle. lNominal_Width and lNominal_Height are the
    // window's recorded inner size, read at every placing.
    DisplayBanners(QWidget* window, std::string sWindow, bool bTop_Strip, bool bMajor_On_Bottom,
                   const int32_t& lNominal_Width, const int32_t& lNominal_Height);

    // Element 0 of each panel with its design fonts, hidden. Call after the window's content,
    // so that the panels lie over it.
    void gCreate_Panels();
    // The minor list for the task slot and the given major list (in stacking order); both
    // panels are populated from them.
    void mMsg_Numbers_Specific_to_Task(int16_t iTask_Position, const std::vector<int16_t>& miMajor_Numbers);
    // The nominal geometry in plain twips, after the window was scaled to the screen and
    // before it records its controls.
    void mSet_Initial_Dimensions();

    void gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide);
    void gScroll(bool& bMovement, bool& bBlink);
    void gBlink(bool bTurn_Off);
    void mMsg_Translate_Nominal_Frame_Parameters();
    void mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide);
    void mMsg_Resize_Major_Frame();
    void lblRemoveMsg_Click(int16_t iIndex);
    void lblRemoveMsgMajor_Click(int16_t iIndex);

    QFrame* fraMsgMinor = nullptr;
    std::vector<QLabel*> lblMsg;
    std::vector<QLabel*> lblRemoveMsg;
    QFrame* fraMsgMajor = nullptr;
    std::vector<QLabel*> lblMsgMajor;
    std::vector<QLabel*> lblRemoveMsgMajor;

    const std::vector<int16_t>& giMsg_Numbers() const { return miMsg_Numbers; }
    const std::vector<int16_t>& giMsg_Status() const { return miMsg_Status; }
    const std::vector<int32_t>& glMsg_Top() const { return mlMsg_Top; }
    int32_t glMsg_Frame_Height() const { return mlMsg_Frame_Height; }
    const std::vector<int16_t>& giMsg_Major_Numbers() const { return miMsg_Major_Numbers; }

private:
    std::string msWhere(const char* sProcedure) const;
    BannerView mView();
    // A shown stack stands on the window's bottom edge when the window wants it there.
    void mMajor_on_Bottom_Edge();

    QWidget* mWindow;
    std::string msWindow;
    bool mbTop_Strip;
    bool mbMajor_On_Bottom;
    const int32_t& mlNominal_Width;
    const int32_t& mlNominal_Height;

    std::vector<int16_t> miMsg_Numbers;
    std::vector<int16_t> miMsg_Status;
    std::vector<bool> mbMsg_Blink;
    std::vector<bool> mbMsg_Removable;
    std::vector<int32_t> mlMsg_Top;
    int32_t mlMsg_Frame_Height = 15;
    int32_t mlMsg_Frame_Top = 0;
    int32_t mlMsg_Frame_Left = 0;
    int32_t mlMsg_Frame_Width = 7200;
    int32_t mlMsg_Remove_Width = 345;
    int16_t miMsg_Font_Size = 18;
    int16_t miMsg_Remove_Font_Size = 18;
    std::vector<int16_t> miMsg_Major_Numbers;
    std::vector<bool> mbMsg_Major_Removable;
    int16_t miMsg_Major_Font_Size = 36;
    int16_t miMsg_Major_Remove_Font_Size = 18;
};

} // namespace ty
