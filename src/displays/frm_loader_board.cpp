/*
 * Draws the loading of one end of the bar, with weights, clock, referee circles and two kinds of
 * banner. A refresh runs in a fixed order: read the weights, work out the discs, then move the
 * disc labels, each step leaving its result in a member for the next. Strip banners move through a
 * state per slot, changed by requests and clicks and carried out step by step in gScroll, while
 * the major banners are shown or hidden at once and restacked. Positions are in twips, and a
 * resize lays out the controls first, then the banners, then the bar if it has been drawn.
 */
#include "displays/frm_loader_board.h"

#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/label_click.h"
#include "platform/twips.h"
#include "shell/banner_frames.h"
#include "shell/banner_table.h"
#include "shell/clock_rules.h"
#include "shell/error_trap.h"
#include "shell/frm_timers.h"
#include "shell/tally_master_banners.h"
#include "shell/task_banners.h"
#include "shell/window_scaling.h"

namespace ty {

namespace {

// The window's client area on the design screen.
constexpr double kDesign_Width = 11880;
// The design positions below fit these bounds. The decision frame, for instance, ends exactly at
// the corner: 7740 + 4140 = 11880 and 4665 + 1620 = 6285.
constexpr double kDesign_Height = 6285;

// Lies outside the colour range 0 to 0xFFFFFF, so it cannot be mistaken for black, which is 0.
// mLabel then sets no back colour at all.
constexpr int32_t kTransparent = -1;

// Left and top count from the parent's corner, not the window's. The parent owns the label and
// deletes it, so the members hold plain pointers.
QLabel* mLabel(QWidget* parent, const char* sName, double dLeft, double dTop, double dWidth, double dHeight,
               const char* sFamily, double dPoints, bool bBold, Qt::Alignment align, int32_t lText,
               int32_t lBack = kTransparent, const char* sCaption = "", bool bBorder = false) {
    auto* l = new QLabel(QString::fromLatin1(sCaption), parent);
    l->setObjectName(QString::fromLatin1(sName));
    l->setFont(gFont(sFamily, dPoints, bBold));
    l->setAlignment(align);
    gSet_Text_Color(l, lText);
    if (lBack != kTransparent)
        gSet_Back_Color(l, lBack);
    if (bBorder) {
        l->setFrameShape(QFrame::Box);
        l->setFrameShadow(QFrame::Plain);
        l->setLineWidth(1);
    }
    gPlace_Control(l, dLeft, dTop, dWidth, dHeight);
    return l;
}

// A piece of the bar: an opaque label, outlined when bBorder.
QLabel* mPiece(QWidget* parent, const char* sName, double dLeft, double dTop, double dWidth, double dHeight,
               int32_t lBack, bool bBorder) {
    // The font and black text matter even though the caption is empty: mLoad_BarBell writes
    // numbers on the 25 discs when there are several.
    return mLabel(parent, sName, dLeft, dTop, dWidth, dHeight, "Arial", 14.25, false, Qt::AlignCenter,
                  0x000000, lBack, "", bBorder);
}

QGroupBox* mGroup(QWidget* parent, const char* sName, const char* sCaption, double dLeft, double dTop,
                  double dWidth, double dHeight) {
    auto* g = new QGroupBox(QString::fromLatin1(sCaption), parent);
    g->setObjectName(QString::fromLatin1(sName));
    g->setFont(gFont("Arial", 14.25));
    gSet_Back_Color(g, 0x000000);
    gSet_Text_Color(g, 0xFFFFFF);
    gPlace_Control(g, dLeft, dTop, dWidth, dHeight);
    return g;
}

QFrame* mFrame(QWidget* parent, const char* sName, double dLeft, double dTop, double dWidth, double dHeight,
               int32_t lBack) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(sName));
    f->setFrameShape(QFrame::NoFrame);
    gSet_Back_Color(f, lBack);
    gPlace_Control(f, dLeft, dTop, dWidth, dHeight);
    return f;
}

// Under the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// The value must fit in 32 bits.
int32_t mlWhole(double dValue) {
    return static_cast<int32_t>(std::nearbyint(dValue));
}

// A whole number halved, the fraction dropped.
int32_t mlHalf(double dValue) {
    // Rounding comes before the halving: 345 gives 172, and 690.6 becomes 691 and then 345.
    return mlWhole(dValue) / 2;
}

// Reads the present geometry back, so top, width and height stay as the last scaling left them.
void mSet_Left(QWidget* w, double dLeft) {
    QRectF r = gTwips_Geometry(w);
    gSet_Twips_Geometry(w, QRectF(dLeft, r.top(), r.width(), r.height()));
}

