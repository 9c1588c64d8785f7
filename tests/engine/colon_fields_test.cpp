/*
 * Covers the text and number rules for colon-separated lines. Both parse functions cut the first
 * field off the caller's string and leave the rest in it, so repeated calls walk through a line.
 * The number helpers round halves in different ways, to even in gbCInt16 and away from zero in
 * gsFormat_Number, and the tables keep the two apart.
 */
#include "engine/colon_fields.h"

#include <gtest/gtest.h>

namespace ty {
namespace {

TEST(ParseColon, CutsTrimsAndKeepsTheRest) {
    std::string s = "  a : b:c ";
    EXPECT_EQ(gsParseColon(s), "a");
    EXPECT_EQ(s, "b:c");

    // The same input shows the difference: this form trims the field but leaves the blanks of the
    // rest alone.
    std::string t = "  a : b:c ";
    EXPECT_EQ(gsParseColonNZ(t), "a");
    EXPECT_EQ(t, " b:c ");
}

TEST(ParseColon, LastFieldAndEmptyText) {
    std::string s = "  last  ";
    EXPECT_EQ(gsParseColon(s), "last");
    EXPECT_EQ(s, "");
    EXPECT_EQ(gsParseColon(s), "");
    EXPECT_EQ(s, "");

    std::string t = " 12 ";
    EXPECT_EQ(gsParseColonNZ(t), "12");
    EXPECT_EQ(t, "");
}

TEST(ParseColon, WalksAWholeLineToTheEnd) {
    std::string s = "1::three: :5:";
    std::vector<std::string> fields;
    // Each call must shorten s or the loop would not end. The final colon closes the 5 and opens
    // no further field, so five come out.
    while (!s.empty())
        fields.push_back(gsParseColon(s));
    EXPECT_EQ(fields, (std::vector<std::string>{"1", "", "three", "", "5"}));
}

TEST(ParseColon, LongFieldsAreCut) {
    // 40000 lies beyond the int16_t range, and the field still comes out at its full length.
    std::string s = std::string(40000, 'x') + ":tail";
    EXPECT_EQ(gsParseColon(s).size(), 40000u);
    EXPECT_EQ(s, "tail");
}

TEST(ParseColonNZ, WholeNumberFields) {
    struct Case {
        const char* sIn;
        const char* sField;
    } cases[] = {
        {"0", ""},        {"", ""},       {"12.4", "12"}, {"12.5", "13"}, {"-12.5", "-13"},
        {"-3", "-3"},     {"-", "-"},     {"-1", "-1"},   {"X", "X"},     {"0.4", ""},
        {"187.5", "188"}, {"5kg", "5kg"}, {"007", "7"},   {" 9 ", "9"},
    };
    for (const Case& c : cases) {
        std::string s = std::string(c.sIn) + ":rest";
        EXPECT_EQ(gsParseColonNZ(s), c.sField) << c.sIn;
        EXPECT_EQ(s, "rest");
    }
}

TEST(NumberRules, LeadingNumber) {
    struct Case {
        const char* sIn;
        double dbl;
    } cases[] = {
        {"", 0},      {"-", 0},  {"abc", 0},  {"12", 12}, {" 12.75kg", 12.75},
        {"-87", -87}, {"+3", 3}, {".5", 0.5}, {"5.", 5},  {"1.2.3", 1.2},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(gdblVal(c.sIn), c.dbl) << c.sIn;
    // Stricter than gdblVal: the whole text must be one number, apart from blanks around it.
    EXPECT_TRUE(gbIs_Numeric(" -12.5 "));
    EXPECT_FALSE(gbIs_Numeric("12 5"));
    EXPECT_FALSE(gbIs_Numeric("-"));
    EXPECT_FALSE(gbIs_Numeric(""));
}

// The range is tested on the rounded value: 32767.6 would become 32768 and is refused.
TEST(NumberRules, Int16RoundsHalvesToEvenAndRefusesOverflow) {
    struct Case {
        double dbl;
        bool bOk;
        int16_t i;
    } cases[] = {
        {2.5, true, 2},      {3.5, true, 4},       {-2.5, true, -2},
        {2.4, true, 2},      {32767, true, 32767}, {-32768, true, -32768},
        {32767.6, false, 0}, {70000, false, 0},    {-32768.6, false, 0},
    };
    for (const Case& c : cases) {
        int16_t i = 0;
        EXPECT_EQ(gbCInt16(c.dbl, i), c.bOk) << c.dbl;
        if (c.bOk) {
            EXPECT_EQ(i, c.i) << c.dbl;
        }
    }
}

TEST(NumberRules, FormatsRoundHalvesAwayFromZero) {
    EXPECT_EQ(gsFormat_Number(102.5f, 0), "103");
    EXPECT_EQ(gsFormat_Number(-102.5f, 0), "-103");
    EXPECT_EQ(gsFormat_Number(62.5f, 2), "62.50");
    EXPECT_EQ(gsFormat_Number(-0.5f, 2), "-0.50");
    EXPECT_EQ(gsFormat_Number(63.45f, 2), "63.45");
    // 0.125 is exact in binary and so a true half; rounding to even would give 0.12.
    EXPECT_EQ(gsFormat_Number(0.125f, 2), "0.13");
    EXPECT_EQ(gsFormat_Number(312.34567f, 4), "312.3457");
    EXPECT_EQ(gsFormat_Number(7, 4), "7.0000");
    EXPECT_EQ(gsFormat_Number(0, 0), "0");
}

TEST(FieldText, DropsColonsAndLineBreaks) {
    EXPECT_EQ(gsField_Text("A:B\r\nC\nD\rE"), "ABCDE");
    EXPECT_EQ(gsField_Text("plain text"), "plain text");
}

} // namespace
} // namespace ty
