/*
 * Builds the detailed attempt board from labels at fixed places and then keeps its lamps, colours
 * and flag space up to date. The constructor lays everything out once, in twips on the design
 * area, and gives the labels the names through which their texts are filled from outside; no
 * athlete data is written here. Later calls empty the texts, recolour the labels from the numbered
 * colour list, or set the lamps from the global referee decisions. When a flag appears or goes,
 * the layout runs again, and the name and team rows are cut to end where the flag starts.
 */
#include "attempt_boards/frm_attempt_board.h"

#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "shell/error_trap.h"

namespace ty {

namespace {

// The fifteen colours in file order: window background; back of the athlete, attempt and
// group labels; back of the clock; texts of start number and name, team, attempt, weight,
// group, category, clock, titles, next athletes, next weights, record names, records.
const std::vector<int32_t> kATT_Default_Colors{0x0,      0x404040, 0xFFFFFF, 0xFFFF,   0xFFFF,
                                               0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x0,
                                               0x8080FF, 0xFFFFFF, 0x50FF50, 0xC0E0FF, 0x50FFFF};

// Each item gives a caption, the number of its text colour and the number of the back colour it is
// seen against. The numbers count from 1 in the default list: "Headers" has text colour 11, which
// is 0x8080FF, on colour 1, the window background. They must agree with the glColor numbers used
// in gSet_Display_Colors, or an item would adjust the wrong labels.
const std::vector<BoardColorItem> kATT_Color_Items{
    {"Athlete", 4, 2},        {"Team", 5, 2},           {"Headers", 11, 1},      {"Attempt", 6, 2},
    {"Weight", 7, 2},         {"Group", 8, 2},          {"Category", 9, 2},      {"Clock", 10, 3},
    {"Next Athletes", 12, 1}, {"Next Attempts", 13, 1}, {"Record Names", 14, 1}, {"Records", 15, 1},
};

const std::vector<int16_t> kATT_Major_Numbers{11, 12, 13, 14, 16, 15, 20, 18, 24, 25};

// Joins name and number with an underscore, so "lblRef" and 1 give "lblRef_1". The shell finds
// labels by these names, so the pattern must not change on its own.
QString mIndexed(const char* sName, int i) {
    return QString::fromLatin1(sName) + "_" + QString::number(i);
}

void mSet_Colors(QWidget* w, int32_t lText, int32_t lBack) {
    gSet_Text_Color(w, lText);
    gSet_Back_Color(w, lBack);
}

// Stops the window from drawing until the colours are all set.
} // namespace

// The base class receives the colour prefix, the default colours and the item table; everything
// after that creates child widgets. Among overlapping children Qt draws the one made later on top,
// so the order of creation matters as well as the coordinates.
frmAttemptBoard::frmAttemptBoard()
    : DisplayBoard("frmAttemptBoard", "ATT", kATT_Default_Colors, kATT_Color_Items, kATT_Major_Numbers,
                   true) {
    const bool O = true, C = false;
    gSet_Inner_Twips(this, QSizeF(kDesign_Width, kDesign_Height));
    lblStartNumber = mNew_Label(this, "lblStartNumber", 0, 0, 1410, 1200, 48, O);
    lblAthleteName = mNew_Label(this, "lblAthleteName", 1410, 0, 14670, 1200, 51.75, O);
    lblSpacer = mNew_Label(this, "lblSpacer", 0, 1200, 2000, 900, 32.25, O);
    lblTeamName = mNew_Label(this, "lblTeamName", 2000, 1200, 14080, 900, 32.25, O);
    // The box ends at the right edge of the design area (13080 + 3000 = 16080) and is as high as
    // the name and team rows together (1200 + 900 = 2100), the same sum mFit_Flag uses.
    mFlag.gCreate_Flag_Box(13080, 0, 3000, 2100);
    lblAttemptTitle = mNew_Label(this, "lblAttemptTitle", 500, 3000, 2000, 700, 24, C,
                                 Qt::AlignHCenter | Qt::AlignTop, "Attempt");
    lblAttempt = mNew_Label(this, "lblAttempt", 1080, 3705, 795, 1395, 63.75, O);
    lblWeightTitle = mNew_Label(this, "lblWeightTitle", 3600, 3000, 3000, 705, 24, C,
                                Qt::AlignHCenter | Qt::AlignTop, "Weight");
    lblWeight = mNew_Label(this, "lblWeight", 3300, 3705, 3600, 1400, 63.75, O);
    const double dRef_Left[3] = {7330, 9175, 11020};
    for (int i = 0; i < 3; ++i) {
        const std::string sCaption = std::to_string(i + 1);
        // The lamps are named from 1 although the array counts from 0: lblRef[0] is "lblRef_1" and
        // shows "1". The record and next-athlete labels below are named from 0 instead.
        lblRef[i] = mNew_Label(this, mIndexed("lblRef", i + 1), dRef_Left[i], 3000, 1800, 2200, 48, O,
                               Qt::AlignHCenter | Qt::AlignTop, sCaption.c_str());
        // The lamps' black text is set here once; gSet_Display_Colors leaves the lamps alone, and
        // gUpdate_Referee_Decision_Lights changes just their back colour.
        mSet_Colors(lblRef[i], 0x000000, 0xFFFFFF);
    }
    lblAgeGroupTitle = mNew_Label(this, "lblAgeGroupTitle", 13005, 2300, 3075, 705, 24, C,
                                  Qt::AlignHCenter | Qt::AlignTop, "Group");
    lblAgeGroup = mNew_Label(this, "lblAgeGroup", 13005, 3000, 3075, 900, 36, O);
    lblWeightCategoryTitle = mNew_Label(this, "lblWeightCategoryTitle", 13005, 4000, 3075, 700, 24, C,
                                        Qt::AlignHCenter | Qt::AlignTop, "Category");
    lblWeightCategory = mNew_Label(this, "lblWeightCategory", 13005, 4700, 3075, 900, 36, O);
    lblClock = mNew_Label(this, "lblClock", 1800, 5595, 3500, 1500, 72, O);
    lblInitialClock =
        mNew_Label(this, "lblInitialClock", 1800, 7095, 3495, 300, 14.25, O, Qt::AlignRight | Qt::AlignTop);
    lblRecordTitle = mNew_Label(this, "lblRecordTitle", 9500, 5500, 3000, 600, 24, C,
                                Qt::AlignHCenter | Qt::AlignTop, "Record");
    struct RecordLine {
        double dScope_Top, dLift_Left, dLift_Top, dLift_Width, dRecord_Left, dRecord_Lift_Top, dRecord_Width,
            dTotal_Top, dRecord_Total_Top, dScope_Height;
    };
    // The two record blocks differ by a few twips in places and not by one constant offset, so
    // each has its own row of positions instead of a computed step.
    const RecordLine lines[2] = {{6200, 7500, 6950, 4000, 12000, 6900, 2000, 7700, 7650, 800},
                                 {8760, 7485, 9510, 4005, 11985, 9465, 1995, 10260, 10215, 795}};
    for (int i = 0; i < 2; ++i) {
        const RecordLine& r = lines[i];
        lblScope[i] =
            mNew_Label(this, mIndexed("lblScope", i), 7000, r.dScope_Top, 8000, r.dScope_Height, 27.75, C);
        lblLift[i] =
            mNew_Label(this, mIndexed("lblLift", i), r.dLift_Left, r.dLift_Top, r.dLift_Width, 795, 27.75, C);
        lblRecordLift[i] = mNew_Label(this, mIndexed("lblRecordLift", i), r.dRecord_Left, r.dRecord_Lift_Top,
                                      r.dRecord_Width, 900, 36, C);
        lblTotal[i] =
            mNew_Label(this, mIndexed("lblTotal", i), r.dLift_Left, r.dTotal_Top, 4005, 795, 27.75, C);
        lblRecordTotal[i] = mNew_Label(this, mIndexed("lblRecordTotal", i), r.dRecord_Left,
                                       r.dRecord_Total_Top, 1995, 900, 36, C);
    }
    lblNextTitle = mNew_Label(this, "lblNextTitle", 0, 7950, 6000, 600, 24, C,
                              Qt::AlignHCenter | Qt::AlignTop, "Athletes to Follow");
    for (int i = 0; i < 3; ++i) {
        // The rows start at 8750, 9550 and 10350; the last one, 600 high, ends at 10950, exactly
        // the bottom of the design area. A fourth row or a larger step would not fit.
        const double dTop = 8750 + 800 * i;
        lblNextStart[i] = mNew_Label(this, mIndexed("lblNextStart", i), 0, dTop, 800, 600, 24, C);
        lblNextAthlete[i] = mNew_Label(this, mIndexed("lblNextAthlete", i), 1000, dTop, 4500, 600, 24, C,
                                       Qt::AlignLeft | Qt::AlignTop);
        lblNextWeight[i] = mNew_Label(this, mIndexed("lblNextWeight", i), 5500, dTop, 900, 600, 24, C);
    }
    mFlag.gCreate_Source_Box(13560, 8640, 2295, 2160);
    mBanners.gCreate_Panels();
    mCreate_Menu_Controls();

    mWatch_Pointer(lblStartNumber, true);
    mWatch_Pointer(lblAthleteName, false);
    mWatch_Pointer(lblTeamName, false);
}

// Empties what belongs to the athlete, the followers and the records. The titles and both clock
// labels keep their texts, since they do not depend on who is lifting.
void frmAttemptBoard::gClear_Board() {
    gTrap("frmAttemptBoard: gClear_Board", [&] {
        mFlag.gClear();
        for (QLabel* l : {lblStartNumber, lblAthleteName, lblTeamName, lblAttempt, lblWeight,
                          lblWeightCategory, lblAgeGroup})
            l->clear();
        // The lamps are hidden and not cleared, because their captions "1" to "3" are written once
        // in the constructor and nothing here would put them back.
        for (QLabel* l : lblRef)
            l->hide();
        for (int i = 0; i < 3; ++i) {
            lblNextStart[i]->clear();
            lblNextAthlete[i]->clear();
            lblNextWeight[i]->clear();
        }
        for (int i = 0; i < 2; ++i)
            for (QLabel* l : {lblScope[i], lblLift[i], lblRecordLift[i], lblTotal[i], lblRecordTotal[i]})
                l->clear();
    });
}

// Reads the global decision state, so it can be called again at any time. While the lights are off
// every lamp is hidden; while they are on all three show, 1 giving 0xFFFFFF and 2 giving 0x0000FF.
// With any other value a lamp keeps the back colour it had before.
void frmAttemptBoard::gUpdate_Referee_Decision_Lights() {
    gTrap("frmAttemptBoard: gUpdate_Referee_Decision_Lights", [&] {
        for (size_t i = 0; i < 3; ++i) {
            QLabel* lamp = lblRef[i];
            if (!gbDecision_Lights_On) {
                lamp->hide();
                continue;
            }
            lamp->show();
            if (giReferee_Decision[i] == 1)
                gSet_Back_Color(lamp, 0xFFFFFF);
            else if (giReferee_Decision[i] == 2)
                gSet_Back_Color(lamp, 0x0000FF);
        }
    });
}

void frmAttemptBoard::gSet_Display_Colors() {
    // Declared outside the trapped block, so it lives until the method returns, after the last
    // colour has been set.
    DrawingFrozen frozen(this);
    gTrap("frmAttemptBoard: gSet_Display_Colors", [&] {
        gSet_Back_Color(this, glColor(1));
        for (QLabel* l : {lblStartNumber, lblAthleteName, lblSpacer, lblTeamName, lblAttempt, lblWeight,
                          lblAgeGroup, lblWeightCategory})
            gSet_Back_Color(l, glColor(2));
        gSet_Back_Color(lblClock, glColor(3));
        gSet_Back_Color(lblInitialClock, glColor(3));
        gSet_Text_Color(lblStartNumber, glColor(4));
        gSet_Text_Color(lblAthleteName, glColor(4));
        gSet_Text_Color(lblTeamName, glColor(5));
        gSet_Text_Color(lblAttempt, glColor(6));
        gSet_Text_Color(lblWeight, glColor(7));
        gSet_Text_Color(lblAgeGroup, glColor(8));
        gSet_Text_Color(lblWeightCategory, glColor(9));
        gSet_Text_Color(lblClock, glColor(10));
        gSet_Text_Color(lblInitialClock, glColor(10));
        // The titles, like the follower and record labels below, get a text colour alone; their
        // items in the table name colour 1, the window background, as what lies behind them.
        for (QLabel* l : {lblAttemptTitle, lblWeightTitle, lblAgeGroupTitle, lblWeightCategoryTitle,
                          lblNextTitle, lblRecordTitle})
            gSet_Text_Color(l, glColor(11));
        for (int i = 0; i < 3; ++i) {
            gSet_Text_Color(lblNextStart[i], glColor(12));
            gSet_Text_Color(lblNextAthlete[i], glColor(12));
            gSet_Text_Color(lblNextWeight[i], glColor(13));
        }
        for (int i = 0; i < 2; ++i) {
            for (QLabel* l : {lblScope[i], lblLift[i], lblTotal[i]})
                gSet_Text_Color(l, glColor(14));
            gSet_Text_Color(lblRecordLift[i], glColor(15));
            gSet_Text_Color(lblRecordTotal[i], glColor(15));
        }
    });
}

// Shares the width of the top rows between text and flag. At the design size with a flag 3000
// wide, the name gets 16080 - 1410 - 3000 = 11670 and the team 16080 - 2000 - 3000 = 11080, so
// both end at 13080, where the flag box begins.
void frmAttemptBoard::mFit_Flag() {
    const QSizeF inner = gInner_Twips(this);
    const double dHeight = gTwips_Geometry(lblAthleteName).height() + gTwips_Geometry(lblTeamName).height();
    // The flag must be fitted before its width is read below, since the fit may change that width;
    // reading it earlier would size the rows for the previous flag.
    mFlag.gFit(dHeight);
    const double dFlag_Width = gTwips_Geometry(mFlag.picFlag).width();
    const QRectF name = gTwips_Geometry(lblAthleteName);
    gPlace_Control(lblAthleteName, name.left(), name.top(),
                   inner.width() - gTwips_Geometry(lblStartNumber).width() - dFlag_Width, name.height());
    const QRectF team = gTwips_Geometry(lblTeamName);
    gPlace_Control(lblTeamName, team.left(), team.top(),
                   inner.width() - gTwips_Geometry(lblSpacer).width() - dFlag_Width, team.height());
}

// Outcomes other than Shown and Hidden leave the layout as it is.
void frmAttemptBoard::mFlag_Looked_Up(BoardFlag::Outcome outcome) {
    // The name and team rows make room for a new flag, or take back the room of one that went,
    // at once rather than at the window's next resize: a flag must not cover the name.
    if (outcome == BoardFlag::Outcome::Shown || outcome == BoardFlag::Outcome::Hidden)
        mForm_Resize();
}

} // namespace ty
