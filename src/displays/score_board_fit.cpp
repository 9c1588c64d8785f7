/*
 * Turns a window's size and a group's row count into the score board's scale factors, positions,
 * font sizes and column widths. gSB_Fit first settles sx and sy, with any new window size they
 * call for, then takes f from both and derives the measures from the three. The width functions
 * scale on their own from the inner width. Nothing here touches a window: the caller applies the
 * returned numbers.
 */
#include "displays/score_board_fit.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/colon_fields.h"

namespace ty {

namespace {

// Rounds down, also below zero: 2202.5 gives 2202 and -0.5 gives -1.
int32_t mlInt(double x) {
    return static_cast<int32_t>(std::floor(x));
}

// A font never falls below 1 point. At f = 0.4 the 36-point clock gets 14 (from 14.4).
int16_t miFont(double dNominal, double f) {
    return static_cast<int16_t>(std::max(1, mlInt(dNominal * f)));
}

std::string msTrim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

} // namespace

// Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t glRound_Even(double x) {
    return static_cast<int32_t>(std::nearbyint(x));
}

int32_t glSB_Needed_Height(int32_t g, int16_t r, int16_t n, bool bPrevious) {
    // One athlete takes a row of 600 and a spacer of 90, each with a grid line. With g = 15 a pair
    // is 720, so r = 1 and n = 10 need 1345 + 600 + 11 x 720 = 9865; the companion group adds 3 x
    // 720 + 510 = 2670.
    const int32_t lPair = 2 * g + 690;
    int32_t H = (g + 1330) + 600 + lPair * (r + n);
    if (bPrevious)
        H += 3 * lPair + 510;
    return H;
}

ScoreBoardFit gSB_Fit(const ScoreBoardFitInput& in) {
    ScoreBoardFit o;
    double dWidth = in.dWidth;
    double dScale_Height = in.dScale_Height;
    o.sx = dWidth / kSB_Reference_Width;
    // 10080 is 0.4 of the reference width, so the raised factor fits the new window. A maximised
    // window gets the same floor but no new size.
    if (o.sx < 0.4) {
        o.sx = 0.4;
        if (in.bNormal) {
            o.bSet_Width = true;
            o.dNew_Width = 10080;
        }
    }
    if (in.dHeight / kSB_Reference_Height < 0.4 && in.bNormal) {
        o.bSet_Height = true;
        o.dNew_Height = 6280;
        // The frame keeps its thickness, so the inner height grows with the outer one: outer 5000
        // and inner 4600 become 6280 and 5880. sy below must work from this new value.
        dScale_Height = 6280 - (in.dHeight - in.dScale_Height);
    }
    o.sy = 1;
    o.lNeeded_Height = glSB_Needed_Height(in.g, in.r, in.n, in.bPrevious);
    // sy only shrinks, never enlarges: an inner height of 7892 for a needed 9865 gives 0.8, while
    // a taller window stays at 1. sx has no such upper limit.
    if (dScale_Height < o.lNeeded_Height)
        o.sy = dScale_Height / o.lNeeded_Height;
    if (o.sy < 0.4) {
        o.sy = 0.4;
        if (in.bNormal) {
            // lNeeded_Height is an inner height, so the frame is added to get an outer one. Since
            // sy already counts the height pushed up above, both height flags can be set in one
            // call.
            o.bSet_Floor_Height = true;
            o.dFloor_Height = 0.4 * o.lNeeded_Height + in.lFrame_Height;
        }
    }
    // Text follows the tighter direction, so widening a low window does not make its letters
    // outgrow the rows.
    o.f = std::min(o.sx, o.sy);
    const double sx = o.sx, sy = o.sy, f = o.f;

    o.cmdMenu = {mlInt(20 * sx), mlInt(20 * sy), mlInt(1600 * sx), mlInt(600 * sy)};
    o.iMenu_Font_Size = miFont(12, f);
    o.lblClock = {0, 0, mlInt(2400 * sx), mlInt(800 * sy)};
    o.iClock_Font_Size = miFont(36, f);
    o.lDecision_Left = o.lblClock.lWidth;
    o.lblInitialClock = {0, 0, mlInt(2400 * sx), mlInt(225 * sy)};
    o.iInitial_Clock_Font_Size = miFont(10, f);
    o.iPlatform_Font_Size = miFont(22, f);

    o.R = mlInt(600 * sy);
    o.S = mlInt(90 * sy);
    o.iGrid_Font_Size = miFont(24, f);
    o.iNext_Attempt_Font_Size = static_cast<int16_t>(std::max(1, glRound_Even(o.iGrid_Font_Size * 0.8)));
    o.lTitle1_Height = o.R;
    // Built from the rounded R and S, so it equals the sum of the real rows. At sy = 0.8, g = 15
    // and eleven pairs: 11 x (480 + 72 + 30) = 6402.
    o.lSession_Height = (in.r + in.n) * (o.R + o.S + 2 * in.g);
    o.dPrevious_Gap = 210 * sy;
    o.dPrevious_Label_Width = 6300 * sx;
    o.dPrevious_Label_Height = 510 * sy;
    o.iPrevious_Font_Size = static_cast<int16_t>(std::max(1, glRound_Even(18 * f)));
    o.lPrevious_Height = 3 * (o.R + o.S) + 5 * in.g;
    return o;
}

