#pragma once
// Small conversions shared by the network, the colour files and the grids.

#include <cstdint>
#include <string>

namespace ty {

// Trims the address in place; true for a dotted four-part IPv4 address of plain decimal
// parts 0 to 255 that is none of 127.0.0.1, 0.0.0.0 and 169.x.x.x.
bool gbValid_IP_Address(std::string& sAddress);

// A grid cell cannot take colour 0 (black): it becomes 1, every other value stays.
int32_t glFlexGrid_Color(int32_t lColor);

// Reads a colour text ("&H" and hexadecimal digits, optionally closed by "&", or a decimal
// number); the text is rewritten in place trimmed, upper case and closed by "&" when hex.
int32_t glString_to_Color(std::string& sColor);

// A negative value (a short hexadecimal colour read as 16 bits) gets 65536 added; one still
// negative then keeps its low 24 bits, the colour it shows.
int32_t glValid_Color(int32_t lValue);

// Cuts the five-character tag ("[", three characters, "]") off the front of a message and
// returns it; empty, with the message unchanged, when the message does not start with one.
std::string gsExtract_TCP_Tag(std::string& sMessage);

} // namespace ty
