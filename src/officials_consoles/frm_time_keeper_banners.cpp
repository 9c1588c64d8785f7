// The Time Keeper window as a member of the task-window family: its set-up sizing and
// resizing, the strip of small banners hanging from its top edge, the centre banners, the
// Menu button that shows under the pointer, and its menu.

#include <cmath>

#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "officials_consoles/frm_time_keeper.h"
#include "officials_consoles/time_keeper_hooks.h"
#include "platform/colors.h"
#include "platform/twips.h"
#include "shell/banner_frames.h"
#include "shell/banner_table.h"
#include "shell/error_trap.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/shared_utilities.h"
#include "shell/station_settings.h"
#include "shell/task_placement.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

constexpr int32_t kStrip_Width = 7200;
constexpr int32_t kStrip_Banner_Height = 510;
constexpr int32_t kStrip_X_Width = 345;
constexpr int32_t kMajor_Width = 10800;
constexpr int32_t kMajor_Height = 990;
constexpr int32_t kMajor_X_Width = 345;
constexpr int32_t kMajor_X_Height = 495;

void mSet_Geometry(QWidget* w, double dLeft, double dTop, double dWidth, double dHeight) {
    gPlace_Control(w, dLeft, dTop, dWidth, dHeight);
}

int16_t miScaled_Points(int16_t iRecorded, double dRatio) {
    const double d = std::nearbyint(iRecorded * dRatio);
    return d < 1 ? int16_t{1} : static_cast<int16_t>(d);
}

void mSet_Points(QWidget* w, int16_t iPoints) {
    QFont f = w->font();
    f.setPointSizeF(iPoints);
    w->setFont(f);
}

int16_t miWhole_Points(const QWidget* w) {
    return static_cast<int16_t>(std::nearbyint(w->font().pointSizeF()));
}

// Whole twips of an outer size less a height or width, halved with integer division.
int32_t mlCentred(double dOuter, double dInner) {
    return static_cast<int32_t>(std::lround(dOuter - dInner)) / 2;
}

} // namespace

void frmTimeKeeper::mMsg_Numbers_Specific_to_Task() {
    gTrap("frmTimeKeeper: mMsg_Numbers_Specific_to_Task", [&] {
        // A window set up again builds its banners afresh from element 0.
        for (auto* list : {&lblMsg, &lblRemoveMsg, &lblMsgMajor, &lblRemoveMsgMajor}) {
            while (list->size() > 1) {
                delete list->back();
                list->pop_back();
            }
        }
        miMsg_Numbers = {3, 7, 20, 18, 17};
        gMsg_Populate_Minor_Frame(fraMsgMinor, lblMsg, lblRemoveMsg, miMsg_Numbers, miMsg_State, mbMsg_Blink,
                                  mbMsg_Removable, true);
        // The change notices keep their own texts and colours in the strip, without blinking.
        for (size_t i = 0; i < miMsg_Numbers.size(); ++i) {
            const int16_t n = miMsg_Numbers[i];
            if (n >= 1 && n <= 7)
                continue;
            const BannerMessage& m = gMajor_Banner(n);
            lblMsg[i]->setText(QString::fromLatin1(m.sText));
            gSet_Back_Color(lblMsg[i], m.lColor);
            gSet_Back_Color(lblRemoveMsg[i], m.lColor);
            mbMsg_Blink[i] = false;
        }
        mlMsg_Top.assign(miMsg_Numbers.size(), 0);

        miMsgMajor_Numbers = {11, 12, 13, 14, 16, 15, 24, 25};
        gMsg_Populate_Major_Frame(fraMsgMajor, lblMsgMajor, lblRemoveMsgMajor, miMsgMajor_Numbers,
                                  mbMsgMajor_Removable, true);
        for (auto* list : {&lblRemoveMsg, &lblRemoveMsgMajor})
            for (QLabel* l : *list)
                l->installEventFilter(this);
    });
}

