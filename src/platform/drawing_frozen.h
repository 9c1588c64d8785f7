#pragma once
// Holds a window's drawing off while its colours are set, also when a step fails, so that it
// redraws once (the stand-in for locking a window's updates).

#include <QWidget>

namespace ty {

class DrawingFrozen {
public:
    explicit DrawingFrozen(QWidget* w) : mWidget(w), mbWas(w->updatesEnabled()) {
        w->setUpdatesEnabled(false);
    }
    ~DrawingFrozen() { mWidget->setUpdatesEnabled(mbWas); }
    DrawingFrozen(const DrawingFrozen&) = delete;
    DrawingFrozen& operator=(const DrawingFrozen&) = delete;

private:
    QWidget* mWidget;
    bool mbWas;
};

} // namespace ty