void mSet_Top(QWidget* w, double dTop) {
    QRectF r = gTwips_Geometry(w);
    gSet_Twips_Geometry(w, QRectF(r.left(), dTop, r.width(), r.height()));
}

void mSet_Font_Size(QWidget* w, double dPoints) {
    QFont f = w->font();
    f.setPointSizeF(dPoints);
    w->setFont(f);
}

// Height of one strip message in unscaled twips. The labels are sized with it and gScroll opens
// and closes by it, so both must use the same value.
constexpr int32_t kMinor_Msg_Height = 510;

} // namespace

// Every control is built here, so the pointers are set before gInitialize or a resize uses them.
frmLoaderBoard::frmLoaderBoard() : SmallDisplay("frmLoaderBoard", 10) {
    setObjectName("frmLoaderBoard");
    setWindowTitle("Loader Disc Guide");
    gSet_Back_Color(this, 0x000000);
    setFont(gFont("Arial", 14.25));
    mLay_Out_Design();
}

// Creation order is stacking order among controls with the same parent, so moving a line here can
// put one control behind another.
void frmLoaderBoard::mLay_Out_Design() {
    gSet_Inner_Twips(this, QSizeF(kDesign_Width, kDesign_Height));
    mCreate_Menu_Controls();

    fraBarbell = mFrame(this, "fraBarbell", 420, 300, 6600, 2700, 0x000000);
    mReveal_From(fraBarbell);
    // Later pieces lie in front of earlier ones: the discs in front of the bar and sleeve.
    bar = mPiece(fraBarbell, "bar", 0, 1116, 4500, 168, 0xD0D0D0, false);
    // Reaches the frame's right edge by design (2400 + 4200 = 6600); mLoad_BarBell later sets the
    // width to suit the load.
    sleeve = mPiece(fraBarbell, "sleeve", 2400, 1050, 4200, 300, 0xD0D0D0, false);
    sleeve_rim = mPiece(fraBarbell, "sleeve_rim", 2400, 990, 180, 420, 0xC0C0C0, false);
    // By design each disc starts where the one before ends: 2580 + 360 = 2940 for the 20, and so
    // on to 3810 + 126 = 3936, where the collar starts. The discs from 2 down follow outside the
    // collar, from 4296. mLoad_BarBell takes the widths from these labels and sets new left edges.
    disc25.push_back(mPiece(fraBarbell, "disc25", 2580, 0, 360, 2700, 0x0000FF, true));
    disc20 = mPiece(fraBarbell, "disc20", 2940, 0, 300, 2700, 0xFF0000, true);
    disc15 = mPiece(fraBarbell, "disc15", 3240, 0, 240, 2700, 0x00FFFF, true);
    disc10 = mPiece(fraBarbell, "disc10", 3480, 0, 180, 2700, 0x00C000, true);
    disc5 = mPiece(fraBarbell, "disc5", 3660, 450, 150, 1500, 0xFFFFFF, true);
    disc2_5 = mPiece(fraBarbell, "disc2_5", 3810, 600, 126, 1200, 0x0000FF, true);
    collar = mPiece(fraBarbell, "collar", 3936, 900, 360, 600, 0x80C0FF, true);
    // Covers the outer end of the collar: 4176 + 120 and 3936 + 360 both give 4296.
    collar_spin = mPiece(fraBarbell, "collar_spin", 4176, 840, 120, 720, 0x80C0FF, true);
    disc2 = mPiece(fraBarbell, "disc2", 4296, 690, 120, 1020, 0xFF0000, true);
    disc1_5 = mPiece(fraBarbell, "disc1_5", 4416, 750, 114, 900, 0x00FFFF, true);
    disc1 = mPiece(fraBarbell, "disc1", 4530, 810, 102, 780, 0x00C000, true);
    disc0_5 = mPiece(fraBarbell, "disc0_5", 4632, 870, 90, 660, 0xFFFFFF, true);

    // Element 0 is the athlete up. The captions here are samples until mGet_Next_Weight replaces
    // or clears them.
    lblWeight[0] = mLabel(this, "lblWeight", 7800, 900, 3450, 1200, "Arial", 48, false,
                          Qt::AlignHCenter | Qt::AlignTop, 0xFFFFFF, kTransparent, "249 kg");
    // Rows lie 495 apart, at 3600, 4095, 4590 and 5085, so the last ends at 5580.
    for (size_t i = 1; i <= 4; ++i)
        lblWeight[i] =
            mLabel(this, "lblWeight", 5400, 3600 + 495.0 * double(i - 1), 1800, 495, "Arial", 20.25, false,
                   Qt::AlignHCenter | Qt::AlignTop, 0xFFFFFF, kTransparent, "250 kg");
    lblNextTitle = mLabel(this, "lblNextTitle", 1800, 3600, 3600, 495, "Arial", 14.25, false,
                          Qt::AlignRight | Qt::AlignTop, 0xFFFFFF, kTransparent, "Weights to follow:");
    // Lies within the area of the bar frame and is shown in its place when mCount_Discs gets a
    // negative load.
    lblQuestion = mLabel(this, "lblQuestion", 2700, 480, 1800, 2220, "Arial", 108, false,
                         Qt::AlignHCenter | Qt::AlignTop, 0x0000FF, kTransparent, "?");
    lblQuestion->hide();

    // Overlaps the lower left of the bar frame and must be made after it to stay in front. The bar
    // ends at 300 + 1116 + 168 = 1584, above the clock's top at 1665.
    fraClock = mGroup(this, "fraClock", "Clock", 420, 1665, 1995, 1335);
    lblClock = mLabel(fraClock, "lblClock", 60, 300, 1875, 930, "Arial", 36, true, Qt::AlignCenter, 0x000000,
                      0xFFFFFF, "1:00");
    // Shares the bottom edge of lblClock (990 + 240 = 300 + 930). It is transparent and made
    // later, so both texts can be seen.
    lblInitialClock = mLabel(fraClock, "lblInitialClock", 60, 990, 1875, 240, "Arial", 12, true,
                             Qt::AlignRight | Qt::AlignTop, 0x000000, kTransparent, "1:00");

    fraDecision = mGroup(this, "fraDecision", "Referee Decision", 7740, 4665, 4140, 1620);
    const double dCircle_Left[3] = {120, 1500, 2820};
    const double dNumber_Left[3] = {360, 1740, 3060};
    // Each number is centred on its circle: for referee 1, 120 + 600 and 360 + 360 both give 720
    // across, and 300 + 600 and 540 + 360 both give 900 down. The number is made after the circle
    // so that it lies on top.
    for (size_t i = 0; i < 3; ++i) {
        shpRef[i] = new ShapeCircle(fraDecision);
        shpRef[i]->setObjectName("shpRef");
        shpRef[i]->gSet_Fill_Color(0xFFFFFF);
        gPlace_Control(shpRef[i], dCircle_Left[i], 300, 1200, 1200);
        const std::string sNumber = std::to_string(i + 1);
        lblRefNumber[i] = mLabel(fraDecision, "lblRefNumber", dNumber_Left[i], 540, 720, 720, "Arial", 27.75,
                                 true, Qt::AlignCenter, 0x000000, kTransparent, sNumber.c_str());
    }
    fraDecision->hide();

    for (QWidget* w :
         std::initializer_list<QWidget*>{lblWeight[0], lblWeight[1], lblWeight[2], lblWeight[3], lblWeight[4],
                                         lblNextTitle, lblQuestion, fraClock, fraDecision})
        mSilence(w);
    // Reaches just the pieces that exist now; mNew_Disc25 makes the same call for 25 discs added
    // later.
    for (QObject* o : fraBarbell->children())
        if (auto* w = qobject_cast<QWidget*>(o))
            mSilence(w);

    // The banners lie over everything else.
    fraMsgMinor = mFrame(this, "fraMsgMinor", 9060, 0, 2820, 369, 0xC0FFFF);
    fraMsgMinor->hide();
    lblMsg.push_back(mLabel(fraMsgMinor, "lblMsg", 0, 0, 2820, 270, "Arial", 9, true, Qt::AlignCenter,
                            0x000000, 0xC0FFFF, "", true));
    lblRemoveMsg.push_back(mLabel(fraMsgMinor, "lblRemoveMsg", 2646, 0, 174, 255, "Arial", 9, true,
                                  Qt::AlignCenter, 0x000000, 0x00FFFF, "X", true));
    fraMsgMajor = mFrame(this, "fraMsgMajor", 0, 5595, 5400, 690, 0xC0FFFF);
    fraMsgMajor->hide();
    // Element 0 has to exist before gInitialize, because mSet_Initial_Dimensions reads its font
    // size as the base for later scaling.
    lblMsgMajor.push_back(mLabel(fraMsgMajor, "lblMsgMajor", 0, 0, 5400, 495, "Arial", 18, true,
                                 Qt::AlignCenter, 0x000000, 0xC0FFFF, "", true));
    lblRemoveMsgMajor.push_back(mLabel(fraMsgMajor, "lblRemoveMsgMajor", 5226, 0, 174, 252, "Arial", 9, true,
                                       Qt::AlignCenter, 0x000000, 0x00FFFF, "X"));
    for (QLabel* l : {lblMsg[0], lblRemoveMsg[0], lblMsgMajor[0], lblRemoveMsgMajor[0]})
        l->hide();
}

