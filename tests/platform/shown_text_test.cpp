// A text that names the file system's paths (UTF-8) beside the data folder's 8-bit names reads each
// as what it is.
#include "platform/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ty {
namespace {

struct SpellingCase {
    const char* sName;
    std::string sBytes;
    QString sShown;
};

void PrintTo(const SpellingCase& c, std::ostream* os) {
    *os << c.sName;
}

class ShownText : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(ShownText, EachPartReadsAsWhatItIs) {
    EXPECT_EQ(gsShown_Text(GetParam().sBytes), GetParam().sShown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShownText,
    ::testing::Values(
        SpellingCase{"Plain", "the data folder /media/STICK/Ax_TY", "the data folder /media/STICK/Ax_TY"},
        SpellingCase{"PathOfTheFileSystem", "/media/CL\xC3\x89/Ax_TY", QString::fromUtf8("/media/CLÉ/Ax_TY")},
        SpellingCase{"EightBitName", "SESS05PLAT\xC9_D.txt", QString::fromUtf8("SESS05PLATÉ_D.txt")},
        SpellingCase{"BothInOneText", "/media/CL\xC3\x89/Ax_TY: SESS05\xC9T\xC9_D.txt",
                     QString::fromUtf8("/media/CLÉ/Ax_TY: SESS05ÉTÉ_D.txt")},
        SpellingCase{"FourBytes", "\xF0\x9F\x8F\x8B", QString::fromUtf8("\xF0\x9F\x8F\x8B")},
        // Not UTF-8: an overlong form, a surrogate, a sequence cut short at the end.
        SpellingCase{"Overlong", "\xC0\xAF", QString(QChar(0xC0)) + QChar(0xAF)},
        SpellingCase{"Surrogate", "\xED\xA0\x80", QString(QChar(0xED)) + QChar(0xA0) + QChar(0x80)},
        SpellingCase{"CutShort", "ab\xC3", QString("ab") + QChar(0xC3)}),
    [](const ::testing::TestParamInfo<SpellingCase>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty
