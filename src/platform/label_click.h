#pragma once
// Labels that act as buttons (close boxes, the platform plate, the small clock's "Expand"):
// a left click on the label runs the handler.

#include <QLabel>
#include <functional>

namespace ty {

void gOn_Label_Click(QLabel* label, std::function<void()> onClick);

} // namespace ty
