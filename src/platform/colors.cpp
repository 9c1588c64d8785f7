/*
 * Turns the program's colour numbers into QColor and back, and reads or changes a widget's text
 * and back colours through its palette. The setters and getters sort the widget with surface_of,
 * then take the palette role from text_role or back_role, so a colour is read from the role it was
 * set on. The widget's own palette holds the only state.
 */
#include "platform/colors.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace ty {

namespace {

enum class Surface { Window, Button, Field };

Surface surface_of(const QWidget* w) {
    if (qobject_cast<const QPushButton*>(w))
        return Surface::Button;
    // Lists and multi-line text boxes count as fields through QAbstractScrollArea.
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w))
        return Surface::Field;
    return Surface::Window;
}

// Any other control paints its surface with its own roles (a check box's is the button face).
QPalette::ColorRole text_role(const QWidget* w, Surface s) {
    switch (s) {
    case Surface::Button:
        return QPalette::ButtonText;
    case Surface::Field:
        return QPalette::Text;
    case Surface::Window:
        break;
    }
    return w->foregroundRole();
}

QPalette::ColorRole back_role(const QWidget* w, Surface s) {
    switch (s) {
    case Surface::Button:
        return QPalette::Button;
    case Surface::Field:
        return QPalette::Base;
    case Surface::Window:
        break;
    }
    return w->backgroundRole();
}

} // namespace

QColor gQColor(int32_t lColor) {
    // 0xFF8000 gives red 0, green 128, blue 255; bits above the low 24 are dropped.
    return QColor(lColor & 0xFF, (lColor >> 8) & 0xFF, (lColor >> 16) & 0xFF);
}

int32_t glColor_Value(const QColor& color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void gSet_Text_Color(QWidget* control, int32_t lColor) {
    QPalette p = control->palette();
    // Without a colour group named, setColor covers the disabled and inactive looks too.
    p.setColor(text_role(control, surface_of(control)), gQColor(lColor));
    control->setPalette(p);
}

void gSet_Back_Color(QWidget* control, int32_t lColor) {
    Surface s = surface_of(control);
    QPalette p = control->palette();
    p.setColor(back_role(control, s), gQColor(lColor));
    control->setPalette(p);
    // A plain child widget does not fill its background by itself, so the new colour would not
    // show.
    if (s == Surface::Window)
        control->setAutoFillBackground(true);
}

int32_t glText_Color(const QWidget* control) {
    return glColor_Value(control->palette().color(text_role(control, surface_of(control))));
}

int32_t glBack_Color(const QWidget* control) {
    return glColor_Value(control->palette().color(back_role(control, surface_of(control))));
}

} // namespace ty
