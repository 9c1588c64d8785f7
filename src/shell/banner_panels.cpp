/*
 * Builds a window's two banner panels and passes each request to the shared banner routines
 * through a BannerView put together for that call. gCreate_Panels has to run first, because the
 * other methods use its frames and element 0 of each label list. The number lists and the starting
 * geometry follow, and after that updates, scrolling and resizing work on the state kept in mMsg.
 * An update is offered to the strip first and reaches the major stack only when the strip does not
 * take it.
 */
#include "shell/banner_panels.h"

#include <QVariant>
#include <cmath>

#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "shell/banner_table.h"
#include "shell/error_trap.h"
#include "shell/tally_master_banners.h"
#include "shell/task_banners.h"

namespace ty {

namespace {

// The frame is the Qt parent and so deletes the label with itself. Filling is switched on because
// a plain label otherwise lets its parent's background show through. The label starts hidden and
// stays so until a request shows it.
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

// nearbyint follows the current rounding mode, by default halves to the even number: 12.5 gives 12
// and 13.5 gives 14. A font set in pixels has no point size, and Qt then reports -1.
int16_t miRounded_Points(const QWidget* w) {
    return static_cast<int16_t>(std::nearbyint(w->font().pointSizeF()));
}

} // namespace

// The two nominal sizes are kept as references, not copies, so the caller's variables must outlive
// this object; a later change to them is seen without another call.
BannerPanels::BannerPanels(QWidget* window, std::string sWindow, const int32_t& lNominal_Width,
                           const int32_t& lNominal_Height, BannerPanelsLayout layout)
    : mWindow(window), msWindow(std::move(sWindow)), mlNominal_Width(lNominal_Width),
      mlNominal_Height(lNominal_Height), mLayout(layout) {}

// Only the mode changes here: a stack already shown stays where it is until the next major
// request. Either argument also replaces a Bottom_Edge setting.
void BannerPanels::gSet_Major_Update_At_Top(bool bAt_Top) {
    mLayout.eMajor = bAt_Top ? BannerPanelsLayout::Major::Top_On_Update : BannerPanelsLayout::Major::Centred;
}

std::string BannerPanels::msWhere(const char* sProcedure) const {
    return msWindow + ": " + sProcedure;
}

void BannerPanels::gCreate_Panels() {
    fraMsgMinor = mNew_Frame(mWindow, "fraMsgMinor");
    // A closed strip is 15 twips high, so the frame clips the 510-twip labels inside it.
    gPlace_Control(fraMsgMinor, 0, 0, 7200, 15);
    lblMsg = {mNew_Banner_Label(fraMsgMinor, "lblMsg", 18, "")};
    gPlace_Control(lblMsg[0], 0, 0, 7200, 510);
    lblRemoveMsg = {mNew_Banner_Label(fraMsgMinor, "lblRemoveMsg", 18, "X")};
    gSet_Back_Color(lblRemoveMsg[0], 0x00FFFF);
    // The close box ends flush with the caption's right edge: 6855 + 345 = 7200, and in the major
    // panel 10455 + 345 = 10800. It is created after the caption, so it lies on top of it.
    gPlace_Control(lblRemoveMsg[0], 6855, 0, 345, 510);
    fraMsgMajor = mNew_Frame(mWindow, "fraMsgMajor");
    gPlace_Control(fraMsgMajor, 0, 0, 10800, 990);
    lblMsgMajor = {mNew_Banner_Label(fraMsgMajor, "lblMsgMajor", 36, "")};
    gPlace_Control(lblMsgMajor[0], 0, 0, 10800, 990);
    lblRemoveMsgMajor = {mNew_Banner_Label(fraMsgMajor, "lblRemoveMsgMajor", 18, "X")};
    gSet_Back_Color(lblRemoveMsgMajor[0], 0x00FFFF);
    gPlace_Control(lblRemoveMsgMajor[0], 10455, 0, 345, 495);
}

void BannerPanels::mMsg_Numbers_Specific_to_Task(int16_t iTask_Position,
                                                 const std::vector<int16_t>& miMajor_Numbers) {
    gTrap(msWhere("mMsg_Numbers_Specific_to_Task"), [&] {
        gPopulate_Banners(mView(), {static_cast<int16_t>(iTask_Position == 0 ? 3 : -1)}, miMajor_Numbers,
                          false);
        // Both handlers capture this, so the object must stay at its address for as long as the
        // boxes can be clicked.
        gConnect_Close_Boxes(
            mView(), [this](int i) { lblRemoveMsg_Click(i); }, [this](int j) { lblRemoveMsgMajor_Click(j); });
    });
}

void BannerPanels::mSet_Initial_Dimensions() {
    gTrap(msWhere("mSet_Initial_Dimensions"), [&] {
        const QSizeF inner = gInner_Twips(mWindow);
        const double dLeft = (inner.width() - 7200) / 2;
        // A bottom strip starts just below the visible area, at top = inner height. A top strip
        // starts at 0 with its labels a full line above the frame, at -510. With an inner width of
        // 12000 the strip's left is 2400 and the major frame's is 600.
        const double dTop = mLayout.bTop_Strip ? 0 : inner.height();
        gPlace_Control(fraMsgMinor, dLeft, dTop, 7200, 15);
        const double dLabel_Top = mLayout.bTop_Strip ? -510 : 0;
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
        // The sliding steps start from these values, so they have to match the geometry just
        // placed.
        mMsg.mlMsg_Frame_Height = 15;
        mMsg.mlMsg_Frame_Left = static_cast<int32_t>(std::lround(dLeft));
        // Each slot needs an entry, since the step routines refuse an index beyond this list. All
        // tops are equal because closed slots take no height.
        mMsg.mlMsg_Top.assign(lblMsg.size(), static_cast<int32_t>(dLabel_Top));
        // Element 0 stands for its whole list, so none of the four lists may be empty here.
        mMsg.miMsg_Font_Size = miRounded_Points(lblMsg[0]);
        mMsg.miMsg_X_Font_Size = miRounded_Points(lblRemoveMsg[0]);
        mMsg.miMsgMajor_Font_Size = miRounded_Points(lblMsgMajor[0]);
        mMsg.miMsgMajor_X_Font_Size = miRounded_Points(lblRemoveMsgMajor[0]);
    });
}

BannerView BannerPanels::mView() {
    return BannerView{mWindow,           fraMsgMinor,       lblMsg, lblRemoveMsg,    fraMsgMajor,
                      lblMsgMajor,       lblRemoveMsgMajor, mMsg,   mlNominal_Width, mlNominal_Height,
                      mLayout.bTop_Strip};
}

void BannerPanels::gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap(msWhere("gMsg_Update_Display"), [&] {
        if (!gbStrip_Banner_Update(mView(), iMsgNumber, sMessage, bHide))
            mMsg_Major_Update_Display(iMsgNumber, sMessage, bHide);
    });
}

