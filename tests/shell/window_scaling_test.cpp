/*
 * Checks how a window's controls are scaled, once by the screen factor when the window is created
 * and again whenever it is resized. WindowScaling saves each control's place and font size with
 * the window's inner size, and gResize_Controls works out new places from those saved values and
 * the present size. Most figures are in twips, 15 to a pixel, and a tolerance of 15 allows for a
 * window that can only be a whole number of pixels wide.
 */
#include "shell/window_scaling.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/fonts.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/shell_fixture.h"

namespace ty {

namespace {

class WindowScalingTest : public test::ShellTest {};

// A small window laid out in twips: a label, a button, a combo box, a line and a shape
// without a font of its own.
struct TestWindow {
    // Parent of the four controls below, which Qt deletes together with it.
    QWidget window;
    QLabel* label;
    QComboBox* combo;
    ControlLine* line;
    QWidget* shape;
    TestWindow() {
        label = new QLabel("x", &window);
        label->setFont(gFont("Arial", 12));
        gPlace_Control(label, 1000, 2000, 3000, 400);
        combo = new QComboBox(&window);
        combo->setFont(gFont("Arial", 10));
        gPlace_Control(combo, 500, 3000, 2000, 360);
        line = new ControlLine(&window);
        line->gSet_Line(1000, 2000, 3000, 2000);
        shape = new QWidget(&window);
        gPlace_Control(shape, 6000, 600, 1200, 900);
        // 666 x 333 pixels, so that both doublings below are whole pixels too.
        gSet_Inner_Twips(&window, QSizeF(9990, 4995));
    }
};

} // namespace

TEST_F(WindowScalingTest, ScreenFactorIsTheSmallerRatio) {
    struct Case {
        int iWidth, iHeight;
        float sngFactor;
    };
    for (const Case& c : {Case{1920, 1080, 1.031847f}, Case{1366, 768, 0.733758f}, Case{1680, 1050, 1.0f},
                          Case{1280, 1024, 0.761905f}}) {
        gSet_Screen_Size_Pixels(QSize(c.iWidth, c.iHeight));
        // Has to follow the new size, as it refreshes glScreen_Width and glScreen_Height. The
        // expected factors fit a reference of 25200 x 15700 twips: 1366 x 768 pixels is 20490 x
        // 11520 twips, which gives 0.813 and 0.734, and the smaller one counts.
        gGet_Screen_Resolution();
        EXPECT_EQ(glScreen_Width, c.iWidth * 15);
        EXPECT_EQ(glScreen_Height, c.iHeight * 15);
        EXPECT_NEAR(gsngScreen_Factor(), c.sngFactor, 1e-5) << c.iWidth << "x" << c.iHeight;
    }
}

TEST_F(WindowScalingTest, CreationScalesEveryControlAndTheWindowByTheScreenFactor) {
    gSet_Screen_Size_Pixels(QSize(1366, 768));
    TestWindow t;
    WindowScaling s;
    s.mScale_at_Creation(&t.window);
    const double f = 0.733758;
    QRectF r = gTwips_Geometry(t.label);
    EXPECT_NEAR(r.left(), 1000 * f, 0.01);
    EXPECT_NEAR(r.top(), 2000 * f, 0.01);
    EXPECT_NEAR(r.width(), 3000 * f, 0.01);
    EXPECT_NEAR(r.height(), 400 * f, 0.01);
    EXPECT_NEAR(t.label->font().pointSizeF(), 12 * f, 0.01);
    // A combo box keeps its height of 360 at every scale; only its place and width follow the
    // factor.
    EXPECT_NEAR(gTwips_Geometry(t.combo).height(), 360, 0.01);
    EXPECT_NEAR(gTwips_Geometry(t.combo).width(), 2000 * f, 0.01);
    EXPECT_NEAR(t.line->X2(), 3000 * f, 0.01);
    EXPECT_NEAR(gInner_Twips(&t.window).width(), 9990 * f, 15);
    EXPECT_NEAR(gInner_Twips(&t.window).height(), 4995 * f, 15);
    EXPECT_TRUE(s.mbResize_Enabled);
    ASSERT_EQ(s.mNominal_Sizes.size(), 4u);
    // A size of 0 records that the shape has no font of its own. Setting one during scaling would
    // raise WA_SetFont, which the next check rules out.
    EXPECT_EQ(s.mNominal_Sizes[3].sngFontSize, 0.0f);
    EXPECT_FALSE(t.shape->testAttribute(Qt::WA_SetFont));
}

TEST_F(WindowScalingTest, ResizeFollowsWidthAndHeightApartAndFontsTheSmallerRatio) {
    TestWindow t;
    WindowScaling s;
    s.mSave(&t.window);
    s.mbResize_Enabled = true;
    EXPECT_EQ(s.mlNominal_ScaleWidth, 9990);
    EXPECT_EQ(s.mlNominal_ScaleHeight, 4995);
    // The width grows by 1.5 and the height by 2, so a mix-up of the two shows. The label's height
    // goes from 400 to 800, but its font from 12 to 18, by the smaller ratio.
    gSet_Inner_Twips(&t.window, QSizeF(9990 * 1.5, 4995 * 2));
    gResize_Controls(&t.window, s.mNominal_Sizes, s.mlNominal_ScaleWidth, s.mlNominal_ScaleHeight);
    EXPECT_NEAR(t.line->X1(), 1500, 0.01);
    EXPECT_NEAR(t.line->Y1(), 4000, 0.01);
    EXPECT_NEAR(t.line->X2(), 4500, 0.01);
    EXPECT_NEAR(t.line->Y2(), 4000, 0.01);
    EXPECT_NEAR(t.label->font().pointSizeF(), 18, 0.01);
    QRectF r = gTwips_Geometry(t.label);
    EXPECT_NEAR(r.left(), 1500, 0.01);
    EXPECT_NEAR(r.height(), 800, 0.01);
    EXPECT_NEAR(gTwips_Geometry(t.combo).height(), 360, 0.01);
    EXPECT_NEAR(gTwips_Geometry(t.shape).width(), 1800, 0.01);
    EXPECT_FALSE(t.shape->testAttribute(Qt::WA_SetFont));
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(WindowScalingTest, AControlRaisedAfterTheSaveKeepsItsOwnRecord) {
    TestWindow t;
    WindowScaling s;
    s.mSave(&t.window);
    t.window.show();
    // Raising changes the order of the children, so a record found by position alone would now
    // belong to another control. Both ratios are 2, and each control must still land on twice its
    // own saved place.
    t.label->raise(); // now last among the window's children
    gSet_Inner_Twips(&t.window, QSizeF(19980, 9990));
    gResize_Controls(&t.window, s.mNominal_Sizes, s.mlNominal_ScaleWidth, s.mlNominal_ScaleHeight);
    EXPECT_EQ(gTwips_Geometry(t.label), QRectF(2000, 4000, 6000, 800));
    EXPECT_NEAR(t.label->font().pointSizeF(), 24, 0.01);
    EXPECT_EQ(gTwips_Geometry(t.shape), QRectF(12000, 1200, 2400, 1800));
    EXPECT_EQ(gTwips_Geometry(t.combo), QRectF(1000, 6000, 4000, 360));
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(WindowScalingTest, AMinimisedWindowIsLeftAlone) {
    TestWindow t;
    WindowScaling s;
    s.mSave(&t.window);
    s.mbResize_Enabled = true;
    t.window.showMinimized();
    ASSERT_TRUE(t.window.isMinimized());
    QRectF before = gTwips_Geometry(t.label);
    gScale_Controls(&t.window, 2.0f);
    // Against a saved size of 5000 x 2500 this window of 9990 x 4995 would nearly double its
    // controls, so an unchanged label shows that the call was passed over.
    gResize_Controls(&t.window, s.mNominal_Sizes, 5000, 2500);
    EXPECT_EQ(gTwips_Geometry(t.label), before);
}

TEST_F(WindowScalingTest, AControlAddedAfterTheSaveEndsThePassWithTheErrorBox) {
    TestWindow t;
    WindowScaling s;
    s.mSave(&t.window);
    auto* extra = new QPushButton(&t.window);
    gPlace_Control(extra, 100, 100, 500, 300);
    gSet_Inner_Twips(&t.window, QSizeF(20000, 10000));
    gResize_Controls(&t.window, s.mNominal_Sizes, s.mlNominal_ScaleWidth, s.mlNominal_ScaleHeight);
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0],
              "ERROR in procedure General: gResize_Controls|Error number 9: Subscript out of range");
    // The label comes before the added button and was already moved, to about 1000 * 20000 / 9990
    // = 2002. The pass ends at the fifth control, which has no record among the four saved, and
    // leaves it at 100.
    EXPECT_GT(gTwips_Geometry(t.label).left(), 1900);
    EXPECT_EQ(gTwips_Geometry(extra).left(), 100);
}

TEST_F(WindowScalingTest, AResizedWindowKeepsItsMinimumShareOfTheScreen) {
    TestWindow t;
    WindowScaling s;
    s.mSave(&t.window);
    s.mbResize_Enabled = true;
    gSet_Inner_Twips(&t.window, QSizeF(3000, 12000));
    s.mForm_Resize(&t.window, 0.4);
    // The share is taken of a screen 25200 twips wide: 0.4 of it is 10080, so the width of 3000 is
    // raised to that. The height of 12000 is already above its minimum and stays.
    EXPECT_NEAR(gInner_Twips(&t.window).width(), 25200 * 0.4, 15);
    EXPECT_NEAR(gInner_Twips(&t.window).height(), 12000, 15);
}

} // namespace ty
