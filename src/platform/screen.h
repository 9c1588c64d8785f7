#pragma once
// The screen the windows are laid out for. Windows are designed in twips (1/1440 inch);
// the program takes 15 twips for a pixel. Tests set the screen size they want.

#include <QSize>

namespace ty {

inline constexpr int kTwips_Per_Pixel = 15;

// The primary screen's size in pixels, or the size a test has set.
QSize gScreen_Size_Pixels();

// Sets the size gScreen_Size_Pixels reports; an empty size brings the real screen back.
void gSet_Screen_Size_Pixels(QSize size);

} // namespace ty
