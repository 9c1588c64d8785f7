#pragma once
// The athlete card as the rest of the station sees it: one window a station, on the master
// and on the Marshal's station, reached only through gCard_Form and these operations.

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "shell/station_globals.h"

namespace ty {

class CardWindow : public QWidget {
    Q_OBJECT
public:
    explicit CardWindow(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {}

    // The start number shown, as decimal text; empty when the card shows nobody. The grids'
    // refresh reads it to show the same athlete again.
    QLabel* lblStartNumber = nullptr;

    // Sizes and centres the window; shows nothing.
    virtual void gInitialize() = 0;
    // Shows the card for that start number, rebuilt from the athlete's row of gCURRENT.
    virtual void gActivate(int16_t iStart) = 0;
    // Empties, hides and disables the card.
    virtual void gDeactivate() = 0;
};

// The card window while a master or Marshal role runs; empty otherwise.
inline QPointer<CardWindow> gCard_Form;

} // namespace ty
