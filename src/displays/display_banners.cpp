/*
 * Runs a window's message banners: a narrow strip whose messages slide in and out, and large major
 * banners that are shown and hidden directly. gCreate_Panels must come first, because the other
 * methods use its frames and first labels. An update is offered to the strip and, if not taken
 * there, goes to the major banners. The strip's status values then drive gScroll, where 1 opens a
 * slot, -1 closes it and 0 means it is gone. A strip at the top edge is moved by the code here;
 * otherwise the work goes to shared banner functions through mView.
 */
#include "displays/display_banners.h"

#include <QVariant>
#include <cmath>

#include "console/label_click.h"
#include "console/tally_master_banners.h"
#include "console/task_banners.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "shell/banner_frames.h"
#include "shell/banner_table.h"
#include "shell/error_trap.h"
#include "shell/frm_timers.h"

namespace ty {

namespace {

// The frame becomes the label's Qt parent and deletes it, so callers keep plain pointers. The
// label starts hidden and is shown when its message is.
QLabel* mNew_Banner_Label(QFrame* frame, const char* sName, double dPoints, const char* sCaption) {
    auto* l = new QLabel(frame);
    l->setObjectName(sName);
    l->setFont(gFont("Arial", dPoints, true));
    l->setFrameShape(QFrame::Box);
    l->setLineWidth(1);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setText(sCaption);
    gSet_Text_Color(l, 0x000000);
    l->hide();
    return l;
}

QFrame* mNew_Frame(QWidget* window, const char* sName) {
    auto* f = new QFrame(window);
    f->setObjectName(sName);
    f->setFrameShape(QFrame::NoFrame);
    f->setAutoFillBackground(true);
    gSet_Back_Color(f, 0xC0FFFF);
    f->hide();
    return f;
}

// Changes only the top and writes the other three values back as read, so a left edge or size set
// by the window's re-layout survives.
void mSet_Top(QWidget* w, double dTop) {
    const QRectF r = gTwips_Geometry(w);
    gPlace_Control(w, r.left(), dTop, r.width(), r.height());
}

// In the default rounding mode halves go to the even number: 12.5 becomes 12 and 13.5 becomes 14.
// A font sized in pixels has no point size, and Qt then reports -1.
int16_t miRounded_Points(const QWidget* w) {
    return static_cast<int16_t>(std::nearbyint(w->font().pointSizeF()));
}

// Connects a close box once, however often the panels are populated.
void mOn_Close_Box_Click(QLabel* box, std::function<void()> onClick) {
    if (box->property("tyCloseBox").toBool())
        return;
    // The mark is kept on the label itself, so it lasts as long as the connection does. A second
    // connection would run the handler twice for one click.
    box->setProperty("tyCloseBox", true);
    gOn_Label_Click(box, std::move(onClick));
}

} // namespace

DisplayBanners::DisplayBanners(QWidget* window, std::string sWindow, bool bTop_Strip, bool bMajor_On_Bottom,
                               const int32_t& lNominal_Width, const int32_t& lNominal_Height)
    : mWindow(window), msWindow(std::move(sWindow)), mbTop_Strip(bTop_Strip),
      mbMajor_On_Bottom(bMajor_On_Bottom), mlNominal_Width(lNominal_Width),
      mlNominal_Height(lNominal_Height) {}

std::string DisplayBanners::msWhere(const char* sProcedure) const {
    return msWindow + ": " + sProcedure;
}

// Makes one message label and one close box per panel, as element 0 of each vector. Each close box
// is created after its label and so lies above it, flush with the right edge: 6855 + 345 = 7200 in
// the strip and 10455 + 345 = 10800 in the major frame.
void DisplayBanners::gCreate_Panels() {
    fraMsgMinor = mNew_Frame(mWindow, "fraMsgMinor");
    gPlace_Control(fraMsgMinor, 0, 0, 7200, 15);
    lblMsg = {mNew_Banner_Label(fraMsgMinor, "lblMsg", 18, "")};
    gPlace_Control(lblMsg[0], 0, 0, 7200, 510);
    lblRemoveMsg = {mNew_Banner_Label(fraMsgMinor, "lblRemoveMsg", 18, "X")};
    gSet_Back_Color(lblRemoveMsg[0], 0x00FFFF);
    gPlace_Control(lblRemoveMsg[0], 6855, 0, 345, 510);
    fraMsgMajor = mNew_Frame(mWindow, "fraMsgMajor");
    gPlace_Control(fraMsgMajor, 0, 0, 10800, 990);
    lblMsgMajor = {mNew_Banner_Label(fraMsgMajor, "lblMsgMajor", 36, "")};
    gPlace_Control(lblMsgMajor[0], 0, 0, 10800, 990);
    lblRemoveMsgMajor = {mNew_Banner_Label(fraMsgMajor, "lblRemoveMsgMajor", 18, "X")};
    gSet_Back_Color(lblRemoveMsgMajor[0], 0x00FFFF);
    gPlace_Control(lblRemoveMsgMajor[0], 10455, 0, 345, 495);
}

void DisplayBanners::mMsg_Numbers_Specific_to_Task(int16_t iTask_Position,
                                                   const std::vector<int16_t>& miMajor_Numbers) {
    gTrap(msWhere("mMsg_Numbers_Specific_to_Task"), [&] {
        // The strip has a single slot here, with number 3 for task position 0 and -1 for the
        // others. The status, blink and removable vectors are handed over with it so that they can
        // be kept in step with the slots.
        miMsg_Numbers = {static_cast<int16_t>(iTask_Position == 0 ? 3 : -1)};
        gMsg_Populate_Minor_Frame(fraMsgMinor, lblMsg, lblRemoveMsg, miMsg_Numbers, miMsg_Status, mbMsg_Blink,
                                  mbMsg_Removable, mbTop_Strip);
        mlMsg_Top.assign(miMsg_Numbers.size(), 0);
        miMsg_Major_Numbers = miMajor_Numbers;
        gMsg_Populate_Major_Frame(fraMsgMajor, lblMsgMajor, lblRemoveMsgMajor, miMsg_Major_Numbers,
                                  mbMsg_Major_Removable, false);
        // The handlers capture the slot's index, not its label, because a click has to reach the
        // entry of the same index in the status or number vector.
        for (size_t i = 0; i < lblRemoveMsg.size(); ++i)
            mOn_Close_Box_Click(lblRemoveMsg[i], [this, i] { lblRemoveMsg_Click(static_cast<int16_t>(i)); });
        for (size_t j = 0; j < lblRemoveMsgMajor.size(); ++j)
            mOn_Close_Box_Click(lblRemoveMsgMajor[j],
                                [this, j] { lblRemoveMsgMajor_Click(static_cast<int16_t>(j)); });
    });
}

// Puts both panels back to their closed, hidden state. With an inner width of 12000 the strip
// starts at (12000 - 7200) / 2 = 2400 and the major frame at 600.
void DisplayBanners::mSet_Initial_Dimensions() {
    gTrap(msWhere("mSet_Initial_Dimensions"), [&] {
        const QSizeF inner = gInner_Twips(mWindow);
        const double dLeft = (inner.width() - 7200) / 2;
        const double dTop = mbTop_Strip ? 0 : inner.height();
        gPlace_Control(fraMsgMinor, dLeft, dTop, 7200, 15);
        // A top strip keeps its labels one label height above the frame, ready to slide down. A
        // bottom strip keeps them at 0 and starts with the whole frame at the window's lower edge.
        const double dLabel_Top = mbTop_Strip ? -510 : 0;
        for (size_t i = 0; i < lblMsg.size(); ++i) {
            gPlace_Control(lblMsg[i], 0, dLabel_Top, 7200, 510);
            gPlace_Control(lblRemoveMsg[i], 7200 - 345, dLabel_Top, 345, 510);
            lblMsg[i]->hide();
            lblRemoveMsg[i]->hide();
        }
        fraMsgMinor->hide();
        gPlace_Control(fraMsgMajor, (inner.width() - 10800) / 2, 0, 10800, 990);
        for (size_t j = 0; j < lblMsgMajor.size(); ++j) {
            gPlace_Control(lblMsgMajor[j], 0, 0, 10800, 990);
            gPlace_Control(lblRemoveMsgMajor[j], 10455, 0, 345, 495);
            lblMsgMajor[j]->hide();
            lblRemoveMsgMajor[j]->hide();
        }
        fraMsgMajor->hide();
        // These are the unscaled values that later placements multiply by the window's ratios, so
        // they must agree with the geometry just placed above.
        mlMsg_Frame_Height = 15;
        mlMsg_Frame_Top = static_cast<int32_t>(std::lround(dTop));
        mlMsg_Frame_Left = static_cast<int32_t>(std::lround(dLeft));
        mlMsg_Frame_Width = 7200;
        mlMsg_Remove_Width = 345;
        mlMsg_Top.assign(lblMsg.size(), static_cast<int32_t>(dLabel_Top));
        // Reads element 0 without a check, so the panels must already exist.
        miMsg_Font_Size = miRounded_Points(lblMsg[0]);
        miMsg_Remove_Font_Size = miRounded_Points(lblRemoveMsg[0]);
        miMsg_Major_Font_Size = miRounded_Points(lblMsgMajor[0]);
        miMsg_Major_Remove_Font_Size = miRounded_Points(lblRemoveMsgMajor[0]);
    });
}

BannerView DisplayBanners::mView() {
    // The values are matched to BannerView by position alone. A member added or moved there must
    // be mirrored here; swapping two of like type, such as the font sizes, could still compile.
    return BannerView{mWindow,
                      fraMsgMinor,
                      lblMsg,
                      lblRemoveMsg,
                      miMsg_Numbers,
                      miMsg_Status,
                      mbMsg_Blink,
                      mbMsg_Removable,
                      mlMsg_Frame_Height,
                      mlMsg_Top,
                      mlMsg_Frame_Left,
                      mlMsg_Remove_Width,
                      miMsg_Font_Size,
                      miMsg_Remove_Font_Size,
                      fraMsgMajor,
                      lblMsgMajor,
                      lblRemoveMsgMajor,
                      miMsg_Major_Numbers,
                      mbMsg_Major_Removable,
                      miMsg_Major_Font_Size,
                      miMsg_Major_Remove_Font_Size,
                      mlNominal_Width,
                      mlNominal_Height};
}

void DisplayBanners::gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap(msWhere("gMsg_Update_Display"), [&] {
        // The strip has the first say; only a message it does not take is passed on to the major
        // banners.
        if (!gbStrip_Banner_Update(mView(), iMsgNumber, sMessage, bHide))
            mMsg_Major_Update_Display(iMsgNumber, sMessage, bHide);
    });
}

