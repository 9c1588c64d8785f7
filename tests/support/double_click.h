#pragma once
// A double-click as the operator makes it, through the window: press, release, double-click,
// release. QTest's double-click on a widget delivers the double-click alone, without the
// releases on which the athlete grids act.

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace ty::test {

inline void gDouble_Click(QWidget* w, const QPoint& at) {
    QWidget* top = w->window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, at));
}

} // namespace ty::test
