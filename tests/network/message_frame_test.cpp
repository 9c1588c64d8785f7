/*
 * Checks how messages are framed for and recovered from a byte stream, and how the colon-separated
 * fields inside them are written and read. On the sending side a payload gets [EOD] at its end; on
 * the receiving side arriving text is added to a queue and complete items are cut from its front.
 * The queue carries unfinished text from one arrival to the next, so it must outlive a single cut.
 * Field readers then consume a payload from left to right, so they must be called in the order the
 * fields were written.
 */
#include "network/message_frame.h"

#include <gtest/gtest.h>

#include "engine/colon_fields.h"
#include "engine/conversions.h"
#include "engine/error_report.h"

namespace ty {
namespace {

// Feeds the text in pieces and cuts after each piece, as the data-arrival events do.
std::vector<std::string> mCut_All(const std::vector<std::string>& pieces, std::string& sQueue) {
    // The inner loop drains the queue before the next piece is added, since one piece may complete
    // several items. Whatever has no terminator yet stays in sQueue, where the caller can check
    // it.
    std::vector<std::string> items;
    for (const std::string& piece : pieces) {
        sQueue += piece;
        std::string sItem;
        while (gbCut_Item(sQueue, sItem))
            items.push_back(sItem);
    }
    return items;
}

TEST(MessageFrame, FrameAppendsTheTerminator) {
    EXPECT_EQ(gsFrame_Item("[KAL]"), "[KAL][EOD]");
    EXPECT_EQ(gsFrame_Item("[TIM]1:05:2:00:3"), "[TIM]1:05:2:00:3[EOD]");
}

// Stripping has to hold for the result, not just the input: taking the inner [EOD] out of
// "[E[EOD]OD]" joins the outer halves into a new [EOD], which must go too. Otherwise the receiver
// would cut the item early.
TEST(MessageFrame, ATerminatorInsideAFieldDoesNotGoOut) {
    EXPECT_EQ(gsFrame_Item("[PFM]A[EOD]B"), "[PFM]AB[EOD]");
    EXPECT_EQ(gsFrame_Item("[PFM][E[EOD]OD]x"), "[PFM]x[EOD]");
    EXPECT_EQ(gsFrame_Item("[PFM][EOD][EOD]"), "[PFM][EOD]");
}

TEST(MessageFrame, TwoItemsInOneArrivalComeOutInOrder) {
    std::string sQueue;
    auto items = mCut_All({"[KAL][EOD][TIM]1:00:1:00:3[EOD]"}, sQueue);
    EXPECT_EQ(items, (std::vector<std::string>{"[KAL]", "[TIM]1:00:1:00:3"}));
    EXPECT_EQ(sQueue, "");
}

TEST(MessageFrame, ItemsSplitAcrossArrivalsAreJoined) {
    struct Case {
        std::vector<std::string> pieces;
        std::vector<std::string> items;
        std::string sLeft;
    };
    const Case cases[] = {
        // the terminator split three and two
        {{"[CKB]12:100[E", "OD]"}, {"[CKB]12:100"}, ""},
        // a tag split, then the rest with the start of the next item
        {{"[CK", "E][EOD][KA", "L]"}, {"[CKE]"}, "[KAL]"},
        // one character at a time
        {{"[", "K", "A", "L", "]", "[", "E", "O", "D", "]"}, {"[KAL]"}, ""},
        // no terminator yet: nothing, the queue waits
        {{"[HIN]10.200.0.2:st"}, {}, "[HIN]10.200.0.2:st"},
    };
    for (const Case& c : cases) {
        // A fresh queue for each case keeps one case's leftover from becoming the start of the
        // next.
        std::string sQueue;
        EXPECT_EQ(mCut_All(c.pieces, sQueue), c.items);
        EXPECT_EQ(sQueue, c.sLeft);
    }
}

TEST(MessageFrame, EmptyItemsAndTextWithoutTagAreHandedOnWhole) {
    std::string sQueue;
    auto items = mCut_All({"[EOD][EOD]garbage[EOD][ab[EOD]"}, sQueue);
    // ASSERT stops the test here on a wrong count, so the indexing below can't run past the end.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], "");
    EXPECT_EQ(items[1], "");
    EXPECT_EQ(items[2], "garbage");
    EXPECT_EQ(items[3], "[ab");
    std::string sItem = items[2];
    EXPECT_EQ(gsExtract_TCP_Tag(sItem), "");
    EXPECT_EQ(sItem, "garbage");
}

TEST(MessageFrame, TheTerminatorIsCaseSensitive) {
    std::string sQueue = "[KAL][eod]";
    std::string sItem;
    EXPECT_FALSE(gbCut_Item(sQueue, sItem));
    EXPECT_EQ(sQueue, "[KAL][eod]");
}

TEST(MessageFrame, BytesOutsideAsciiPassUnchanged) {
    // A hex escape takes in every hex digit that follows it. Both escapes here are followed by
    // "l", which ends them; a letter from a to f would need a split literal.
    std::string sQueue = "[AIU]M\xfcller:\xc9lise:[EOD]";
    std::string sItem;
    ASSERT_TRUE(gbCut_Item(sQueue, sItem));
    EXPECT_EQ(sItem, "[AIU]M\xfcller:\xc9lise:");
}

TEST(MessageFrame, FieldTexts) {
    EXPECT_EQ(gsNet_Integer(-1), "-1");
    EXPECT_EQ(gsNet_Integer(12), "12");
    EXPECT_EQ(gsNet_Single(102.5f), "102.5");
    EXPECT_EQ(gsNet_Single(100.0f), "100");
    EXPECT_EQ(gsNet_Single(0.0f), "0");
    EXPECT_EQ(gsNet_Single(-100.0f), "-100");
    EXPECT_EQ(gsNet_Single(228.75f), "228.75");
    EXPECT_EQ(gsNet_Single(0.1f), "0.1");
    // Floats of this size are 8 apart, so 123456789 is already stored as 123456792 before it is
    // formatted.
    EXPECT_EQ(gsNet_Single(123456789.0f), "123456792");
    EXPECT_EQ(gsNet_Seconds(5), "05");
    EXPECT_EQ(gsNet_Seconds(0), "00");
    EXPECT_EQ(gsNet_Seconds(59), "59");
    EXPECT_EQ(gsNet_Boolean(true), "True");
    EXPECT_EQ(gsNet_Boolean(false), "False");
    EXPECT_EQ(gsNet_Flag(true), "X");
    EXPECT_EQ(gsNet_Flag(false), "");
}

TEST(MessageFrame, FieldReadersTakeOneFieldAtATime) {
    // The fields are " 7 ", "102.5", " True ", "X", an empty one and "abc". Each read removes one,
    // so the order of the checks below matters; after "abc" the string is used up.
    std::string s = " 7 :102.5: True :X::abc";
    EXPECT_EQ(giNet_Read_Integer(s), 7);
    EXPECT_FLOAT_EQ(gsngNet_Read_Single(s), 102.5f);
    EXPECT_TRUE(gbNet_Read_Boolean(s));
    EXPECT_TRUE(gbNet_Read_Flag(s));
    EXPECT_FALSE(gbNet_Read_Flag(s));
    EXPECT_EQ(giNet_Read_Integer(s), 0); // not a number
    // missing fields read empty and 0
    EXPECT_EQ(giNet_Read_Integer(s), 0);
    EXPECT_EQ(gsNet_Read_Text(s), "");
    EXPECT_FALSE(gbNet_Read_Boolean(s));
}

TEST(MessageFrame, BooleanTexts) {
    for (auto [sText, bValue] : std::vector<std::pair<std::string, bool>>{{"True", true},
                                                                          {"true", true},
                                                                          {"TRUE", true},
                                                                          {"-1", true},
                                                                          {"False", false},
                                                                          {"0", false},
                                                                          {"", false},
                                                                          {"yes", false}}) {
        // The reader changes its argument, so it gets a copy and sText stays whole for the failure
        // message.
        std::string s = sText;
        EXPECT_EQ(gbNet_Read_Boolean(s), bValue) << sText;
    }
}

TEST(MessageFrame, ANumberTooLargeForItsFieldRaisesOverflow) {
    // 40000 is above 32767, the largest signed 16-bit value. The try block is used instead of
    // EXPECT_THROW because the error number is checked as well.
    std::string s = "40000:1";
    try {
        giNet_Read_Integer(s);
        FAIL() << "no overflow";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.iNumber, 6);
    }
    // This is 1 followed by 40 zeros, above the float maximum of about 3.4e38.
    std::string s2 = "1" + std::string(40, '0');
    EXPECT_THROW(gsngNet_Read_Single(s2), EngineError);
    std::string s3 = "99999999999";
    EXPECT_THROW(glNet_Read_Long(s3), EngineError);
    std::string s4 = "-2147483648";
    // The lowest 32-bit value is written as a subtraction because 2147483648 doesn't fit an int
    // before the minus sign is applied.
    EXPECT_EQ(glNet_Read_Long(s4), -2147483647 - 1);
}

TEST(MessageFrame, ATextFieldHoldingAColonReadsBackAsTwoFields) {
    // Colons in text are not escaped, so "Team A:B" takes up two fields and would shift any field
    // after it by one.
    std::string sPayload = std::string("Smith:") + "Team A:B";
    EXPECT_EQ(gsNet_Read_Text(sPayload), "Smith");
    EXPECT_EQ(gsNet_Read_Text(sPayload), "Team A");
    EXPECT_EQ(gsNet_Read_Text(sPayload), "B");
}

} // namespace
} // namespace ty
