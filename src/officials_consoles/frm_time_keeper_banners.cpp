// The Time Keeper window as a member of the task-window family: its set-up sizing and
// resizing, the strip of small banners hanging from its top edge, the centre banners, the
// Menu button that shows under the pointer, and its menu.

#include <cmath>

#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "officials_consoles/frm_time_keeper.h"
#include "platform/colors.h"
#include "platform/twips.h"
#include "shell/banner_table.h"
#include "shell/error_trap.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/shared_utilities.h"
#include "shell/station_settings.h"
#include "shell/tally_master_banners.h"
#include "shell/task_banners.h"
#include "shell/task_placement.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_hooks.h"

namespace ty {

namespace {

void mSet_Geometry(QWidget* w, double dLeft, double dTop, double dWidth, double dHeight) {
    gPlace_Control(w, dLeft, dTop, dWidth, dHeight);
}

// Rounds to whole points; in the default mode a half goes to the even number, so 18.5 gives 18 and
// 19.5 gives 20.
int16_t miWhole_Points(const QWidget* w) {
    return static_cast<int16_t>(std::nearbyint(w->font().pointSizeF()));
}

} // namespace

void frmTimeKeeper::mMsg_Numbers_Specific_to_Task() {
    gTrap("frmTimeKeeper: mMsg_Numbers_Specific_to_Task", [&] {
        // A window set up again builds its banners afresh from element 0.
        gDrop_Banner_Copies(mBanners());
        // The first list holds the numbers for the strip, the second those for the centre.
        // gMsg_Update_Display later finds a banner by its number, so a number in neither list has
        // no label here.
        gPopulate_Banners(mBanners(), {3, 7, 20, 18, 17}, {11, 12, 13, 14, 16, 15, 24, 25}, true);
        // The change notices keep their own texts and colours in the strip, without blinking.
        for (size_t i = 0; i < mMsg.miMsg_Numbers.size(); ++i) {
            const int16_t n = mMsg.miMsg_Numbers[i];
            // Of the strip's five numbers, 3 and 7 keep what gPopulate_Banners gave them. 20, 18
            // and 17 fall outside the range and take text and colour from gMajor_Banner.
            if (n >= 1 && n <= 7)
                continue;
            const BannerMessage& m = gMajor_Banner(n);
            lblMsg[i]->setText(QString::fromLatin1(m.sText));
            gSet_Back_Color(lblMsg[i], m.lColor);
            gSet_Back_Color(lblRemoveMsg[i], m.lColor);
            mMsg.mbMsg_Blink[i] = false;
        }
        // Labels newly added to the lists have no filter yet, and without it their X would not
        // react. For element 0, which has one already, Qt does not install it twice, so a click
        // still counts once.
        for (auto* list : {&lblRemoveMsg, &lblRemoveMsgMajor})
            for (QLabel* l : *list)
                l->installEventFilter(this);
    });
}

void frmTimeKeeper::mSet_Initial_Dimensions() {
    gTrap("frmTimeKeeper: mSet_Initial_Dimensions", [&] {
        // The resolution has to be read first, as gsngScreen_Factor is used for the scaling just
        // below.
        gGet_Screen_Resolution(this);
        mScaling.mbResize_Enabled = false;
        gScale_Controls(this, gsngScreen_Factor());

        // Measured after the scaling, so the strip is centred in the real client area. In one of
        // 11760 twips, a strip of 5670 would start at (11760 - 5670) / 2 = 3045.
        const double dInner_Width = gInner_Twips(this).width();
        const double dStrip_Left = (dInner_Width - kMinor_Frame_Width) / 2;
        mSet_Geometry(fraMsgMinor, dStrip_Left, 0, kMinor_Frame_Width, 15);
        for (size_t i = 0; i < lblMsg.size(); ++i) {
            // A label starts one line height above the frame's top edge. A child is drawn only
            // inside its parent, so it is out of sight until scrolling brings it down.
            mSet_Geometry(lblMsg[i], 0, -kMinor_Line_Height, kMinor_Frame_Width, kMinor_Line_Height);
            mSet_Geometry(lblRemoveMsg[i], kMinor_Frame_Width - kMinor_X_Width, -kMinor_Line_Height,
                          kMinor_X_Width, kMinor_Line_Height);
            lblMsg[i]->hide();
            lblRemoveMsg[i]->hide();
        }
        fraMsgMinor->hide();
        // The strip's starting geometry is repeated in mMsg, where the scrolling and resizing
        // helpers find it. These values must match the placing above, with one top for each label.
        mMsg.mlMsg_Frame_Height = 15;
        mMsg.mlMsg_Frame_Left = static_cast<int32_t>(std::lround(dStrip_Left));
        mMsg.mlMsg_Top.assign(lblMsg.size(), -kMinor_Line_Height);
        mMsg.mlMsg_X_Width = kMinor_X_Width;
        // Read after the scaling, so these are the sizes really in use. Element 0 speaks for its
        // whole list.
        mMsg.miMsg_Font_Size = miWhole_Points(lblMsg[0]);
        mMsg.miMsg_X_Font_Size = miWhole_Points(lblRemoveMsg[0]);

        // The centre frame keeps its scaled position but takes its size from the constants.
        const QRectF major = gTwips_Geometry(fraMsgMajor);
        mSet_Geometry(fraMsgMajor, major.left(), major.top(), kMajor_Width, kMajor_Height);
        for (size_t i = 0; i < lblMsgMajor.size(); ++i) {
            const double dTop = gTwips_Geometry(lblMsgMajor[i]).top();
            mSet_Geometry(lblMsgMajor[i], 0, dTop, kMajor_Width, kMajor_Height);
            mSet_Geometry(lblRemoveMsgMajor[i], kMajor_Width - kMajor_X_Width, dTop, kMajor_X_Width,
                          kMajor_X_Height);
            lblMsgMajor[i]->hide();
            lblRemoveMsgMajor[i]->hide();
        }
        fraMsgMajor->hide();
        mMsg.miMsgMajor_Font_Size = miWhole_Points(lblMsgMajor[0]);
        mMsg.miMsgMajor_X_Font_Size = miWhole_Points(lblRemoveMsgMajor[0]);
        // Open banners lie over the clock display.
        fraMsgMinor->raise();
        // Raised last, so a centre banner also lies over the strip where the two meet.
        fraMsgMajor->raise();

        // Records the finished layout as the nominal one from which each later resize is worked
        // out. It must follow all placing and precede the switch below, or a resize would scale
        // from unfinished figures.
        mScaling.mSave(this);
        mScaling.mbResize_Enabled = true;
    });
}

// Put together at each call, so the shared banner functions get the current label lists and the
// nominal size as it stands at that moment.
BannerView frmTimeKeeper::mBanners() {
    return BannerView{this,
                      fraMsgMinor,
                      lblMsg,
                      lblRemoveMsg,
                      fraMsgMajor,
                      lblMsgMajor,
                      lblRemoveMsgMajor,
                      mMsg,
                      mScaling.mlNominal_ScaleWidth,
                      mScaling.mlNominal_ScaleHeight,
                      true};
}

// Before the window has recorded its size there is nothing to scale from.
bool frmTimeKeeper::mbNominal_Recorded() const {
    return mScaling.mlNominal_ScaleWidth > 0 && mScaling.mlNominal_ScaleHeight > 0;
}

void frmTimeKeeper::mMsg_Translate_Nominal_Frame_Parameters() {
    gTrap("frmTimeKeeper: mMsg_Translate_Nominal_Frame_Parameters", [&] {
        if (mbNominal_Recorded())
            gPlace_Strip(mBanners());
    });
}

void frmTimeKeeper::mMsg_Resize_Major_Frame() {
    gTrap("frmTimeKeeper: mMsg_Resize_Major_Frame", [&] {
        if (mbNominal_Recorded())
            gResize_Major_Banners(mBanners());
    });
}

void frmTimeKeeper::gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    // The strip is tried first, and a false result sends the number on to the centre banners. The
    // caller's sMessage can therefore change only a strip banner.
    gTrap("frmTimeKeeper: gMsg_Update_Display", [&] {
        // A centre banner always shows its own text.
        if (!gbStrip_Banner_Update(mBanners(), iMsgNumber, sMessage, bHide))
            mMsg_Major_Update_Display(iMsgNumber, "", bHide);
    });
}

