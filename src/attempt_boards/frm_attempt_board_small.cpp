/*
 * Builds the simple attempt board and fills it from the current lift data. A push of new data
 * first checks that the hold after a lift is over, then clears the board and writes the prepared
 * texts, so nothing of the previous athlete remains. The referees' decision appears in a frame
 * laid over the other labels, shown and hidden as a whole. Clock and flag share the top strip:
 * whenever the flag is fitted or a lookup shows or hides it, the clock labels are made wider or
 * narrower to match.
 */
#include "attempt_boards/frm_attempt_board_small.h"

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
const std::vector<int32_t> kATS_Default_Colors{0x800000, 0x404040, 0xFFFFFF, 0xFFFF,
                                               0xC0FFFF, 0xFFFFFF, 0xFFFFFF, 0x0};

// The order here is the order of the items, not of the colours: "Weight" comes before "Attempt"
// although their text colours are 7 and 6. The numbers tie each item to the glColor calls in
// gSet_Display_Colors.
const std::vector<BoardColorItem> kATS_Color_Items{
    {"Athlete", 4, 2}, {"Team", 5, 2}, {"Weight", 7, 2}, {"Attempt", 6, 2}, {"Clock", 8, 3},
};

const std::vector<int16_t> kATS_Major_Numbers{11, 12, 13, 14, 16, 15, 20, 18, 24, 25};

// A transparent label keeps a back colour that does not show.
void mSet_Clear_Back_Color(QWidget* w, int32_t lColor) {
    // The fill is switched off after the colour is set, so the label ends up unfilled whatever the
    // colour call does to that switch.
    gSet_Back_Color(w, lColor);
    w->setAutoFillBackground(false);
}

} // namespace

frmAttemptBoardSmall::frmAttemptBoardSmall()
    : DisplayBoard("frmAttemptBoardSmall", "ATS", kATS_Default_Colors, kATS_Color_Items, kATS_Major_Numbers,
                   false) {
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    gSet_Inner_Twips(this, QSizeF(kDesign_Width, kDesign_Height));
    setFont(gFont("Arial", 14.25, true));
    lblClock = mNew_Label(this, "lblClock", 0, 0, 16080, 3000, 144, true, centred);
    // The set time lies inside the clock's lower edge (2100 + 900 = 3000, the clock's height). It
    // is made after the clock so that it is drawn over it.
    lblInitialClock =
        mNew_Label(this, "lblInitialClock", 0, 2100, 16080, 900, 36, false, Qt::AlignRight | Qt::AlignTop);
    mFlag.gCreate_Flag_Box(11640, 0, 4500, 3000);
    mFlag.gCreate_Source_Box(840, 600, 2295, 2160);
    lblAttempt = mNew_Label(this, "lblAttempt", 0, 3000, 5400, 2520, 111.75, false, centred);
    lblWeight = mNew_Label(this, "lblWeight", 5400, 3000, 11040, 3000, 111.75, false, centred);
    lblStartNumber = mNew_Label(this, "lblStartNumber", 0, 6000, 2400, 1800, 72, false, centred);
    lblFamilyName = mNew_Label(this, "lblFamilyName", 2700, 6000, 13620, 1500, 63.75, false, left);
    lblGivenName = mNew_Label(this, "lblGivenName", 3300, 7500, 13020, 1500, 63.75, false, left);
    lblTeamName = mNew_Label(this, "lblTeamName", 0, 9450, 16080, 1500, 48, false, centred);

    // The frame is made after the athlete labels, so it covers part of the clock, attempt and
    // weight while it is visible. Qt deletes it with the window, and its lamps and numbers with
    // it.
    fraDecision = new QGroupBox("Referee Decision", this);
    fraDecision->setObjectName("fraDecision");
    fraDecision->setFont(gFont("Arial", 27.75, true));
    gSet_Back_Color(fraDecision, 0x000000);
    gSet_Text_Color(fraDecision, 0xFFFFFF);
    gPlace_Control(fraDecision, 3381, 2001, 9315, 3645);
    const double dCircle_Left[3] = {270, 3375, 6345};
    const double dNumber_Left[3] = {810, 3915, 6885};
    const double dNumber_Top[3] = {1215, 1215, 1200};
    // Lamps and numbers are placed relative to the frame. The circles come first so that the
    // numbers, made in the next loop, are drawn in front. Each number is centred on its circle:
    // for the first, 270 + 1350 and 810 + 810 both give 1620.
    for (int i = 0; i < 3; ++i) {
        shpRef[i] = new ShapeCircle(fraDecision);
        shpRef[i]->setObjectName("shpRef_" + QString::number(i + 1));
        gPlace_Control(shpRef[i], dCircle_Left[i], 675, 2700, 2700);
    }
    for (int i = 0; i < 3; ++i) {
        const std::string sCaption = std::to_string(i + 1);
        lblRefNumber[i] = mNew_Label(fraDecision, "lblRefNumber_" + QString::number(i + 1), dNumber_Left[i],
                                     dNumber_Top[i], 1620, 1620, 63.75, false, centred, sCaption.c_str());
        gSet_Text_Color(lblRefNumber[i], 0x000000);
    }
    fraDecision->hide();

    mBanners.gCreate_Panels();
    mBanners.gSet_Major_Update_At_Top(true);
    // This label has no caption and lies over the clock's top left corner; being made after the
    // clock, it gets the pointer there, which mWatch_Pointer then watches.
    lblActivate = mNew_Label(this, "lblActivate", 0, 0, 1575, 735, 0, false, centred);
    mCreate_Menu_Controls();

    mWatch_Pointer(lblActivate, true);
    mWatch_Pointer(lblStartNumber, true);
    mWatch_Pointer(lblFamilyName, false);
    mWatch_Pointer(lblGivenName, false);
    mWatch_Pointer(lblTeamName, false);
}

