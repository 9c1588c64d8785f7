/*
 * Works out places, fonts and visibility for the master window from one input record, without
 * touching a widget. gCompute_TLY_Layout first settles the window size and the factor f, the
 * smallest of the width, height and grid-height factors, and then scales the design figures by it.
 * The order counts: the width is settled before the columns, the height before anything is set
 * against the bottom edge, and the small clock needs the notification frame, which in turn needs
 * the Time Keeper frame.
 */
#include "console/tally_master_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/error_report.h"

namespace ty {

namespace {

// The window size in twips at which the width and height factors are 1. Four tenths of it, 10080
// by 6280, are the literal sizes used below when a normal window is enlarged.
constexpr int32_t kDesign_Width = 25200;
constexpr int32_t kDesign_Height = 15700;
constexpr float kMinimum_Factor = 0.4f;

// Takes 64 bits so that a result too large for 32 is still seen before the cast.
int32_t mlChecked(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        throw EngineError{6, "Overflow"};
    return static_cast<int32_t>(value);
}

// Halves go to the even neighbour, whatever rounding mode the process runs in.
double mdRound_Even(double x) {
    // std::round takes halves away from zero, so they are redone through x / 2: 2.5 becomes 1.25,
    // then 1, then 2, while 3.5 becomes 1.75, then 2, then 4.
    double r = std::round(x);
    if (std::fabs(x - std::trunc(x)) == 0.5)
        r = 2.0 * std::round(x / 2.0);
    return r;
}

int16_t miFont(double points) {
    double p = std::max(points, 1.0);
    if (p > std::numeric_limits<int16_t>::max())
        throw EngineError{6, "Overflow"};
    return static_cast<int16_t>(p);
}

ControlPlace mPlace(int32_t l, int32_t t, int32_t w, int32_t h, int16_t font) {
    return ControlPlace{TwipRect{l, t, w, h}, font};
}

} // namespace

int32_t glFloor_Times(float f, int32_t n) {
    return mlChecked(static_cast<int64_t>(std::floor(static_cast<double>(f) * n)));
}

int32_t glRound_Times(float f, int32_t n) {
    return mlChecked(static_cast<int64_t>(mdRound_Even(static_cast<double>(f) * n)));
}

int16_t giFont_Times(float f, int32_t n) {
    return miFont(std::floor(static_cast<double>(f) * n));
}

TallyMasterLayout gCompute_TLY_Layout(const TallyMasterLayoutInput& in) {
    TallyMasterLayout out;
    out.lWidth = in.lWidth;
    out.lHeight = in.lHeight;
    out.lScaleWidth = in.lScaleWidth;
    out.lScaleHeight = in.lScaleHeight;
    // Nothing is placed for a minimized window: the sizes pass through, sngFactor stays 0 and
    // lRow_Height stays empty.
    if (in.iWindowState == kWindowStateMinimized) {
        out.bMinimized = true;
        return out;
    }
    const bool bNormal = in.iWindowState == kWindowStateNormal;

    // A normal window that became too small springs back; the client area follows its frame.
    float fX = static_cast<float>(static_cast<double>(out.lWidth) / kDesign_Width);
    if (fX < kMinimum_Factor) {
        fX = kMinimum_Factor;
        // A window that is not normal keeps its size; only its factor is raised.
        if (bNormal) {
            // Needs the old lWidth, so it comes before the assignment: a frame of 9000 with a
            // client width of 8800 becomes 10080 with 9880.
            out.lScaleWidth += 10080 - out.lWidth;
            out.lWidth = 10080;
        }
    }
    float fY = static_cast<float>(static_cast<double>(out.lHeight) / kDesign_Height);
    if (fY < kMinimum_Factor) {
        fY = kMinimum_Factor;
        if (bNormal) {
            out.lScaleHeight += 6280 - out.lHeight;
            out.lHeight = 6280;
        }
    }

    // The grid's height at factor 1: with 10 athletes and no gap, 550 * 14 + 620 = 8320.
    const int32_t lNominal_Grid_Height = mlChecked(
        (static_cast<int64_t>(in.lGrid_Gap) + 550) * (static_cast<int64_t>(in.iAthlete_Count) + 4) + 620);
    float f = std::min(fX, fY);

    const int64_t lRows = static_cast<int64_t>(in.iAthlete_Count) + 5;
    // The row count must fit 16 bits, so 32762 athletes are the limit; fewer than 5 rows would
    // mean a negative count.
    if (lRows > std::numeric_limits<int16_t>::max() || lRows < 5)
        throw EngineError{6, "Overflow"};
    out.lGrid_Rows = static_cast<int32_t>(lRows);
    out.grdSession.lWidth = out.lScaleWidth;
    const int32_t lReported =
        in.grid_reported_width ? in.grid_reported_width(out.lScaleWidth) : out.lScaleWidth;
    // Columns follow the width alone, through fC instead of f, and start from the width the grid
    // really reports. The fourteen design widths add up to 24790, which leaves some room within
    // 25200.
    const float fC = static_cast<float>(static_cast<double>(lReported - in.lBorder_Width) / kDesign_Width);
    for (int c = 1; c <= 14; ++c)
        out.lCol_Width[c] = glFloor_Times(fC, kTLY_Column_Design_Width[c]);

    // Floating-point division would not stop at zero by itself. With no athletes, a gap of -705
    // gets here.
    if (lNominal_Grid_Height == 0)
        throw EngineError{11, "Division by zero"};
    float fR = static_cast<float>(static_cast<double>(out.lScaleHeight) / lNominal_Grid_Height);
    if (fR < kMinimum_Factor) {
        fR = kMinimum_Factor;
        if (bNormal) {
            // Enlarges the window until the grid fits at the minimum factor: 30 athletes without a
            // gap need 19320 at factor 1, hence 7728 plus the border height.
            const int32_t lNew_Height =
                mlChecked(static_cast<int64_t>(
                              mdRound_Even(static_cast<double>(kMinimum_Factor) * lNominal_Grid_Height)) +
                          in.lBorder_Height);
            out.lScaleHeight += lNew_Height - out.lHeight;
            out.lHeight = lNew_Height;
        }
    }
    if (fR < f)
        f = fR;
    out.sngFactor = f;

    // Button row and name plate.
    const int32_t s = glFloor_Times(f, 2625);
    const int32_t bw = glFloor_Times(f, 2400);
    const int32_t bh = glFloor_Times(f, 600);
    const int16_t F1 = giFont_Times(f, 18);
    out.cmdMenu = mPlace(0, 0, bw, bh, F1);
    out.cmdGoodLift = mPlace(s, 0, bw, bh, F1);
    out.cmdNoLift = mPlace(mlChecked(2LL * s), 0, bw, bh, F1);
    out.cmd3Function = mPlace(mlChecked(3LL * s), 0, bw, bh, F1);
    out.cmdChallenge = mPlace(mlChecked(4LL * s), 0, bw, bh, F1);
    out.cmdPlatform =
        mPlace(mlChecked(static_cast<int64_t>(out.lScaleWidth) - 2LL * bw), 0, mlChecked(2LL * bw), bh, F1);
    // Spans both lift buttons and the gap between them, 5025 wide at factor 1.
    out.lblAutomaticReferee =
        mPlace(out.cmdGoodLift.rect.lLeft, out.cmdGoodLift.rect.lTop,
               out.cmdNoLift.rect.lLeft + out.cmdNoLift.rect.lWidth - out.cmdGoodLift.rect.lLeft,
               out.cmdGoodLift.rect.lHeight, out.cmdGoodLift.iFont_Size);

    // Referee lights.
    const int32_t d = glRound_Times(f, 600);
    const int32_t g = glRound_Times(f, 300);
    const int16_t F2 = giFont_Times(f, 21);
    int32_t lRef_Left = mlChecked(5LL * s);
    for (auto& light : out.lblRef) {
        light = mPlace(lRef_Left, out.cmdGoodLift.rect.lTop, d, d, F2);
        lRef_Left = mlChecked(static_cast<int64_t>(lRef_Left) + d + g);
    }

    // Time Keeper panel.
    const int32_t m = bh / 5;
    out.bTMK_Visible = in.bTMK_Panel_Shown && !in.bTMK_Window_Detached && !in.bClock_Shrunk;
    // While the panel is hidden, the label keeps the visibility it had before the pass.
    out.bTKconsole_Visible = out.bTMK_Visible ? in.bTKconsole_In_Service : in.bTKconsole_Label_Visible;
    {
        const int32_t h = glFloor_Times(f, 4620);
        const int32_t w = glFloor_Times(f, 7588);
        out.fraTMK =
            mPlace(mlChecked(static_cast<int64_t>(out.lScaleWidth) - w - in.lBorder_Width),
                   mlChecked(static_cast<int64_t>(out.lScaleHeight) - h - m), w, h, giFont_Times(f, 17));
    }
    const int32_t L = glFloor_Times(f, 210);
    const int32_t pw = glFloor_Times(f, 1225);
    const int32_t ph = glFloor_Times(f, 525);
    const int32_t q = glFloor_Times(f, 203);
    const int32_t r1 = glFloor_Times(f, 3360);
    const int32_t r2 = glFloor_Times(f, 4025);
    const int16_t F3 = giFont_Times(f, 14);
    // These places do not include the frame's own left and top. At factor 1 the columns start at
    // 210, 1638, 3066, 4697 and 6125; col4 and col5 include one extra gap, which brings the last
    // button's right edge to 7350, level with the clock display's.
    const int32_t col2 = L + pw + q;
    const int32_t col3 = L + 2 * (pw + q);
    const int32_t col4 = L + 3 * pw + 4 * q;
    const int32_t col5 = L + 4 * pw + 5 * q;
    out.lblClockDisplay = mPlace(L, glFloor_Times(f, 448), glFloor_Times(f, 7140), glFloor_Times(f, 2650),
                                 giFont_Times(f, 126));
    out.lblTKconsole = mPlace(glFloor_Times(f, 3990), glFloor_Times(f, 238), glFloor_Times(f, 3360),
                              glFloor_Times(f, 380), giFont_Times(f, 11));
    {
        const int32_t h = glFloor_Times(f, 630);
        // The box is taller than the buttons beside it, so its top is raised to keep the bottoms
        // level: 3360 + 525 - 630 = 3255.
        out.txtNewTime = mPlace(L, r1 + ph - h, pw, h, giFont_Times(f, 20));
    }
    out.cmd10Minutes = mPlace(col2, r1, pw, ph, F3);
    out.cmd1Minute = mPlace(col3, r1, pw, ph, F3);
    out.cmdShrinkClock = mPlace(col4, r1, pw, ph, F3);
    out.cmdResetClock = mPlace(col5, r1, pw, ph, F3);
    out.cmdChooseTime = mPlace(L, r2, pw, ph, F3);
    out.cmd15Minutes = mPlace(col2, r2, pw, ph, F3);
    out.cmd2Minutes = mPlace(col3, r2, pw, ph, F3);
    out.cmdStartClock = mPlace(col4, r2, pw, ph, F3);
    out.cmdStopClock = mPlace(col5, r2, pw, ph, F3);

    // Notification frame: one and a half times the scaled design measures.
    auto half_again = [](int32_t v) { return mlChecked(static_cast<int64_t>(mdRound_Even(v * 1.5))); };
    const int32_t Wn = half_again(glFloor_Times(f, 4000));
    const int32_t Hn = half_again(glFloor_Times(f, 3040));
    const int32_t rn = half_again(glFloor_Times(f, 400));
    const int32_t tn = half_again(glFloor_Times(f, 240));
    const int16_t Fn = miFont(mdRound_Even(std::floor(static_cast<double>(f) * 12) * 1.5));
    const int16_t Ft = miFont(mdRound_Even(std::floor(static_cast<double>(f) * 14) * 1.5));
    out.bNTF_Visible =
        in.bNotification_First_Line_Filled && in.bNotification_Shown && in.bNotification_Attached;
    {
        const int32_t lLeft = in.bTMK_Panel_Shown
                                  ? mlChecked(static_cast<int64_t>(out.fraTMK.rect.lLeft) - Wn)
                                  : mlChecked(static_cast<int64_t>(out.lScaleWidth) - Wn - in.lBorder_Width);
        out.fraNTF = mPlace(lLeft, mlChecked(static_cast<int64_t>(out.lScaleHeight) - Hn - m), Wn, Hn, Fn);
    }
    out.cmdAcknowledge = mPlace(0, tn, Wn, rn, Ft);
    out.lblNumberHash = mPlace(0, tn + rn, Wn / 2, rn, Ft);
    out.lblNotification[0] = mPlace(Wn / 2, tn + rn, Wn / 2, rn, Ft);
    for (size_t i = 1; i < out.lblNotification.size(); ++i)
        out.lblNotification[i] = mPlace(0, out.lblNotification[i - 1].rect.lTop + rn, Wn, rn, Ft);

    // Grid rows: the top stays at 600 twips at every factor.
    const int32_t rh = glFloor_Times(f, 550);
    out.iGrid_Font_Size = giFont_Times(f, 24);
    out.grdSession.lLeft = 0;
    out.grdSession.lTop = 600;
    // Counts one row fewer than lGrid_Rows because row 0 has no height.
    out.grdSession.lHeight = mlChecked((static_cast<int64_t>(in.iAthlete_Count) + 4) * rh);
    out.lRow_Height.assign(static_cast<size_t>(out.lGrid_Rows), rh);
    out.lRow_Height[0] = 0;
    // Index 3 exists even for an empty group, since there are at least five rows.
    out.lRow_Height[3] = glFloor_Times(f, 20);

    // Small clock, flush on the bottom edge.
    out.bClock_Visible = !in.bTMK_Panel_Shown || in.bClock_Shrunk;
    out.bExpand_Visible = in.bClock_Shrunk;
    const int32_t cw = glFloor_Times(f, 2910);
    const int32_t ch = glFloor_Times(f, 1290);
    const int32_t eh = glFloor_Times(f, 270);
    {
        // Moves left of the notification frame only while that is visible; otherwise it stands at
        // the right edge.
        const int32_t lLeft = out.bNTF_Visible ? mlChecked(static_cast<int64_t>(out.fraNTF.rect.lLeft) - cw)
                                               : mlChecked(static_cast<int64_t>(out.lScaleWidth) - cw);
        out.fraClock = mPlace(lLeft, mlChecked(static_cast<int64_t>(out.lScaleHeight) - ch), cw, ch, 0);
    }
    out.lblClock = mPlace(0, 0, cw, ch, giFont_Times(f, 56));
    out.lblInitialClock =
        mPlace(0, out.lblClock.rect.lTop + out.lblClock.rect.lHeight - eh, cw, eh, giFont_Times(f, 12));
    // Sits directly on top of fraClock and is placed in the same coordinates, unlike the labels
    // above, which start from 0.
    out.cmdExpandClock =
        mPlace(out.fraClock.rect.lLeft, out.fraClock.rect.lTop - eh, cw, eh, giFont_Times(f, 12));
    return out;
}

void gTLY_Reduced_Size(int32_t lScreen_Width, int32_t lScreen_Height, int32_t& lWidth, int32_t& lHeight) {
    // Multiplying before dividing loses less to truncation: 7 gives 21 / 5 = 4, where 7 / 5 * 3
    // would give 3. The range check applies to the tripled figure.
    lWidth = mlChecked(static_cast<int64_t>(lScreen_Width) * 3) / 5;
    lHeight = mlChecked(static_cast<int64_t>(lScreen_Height) * 3) / 5;
}

} // namespace ty