void frmTimeKeeper::mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap("frmTimeKeeper: mMsg_Major_Update_Display",
          [&] { gUpdate_Major_Banner(mBanners(), iMsgNumber, sMessage, bHide); });
}

// Both flags are references, so the caller learns from them what the scroll step did or still
// needs.
void frmTimeKeeper::gScroll(bool& bMovement, bool& bBlink) {
    gTrap("frmTimeKeeper: gScroll", [&] { gScroll_Strip(mBanners(), bMovement, bBlink); });
}

void frmTimeKeeper::gBlink(bool bTurn_Off) {
    gTrap("frmTimeKeeper: gBlink", [&] { gBlink_Strip(mBanners(), bTurn_Off); });
}

// Only the slot's state is handed over, not its labels, so the banner leaves the screen when the
// strip is next worked on.
void frmTimeKeeper::lblRemoveMsg_Click(int iIndex) {
    gClose_Strip_Slot(mMsg.miMsg_State, iIndex);
}

void frmTimeKeeper::lblRemoveMsgMajor_Click(int iIndex) {
    // The index counts labels while the update wants a message number, so it is checked and then
    // translated through miMsgMajor_Numbers.
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= mMsg.miMsgMajor_Numbers.size())
        return;
    mMsg_Major_Update_Display(mMsg.miMsgMajor_Numbers[static_cast<size_t>(iIndex)], "", true);
}

