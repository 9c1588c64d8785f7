// The master window's banner arithmetic without widgets: strip requests, the colours of the
// change banners, font scaling, and the places of the strip and the major stack.

#include <gtest/gtest.h>

#include "shell/tally_master_banners.h"

namespace ty {
namespace {

// A show request takes states 0, 1 and -1 to 1 and lets the strip take its text, while state 2
// refuses it and stays 2. A hide request takes 1, 2 and -1 to -1, but a strip in state 0 has
// nothing to hide and stays there.
TEST(TallyMasterBanners, StripRequestsByState) {
    struct Case {
        int16_t iState;
        bool bHide;
        int16_t iAfter;
        bool bMoves;
        bool bTake_Text;
    };
    for (const Case& c :
         {Case{0, false, 1, true, true}, Case{1, false, 1, true, true}, Case{2, false, 2, false, false},
          Case{-1, false, 1, true, true}, Case{0, true, 0, false, false}, Case{1, true, -1, true, false},
          Case{2, true, -1, true, false}, Case{-1, true, -1, true, false}}) {
        int16_t iState = c.iState;
        // Primed with true, so a false afterwards can only have been written by the call.
        bool bTake_Text = true;
        EXPECT_EQ(gbStrip_Request(iState, c.bHide, bTake_Text), c.bMoves) << c.iState << c.bHide;
        EXPECT_EQ(iState, c.iAfter) << c.iState << c.bHide;
        EXPECT_EQ(bTake_Text, c.bTake_Text) << c.iState << c.bHide;
    }
}

// The slot is the number's index in the list: 7 stands first, 1 stands sixth. A number that is not
// in the list gives -1, which must not be used as an index.
TEST(TallyMasterBanners, StripSlotOfANumber) {
    EXPECT_EQ(giStrip_Slot(kTLY_Minor_Msg_Numbers, 7), 0);
    EXPECT_EQ(giStrip_Slot(kTLY_Minor_Msg_Numbers, 1), 5);
    EXPECT_EQ(giStrip_Slot(kTLY_Minor_Msg_Numbers, 5), -1);
    EXPECT_EQ(giStrip_Slot(kTLY_Minor_Msg_Numbers, 23), -1);
}

// Each banner number swaps between two colours, judged by the colour it has now. A colour outside
// the pair, as 0x123456 for 20, starts again at 0xC0FFC0, and 24 keeps its colour.
TEST(TallyMasterBanners, ChangeBannersAlternateTheirColour) {
    EXPECT_EQ(glChange_Banner_Color(20, 0xC0FFC0), 0xFFFFC0);
    EXPECT_EQ(glChange_Banner_Color(21, 0xFFFFC0), 0xC0FFC0);
    EXPECT_EQ(glChange_Banner_Color(20, 0x123456), 0xC0FFC0);
    EXPECT_EQ(glChange_Banner_Color(18, 0xC0C0C0), 0xC0C0FF);
    EXPECT_EQ(glChange_Banner_Color(19, 0xC0C0FF), 0xC0C0C0);
    EXPECT_EQ(glChange_Banner_Color(24, 0x00DDDD), 0x00DDDD);
}

// 5 x 0.5 = 2.5 goes down to 2 and 7 x 0.5 = 3.5 goes up to 4. 18 x 0.02 = 0.36 would round to 0
// and is raised to 1.
TEST(TallyMasterBanners, ScaledFontSizesRoundHalvesToEvenAndNeverFallBelowOne) {
    EXPECT_EQ(giScaled_Font_Size(18, 1.0), 18);
    EXPECT_EQ(giScaled_Font_Size(18, 0.5), 9);
    EXPECT_EQ(giScaled_Font_Size(36, 0.5), 18);
    EXPECT_EQ(giScaled_Font_Size(5, 0.5), 2);
    EXPECT_EQ(giScaled_Font_Size(7, 0.5), 4);
    EXPECT_EQ(giScaled_Font_Size(18, 0.02), 1);
}

// The difference is rounded before it is halved: 15751.6 - 990 = 14761.6 becomes 14762, half of it
// 7381. An odd 14761 gives 7380, and an outer size smaller than the inner one gives a negative
// place.
TEST(TallyMasterBanners, CentringRoundsTheDifferenceAndDropsTheRemainder) {
    EXPECT_EQ(gdCentred(15750, 990), 7380);
    EXPECT_EQ(gdCentred(15751, 990), 7380);
    EXPECT_EQ(gdCentred(15751.6, 990), 7381);
    EXPECT_EQ(gdCentred(500, 990), -245);
}

// The top is the window's height less the strip's, 15000 - 15 = 14985, and a box ends at the
// strip's right edge: 7200 - 345 = 6855.
TEST(TallyMasterBanners, StripAtStartUpSizeIsClosedOnTheBottomEdge) {
    const BannerRatios r = gBanner_Ratios(25200, 15000, 25200, 15000);
    const MinorStripPlace p = gPlace_Minor_Strip(15000, r, 15, 0, std::vector<int32_t>(6, 0), 345, 18, 18);
    EXPECT_EQ(p.frame.dHeight, 15);
    EXPECT_EQ(p.frame.dTop, 14985);
    EXPECT_EQ(p.frame.dWidth, 7200);
    ASSERT_EQ(p.label.size(), 6u);
    EXPECT_EQ(p.label[5].dHeight, 510);
    EXPECT_EQ(p.box[5].dLeft, 6855);
    EXPECT_EQ(p.box[5].dWidth, 345);
    EXPECT_EQ(p.iFont_Size, 18);
}

TEST(TallyMasterBanners, StripFollowsTheWindowsRatios) {
    // Half the width, the same height: widths and fonts halve, heights stay.
    const BannerRatios r = gBanner_Ratios(12600, 15000, 25200, 15000);
    EXPECT_EQ(r.dFont, 0.5);
    const MinorStripPlace p = gPlace_Minor_Strip(15000, r, 1020, 0, {0, 510, 1020}, 345, 18, 18);
    EXPECT_EQ(p.frame.dWidth, 3600);
    EXPECT_EQ(p.frame.dHeight, 1020);
    EXPECT_EQ(p.frame.dTop, 13980);
    EXPECT_EQ(p.label[1].dTop, 510);
    // Widths keep their fraction, unlike the font sizes, which become whole numbers.
    EXPECT_EQ(p.box[2].dWidth, 172.5);
    EXPECT_EQ(p.box[2].dLeft, 3600 - 172.5);
    EXPECT_EQ(p.iFont_Size, 9);
    EXPECT_EQ(p.iX_Font_Size, 9);
}

// Hidden banners take no height, so banner 10 stands directly below banner 0, and hidden banner 11
// gets the running total of 1980 as its top.
TEST(TallyMasterBanners, MajorFrameAtStartUpSizeAndHalfWidth) {
    std::vector<bool> bVisible(12, false);
    bVisible[0] = bVisible[10] = true;
    const BannerRatios r = gBanner_Ratios(25200, 15000, 25200, 15000);
    const MajorFramePlace p = gPlace_Major_Frame(25200, 15750, r, bVisible, 36, 18);
    EXPECT_EQ(p.frame.dWidth, 10800);
    EXPECT_EQ(p.frame.dLeft, 7200);
    EXPECT_EQ(p.frame.dHeight, 1980);
    EXPECT_EQ(p.frame.dTop, (15750 - 1980) / 2);
    EXPECT_EQ(p.label[0].dTop, 0);
    EXPECT_EQ(p.label[10].dTop, 990);
    EXPECT_EQ(p.label[11].dTop, 1980);
    EXPECT_EQ(p.box[10].dLeft, 10455);
    EXPECT_EQ(p.box[10].dHeight, 495);
    EXPECT_EQ(p.iFont_Size, 36);

    const MajorFramePlace h =
        gPlace_Major_Frame(12600, 15750, gBanner_Ratios(12600, 15000, 25200, 15000), bVisible, 36, 18);
    EXPECT_EQ(h.frame.dWidth, 5400);
    EXPECT_EQ(h.label[10].dHeight, 990);
    EXPECT_EQ(h.iFont_Size, 18);
    EXPECT_EQ(h.iX_Font_Size, 9);

    // Nothing visible: the frame keeps one banner's height.
    const MajorFramePlace n = gPlace_Major_Frame(25200, 15750, r, std::vector<bool>(12, false), 36, 18);
    EXPECT_EQ(n.frame.dHeight, 990);
}

// The index decides the place, not the order of showing: two banners of 990 make 1980, centred at
// (15750 - 1980) / 2 = 6885.
TEST(TallyMasterBanners, VisibleMajorBannersStackInListOrderCentred) {
    std::vector<bool> bVisible(12, false);
    bVisible[10] = true; // 24
    bVisible[0] = true;  // 23, shown after 24, still on top
    const MajorStack s = gStack_Major(bVisible, std::vector<double>(12, 990), 15750);
    EXPECT_TRUE(s.bShown);
    EXPECT_EQ(s.dTop[0], 0);
    EXPECT_EQ(s.dTop[10], 990);
    EXPECT_EQ(s.dFrame_Height, 1980);
    EXPECT_EQ(s.dFrame_Top, 6885);
    EXPECT_FALSE(gStack_Major(std::vector<bool>(12, false), std::vector<double>(12, 990), 15750).bShown);
}

} // namespace
} // namespace ty
