#pragma once
// Cutting ':'-separated texts into fields, and the number rules that every text form of
// the system shares. There is no quoting or escaping: a field never holds ':' or a line break.

#include <cstdint>
#include <string>

namespace ty {

// Takes the next field off the text and returns it; the field and the rest are trimmed of blanks.
std::string gsParseColon(std::string& sText);
// The same for whole-number fields: a numeric field comes back as the nearest whole number
// (halves away from zero), "0" as an empty field; texts such as "-" or "X" come back as they
// are. The rest is left untrimmed.
std::string gsParseColonNZ(std::string& sText);

// The leading number of a text: blanks, an optional sign, digits, "." and digits. An empty
// text, "-" or a text without a leading number give 0.
double gdblVal(const std::string& sText);
// True when the text, blanks aside, is one number and nothing else.
bool gbIs_Numeric(const std::string& sText);
// Nearest 16-bit integer, halves going to the even neighbour; false when out of range.
bool gbCInt16(double dblValue, int16_t& iResult);
// The number rounded to the given count of decimals (halves away from zero), "." as the
// decimal point, a leading "-" when negative: the patterns "0", "0.00" and "0.0000".
std::string gsFormat_Number(double dblValue, int iDecimals);

// A text from outside made fit for a field: drops ':' and line breaks, which no field may hold.
std::string gsField_Text(const std::string& sText);

} // namespace ty