void BannerPanels::gScroll(bool& bMovement, bool& bBlink) {
    gTrap(msWhere("gScroll"), [&] { gScroll_Strip(mView(), bMovement, bBlink); });
}

void BannerPanels::gBlink(bool bTurn_Off) {
    gTrap(msWhere("gBlink"), [&] { gBlink_Strip(mView(), bTurn_Off); });
}

// Only the state list is handed over; no geometry is touched here, and the sliding itself is left
// to gScroll.
void BannerPanels::lblRemoveMsg_Click(int iIndex) {
    gClose_Strip_Slot(mMsg.miMsg_State, iIndex);
}

// Turns the box's index into its message number and hides that banner: with the list 13, 17 a
// click on box 1 hides 17. An index outside the list is ignored.
void BannerPanels::lblRemoveMsgMajor_Click(int iIndex) {
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= mMsg.miMsgMajor_Numbers.size())
        return;
    mMsg_Major_Update_Display(mMsg.miMsgMajor_Numbers[static_cast<size_t>(iIndex)], std::string(), true);
}

void BannerPanels::mMsg_Translate_Nominal_Frame_Parameters() {
    gTrap(msWhere("mMsg_Translate_Nominal_Frame_Parameters"), [&] { gPlace_Strip(mView()); });
}

// Moves the frame vertically only. With an inner height of 9000 and a stack of 990, Bottom_Edge
// gives top 8010. Centred changes nothing, and isHidden looks at the frame's own flag, so the
// stack is also placed while the window itself is not yet on screen.
void BannerPanels::mMajor_on_Edge(bool bUpdate) {
    if (fraMsgMajor->isHidden())
        return;
    const QRectF f = gTwips_Geometry(fraMsgMajor);
    if (mLayout.eMajor == BannerPanelsLayout::Major::Bottom_Edge)
        gPlace_Control(fraMsgMajor, f.left(), gInner_Twips(mWindow).height() - f.height(), f.width(),
                       f.height());
    else if (mLayout.eMajor == BannerPanelsLayout::Major::Top_On_Update && bUpdate)
        gPlace_Control(fraMsgMajor, f.left(), 0, f.width(), f.height());
}

void BannerPanels::mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap(msWhere("mMsg_Major_Update_Display"), [&] {
        gUpdate_Major_Banner(mView(), iMsgNumber, mLayout.bMajor_Takes_Text ? sMessage : std::string(),
                             bHide);
        // Runs last because it reads the frame's hidden flag and height, which must be those left
        // by the update.
        mMajor_on_Edge(true);
    });
}

void BannerPanels::mMsg_Resize_Major_Frame() {
    gTrap(msWhere("mMsg_Resize_Major_Frame"), [&] {
        gResize_Major_Banners(mView());
        // With false, a Top_On_Update stack keeps the place the resize gave it.
        mMajor_on_Edge(false);
    });
}

} // namespace ty
