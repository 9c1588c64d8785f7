/*
 * Runs tables over the conversions of addresses, colours and bracketed tags. The text functions
 * also rewrite the string they are given, so the tests hand them a named string and check what is
 * left in it: a trimmed address, a normalised colour or the text behind a tag.
 */
#include "engine/conversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "support/recording_services.h"

namespace ty {
namespace {

TEST(ValidIPAddress, Table) {
    struct Case {
        const char* sIn;
        bool bValid;
    } cases[] = {
        {"10.200.1.20", true},
        {"255.255.255.255", true},
        {"10.200.0.1", true},
        {"0.0.0.1", true},
        {"10.200.0.256", false},
        {"10.200.0.-1", false},
        {"10.200.0", false},
        {"10.200.0.1.2", false},
        {"10..200.1", false},
        {"169.254.3.4", false},
        {"127.0.0.1", false},
        {"0.0.0.0", false},
        {"", false},
        {"10.200.0.70000", false},
        {"10.200.0.1.", false},
        {"a.b.c.d", false},
        {"1000.0.0.1", false},
        {"10.200.0.1x", false},
    };
    for (const Case& c : cases) {
        std::string s = c.sIn;
        EXPECT_EQ(gbValid_IP_Address(s), c.bValid) << c.sIn;
    }
}

TEST(ValidIPAddress, TrimsTheCallersText) {
    std::string s = " 10.200.1.20 ";
    EXPECT_TRUE(gbValid_IP_Address(s));
    EXPECT_EQ(s, "10.200.1.20");
}

TEST(Colors, GridAndValid) {
    // 0 comes back as 1, so the two cannot be told apart afterwards.
    EXPECT_EQ(glFlexGrid_Color(0), 1);
    EXPECT_EQ(glFlexGrid_Color(1), 1);
    EXPECT_EQ(glFlexGrid_Color(16777215), 16777215);
    // Negative values down to -65536 keep their low 16 bits: -256 + 65536 = 65280, and -65536 ends
    // at 0.
    EXPECT_EQ(glValid_Color(-256), 65280);
    EXPECT_EQ(glValid_Color(-1), 65535);
    EXPECT_EQ(glValid_Color(0), 0);
    EXPECT_EQ(glValid_Color(123456), 123456);
    EXPECT_EQ(glValid_Color(-65536), 0);
    // Below that nothing makes it a 16-bit colour: it keeps the low 24 bits it shows.
    EXPECT_EQ(glValid_Color(-77731), 0xFED05D);
    // The lowest int32_t has its low 24 bits clear.
    EXPECT_EQ(glValid_Color(INT32_MIN), 0);
}

// A colour read from a file, written back as the colour files write it and read again, is the
// same colour: a save must not change what the next start shows.
TEST(Colors, ReadWrittenReadsTheSame) {
    test::RecordingServices fake;
    for (const char* sIn : {"-77731", "-1", "-65537", "-2147483648", "&HFFFFFFFF&", "&H80000000", "16777215",
                            "99999999", "&H7FFFFFFF", "0"}) {
        std::string s = sIn;
        // For "-1" the first read gives 65535, which is written as &HFFFF& and must read as 65535
        // again, not as a negative number.
        const int32_t lRead = glString_to_Color(s);
        char sWritten[16];
        // The cast gives %X the unsigned value it expects; eight digits with the prefix, the & and
        // the end mark take 12 of the 16 characters.
        std::snprintf(sWritten, sizeof sWritten, "&H%X&", static_cast<uint32_t>(lRead));
        std::string sAgain = sWritten;
        EXPECT_EQ(glString_to_Color(sAgain), lRead) << sIn;
    }
    EXPECT_TRUE(fake.errors.empty());
}

TEST(Colors, FromText) {
    test::RecordingServices fake;
    // The text is trimmed and put in upper case, and a hex value gets its closing &. Reading stops
    // at the first character that does not fit, so "&H1G" gives 1, and "abc" gives 0 without an
    // error message.
    struct Case {
        const char* sIn;
        int32_t lColor;
        const char* sOut;
    } cases[] = {
        {"&hff00", 65280, "&HFF00&"},
        {"&HFF00&", 65280, "&HFF00&"},
        {"255", 255, "255"},
        {"abc", 0, "ABC"},
        {"", 0, ""},
        {" &H8000FF& ", 0x8000FF, "&H8000FF&"},
        {"&HFFFFFFFF&", 65535, "&HFFFFFFFF&"},
        {"&H", 0, "&H&"},
        {"12.5", 12, "12.5"},
        {"&H1G", 1, "&H1G&"},
    };
    for (const Case& c : cases) {
        std::string s = c.sIn;
        EXPECT_EQ(glString_to_Color(s), c.lColor) << c.sIn;
        EXPECT_EQ(s, c.sOut) << c.sIn;
    }
    EXPECT_TRUE(fake.errors.empty());
}

TEST(TcpTag, Table) {
    // A tag is five characters at the very start: a bracket, three characters of any of the kinds
    // tried here, and a bracket. "[A]" is too short, and text without a tag stays as it was.
    struct Case {
        const char* sIn;
        const char* sTag;
        const char* sRest;
    } cases[] = {
        {"[TIM]1:00", "[TIM]", "1:00"},
        {"[KAL]", "[KAL]", ""},
        {"TIM]", "", "TIM]"},
        {"[TIM", "", "[TIM"},
        {"[A]", "", "[A]"},
        {"[:::]x", "[:::]", "x"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string s = c.sIn;
        EXPECT_EQ(gsExtract_TCP_Tag(s), c.sTag) << c.sIn;
        EXPECT_EQ(s, c.sRest) << c.sIn;
    }
}

} // namespace
} // namespace ty
