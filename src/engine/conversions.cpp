/*
 * Checks peer addresses, turns colour texts into colour values and splits the tag off a message.
 * The three that take a string by reference change it in place, so callers go on with the trimmed,
 * normalised or shortened text. Reading a colour ends in the correction of negative values; the
 * other functions stand alone.
 */
#include "engine/conversions.h"

#include <cctype>
#include <cmath>

#include "engine/colon_fields.h"
#include "engine/error_report.h"

namespace ty {

namespace {

std::string mTrim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Knows upper case only, so the caller converts first. The -1 for any other character, the closing
// "&" included, ends the reading of digits.
int mHex_Digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool gbValid_IP_Address(std::string& sAddress) {
    sAddress = mTrim(sAddress);
    if (sAddress.size() >= 16 || sAddress == "127.0.0.1" || sAddress == "0.0.0.0" ||
        sAddress.rfind("169.", 0) == 0)
        return false;
    int parts = 0;
    size_t start = 0;
    while (true) {
        size_t dot = sAddress.find('.', start);
        std::string part = sAddress.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Refuses "1..2.3" and a trailing dot, and with three digits at most the value below
        // cannot pass 999.
        if (part.empty() || part.size() > 3)
            return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255)
            return false;
        ++parts;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return parts == 4;
}

int32_t glFlexGrid_Color(int32_t lColor) {
    return lColor == 0 ? 1 : lColor;
}

int32_t glString_to_Color(std::string& sColor) {
    std::string s = mTrim(sColor);
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The prefix test comes first, so back() is not called on an empty text.
    if (s.rfind("&H", 0) == 0 && s.back() != '&')
        s += '&';
    sColor = s;

    int32_t lValue = 0;
    if (s.rfind("&H", 0) == 0) {
        uint32_t u = 0;
        // Reads eight digits at most, which fill the 32 bits of u; further digits are ignored.
        for (size_t i = 2, n = 0; i < s.size() && n < 8; ++i, ++n) {
            int d = mHex_Digit(s[i]);
            if (d < 0)
                break;
            u = (u << 4) | static_cast<uint32_t>(d);
        }
        lValue = static_cast<int32_t>(u);
    } else {
        double d = std::nearbyint(gdblVal(s));
        // Checked before the cast, which is undefined for a double outside the int32_t range. By
        // then sColor has already been rewritten.
        if (d < -2147483648.0 || d > 2147483647.0) {
            gReport_Error("General: glString_to_Color", 6, "Overflow");
            return 0;
        }
        lValue = static_cast<int32_t>(d);
    }
    return glValid_Color(lValue);
}

int32_t glValid_Color(int32_t lValue) {
    if (lValue >= 0)
        return lValue;
    // For example, -1 becomes 65535 and -65536 becomes 0. The value &H80FF0000 lies far lower and
    // keeps &HFF0000.
    if (lValue >= -65536)
        return lValue + 65536;
    // Written back in hexadecimal, a negative value would read as another colour at every
    // start: a colour file line far below zero would drift with each save.
    return lValue & 0xFFFFFF;
}

std::string gsExtract_TCP_Tag(std::string& sMessage) {
    // Only the two brackets are checked: "[ABC]rest" returns "[ABC]" and leaves "rest".
    if (sMessage.size() >= 5 && sMessage[0] == '[' && sMessage[4] == ']') {
        std::string sTag = sMessage.substr(0, 5);
        sMessage.erase(0, 5);
        return sTag;
    }
    return {};
}

} // namespace ty