// Moves the strip one step. For a top strip bBlink is only ever turned on, so a true value the
// caller brings in from elsewhere is kept.
void DisplayBanners::gScroll(bool& bMovement, bool& bBlink) {
    gTrap(msWhere("gScroll"), [&] {
        if (!mbTop_Strip) {
            gScroll_Strip(mView(), bMovement, bBlink);
            return;
        }
        // The strip hanging from the top edge: a message slides down into view and back up.
        bool bOn_Show = false;
        for (size_t i = 0; i < miMsg_Status.size(); ++i) {
            int16_t& iState = miMsg_Status[i];
            const auto iSlot = static_cast<int16_t>(i);
            if (iState == 1) {
                // The frame is shown and raised before the slide starts, so that the opening
                // message is not hidden behind other controls.
                fraMsgMinor->show();
                fraMsgMinor->raise();
                gMsg_Open_Downward(mlMsg_Frame_Height, mlMsg_Top, kMinor_Line_Height, iSlot, iState,
                                   bMovement);
                lblMsg[i]->show();
                lblRemoveMsg[i]->setVisible(mbMsg_Removable[i]);
                mMsg_Translate_Nominal_Frame_Parameters();
            } else if (iState == -1) {
                lblRemoveMsg[i]->hide();
                gMsg_Close_Upward(mlMsg_Frame_Height, mlMsg_Top, kMinor_Line_Height, iSlot, iState,
                                  bMovement);
                // The slot was -1 before the call, so 0 means that the slide has finished. Until
                // then the label stays visible, so the message can be seen moving out.
                if (iState == 0)
                    lblMsg[i]->hide();
                mMsg_Translate_Nominal_Frame_Parameters();
            }
            // Tested after the slide, so a slot that closed on this step no longer counts and the
            // frame disappears with its last message. A slot that is neither 1 nor -1, but not 0,
            // stays on show without moving.
            if (iState != 0) {
                bOn_Show = true;
                bBlink = bBlink || mbMsg_Blink[i];
            }
        }
        if (bBlink)
            gStart_Blink_Timer();
        fraMsgMinor->setVisible(bOn_Show);
    });
}

