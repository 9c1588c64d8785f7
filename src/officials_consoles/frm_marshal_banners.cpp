// The Marshal window's banners: the strip of small messages centred on its bottom edge, which
// slides open and shut with the shared scroll timer, and the stack of major messages across
// its middle. The Marshal's own signals (15, 16, 23) are not listed: its buttons show them.

#include "cards/card_window.h"
#include "console/label_click.h"
#include "console/tally_master_banners.h"
#include "officials_consoles/frm_marshal.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "shell/banner_frames.h"
#include "shell/banner_table.h"
#include "shell/error_trap.h"
#include "shell/frm_timers.h"

namespace ty {

namespace {

void mPlace(QWidget* w, const BannerRect& r) {
    gPlace_Control(w, r.dLeft, r.dTop, r.dWidth, r.dHeight);
}

void mSet_Top(QWidget* w, double dTop) {
    const QRectF r = gTwips_Geometry(w);
    gPlace_Control(w, r.left(), dTop, r.width(), r.height());
}

void mSet_Font_Size(QWidget* w, int16_t iSize) {
    w->setFont(gFont("Arial", iSize, true));
}

} // namespace

void frmMarshal::mMsg_Numbers_Specific_to_Task() {
    gTrap("frmMarshal: mMsg_Numbers_Specific_to_Task", [&] {
        miMsg_Numbers = {3};
        gMsg_Populate_Minor_Frame(fraMsgMinor, lblMsg, lblRemoveMsg, miMsg_Numbers, miMsg_State, mbMsg_Blink,
                                  mbMsg_Removable, false);
        mlMsg_Top.assign(miMsg_Numbers.size(), 0);
        miMsgMajor_Numbers = {11, 12, 13, 14, 24, 25};
        gMsg_Populate_Major_Frame(fraMsgMajor, lblMsgMajor, lblRemoveMsgMajor, miMsgMajor_Numbers,
                                  mbMsgMajor_Removable, true);
        for (size_t i = 0; i < lblRemoveMsg.size(); ++i)
            gOn_Label_Click(lblRemoveMsg[i], [this, i] { lblRemoveMsg_Click(static_cast<int16_t>(i)); });
        for (size_t j = 0; j < lblRemoveMsgMajor.size(); ++j)
            gOn_Label_Click(lblRemoveMsgMajor[j],
                            [this, j] { lblRemoveMsgMajor_Click(static_cast<int16_t>(j)); });
    });
}

void frmMarshal::gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap("frmMarshal: gMsg_Update_Display", [&] {
        const int i = giStrip_Slot(miMsg_Numbers, iMsgNumber);
        if (i < 0) {
            mMsg_Major_Update_Display(iMsgNumber, sMessage, bHide);
            return;
        }
        bool bTake_Text = false;
        if (gbStrip_Request(miMsg_State.at(static_cast<size_t>(i)), bHide, bTake_Text)) {
            if (bTake_Text && !sMessage.empty())
                lblMsg.at(static_cast<size_t>(i))->setText(QString::fromLatin1(sMessage));
            gStart_Scroll_Timer();
        }
    });
}

void frmMarshal::gScroll(bool& bMovement, bool& bBlink) {
    gTrap("frmMarshal: gScroll", [&] {
        bool bOn_Show = false;
        for (size_t i = 0; i < miMsg_State.size(); ++i) {
            int16_t& iState = miMsg_State[i];
            if (iState == 1) {
                fraMsgMinor->show();
                fraMsgMinor->raise();
                gMsg_Open_Upward(mlMsg_Frame_Height, mlMsg_Top, kMinor_Line_Height, static_cast<int16_t>(i),
                                 iState, bMovement);
                lblMsg[i]->show();
                lblRemoveMsg[i]->setVisible(mbMsg_Removable[i]);
                mMsg_Translate_Nominal_Frame_Parameters();
            } else if (iState == -1) {
                lblRemoveMsg[i]->hide();
                gMsg_Close_Downward(mlMsg_Frame_Height, mlMsg_Top, kMinor_Line_Height,
                                    static_cast<int16_t>(i), iState, bMovement);
                if (iState == 0)
                    lblMsg[i]->hide();
                mMsg_Translate_Nominal_Frame_Parameters();
            }
            if (iState != 0) {
                bOn_Show = true;
                if (mbMsg_Blink[i])
                    bBlink = true;
            }
        }
        if (bBlink)
            gStart_Blink_Timer();
        fraMsgMinor->setVisible(bOn_Show);
    });
}

void frmMarshal::gBlink(bool bTurn_Off) {
    gTrap("frmMarshal: gBlink", [&] {
        if (gTwips_Geometry(fraMsgMinor).height() <= 0)
            return;
        for (size_t i = 0; i < mbMsg_Blink.size(); ++i)
            if (mbMsg_Blink[i])
                gSet_Text_Color(lblMsg[i], bTurn_Off ? glBack_Color(lblMsg[i]) : 0x000000);
    });
}