// The delay test comes before the clearing, so during the hold the board keeps what it shows
// instead of going blank.
void frmAttemptBoardSmall::gCopy_Current_to_ATS() {
    if (!gbBoard_Delay_Elapsed)
        return;
    gTrap("frmAttemptBoardSmall: gCopy_Current_to_ATS", [&] {
        gClear_Board();
        const SimpleBoardContent c = gSimple_Board_Content();
        // The board has already been cleared here, so content that is not to be shown leaves it
        // empty.
        if (!c.bShown)
            return;
        lblStartNumber->setText(QString::fromLatin1(c.sStart_Number));
        lblFamilyName->setText(QString::fromLatin1(c.sFamily_Name));
        lblGivenName->setText(QString::fromLatin1(c.sGiven_Name));
        gLoad_Flag(c.sNation, c.sAltFlag);
        lblTeamName->setText(QString::fromLatin1(c.sTeam));
        lblWeight->setText(QString::fromLatin1(c.sWeight));
        lblAttempt->setText(QString::fromLatin1(c.sAttempt));
    });
}

// Removes the athlete's texts and the whole decision frame, but leaves the clock and set time
// running on their own.
void frmAttemptBoardSmall::gClear_Board() {
    gTrap("frmAttemptBoardSmall: gClear_Board", [&] {
        mFlag.gClear();
        for (QLabel* l : {lblStartNumber, lblFamilyName, lblGivenName, lblTeamName, lblAttempt, lblWeight})
            l->clear();
        fraDecision->hide();
    });
}

// The fills are set before the frame's visibility, so the frame comes up already in the new
// colours. A decision other than 1 or 2 leaves that lamp's fill unchanged.
void frmAttemptBoardSmall::gUpdate_Referee_Decision_Lights() {
    gTrap("frmAttemptBoardSmall: gUpdate_Referee_Decision_Lights", [&] {
        for (size_t i = 0; i < 3; ++i) {
            if (giReferee_Decision[i] == 1)
                shpRef[i]->gSet_Fill_Color(0xFFFFFF);
            else if (giReferee_Decision[i] == 2)
                shpRef[i]->gSet_Fill_Color(0x0000FF);
        }
        fraDecision->setVisible(gbDecision_Lights_On);
    });
}

void frmAttemptBoardSmall::gSet_Display_Colors() {
    DrawingFrozen frozen(this);
    gTrap("frmAttemptBoardSmall: gSet_Display_Colors", [&] {
        gSet_Back_Color(this, glColor(1));
        // These labels remember colour 2 but let the window's colour 1 show through; of the labels
        // coloured here only lblClock is really filled. The decision frame is not touched and
        // keeps its constructor colours.
        for (QLabel* l : {lblStartNumber, lblFamilyName, lblGivenName, lblTeamName, lblAttempt, lblWeight})
            mSet_Clear_Back_Color(l, glColor(2));
        gSet_Back_Color(lblClock, glColor(3));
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

// Only the width changes. The clock text is centred and the set time right-aligned, so both move
// with the new right edge.
void frmAttemptBoardSmall::mSet_Clock_Width(double dWidth) {
    for (QLabel* l : {lblClock, lblInitialClock}) {
        const QRectF r = gTwips_Geometry(l);
        gPlace_Control(l, r.left(), r.top(), dWidth, r.height());
    }
}

// The flag is fitted to the clock's height first, because the clock's width depends on the flag's
// resulting width: with an inner width of 16080 and a flag 4500 wide, the clock gets 11580.
void frmAttemptBoardSmall::mFit_Flag() {
    mFlag.gFit(gTwips_Geometry(lblClock).height());
    mSet_Clock_Width(gInner_Twips(this).width() - gTwips_Geometry(mFlag.picFlag).width());
}

// Adjusts the clock at once without fitting the flag again. A hidden flag gives the clock the full
// inner width, whatever width the flag box still has; other outcomes change nothing.
void frmAttemptBoardSmall::mFlag_Looked_Up(BoardFlag::Outcome outcome) {
    const double dInner_Width = gInner_Twips(this).width();
    if (outcome == BoardFlag::Outcome::Shown)
        mSet_Clock_Width(dInner_Width - gTwips_Geometry(mFlag.picFlag).width());
    else if (outcome == BoardFlag::Outcome::Hidden)
        mSet_Clock_Width(dInner_Width);
}

} // namespace ty
