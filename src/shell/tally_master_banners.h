#pragma once
// The master window's banners without widgets: which numbers it lists, how a show or hide
// request moves a strip slot, where the strip and the major stack go for the window's present
// size, and the colour a change banner takes at each showing. The window applies the figures.

#include <cstdint>
#include <vector>

namespace ty {

// Strip slots 0 to 5 (slot 0 at the top of the strip) and major slots 0 to 11 (top to bottom).
inline const std::vector<int16_t> kTLY_Minor_Msg_Numbers{7, 3, 2, 4, 6, 1};
inline const std::vector<int16_t> kTLY_Major_Msg_Numbers{23, 13, 14, 16, 15, 17, 20, 21, 18, 19, 24, 25};

// Nominal geometry of the banners, in twips at the window's size at start-up.
inline constexpr int32_t kMinor_Frame_Width = 7200;
inline constexpr int32_t kMinor_Closed_Height = 15;
inline constexpr int32_t kMinor_Line_Height = 510;
inline constexpr int32_t kMinor_X_Width = 345;
inline constexpr int32_t kMajor_Width = 10800;
inline constexpr int32_t kMajor_Height = 990;
inline constexpr int32_t kMajor_X_Width = 345;
inline constexpr int32_t kMajor_X_Height = 495;

// The strip slot holding a number, or -1.
int giStrip_Slot(const std::vector<int16_t>& miMsg_Numbers, int16_t iMsgNumber);

// A show or hide request for a strip slot (state 0 closed, 1 opening, 2 open, -1 closing).
// Returns true when the slot has to move, so the scroll timer must run; bTake_Text tells
// whether a text given with the request replaces the caption.
bool gbStrip_Request(int16_t& iState, bool bHide, bool& bTake_Text);

// The next back colour of a change banner shown again: 20 and 21 alternate between &HC0FFC0
// and &HFFFFC0, 18 and 19 between &HC0C0C0 and &HC0C0FF. Other numbers keep their colour.
int32_t glChange_Banner_Color(int16_t iMsgNumber, int32_t lColor);

// The ratios of the window's present inner size to the nominal one, and the font ratio.
struct BannerRatios {
    double dWidth = 1;
    double dHeight = 1;
    double dFont = 1;
};
BannerRatios gBanner_Ratios(double dInner_Width, double dInner_Height, int32_t lNominal_Width,
                            int32_t lNominal_Height);
// A nominal font size times a ratio: nearest whole point, halves to even, at least 1.
int16_t giScaled_Font_Size(int16_t iNominal, double dRatio);

struct BannerRect {
    double dLeft = 0;
    double dTop = 0;
    double dWidth = 0;
    double dHeight = 0;
};

// The strip on the window's bottom edge, growing upward, and each slot's label and close box.
struct MinorStripPlace {
    BannerRect frame;
    std::vector<BannerRect> label;
    std::vector<BannerRect> box;
    int16_t iFont_Size = 0;
    int16_t iX_Font_Size = 0;
};
MinorStripPlace gPlace_Minor_Strip(double dInner_Height, const BannerRatios& r, int32_t lFrame_Height,
                                   int32_t lFrame_Left, const std::vector<int32_t>& mlMsg_Top,
                                   int32_t lX_Width, int16_t iFont_Size, int16_t iX_Font_Size);

// The major stack for the window's size: centred on the outer width and height, the visible
// banners stacked in list order.
struct MajorFramePlace {
    BannerRect frame;
    std::vector<BannerRect> label;
    std::vector<BannerRect> box;
    int16_t iFont_Size = 0;
    int16_t iX_Font_Size = 0;
};
MajorFramePlace gPlace_Major_Frame(double dOuter_Width, double dOuter_Height, const BannerRatios& r,
                                   const std::vector<bool>& bVisible, int16_t iFont_Size,
                                   int16_t iX_Font_Size);

// Restacking after a banner was shown or hidden: the visible banners' tops in list order, from
// their present heights; the frame k banners of the first one's height, centred on the outer
// height. bShown is false when no banner is visible.
struct MajorStack {
    std::vector<double> dTop; // for every slot; a hidden one keeps no place
    bool bShown = false;
    double dFrame_Height = 0;
    double dFrame_Top = 0;
};
MajorStack gStack_Major(const std::vector<bool>& bVisible, const std::vector<double>& dHeight,
                        double dOuter_Height);

// Half of the whole-twip difference, the remainder dropped.
double gdCentred(double dOuter, double dInner);

} // namespace ty
