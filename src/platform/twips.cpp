/*
 * Keeps a control's twips rectangle in dynamic properties on the widget, beside the pixel
 * rectangle it led to. Writing rounds to pixels and records both; reading trusts the kept twips
 * only while the recorded pixels equal the widget's present geometry. Window sizes and positions
 * are converted from pixels at each call, with nothing kept. The line widget holds its end points
 * itself and derives its geometry from them.
 */
#include "platform/twips.h"

#include <QPainter>
#include <QVariant>
#include <cmath>

#include "platform/screen.h"

namespace ty {

namespace {

const char* const kControl = "tyControl";
const char* const kTwips = "tyTwips";
const char* const kTwips_Pixels = "tyTwipsPixels";

// Width and height are rounded by themselves, not from the right and bottom edges, so the pixel
// size does not change with the position. A negative size becomes 0.
QRect pixels_of(const QRectF& r) {
    int left = giPixels(r.left());
    int top = giPixels(r.top());
    return QRect(left, top, std::max(0, giPixels(r.width())), std::max(0, giPixels(r.height())));
}

void collect(QWidget* parent, QList<QWidget*>& out) {
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        if (gbIs_Control(w))
            out.append(w);
        // Goes into widgets that are not controls too, so a control inside a plain container is
        // still found.
        collect(w, out);
    }
}

} // namespace

int giPixels(double dTwips) {
    return static_cast<int>(std::lround(dTwips / kTwips_Per_Pixel));
}

void gPlace_Control(QWidget* control, double dLeft, double dTop, double dWidth, double dHeight) {
    control->setProperty(kControl, true);
    gSet_Twips_Geometry(control, QRectF(dLeft, dTop, dWidth, dHeight));
}

bool gbIs_Control(const QWidget* widget) {
    return widget->property(kControl).toBool();
}

QRectF gTwips_Geometry(const QWidget* control) {
    QVariant kept = control->property(kTwips);
    if (kept.isValid() && control->property(kTwips_Pixels).toRect() == control->geometry())
        return kept.toRectF();
    QRect g = control->geometry();
    return QRectF(g.x() * kTwips_Per_Pixel, g.y() * kTwips_Per_Pixel, g.width() * kTwips_Per_Pixel,
                  g.height() * kTwips_Per_Pixel);
}

void gSet_Twips_Geometry(QWidget* control, const QRectF& rTwips) {
    QRect px = pixels_of(rTwips);
    control->setGeometry(px);
    control->setProperty(kTwips, rTwips);
    // Read back from the widget, not taken from px: Qt holds the size within the widget's minimum
    // and maximum, and a recorded px that differed would make gTwips_Geometry drop the kept twips.
    control->setProperty(kTwips_Pixels, control->geometry());
}

QList<QWidget*> gControls(QWidget* window) {
    QList<QWidget*> out;
    collect(window, out);
    return out;
}

QSizeF gOuter_Twips(const QWidget* window) {
    QSize s = window->frameGeometry().size();
    return QSizeF(s.width() * kTwips_Per_Pixel, s.height() * kTwips_Per_Pixel);
}

QSizeF gInner_Twips(const QWidget* window) {
    QSize s = window->size();
    return QSizeF(s.width() * kTwips_Per_Pixel, s.height() * kTwips_Per_Pixel);
}

void gSet_Inner_Twips(QWidget* window, const QSizeF& size) {
    window->resize(std::max(1, giPixels(size.width())), std::max(1, giPixels(size.height())));
}

void gSet_Outer_Twips(QWidget* window, const QSizeF& size) {
    QSizeF frame = gOuter_Twips(window) - gInner_Twips(window);
    gSet_Inner_Twips(window, size - frame);
}

QPointF gWindow_Position_Twips(const QWidget* window) {
    QPoint p = window->frameGeometry().topLeft();
    return QPointF(p.x() * kTwips_Per_Pixel, p.y() * kTwips_Per_Pixel);
}

void gMove_Window_Twips(QWidget* window, double dLeft, double dTop) {
    // For a window, move() places the frame's corner, the same point gWindow_Position_Twips reads.
    window->move(giPixels(dLeft), giPixels(dTop));
}

ControlLine::ControlLine(QWidget* parent) : QWidget(parent) {
    setProperty(kControl, true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ControlLine::gSet_Line(double dX1, double dY1, double dX2, double dY2) {
    mdX1 = dX1, mdY1 = dY1, mdX2 = dX2, mdY2 = dY2;
    // The end points may come in any order. With ends at pixels (10, 20) and (50, 20), the widget
    // lies at (9, 19), 43 wide and 3 high, and paintEvent draws from (1, 1) to (41, 1).
    QRectF box = QRectF(QPointF(dX1, dY1), QPointF(dX2, dY2)).normalized();
    // One pixel of room on every side so that a horizontal or vertical line has a body.
    QRect px = QRect(giPixels(box.left()) - 1, giPixels(box.top()) - 1, giPixels(box.width()) + 3,
                     giPixels(box.height()) + 3);
    setGeometry(px);
    update();
}

void ControlLine::gSet_Line_Color(const QColor& color) {
    mColor = color;
    update();
}

void ControlLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(mColor);
    QPoint origin = geometry().topLeft();
    painter.drawLine(QPoint(giPixels(mdX1), giPixels(mdY1)) - origin,
                     QPoint(giPixels(mdX2), giPixels(mdY2)) - origin);
}

} // namespace ty
