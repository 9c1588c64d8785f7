/*
 * Paints a centred, outlined circle that lets mouse events through to what lies beneath; a new
 * colour schedules a repaint.
 */
#include "platform/shape_circle.h"

#include <QPainter>
#include <algorithm>

#include "platform/colors.h"

namespace ty {

ShapeCircle::ShapeCircle(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeCircle::gSet_Fill_Color(int32_t lColor) {
    mlFill = lColor;
    update();
}

void ShapeCircle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One pixel is left for the outline: a 40 by 30 box gives d = 29, placed at 5.5, 0.5.
    const int d = std::min(width(), height()) - 1;
    if (d <= 0)
        return;
    const QRectF circle((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(gQColor(mlFill));
    painter.drawEllipse(circle);
}

} // namespace ty
