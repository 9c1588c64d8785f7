/*
 * Checks that packed integer colours convert to QColor and back, that colours set on a widget land
 * in the palette role its kind paints with, and that design font names resolve to Liberation
 * families.
 */
#include "platform/colors.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/fonts.h"

namespace ty {

TEST(Colors, BlueGreenRedValuesBecomeQColorsAndBack) {
    EXPECT_EQ(gQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(gQColor(0xFF0000), QColor(0, 0, 255));
    // The low byte is red and the third is blue: 0x8080FF splits into red 0xFF, green 0x80, blue
    // 0x80.
    EXPECT_EQ(gQColor(0x8080FF), QColor(255, 128, 128));
    // The top byte is dropped rather than read as alpha, so the result is opaque green.
    EXPECT_EQ(gQColor(0x7F00FF00), QColor(0, 255, 0));
    for (int32_t l : {0x000000, 0xFFFFFF, 0x00C0C0, 0x123456})
        EXPECT_EQ(glColor_Value(gQColor(l)), l);
}

TEST(Colors, EachKindOfControlIsPaintedOnItsOwnSurface) {
    // Declared before its children so that it is destroyed after them; otherwise it would delete
    // widgets that live on the stack.
    QWidget window;
    QLabel label(&window);
    QPushButton button(&window);
    QLineEdit box(&window);
    QCheckBox check(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{&label, &button, &box, &check}) {
        // All six bytes differ, so swapped channels or mixed-up text and back colours would fail.
        gSet_Text_Color(w, 0x010203);
        gSet_Back_Color(w, 0x0A0B0C);
        EXPECT_EQ(glText_Color(w), 0x010203) << w->metaObject()->className();
        EXPECT_EQ(glBack_Color(w), 0x0A0B0C) << w->metaObject()->className();
    }
    EXPECT_EQ(button.palette().color(QPalette::Button), gQColor(0x0A0B0C));
    EXPECT_EQ(box.palette().color(QPalette::Base), gQColor(0x0A0B0C));
    EXPECT_EQ(label.palette().color(QPalette::Window), gQColor(0x0A0B0C));
    // Without this flag a plain child widget keeps the colour in its palette but does not fill its
    // background with it.
    EXPECT_TRUE(label.autoFillBackground());
    EXPECT_TRUE(check.autoFillBackground());
}

TEST(Fonts, DesignFamiliesMapToTheInstalledOnes) {
    EXPECT_EQ(gsFont_Family("Arial"), "Liberation Sans");
    EXPECT_EQ(gsFont_Family("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(gsFont_Family("Courier New"), "Liberation Mono");
    EXPECT_EQ(gsFont_Family("MS Sans Serif"), "Liberation Sans");
    EXPECT_EQ(gsFont_Family("Arial Narrow"), "Liberation Sans Narrow");
    QFont f = gFont("Arial", 15.75, true, true);
    // QFont reports the family requested, not the one matched, so this holds even where the font
    // is absent.
    EXPECT_EQ(f.family(), "Liberation Sans");
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 15.75);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.underline());
}

} // namespace ty
