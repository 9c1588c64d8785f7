/*
 * Checks the sliding strip and the stacked major panels of BannerPanels inside a bare widget,
 * without a real display window. TopStripWindow sets its size first, then creates the panels,
 * gives them their message numbers and lays them out. The tests switch messages on and off with
 * gMsg_Update_Display and advance the strip by calling gScroll themselves, so that each position
 * follows from a count of steps.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "displays_fixture.h"
#include "platform/colors.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/banner_panels.h"
#include "shell/window_scaling.h"

namespace ty::test {
namespace {

// A window of the clock display's kind: the strip hangs from the top edge, the major stack
// stands in the middle.
class TopStripWindow : public QWidget {
public:
    TopStripWindow()
        : mBanners(this, "frmlights", mlWidth, mlHeight,
                   BannerPanelsLayout{true, BannerPanelsLayout::Major::Centred, true}) {
        gRegister_Window(this);
        gSet_Inner_Twips(this, QSizeF(12000, 9000));
        mBanners.gCreate_Panels();
        mBanners.mMsg_Numbers_Specific_to_Task(0, {11, 12, 13, 14, 16, 15, 24, 25});
        mBanners.mSet_Initial_Dimensions();
        const QSizeF inner = gInner_Twips(this);
        mlWidth = static_cast<int32_t>(inner.width());
        mlHeight = static_cast<int32_t>(inner.height());
    }
    // Declared before mBanners so that both hold 0 when its constructor gets them: members are
    // initialised in the order of their declaration.
    int32_t mlWidth = 0;
    int32_t mlHeight = 0;
    BannerPanels mBanners;
};

using DisplayBannersTest = DisplaysTest;

TEST_F(DisplayBannersTest, TopStripSlidesDownFromTheTopEdgeAndBackUp) {
    auto* w = new TopStripWindow;
    w->show();
    BannerPanels& b = w->mBanners;
    EXPECT_EQ(b.glMsg_Top()[0], -510);
    b.gMsg_Update_Display(3, "", false);
    bool bMovement = false, bBlink = false;
    for (int k = 1; k <= 20; ++k) {
        b.gScroll(bMovement, bBlink);
        EXPECT_EQ(b.glMsg_Top()[0], -510 + 25 * k);
        EXPECT_EQ(b.glMsg_Frame_Height(), 25 * k);
    }
    // The 20 full steps end at -510 + 500 = -10, so this step covers only the last 10 twips and
    // stops at 0.
    b.gScroll(bMovement, bBlink);
    EXPECT_EQ(b.glMsg_Top()[0], 0);
    EXPECT_EQ(b.glMsg_Frame_Height(), 510);
    EXPECT_EQ(b.giMsg_State()[0], 2);
    EXPECT_NEAR(gTwips_Geometry(b.fraMsgMinor).top(), 0, 15);
    // Halfway through closing a show reverses it from where it stands.
    b.gMsg_Update_Display(3, "", true);
    for (int k = 0; k < 5; ++k)
        b.gScroll(bMovement, bBlink);
    EXPECT_EQ(b.glMsg_Top()[0], -125);
    b.gMsg_Update_Display(3, "again", false);
    EXPECT_EQ(b.giMsg_State()[0], 1);
    EXPECT_EQ(b.lblMsg[0]->text(), "again");
    b.gScroll(bMovement, bBlink);
    EXPECT_EQ(b.glMsg_Top()[0], -100);
    QTest::mouseClick(b.lblRemoveMsg[0], Qt::LeftButton);
    // From -100 the strip has 410 twips to go, which takes 17 steps of 25; the limit of 50 only
    // ends the loop if the state never returns to 0.
    int iSteps = 0;
    while (b.giMsg_State()[0] != 0 && iSteps < 50) {
        b.gScroll(bMovement, bBlink);
        ++iSteps;
    }
    EXPECT_EQ(b.glMsg_Top()[0], -510);
    EXPECT_EQ(b.glMsg_Frame_Height(), 0);
    EXPECT_TRUE(b.fraMsgMinor->isHidden());
}

TEST_F(DisplayBannersTest, MajorStackIsCentredAndIgnoresNumbersOutsideItsList) {
    auto* w = new TopStripWindow;
    w->show();
    BannerPanels& b = w->mBanners;
    for (int16_t n : {17, 18, 19, 20, 21, 4, 23})
        b.gMsg_Update_Display(n, "", false);
    EXPECT_TRUE(b.fraMsgMajor->isHidden());
    b.gMsg_Update_Display(25, "", false);
    b.gMsg_Update_Display(13, "", false);
    const QRectF frame = gTwips_Geometry(b.fraMsgMajor);
    EXPECT_NEAR(frame.height(), 2 * 990, 15);
    const double dOuter = gOuter_Twips(w).height();
    // The division is on whole numbers, and the height is the outer one, not the inner.
    EXPECT_NEAR(frame.top(), static_cast<int32_t>(dOuter - 2 * 990) / 2, 15);
    EXPECT_LT(gTwips_Geometry(b.lblMsgMajor[2]).top(),
              gTwips_Geometry(b.lblMsgMajor[7]).top()); // 13 above 25
    // Taking 13 away moves 25 up to the top of the frame and shrinks the frame to one panel of 990
    // twips.
    b.gMsg_Update_Display(13, "", true);
    EXPECT_NEAR(gTwips_Geometry(b.lblMsgMajor[7]).top(), 0, 1);
    EXPECT_NEAR(gTwips_Geometry(b.fraMsgMajor).height(), 990, 15);
    EXPECT_EQ(b.lblMsgMajor[7]->text(), "Tech stop - Speaker");
    EXPECT_EQ(glBack_Color(b.lblMsgMajor[7]), 0x00FFFF);
}

} // namespace
} // namespace ty::test
