// The weight-change warning on its own: its texts by code, its buttons, its layout and place.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "console/frm_wt_chg_warning.h"
#include "platform/colors.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/station_globals.h"
#include "support/screenshots.h"

namespace ty {

namespace {

// Drives the real warning window through a handler that stands in for the operator: it reads the
// labels, buttons and position, then clicks Yes or No. Most tests go through mShow, which installs
// that handler, activates the window with a code, two weights and a corner, and returns what was
// seen. The code is passed by reference, so the answer comes back in the caller's own variable.
// The fixture fixes the screen size before each test and unloads the windows afterwards.
class WtChgWarningTest : public ::testing::Test {
protected:
    void SetUp() override { gSet_Screen_Size_Pixels(QSize(1680, 1050)); }
    void TearDown() override {
        gSet_WtChgWarning_Handler({});
        gbUnloading_All_Forms = true;
        for (QWidget* w : gLoaded_Windows())
            gUnload_Window(w);
        gbUnloading_All_Forms = false;
        // No event loop runs between tests, so deletions queued by the unloading are carried out
        // here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gSet_Screen_Size_Pixels(QSize());
    }

    struct Seen {
        std::string sMessage;
        bool bYes = false;
        bool bNo = false;
        QPoint at;
        // Tells a warning that never appeared (0) from one whose fields merely kept their
        // defaults.
        int iCalls = 0;
    };
    // Shows the warning and answers it with the given button (null: leaves it open).
    Seen mShow(int16_t& iWarning, float w, float r, int32_t lTop, int32_t lLeft, bool bYes) {
        Seen seen;
        gSet_WtChgWarning_Handler([&](frmWtChgWarning& d) {
            ++seen.iCalls;
            seen.sMessage = d.lblMessage->text().toStdString();
            // Asks whether the button would show with its window, so the result does not depend on
            // the window itself being on screen.
            seen.bYes = d.cmdYes->isVisibleTo(&d);
            seen.bNo = d.cmdNo->isVisibleTo(&d);
            seen.at = d.frameGeometry().topLeft();
            QTest::mouseClick(bYes ? d.cmdYes : d.cmdNo, Qt::LeftButton);
        });
        gfrmWtChgWarning().gActivate(iWarning, nullptr, w, r, lTop, lLeft);
        return seen;
    }
};

} // namespace

TEST_F(WtChgWarningTest, EachCodeHasItsMessageAndOnlyCodeSevenLacksYes) {
    struct Case {
        int16_t iCode;
        const char* sMessage;
    };
    const Case cases[] = {
        {1, "Cannot change the Barbell Weight after the final call!!"},
        {2, "Declaration must be within the first 30 seconds!!"},
        {3, "The minimum barbell weight for this athlete is 96kg !!"},
        {4, "The minimum start weight for this athlete is 96.\nAthlete is requesting 88kg !!"},
        {5,
         "This would violate the order of calling rule.  Cannot lower Barbell Weight to less than 96kg !!"},
        {6, "Clock has begun on Athlete.  Cannot lower Barbell Weight to less than 96kg !!"},
        {7, "Cannot be less weight than automatic."},
    };
    for (const Case& c : cases) {
        int16_t iWarning = c.iCode;
        // The fractions check the rounding: 95.6 must read 96, where cutting off would give 95,
        // and 88.4 must read 88. The answer is No because code 7 offers no Yes.
        Seen seen = mShow(iWarning, 95.6f, 88.4f, -1, -1, false);
        EXPECT_EQ(seen.sMessage, c.sMessage) << c.iCode;
        EXPECT_EQ(seen.bYes, c.iCode != 7) << c.iCode;
        EXPECT_TRUE(seen.bNo) << c.iCode;
        EXPECT_EQ(iWarning, c.iCode) << "NO leaves the code";
        EXPECT_FALSE(gfrmWtChgWarning().isVisible());
    }
}

TEST_F(WtChgWarningTest, YesClearsTheCode) {
    int16_t iWarning = 5;
    mShow(iWarning, 100, 98, -1, -1, true);
    EXPECT_EQ(iWarning, 0);
}

TEST_F(WtChgWarningTest, OtherCodesShowNothing) {
    // Values on both sides of the valid range 1 to 7. Yes is requested so that a window shown by
    // mistake would turn 8 or -3 into 0.
    for (int16_t iCode : {int16_t{0}, int16_t{8}, int16_t{-3}}) {
        int16_t iWarning = iCode;
        Seen seen = mShow(iWarning, 100, 98, 1500, 1500, true);
        EXPECT_EQ(seen.iCalls, 0) << iCode;
        EXPECT_EQ(iWarning, iCode);
    }
}

TEST_F(WtChgWarningTest, PlacedAtTheGivenCornerOrLeftWhereItIs) {
    int16_t iWarning = 1;
    // Top comes before left here, but QPoint takes x first. At 15 twips a pixel, left 4500 gives x
    // 300 and top 3000 gives y 200.
    Seen seen = mShow(iWarning, 0, 0, 3000, 4500, false);
    EXPECT_EQ(seen.at, QPoint(300, 200));
    iWarning = 1;
    // Relies on the position left by the previous call: y stays 200 while 6000 / 15 moves x to
    // 400.
    seen = mShow(iWarning, 0, 0, -1, 6000, false);
    EXPECT_EQ(seen.at, QPoint(400, 200)) << "a negative top keeps the top";
    iWarning = 1;
    seen = mShow(iWarning, 0, 0, 1500, -1, false);
    EXPECT_EQ(seen.at, QPoint(400, 100)) << "a negative left keeps the left";
}

TEST_F(WtChgWarningTest, LayoutAndColours) {
    frmWtChgWarning& w = gfrmWtChgWarning();
    // The reference screen is as wide as the design screen and a little higher: factor 1.
    const double f = 1.0;
    EXPECT_EQ(w.windowTitle(), "Weight Change Warning");
    // The tolerance of 15 twips is one pixel.
    EXPECT_NEAR(gInner_Twips(&w).width(), 7200 * f, 15);
    EXPECT_NEAR(gInner_Twips(&w).height(), 2610 * f, 15);
    EXPECT_EQ(gTwips_Geometry(w.cmdYes), QRectF(2220 * f, 1920 * f, 1200 * f, 600 * f));
    EXPECT_EQ(gTwips_Geometry(w.cmdNo), QRectF(3780 * f, 1920 * f, 1200 * f, 600 * f));
    // Colours are in blue-green-red order, so 0xFF0000 is blue and 0x0000FF is red.
    EXPECT_EQ(glBack_Color(&w), 0xFF0000);
    EXPECT_EQ(glBack_Color(w.cmdYes), 0x0000FF);
    EXPECT_EQ(glBack_Color(w.cmdNo), 0x00FF00);
    EXPECT_EQ(glBack_Color(w.lblVerify), 0x00FFFF);
    EXPECT_EQ(glText_Color(w.lblMessage), 0xFFFFFF);
    EXPECT_EQ(w.lblVerify->text(), "ARE YOU ABSOLUTELY SURE THAT YOU WANT TO ACCEPT THE REQUESTED WEIGHT?");
    EXPECT_TRUE(w.isModal());
    int16_t iWarning = 4;
    // This handler clicks nothing, so the activation ends without an answer.
    gSet_WtChgWarning_Handler([](frmWtChgWarning& d) { test::gSave_Screenshot(d, "wt_chg_warning"); });
    w.gActivate(iWarning, nullptr, 96, 88, -1, -1);
    EXPECT_EQ(iWarning, 4) << "left open: no";
}

} // namespace ty
