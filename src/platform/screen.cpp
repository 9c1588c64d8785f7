/*
 * Reports the size that was set if it is valid, else the primary screen's, else 1680 by 1050 when
 * there is no screen.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace ty {

namespace {
QSize& override_size() {
    static QSize s;
    return s;
}
} // namespace

QSize gScreen_Size_Pixels() {
    if (override_size().isValid())
        return override_size();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->size();
    return QSize(1680, 1050);
}

void gSet_Screen_Size_Pixels(QSize size) {
    override_size() = size;
}

} // namespace ty
