/*
 * Checks and reads the two texts of the referee link, its line settings and its decision reports,
 * without touching a port. Reading settings starts with the same check that callers can make, run
 * on a private copy, so the conversion only meets four parts already trimmed and lower-cased. No
 * state is kept between calls.
 */
#include "devices/referee_link.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/colon_fields.h"

namespace ty {

namespace {

std::string mTrim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// At most iMax parts: the last part keeps any further separators.
std::vector<std::string> mSplit(const std::string& s, char c, size_t iMax) {
    std::vector<std::string> parts;
    size_t start = 0;
    // With iMax 4, "9600,n,8,1,x" ends in the part "1,x", so the stop-bit test refuses it instead
    // of the extra field being dropped.
    while (parts.size() + 1 < iMax) {
        size_t pos = s.find(c, start);
        if (pos == std::string::npos)
            break;
        parts.push_back(s.substr(start, pos - start));
        start = pos + 1;
    }
    parts.push_back(s.substr(start));
    return parts;
}

} // namespace

bool gbValid_Serial_Settings(std::string& sSettings) {
    // The caller's text stays trimmed and lower-cased even when the answer is false. Blanks inside
    // remain: "9600, n,8,1" fails on " n".
    sSettings = mTrim(sSettings);
    std::transform(sSettings.begin(), sSettings.end(), sSettings.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (sSettings.empty())
        return false;
    const std::vector<std::string> parts = mSplit(sSettings, ',', 4);
    if (parts.size() != 4)
        return false;
    // Only "n": the port knows no parity called "p", and a link set to it could never open.
    return gbIs_Numeric(parts[0]) && parts[1] == "n" && (parts[2] == "8" || parts[2] == "7") &&
           (parts[3] == "1" || parts[3] == "1.5" || parts[3] == "2");
}

SerialLineSettings gRead_Serial_Settings(std::string sSettings) {
    SerialLineSettings s;
    if (!gbValid_Serial_Settings(sSettings))
        return s;
    const std::vector<std::string> parts = mSplit(sSettings, ',', 4);
    const double dBaud = gdblVal(parts[0]);
    // The range is tested before the cast, because converting a double that int cannot hold is
    // undefined.
    s.iBaud = dBaud >= 1 && dBaud <= 4000000 ? int(dBaud) : 0;
    s.iData_Bits = parts[2] == "7" ? 7 : 8;
    s.dStop_Bits = gdblVal(parts[3]);
    return s;
}

bool gbRead_Referee_Report(const std::string& sText, std::string& sDecisions) {
    const size_t pos = sText.find("1L");
    if (pos == std::string::npos)
        return false;
    sDecisions.clear();
    for (size_t i = 0; i < 3; ++i) {
        // "1L+-" gives "1:2:0": the third position lies past the end and keeps '0'.
        const size_t at = pos + 2 + i;
        char d = '0';
        if (at < sText.size())
            d = sText[at] == '+' ? '1' : sText[at] == '-' ? '2' : '0';
        if (i > 0)
            sDecisions += ':';
        sDecisions += d;
    }
    return true;
}

} // namespace ty
