// The Marshal window's banners: the strip of small messages centred on its bottom edge, which
// slides open and shut with the shared scroll timer, and the stack of major messages across
// its middle. The Marshal's own signals (15, 16, 23) are not listed: its buttons show them.

#include "cards/card_window.h"
#include "officials_consoles/frm_marshal.h"
#include "shell/error_trap.h"
#include "shell/task_banners.h"

namespace ty {

void frmMarshal::mMsg_Numbers_Specific_to_Task() {
    gTrap("frmMarshal: mMsg_Numbers_Specific_to_Task", [&] {
        gPopulate_Banners(mBanners(), {3}, {11, 12, 13, 14, 24, 25}, true);
        gConnect_Close_Boxes(
            mBanners(), [this](int i) { lblRemoveMsg_Click(static_cast<int16_t>(i)); },
            [this](int j) { lblRemoveMsgMajor_Click(static_cast<int16_t>(j)); });
    });
}

BannerView frmMarshal::mBanners() {
    return BannerView{this,
                      fraMsgMinor,
                      lblMsg,
                      lblRemoveMsg,
                      fraMsgMajor,
                      lblMsgMajor,
                      lblRemoveMsgMajor,
                      mMsg,
                      mScaling.mlNominal_ScaleWidth,
                      mScaling.mlNominal_ScaleHeight};
}

void frmMarshal::gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap("frmMarshal: gMsg_Update_Display", [&] {
        if (!gbStrip_Banner_Update(mBanners(), iMsgNumber, sMessage, bHide))
            mMsg_Major_Update_Display(iMsgNumber, sMessage, bHide);
    });
}

void frmMarshal::gScroll(bool& bMovement, bool& bBlink) {
    gTrap("frmMarshal: gScroll", [&] { gScroll_Strip(mBanners(), bMovement, bBlink); });
}

void frmMarshal::gBlink(bool bTurn_Off) {
    gTrap("frmMarshal: gBlink", [&] { gBlink_Strip(mBanners(), bTurn_Off); });
}

void frmMarshal::lblRemoveMsg_Click(int16_t iIndex) {
    gClose_Strip_Slot(mMsg.miMsg_State, iIndex);
}

void frmMarshal::lblRemoveMsgMajor_Click(int16_t iIndex) {
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= mMsg.miMsgMajor_Numbers.size())
        return;
    mMsg_Major_Update_Display(mMsg.miMsgMajor_Numbers[static_cast<size_t>(iIndex)], std::string(), true);
}

void frmMarshal::mMsg_Translate_Nominal_Frame_Parameters() {
    gTrap("frmMarshal: mMsg_Translate_Nominal_Frame_Parameters", [&] { gPlace_Strip(mBanners()); });
}

void frmMarshal::mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap("frmMarshal: mMsg_Major_Update_Display", [&] {
        gUpdate_Major_Banner(mBanners(), iMsgNumber, sMessage, bHide);
        // Without the master the card's changes would go nowhere.
        if (!bHide && (iMsgNumber == 11 || iMsgNumber == 12) && gCard_Form && gCard_Form->isVisible())
            gCard_Form->gDeactivate();
    });
}

void frmMarshal::mMsg_Resize_Major_Frame() {
    gTrap("frmMarshal: mMsg_Resize_Major_Frame", [&] { gResize_Major_Banners(mBanners()); });
}

} // namespace ty
