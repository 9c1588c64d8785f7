#pragma once
// The two banner panels of a display board: the strip of minor messages on the window's
// bottom edge, which slides open upward one step a scroll tick, and the stack of major
// messages across the window's middle (or, on a board that asks for it, put on the window's
// top edge by every show or hide request). The minor list holds message 3 in task slot 0 and
// nothing a request can match elsewhere; the major list is the board's own, and no major
// banner offers a close box. The panels' controls are children of the board window and
// count among its controls, so the window's general rescaling sizes them like the rest.

#include <QFrame>
#include <QLabel>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/window_scaling.h"

namespace ty {

class BoardBanners {
public:
    // sWindow names the window in error boxes; scaling is the window's record of its client
    // size; bMajor_Takes_Text: a text sent with a major request replaces the banner's caption
    // (otherwise a major banner always shows its own text).
    BoardBanners(QWidget* window, std::string sWindow, const WindowScaling& scaling, bool bMajor_Takes_Text);

    // Element 0 of each panel at its design place, hidden. Call where the panels belong in
    // the window's control order: after the content, so that open banners lie over it.
    void gCreate_Panels();
    // A show or hide request puts the major stack on the window's top edge instead of centring
    // it; a re-layout of the window centres it either way.
    void gSet_Major_Update_At_Top(bool bAt_Top) { mbMajor_Update_At_Top = bAt_Top; }
    // The lists for task slot iSlot, each panel populated from its list.
    void mMsg_Numbers_Specific_to_Task(int16_t iSlot, const std::vector<int16_t>& miMajor_Numbers);
    // The nominal geometry, in plain twips after the window's scaling to the screen and
    // before the window records its controls.
    void mSet_Initial_Dimensions();

    void gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide);
    void gScroll(bool& bMovement, bool& bBlink);
    void gBlink(bool bTurn_Off);
    void mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide);
    // The strip on the bottom edge and the major stack for the window's present size.
    void mMsg_Translate_Nominal_Frame_Parameters();
    void mMsg_Resize_Major_Frame();
    void lblRemoveMsg_Click(int iIndex);
    void lblRemoveMsgMajor_Click(int iIndex);

    QFrame* fraMsgMinor = nullptr;
    std::vector<QLabel*> lblMsg;
    std::vector<QLabel*> lblRemoveMsg;
    QFrame* fraMsgMajor = nullptr;
    std::vector<QLabel*> lblMsgMajor;
    std::vector<QLabel*> lblRemoveMsgMajor;

    const std::vector<int16_t>& giMsg_Numbers() const { return miMsg_Numbers; }
    const std::vector<int16_t>& giMsg_State() const { return miMsg_State; }
    const std::vector<int16_t>& giMsgMajor_Numbers() const { return miMsgMajor_Numbers; }
    const std::vector<int32_t>& glMsg_Top() const { return mlMsg_Top; }
    int32_t glMsg_Frame_Height() const { return mlMsg_Frame_Height; }

private:
    std::string msWhere(const char* sProcedure) const;
    void mConnect_Close_Boxes();

    QWidget* mWindow;
    std::string msWindow;
    const WindowScaling& mScaling;
    bool mbMajor_Takes_Text;
    bool mbMajor_Update_At_Top = false;

    std::vector<int16_t> miMsg_Numbers;
    std::vector<int16_t> miMsg_State;
    std::vector<bool> mbMsg_Blink;
    std::vector<bool> mbMsg_Removable;
    std::vector<int32_t> mlMsg_Top;
    int32_t mlMsg_Frame_Height = 15;
    int32_t mlMsg_Frame_Top = 0;
    int32_t mlMsg_Frame_Left = 0;
    std::vector<int16_t> miMsgMajor_Numbers;
    std::vector<bool> mbMsgMajor_Removable;
    int16_t miMsgMajor_Font_Size = 36;
    int16_t miMsgMajor_X_Font_Size = 18;
};

} // namespace ty
