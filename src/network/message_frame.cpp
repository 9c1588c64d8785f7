/*
 * Builds, cuts and reads the text items the stations exchange. Outgoing values pass through the
 * gsNet_ functions and the joined text through gsFrame_Item, which closes it with the terminator.
 * On the receiving side gbCut_Item takes one item off the queue, and the readers then consume its
 * fields from the left, so they must be called in the order in which the sender wrote the fields.
 */
#include "network/message_frame.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/colon_fields.h"
#include "engine/error_report.h"

namespace ty {

std::string gsFrame_Item(const std::string& sData) {
    // A terminator inside a field (a name typed as "[EOD]") would cut the item in two at the
    // receiver and shift every later field, so none goes out inside an item.
    std::string sItem = sData;
    // After a cut the search steps back four characters, because the text on both sides can join
    // into a new terminator: "[E[EOD]OD]" is cut at 2 and leaves "[EOD]" at 0.
    for (std::size_t p = sItem.find(kEOD); p != std::string::npos; p = sItem.find(kEOD, p > 4 ? p - 4 : 0))
        sItem.erase(p, kEOD_Length);
    return sItem + kEOD;
}

bool gbCut_Item(std::string& sQueue, std::string& sItem) {
    const std::size_t p = sQueue.find(kEOD);
    if (p == std::string::npos)
        return false;
    sItem.assign(sQueue, 0, p);
    sQueue.erase(0, p + kEOD_Length);
    return true;
}

std::string gsNet_Integer(int32_t lValue) {
    return std::to_string(lValue);
}

std::string gsNet_Single(float sngValue) {
    // Negative zero also compares equal to 0, so it never goes out as "-0".
    if (sngValue == 0 || !std::isfinite(sngValue))
        return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(sngValue));
    std::string s(buf);
    // "%.7g" turns to an exponent from 1e7 upwards and below 0.0001: 12345678 gives "1.234568e+07"
    // and is written again as "12345678".
    if (s.find('e') == std::string::npos)
        return s;
    // Far outside any weight or time: plain digits rather than an exponent, which no reader takes.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, sngValue, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string gsNet_Seconds(int32_t lSeconds) {
    if (lSeconds >= 0 && lSeconds < 10)
        return "0" + std::to_string(lSeconds);
    return std::to_string(lSeconds);
}

std::string gsNet_Boolean(bool bValue) {
    return bValue ? "True" : "False";
}

std::string gsNet_Flag(bool bValue) {
    return bValue ? "X" : "";
}

std::string gsNet_Read_Text(std::string& sPayload) {
    return gsParseColon(sPayload);
}

int16_t giNet_Read_Integer(std::string& sPayload) {
    int16_t iValue = 0;
    // The field is already off the payload when the overflow is raised, so a caller that catches
    // it stands at the next field.
    if (!gbCInt16(gdblVal(gsParseColon(sPayload)), iValue))
        throw EngineError{6, "Overflow"};
    return iValue;
}

int32_t glNet_Read_Long(std::string& sPayload) {
    const double dbl = std::nearbyint(gdblVal(gsParseColon(sPayload)));
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // Rounding comes first, so 2147483647.4 still fits.
    if (!(dbl >= std::numeric_limits<int32_t>::min() && dbl <= std::numeric_limits<int32_t>::max()))
        throw EngineError{6, "Overflow"};
    return static_cast<int32_t>(dbl);
}

float gsngNet_Read_Single(std::string& sPayload) {
    const double dbl = gdblVal(gsParseColon(sPayload));
    // Tested as a double, since converting a value beyond float's range would be undefined.
    if (!std::isfinite(dbl) || std::fabs(dbl) > std::numeric_limits<float>::max())
        throw EngineError{6, "Overflow"};
    return static_cast<float>(dbl);
}

bool gbNet_Read_Boolean(std::string& sPayload) {
    std::string s = gsParseColon(sPayload);
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "true")
        return true;
    // "-1" and "2" read True, "0" reads False, and a word other than "true" falls through to
    // False.
    if (gbIs_Numeric(s))
        return gdblVal(s) != 0;
    return false;
}

bool gbNet_Read_Flag(std::string& sPayload) {
    return !gsParseColon(sPayload).empty();
}

} // namespace ty
