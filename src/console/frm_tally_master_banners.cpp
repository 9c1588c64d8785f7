// The master window's banners: the strip of minor messages on its bottom edge, which slides
// open and shut with the shared scroll timer, and the stack of major messages across its
// middle. Every request is passed on to the master's own Time Keeper window.

#include <QVariant>

#include "console/frm_tally_master.h"
#include "engine/engine_services.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "shell/banner_table.h"
#include "shell/error_trap.h"
#include "shell/frm_timers.h"
#include "shell/tally_master_banners.h"
#include "shell/task_banners.h"
#include "shell/task_slots.h"

namespace ty {

// The close boxes report a slot position, not a message number, so the handlers look the number up
// in mMsg before they act on it.
void frmTallyMaster::mMsg_Numbers_Specific_to_Task() {
    gTrap("frmTallyMaster: mMsg_Numbers_Specific_to_Task", [&] {
        gPopulate_Banners(mBanners(), kTLY_Minor_Msg_Numbers, kTLY_Major_Msg_Numbers, true);
        gConnect_Close_Boxes(
            mBanners(), [this](int i) { lblRemoveMsg_Click(static_cast<int16_t>(i)); },
            [this](int j) { lblRemoveMsgMajor_Click(static_cast<int16_t>(j)); });
    });
}

// Built anew for each call, so the banner helpers work with the nominal width and height as they
// stand at that moment.
BannerView frmTallyMaster::mBanners() {
    return BannerView{this,        fraMsgMinor,       lblMsg, lblRemoveMsg,         fraMsgMajor,
                      lblMsgMajor, lblRemoveMsgMajor, mMsg,   mlNominal_ScaleWidth, mlNominal_ScaleHeight};
}

void frmTallyMaster::gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap("frmTallyMaster: gMsg_Update_Display", [&] {
        // The strip is tried first; a false result sends the request on to the major stack.
        if (!gbStrip_Banner_Update(mBanners(), iMsgNumber, sMessage, bHide))
            mMsg_Major_Update_Display(iMsgNumber, sMessage, bHide);
        // Runs for strip and major messages alike, but passes only the number and the hide flag:
        // the text is replaced by an empty string. Nothing is forwarded while no Time Keeper
        // window exists.
        if (gfrmTimeKeeper)
            gfrmTimeKeeper->gMsg_Update_Display(iMsgNumber, std::string(), bHide);
    });
}

void frmTallyMaster::gScroll(bool& bMovement, bool& bBlink) {
    gTrap("frmTallyMaster: gScroll", [&] { gScroll_Strip(mBanners(), bMovement, bBlink); });
}

void frmTallyMaster::gBlink(bool bTurn_Off) {
    gTrap("frmTallyMaster: gBlink", [&] { gBlink_Strip(mBanners(), bTurn_Off); });
}

void frmTallyMaster::lblRemoveMsg_Click(int16_t iIndex) {
    gTrap("frmTallyMaster: lblRemoveMsg_Click", [&] {
        // The click changes no label here; it sets the slot's state to -1 and starts the scroll
        // timer. An index out of range throws in at(), before the timer starts.
        mMsg.miMsg_State.at(iIndex) = -1;
        gStart_Scroll_Timer();
        // Compares the message number, not the slot: if slot 2 holds message 1, closing slot 2
        // clears the IP address flag.
        if (mMsg.miMsg_Numbers.at(iIndex) == 1)
            mbShow_IP_Address = false;
    });
}

void frmTallyMaster::lblRemoveMsgMajor_Click(int16_t iIndex) {
    // Closing takes the same path as a hide request, with bHide true, so message 23 does not beep.
    // It bypasses gMsg_Update_Display, so the Time Keeper window is not told.
    gTrap("frmTallyMaster: lblRemoveMsgMajor_Click",
          [&] { mMsg_Major_Update_Display(mMsg.miMsgMajor_Numbers.at(iIndex), std::string(), true); });
}

void frmTallyMaster::mMsg_Translate_MINOR_NOMINAL_Frame_Parameters() {
    gTrap("frmTallyMaster: mMsg_Translate_MINOR_NOMINAL_Frame_Parameters", [&] { gPlace_Strip(mBanners()); });
}

void frmTallyMaster::mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap("frmTallyMaster: mMsg_Major_Update_Display", [&] {
        // Each request to show message 23 beeps, even a repeated one; hiding it is silent.
        if (!bHide && iMsgNumber == 23)
            gCall(gServices.gBeep);
        gUpdate_Major_Banner(mBanners(), iMsgNumber, sMessage, bHide);
    });
}

void frmTallyMaster::mMsg_Resize_Major_Frame() {
    gTrap("frmTallyMaster: mMsg_Resize_Major_Frame", [&] { gResize_Major_Banners(mBanners()); });
}

} // namespace ty
