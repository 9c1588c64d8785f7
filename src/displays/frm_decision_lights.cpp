/*
 * Shows the three referees' decisions as two rows of lamps, red above white, of which at most one
 * per referee is lit. All the lamps are made hidden in the constructor, and
 * gUpdate_Referee_Decision_Lights shows them from the shared decision values. The optional referee
 * numbers have no flag in this code: the lamps' own text is the state, set by
 * mShow_Referee_Numbers and read back when the option is saved. gInitialize therefore clears the
 * lamps and numbers first and then applies the saved option.
 */
#include "displays/frm_decision_lights.h"

#include <vector>

#include "attempt_boards/board_color_file.h"
#include "displays/referee_numbers_file.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "shell/clock_rules.h"
#include "shell/error_trap.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"

namespace ty {

namespace {

// The window's client area on the design screen.
constexpr double kDesign_Width = 15990;
// The lamps fill this area exactly: 10680 + 5310 gives the width of 15990, and 5490 + 5460 the
// height of 10950. The gaps between them are 30 twips each way.
constexpr double kDesign_Height = 10950;

// The system colours the board was designed with, as fixed colours: the window takes the
// title-bar text colour, the white lamps the button face, the numbers the button text.
constexpr int32_t kTitle_Bar_Text = 0x000000;
// Colour values carry red in the lowest byte, which is why 0x0000FF further down is the red of the
// lamps.
constexpr int32_t kButton_Face = 0xF0F0F0;
constexpr int32_t kButton_Text = 0x000000;

// Listed in stacking order, not by number.
const std::vector<int16_t> kMajor_Msg_Numbers{11, 12, 13, 14, 16, 15, 24, 25};

// The text sits at the top centre of the lamp, where the referee number appears when it is
// switched on. The lamp starts hidden, so a new board is dark.
QLabel* mLamp(QWidget* parent, const char* sName, double dLeft, double dTop, int32_t lBack, bool bBorder) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(sName));
    l->setFont(gFont("Times New Roman", 120));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    gSet_Back_Color(l, lBack);
    gSet_Text_Color(l, kButton_Text);
    if (bBorder) {
        l->setFrameShape(QFrame::Box);
        l->setFrameShadow(QFrame::Plain);
        l->setLineWidth(1);
    }
    gPlace_Control(l, dLeft, dTop, 5310, 5460);
    l->hide();
    return l;
}

// Gives the label no place or size, as it only carries text.
QLabel* mHidden_Label(QWidget* parent, const char* sName) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(sName));
    l->hide();
    return l;
}

} // namespace

frmLights::frmLights() : BannerDisplay("frmlights", 9, 0.4) {
    setObjectName("frmLights");
    setWindowTitle("Decision Lights");
    gSet_Back_Color(this, kTitle_Bar_Text);
    mLay_Out_Design();
}

void frmLights::mLay_Out_Design() {
    gSet_Inner_Twips(this, QSizeF(kDesign_Width, kDesign_Height));
    const double dLeft[3] = {0, 5340, 10680};
    // In the red row only the middle lamp gets a border; in the white row all three do.
    for (size_t i = 0; i < 3; ++i)
        lblRed[i] = mLamp(this, "lblRed", dLeft[i], 0, 0x0000FF, i == 1);
    for (size_t i = 0; i < 3; ++i)
        lblWhite[i] = mLamp(this, "lblWhite", dLeft[i], 5490, kButton_Face, true);
    // Only the first red lamp, under the Menu button, brings the button up; the other lamps
    // take the pointer without a word.
    mReveal_From(lblRed[0]);
    for (QLabel* l : {lblRed[1], lblRed[2], lblWhite[0], lblWhite[1], lblWhite[2]})
        mSilence(l);
    lblClock = mHidden_Label(this, "lblClock");
    lblInitialClock = mHidden_Label(this, "lblInitialClock");
    mCreate_Menu_Controls();
    mBanners.gCreate_Panels();
}

std::string frmLights::gsColor_File_Path() const {
    return gsBoard_Color_File_Path(gsData_Folder, "DLB", miTask_Position);
}

// Lifecycle.

