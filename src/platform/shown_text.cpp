#include "platform/shown_text.h"

namespace ty {

namespace {

// The length of the UTF-8 sequence that starts at sBytes[i], or 0 when none does (a byte of 8-bit
// text): no overlong form, no surrogate, nothing past U+10FFFF.
std::size_t miUTF8_Length(std::string_view sBytes, std::size_t i) {
    const auto byte = [&sBytes](std::size_t k) { return static_cast<unsigned char>(sBytes[k]); };
    const unsigned char c = byte(i);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF; // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        lo = c == 0xE0 ? 0xA0 : 0x80;
        hi = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF;
    }
    if (n == 0 || i + n > sBytes.size() || byte(i + 1) < lo || byte(i + 1) > hi)
        return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return n;
}

} // namespace

QString gsShown_Text(std::string_view sBytes) {
    QString sShown;
    sShown.reserve(static_cast<qsizetype>(sBytes.size()));
    for (std::size_t i = 0; i < sBytes.size();) {
        const auto c = static_cast<unsigned char>(sBytes[i]);
        const std::size_t n = c < 0x80 ? 0 : miUTF8_Length(sBytes, i);
        if (n == 0) {
            sShown += QChar(c);
            ++i;
        } else {
            sShown += QString::fromUtf8(sBytes.data() + i, static_cast<qsizetype>(n));
            i += n;
        }
    }
    return sShown;
}

} // namespace ty
