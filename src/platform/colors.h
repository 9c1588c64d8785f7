#pragma once
// Colours are kept as the program keeps them: 24-bit values in blue-green-red order (red in
// the low byte). This is the one place where such a value becomes a QColor and back.

#include <QColor>
#include <cstdint>

class QWidget;

namespace ty {

QColor gQColor(int32_t lColor);
int32_t glColor_Value(const QColor& color);

// A control's text and back colour, on the palette roles its kind paints with (a button's
// face, a text box's field, any other control's own surface).
void gSet_Text_Color(QWidget* control, int32_t lColor);
void gSet_Back_Color(QWidget* control, int32_t lColor);
int32_t glText_Color(const QWidget* control);
int32_t glBack_Color(const QWidget* control);

} // namespace ty
