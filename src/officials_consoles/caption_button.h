#pragma once
// A button whose caption breaks onto further lines between words when it is wider than the
// button, as the clock buttons' two-word captions must in their narrow places.

#include <QPushButton>

namespace ty {

class CaptionButton : public QPushButton {
    Q_OBJECT
public:
    CaptionButton(const QString& sCaption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ty
