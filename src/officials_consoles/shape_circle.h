#pragma once
// A filled circle in a control's rectangle (centred, as wide as the smaller side), with a thin
// black outline: the referee decision lights of the officials' consoles.

#include <QWidget>
#include <cstdint>

namespace ty {

class ShapeCircle : public QWidget {
    Q_OBJECT
public:
    explicit ShapeCircle(QWidget* parent);

    void gSet_Fill_Color(int32_t lColor);
    int32_t glFill_Color() const { return mlFill_Color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int32_t mlFill_Color = 0xFFFFFF;
};

} // namespace ty
