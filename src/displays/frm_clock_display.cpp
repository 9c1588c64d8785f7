/*
 * Shows the time left in digits that fill the window, with the set time in a corner and a frame of
 * decision circles that can appear over them. The constructor builds the controls once;
 * gInitialize then loads the shared clock values, the banner lists and the colours for the task
 * slot, and gActivate brings the window up. Two members hold the background and text colours. They
 * travel to and from the colour file as a pair, are exchanged with the colour dialog through the
 * shared glColor_ variables, and reach the controls in gSet_Display_Colors.
 */
#include "displays/frm_clock_display.h"

#include <vector>

#include "attempt_boards/board_color_file.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/drawing_frozen.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "shell/clock_rules.h"
#include "shell/color_exchange.h"
#include "shell/error_trap.h"
#include "shell/frm_color_adjust.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"

namespace ty {

namespace {

// The window's client area on the design screen.
constexpr double kDesign_Width = 14700;
constexpr double kDesign_Height = 9045;

// The order is the stacking order of the banners, so 16 belongs between 14 and 15; sorting the
// list would change the stack.
const std::vector<int16_t> kMajor_Msg_Numbers{11, 12, 13, 14, 16, 15, 24, 25};

// Positions and sizes are design twips relative to the parent, which for the referee numbers is
// the frame and not the window.
QLabel* mLabel(QWidget* parent, const char* sName, double dLeft, double dTop, double dWidth, double dHeight,
               const QFont& font, Qt::Alignment align, const char* sCaption = "") {
    auto* l = new QLabel(QString::fromLatin1(sCaption), parent);
    l->setObjectName(QString::fromLatin1(sName));
    l->setFont(font);
    l->setAlignment(align);
    gPlace_Control(l, dLeft, dTop, dWidth, dHeight);
    return l;
}

} // namespace

frmClockDisplay::frmClockDisplay()
    // The clock keeps at least three tenths of the screen each way, not the four of the other
    // task windows.
    : BannerDisplay("frmClockDisplay", 8, 0.3) {
    setObjectName("frmClockDisplay");
    setWindowTitle("Competition Clock");
    gSet_Back_Color(this, 0xFFFFFF);
    mLay_Out_Design();
}

void frmClockDisplay::mLay_Out_Design() {
    gSet_Inner_Twips(this, QSizeF(kDesign_Width, kDesign_Height));
    lblClock =
        mLabel(this, "lblClock", 0, 0, 14700, 9000, gFont("Arial Narrow", 350.25), Qt::AlignCenter, "1:00");
    gSet_Back_Color(lblClock, 0xFFFFFF);
    mReveal_From(lblClock);
    lblInitialClock = mLabel(this, "lblInitialClock", 13400, 8500, 1005, 300, gFont("Arial", 14.25),
                             Qt::AlignRight | Qt::AlignTop, "1:00");
    gSet_Back_Color(lblInitialClock, 0xFFFFFF);
    mSilence(lblInitialClock);

    // Made after the clock label, so the frame lies over the digits when it is shown.
    fraDecision = new QGroupBox("Referee Decision", this);
    fraDecision->setObjectName("fraDecision");
    fraDecision->setFont(gFont("Arial", 27.75, true));
    gSet_Back_Color(fraDecision, 0x000000);
    gSet_Text_Color(fraDecision, 0xFFFFFF);
    gPlace_Control(fraDecision, 2695, 5280, 9315, 3645);
    mSilence(fraDecision);
    // Each circle is 2700 wide and each number 1620, and the lefts put them on a common centre:
    // 270 + 1350 and 810 + 810 both give 1620. Changing one array or size means changing the
    // other.
    const double dCircle_Left[3] = {270, 3375, 6345};
    const double dNumber_Left[3] = {810, 3915, 6885};
    const double dNumber_Top[3] = {1215, 1215, 1200};
    for (size_t i = 0; i < 3; ++i) {
        // The circle has to be made before its number, because a later sibling is drawn on top.
        shpRef[i] = new ShapeCircle(fraDecision);
        shpRef[i]->setObjectName("shpRef");
        shpRef[i]->gSet_Fill_Color(0xFFFFFF);
        gPlace_Control(shpRef[i], dCircle_Left[i], 675, 2700, 2700);
        const std::string sNumber = std::to_string(i + 1);
        lblRefNumber[i] = mLabel(fraDecision, "lblRefNumber", dNumber_Left[i], dNumber_Top[i], 1620, 1620,
                                 gFont("Arial", 63.75, true), Qt::AlignCenter, sNumber.c_str());
        gSet_Text_Color(lblRefNumber[i], 0x000000);
    }
    fraDecision->hide();

    mCreate_Menu_Controls();
    mBanners.gCreate_Panels();
}

std::string frmClockDisplay::gsColor_File_Path() const {
    return gsBoard_Color_File_Path(gsData_Folder, "CLK", miTask_Position);
}

// Lifecycle.

void frmClockDisplay::gInitialize() {
    // The task slot is read first because the banner lists are chosen by miTask_Position, which
    // also goes into the colour file's path.
    gTrap("frmClockDisplay: gInitialize", [&] {
        mRead_Task_and_Slot();
        lblClock->setText(QString::fromStdString(gsClock_Text(giClock_Minutes, giClock_Seconds)));
        lblInitialClock->setText(
            QString::fromStdString(gsClock_Text(giClock_Set_Minutes, giClock_Set_Seconds)));
        mBanners.mMsg_Numbers_Specific_to_Task(miTask_Position, kMajor_Msg_Numbers);
        mSet_Initial_Dimensions();
        mSet_Initial_Colors("frmClockDisplay");
        // A frame left open by an earlier reveal must not appear when the window is initialized
        // again.
        fraDecision->hide();
        gStop_Inactivity_Timer();
        cmdMenu->hide();
    });
}

void frmClockDisplay::gActivate() {
    gTrap("frmClockDisplay: gActivate", [&] {
        mActivate();
        // Centres the window on its first activation only, so later ones leave it where it was
        // moved to. The flag is set last: if an earlier step throws, the next activation centres
        // it.
        if (!mbShown_Before) {
            gCentre_on_Screen(this);
            mbShown_Before = true;
        }
    });
}

// Decisions.

void frmClockDisplay::gUpdate_Referee_Decision_Lights() {
    gTrap("frmClockDisplay: gUpdate_Referee_Decision_Lights",
          [&] { mPaint_Decision_Circles(shpRef, fraDecision); });
}

// Colours.

void frmClockDisplay::gSet_Color_Variables_to_Default_Values(bool) {
    // Both colour sets are the same here, so the argument has no name. Only the window is painted
    // at once; the two labels change with the next gSet_Display_Colors.
    gTrap("frmClockDisplay: gSet_Color_Variables_to_Default_Values", [&] {
        gSet_Back_Color(this, 0xFFFFFF);
        mlBackground_Color = 0xFFFFFF;
        mlText_Color = 0x000000;
    });
}

void frmClockDisplay::gSet_Display_Colors() {
    // Lives until the method returns, so the window and both labels change in one repaint and not
    // one after another.
    DrawingFrozen frozen(this);
    gTrap("frmClockDisplay: gSet_Display_Colors", [&] {
        gSet_Back_Color(this, mlBackground_Color);
        gSet_Back_Color(lblClock, mlBackground_Color);
        gSet_Back_Color(lblInitialClock, mlBackground_Color);
        gSet_Text_Color(lblClock, mlText_Color);
        gSet_Text_Color(lblInitialClock, mlText_Color);
    });
}

void frmClockDisplay::mRead_Color_File() {
    // Starts with the present colours, so an entry the reader leaves alone keeps its value. The
    // order, background then text, must match gWrite_Color_File, or the two colours would swap on
    // the next load.
    std::vector<int32_t> lColors{mlBackground_Color, mlText_Color};
    gRead_Board_Color_File("frmClockDisplay", gsColor_File_Path(), lColors);
    mlBackground_Color = lColors[0];
    mlText_Color = lColors[1];
}

void frmClockDisplay::gWrite_Color_File() {
    gbWrite_Board_Color_File("frmClockDisplay", gsColor_File_Path(), {mlBackground_Color, mlText_Color});
}

void frmClockDisplay::mRemove_Color_File() {
    gRemove_Board_Color_File("frmClockDisplay", gsColor_File_Path());
}

void frmClockDisplay::mActivate_ColorAdjust_Form() {
    gTrap("frmClockDisplay: mActivate_ColorAdjust_Form", [&] {
        // The empty entry at index 0 lets element number 1 stand for "Clock".
        gsColor_Element_Names = {std::string(), "Clock"};
        giColor_Element = 1;
        // Fills the shared colour variables for element 1, so it must run before the dialog is
        // activated.
        gSelect_Control_for_Color_Adjustment();
        gfrmColorAdjust().gActivate(this);
    });
}

// Copies the window's colours and their defaults into the shared variables. With another element
// number those variables stay as they are.
void frmClockDisplay::gSelect_Control_for_Color_Adjustment() {
    gTrap("frmClockDisplay: gSelect_Control_for_Color_Adjustment", [&] {
        if (giColor_Element != 1)
            return;
        glColor_Text = mlText_Color;
        glColor_Text_Default = 0x000000;
        glColor_Background = mlBackground_Color;
        glColor_Background_Default = 0xFFFFFF;
    });
}

// The way back from the dialog: takes the shared colours into the members and repaints. Nothing is
// saved here; that is left to gWrite_Color_File.
void frmClockDisplay::gUpdate_Control_Color() {
    gTrap("frmClockDisplay: gUpdate_Control_Color", [&] {
        if (giColor_Element == 1) {
            mlText_Color = glColor_Text;
            mlBackground_Color = glColor_Background;
        }
        gSet_Display_Colors();
    });
}

// Menu.

void frmClockDisplay::mAdd_Last_Menu_Items(frmMenu& menu) {
    menu.gAdd_Button("Adjust Window Colors", 0x00A5FF);
}

bool frmClockDisplay::mbExecute_Own_Selection(const std::string& sSelection) {
    // The text must equal the caption given in mAdd_Last_Menu_Items exactly. The result false
    // tells the caller that the selection was not handled here.
    if (sSelection != "Adjust Window Colors")
        return false;
    mActivate_ColorAdjust_Form();
    return true;
}

} // namespace ty