void frmTimeKeeper::mSet_Initial_Dimensions() {
    gTrap("frmTimeKeeper: mSet_Initial_Dimensions", [&] {
        gGet_Screen_Resolution(this);
        mScaling.mbResize_Enabled = false;
        gScale_Controls(this, gsngScreen_Factor());

        const double dInner_Width = gInner_Twips(this).width();
        const double dStrip_Left = (dInner_Width - kStrip_Width) / 2;
        mSet_Geometry(fraMsgMinor, dStrip_Left, 0, kStrip_Width, 15);
        for (size_t i = 0; i < lblMsg.size(); ++i) {
            mSet_Geometry(lblMsg[i], 0, -kStrip_Banner_Height, kStrip_Width, kStrip_Banner_Height);
            mSet_Geometry(lblRemoveMsg[i], kStrip_Width - kStrip_X_Width, -kStrip_Banner_Height,
                          kStrip_X_Width, kStrip_Banner_Height);
            lblMsg[i]->hide();
            lblRemoveMsg[i]->hide();
        }
        fraMsgMinor->hide();
        mlMsg_Frame_Height = 15;
        mlMsg_Frame_Width = kStrip_Width;
        mlMsg_Frame_Top = 0;
        mlMsg_Frame_Left = static_cast<int32_t>(std::lround(dStrip_Left));
        mlMsg_Top.assign(lblMsg.size(), -kStrip_Banner_Height);
        mlMsg_X_Width = kStrip_X_Width;
        miMsg_Font_Size = miWhole_Points(lblMsg[0]);
        miMsg_X_Font_Size = miWhole_Points(lblRemoveMsg[0]);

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
        miMsgMajor_Font_Size = miWhole_Points(lblMsgMajor[0]);
        miMsgMajor_X_Font_Size = miWhole_Points(lblRemoveMsgMajor[0]);
        // Open banners lie over the clock display.
        fraMsgMinor->raise();
        fraMsgMajor->raise();

        mScaling.mSave(this);
        mScaling.mbResize_Enabled = true;
    });
}

void frmTimeKeeper::mMsg_Translate_Nominal_Frame_Parameters() {
    gTrap("frmTimeKeeper: mMsg_Translate_Nominal_Frame_Parameters", [&] {
        if (mScaling.mlNominal_ScaleWidth <= 0 || mScaling.mlNominal_ScaleHeight <= 0)
            return;
        const QSizeF inner = gInner_Twips(this);
        const double rw = inner.width() / mScaling.mlNominal_ScaleWidth;
        const double rh = inner.height() / mScaling.mlNominal_ScaleHeight;
        const double rf = std::min(rw, rh);
        const double dHeight = mlMsg_Frame_Height < 16 ? 15.0 : rh * mlMsg_Frame_Height;
        const double dWidth = rw * mlMsg_Frame_Width;
        mSet_Geometry(fraMsgMinor, rw * mlMsg_Frame_Left, rh * mlMsg_Frame_Top, dWidth, dHeight);
        const double dX_Width = rw * mlMsg_X_Width;
        const int16_t iFont = miScaled_Points(miMsg_Font_Size, rf);
        const int16_t iX_Font = miScaled_Points(miMsg_X_Font_Size, rf);
        for (size_t i = 0; i < lblMsg.size() && i < mlMsg_Top.size(); ++i) {
            const double dTop = rh * mlMsg_Top[i];
            mSet_Geometry(lblMsg[i], 0, dTop, dWidth, rh * kStrip_Banner_Height);
            mSet_Geometry(lblRemoveMsg[i], dWidth - dX_Width, dTop, dX_Width, rh * kStrip_Banner_Height);
            mSet_Points(lblMsg[i], iFont);
            mSet_Points(lblRemoveMsg[i], iX_Font);
        }
    });
}

