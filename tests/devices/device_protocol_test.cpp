// The boards' text protocol without a port: cutting received text into messages, tags and
// payloads, the identity message, frames and the bound on a row's buffer.

#include <gtest/gtest.h>

#include "devices/device_protocol.h"
#include "engine/error_report.h"

namespace ty {
namespace {

// Takes the finished items out of sBuffer and leaves the unfinished rest in it. Items without a
// tag are consumed too but do not show in the result, so a dropped item is seen by its absence.
std::vector<std::pair<std::string, std::string>> mCut(std::string& sBuffer) {
    std::vector<std::pair<std::string, std::string>> out;
    std::string sItem;
    while (gbNext_Device_Item(sBuffer, sItem)) {
        DeviceMessage m;
        if (gbSplit_Device_Item(sItem, m))
            out.emplace_back(m.sTag, m.sPayload);
    }
    return out;
}

TEST(DeviceProtocol, TwoMessagesInOneReadComeOutInOrder) {
    std::string s = "[JBU]0:1:0:0:0[EOD][ACT][EOD]";
    auto items = mCut(s);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], std::make_pair(std::string("[JBU]"), std::string("0:1:0:0:0")));
    EXPECT_EQ(items[1], std::make_pair(std::string("[ACT]"), std::string()));
    // Nothing may stay behind, or the next read would be joined to old text.
    EXPECT_EQ(s, "");
}

TEST(DeviceProtocol, PartialMessageWaitsForItsEnd) {
    std::string s;
    gAppend_Device_Text(s, "[IDN]TKC:1");
    EXPECT_TRUE(mCut(s).empty());
    // The end mark itself is split here, "[EO" and then "D]", so it has to be looked for in the
    // joined buffer and not in the single reads.
    gAppend_Device_Text(s, "6:2:1:0[EO");
    EXPECT_TRUE(mCut(s).empty());
    gAppend_Device_Text(s, "D][TK");
    auto items = mCut(s);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].second, "TKC:16:2:1:0");
    // The start of the next message is kept for the read that completes it.
    EXPECT_EQ(s, "[TK");
}

TEST(DeviceProtocol, NoiseBeforeTheTagAndItemsWithoutTagAreDropped) {
    // Three items end here. The first loses the line end before its bracket, the second is
    // "\r\nnoise" with no bracket and is dropped whole, and the third loses "xx".
    std::string s = "\r\n[JBU]0:1:0:0:0[EOD]\r\nnoise[EOD]xx[RBU]1:2:1[EOD]";
    auto items = mCut(s);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].first, "[JBU]");
    EXPECT_EQ(items[0].second, "0:1:0:0:0");
    EXPECT_EQ(items[1].first, "[RBU]");
}

// The tag is cut by length and not by its closing bracket: "[A[B]x" gives the five characters
// "[A[B]" and leaves "x" as the payload.
TEST(DeviceProtocol, TagIsFiveCharactersFromTheFirstBracket) {
    struct Case {
        std::string sItem, sTag, sPayload;
    } cases[] = {
        {"[TKG]", "[TKG]", ""},   {"[TKGX12", "[TKGX", "12"}, // the fifth need not be "]"
        {"[tkg]", "[tkg]", ""},                               // kept as sent; matches no handler
        {"ab[AC", "[AC", ""},                                 // shorter than five
        {"[A[B]x", "[A[B]", "x"},
    };
    for (const Case& c : cases) {
        DeviceMessage m;
        ASSERT_TRUE(gbSplit_Device_Item(c.sItem, m)) << c.sItem;
        EXPECT_EQ(m.sTag, c.sTag) << c.sItem;
        EXPECT_EQ(m.sPayload, c.sPayload) << c.sItem;
    }
    DeviceMessage m;
    // With no bracket there is no tag, and the false result is what makes mCut skip the item.
    EXPECT_FALSE(gbSplit_Device_Item("no tag here", m));
}