// mLoad_BarBell casts 0 to kSmall_Disc_Count - 1 to SmallDisc, so the enumerators must run without
// gaps from 0. Any value not listed above would also end at disc0_5.
QLabel* frmLoaderBoard::gSmall_Disc(SmallDisc disc) const {
    switch (disc) {
    case SmallDisc::d20:
        return disc20;
    case SmallDisc::d15:
        return disc15;
    case SmallDisc::d10:
        return disc10;
    case SmallDisc::d5:
        return disc5;
    case SmallDisc::d2_5:
        return disc2_5;
    case SmallDisc::d2:
        return disc2;
    case SmallDisc::d1_5:
        return disc1_5;
    case SmallDisc::d1:
        return disc1;
    case SmallDisc::d0_5:
        // Leaves the switch for the final return, so the function has a result on every path.
        break;
    }
    return disc0_5;
}

// Lifecycle.

void frmLoaderBoard::gInitialize() {
    // The banner lists are filled before the sizes are set, because mSet_Initial_Dimensions goes
    // over the labels the vectors hold at that moment.
    gTrap("frmLoaderBoard: gInitialize", [&] {
        mRead_Task_and_Slot();
        lblClock->setText(QString::fromStdString(gsClock_Text(giClock_Minutes, giClock_Seconds)));
        lblInitialClock->setText(
            QString::fromStdString(gsClock_Text(giClock_Set_Minutes, giClock_Set_Seconds)));
        mMsg_Numbers_Specific_to_Task();
        mSet_Initial_Dimensions();
        fraDecision->hide();
        gStop_Inactivity_Timer();
        cmdMenu->hide();
    });
}