void frmTimeKeeper::mMsg_Resize_Major_Frame() {
    gTrap("frmTimeKeeper: mMsg_Resize_Major_Frame", [&] {
        if (mScaling.mlNominal_ScaleWidth <= 0 || mScaling.mlNominal_ScaleHeight <= 0)
            return;
        const QSizeF inner = gInner_Twips(this);
        const QSizeF outer = gOuter_Twips(this);
        const double rw = inner.width() / mScaling.mlNominal_ScaleWidth;
        const double rh = inner.height() / mScaling.mlNominal_ScaleHeight;
        const double rf = std::min(rw, rh);
        const double dWidth = rw * kMajor_Width;
        const double dLeft = mlCentred(outer.width(), dWidth);
        const double h = rh * kMajor_Height;
        const double dX_Width = rw * kMajor_X_Width;
        const int16_t iFont = miScaled_Points(miMsgMajor_Font_Size, rf);
        const int16_t iX_Font = miScaled_Points(miMsgMajor_X_Font_Size, rf);
        int iVisible = 0;
        for (size_t i = 0; i < lblMsgMajor.size(); ++i) {
            const double dTop = h * iVisible;
            mSet_Geometry(lblMsgMajor[i], 0, dTop, dWidth, h);
            mSet_Geometry(lblRemoveMsgMajor[i], dWidth - dX_Width, dTop, dX_Width, rh * kMajor_X_Height);
            mSet_Points(lblMsgMajor[i], iFont);
            mSet_Points(lblRemoveMsgMajor[i], iX_Font);
            if (!lblMsgMajor[i]->isHidden())
                ++iVisible;
        }
        const double dFrame_Height = iVisible > 0 ? h * iVisible : h;
        mSet_Geometry(fraMsgMajor, dLeft, mlCentred(outer.height(), dFrame_Height), dWidth, dFrame_Height);
    });
}

void frmTimeKeeper::gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap("frmTimeKeeper: gMsg_Update_Display", [&] {
        for (size_t i = 0; i < miMsg_Numbers.size(); ++i) {
            if (miMsg_Numbers[i] != iMsgNumber)
                continue;
            if (bHide) {
                if (miMsg_State[i] != 0) {
                    miMsg_State[i] = -1;
                    gStart_Scroll_Timer();
                }
            } else if (miMsg_State[i] != 2) {
                miMsg_State[i] = 1;
                if (!sMessage.empty())
                    lblMsg[i]->setText(QString::fromLatin1(sMessage));
                gStart_Scroll_Timer();
            }
            return;
        }
        // A centre banner always shows its own text.
        mMsg_Major_Update_Display(iMsgNumber, "", bHide);
    });
}

void frmTimeKeeper::mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap("frmTimeKeeper: mMsg_Major_Update_Display", [&] {
        for (size_t i = 0; i < miMsgMajor_Numbers.size() && i < lblMsgMajor.size(); ++i) {
            if (miMsgMajor_Numbers[i] != iMsgNumber)
                continue;
            if (bHide) {
                lblMsgMajor[i]->hide();
                lblRemoveMsgMajor[i]->hide();
            } else {
                lblMsgMajor[i]->show();
                if (mbMsgMajor_Removable[i]) {
                    lblRemoveMsgMajor[i]->show();
                    lblRemoveMsgMajor[i]->raise();
                }
                if (!sMessage.empty())
                    lblMsgMajor[i]->setText(QString::fromLatin1(sMessage));
            }
        }
        double dTop = 0;
        int iVisible = 0;
        for (size_t i = 0; i < lblMsgMajor.size(); ++i) {
            if (lblMsgMajor[i]->isHidden())
                continue;
            const QRectF r = gTwips_Geometry(lblMsgMajor[i]);
            mSet_Geometry(lblMsgMajor[i], r.left(), dTop, r.width(), r.height());
            const QRectF x = gTwips_Geometry(lblRemoveMsgMajor[i]);
            mSet_Geometry(lblRemoveMsgMajor[i], x.left(), dTop, x.width(), x.height());
            dTop += std::lround(r.height());
            ++iVisible;
        }
        if (iVisible == 0) {
            fraMsgMajor->hide();
            return;
        }
        const QRectF f = gTwips_Geometry(fraMsgMajor);
        const double dHeight = iVisible * gTwips_Geometry(lblMsgMajor[0]).height();
        mSet_Geometry(fraMsgMajor, f.left(), mlCentred(gOuter_Twips(this).height(), dHeight), f.width(),
                      dHeight);
        fraMsgMajor->show();
    });
}

