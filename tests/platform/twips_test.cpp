/*
 * Places controls, lines and windows in twips, 15 to the pixel, and checks the rounded pixel
 * geometry, the twips read back and the order in which a window's controls are listed.
 */
#include "platform/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace ty {

TEST(Twips, ControlsArePlacedInTwipsAndKeepTheirExactValues) {
    QWidget window;
    QLabel label(&window);
    gPlace_Control(&label, 1000, 2000, 3007, 400);
    // 1000 / 15 = 66.7 becomes 67 and 400 / 15 = 26.7 becomes 27: pixels are rounded, not cut off.
    EXPECT_EQ(label.geometry(), QRect(67, 133, 200, 27));
    EXPECT_EQ(gTwips_Geometry(&label), QRectF(1000, 2000, 3007, 400));
    // Moved by pixels, the control reports what it now has.
    label.move(10, 20);
    // The rounded size counts now: 200 pixels times 15 is 3000, no longer the 3007 placed.
    EXPECT_EQ(gTwips_Geometry(&label), QRectF(150, 300, 3000, 405));
}

TEST(Twips, AWindowsControlsAreItsPlacedWidgetsContainersFirst) {
    QWidget window;
    auto* frame = new QWidget(&window);
    gPlace_Control(frame, 0, 0, 5000, 5000);
    auto* inner = new QLabel(frame);
    gPlace_Control(inner, 100, 100, 500, 300);
    auto* grid = new QTableWidget(3, 3, &window);
    gPlace_Control(grid, 6000, 0, 3000, 3000);
    auto* combo = new QComboBox(&window);
    gPlace_Control(combo, 0, 6000, 2000, 300);
    auto* line = new ControlLine(&window);
    line->gSet_Line(0, 0, 1500, 0);
    new QLabel(&window); // never placed: not a control
    // The inner label comes straight after its frame, before the frame's siblings; the child
    // widgets that the table makes for itself are absent.
    EXPECT_EQ(gControls(&window), (QList<QWidget*>{frame, inner, grid, combo, line}));
}

TEST(Twips, ALineKeepsItsEndPoints) {
    QWidget window;
    ControlLine line(&window);
    line.gSet_Line(1000, 2000, 3000, 2000);
    EXPECT_EQ(line.X1(), 1000);
    EXPECT_EQ(line.Y2(), 2000);
    // The box starts one pixel left of the rounded 1000 / 15 = 67 and is three pixels wider than
    // the 133 between the ends.
    EXPECT_EQ(line.geometry().left(), 66);
    EXPECT_GE(line.geometry().height(), 3);
    EXPECT_EQ(line.geometry().width(), 136);
}

TEST(Twips, WindowSizesInTwips) {
    QWidget window;
    gSet_Inner_Twips(&window, QSizeF(4875, 10650));
    EXPECT_EQ(window.size(), QSize(325, 710));
    EXPECT_EQ(gInner_Twips(&window), QSizeF(4875, 10650));
    gMove_Window_Twips(&window, 1500, 3000);
    EXPECT_EQ(gWindow_Position_Twips(&window), QPointF(1500, 3000));
}

} // namespace ty
