/*
 * Applies the banner figures to a window's real labels and frames. gPopulate_Banners has to come
 * first, because the other routines use one index for the state lists and the label lists alike. A
 * strip request merely changes a slot's state and starts the scroll timer; gScroll_Strip then
 * moves the slot step by step and has gPlace_Strip lay the strip out again. Major banners have no
 * motion: gUpdate_Major_Banner shows or hides them at once and restacks them. BannerState keeps
 * nominal sizes, and scaling is done afresh at each placement, so rounding does not build up.
 */
#include "shell/task_banners.h"

#include <QVariant>

#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/label_click.h"
#include "platform/twips.h"
#include "shell/banner_frames.h"
#include "shell/banner_table.h"
#include "shell/frm_timers.h"
#include "shell/tally_master_banners.h"

namespace ty {

namespace {

void mPlace(QWidget* w, const BannerRect& r) {
    gPlace_Control(w, r.dLeft, r.dTop, r.dWidth, r.dHeight);
}

// Left, width and height are read back from the control, so a restack keeps what the last resize
// gave it.
void mSet_Top(QWidget* w, double dTop) {
    const QRectF r = gTwips_Geometry(w);
    gPlace_Control(w, r.left(), dTop, r.width(), r.height());
}

void mSet_Font_Size(QWidget* w, int16_t iSize) {
    w->setFont(gFont("Arial", iSize, true));
}

BannerRatios mRatios(const BannerView& b) {
    const QSizeF inner = gInner_Twips(b.window);
    return gBanner_Ratios(inner.width(), inner.height(), b.lNominal_Width, b.lNominal_Height);
}

// The mark is kept on the box itself, so it lasts as long as the box does. On a repeated call the
// first handler stays and the new one is dropped.
void mOn_Close_Box_Click(QLabel* box, std::function<void()> onClick) {
    if (box->property("tyCloseBox").toBool())
        return;
    box->setProperty("tyCloseBox", true);
    gOn_Label_Click(box, std::move(onClick));
}

} // namespace

void gDrop_Banner_Copies(const BannerView& b) {
    // The view refers to the window's own lists, so these shrink along with the controls and no
    // deleted pointer stays behind. An empty list is left alone.
    for (auto* list : {&b.lblMsg, &b.lblRemoveMsg, &b.lblMsgMajor, &b.lblRemoveMsgMajor}) {
        while (list->size() > 1) {
            delete list->back();
            list->pop_back();
        }
    }
}

void gPopulate_Banners(const BannerView& b, const std::vector<int16_t>& miMinor_Numbers,
                       const std::vector<int16_t>& miMajor_Numbers, bool bClosable) {
    BannerState& s = b.state;
    s.miMsg_Numbers = miMinor_Numbers;
    gMsg_Populate_Minor_Frame(b.fraMsgMinor, b.lblMsg, b.lblRemoveMsg, s.miMsg_Numbers, s.miMsg_State,
                              s.mbMsg_Blink, s.mbMsg_Removable, b.bTop_Strip);
    // One top for each slot, since gScroll_Strip and gPlace_Strip work through this list by slot
    // number.
    s.mlMsg_Top.assign(s.miMsg_Numbers.size(), 0);
    s.miMsgMajor_Numbers = miMajor_Numbers;
    gMsg_Populate_Major_Frame(b.fraMsgMajor, b.lblMsgMajor, b.lblRemoveMsgMajor, s.miMsgMajor_Numbers,
                              s.mbMsgMajor_Removable, bClosable);
}

void gConnect_Close_Boxes(const BannerView& b, const std::function<void(int)>& onMinor,
                          const std::function<void(int)>& onMajor) {
    // Handler and index are captured by value, because the click comes long after this call and
    // its loop variable are gone.
    for (size_t i = 0; i < b.lblRemoveMsg.size(); ++i)
        mOn_Close_Box_Click(b.lblRemoveMsg[i], [onMinor, i] { onMinor(static_cast<int>(i)); });
    for (size_t j = 0; onMajor && j < b.lblRemoveMsgMajor.size(); ++j)
        mOn_Close_Box_Click(b.lblRemoveMsgMajor[j], [onMajor, j] { onMajor(static_cast<int>(j)); });
}

bool gbStrip_Banner_Update(const BannerView& b, int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    const int i = giStrip_Slot(b.state.miMsg_Numbers, iMsgNumber);
    if (i < 0)
        return false;
    bool bTake_Text = false;
    // An empty text leaves the old caption standing. The result below is true even when the slot
    // had no need to move, as it only tells that the strip holds the number.
    if (gbStrip_Request(b.state.miMsg_State.at(static_cast<size_t>(i)), bHide, bTake_Text)) {
        if (bTake_Text && !sMessage.empty())
            b.lblMsg.at(static_cast<size_t>(i))->setText(QString::fromLatin1(sMessage));
        gStart_Scroll_Timer();
    }
    return true;
}

void gClose_Strip_Slot(std::vector<int16_t>& miMsg_State, int iIndex) {
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= miMsg_State.size())
        return;
    // The state is set before the timer starts, so the first step already finds the slot closing;
    // that step also hides its close box.
    miMsg_State[static_cast<size_t>(iIndex)] = -1;
    gStart_Scroll_Timer();
}