std::array<int32_t, 13> gSB_Title1_Widths(double dScale_Width, int32_t g) {
    static constexpr std::array<int32_t, 13> w{0,   1320, 4980, 2060, 1430, 1410, 1580,
                                               150, 4405, 15,   4405, 1320, 1800};
    const double c = dScale_Width / kSB_Reference_Width;
    std::array<int32_t, 13> out{};
    for (size_t i = 1; i < w.size(); ++i)
        out[i] = mlInt(c * w[i]);
    // Grid lines do not shrink with the window, so g is added after scaling. For an inner width of
    // 12600 and g = 15, column 8 is 2202 + 30 = 2232.
    out[8] += 2 * g;
    out[10] += 2 * g;
    out[12] += g;
    return out;
}

std::array<int32_t, 24> gSB_Title2_Widths(double dScale_Width) {
    // Columns 1 and 2 together make 6300 in this table, in the data table and in the first title
    // grid, which keeps the Team column aligned. Change one split only with its partner.
    static constexpr std::array<int32_t, 24> w{0,    1020, 5280, 2060, 1430, 1410, 1580, 150,
                                               1310, 150,  1310, 150,  1310, 180,  1310, 150,
                                               1310, 150,  1310, 150,  1320, 600,  600,  600};
    const double c = dScale_Width / kSB_Reference_Width;
    std::array<int32_t, 24> out{};
    for (size_t i = 1; i < w.size(); ++i)
        out[i] = mlInt(c * w[i]);
    return out;
}

std::array<int32_t, 24> gSB_Data_Widths(double dScale_Width) {
    // The attempt columns are narrower and most gaps wider than in the second title grid. Unlike
    // sx, the factor has no floor, so the widths follow the inner width down to zero.
    static constexpr std::array<int32_t, 24> w{0,    870, 5430, 2060, 1430, 1410, 1580, 180,
                                               1280, 180, 1280, 180,  1280, 180,  1280, 180,
                                               1280, 180, 1280, 150,  1320, 600,  600,  600};
    const double c = dScale_Width / kSB_Reference_Width;
    std::array<int32_t, 24> out{};
    for (size_t i = 1; i < w.size(); ++i)
        out[i] = mlInt(c * w[i]);
    return out;
}

const std::array<const char*, 13>& gSB_Title1_Captions() {
    // An empty string is a cell written blank, unlike nullptr, so test an entry for nullptr before
    // making a std::string of it.
    static const std::array<const char*, 13> c{nullptr, "Start", "",       "",      "Birth",          "Age",
                                               "Wt.",   nullptr, "Snatch", nullptr, "Clean and Jerk", "",
                                               "Place"};
    return c;
}

const std::array<const char*, 24>& gSB_Title2_Captions() {
    static const std::array<const char*, 24> c{nullptr, "No.",   "    Athlete", "Team",  "Year", "Grp.",
                                               "Cat.",  nullptr, "1",           nullptr, "2",    nullptr,
                                               "3",     nullptr, "1",           nullptr, "2",    nullptr,
                                               "3",     nullptr, "Total",       "sn",    "cj",   "T"};
    return c;
}

bool gbSB_Show_Next_Attempt(const std::string& sTask_Parameters) {
    std::string s = msTrim(sTask_Parameters);
    if (s.empty())
        return true;
    // The cast matters: toupper is undefined for a negative char, which a non-ASCII letter can be.
    // Upper-casing makes " no:x" hide the weight just as the stored "No" does.
    for (char& ch : s)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return gsParseColon(s) != "NO";
}

std::string gsSB_Task_Parameters(bool bShow_Next_Attempt) {
    return bShow_Next_Attempt ? "Yes" : "No";
}

ReducedSize gSB_Reduced_Size(int32_t lScreen_Width, int32_t lScreen_Height) {
    // Multiplying first keeps the fraction, as 3 / 5 alone would be 0: 1919 gives 5757 / 5 = 1151.
    return {lScreen_Width * 3 / 5, lScreen_Height * 3 / 5};
}

} // namespace ty
