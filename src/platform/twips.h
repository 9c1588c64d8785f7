#pragma once
// Windows laid out in twips. A control is a widget placed with gPlace_Control; its position
// and size are kept in twips as floating-point values beside the pixel geometry, so that
// scaling a window up and down again does not pile up rounding. Widgets that are parts of
// a control (a grid's scroll bars, a combo box's editor) are not controls.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

namespace ty {

// Places a control at left, top, width and height in twips within its container and
// counts it among the window's controls.
void gPlace_Control(QWidget* control, double dLeft, double dTop, double dWidth, double dHeight);
bool gbIs_Control(const QWidget* widget);

// Position and size in twips (from the kept values while the pixel geometry still matches
// them, else from the pixels).
QRectF gTwips_Geometry(const QWidget* control);
void gSet_Twips_Geometry(QWidget* control, const QRectF& rTwips);

// The window's controls, containers before what they contain, in creation order.
QList<QWidget*> gControls(QWidget* window);

// Outer (frame included) and inner sizes of a window in twips; the inner size can be set.
QSizeF gOuter_Twips(const QWidget* window);
QSizeF gInner_Twips(const QWidget* window);
void gSet_Inner_Twips(QWidget* window, const QSizeF& size);
// Sets the outer size, keeping the frame the window has now (none before it is first shown).
void gSet_Outer_Twips(QWidget* window, const QSizeF& size);
// Outer position of a window in twips.
QPointF gWindow_Position_Twips(const QWidget* window);
void gMove_Window_Twips(QWidget* window, double dLeft, double dTop);

int giPixels(double dTwips);

// A straight line between two points of its container, in twips.
class ControlLine : public QWidget {
    Q_OBJECT
public:
    explicit ControlLine(QWidget* parent);
    void gSet_Line(double dX1, double dY1, double dX2, double dY2);
    double X1() const { return mdX1; }
    double Y1() const { return mdY1; }
    double X2() const { return mdX2; }
    double Y2() const { return mdY2; }
    void gSet_Line_Color(const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double mdX1 = 0, mdY1 = 0, mdX2 = 0, mdY2 = 0;
    QColor mColor = Qt::black;
};

} // namespace ty
