/*
 * Checks banner lookups by number and the stepwise opening and closing of banner slots in a strip.
 * The lookup tests walk lists of number, text and colour, then try numbers outside each table. The
 * strip tests keep the whole state in local variables (F, the slot tops in T, and iState) and call
 * a step function until iState reaches its end value: opening runs from 1 to 2, closing from -1 to
 * 0. One call makes one step, so the caller has to repeat it with the same variables.
 */
#include "shell/banner_table.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/error_report.h"

namespace ty {

namespace {

// One row of a banner list: the number asked for, and the text and colour that must come back.
struct Expected {
    int16_t iNumber;
    std::string sText;
    // Red sits in the low byte, so 0x0000FF is red and 0x00FFFF is yellow.
    int32_t lColor;
};

} // namespace

TEST(BannerTable, MinorBannersReadAsListed) {
    const std::vector<Expected> table{
        {1, "TallyMaster address", 0xE0A0E0},
        {2, "Referee Junction on Network", 0xFFFFC0},
        {3, "USB Referee Junction Attached", 0xFFFFC0},
        {4, "Connection to Ref System lost", 0x0000FF},
        {5, "Jury Console Attached", 0xFFFFC0},
        {6, "TK Console Attached", 0xFFFFC0},
        {7, "Referee decision while clock running", 0xFFFFFF},
    };
    for (const Expected& e : table) {
        const BannerMessage& m = gMinor_Banner(e.iNumber);
        EXPECT_EQ(m.sText, e.sText) << e.iNumber;
        EXPECT_EQ(m.lColor, e.lColor) << e.iNumber;
        EXPECT_FALSE(m.bBlink) << e.iNumber;
    }
}

TEST(BannerTable, MajorBannersReadAsListedAndNeverBlink) {
    const std::vector<Expected> table{
        {11, "No Connection to TallyMaster", 0x0000FF},
        {12, "Operator shutdown TallyMaster", 0x00FFFF},
        {13, "Tech Stop - Jury", 0xC0FFFF},
        {14, "TC report to Jury", 0x0080FF},
        {15, "TC report to Marshal", 0xFF80FF},
        {16, "Tech stop - Marshal", 0x8080FF},
        {17, "Automatic Clock Stop", 0x00FFFF},
        {18, "Change of weight", 0xC0C0C0},
        {19, "", 0xC0C0C0},
        {20, "Change of athlete", 0xC0FFC0},
        {21, "", 0xC0FFC0},
        {22, "Tally Master can change weights", 0x808080},
        {23, "Marshal has Executive Control", 0x0000FF},
        {24, "Decision Challenged", 0x00DDDD},
        {25, "Tech stop - Speaker", 0x00FFFF},
    };
    for (const Expected& e : table) {
        const BannerMessage& m = gMajor_Banner(e.iNumber);
        EXPECT_EQ(m.sText, e.sText) << e.iNumber;
        EXPECT_EQ(m.lColor, e.lColor) << e.iNumber;
        EXPECT_FALSE(m.bBlink) << e.iNumber;
    }
}

TEST(BannerTable, UnknownNumbersShowTheInvalidBannerOnRed) {
    // 0 and 8 lie just outside the minor numbers 1 to 7, 11 belongs to the major lookup, and -1
    // checks that a negative number does not index the table.
    for (int16_t i : {int16_t(0), int16_t(8), int16_t(11), int16_t(-1)}) {
        const BannerMessage& m = gMinor_Banner(i);
        EXPECT_EQ(std::string(m.sText), "Invalid message number") << i;
        EXPECT_EQ(m.lColor, 0x0000FF) << i;
        EXPECT_TRUE(m.bBlink) << i;
    }
    // 1 and 7 are minor numbers, 10 and 26 lie just outside 11 to 25. Neither lookup falls back on
    // the other.
    for (int16_t i : {int16_t(1), int16_t(10), int16_t(26), int16_t(7)}) {
        const BannerMessage& m = gMajor_Banner(i);
        EXPECT_EQ(std::string(m.sText), "Invalid message number") << i;
        EXPECT_EQ(m.lColor, 0x0000FF) << i;
    }
}

TEST(BannerTable, MajorCloseBoxOnlyOnChangeBannersWhenAskedAndAlwaysOnUnknownNumbers) {
    for (int16_t i = 11; i <= 25; ++i) {
        // 16 and 22 are the nearest numbers that must refuse the close box even when it is asked
        // for.
        bool bChange = i >= 17 && i <= 21;
        EXPECT_EQ(gbMajor_Banner_Removable(i, true), bChange) << i;
        EXPECT_FALSE(gbMajor_Banner_Removable(i, false)) << i;
    }
    // Outside 11 to 25 the second argument does not matter: 99 is removable although false is
    // passed.
    EXPECT_TRUE(gbMajor_Banner_Removable(99, false));
    EXPECT_TRUE(gbMajor_Banner_Removable(3, true));
}

// A bottom strip of one closed slot: its top at 0, the closed frame at 15.
TEST(BannerStrip, OpeningTheLastSlotOfAClosedBottomStripTakesTwentyOneSteps) {
    int32_t F = 15;
    std::vector<int32_t> T{0};
    int16_t iState = 1;
    std::vector<int32_t> heights;
    int iSteps = 0;
    // The cap of 100 turns a state that never reaches 2 into a failed count instead of an endless
    // loop.
    while (iState != 2 && iSteps < 100) {
        // Reset before each call, so every step, the last one included, has to report its own
        // movement.
        bool bMovement = false;
        gMsg_Open_Upward(F, T, 510, 0, iState, bMovement);
        EXPECT_TRUE(bMovement);
        heights.push_back(F);
        ++iSteps;
    }
    // The first step goes from 15 to 25, not to 40. Twenty steps reach 500, and the twenty-first
    // adds the remaining 10 to land on 510.
    ASSERT_EQ(iSteps, 21);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(heights[i], 25 * (i + 1));
    EXPECT_EQ(heights[20], 510);
    EXPECT_EQ(T[0], 0);
}

TEST(BannerStrip, ClosingTheOnlyOpenSlotOfABottomStripEndsAtFifteenOneStepLater) {
    int32_t F = 510;
    std::vector<int32_t> T{0};
    int16_t iState = -1;
    int iSteps = 0;
    int iFirst_at_15 = -1;
    while (iState != 0 && iSteps < 100) {
        bool bMovement = false;
        gMsg_Close_Downward(F, T, 510, 0, iState, bMovement);
        ++iSteps;
        if (F == 15 && iFirst_at_15 < 0)
            iFirst_at_15 = iSteps;
    }
    EXPECT_EQ(F, 15);
    EXPECT_EQ(iState, 0);
    // The step that brings F down to 15 leaves iState at -1; it takes one more call to set it to
    // 0.
    EXPECT_EQ(iSteps, iFirst_at_15 + 1);
}

// Two slots at the bottom, the second open: opening the first moves the second down by each
// step, so on screen it keeps its place at the window's bottom edge.
TEST(BannerStrip, OpeningAnEarlierBottomSlotPushesTheLaterSlotsDown) {
    int32_t F = 510;
    std::vector<int32_t> T{0, 0};
    int16_t iState = 1;
    bool bMovement = false;
    gMsg_Open_Upward(F, T, 510, 0, iState, bMovement);
    // One step of 25 moves both the later slot's top, 0 to 25, and F, 510 to 535.
    EXPECT_EQ(T[1], 25);
    EXPECT_EQ(F, 535);
    EXPECT_EQ(iState, 1);
    while (iState != 2)
        gMsg_Open_Upward(F, T, 510, 0, iState, bMovement);
    EXPECT_EQ(T[0], 0);
    EXPECT_EQ(T[1], 510);
    EXPECT_EQ(F, 1020);
    // And closing it again brings the later slot back up to the top.
    iState = -1;
    while (iState != 0)
        gMsg_Close_Downward(F, T, 510, 0, iState, bMovement);
    EXPECT_EQ(T[1], 0);
    EXPECT_EQ(F, 510);
}

TEST(BannerStrip, TopStripSlotZeroOpensFromAboveTheFrameAndClosesBackOverIt) {
    int32_t F = 0;
    // A closed slot of a top strip waits one slot height above the frame, at -510, and slides down
    // to open.
    std::vector<int32_t> T{-510, -510};
    int16_t iState = 1;
    bool bMovement = false;
    int iSteps = 0;
    while (iState != 2 && iSteps < 100) {
        gMsg_Open_Downward(F, T, 510, 0, iState, bMovement);
        ++iSteps;
    }
    // 510 is twenty steps of 25 and a short one of 10.
    EXPECT_EQ(iSteps, 21);
    EXPECT_EQ(T[0], 0);
    EXPECT_EQ(T[1], 0); // the closed slot after it moves along, hidden behind it
    EXPECT_EQ(F, 510);

    iState = -1;
    iSteps = 0;
    while (iState != 0 && iSteps < 100) {
        gMsg_Close_Upward(F, T, 510, 0, iState, bMovement);
        ++iSteps;
    }
    EXPECT_EQ(iSteps, 21);
    EXPECT_EQ(T[0], -510);
    EXPECT_EQ(T[1], -510);
    EXPECT_EQ(F, 0);
}

TEST(BannerStrip, TopStripSlotOpensBelowTheNearestOpenSlotAbove) {
    // Slot 0 open at 0, slot 1 closed behind it, slot 2 closed behind slot 1.
    int32_t F = 510;
    std::vector<int32_t> T{0, 0, 0};
    int16_t iState = 1;
    bool bMovement = false;
    while (iState != 2)
        gMsg_Open_Downward(F, T, 510, 2, iState, bMovement);
    EXPECT_EQ(T[2], 510); // below slot 0: slot 1 is closed at slot 0's top
    EXPECT_EQ(F, 1020);
}

TEST(BannerStrip, AStepOutsideTheStripIsAnErrorNotACrash) {
    int32_t F = 15;
    std::vector<int32_t> T{0};
    int16_t iState = 1;
    bool bMovement = false;
    // The strip has one slot, so 1 is just past its end and -1 just before it. The index has to be
    // checked before anything is written, since bMovement must stay false.
    EXPECT_THROW(gMsg_Open_Upward(F, T, 510, 1, iState, bMovement), EngineError);
    EXPECT_THROW(gMsg_Close_Upward(F, T, 510, -1, iState, bMovement), EngineError);
    EXPECT_FALSE(bMovement);
}

} // namespace ty
