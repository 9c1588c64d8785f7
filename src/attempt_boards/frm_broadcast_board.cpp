/*
 * Builds the broadcasters' board, whose parts stand apart on a plain background, and fills it from
 * the same prepared content as the simple attempt board. A push is ignored during the hold after a
 * lift; otherwise the board is cleared and rewritten. The decision frame is not hidden here: the
 * three lamps inside it are shown and hidden instead. The flag has its own place at the lower
 * right, so fitting it leaves the clock and the text labels at their sizes.
 */
#include "attempt_boards/frm_broadcast_board.h"

#include "attempt_boards/simple_board_content.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/frm_timers.h"

namespace ty {

namespace {

// The eight colours in file order: window background, label background, clock background,
// athlete text, team text, attempt text, weight text, clock text.
const std::vector<int32_t> kWEB_Default_Colors{0x800000, 0x404040, 0x800000, 0xFFFFFF,
                                               0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

// Text and back colour numbers follow the list above, counted from 1: "Clock" is text colour 8 on
// colour 3, and both have the numbers gSet_Display_Colors uses.
const std::vector<BoardColorItem> kWEB_Color_Items{
    {"Athlete", 4, 2}, {"Team", 5, 2}, {"Weight", 7, 2}, {"Attempt", 6, 2}, {"Clock", 8, 3},
};

const std::vector<int16_t> kWEB_Major_Numbers{11, 12, 13, 14, 16, 15, 25};

// Every label of the board is transparent: its back colour is kept but the window shows
// through.
void mSet_Clear_Back_Color(QWidget* w, int32_t lColor) {
    // The colour call comes first and the fill is switched off last, so the label stays
    // see-through each time the colours are applied.
    gSet_Back_Color(w, lColor);
    w->setAutoFillBackground(false);
}

} // namespace

frmBroadcastBoard::frmBroadcastBoard()
    : DisplayBoard("frmBroadcastBoard", "WEB", kWEB_Default_Colors, kWEB_Color_Items, kWEB_Major_Numbers,
                   false) {
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
    setWindowTitle("Display Components for Broadcasters");
    gSet_Inner_Twips(this, QSizeF(kDesign_Width, kDesign_Height));
    setFont(gFont("Arial", 14.25, true));
    // The window starts in 0x800000, the same value as default colour 1; gSet_Display_Colors later
    // replaces it with the colour then in force.
    gSet_Back_Color(this, 0x800000);
    gSet_Text_Color(this, 0xFFFFFF);

    // Where two labels overlap, the one made later lies on top and takes the pointer.
    lblInitialClock = mNew_Label(this, "lblInitialClock", 1200, 1980, 6000, 600, 24, false, right);
    lblFamilyName = mNew_Label(this, "lblFamilyName", 2700, 5100, 13620, 1500, 63.75, false, left);
    lblStartNumber = mNew_Label(this, "lblStartNumber", 0, 5100, 2400, 1800, 72, false, centred);
    lblTeamName = mNew_Label(this, "lblTeamName", 0, 8220, 12500, 1500, 36, false, right);
    lblAttempt = mNew_Label(this, "lblAttempt", 0, 2460, 5400, 2520, 111.75, false, centred);
    lblWeight = mNew_Label(this, "lblWeight", 5400, 2460, 11040, 3000, 111.75, false, centred);
    lblGivenName = mNew_Label(this, "lblGivenName", 3300, 6480, 13020, 1500, 63.75, false, left);
    lblActivate = mNew_Label(this, "lblActivate", 0, 0, 1575, 735, 0, true, centred);
    gSet_Back_Color(lblActivate, 0x800000);
    // The clock starts at 1200 while lblActivate reaches to 1575, so in the strip between them the
    // clock, made later, lies on top. To the left of 1200 lblActivate still gets the pointer.
    lblClock = mNew_Label(this, "lblClock", 1200, 0, 6000, 2220, 105, false, centred);

    // The frame's colours are fixed here and are not among those set by gSet_Display_Colors. It
    // stays in place between decisions, with its numbers.
    fraDecision = new QGroupBox("Referee Decision", this);
    fraDecision->setObjectName("fraDecision");
    fraDecision->setFont(gFont("Arial", 18, true));
    gSet_Back_Color(fraDecision, 0x800000);
    gSet_Text_Color(fraDecision, 0xFFFFFF);
    gPlace_Control(fraDecision, 9480, 0, 6390, 2460);
    const double dNumber_Left[3] = {360, 2430, 4500};
    const double dCircle_Left[3] = {270, 2340, 4410};
    for (size_t i = 0; i < 3; ++i) {
        const std::string sCaption = std::to_string(i + 1);
        lblRefNumber[i] = mNew_Label(fraDecision, "lblRefNumber_" + QString::number(i + 1), dNumber_Left[i],
                                     600, 1620, 1620, 63.75, false, centred, sCaption.c_str());
        // The labels' own text colour, which no colour setting reaches.
        gSet_Text_Color(lblRefNumber[i], 0x000000);
    }
    // The circles are made after the numbers and so lie in front of them when shown. They share
    // centres: for the first, 270 + 900 and 360 + 810 both give 1170.
    for (size_t i = 0; i < 3; ++i) {
        shpRef[i] = new ShapeCircle(fraDecision);
        shpRef[i]->setObjectName("shpRef_" + QString::number(i + 1));
        gPlace_Control(shpRef[i], dCircle_Left[i], 420, 1800, 1800);
        // The lamps start hidden, matching the state in which gClear_Board leaves them, until the
        // decision lights are on.
        shpRef[i]->hide();
    }

    mFlag.mbKeep_Left = true;
    // The box starts at 13050, to the right of the team label, which ends at 12500, so a flag
    // within the box does not cover the team name.
    mFlag.gCreate_Flag_Box(13050, 7875, 3000, 1500);
    gSet_Back_Color(mFlag.picFlag, 0x800000);
    mFlag.gCreate_Source_Box(13320, 5040, 2295, 2160);

    mBanners.gCreate_Panels();
    mCreate_Menu_Controls();
    // These two colours are set after mCreate_Menu_Controls because the controls must exist first.
    gSet_Back_Color(cmdMenu, 0xFFC0C0);
    gSet_Back_Color(txtDummyFocus, 0x404040);

    mWatch_Pointer(lblActivate, true);
    mWatch_Pointer(lblStartNumber, true);
    mWatch_Pointer(lblFamilyName, false);
    mWatch_Pointer(lblGivenName, false);
    mWatch_Pointer(lblTeamName, false);
}

void frmBroadcastBoard::gCopy_Current_to_Web() {
    // The finished lift stays for the whole hold, whoever pushes; the hold's end pushes again.
    if (!gbBoard_Delay_Elapsed)
        return;
    gTrap("frmBroadcastBoard: gCopy_Current_to_Web", [&] {
        // Clearing before the content is examined means that an athlete who is not to be shown
        // leaves an empty board and not the previous texts.
        gClear_Board();
        const SimpleBoardContent c = gSimple_Board_Content();
        if (!c.bShown)
            return;
        // The content texts are read as Latin-1, one character for each byte, so they must not be
        // handed over as UTF-8: an accented letter would come out as two characters.
        lblStartNumber->setText(QString::fromLatin1(c.sStart_Number));
        lblFamilyName->setText(QString::fromLatin1(c.sFamily_Name));
        lblGivenName->setText(QString::fromLatin1(c.sGiven_Name));
        gLoad_Flag(c.sNation, c.sAltFlag);
        lblTeamName->setText(QString::fromLatin1(c.sTeam));
        lblWeight->setText(QString::fromLatin1(c.sWeight));
        lblAttempt->setText(QString::fromLatin1(c.sAttempt));
    });
}

// Hides the lamps one by one and leaves their frame standing. The clock and set time are not
// emptied, as they do not belong to the athlete.
void frmBroadcastBoard::gClear_Board() {
    gTrap("frmBroadcastBoard: gClear_Board", [&] {
        mFlag.gClear();
        for (QLabel* l : {lblStartNumber, lblFamilyName, lblGivenName, lblTeamName, lblAttempt, lblWeight})
            l->clear();
        for (ShapeCircle* c : shpRef)
            c->hide();
    });
}

// Works through the lamps separately: all are hidden while the lights are off and shown while they
// are on. The fill is set for decisions 1 and 2; any other value shows the lamp in its last fill.
void frmBroadcastBoard::gUpdate_Referee_Decision_Lights() {
    gTrap("frmBroadcastBoard: gUpdate_Referee_Decision_Lights", [&] {
        for (size_t i = 0; i < 3; ++i) {
            if (!gbDecision_Lights_On) {
                shpRef[i]->hide();
                continue;
            }
            shpRef[i]->show();
            if (giReferee_Decision[i] == 1)
                shpRef[i]->gSet_Fill_Color(0xFFFFFF);
            else if (giReferee_Decision[i] == 2)
                shpRef[i]->gSet_Fill_Color(0x0000FF);
        }
    });
}

void frmBroadcastBoard::gSet_Display_Colors() {
    DrawingFrozen frozen(this);
    gTrap("frmBroadcastBoard: gSet_Display_Colors", [&] {
        gSet_Back_Color(this, glColor(1));
        for (QLabel* l : {lblStartNumber, lblFamilyName, lblGivenName, lblTeamName, lblAttempt, lblWeight})
            mSet_Clear_Back_Color(l, glColor(2));
        // Here the clock is see-through too, so colour 3 is stored on both clock labels but the
        // window's colour 1 is what appears behind the digits.
        mSet_Clear_Back_Color(lblClock, glColor(3));
        mSet_Clear_Back_Color(lblInitialClock, glColor(3));
        for (QLabel* l : {lblStartNumber, lblFamilyName, lblGivenName})
            gSet_Text_Color(l, glColor(4));
        gSet_Text_Color(lblTeamName, glColor(5));
        gSet_Text_Color(lblAttempt, glColor(6));
        gSet_Text_Color(lblWeight, glColor(7));
        gSet_Text_Color(lblClock, glColor(8));
        gSet_Text_Color(lblInitialClock, glColor(8));
    });
}

// Fits the flag to the height its box already has, so a resize does not tie it to any other
// control. At the design size that is 1500.
void frmBroadcastBoard::mFit_Flag() {
    mFlag.gFit(gTwips_Geometry(mFlag.picFlag).height(), false);
}

// After a placement the clock's height is the measure instead, 2220 at the design size, so the
// flag can come out with a different height than the ordinary fit above gives it.
void frmBroadcastBoard::mFit_Flag_After_Placement() {
    mFlag.gFit(gTwips_Geometry(lblClock).height(), true);
}

} // namespace ty