void gScroll_Strip(const BannerView& b, bool& bMovement, bool& bBlink) {
    // Only the direction of travel differs between a top and a bottom strip, so it is chosen once
    // for all slots.
    auto* mOpen = b.bTop_Strip ? gMsg_Open_Downward : gMsg_Open_Upward;
    auto* mClose = b.bTop_Strip ? gMsg_Close_Upward : gMsg_Close_Downward;
    bool bOn_Show = false;
    for (size_t i = 0; i < b.state.miMsg_State.size(); ++i) {
        // A reference, so that the open and close routines can move the slot on to its next state
        // and the tests below see the result.
        int16_t& iState = b.state.miMsg_State[i];
        if (iState == 1) {
            b.fraMsgMinor->show();
            b.fraMsgMinor->raise();
            mOpen(b.state.mlMsg_Frame_Height, b.state.mlMsg_Top, kMinor_Line_Height, static_cast<int16_t>(i),
                  iState, bMovement);
            b.lblMsg[i]->show();
            b.lblRemoveMsg[i]->setVisible(b.state.mbMsg_Removable[i]);
            gPlace_Strip(b);
        } else if (iState == -1) {
            // The close box goes at the first closing step, while the label stays until the slot
            // is fully shut.
            b.lblRemoveMsg[i]->hide();
            mClose(b.state.mlMsg_Frame_Height, b.state.mlMsg_Top, kMinor_Line_Height, static_cast<int16_t>(i),
                   iState, bMovement);
            if (iState == 0)
                b.lblMsg[i]->hide();
            gPlace_Strip(b);
        }
        // Read after the step: a slot that has just reached 0 no longer counts, so the frame
        // disappears in the same step as its last banner.
        if (iState != 0) {
            bOn_Show = true;
            if (b.state.mbMsg_Blink[i])
                bBlink = true;
        }
    }
    // bBlink is only raised here, not cleared, so a true value passed in by the caller starts the
    // blink timer as well.
    if (bBlink)
        gStart_Blink_Timer();
    b.fraMsgMinor->setVisible(bOn_Show);
}

void gBlink_Strip(const BannerView& b, bool bTurn_Off) {
    if (gTwips_Geometry(b.fraMsgMinor).height() <= 0)
        return;
    // Painting the text in the label's own back colour hides it without changing the label's place
    // or size.
    for (size_t i = 0; i < b.state.mbMsg_Blink.size(); ++i)
        if (b.state.mbMsg_Blink[i])
            gSet_Text_Color(b.lblMsg[i], bTurn_Off ? glBack_Color(b.lblMsg[i]) : 0x000000);
}

