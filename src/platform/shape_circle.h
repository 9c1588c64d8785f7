#pragma once
// A filled circle as wide as the smaller side of its box, centred in it: the simple attempt
// board's referee lamps. Its back colour fills it.

#include <QWidget>
#include <cstdint>

namespace ty {

class ShapeCircle : public QWidget {
    Q_OBJECT
public:
    explicit ShapeCircle(QWidget* parent);
    void gSet_Fill_Color(int32_t lColor);
    int32_t glFill_Color() const { return mlFill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int32_t mlFill = 0x000000;
};

} // namespace ty
