/*
 * Paints a one-colour disc that lets mouse events pass to what lies beneath it.
 */
#include "officials_consoles/shape_circle.h"

#include <QPainter>
#include <algorithm>

#include "platform/colors.h"

namespace ty {

ShapeCircle::ShapeCircle(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeCircle::gSet_Fill_Color(int32_t lColor) {
    mlFill_Color = lColor;
    update();
}

void ShapeCircle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel less leaves room for the outline: a 40 by 30 widget gets a circle of 29 at (5, 0).
    const int d = std::max(0, std::min(width(), height()) - 1);
    const QRect r((width() - d) / 2, (height() - d) / 2, d, d);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(gQColor(mlFill_Color));
    p.drawEllipse(r);
}

} // namespace ty