void frmTimeKeeper::gScroll(bool& bMovement, bool& bBlink) {
    gTrap("frmTimeKeeper: gScroll", [&] {
        bool bSomething = false;
        for (size_t i = 0; i < miMsg_Numbers.size(); ++i) {
            const int16_t iSlot = static_cast<int16_t>(i);
            if (miMsg_State[i] == 1) {
                fraMsgMinor->show();
                gMsg_Open_Downward(mlMsg_Frame_Height, mlMsg_Top, kStrip_Banner_Height, iSlot, miMsg_State[i],
                                   bMovement);
                lblMsg[i]->show();
                if (mbMsg_Removable[i])
                    lblRemoveMsg[i]->show();
                mMsg_Translate_Nominal_Frame_Parameters();
            } else if (miMsg_State[i] == -1) {
                lblRemoveMsg[i]->hide();
                gMsg_Close_Upward(mlMsg_Frame_Height, mlMsg_Top, kStrip_Banner_Height, iSlot, miMsg_State[i],
                                  bMovement);
                if (miMsg_State[i] == 0)
                    lblMsg[i]->hide();
                mMsg_Translate_Nominal_Frame_Parameters();
            }
            if (miMsg_State[i] != 0) {
                bSomething = true;
                if (mbMsg_Blink[i])
                    bBlink = true;
            }
        }
        if (bBlink)
            gStart_Blink_Timer();
        fraMsgMinor->setVisible(bSomething);
    });
}

void frmTimeKeeper::gBlink(bool bTurn_Off) {
    gTrap("frmTimeKeeper: gBlink", [&] {
        if (mlMsg_Frame_Height <= 0)
            return;
        for (size_t i = 0; i < mbMsg_Blink.size() && i < lblMsg.size(); ++i)
            if (mbMsg_Blink[i])
                gSet_Text_Color(lblMsg[i], bTurn_Off ? glBack_Color(lblMsg[i]) : 0x000000);
    });
}

void frmTimeKeeper::lblRemoveMsg_Click(int iIndex) {
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= miMsg_State.size())
        return;
    miMsg_State[static_cast<size_t>(iIndex)] = -1;
    gStart_Scroll_Timer();
}

void frmTimeKeeper::lblRemoveMsgMajor_Click(int iIndex) {
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= miMsgMajor_Numbers.size())
        return;
    mMsg_Major_Update_Display(miMsgMajor_Numbers[static_cast<size_t>(iIndex)], "", true);
}

// The Menu button.

void frmTimeKeeper::Form_MouseMove(double X, double Y) {
    gMenu_Button_Pointer(cmdMenu, mbMenu_Button_Shown, X, Y);
}

void frmTimeKeeper::gHide_My_Menu_Button() {
    gTrap("frmTimeKeeper: gHide_My_Menu_Button", [&] {
        if (!isVisible())
            return;
        activateWindow();
        txtDummyFocus->setFocus();
        cmdMenu->hide();
    });
}

void frmTimeKeeper::cmdMenu_Click() {
    gTrap("frmTimeKeeper: cmdMenu_Click", [&] {
        mLoad_Menu();
        cmdMenu->hide();
        gStop_Inactivity_Timer();
        gfrmMenu().gActivate(miTask_Position, 5);
    });
}

void frmTimeKeeper::mLoad_Menu() {
    gTrap("frmTimeKeeper: mLoad_Menu", [&] {
        frmMenu& menu = gfrmMenu();
        menu.gRemove_All_Buttons();
        if (giMy_Task == 2) {
            menu.gAdd_Button("View Network Status", 0xFFFF00);
            menu.gAdd_Button("View USB Devices", 0xFFFF00);
        }
        if (miTask_Position == 0 && giTask_Window_Count < 3)
            menu.gAdd_Button("Launch Task Window", 0x00FFFF);
        if (giMy_Task == 2)
            menu.gAdd_Button("Set Flag Folder", 0x00FFFF);
    });
}

void frmTimeKeeper::gExecute_Menu_Selection(const std::string& sSelection) {
    gTrap("frmTimeKeeper: Execute_Menu_Selection", [&] {
        if (sSelection == "View Network Status") {
            gCall(gTMK_Hooks.gActivate_Net_Client);
        } else if (sSelection == "View USB Devices") {
            gCall(gTMK_Hooks.gShow_USB_Devices);
        } else if (sSelection == "Launch Task Window") {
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