void frmLoaderBoard::gActivate() {
    gTrap("frmLoaderBoard: gActivate", [&] { mActivate(); });
}

void frmLoaderBoard::mMsg_Numbers_Specific_to_Task() {
    gTrap("frmLoaderBoard: mMsg_Numbers_Specific_to_Task", [&] {
        // At position 0 the strip carries message 3. Elsewhere its one slot holds -1 instead of
        // being dropped, so the list still has one element.
        miMinor_Msg_Numbers = {static_cast<int16_t>(miTask_Position == 0 ? 3 : -1)};
        gMsg_Populate_Minor_Frame(fraMsgMinor, lblMsg, lblRemoveMsg, miMinor_Msg_Numbers, miMinor_Msg_State,
                                  mbMinor_Msg_Blink, mbMinor_Msg_Remove, false);
        mlMinor_Msg_Top.assign(miMinor_Msg_Numbers.size(), 0);
        // The index is captured by value, so each box goes on closing its own slot after the loop
        // has ended.
        for (size_t i = 0; i < lblRemoveMsg.size(); ++i)
            gOn_Label_Click(lblRemoveMsg[i], [this, i] { lblRemoveMsg_Click(static_cast<int>(i)); });
        // The place in this list is the label's index and also its rank on screen: a shown 16 lies
        // above a shown 15.
        miMajor_Msg_Numbers = {11, 12, 13, 14, 16, 15, 24, 25, 18};
        gMsg_Populate_Major_Frame(fraMsgMajor, lblMsgMajor, lblRemoveMsgMajor, miMajor_Msg_Numbers,
                                  mbMajor_Msg_Remove, false);
    });
}

void frmLoaderBoard::mSet_Initial_Dimensions() {
    gTrap("frmLoaderBoard: mSet_Initial_Dimensions", [&] {
        mScaling.mScale_at_Creation(this, 0, [&] {
            const double dScale_Height = std::nearbyint(gInner_Twips(this).height());
            // The top is the window's inner height, so the strip starts just below the visible
            // area and later opens upward from the bottom edge.
            gSet_Twips_Geometry(fraMsgMinor, QRectF(0, dScale_Height, 7200, 15));
            // 15 stands for a closed strip; mMsg_Translate_Nominal_Frame_Parameters does not scale
            // a height at or below it.
            mlMinor_Frame_Height = 15;
            for (size_t i = 0; i < lblMsg.size(); ++i) {
                gSet_Twips_Geometry(lblMsg[i], QRectF(0, 0, 7200, kMinor_Msg_Height));
                // The box covers the last 345 twips of the message, from 6855 to 7200.
                gSet_Twips_Geometry(lblRemoveMsg[i], QRectF(7200 - 345, 0, 345, kMinor_Msg_Height));
                lblMsg[i]->hide();
                lblRemoveMsg[i]->hide();
            }
            mlMinor_Msg_Top.assign(lblMsg.size(), 0);
            fraMsgMinor->hide();
            QRectF major = gTwips_Geometry(fraMsgMajor);
            gSet_Twips_Geometry(fraMsgMajor, QRectF(major.left(), major.top(), 10800, 990));
            for (size_t i = 0; i < lblMsgMajor.size(); ++i) {
                gSet_Twips_Geometry(lblMsgMajor[i], QRectF(0, 0, 10800, 990));
                gSet_Twips_Geometry(lblRemoveMsgMajor[i], QRectF(10800 - 345, 0, 345, 495));
                lblMsgMajor[i]->hide();
                lblRemoveMsgMajor[i]->hide();
            }
            fraMsgMajor->hide();
            // Remembered once as base sizes. Each resize scales from these and not from the
            // current font, so rounding does not build up over many resizes.
            miMajor_Font_Size = static_cast<int16_t>(mlWhole(lblMsgMajor[0]->font().pointSizeF()));
            miMajor_Remove_Font_Size =
                static_cast<int16_t>(mlWhole(lblRemoveMsgMajor[0]->font().pointSizeF()));
        });
    });
}