// The Menu button.

void frmTimeKeeper::Form_MouseMove(double X, double Y) {
    gMenu_Button_Pointer(cmdMenu, mbMenu_Button_Shown, X, Y);
}

void frmTimeKeeper::gHide_My_Menu_Button() {
    gTrap("frmTimeKeeper: gHide_My_Menu_Button", [&] {
        // Activating makes sense only for a window on screen; a hidden one keeps its focus and
        // button as they are.
        if (!isVisible())
            return;
        activateWindow();
        // This takes the focus with a reason the event filter does not exempt, so an entry still
        // open in txtNewTime is applied now.
        txtDummyFocus->setFocus();
        cmdMenu->hide();
    });
}

void frmTimeKeeper::cmdMenu_Click() {
    gTrap("frmTimeKeeper: cmdMenu_Click", [&] {
        // The menu is filled before it is activated. miTask_Position goes along so that the menu
        // knows which window's slot it serves.
        mLoad_Menu();
        cmdMenu->hide();
        gStop_Inactivity_Timer();
        gfrmMenu().gActivate(miTask_Position, 5);
    });
}

void frmTimeKeeper::mLoad_Menu() {
    gTrap("frmTimeKeeper: mLoad_Menu", [&] {
        frmMenu& menu = gfrmMenu();
        // The menu is shared and may still hold buttons from its last use, so it is emptied first.
        menu.gRemove_All_Buttons();
        if (giMy_Task == 2) {
            menu.gAdd_Button("View Network Status", 0xFFFF00);
            menu.gAdd_Button("View USB Devices", 0xFFFF00);
        }
        // Offered in the primary window only, and only below three task windows: with two open it
        // appears, with three it does not.
        if (miTask_Position == 0 && giTask_Window_Count < 3)
            menu.gAdd_Button("Launch Task Window", 0x00FFFF);
        if (giMy_Task == 2)
            menu.gAdd_Button("Set Flag Folder", 0x00FFFF);
    });
}

void frmTimeKeeper::gExecute_Menu_Selection(const std::string& sSelection) {
    gTrap("frmTimeKeeper: Execute_Menu_Selection", [&] {
        // The choice comes back as the button's caption, so these texts must match those in
        // mLoad_Menu letter for letter.
        if (sSelection == "View Network Status") {
            gCall(gTMK_Hooks.gActivate_Net_Client);
        } else if (sSelection == "View USB Devices") {
            gCall(gTMK_Hooks.gShow_USB_Devices);
        } else if (sSelection == "Launch Task Window") {
            // The launch choices are loaded before the menu is activated again for the same slot.
            // What is picked there comes back to this method and, matching no text above, reaches
            // gbLaunch_Task_Window.
            gLoad_Launch_SubMenu();
            gfrmMenu().gActivate(miTask_Position, 10);
        } else if (sSelection == "Set Flag Folder") {
            gSet_Flag_Folder();
        } else {
            gbLaunch_Task_Window(sSelection);
        }
    });
}

} // namespace ty
