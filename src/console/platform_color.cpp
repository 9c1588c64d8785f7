/*
 * Picks a plate's background and text colour by comparing the name with fixed words and letters,
 * falling through to grey. Values are blue-green-red, so "RED" is 0x0000FF.
 */
#include "console/platform_color.h"

namespace ty {

PlatformColor gPlatform_Color(const std::string& s) {
    if (s == "RED" || s == "A")
        return {0x0000FF, 0x000000};
    if (s == "WHITE" || s == "B")
        return {0xFFFFFF, 0x000000};
    // The one background that takes white text; the others take black.
    if (s == "BLUE" || s == "C")
        return {0xFF0000, 0xFFFFFF};
    if (s == "STARS" || s == "D")
        return {0xC0FFFF, 0x000000};
    if (s == "STRIPES" || s == "E")
        return {0xFFC0FF, 0x000000};
    if (s == "ORANGE")
        return {0x0080FF, 0x000000};
    if (s == "YELLOW")
        return {0x00FFFF, 0x000000};
    if (s == "PURPLE")
        return {0xFF00FF, 0x000000};
    if (s == "GREEN")
        return {0x00FF00, 0x000000};
    return {0xC0C0C0, 0x000000};
}

} // namespace ty