// Sizing.

void frmLoaderBoard::resizeEvent(QResizeEvent* event) {
    SmallDisplay::resizeEvent(event);
    mForm_Resize();
}

void frmLoaderBoard::mForm_Resize() {
    // A minimized window has no useful size to lay out for, so the last layout is kept.
    if (!mScaling.mbResize_Enabled || isMinimized())
        return;
    gTrap("frmLoaderBoard: Form_Resize", [&] {
        mScaling.mForm_Resize(this, 0.4);
        // The banner steps follow the general scaling because they set positions that depend on
        // which banners are open now.
        mMsg_Translate_Nominal_Frame_Parameters();
        mMsg_Resize_Major_Frame();
        // The re-layout puts the pieces where they were recorded; the load goes on again.
        if (mbBar_Drawn)
            mLoad_BarBell();
    });
}

// mlMinor_Frame_Height and mlMinor_Msg_Top stay in nominal units; only the controls get scaled
// values. With a nominal height of 6000 and a window of 9000, r is 1.5, so a strip of 510 becomes
// 765 high with its top at 8235.
void frmLoaderBoard::mMsg_Translate_Nominal_Frame_Parameters() {
    gTrap("frmLoaderBoard: mMsg_Translate_Nominal_Frame_Parameters", [&] {
        const double dScale_Height = gInner_Twips(this).height();
        const double r =
            mScaling.mlNominal_ScaleHeight > 0 ? dScale_Height / mScaling.mlNominal_ScaleHeight : 1.0;
        const double dHeight = mlMinor_Frame_Height <= 15 ? 15 : r * mlMinor_Frame_Height;
        QRectF strip = gTwips_Geometry(fraMsgMinor);
        gSet_Twips_Geometry(fraMsgMinor,
                            QRectF(strip.left(), dScale_Height - dHeight, strip.width(), dHeight));
        // The box is indexed with the message's index, so lblRemoveMsg must be at least as long as
        // the part of lblMsg used here.
        for (size_t i = 0; i < lblMsg.size() && i < mlMinor_Msg_Top.size(); ++i) {
            mSet_Top(lblMsg[i], r * mlMinor_Msg_Top[i]);
            mSet_Top(lblRemoveMsg[i], r * mlMinor_Msg_Top[i]);
        }
    });
}

