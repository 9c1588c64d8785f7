/*
 * Shows a window's messages in two panels: a narrow strip at the window's lower edge that slides
 * open and shut, and a larger frame whose visible messages are stacked at once. gCreate_Panels has
 * to come first, then the message numbers, which fill the label lists, then the starting
 * dimensions. A request enters through gMsg_Update_Display: if the strip lists the number, its
 * slot's state changes and gScroll moves the strip step by step; otherwise the major frame is
 * rearranged immediately. The strip's position is kept in nominal, unscaled units and converted to
 * the window's present size whenever it is placed.
 */
#include "attempt_boards/board_banners.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

#include "console/label_click.h"
#include "console/tally_master_banners.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "shell/banner_frames.h"
#include "shell/banner_table.h"
#include "shell/error_trap.h"
#include "shell/frm_timers.h"

namespace ty {

namespace {

// The explicit hide matters: a Qt child that was never hidden would appear together with its
// parent, so a panel would open showing labels that have no message.
QLabel* mBanner_Label(QWidget* parent, const char* sName, const char* sCaption, int32_t lBack, double dFont) {
    auto* l = new QLabel(QString::fromLatin1(sCaption), parent);
    l->setObjectName(QString::fromLatin1(sName));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setLineWidth(1);
    l->setFont(gFont("Arial", dFont, true));
    gSet_Back_Color(l, lBack);
    gSet_Text_Color(l, 0x000000);
    l->hide();
    return l;
}

QFrame* mPanel(QWidget* parent, const char* sName) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(sName));
    f->setFrameShape(QFrame::NoFrame);
    gSet_Back_Color(f, 0xC0FFFF);
    f->hide();
    return f;
}

// The rectangle is in twips, like all the measures handed to gPlace_Control here.
void mPlace(QWidget* w, const BannerRect& r) {
    gPlace_Control(w, r.dLeft, r.dTop, r.dWidth, r.dHeight);
}

// Reads the present place back and changes the top alone, so a width or height set by earlier
// scaling survives.
void mSet_Top(QWidget* w, double dTop) {
    const QRectF r = gTwips_Geometry(w);
    gPlace_Control(w, r.left(), dTop, r.width(), r.height());
}

// Works on a copy of the widget's font, so family and bold are kept. Qt refuses a point size of
// zero or less and leaves the size as it was.
void mSet_Points(QWidget* w, int16_t iPoints) {
    QFont f = w->font();
    f.setPointSizeF(iPoints);
    w->setFont(f);
}

// nearbyint in its default mode rounds halves to the even number, so 17.5 and 18.5 both give 18. A
// font that was set in pixels reports -1.
int16_t miWhole_Points(const QWidget* w) {
    return static_cast<int16_t>(std::nearbyint(w->font().pointSizeF()));
}

// Connects a close box once, however often the lists are built.
void mOn_Close_Box_Click(QLabel* box, std::function<void()> onClick) {
    // The mark sits on the label itself, so it outlasts a rebuild of the lists that keeps the
    // label. Without it, a second connection would run the handler twice for one click.
    if (box->property("tyCloseBox").toBool())
        return;
    box->setProperty("tyCloseBox", true);
    gOn_Label_Click(box, std::move(onClick));
}

} // namespace

BoardBanners::BoardBanners(QWidget* window, std::string sWindow, const WindowScaling& scaling,
                           bool bMajor_Takes_Text)
    : mWindow(window), msWindow(std::move(sWindow)), mScaling(scaling),
      mbMajor_Takes_Text(bMajor_Takes_Text) {}

// Gives the place name handed to gTrap, the window's name and the procedure joined by a colon, so
// boards sharing this class can be told apart.
std::string BoardBanners::msWhere(const char* sProcedure) const {
    return msWindow + ": " + sProcedure;
}

// Each list starts with one label, and mSet_Initial_Dimensions relies on element 0 being there.
// The X is made after its message label because Qt draws later siblings on top, and it lies over
// the message's right end: in the strip 5325 + 345 = 5670, the full width.
void BoardBanners::gCreate_Panels() {
    fraMsgMajor = mPanel(mWindow, "fraMsgMajor");
    gPlace_Control(fraMsgMajor, 2280, 5040, 10800, 1395);
    lblMsgMajor.assign(1, mBanner_Label(fraMsgMajor, "lblMsgMajor", "", 0x00FFFF, 36));
    gPlace_Control(lblMsgMajor[0], 0, 0, 10800, 990);
    lblRemoveMsgMajor.assign(1, mBanner_Label(fraMsgMajor, "lblRemoveMsgMajor", "X", 0x00FFFF, 18));
    gPlace_Control(lblRemoveMsgMajor[0], 10440, 0, 345, 495);
    fraMsgMinor = mPanel(mWindow, "fraMsgMinor");
    gPlace_Control(fraMsgMinor, 5205, 0, 5670, 735);
    lblMsg.assign(1, mBanner_Label(fraMsgMinor, "lblMsg", "", 0x00FFFF, 18));
    gPlace_Control(lblMsg[0], 0, 0, 5670, 510);
    lblRemoveMsg.assign(1, mBanner_Label(fraMsgMinor, "lblRemoveMsg", "X", 0x00FFFF, 18));
    gPlace_Control(lblRemoveMsg[0], 5325, 0, 345, 510);
}

