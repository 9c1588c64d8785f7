/*
 * Decides what the athlete grid says without touching a widget: each function turns an athlete
 * record, a phase or a cell text into plain values for the caller to write or paint. The
 * competition status picks the lift, 1 to 3 for the snatch and 4 to 6 for the clean and jerk. Row
 * texts and title rows share column numbers starting at 1, so a change to a column in
 * gTLY_Athlete_Row_Texts needs the same change in the title layout of that phase. Both carry a
 * flag for what was filled in, which lets the caller leave other columns alone.
 */
#include "console/athlete_grid_texts.h"

#include "engine/colon_fields.h"
#include "engine/text_utilities.h"

namespace ty {

namespace {

std::string msWeight(float sngWeight) {
    return gsZero_to_Blank_Single(sngWeight, "0", true);
}

struct TitlePair {
    const char* sRow1;
    const char* sRow2;
};

// Column c takes pairs[c - 1]. The parameter accepts exactly 14 pairs, so shorter layouts are
// padded with an empty one and pass 13; column 14 then stays unwritten. iLast_Column must not
// exceed 14.
GridTitleRows mTitles(const TitlePair (&pairs)[14], int iLast_Column) {
    GridTitleRows t;
    for (int c = 1; c <= iLast_Column; ++c) {
        t.sRow1[c] = pairs[c - 1].sRow1;
        t.sRow2[c] = pairs[c - 1].sRow2;
        t.bWritten[c] = true;
    }
    return t;
}

} // namespace

GridRowTexts gTLY_Athlete_Row_Texts(const AthleteRecord& a, int16_t iCompetition_Status) {
    GridRowTexts r;
    auto& c = r.sCell;
    c[1] = gsZero_to_Blank_Integer(a.iStart_Number);
    c[2] = a.sDisplay_Name;
    c[3] = a.sNation;
    c[4] = gsZero_to_Blank_Integer(a.iAge);
    c[5] = a.sAge_Group;
    c[6] = a.sCategory;
    c[7] = gsZero_to_Blank_Single(a.sngBody_Weight, "0.00", true);

    // Three snatches without a good lift leave no total to show.
    const bool bSnatch_Failed = a.sngSN_Result_3 != 0 && a.sngBest_Snatch == 0;
    // Any status outside 1 to 6 leaves columns 8 to 14 empty and bPhase_Columns false.
    if (iCompetition_Status >= 1 && iCompetition_Status <= 3) {
        c[8] = msWeight(a.sngSN_Requested_Weight);
        c[9] = gsZero_to_Blank_Integer(a.iSN_Next_Attempt);
        c[10] = msWeight(a.sngSN_Result_1);
        c[11] = msWeight(a.sngSN_Result_2);
        c[12] = msWeight(a.sngSN_Result_3);
        c[13] = msWeight(a.sngCJ_Requested_Weight);
        // With a third snatch of -120 and a best snatch of 0 the total shows "-". While the third
        // result is still 0 the snatch does not count as failed, even after two no lifts.
        c[14] = bSnatch_Failed ? "-" : msWeight(a.sngTotal);
        r.bPhase_Columns = true;
    } else if (iCompetition_Status >= 4 && iCompetition_Status <= 6) {
        c[8] = msWeight(a.sngCJ_Requested_Weight);
        c[9] = gsZero_to_Blank_Integer(a.iCJ_Next_Attempt);
        c[10] = msWeight(a.sngCJ_Result_1);
        c[11] = msWeight(a.sngCJ_Result_2);
        c[12] = msWeight(a.sngCJ_Result_3);
        // Column 13 changes meaning with the phase: the requested clean and jerk during the
        // snatch, the best snatch here.
        c[13] = bSnatch_Failed ? "-" : msWeight(a.sngBest_Snatch);
        c[14] = bSnatch_Failed ? "-" : msWeight(a.sngTotal);
        r.bPhase_Columns = true;
    }
    return r;
}

// Matches the columns gTLY_Athlete_Row_Texts fills in phases 1 to 3.
GridTitleRows gTLY_Title_Rows_Snatch() {
    static const TitlePair pairs[14] = {
        {"Strt", "#"},     {"", "Athlete"}, {"", "Team"},     {"", "Age"},   {"Age", "Group"},
        {"Wt.", "Cat."},   {"Body", "Wt."}, {"Next", "Wt."},  {"Att", "#"},  {"", "1st"},
        {"Snatch", "2nd"}, {"", "3rd"},     {"First", "C&J"}, {"", "Total"},
    };
    return mTitles(pairs, 14);
}

// Matches phases 4 to 6; against the snatch titles only columns 11 and 13 differ.
GridTitleRows gTLY_Title_Rows_Clean_and_Jerk() {
    static const TitlePair pairs[14] = {
        {"Strt", "#"},      {"", "Athlete"}, {"", "Team"},       {"", "Age"},   {"Age", "Group"},
        {"Wt.", "Cat."},    {"Body", "Wt."}, {"Next", "Wt."},    {"Att", "#"},  {"", "1st"},
        {"Cl & Jk", "2nd"}, {"", "3rd"},     {"Best", "Snatch"}, {"", "Total"},
    };
    return mTitles(pairs, 14);
}

// These layouts put age and group into one column, so from there on they sit one column further
// left than the phase titles: body weight is column 6 here and 7 there. Mode 4 drops next weight
// and attempt to make room for six results in columns 7 to 12.
GridTitleRows gTLY_Title_Rows_for_Display_Mode(int16_t iDisplay_Mode) {
    static const TitlePair mode1[14] = {
        {"Strt", "#"},     {"", "Athlete"},    {"", "Team"},  {"Age", "Grp"},    {"", "Cat."},
        {"Body", "Wt."},   {"Next", "Wt."},    {"Att", "#"},  {"Snatch", "1st"}, {"Snatch", "2nd"},
        {"Snatch", "3rd"}, {"First", "C & J"}, {"", "Total"}, {"", ""},
    };
    static const TitlePair mode2[14] = {
        {"Strt", "#"},
        {"", "Athlete"},
        {"", "Team"},
        {"Age", "Grp"},
        {"", "Cat."},
        {"Body", "Wt."},
        {"Next", "Wt."},
        {"Att", "#"},
        {"Clean and Jerk", "1st"},
        {"Clean and Jerk", "2nd"},
        {"Clean and Jerk", "3rd"},
        {"Best", "Snatch"},
        {"", "Total"},
        {"", ""},
    };
    static const TitlePair mode4[14] = {
        {"Strt", "#"},
        {"", "Athlete"},
        {"", "Team"},
        {"Age", "Grp"},
        {"", "Cat."},
        {"Body", "Wt."},
        {"Snatch", "1st"},
        {"Snatch", "2nd"},
        {"Snatch", "3rd"},
        {"Clean and Jerk", "1st"},
        {"Clean and Jerk", "2nd"},
        {"Clean and Jerk", "3rd"},
        {"", "Total"},
        {"", ""},
    };
    switch (iDisplay_Mode) {
    case 1:
        return mTitles(mode1, 13);
    case 2:
        return mTitles(mode2, 13);
    case 4:
        return mTitles(mode4, 13);
    default:
        return GridTitleRows{};
    }
}

// "120" gives GoodLift and "-120" NoLift; "-" has no number, reads as 0 and falls through to
// Plain.
ResultLook gTLY_Result_Look(const std::string& sCell_Text) {
    const double dblValue = gdblVal(sCell_Text);
    if (dblValue > 0)
        return ResultLook::GoodLift;
    if (dblValue < 0)
        return ResultLook::NoLift;
    return ResultLook::Plain;
}

// Counted from the separator in row 3: row 4 gives 1, odd, and row 5 gives 0, even. Testing for !=
// 0 also holds above row 3, where the remainder can be -1.
bool gbTLY_Odd_Row(int iGrid_Row) {
    return (iGrid_Row - 3) % 2 != 0;
}

std::string gsTLY_Window_Caption(int16_t iSession_Number, const std::string& sSession_Platform) {
    if (iSession_Number <= 0)
        return "Display of Athletes";
    return "   Session: " + std::to_string(iSession_Number) + "   Platform: " + sSession_Platform;
}

// Status 4 still returns the last snatch lifter, although the row texts have moved on to the clean
// and jerk by then. A result of 0 makes gHighlight_Grid_Athlete return at once, leaving the
// backgrounds as they are.
int16_t giTLY_Highlight_Start(int16_t iCompetition_Status, int16_t iLast_Snatch_Lifter,
                              int16_t iLast_Clean_Lifter) {
    switch (iCompetition_Status) {
    case 1:
    case 2:
    case 3:
    case 4:
        return iLast_Snatch_Lifter;
    case 5:
    case 6:
        return iLast_Clean_Lifter;
    default:
        return 0;
    }
}

} // namespace ty