void frmLoaderBoard::mMsg_Resize_Major_Frame() {
    gTrap("frmLoaderBoard: mMsg_Resize_Major_Frame", [&] {
        const QSizeF inner = gInner_Twips(this);
        const QSizeF outer = gOuter_Twips(this);
        // Both nominal sizes are divisors below, so nothing is done until they are known.
        if (mScaling.mlNominal_ScaleWidth <= 0 || mScaling.mlNominal_ScaleHeight <= 0)
            return;
        const double sx = inner.width() / mScaling.mlNominal_ScaleWidth;
        const double sy = inner.height() / mScaling.mlNominal_ScaleHeight;
        // The smaller factor is used for the fonts, so the text does not outgrow the label when
        // the window is stretched in one direction.
        const double f = std::min(sx, sy);
        // The major banners are drawn at half the recorded size: at scale 1 the frame is 5400 wide
        // and each label 495 high.
        const int32_t lFrame_Width = mlHalf(10800 * sx);
        const int32_t lLabel_Height = mlHalf(990 * sy);
        int k = 0;
        for (size_t i = 0; i < lblMsgMajor.size(); ++i) {
            QLabel* label = lblMsgMajor[i];
            const int32_t lTop = mlHalf(990 * sy * k);
            gSet_Twips_Geometry(label, QRectF(0, lTop, lFrame_Width, lLabel_Height));
            // The floor of 1 keeps the size positive, as Qt requires, in a very small window.
            mSet_Font_Size(label, std::max(1, mlWhole(miMajor_Font_Size * f)));
            QLabel* box = lblRemoveMsgMajor[i];
            const int32_t lBox_Width = mlHalf(345 * sx);
            gSet_Twips_Geometry(box, QRectF(lFrame_Width - lBox_Width, lTop, lBox_Width, mlHalf(495 * sy)));
            mSet_Font_Size(box, std::max(1, mlWhole(f * miMajor_Remove_Font_Size)));
            // Asks whether the label would show if its frame did. Plain visibility would be false
            // for all of them while the frame is hidden. A hidden label does not advance k, so the
            // next one takes the same top.
            if (label->isVisibleTo(fraMsgMajor))
                ++k;
        }
        // With no banner showing, the frame still keeps the height of one label.
        const int32_t lFrame_Height = mlHalf(990 * sy * std::max(k, 1));
        gSet_Twips_Geometry(fraMsgMajor,
                            QRectF(mlHalf(outer.width() - lFrame_Width),
                                   mlHalf(outer.height() - lFrame_Height), lFrame_Width, lFrame_Height));
    });
}

// Banners.

void frmLoaderBoard::gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap("frmLoaderBoard: gMsg_Update_Display", [&] {
        // A number found in the strip's list is handled there; any other number goes to the major
        // banners.
        const int i = giStrip_Slot(miMinor_Msg_Numbers, iMsgNumber);
        if (i < 0 || static_cast<size_t>(i) >= lblMsg.size()) {
            // The major banners always show the texts of their list.
            mMsg_Major_Update_Display(iMsgNumber, "", bHide);
            return;
        }
        bool bTake_Text = false;
        // Changes the slot's state and perhaps its text, but moves nothing; the movement is done
        // in gScroll once the timer runs. An empty message leaves the old text.
        if (gbStrip_Request(miMinor_Msg_State.at(static_cast<size_t>(i)), bHide, bTake_Text)) {
            if (bTake_Text && !sMessage.empty())
                lblMsg[static_cast<size_t>(i)]->setText(QString::fromLatin1(sMessage));
            gStart_Scroll_Timer();
        }
    });
}

// Walks the whole list even after a match, because showing or hiding one banner shifts those below
// it.
void frmLoaderBoard::mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap("frmLoaderBoard: mMsg_Major_Update_Display", [&] {
        double dTop = 0;
        int n = 0;
        for (size_t j = 0; j < miMajor_Msg_Numbers.size() && j < lblMsgMajor.size(); ++j) {
            QLabel* label = lblMsgMajor[j];
            QLabel* box = lblRemoveMsgMajor[j];
            if (miMajor_Msg_Numbers[j] == iMsgNumber) {
                if (bHide) {
                    label->hide();
                    box->hide();
                } else {
                    label->show();
                    box->setVisible(mbMajor_Msg_Remove[j]);
                    if (mbMajor_Msg_Remove[j])
                        box->raise();
                    if (!sMessage.empty())
                        label->setText(QString::fromLatin1(sMessage));
                    // The new colour is worked out from the label's present one, so it can differ
                    // at each showing. The box takes the same colour to match its banner.
                    if (iMsgNumber == 18) {
                        const int32_t lColor = glChange_Banner_Color(iMsgNumber, glBack_Color(label));
                        gSet_Back_Color(label, lColor);
                        gSet_Back_Color(box, lColor);
                    }
                }
            }
            // Closes the gaps: with labels 495 high and the second of three hidden, the third
            // moves to top 495.
            if (label->isVisibleTo(fraMsgMajor)) {
                mSet_Top(label, dTop);
                mSet_Top(box, dTop);
                dTop += std::nearbyint(gTwips_Geometry(label).height());
                ++n;
            }
        }
        if (n > 0) {
            // Relies on all major labels having one height, which both sizing methods ensure. Two
            // labels of 495 in a window 6285 high give a frame of 990 with its top at 5295.
            const double dHeight = n * gTwips_Geometry(lblMsgMajor[0]).height();
            QRectF frame = gTwips_Geometry(fraMsgMajor);
            gSet_Twips_Geometry(fraMsgMajor, QRectF(frame.left(), gInner_Twips(this).height() - dHeight,
                                                    frame.width(), dHeight));
            fraMsgMajor->show();
        } else {
            fraMsgMajor->hide();
        }
    });
}

