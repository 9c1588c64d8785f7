/*
 * Works out where banners stand, how large and in which colour, and what a request does to a slot,
 * without touching a control. The caller turns the window's present size into ratios with
 * gBanner_Ratios and hands them to gPlace_Minor_Strip or gPlace_Major_Frame, which return
 * rectangles and font sizes to apply. Nothing is remembered between calls: the one thing changed
 * in place is the slot state passed to gbStrip_Request. A zero nominal size or a figure too large
 * for its type raises an EngineError instead of giving a result.
 */
#include "shell/tally_master_banners.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/error_report.h"

namespace ty {

namespace {

// Halves go to the even neighbour, whatever rounding mode the process runs in.
double mdRound_Even(double x) {
    // std::round takes halves away from zero, so just the exact halves need correcting: 2.5 gives
    // 2 * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
    double r = std::round(x);
    if (std::fabs(x - std::trunc(x)) == 0.5)
        r = 2.0 * std::round(x / 2.0);
    return r;
}

} // namespace

int giStrip_Slot(const std::vector<int16_t>& miMsg_Numbers, int16_t iMsgNumber) {
    for (size_t i = 0; i < miMsg_Numbers.size(); ++i)
        if (miMsg_Numbers[i] == iMsgNumber)
            return static_cast<int>(i);
    return -1;
}

bool gbStrip_Request(int16_t& iState, bool bHide, bool& bTake_Text) {
    bTake_Text = false;
    if (bHide) {
        if (iState == 0)
            return false;
        iState = -1;
        return true;
    }
    // An open slot stays as it is, text included.
    if (iState == 2)
        return false;
    // A closing slot turns round from here, and one still opening takes the new text.
    iState = 1;
    bTake_Text = true;
    return true;
}

int32_t glChange_Banner_Color(int16_t iMsgNumber, int32_t lColor) {
    if (iMsgNumber == 20 || iMsgNumber == 21)
        return lColor == 0xC0FFC0 ? 0xFFFFC0 : 0xC0FFC0;
    if (iMsgNumber == 18 || iMsgNumber == 19)
        return lColor == 0xC0C0C0 ? 0xC0C0FF : 0xC0C0C0;
    return lColor;
}

BannerRatios gBanner_Ratios(double dInner_Width, double dInner_Height, int32_t lNominal_Width,
                            int32_t lNominal_Height) {
    // Dividing a double by zero would quietly give infinity and spoil each later figure, so it is
    // stopped here.
    if (lNominal_Width <= 0 || lNominal_Height <= 0)
        throw EngineError{11, "Division by zero"};
    BannerRatios r;
    r.dWidth = dInner_Width / lNominal_Width;
    r.dHeight = dInner_Height / lNominal_Height;
    // The smaller ratio keeps text inside its label both ways: 1.5 wide and 0.8 high give 0.8.
    r.dFont = std::min(r.dWidth, r.dHeight);
    return r;
}

int16_t giScaled_Font_Size(int16_t iNominal, double dRatio) {
    const double d = mdRound_Even(iNominal * dRatio);
    // Tested before the cast, which is undefined for a value outside int16_t; zero and negative
    // sizes are raised to 1 below.
    if (d > std::numeric_limits<int16_t>::max())
        throw EngineError{6, "Overflow"};
    return static_cast<int16_t>(std::max(d, 1.0));
}

double gdCentred(double dOuter, double dInner) {
    // Integer division drops the remainder toward zero: a difference of 5 gives 2, and -5, an
    // inner part larger than the outer, gives -2.
    const double d = mdRound_Even(dOuter - dInner);
    if (std::fabs(d) > std::numeric_limits<int32_t>::max())
        throw EngineError{6, "Overflow"};
    return static_cast<double>(static_cast<int32_t>(d) / 2);
}

MinorStripPlace gPlace_Minor_Strip(double dInner_Height, const BannerRatios& r, int32_t lFrame_Height,
                                   int32_t lFrame_Left, const std::vector<int32_t>& mlMsg_Top,
                                   int32_t lX_Width, int16_t iFont_Size, int16_t iX_Font_Size) {
    MinorStripPlace p;
    // A closed strip keeps its 15 twips unscaled; an open one of 525 at ratio 2 becomes 1050.
    p.frame.dHeight =
        lFrame_Height <= kMinor_Closed_Height ? kMinor_Closed_Height : r.dHeight * lFrame_Height;
    p.frame.dTop = dInner_Height - p.frame.dHeight;
    p.frame.dLeft = r.dWidth * lFrame_Left;
    p.frame.dWidth = r.dWidth * kMinor_Frame_Width;
    const double dBox_Width = r.dWidth * lX_Width;
    // Label tops count from the frame's own top, and each close box sits flush with its label's
    // right end.
    for (int32_t lTop : mlMsg_Top) {
        BannerRect label{0, r.dHeight * lTop, p.frame.dWidth, r.dHeight * kMinor_Line_Height};
        p.label.push_back(label);
        p.box.push_back(BannerRect{p.frame.dWidth - dBox_Width, label.dTop, dBox_Width, label.dHeight});
    }
    p.iFont_Size = giScaled_Font_Size(iFont_Size, r.dFont);
    p.iX_Font_Size = giScaled_Font_Size(iX_Font_Size, r.dFont);
    return p;
}

MajorFramePlace gPlace_Major_Frame(double dOuter_Width, double dOuter_Height, const BannerRatios& r,
                                   const std::vector<bool>& bVisible, int16_t iFont_Size,
                                   int16_t iX_Font_Size) {
    MajorFramePlace p;
    p.frame.dWidth = r.dWidth * kMajor_Width;
    p.frame.dLeft = gdCentred(dOuter_Width, p.frame.dWidth);
    const double b = r.dHeight * kMajor_Height;
    const double dBox_Width = r.dWidth * kMajor_X_Width;
    int k = 0;
    // Hidden slots get a rectangle too, so the lists stay in step with the controls. Only shown
    // ones advance k: shown, hidden, shown gives tops 0, b and b.
    for (bool bShown : bVisible) {
        BannerRect label{0, b * k, p.frame.dWidth, b};
        p.label.push_back(label);
        p.box.push_back(
            BannerRect{p.frame.dWidth - dBox_Width, label.dTop, dBox_Width, r.dHeight * kMajor_X_Height});
        if (bShown)
            ++k;
    }
    p.iFont_Size = giScaled_Font_Size(iFont_Size, r.dFont);
    p.iX_Font_Size = giScaled_Font_Size(iX_Font_Size, r.dFont);
    p.frame.dHeight = b * std::max(k, 1);
    p.frame.dTop = gdCentred(dOuter_Height, p.frame.dHeight);
    return p;
}

MajorStack gStack_Major(const std::vector<bool>& bVisible, const std::vector<double>& dHeight,
                        double dOuter_Height) {
    MajorStack s;
    s.dTop.assign(bVisible.size(), 0);
    double t = 0;
    int k = 0;
    for (size_t j = 0; j < bVisible.size(); ++j) {
        if (!bVisible[j])
            continue;
        s.dTop[j] = t;
        t += mdRound_Even(dHeight.at(j));
        ++k;
    }
    if (k > 0) {
        s.bShown = true;
        // Slot 0's height counts for each visible banner, even when slot 0 itself is hidden, so
        // the heights have to be equal: three at 990 give 2970.
        s.dFrame_Height = k * (dHeight.empty() ? 0 : dHeight[0]);
        s.dFrame_Top = gdCentred(dOuter_Height, s.dFrame_Height);
    }
    return s;
}

} // namespace ty