void frmLights::gInitialize() {
    gTrap("frmlights: gInitialize", [&] {
        mRead_Task_and_Slot();
        lblClock->setText(QString::fromStdString(gsClock_Text(giClock_Minutes, giClock_Seconds)));
        lblInitialClock->setText(
            QString::fromStdString(gsClock_Text(giClock_Set_Minutes, giClock_Set_Seconds)));
        // Blanks the referee numbers, so it must come before mRead_Color_File; the other way round
        // it would wipe out the option just read.
        mSet_Task_Specific_Features();
        mBanners.mMsg_Numbers_Specific_to_Task(miTask_Position, kMajor_Msg_Numbers);
        mSet_Initial_Dimensions();
        mRead_Color_File();
        gStop_Inactivity_Timer();
        mbMenu_Button_Shown = false;
    });
}

void frmLights::gActivate() {
    gTrap("frmlights: gActivate", [&] { mActivate(); });
}

void frmLights::mSet_Task_Specific_Features() {
    gTrap("frmlights: mSet_Task_Specific_Features", [&] {
        gHide_Lights();
        mShow_Referee_Numbers(false);
    });
}

// The lamps.

void frmLights::gHide_Lights() {
    gTrap("frmlights: gHide_Lights", [&] {
        for (size_t i = 0; i < 3; ++i) {
            lblRed[i]->hide();
            lblWhite[i]->hide();
        }
    });
}

void frmLights::gUpdate_Referee_Decision_Lights() {
    gTrap("frmlights: gUpdate_Referee_Decision_Lights", [&] {
        // Starts from a dark board, so with the decision lights off the early return leaves no
        // lamp from the previous attempt showing.
        gHide_Lights();
        if (!gbDecision_Lights_On)
            return;
        for (size_t i = 0; i < 3; ++i) {
            // Decision 1 lights white, 2 lights red, and another value leaves both dark: for 1, 2,
            // 0 the board shows white, red and nothing.
            lblWhite[i]->setVisible(giReferee_Decision[i] == 1);
            lblRed[i]->setVisible(giReferee_Decision[i] == 2);
        }
    });
}

// Writes the number into both lamps of a referee, so it shows whichever is lit. Hidden lamps keep
// their text too, which gWrite_Color_File relies on.
void frmLights::mShow_Referee_Numbers(bool bShow) {
    gTrap("frmlights: mShow_Referee_Numbers", [&] {
        for (size_t i = 0; i < 3; ++i) {
            const QString sNumber = bShow ? QString::number(i + 1) : QString();
            lblRed[i]->setText(sNumber);
            lblWhite[i]->setText(sNumber);
        }
    });
}

// The referee-numbers option in the colour file.

void frmLights::mRead_Color_File() {
    gTrap("frmlights: mRead_Color_File", [&] {
        bool bShow = false;
        // The option is applied only when the file could be read; otherwise the numbers stay as
        // they are, which after gInitialize's earlier step means off.
        if (gbRead_Referee_Numbers_File(gsColor_File_Path(), bShow))
            mShow_Referee_Numbers(bShow);
    });
}

void frmLights::gWrite_Color_File() {
    // Lamp 0 speaks for all six, since mShow_Referee_Numbers sets them together. Changing the text
    // format there would break this comparison.
    gbWrite_Referee_Numbers_File(gsColor_File_Path(), lblRed[0]->text() == "1");
}

void frmLights::mRemove_Color_File() {
    gRemove_Board_Color_File("frmlights", gsColor_File_Path());
}

// Menu.

void frmLights::mAdd_Own_Menu_Items(frmMenu& menu) {
    // Offers only the opposite of the present state. The captions are also the commands, so they
    // must match the texts compared in mbExecute_Own_Selection.
    if (gbReferee_Numbers_Shown())
        menu.gAdd_Button("Hide Referee Numbers", 0x00FFFF);
    else
        menu.gAdd_Button("Show Referee Numbers", 0x00FFFF);
}

bool frmLights::mbExecute_Own_Selection(const std::string& sSelection) {
    if (sSelection != "Show Referee Numbers" && sSelection != "Hide Referee Numbers")
        return false;
    mShow_Referee_Numbers(sSelection == "Show Referee Numbers");
    // Must follow the switch, because the value saved is read from the lamp text.
    gWrite_Color_File();
    return true;
}

} // namespace ty