// One step of the strip's movement: state 1 opens a slot, -1 closes it and 0 is closed. bBlink is
// set here but not cleared, so a true value from the caller survives.
void frmLoaderBoard::gScroll(bool& bMovement, bool& bBlink) {
    gTrap("frmLoaderBoard: gScroll", [&] {
        bool bShowing = false;
        for (size_t i = 0; i < miMinor_Msg_Numbers.size() && i < lblMsg.size(); ++i) {
            const int16_t iSlot = static_cast<int16_t>(i);
            if (miMinor_Msg_State[i] == 1) {
                fraMsgMinor->show();
                gMsg_Open_Upward(mlMinor_Frame_Height, mlMinor_Msg_Top, kMinor_Msg_Height, iSlot,
                                 miMinor_Msg_State[i], bMovement);
                lblMsg[i]->show();
                lblRemoveMsg[i]->setVisible(mbMinor_Msg_Remove[i]);
                mMsg_Translate_Nominal_Frame_Parameters();
            } else if (miMinor_Msg_State[i] == -1) {
                // The box goes before the closing starts, while the message stays until the state
                // reaches 0.
                lblRemoveMsg[i]->hide();
                gMsg_Close_Downward(mlMinor_Frame_Height, mlMinor_Msg_Top, kMinor_Msg_Height, iSlot,
                                    miMinor_Msg_State[i], bMovement);
                if (miMinor_Msg_State[i] == 0)
                    lblMsg[i]->hide();
                mMsg_Translate_Nominal_Frame_Parameters();
            }
            // Tested after the step, so a slot that has just finished closing no longer keeps the
            // strip visible.
            if (miMinor_Msg_State[i] != 0) {
                bShowing = true;
                if (mbMinor_Msg_Blink[i])
                    bBlink = true;
            }
        }
        fraMsgMinor->setVisible(bShowing);
    });
}

void frmLoaderBoard::gBlink(bool bTurn_Off) {
    gTrap("frmLoaderBoard: gBlink", [&] {
        if (gTwips_Geometry(fraMsgMinor).height() <= 0)
            return;
        for (size_t i = 0; i < mbMinor_Msg_Blink.size() && i < lblMsg.size(); ++i)
            if (mbMinor_Msg_Blink[i])
                gSet_Text_Color(lblMsg[i], bTurn_Off ? glBack_Color(lblMsg[i]) : 0x000000);
    });
}

// Works on the slot's state and touches no label; gScroll hides the message when its closing is
// complete.
void frmLoaderBoard::lblRemoveMsg_Click(int iIndex) {
    gClose_Strip_Slot(miMinor_Msg_State, iIndex);
}

// Decisions.

void frmLoaderBoard::gUpdate_Referee_Decision_Lights() {
    gTrap("frmLoaderBoard: gUpdate_Referee_Decision_Lights",
          [&] { mPaint_Decision_Circles(shpRef, fraDecision); });
}

void frmLoaderBoard::gTurn_Off_Referee_Decision_Lights() {
    fraDecision->hide();
}

bool frmLoaderBoard::mbExecute_Own_Selection(const std::string& sSelection) {
    // Returning false tells the caller that the selection is not one of this board's own.
    if (sSelection != "Show Referee Numbers" && sSelection != "Hide Referee Numbers")
        return false;
    mShow_Referee_Numbers(sSelection == "Show Referee Numbers");
    // The header overrides this with an empty body, so the choice is not stored and lasts as long
    // as the window's labels do.
    gWrite_Color_File();
    return true;
}

void frmLoaderBoard::mShow_Referee_Numbers(bool bShow) {
    gTrap("frmLoaderBoard: mShow_Referee_Numbers", [&] {
        for (QLabel* l : lblRefNumber)
            l->setVisible(bShow);
    });
}

// The plates.

void frmLoaderBoard::gCopy_Current_to_LBD() {
    gTrap("frmLoaderBoard: gCopy_Current_to_LBD", [&] {
        // The order is fixed: the first step leaves the weight in miBarbell_Weight, the second
        // turns it into mDiscs and the third draws mDiscs.
        mGet_Next_Weight();
        mCount_Discs();
        mLoad_BarBell();
    });
}

void frmLoaderBoard::mGet_Next_Weight() {
    gTrap("frmLoaderBoard: mGet_Next_Weight", [&] {
        // Counts down so that element 0 comes last and miBarbell_Weight ends as the weight of the
        // athlete up. The decrement inside the test lets the unsigned index stop after 0.
        for (size_t i = lblWeight.size(); i-- > 0;) {
            // With three athletes left, rows 3 and 4 are emptied and do not keep old weights.
            if (i >= gCURRENT.size()) {
                lblWeight[i]->clear();
                continue;
            }
            miBarbell_Weight = giLoader_Weight(gCURRENT[i], giCompetition_Status);
            lblWeight[i]->setText(QString::fromStdString(gsLoader_Weight_Caption(miBarbell_Weight)));
        }
    });
}