void gPlace_Strip(const BannerView& b) {
    MinorStripPlace p = gPlace_Minor_Strip(
        gInner_Twips(b.window).height(), mRatios(b), b.state.mlMsg_Frame_Height, b.state.mlMsg_Frame_Left,
        b.state.mlMsg_Top, b.state.mlMsg_X_Width, b.state.miMsg_Font_Size, b.state.miMsg_X_Font_Size);
    // The figures are made for the bottom edge. As labels are placed relative to the frame, moving
    // the frame alone is enough for a top strip.
    if (b.bTop_Strip)
        p.frame.dTop = 0;
    mPlace(b.fraMsgMinor, p.frame);
    for (size_t i = 0; i < p.label.size() && i < b.lblMsg.size(); ++i) {
        mPlace(b.lblMsg[i], p.label[i]);
        mPlace(b.lblRemoveMsg[i], p.box[i]);
        mSet_Font_Size(b.lblMsg[i], p.iFont_Size);
        mSet_Font_Size(b.lblRemoveMsg[i], p.iX_Font_Size);
    }
}

void gUpdate_Major_Banner(const BannerView& b, int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    std::vector<bool> bVisible(b.state.miMsgMajor_Numbers.size());
    std::vector<double> dHeight(b.state.miMsgMajor_Numbers.size());
    // The loop does not stop at the matching number, since restacking needs the visibility and
    // height of each slot.
    for (size_t j = 0; j < b.state.miMsgMajor_Numbers.size(); ++j) {
        QLabel* label = b.lblMsgMajor.at(j);
        QLabel* box = b.lblRemoveMsgMajor.at(j);
        if (b.state.miMsgMajor_Numbers[j] == iMsgNumber) {
            if (bHide) {
                label->hide();
                box->hide();
            } else {
                label->show();
                box->setVisible(b.state.mbMsgMajor_Removable[j]);
                if (b.state.mbMsgMajor_Removable[j])
                    box->raise();
                if (!sMessage.empty())
                    label->setText(QString::fromLatin1(sMessage));
                // The colour changes with each show request, even for a banner already on view: 20
                // at 0xC0FFC0 turns 0xFFFFC0. The close box follows so that it blends with its
                // label.
                if (iMsgNumber >= 18 && iMsgNumber <= 21) {
                    const int32_t lColor = glChange_Banner_Color(iMsgNumber, glBack_Color(label));
                    gSet_Back_Color(label, lColor);
                    gSet_Back_Color(box, lColor);
                }
            }
        }
        // isHidden asks for the label's own setting. isVisible would be false while the frame is
        // hidden, and the first banner of an empty stack would not be counted.
        bVisible[j] = !label->isHidden();
        dHeight[j] = gTwips_Geometry(label).height();
    }
    const MajorStack s = gStack_Major(bVisible, dHeight, gOuter_Twips(b.window).height());
    for (size_t j = 0; j < bVisible.size(); ++j)
        if (bVisible[j]) {
            mSet_Top(b.lblMsgMajor[j], s.dTop[j]);
            mSet_Top(b.lblRemoveMsgMajor[j], s.dTop[j]);
        }
    if (s.bShown) {
        // Only the frame's top and height depend on the number of banners; left and width stay as
        // gResize_Major_Banners set them.
        const QRectF f = gTwips_Geometry(b.fraMsgMajor);
        gPlace_Control(b.fraMsgMajor, f.left(), s.dFrame_Top, f.width(), s.dFrame_Height);
        b.fraMsgMajor->show();
        b.fraMsgMajor->raise();
    } else {
        b.fraMsgMajor->hide();
    }
}

void gResize_Major_Banners(const BannerView& b) {
    std::vector<bool> bVisible;
    // Hidden labels are placed and sized as well, so there is a rectangle for each index below.
    // The frame itself is neither shown nor hidden here.
    for (QLabel* l : b.lblMsgMajor)
        bVisible.push_back(!l->isHidden());
    const QSizeF outer = gOuter_Twips(b.window);
    const MajorFramePlace p =
        gPlace_Major_Frame(outer.width(), outer.height(), mRatios(b), bVisible, b.state.miMsgMajor_Font_Size,
                           b.state.miMsgMajor_X_Font_Size);
    mPlace(b.fraMsgMajor, p.frame);
    for (size_t j = 0; j < b.lblMsgMajor.size(); ++j) {
        mPlace(b.lblMsgMajor[j], p.label[j]);
        mPlace(b.lblRemoveMsgMajor[j], p.box[j]);
        mSet_Font_Size(b.lblMsgMajor[j], p.iFont_Size);
        mSet_Font_Size(b.lblRemoveMsgMajor[j], p.iX_Font_Size);
    }
}

} // namespace ty
