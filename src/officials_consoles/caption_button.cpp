/*
 * Lets the style draw the button without its text, then draws the caption over it, wrapped and
 * centred.
 */
#include "officials_consoles/caption_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace ty {

CaptionButton::CaptionButton(const QString& sCaption, QWidget* parent) : QPushButton(sCaption, parent) {}

void CaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Otherwise the style would draw the caption too, on one line beneath the wrapped one.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, QPalette::ButtonText));
    painter.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
}

} // namespace ty