void frmLoaderBoard::mCount_Discs() {
    gTrap("frmLoaderBoard: mCount_Discs", [&] {
        // Element 0 is read next. With an empty group miBarbell_Weight would also still hold the
        // weight from an earlier refresh.
        if (gCURRENT.empty())
            throw EngineError{9, "Subscript out of range"};
        const int16_t n = giPlate_Load(miBarbell_Weight, gCURRENT[0].sngMinimum_Weight);
        // A negative load means there are no plates to draw, so the question mark replaces the
        // bar; at 0 or more the bar returns.
        fraBarbell->setVisible(n >= 0);
        lblQuestion->setVisible(n < 0);
        mDiscs = gCount_Discs(n);
    });
}

QLabel* frmLoaderBoard::mNew_Disc25() {
    // Uses the first 25 disc as the pattern, which is why mLoad_BarBell does not let the vector
    // become empty.
    QLabel* l = gNew_Label_Element(disc25.front());
    mSilence(l);
    return l;
}

void frmLoaderBoard::mLoad_BarBell() {
    gTrap("frmLoaderBoard: mLoad_BarBell", [&] {
        // Measures are taken from the controls as they are now, so the layout comes out in the
        // window's current scale and the method can run again after each resize.
        BarbellMeasures m;
        const QRectF rBar = gTwips_Geometry(bar);
        const QRectF rRim = gTwips_Geometry(sleeve_rim);
        m.dBar_Left = rBar.left();
        m.dBar_Width = rBar.width();
        m.dSleeve_Left = gTwips_Geometry(sleeve).left();
        m.dRim_Left = rRim.left();
        m.dRim_Width = rRim.width();
        m.dDisc25_Width = gTwips_Geometry(disc25.front()).width();
        for (size_t k = 0; k < kSmall_Disc_Count; ++k)
            m.dDisc_Width[k] = gTwips_Geometry(gSmall_Disc(static_cast<SmallDisc>(k))).width();
        m.dCollar_Width = gTwips_Geometry(collar).width();
        m.dSpin_Width = gTwips_Geometry(collar_spin).width();

        const size_t iRemembered = disc25.size();
        // At least one label is kept, as the pattern for new ones and as the source of the width.
        // For 0 discs it stays in the vector and is hidden below.
        const size_t iWanted = static_cast<size_t>(std::max<int16_t>(mDiscs.miDiscs_25, 1));
        while (disc25.size() > iWanted) {
            // Deleting a widget also takes it out of its parent, so the frame keeps no pointer to
            // it.
            delete disc25.back();
            disc25.pop_back();
        }
        while (disc25.size() < iWanted)
            disc25.push_back(mNew_Disc25());

        const BarbellLayout layout = gLay_Out_Barbell(m, mDiscs);
        if (mDiscs.miDiscs_25 == 0)
            disc25.front()->hide();
        // The layout must not give more positions than there are labels, since its index is used
        // directly on disc25.
        for (size_t i = 0; i < layout.dDisc25_Left.size(); ++i) {
            QLabel* l = disc25[i];
            l->show();
            // A single disc carries no number; three discs show 1, 2 and 3.
            l->setText(mDiscs.miDiscs_25 == 1 ? QString() : QString::number(i + 1));
            mSet_Left(l, layout.dDisc25_Left[i]);
            // Raised in turn, so a label made just now lies in front of the bar and sleeve like
            // the designed ones.
            l->raise();
        }
        for (size_t k = 0; k < kSmall_Disc_Count; ++k) {
            QLabel* l = gSmall_Disc(static_cast<SmallDisc>(k));
            // A disc not in use is hidden and keeps its old position, which does no harm because
            // it is moved before it is shown in a later load.
            l->setVisible(layout.bDisc_Shown[k]);
            if (layout.bDisc_Shown[k])
                mSet_Left(l, layout.dDisc_Left[k]);
        }
        mSet_Left(collar, layout.dCollar_Left);
        mSet_Left(collar_spin, layout.dSpin_Left);
        const QRectF rSleeve = gTwips_Geometry(sleeve);
        gSet_Twips_Geometry(sleeve,
                            QRectF(rSleeve.left(), rSleeve.top(), layout.dSleeve_Width, rSleeve.height()));
        mbBar_Drawn = true;
        // Later resizes lay out the set of discs there is now.
        if (disc25.size() != iRemembered)
            mScaling.mSave(this);
    });
}

} // namespace ty
