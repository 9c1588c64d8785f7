// The Online Referee System's settings text and reports.

#include <gtest/gtest.h>

#include "devices/referee_link.h"

namespace ty {
namespace {

// The check edits the text it is given as well as judging it, and the edit stays even on a
// refusal: "19200,E,8,1" comes back as "19200,e,8,1" with false.
TEST(RefereeLink, SettingsAreTrimmedLowerCasedAndChecked) {
    struct Case {
        std::string sIn, sOut;
        bool bValid;
    } cases[] = {
        {"9600,n,8,1", "9600,n,8,1", true},
        {"  4800,N,7,2 ", "4800,n,7,2", true},
        {"19200,E,8,1", "19200,e,8,1", false}, // parity only "n"
        {"9600,p,8,1", "9600,p,8,1", false},   // no port knows a parity "p"
        {"9600,n,8,1.5", "9600,n,8,1.5", true},
        {"9600,n,6,1", "9600,n,6,1", false},
        {"9600,n,8,3", "9600,n,8,3", false},
        {"fast,n,8,1", "fast,n,8,1", false},
        {"9600,n,8", "9600,n,8", false},
        {"9600,n,8,1,x", "9600,n,8,1,x", false}, // a fifth part stays in the fourth
        {"", "", false},
        {"   ", "", false},
    };
    for (const Case& c : cases) {
        // The check writes into its argument, so each case passes a copy and keeps its own input
        // for the failure message.
        std::string s = c.sIn;
        EXPECT_EQ(gbValid_Serial_Settings(s), c.bValid) << c.sIn;
        EXPECT_EQ(s, c.sOut) << c.sIn;
    }
}

TEST(RefereeLink, LineSettingsOfAValidText) {
    SerialLineSettings s = gRead_Serial_Settings("4800,N,7,2");
    EXPECT_EQ(s.iBaud, 4800);
    EXPECT_EQ(s.iData_Bits, 7);
    EXPECT_EQ(s.dStop_Bits, 2);
    // Unreadable text gives usable settings, 9600 baud with 8 data bits, and not an error.
    s = gRead_Serial_Settings("garbage");
    EXPECT_EQ(s.iBaud, 9600);
    EXPECT_EQ(s.iData_Bits, 8);
}

// The three characters after the first "1L" are the decisions: "+" gives 1, "-" gives 2, and
// another or missing character gives 0, so "1L+x-" reads as "1:0:2".
TEST(RefereeLink, ReportsGiveThreeDecisions) {
    struct Case {
        std::string sText, sDecisions;
    } cases[] = {
        {"1L+-+", "1:2:1"}, {"1L+x-", "1:0:2"},       {"1L+", "1:0:0"},        {"1L", "0:0:0"},
        {"-+", ""},         {"xx1L---\r\n", "2:2:2"}, {"1L++-1L---", "1:1:2"}, // the first "1L" counts
    };
    for (const Case& c : cases) {
        // This preset shows that a report without "1L" returns false and leaves the caller's
        // string untouched.
        std::string s = "unchanged";
        EXPECT_EQ(gbRead_Referee_Report(c.sText, s), !c.sDecisions.empty()) << c.sText;
        EXPECT_EQ(s, c.sDecisions.empty() ? "unchanged" : c.sDecisions) << c.sText;
    }
}

} // namespace
} // namespace ty
