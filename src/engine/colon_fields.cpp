/*
 * Cuts ':'-separated text into fields from the front and converts between field text and numbers.
 * Both parsers take the field out of the caller's string, so repeated calls on one string walk
 * through a record in order. Reading a value and testing for a number share one scanner, so they
 * agree on what a number looks like. The whole-number parser joins the two and writes its result
 * through the formatter.
 */
#include "engine/colon_fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ty {

namespace {

// Only the blank character counts; tabs and other white space stay. A text of blanks alone gives
// an empty string.
std::string mTrim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Length of the number at the front of s from position i (sign, digits, "." and digits);
// 0 when there is none.
size_t mNumber_Length(const std::string& s, size_t i) {
    size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        size_t j = i + 1;
        size_t fraction = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            ++j, ++fraction;
        // A point counts only with a digit on one side: "5." and ".5" both have length 2, while
        // "." and "-." give 0.
        if (digits + fraction > 0)
            i = j, digits += fraction;
    }
    return digits == 0 ? 0 : i - start;
}

} // namespace

std::string gsParseColon(std::string& sText) {
    if (sText.empty())
        return {};
    size_t pos = sText.find(':');
    // Without ':' the whole text is the last field, and clearing it ends the walk. An empty result
    // can therefore mean an empty field or a text already used up.
    if (pos == std::string::npos) {
        std::string sResult = mTrim(sText);
        sText.clear();
        return sResult;
    }
    std::string sResult = mTrim(sText.substr(0, pos));
    sText = mTrim(sText.substr(pos + 1));
    return sResult;
}

std::string gsParseColonNZ(std::string& sText) {
    std::string sResult;
    if (!sText.empty()) {
        size_t pos = sText.find(':');
        if (pos == std::string::npos) {
            sResult = sText;
            sText.clear();
        } else {
            sResult = mTrim(sText.substr(0, pos));
            sText.erase(0, pos + 1);
        }
    }
    // The whole text must be numeric: "12kg" has the value 12 but comes back unchanged, while
    // "2.5" becomes "3".
    if (!sResult.empty() && gdblVal(sResult) != 0 && gbIs_Numeric(sResult))
        sResult = gsFormat_Number(std::strtod(mTrim(sResult).c_str(), nullptr), 0);
    // Tested after the rounding, so "0.4", which has just become "0", is emptied too.
    if (sResult == "0")
        sResult.clear();
    return sResult;
}

double gdblVal(const std::string& sText) {
    size_t i = sText.find_first_not_of(' ');
    if (i == std::string::npos)
        return 0;
    size_t n = mNumber_Length(sText, i);
    if (n == 0)
        return 0;
    // Only the measured part goes to strtod, which would otherwise also read exponents and
    // hexadecimal: "1e5" gives 1.
    return std::strtod(sText.substr(i, n).c_str(), nullptr);
}

bool gbIs_Numeric(const std::string& sText) {
    std::string s = mTrim(sText);
    return !s.empty() && mNumber_Length(s, 0) == s.size();
}

bool gbCInt16(double dblValue, int16_t& iResult) {
    // NaN would pass both range comparisons below and reach the cast, so it is refused first.
    if (!std::isfinite(dblValue))
        return false;
    double r = std::nearbyint(dblValue); // the default rounding mode goes to even on halves
    // The range is tested after rounding: 32767.4 passes as 32767, while 32767.5 rounds to 32768
    // and is refused with iResult untouched.
    if (r < -32768.0 || r > 32767.0)
        return false;
    iResult = static_cast<int16_t>(r);
    return true;
}

std::string gsFormat_Number(double dblValue, int iDecimals) {
    static const double scale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    // Held to 0 to 6, the valid indexes of scale.
    if (iDecimals < 0)
        iDecimals = 0;
    if (iDecimals > 6)
        iDecimals = 6;
    char buf[64];
    // A float scaled by up to 10^6 stays exact in a double, so rounding the scaled value
    // rounds the number as stored, halves away from zero.
    double scaled = std::round(std::fabs(dblValue) * scale[iDecimals]);
    if (!std::isfinite(scaled) || scaled >= 9e15) {
        std::snprintf(buf, sizeof buf, "%.*f", iDecimals, dblValue);
        return buf;
    }
    long long whole = static_cast<long long>(scaled);
    long long unit = static_cast<long long>(scale[iDecimals]);
    // The sign is kept apart because whole / unit loses it for small values: -0.5 with two
    // decimals gives 50, then 0 and 50, written "-0.50".
    const char* sign = std::signbit(dblValue) && dblValue != 0 ? "-" : "";
    if (iDecimals == 0)
        std::snprintf(buf, sizeof buf, "%s%lld", sign, whole);
    else
        std::snprintf(buf, sizeof buf, "%s%lld.%0*lld", sign, whole / unit, iDecimals, whole % unit);
    return buf;
}

std::string gsField_Text(const std::string& sText) {
    std::string s;
    s.reserve(sText.size());
    for (char c : sText)
        if (c != ':' && c != '\r' && c != '\n')
            s += c;
    return s;
}

} // namespace ty