void DisplayBanners::gBlink(bool bTurn_Off) {
    gTrap(msWhere("gBlink"), [&] { gBlink_Strip(mView(), bTurn_Off); });
}

void DisplayBanners::lblRemoveMsg_Click(int16_t iIndex) {
    // Only marks the slot as closing; the scroll timer does the sliding. An index outside the
    // vector makes at throw.
    miMsg_Status.at(static_cast<size_t>(iIndex)) = -1;
    gStart_Scroll_Timer();
}

void DisplayBanners::lblRemoveMsgMajor_Click(int16_t iIndex) {
    // Updates go by message number, so the slot is turned into its number first. A major banner is
    // hidden at once, without a slide.
    mMsg_Major_Update_Display(miMsg_Major_Numbers.at(static_cast<size_t>(iIndex)), std::string(), true);
}

void DisplayBanners::mMsg_Translate_Nominal_Frame_Parameters() {
    gTrap(msWhere("mMsg_Translate_Nominal_Frame_Parameters"), [&] {
        if (!mbTop_Strip) {
            gPlace_Strip(mView());
            return;
        }
        // The strip's left edge and width, and the labels' sizes and fonts, follow the
        // window's proportional re-layout; only the slide's own values are placed here.
        const QSizeF inner = gInner_Twips(mWindow);
        const BannerRatios r =
            gBanner_Ratios(inner.width(), inner.height(), mlNominal_Width, mlNominal_Height);
        const QRectF f = gTwips_Geometry(fraMsgMinor);
        // A height under 16 counts as closed and stays at 15 unscaled. At a ratio of 0.5, an open
        // height of 510 becomes 255, while a closed strip keeps 15 instead of shrinking to 7.5.
        const double dHeight = mlMsg_Frame_Height < 16 ? 15 : r.dHeight * mlMsg_Frame_Height;
        gPlace_Control(fraMsgMinor, f.left(), r.dHeight * mlMsg_Frame_Top, f.width(), dHeight);
        // mlMsg_Top is sized separately from the labels, so both lengths bound the loop.
        // lblRemoveMsg is taken to be as long as lblMsg.
        for (size_t i = 0; i < lblMsg.size() && i < mlMsg_Top.size(); ++i) {
            mSet_Top(lblMsg[i], r.dHeight * mlMsg_Top[i]);
            mSet_Top(lblRemoveMsg[i], r.dHeight * mlMsg_Top[i]);
        }
    });
}

void DisplayBanners::mMajor_on_Bottom_Edge() {
    // isHidden tells whether the frame itself was hidden, not whether it can be seen, so the
    // banner is also placed while its window is not yet on screen.
    if (!mbMajor_On_Bottom || fraMsgMajor->isHidden())
        return;
    const QRectF f = gTwips_Geometry(fraMsgMajor);
    // With an inner height of 9000 and a frame of 990, the top lands at 8010.
    gPlace_Control(fraMsgMajor, f.left(), gInner_Twips(mWindow).height() - f.height(), f.width(), f.height());
}

void DisplayBanners::mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap(msWhere("mMsg_Major_Update_Display"), [&] {
        // The update comes first because the placement below reads the frame's visibility and
        // height as the update leaves them.
        gUpdate_Major_Banner(mView(), iMsgNumber, sMessage, bHide);
        mMajor_on_Bottom_Edge();
    });
}

void DisplayBanners::mMsg_Resize_Major_Frame() {
    gTrap(msWhere("mMsg_Resize_Major_Frame"), [&] {
        // The lower edge moves with the window's height, so the frame has to be placed on it again
        // after each resize.
        gResize_Major_Banners(mView());
        mMajor_on_Bottom_Edge();
    });
}

} // namespace ty
