#pragma once
// What a window and the colour adjustment dialog exchange: the owner fills these before it
// opens the dialog or when the dialog asks for an element, and reads them back when the
// dialog hands over a changed colour.

#include <cstdint>
#include <string>
#include <vector>

namespace ty {

// Element names from index 1 (index 0 is not used).
inline std::vector<std::string> gsColor_Element_Names;
inline int16_t giColor_Element = 1;
inline int32_t glColor_Text = 0;
inline int32_t glColor_Text_Default = 0;
inline int32_t glColor_Background = 0;
inline int32_t glColor_Background_Default = 0;

} // namespace ty