void frmMarshal::lblRemoveMsg_Click(int16_t iIndex) {
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= miMsg_State.size())
        return;
    miMsg_State[static_cast<size_t>(iIndex)] = -1;
    gStart_Scroll_Timer();
}

void frmMarshal::lblRemoveMsgMajor_Click(int16_t iIndex) {
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= miMsgMajor_Numbers.size())
        return;
    mMsg_Major_Update_Display(miMsgMajor_Numbers[static_cast<size_t>(iIndex)], std::string(), true);
}

void frmMarshal::mMsg_Translate_Nominal_Frame_Parameters() {
    gTrap("frmMarshal: mMsg_Translate_Nominal_Frame_Parameters", [&] {
        const QSizeF inner = gInner_Twips(this);
        const BannerRatios r = gBanner_Ratios(inner.width(), inner.height(), mScaling.mlNominal_ScaleWidth,
                                              mScaling.mlNominal_ScaleHeight);
        const MinorStripPlace p =
            gPlace_Minor_Strip(inner.height(), r, mlMsg_Frame_Height, mlMsg_Frame_Left, mlMsg_Top,
                               mlMsg_X_Width, miMsg_Font_Size, miMsg_X_Font_Size);
        mPlace(fraMsgMinor, p.frame);
        for (size_t i = 0; i < p.label.size() && i < lblMsg.size(); ++i) {
            mPlace(lblMsg[i], p.label[i]);
            mPlace(lblRemoveMsg[i], p.box[i]);
            mSet_Font_Size(lblMsg[i], p.iFont_Size);
            mSet_Font_Size(lblRemoveMsg[i], p.iX_Font_Size);
        }
    });
}

void frmMarshal::mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap("frmMarshal: mMsg_Major_Update_Display", [&] {
        std::vector<bool> bVisible(miMsgMajor_Numbers.size());
        std::vector<double> dHeight(miMsgMajor_Numbers.size());
        for (size_t j = 0; j < miMsgMajor_Numbers.size(); ++j) {
            QLabel* label = lblMsgMajor.at(j);
            QLabel* box = lblRemoveMsgMajor.at(j);
            if (miMsgMajor_Numbers[j] == iMsgNumber) {
                if (bHide) {
                    label->hide();
                    box->hide();
                } else {
                    label->show();
                    box->setVisible(mbMsgMajor_Removable[j]);
                    if (mbMsgMajor_Removable[j])
                        box->raise();
                    if (!sMessage.empty())
                        label->setText(QString::fromLatin1(sMessage));
                    if (iMsgNumber >= 18 && iMsgNumber <= 21) {
                        const int32_t lColor = glChange_Banner_Color(iMsgNumber, glBack_Color(label));
                        gSet_Back_Color(label, lColor);
                        gSet_Back_Color(box, lColor);
                    }
                }
            }
            bVisible[j] = !label->isHidden();
            dHeight[j] = gTwips_Geometry(label).height();
        }
        const MajorStack s = gStack_Major(bVisible, dHeight, gOuter_Twips(this).height());
        for (size_t j = 0; j < bVisible.size(); ++j)
            if (bVisible[j]) {
                mSet_Top(lblMsgMajor[j], s.dTop[j]);
                mSet_Top(lblRemoveMsgMajor[j], s.dTop[j]);
            }
        if (s.bShown) {
            const QRectF f = gTwips_Geometry(fraMsgMajor);
            gPlace_Control(fraMsgMajor, f.left(), s.dFrame_Top, f.width(), s.dFrame_Height);
            fraMsgMajor->show();
            fraMsgMajor->raise();
        } else {
            fraMsgMajor->hide();
        }
        // Without the master the card's changes would go nowhere.
        if (!bHide && (iMsgNumber == 11 || iMsgNumber == 12) && gCard_Form && gCard_Form->isVisible())
            gCard_Form->gDeactivate();
    });
}

void frmMarshal::mMsg_Resize_Major_Frame() {
    gTrap("frmMarshal: mMsg_Resize_Major_Frame", [&] {
        const QSizeF inner = gInner_Twips(this);
        const QSizeF outer = gOuter_Twips(this);
        const BannerRatios r = gBanner_Ratios(inner.width(), inner.height(), mScaling.mlNominal_ScaleWidth,
                                              mScaling.mlNominal_ScaleHeight);
        std::vector<bool> bVisible;
        for (QLabel* l : lblMsgMajor)
            bVisible.push_back(!l->isHidden());
        const MajorFramePlace p = gPlace_Major_Frame(outer.width(), outer.height(), r, bVisible,
                                                     miMsgMajor_Font_Size, miMsgMajor_X_Font_Size);
        mPlace(fraMsgMajor, p.frame);
        for (size_t j = 0; j < lblMsgMajor.size(); ++j) {
            mPlace(lblMsgMajor[j], p.label[j]);
            mPlace(lblRemoveMsgMajor[j], p.box[j]);
            mSet_Font_Size(lblMsgMajor[j], p.iFont_Size);
            mSet_Font_Size(lblRemoveMsgMajor[j], p.iX_Font_Size);
        }
    });
}

} // namespace ty