void BoardBanners::mMsg_Numbers_Specific_to_Task(int16_t iSlot, const std::vector<int16_t>& miMajor_Numbers) {
    gTrap(msWhere("mMsg_Numbers_Specific_to_Task"), [&] {
        // Slot 0 lists message 3 in its strip; any other slot gets -1 instead, so message 3 is not
        // listed there. The list has one entry either way.
        miMsg_Numbers.assign(1, iSlot == 0 ? int16_t{3} : int16_t{-1});
        gMsg_Populate_Minor_Frame(fraMsgMinor, lblMsg, lblRemoveMsg, miMsg_Numbers, miMsg_State, mbMsg_Blink,
                                  mbMsg_Removable, false);
        // One top per strip slot; gScroll passes this list along with the slot's index, so its
        // size must follow miMsg_Numbers.
        mlMsg_Top.assign(miMsg_Numbers.size(), 0);
        miMsgMajor_Numbers = miMajor_Numbers;
        gMsg_Populate_Major_Frame(fraMsgMajor, lblMsgMajor, lblRemoveMsgMajor, miMsgMajor_Numbers,
                                  mbMsgMajor_Removable, false);
        // Comes last so that it sees the label lists as the two populate calls leave them.
        mConnect_Close_Boxes();
    });
}

// Each handler keeps the index its box had when it was first connected, not the label, which is
// why the click methods check the index again. It also keeps this object's address, so the object
// must still exist when a box is clicked.
void BoardBanners::mConnect_Close_Boxes() {
    for (size_t i = 0; i < lblRemoveMsg.size(); ++i)
        mOn_Close_Box_Click(lblRemoveMsg[i], [this, i] { lblRemoveMsg_Click(static_cast<int>(i)); });
    for (size_t j = 0; j < lblRemoveMsgMajor.size(); ++j)
        mOn_Close_Box_Click(lblRemoveMsgMajor[j],
                            [this, j] { lblRemoveMsgMajor_Click(static_cast<int>(j)); });
}

// Needs the filled label lists, since it runs over their sizes and hides everything in them. The
// strip is centred and its top set to the window's inner height, just below the visible area, from
// where it opens upward.
void BoardBanners::mSet_Initial_Dimensions() {
    const QSizeF inner = gInner_Twips(mWindow);
    const double dStrip_Left = (inner.width() - kMinor_Frame_Width) / 2;
    gPlace_Control(fraMsgMinor, dStrip_Left, inner.height(), kMinor_Frame_Width, kMinor_Closed_Height);
    for (size_t i = 0; i < lblMsg.size(); ++i) {
        gPlace_Control(lblMsg[i], 0, 0, kMinor_Frame_Width, kMinor_Line_Height);
        gPlace_Control(lblRemoveMsg[i], kMinor_Frame_Width - kMinor_X_Width, 0, kMinor_X_Width,
                       kMinor_Line_Height);
        lblMsg[i]->hide();
        lblRemoveMsg[i]->hide();
    }
    fraMsgMinor->hide();
    // The strip's nominal place, from which gScroll and mMsg_Translate_Nominal_Frame_Parameters go
    // on. It is kept apart from the widget's geometry so that scaling is not read back in as a
    // nominal value.
    mlMsg_Frame_Height = kMinor_Closed_Height;
    mlMsg_Frame_Top = static_cast<int32_t>(std::lround(inner.height()));
    mlMsg_Frame_Left = static_cast<int32_t>(std::lround(dStrip_Left));
    mlMsg_Top.assign(lblMsg.size(), 0);

    // Left and top stay as they were; only the size is set to the nominal one.
    const QRectF major = gTwips_Geometry(fraMsgMajor);
    gPlace_Control(fraMsgMajor, major.left(), major.top(), kMajor_Width, kMajor_Height);
    for (size_t j = 0; j < lblMsgMajor.size(); ++j) {
        const double dTop = gTwips_Geometry(lblMsgMajor[j]).top();
        gPlace_Control(lblMsgMajor[j], 0, dTop, kMajor_Width, kMajor_Height);
        gPlace_Control(lblRemoveMsgMajor[j], kMajor_Width - kMajor_X_Width, dTop, kMajor_X_Width,
                       kMajor_X_Height);
        lblMsgMajor[j]->hide();
        lblRemoveMsgMajor[j]->hide();
    }
    fraMsgMajor->hide();
    // Taken before any rescaling by mMsg_Resize_Major_Frame, which uses these two sizes as its
    // base.
    miMsgMajor_Font_Size = miWhole_Points(lblMsgMajor[0]);
    miMsgMajor_X_Font_Size = miWhole_Points(lblRemoveMsgMajor[0]);
}

