#pragma once
// The task windows' colour files: one colour a line, "&H" and upper-case hexadecimal digits,
// each line ended by CR LF, the lines in the order the window keeps its colours. Reading stops
// at the first empty line or after the window's last colour; a missing file leaves the
// window's colours as they are. And the colour dialog's side of a window's colour elements:
// each element edits one text and one background colour of the window's colour set.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/color_exchange.h"

namespace ty {

// "&H" and the value in upper-case hexadecimal without leading zeros: &H0, &HFF, &HFFFFFF.
std::string gsColor_to_Hex_Text(int32_t lColor);

// The file's lines for the colours in file order.
std::vector<std::string> gColor_File_Lines(const std::vector<int32_t>& lColors);

// The values of a window's colour set in its file's line order; fOrder gives the set's colours
// in that order.
template <class Colors, class Order>
std::vector<int32_t> gColor_File_Values(const Colors& colors, Order fOrder) {
    Colors c = colors;
    std::vector<int32_t> lValues;
    for (const int32_t* p : fOrder(c))
        lValues.push_back(*p);
    return lValues;
}

// The colour file "Colors_<sName>.txt" in the data folder; empty without a data folder, and
// an empty path is neither read nor written.
std::string gsColor_File_Path(const std::string& sData_Folder, const std::string& sName);

// Reads lines over the colours: line k (from 0) sets lColors[k] while the line is not empty
// (a trailing CR does not count) and k is below the colours' count; the first empty line or
// the end of the lines ends the reading. Returns the count of colours set.
int giRead_Color_Lines(const std::vector<std::string>& sLines, const std::vector<int32_t*>& lColors);

// Why the bytes of a file of one value a line cannot be a file the program wrote, or "" when
// they can: an empty file, a byte no text holds, a stray line break, or a line that fValue (given
// the line's number from 1 and its text) says is not a value of the file, by its reason. Such a
// file's values cannot be trusted, and bTake_None is set. A last line without its line end (the
// file was cut short) is damage too, but what it holds reads as the file's reading rule takes it.
using ValueLineCheck = std::function<std::string(std::size_t iLine, const std::string& sLine)>;
std::string gsValue_File_Damage(const std::string& data, const ValueLineCheck& fValue, bool& bTake_None);

// Why a text the colour reading takes is not a colour as the program writes one, or "": blanks
// around it and letters in either case are allowed, "&H" and one to eight hexadecimal digits with
// or without the closing "&", or a plain decimal number, in either form at most &HFFFFFF.
std::string gsColor_Line_Damage(const std::string& sLine);

// The damage of a colour file read into iColors colours (gsValue_File_Damage): every line the
// reading takes, up to the first empty line or the last colour, must be a colour.
std::string gsColor_File_Damage(const std::string& data, std::size_t iColors, bool& bTake_None);

// One message for a damaged file of a window, under "ERROR in procedure <sWhere>": the file's
// name, the damage and sConsequence. The file is moved aside first, so no later save replaces it.
void gReport_Damaged_Color_File(const std::string& sWhere, const std::string& sPath,
                                const std::string& sDamage, const std::string& sConsequence);

// Replaces the file whole with the lines; a failure is reported under sWhere with the file's
// name (gReport_Write_Error: gathered when a stop tells it in one box) and leaves the old file as
// it was.
bool gbWrite_Color_File_Lines(const std::string& sPath, const std::vector<std::string>& sLines,
                              const std::string& sWhere);
// The same with the colours' lines (gColor_File_Lines).
bool gbWrite_Color_File(const std::string& sPath, const std::vector<int32_t>& lColors,
                        const std::string& sWhere);
// The bytes of a colour file when it is there. False when it is not, or is gone since the probe
// (no error either way), or cannot be read (reported under sWhere).
bool gbRead_Color_File_Bytes(const std::string& sPath, std::string& data, const std::string& sWhere);
// Reads the file over the colours when it is there; a file gone since the probe is no error. A
// damaged file is reported (gReport_Damaged_Color_File); none of its colours is taken, unless it
// was only cut short.
void gRead_Color_File(const std::string& sPath, const std::vector<int32_t*>& lColors,
                      const std::string& sWhere);

// One element of the colour dialog: its name and the two colours of the set it edits. An
// element without a text colour (pText null) shows and changes its background alone.
template <class Colors> struct WindowColorElement {
    const char* sName;
    int32_t Colors::*pText;
    int32_t Colors::*pBackground;
    int32_t lText_Default;
    int32_t lBackground_Default;
};

// The dialog asks for element giColor_Element (from 1): its colours and their defaults go
// into the exchange values. Any other element number changes nothing.
template <class Colors, std::size_t N>
void gSelect_Color_Element(const std::array<WindowColorElement<Colors>, N>& elements, const Colors& colors) {
    if (giColor_Element < 1 || static_cast<std::size_t>(giColor_Element) > N)
        return;
    const WindowColorElement<Colors>& e = elements[static_cast<std::size_t>(giColor_Element - 1)];
    if (e.pText) {
        glColor_Text = colors.*(e.pText);
        glColor_Text_Default = e.lText_Default;
    }
    glColor_Background = colors.*(e.pBackground);
    glColor_Background_Default = e.lBackground_Default;
}

// The dialog hands over a changed pair for element giColor_Element; any other element number
// stores nothing.
template <class Colors, std::size_t N>
void gStore_Color_Element(const std::array<WindowColorElement<Colors>, N>& elements, Colors& colors) {
    if (giColor_Element < 1 || static_cast<std::size_t>(giColor_Element) > N)
        return;
    const WindowColorElement<Colors>& e = elements[static_cast<std::size_t>(giColor_Element - 1)];
    if (e.pText)
        colors.*(e.pText) = glColor_Text;
    colors.*(e.pBackground) = glColor_Background;
}

// The element names for the dialog, from index 1.
template <class Colors, std::size_t N>
std::vector<std::string> gsColor_Element_Names_of(const std::array<WindowColorElement<Colors>, N>& elements) {
    std::vector<std::string> names(1);
    for (const WindowColorElement<Colors>& e : elements)
        names.emplace_back(e.sName);
    return names;
}

} // namespace ty