// The fields are model, two hardware numbers, serial and firmware. The hardware numbers are padded
// to two digits each and joined, so 16 and 2 give "1602"; serial and firmware are padded to four.
// A longer number is not cut, as 123456 shows, and a minus sign comes on top of the width, so -5
// gives "-0005".
TEST(DeviceProtocol, IdentityFieldsAndTheirTexts) {
    struct Case {
        std::string sPayload, sModel, sHW, sSerial, sFirmware;
    } cases[] = {
        {"TKC:16:2:1:0", "TKC", "1602", "0001", "0000"},
        {"JBX:1:0:27:3", "JBX", "0100", "0027", "0003"},
        {"0:1:2:3:4", "", "0102", "0003", "0004"}, // a model "0" reads as empty
        {"RJB:1:2:123456:7", "RJB", "0102", "123456", "0007"},
        {"RJB:1.5:2.5:3.5:0.5", "RJB", "0202", "0004", "0000"}, // halves to even
        {"RJB", "RJB", "0000", "0000", "0000"},                 // missing fields read as 0
        {"RJB:-1:0:-5:0", "RJB", "-0100", "-0005", "0000"},
    };
    for (const Case& c : cases) {
        DeviceIdentity id = gRead_Device_Identity(c.sPayload);
        EXPECT_EQ(id.sModel, c.sModel) << c.sPayload;
        EXPECT_EQ(gsHW_Revision_Text(id), c.sHW) << c.sPayload;
        EXPECT_EQ(gsSerial_Text(id), c.sSerial) << c.sPayload;
        EXPECT_EQ(gsFirmware_Text(id), c.sFirmware) << c.sPayload;
    }
}

// The hardware and firmware numbers hold 16 bits with sign and the serial number holds 32. Each
// text goes just past one of these bounds, three upward and the last one downward.
TEST(DeviceProtocol, IdentityNumberBeyondItsWidthIsAnOverflow) {
    for (const char* s : {"TKC:32768:0:1:1", "TKC:1:0:1:40000", "TKC:1:0:2147483648:1", "TKC:1:-32769:1:1"}) {
        try {
            gRead_Device_Identity(s);
            // Reached when no error was thrown, so a value that slips through is named.
            ADD_FAILURE() << s;
        } catch (const EngineError& e) {
            EXPECT_EQ(e.iNumber, 6) << s;
            EXPECT_EQ(e.sDescription, "Overflow");
        }
    }
    // The largest serial and firmware numbers still fit.
    EXPECT_EQ(gRead_Device_Identity("TKC:1:0:2147483647:32767").iFirmware, 32767);
}

// Both forms close with "[EOD]"; the line form also adds a carriage return and a line feed.
TEST(DeviceProtocol, FramesAsTheStationWritesThem) {
    EXPECT_EQ(gsDevice_Frame("[ENA]"), "[ENA][EOD]");
    EXPECT_EQ(gsDevice_Frame("[RBZ]2:7"), "[RBZ]2:7[EOD]");
    EXPECT_EQ(gsDevice_Line_Frame("[GET]"), "[GET][EOD]\r\n");
    EXPECT_EQ(gsDevice_Line_Frame("[SHT]"), "[SHT][EOD]\r\n");
}

// The comparison minds upper and lower case, so "2a03" is refused although it is the same number
// as "2A03".
TEST(DeviceProtocol, BoardIdsAreComparedExactly) {
    EXPECT_TRUE(gbArduino_Device("2341", "0043"));
    EXPECT_TRUE(gbArduino_Device("2A03", "0043"));
    EXPECT_FALSE(gbArduino_Device("2a03", "0043"));
    EXPECT_FALSE(gbArduino_Device("2341", "0042"));
    EXPECT_FALSE(gbArduino_Device("", ""));
}

TEST(DeviceProtocol, BufferKeepsOnlyTheNewestTextUpToItsLimit) {
    std::string s;
    // Three times the limit arrives at once, and one limit's worth is kept.
    gAppend_Device_Text(s, std::string(kDevice_Buffer_Limit * 3, 'x'));
    EXPECT_EQ(s.size(), kDevice_Buffer_Limit);
    // The buffer is full, so these ten characters push out the ten oldest. The message comes
    // through whole, and the x's still before it are dropped as noise.
    gAppend_Device_Text(s, "[ACT][EOD]");
    EXPECT_EQ(s.size(), kDevice_Buffer_Limit);
    auto items = mCut(s);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].first, "[ACT]");
}

} // namespace
} // namespace ty