// For a number the strip does not list, the text goes on to the major frame only if
// mbMajor_Takes_Text is set; otherwise an empty text is passed, which leaves the label's caption
// alone.
void BoardBanners::gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap(msWhere("gMsg_Update_Display"), [&] {
        const int i = giStrip_Slot(miMsg_Numbers, iMsgNumber);
        if (i < 0) {
            mMsg_Major_Update_Display(iMsgNumber, mbMajor_Takes_Text ? sMessage : std::string(), bHide);
            return;
        }
        bool bTake_Text = false;
        // The slot's state is handed over to be changed in place, and a false answer ends the
        // request with neither text nor timer touched.
        if (!gbStrip_Request(miMsg_State.at(static_cast<size_t>(i)), bHide, bTake_Text))
            return;
        if (bTake_Text && !sMessage.empty())
            lblMsg.at(static_cast<size_t>(i))->setText(QString::fromLatin1(sMessage));
        // Nothing has moved yet: the request has only set the state, and gScroll does the opening
        // or closing.
        gStart_Scroll_Timer();
    });
}

// Takes one step for each slot that is opening (1) or closing (-1); a slot at 0 is closed, and any
// other state counts as on show without moving. bBlink is only ever set here, never cleared, so a
// true value brought in by the caller also starts the blink timer.
void BoardBanners::gScroll(bool& bMovement, bool& bBlink) {
    gTrap(msWhere("gScroll"), [&] {
        bool bOn_Show = false;
        for (size_t i = 0; i < miMsg_State.size(); ++i) {
            // A reference, because the open and close calls write the new state back into the
            // list.
            int16_t& iState = miMsg_State[i];
            const int16_t iSlot = static_cast<int16_t>(i);
            if (iState == 1) {
                fraMsgMinor->show();
                gMsg_Open_Upward(mlMsg_Frame_Height, mlMsg_Top, kMinor_Line_Height, iSlot, iState, bMovement);
                lblMsg[i]->show();
                lblRemoveMsg[i]->setVisible(mbMsg_Removable[i]);
                mMsg_Translate_Nominal_Frame_Parameters();
            } else if (iState == -1) {
                // The X goes at the first closing step, while the message stays until the state
                // reaches 0, so it is seen sliding away.
                lblRemoveMsg[i]->hide();
                gMsg_Close_Downward(mlMsg_Frame_Height, mlMsg_Top, kMinor_Line_Height, iSlot, iState,
                                    bMovement);
                if (iState == 0)
                    lblMsg[i]->hide();
                mMsg_Translate_Nominal_Frame_Parameters();
            }
            // Tests the state as it is after the step. If the only slot has just gone from -1 to
            // 0, bOn_Show stays false and the frame is hidden in this same call; if it is still
            // -1, the frame stays up for the next step.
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

// The text vanishes by taking its label's own background colour, so the label keeps its place and
// its caption. Turning it on again always restores black.
void BoardBanners::gBlink(bool bTurn_Off) {
    gTrap(msWhere("gBlink"), [&] {
        if (mlMsg_Frame_Height <= 0)
            return;
        for (size_t i = 0; i < mbMsg_Blink.size() && i < lblMsg.size(); ++i)
            if (mbMsg_Blink[i])
                gSet_Text_Color(lblMsg[i], bTurn_Off ? glBack_Color(lblMsg[i]) : 0x000000);
    });
}

// Changes each label carrying this number, then restacks all visible ones, so hiding a middle
// message closes the gap it leaves.
void BoardBanners::mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap(msWhere("mMsg_Major_Update_Display"), [&] {
        const size_t n = std::min(miMsgMajor_Numbers.size(), lblMsgMajor.size());
        std::vector<bool> bVisible(n);
        std::vector<double> dHeight(n);
        for (size_t j = 0; j < n; ++j) {
            QLabel* label = lblMsgMajor[j];
            QLabel* box = lblRemoveMsgMajor.at(j);
            if (miMsgMajor_Numbers[j] == iMsgNumber) {
                if (bHide) {
                    label->hide();
                    box->hide();
                } else {
                    label->show();
                    box->setVisible(mbMsgMajor_Removable[j]);
                    if (!sMessage.empty())
                        label->setText(QString::fromLatin1(sMessage));
                    // For numbers 18 to 21 the background is worked out from the label's present
                    // one at each showing; 22 would keep its colour. The X takes the same colour
                    // so that it does not stand out as a patch.
                    if (iMsgNumber >= 18 && iMsgNumber <= 21) {
                        const int32_t lColor = glChange_Banner_Color(iMsgNumber, glBack_Color(label));
                        gSet_Back_Color(label, lColor);
                        gSet_Back_Color(box, lColor);
                    }
                }
            }
            // isHidden rather than isVisible: while the frame itself is hidden, isVisible is false
            // for a label that has just been shown, and the first message would never count.
            bVisible[j] = !label->isHidden();
            dHeight[j] = gTwips_Geometry(label).height();
        }
        const MajorStack s = gStack_Major(bVisible, dHeight, gOuter_Twips(mWindow).height());
        // Hidden labels keep their old top; they get a new one when they are next shown.
        for (size_t j = 0; j < n; ++j)
            if (bVisible[j]) {
                mSet_Top(lblMsgMajor[j], s.dTop[j]);
                mSet_Top(lblRemoveMsgMajor[j], s.dTop[j]);
            }
        if (!s.bShown) {
            fraMsgMajor->hide();
            return;
        }
        const QRectF f = gTwips_Geometry(fraMsgMajor);
        // With mbMajor_Update_At_Top the frame sits at the window's top edge; otherwise the
        // stacking decides its top. Left and width are left alone.
        gPlace_Control(fraMsgMajor, f.left(), mbMajor_Update_At_Top ? 0 : s.dFrame_Top, f.width(),
                       s.dFrame_Height);
        fraMsgMajor->show();
    });
}

// Called after each scroll step, since the step changes only the nominal height and tops; without
// it the widgets would not move.
void BoardBanners::mMsg_Translate_Nominal_Frame_Parameters() {
    gTrap(msWhere("mMsg_Translate_Nominal_Frame_Parameters"), [&] {
        const QSizeF inner = gInner_Twips(mWindow);
        const BannerRatios r = gBanner_Ratios(inner.width(), inner.height(), mScaling.mlNominal_ScaleWidth,
                                              mScaling.mlNominal_ScaleHeight);
        // Fonts, widths and heights follow the window's general rescaling; here only the places.
        const MinorStripPlace p = gPlace_Minor_Strip(inner.height(), r, mlMsg_Frame_Height, mlMsg_Frame_Left,
                                                     mlMsg_Top, kMinor_X_Width, 1, 1);
        mPlace(fraMsgMinor, p.frame);
        for (size_t i = 0; i < p.label.size() && i < lblMsg.size(); ++i) {
            mPlace(lblMsg[i], p.label[i]);
            mPlace(lblRemoveMsg[i], p.box[i]);
        }
    });
}

// Starts from the font sizes saved by mSet_Initial_Dimensions, not from the labels' present ones,
// so rounding does not build up over repeated resizing. Hidden labels are placed too, ready for
// their next showing.
void BoardBanners::mMsg_Resize_Major_Frame() {
    gTrap(msWhere("mMsg_Resize_Major_Frame"), [&] {
        const QSizeF inner = gInner_Twips(mWindow);
        const QSizeF outer = gOuter_Twips(mWindow);
        const BannerRatios r = gBanner_Ratios(inner.width(), inner.height(), mScaling.mlNominal_ScaleWidth,
                                              mScaling.mlNominal_ScaleHeight);
        std::vector<bool> bVisible;
        for (QLabel* l : lblMsgMajor)
            bVisible.push_back(!l->isHidden());
        const MajorFramePlace p = gPlace_Major_Frame(outer.width(), outer.height(), r, bVisible,
                                                     miMsgMajor_Font_Size, miMsgMajor_X_Font_Size);
        mPlace(fraMsgMajor, p.frame);
        for (size_t j = 0; j < lblMsgMajor.size() && j < lblRemoveMsgMajor.size(); ++j) {
            mPlace(lblMsgMajor[j], p.label[j]);
            mPlace(lblRemoveMsgMajor[j], p.box[j]);
            mSet_Points(lblMsgMajor[j], p.iFont_Size);
            mSet_Points(lblRemoveMsgMajor[j], p.iX_Font_Size);
        }
    });
}

void BoardBanners::lblRemoveMsg_Click(int iIndex) {
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= miMsg_State.size())
        return;
    // Only marks the slot as closing; the scroll timer is needed for the strip to slide shut.
    miMsg_State[static_cast<size_t>(iIndex)] = -1;
    gStart_Scroll_Timer();
}

void BoardBanners::lblRemoveMsgMajor_Click(int iIndex) {
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= miMsgMajor_Numbers.size())
        return;
    // Unlike the strip, the major frame hides the message at once. The empty text leaves the
    // caption as it was.
    mMsg_Major_Update_Display(miMsgMajor_Numbers[static_cast<size_t>(iIndex)], std::string(), true);
}

} // namespace ty
