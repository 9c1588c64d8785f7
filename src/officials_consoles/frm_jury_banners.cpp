// The Jury window as a member of the task-window family: its set-up sizing, the strip of
// small banners on its bottom edge, the banners across its middle, the Menu button that stays
// in view, and its menu.

#include <QVariant>
#include <cmath>

#include "console/frm_lift_history.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/network_status.h"
#include "officials_consoles/frm_jury.h"
#include "officials_consoles/jury_hooks.h"
#include "officials_consoles/jury_layout.h"
#include "platform/colors.h"
#include "platform/fonts.h"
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

namespace ty {

namespace {

// Rounds a font's point size to a whole number for the banner state; halves go away from zero, so
// 27.75 is kept as 28. Qt reports -1 for a font set in pixels, so the labels passed here need
// fonts set in points.
int16_t miWhole_Points(const QWidget* w) {
    return static_cast<int16_t>(std::lround(w->font().pointSizeF()));
}

} // namespace

// Every label in the banner lists is made before mSet_Initial_Dimensions runs over them. A label
// added after that would be neither placed, hidden nor part of the layout recorded for scaling.
void frmJury::mMsg_Numbers_Specific_to_Task() {
    gTrap("frmJury: mMsg_Numbers_Specific_to_Task", [&] {
        // A window set up again builds its banners afresh from element 0.
        gDrop_Banner_Copies(mBanners());
        gPopulate_Banners(mBanners(), kJury_Minor_Msg_Numbers, kJury_Major_Msg_Numbers, false);
        // The index handed to the click handler is the label's place in the strip's lists, not its
        // message number; the handler uses it directly on miMsg_State.
        gConnect_Close_Boxes(mBanners(), [this](int i) { lblRemoveMsg_Click(static_cast<int16_t>(i)); }, {});
    });
}

// Scaling is switched off while controls are moved and goes on again only once mSave has recorded
// the finished layout. The design is first scaled by the screen factor; the banners are placed
// afterwards, so that factor does not touch their sizes.
void frmJury::mSet_Initial_Dimensions() {
    gTrap("frmJury: mSet_Initial_Dimensions", [&] {
        gGet_Screen_Resolution(this);
        mScaling.mbResize_Enabled = false;
        gScale_Controls(this, gsngScreen_Factor());

        // The banners in actual twips: the strip closed on the bottom edge, centred.
        const QSizeF inner = gInner_Twips(this);
        // Floored to whole twips, so the cast to mlMsg_Frame_Left further down stores exactly the
        // place used here. If 7801 twips are left over, half is 3900.5 and the strip starts at
        // 3900.
        const double dStrip_Left = std::floor((inner.width() - kMinor_Frame_Width) / 2);
        // The top equals the inner height, so the closed strip begins just below the visible area.
        gPlace_Control(fraMsgMinor, dStrip_Left, inner.height(), kMinor_Frame_Width, kMinor_Closed_Height);
        for (size_t i = 0; i < lblMsg.size(); ++i) {
            gPlace_Control(lblMsg[i], 0, 0, kMinor_Frame_Width, kMinor_Line_Height);
            gPlace_Control(lblRemoveMsg[i], kMinor_Frame_Width - kMinor_X_Width, 0, kMinor_X_Width,
                           kMinor_Line_Height);
            lblMsg[i]->hide();
            lblRemoveMsg[i]->hide();
        }
        fraMsgMinor->hide();
        mMsg.mlMsg_Frame_Height = kMinor_Closed_Height;
        mMsg.mlMsg_Frame_Left = static_cast<int32_t>(dStrip_Left);
        // One top per strip label, all 0, matching the placement above. The list has to be as long
        // as lblMsg.
        mMsg.mlMsg_Top.assign(lblMsg.size(), 0);
        mMsg.mlMsg_X_Width = kMinor_X_Width;
        // Element 0 stands for its whole kind when the font sizes are read, so both strip lists
        // must hold at least one label.
        mMsg.miMsg_Font_Size = miWhole_Points(lblMsg[0]);
        mMsg.miMsg_X_Font_Size = miWhole_Points(lblRemoveMsg[0]);

        const QRectF major = gTwips_Geometry(fraMsgMajor);
        gPlace_Control(fraMsgMajor, major.left(), major.top(), kMajor_Width, major.height());
        for (size_t i = 0; i < lblMsgMajor.size(); ++i) {
            // Each major banner keeps the top it already has; only its left edge, width and height
            // are set. The close box takes the same top, which keeps it in the banner's upper
            // right corner.
            const double dTop = gTwips_Geometry(lblMsgMajor[i]).top();
            gPlace_Control(lblMsgMajor[i], 0, dTop, kMajor_Width, kMajor_Height);
            gPlace_Control(lblRemoveMsgMajor[i], kMajor_Width - kMajor_X_Width, dTop, kMajor_X_Width,
                           kMajor_X_Height);
            lblMsgMajor[i]->hide();
            lblRemoveMsgMajor[i]->hide();
        }
        fraMsgMajor->hide();
        mMsg.miMsgMajor_Font_Size = miWhole_Points(lblMsgMajor[0]);
        mMsg.miMsgMajor_X_Font_Size = miWhole_Points(lblRemoveMsgMajor[0]);
        // The order counts: the major frame is raised last and so covers the strip wherever the
        // two overlap.
        fraMsgMinor->raise();
        fraMsgMajor->raise();

        mScaling.mSave(this);
        mScaling.mbResize_Enabled = true;
    });
}

// Bundles this window's banner widgets, state and nominal size for the shared banner functions. It
// is built anew for each call, so the nominal size is the one mScaling holds at that moment.
BannerView frmJury::mBanners() {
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

// The strip is tried first. Only when it reports that the number is not its own does the number go
// on to the major banners, and sMessage is then dropped.
void frmJury::gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap("frmJury: gMsg_Update_Display", [&] {
        // A major banner keeps its table text.
        if (!gbStrip_Banner_Update(mBanners(), iMsgNumber, sMessage, bHide))
            mMsg_Major_Update_Display(iMsgNumber, bHide);
    });
}

void frmJury::gScroll(bool& bMovement, bool& bBlink) {
    gTrap("frmJury: gScroll", [&] { gScroll_Strip(mBanners(), bMovement, bBlink); });
}

void frmJury::gBlink(bool bTurn_Off) {
    gTrap("frmJury: gBlink", [&] { gBlink_Strip(mBanners(), bTurn_Off); });
}

// The label is not hidden here: its state becomes -1 and the scroll timer is started to do the
// rest. The at() call throws on an index outside the list instead of writing past it.
void frmJury::lblRemoveMsg_Click(int16_t iIndex) {
    gTrap("frmJury: lblRemoveMsg_Click", [&] {
        mMsg.miMsg_State.at(static_cast<size_t>(iIndex)) = -1;
        gStart_Scroll_Timer();
    });
}

void frmJury::mMsg_Translate_Minor_Frame() {
    gTrap("frmJury: mMsg_Translate_MINOR_NOMINAL_Frame_Parameters", [&] { gPlace_Strip(mBanners()); });
}

void frmJury::mMsg_Major_Update_Display(int16_t iMsgNumber, bool bHide) {
    gTrap("frmJury: mMsg_Major_Update_Display",
          [&] { gUpdate_Major_Banner(mBanners(), iMsgNumber, std::string(), bHide); });
}

void frmJury::mMsg_Resize_Major_Frame() {
    gTrap("frmJury: mMsg_Resize_Major_Frame", [&] { gResize_Major_Banners(mBanners()); });
}

// The Menu button and the menu.

void frmJury::gHide_My_Menu_Button() {
    gTrap("frmJury: gHide_My_Menu_Button", [&] {
        if (!isVisible())
            return;
        // The last call decides where the focus ends: on txtDummyFocus, away from the Menu button.
        // A hidden window returns above, so it is never brought forward.
        activateWindow();
        setFocus();
        txtDummyFocus->setFocus();
    });
}

void frmJury::cmdMenu_Click() {
    gTrap("frmJury: cmdMenu_Click", [&] {
        mLoad_Menu();
        gStop_Inactivity_Timer();
        gfrmMenu().gActivate(miTask_Position, 5);
    });
}

// The menu form is shared, so its old buttons go first; otherwise the captions would pile up at
// each opening. The button list itself is worked out by gJury_Menu_Buttons from the plain values
// gathered here.
void frmJury::mLoad_Menu() {
    frmMenu& menu = gfrmMenu();
    menu.gRemove_All_Buttons();
    JuryMenuState s;
    s.bFive_Person = gbJury_Five_Person;
    s.iSession_Number = giSession_Number;
    s.iTask_Window_Count = giTask_Window_Count;
    s.iTask_Position = miTask_Position;
    const frmSequence* sequence = gfrmSequence_If_Loaded();
    // Asks only for a window that is already loaded; a null pointer counts as not shown.
    s.bSequence_Shown = sequence && sequence->isVisible();
    for (const JuryMenuButton& b : gJury_Menu_Buttons(s))
        menu.gAdd_Button(b.sCaption, b.lColor);
}

// The caption is the key, so a text changed in the menu's button list must be changed here too. A
// caption that matches no branch is passed on as the name of a task window to launch.
void frmJury::gExecute_Menu_Selection(const std::string& sSelection) {
    gTrap("frmJury: Execute_Menu_Selection", [&] {
        if (sSelection == "View Network Status") {
            gfrmNet_Client().gActivate();
        } else if (sSelection == "View USB Devices") {
            gCall(gJUR_Hooks.gShow_USB_Devices);
        } else if (sSelection == "Three (3) Person Jury") {
            mSet_Jury_Size(false);
        } else if (sSelection == "Five (5) Person Jury") {
            mSet_Jury_Size(true);
        } else if (sSelection == "Technical Officials") {
            cmdDutyRoster_Click();
        } else if (sSelection == "Launch Task Window") {
            gLoad_Launch_SubMenu();
            gfrmMenu().gActivate(miTask_Position, 10);
        } else if (sSelection == "View Lift Sequence") {
            gfrmSequence().gActivate();
        } else if (sSelection == "Set Flag Folder") {
            gSet_Flag_Folder();
        } else {
            gbLaunch_Task_Window(sSelection);
        }
    });
}

} // namespace ty
