// The notification queue without a window: what stays queued after each arrival, removals,
// the caption by count, the type colours and the six lines of a shown entry.

#include <gtest/gtest.h>

#include "console/notification_queue.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"

namespace ty {
namespace {

// Feeds hand-built entries to a NotificationQueue and compares what remains after each arrival or
// removal, then checks the functions that turn a count, a type or an entry into text and colour.
// The queue tests mostly reduce the entries to their start numbers, oldest first, so one
// comparison covers both membership and order. Each test starts with its own queue, and arrivals
// must be added in the order written, because an arrival can drop entries queued before it. The
// last fixture also fills the engine's global athlete group, from which an entry's family name is
// looked up.
NotificationEntry mEntry(int16_t iStart, int16_t iLift, int16_t iAttempt, int16_t iSlot, int16_t iType,
                         float sngWeight = 100) {
    return NotificationEntry{iStart, iLift, iAttempt, iSlot, iType, sngWeight};
}

// An empty queue still holds one element, so this returns one value for it and not an empty
// vector; the tests ask gbEmpty for emptiness.
std::vector<int16_t> mStarts(const NotificationQueue& q) {
    std::vector<int16_t> v;
    for (const NotificationEntry& e : q.gEntries())
        v.push_back(e.iStart);
    return v;
}

TEST(NotificationQueue, StartsEmptyAsOneZeroedElement) {
    NotificationQueue q;
    EXPECT_TRUE(q.gbEmpty());
    EXPECT_EQ(q.giCount(), 0);
    // The count is 0 while the element list has size 1, so the list's size must not be used as the
    // number of notices.
    ASSERT_EQ(q.gEntries().size(), 1u);
    EXPECT_EQ(q.gOldest(), NotificationEntry{});
}

TEST(NotificationQueue, EntriesQueueInOrderOfArrivalOldestFirst) {
    NotificationQueue q;
    q.mAdd_Entry(mEntry(3, 1, 1, 1, 1));
    q.mAdd_Entry(mEntry(5, 1, 2, 2, 2));
    q.mAdd_Entry(mEntry(4, 1, 1, 1, 6));
    EXPECT_EQ(q.giCount(), 3);
    EXPECT_EQ(mStarts(q), (std::vector<int16_t>{3, 5, 4}));
    EXPECT_EQ(q.gOldest(), mEntry(3, 1, 1, 1, 1));
}

TEST(NotificationQueue, ATenthEntryPushesTheOldestOut) {
    NotificationQueue q;
    // Nine different athletes with change notices: neither the decision rule nor the attempt rule
    // drops any, so only the limit of nine is at work.
    for (int16_t i = 1; i <= 9; ++i)
        q.mAdd_Entry(mEntry(i, 1, 2, 2, 2));
    EXPECT_EQ(q.giCount(), 9);
    q.mAdd_Entry(mEntry(10, 1, 2, 2, 2));
    EXPECT_EQ(q.giCount(), 9);
    EXPECT_EQ(mStarts(q), (std::vector<int16_t>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(NotificationQueue, ADecisionDropsEveryEarlierDecisionNoticeOfAnyAthlete) {
    NotificationQueue q;
    q.mAdd_Entry(mEntry(2, 1, 2, 0, 4)); // decision reversed
    q.mAdd_Entry(mEntry(3, 1, 2, 2, 2)); // change, another athlete
    q.mAdd_Entry(mEntry(4, 1, 2, 0, 5)); // decision voided
    q.mAdd_Entry(mEntry(5, 1, 2, 0, 9)); // no lift
    q.mAdd_Entry(mEntry(6, 1, 1, 0, 8)); // good lift: the only decision left
    // Type 5 drops the type 4 entry, type 9 drops type 5 and type 8 drops type 9; the change for
    // athlete 3 is of type 2 and stays.
    EXPECT_EQ(mStarts(q), (std::vector<int16_t>{3, 6}));
    EXPECT_EQ(q.gEntries().back().iType, 8);
}

TEST(NotificationQueue, ALaterAttemptDropsTheAthletesNoticesForEarlierAttemptsOfEitherLift) {
    NotificationQueue q;
    q.mAdd_Entry(mEntry(7, 1, 2, 1, 1)); // declaration for attempt 2
    q.mAdd_Entry(mEntry(7, 1, 3, 1, 3)); // correction for attempt 3: drops the attempt-2 entry
    EXPECT_EQ(q.giCount(), 1);
    q.mAdd_Entry(mEntry(8, 1, 1, 1, 1));
    q.mAdd_Entry(mEntry(7, 1, 3, 2, 2)); // change for attempt 3: the correction stays beside it
    EXPECT_EQ(mStarts(q), (std::vector<int16_t>{7, 8, 7}));
    EXPECT_EQ(q.gOldest().iType, 3);

    NotificationQueue r;
    // The attempts arrive as 3, 2, 1: no arrival has a higher attempt than one already queued, so
    // all three stay.
    r.mAdd_Entry(mEntry(9, 1, 3, 1, 1));
    r.mAdd_Entry(mEntry(9, 1, 2, 1, 1));
    r.mAdd_Entry(mEntry(9, 1, 1, 1, 1));
    ASSERT_EQ(r.giCount(), 3);
    // Attempt numbers are compared without regard to the lift: 1 is below 2 and goes, while 2 and
    // 3 stay. One out and one in keeps the count at 3.
    r.mAdd_Entry(mEntry(9, 2, 2, 1, 1)); // clean and jerk attempt 2 drops snatch attempt 1 only
    ASSERT_EQ(r.giCount(), 3);
    EXPECT_EQ(r.gEntries()[0].iAttempt, 3);
    EXPECT_EQ(r.gEntries()[1].iAttempt, 2);
    EXPECT_EQ(r.gEntries()[2].iLift, 2);
}

TEST(NotificationQueue, ARequestWithoutAnAthleteIsNotQueued) {
    NotificationQueue q;
    q.mAdd_Entry(mEntry(0, 1, 1, 1, 1));
    EXPECT_TRUE(q.gbEmpty());
    EXPECT_EQ(q.gEntries().size(), 1u);
    q.mAdd_Entry(mEntry(3, 1, 1, 1, 1));
    q.mAdd_Entry(mEntry(-2, 1, 1, 1, 1));
    q.mAdd_Entry(mEntry(4, 1, 1, 1, 1));
    // Acknowledging the first leaves a real athlete on display, not a queue that reads empty.
    q.mRemove_Entry(0);
    EXPECT_EQ(q.giCount(), 1);
    EXPECT_EQ(q.gOldest().iStart, 4);
}

TEST(NotificationQueue, RemovalByIndexAndTheLastRemovalEmptiesTheQueue) {
    NotificationQueue q;
    q.mRemove_Entry(0); // empty: nothing
    EXPECT_TRUE(q.gbEmpty());
    q.mAdd_Entry(mEntry(3, 1, 1, 1, 1));
    q.mAdd_Entry(mEntry(4, 1, 1, 1, 1));
    // With two entries the valid indexes are 0 and 1, so 2 is the first one past the end.
    q.mRemove_Entry(2); // beyond the last element
    q.mRemove_Entry(-1);
    EXPECT_EQ(q.giCount(), 2);
    q.mRemove_Entry(0);
    EXPECT_EQ(mStarts(q), (std::vector<int16_t>{4}));
    q.mRemove_Entry(0);
    EXPECT_TRUE(q.gbEmpty());
    // Taking out the last entry brings back the single zeroed element, so gOldest can still be
    // read.
    ASSERT_EQ(q.gEntries().size(), 1u);
    EXPECT_EQ(q.gOldest(), NotificationEntry{});
}

TEST(NotificationQueue, AnAthletesEntriesGoByStartNumber) {
    struct Case {
        int16_t iStart;
        std::vector<int16_t> remaining;
    };
    // Only start number 3 matches, and both its entries go although another stands between them;
    // 0, -3 and 7 match nothing and leave the queue as it was.
    for (const Case& c :
         {Case{3, {4, 5}}, Case{0, {3, 4, 3, 5}}, Case{-3, {3, 4, 3, 5}}, Case{7, {3, 4, 3, 5}}}) {
        NotificationQueue q;
        q.mAdd_Entry(mEntry(3, 1, 2, 1, 1));
        q.mAdd_Entry(mEntry(4, 1, 2, 1, 1));
        // Same attempt number as this athlete's first entry, so the arrival does not drop it and
        // the queue starts as 3, 4, 3, 5.
        q.mAdd_Entry(mEntry(3, 2, 2, 1, 1));
        q.mAdd_Entry(mEntry(5, 1, 2, 1, 1));
        q.mRemove_Athlete(c.iStart);
        EXPECT_EQ(mStarts(q), c.remaining) << c.iStart;
    }
    NotificationQueue q;
    q.mAdd_Entry(mEntry(2, 1, 2, 1, 1));
    q.mRemove_Athlete(2);
    EXPECT_TRUE(q.gbEmpty());
}

TEST(NotificationQueue, CaptionByCount) {
    EXPECT_EQ(gsNotification_Caption(0), "No Updates");
    EXPECT_EQ(gsNotification_Caption(1), "1 Update");
    EXPECT_EQ(gsNotification_Caption(2), "2 Updates");
    // Nine is the most the queue holds.
    EXPECT_EQ(gsNotification_Caption(9), "9 Updates");
}

TEST(NotificationQueue, TypeLinesAndColours) {
    struct Case {
        int16_t iType;
        int16_t iSlot;
        const char* sLine;
        int32_t lColor;
    };
    // For a change, the ordinal is one less than the slot: slot 2 gives the 1st change, slot 3 the
    // 2nd. Slot 4 has no text but keeps its type's colour, while types 0 and 10 give no text and
    // 0xFFFFFF.
    for (const Case& c :
         {Case{1, 1, "Declaration", 0xFFFF00}, Case{2, 2, "1st Change", 0x80FFFF},
          Case{2, 3, "2nd Change", 0x80FFFF}, Case{3, 1, "Declaration Correction", 0x00FFFF},
          Case{3, 3, "Change 2 Correction", 0x00FFFF}, Case{4, 0, "Decision Reversed", 0x0080FF},
          Case{5, 0, "Decision Voided", 0xE060C0}, Case{6, 0, "Withddraw", 0x8000C0},
          Case{7, 0, "ReEnter", 0xE4B6FF}, Case{8, 0, "GOOD Lift", 0x00FF00}, Case{9, 0, "NO Lift", 0x0000FF},
          Case{1, 4, "", 0xFFFF00}, Case{0, 1, "", 0xFFFFFF}, Case{10, 1, "", 0xFFFFFF}}) {
        EXPECT_EQ(gsNotification_Lines(mEntry(3, 1, 1, c.iSlot, c.iType))[4], c.sLine) << c.iType;
        EXPECT_EQ(glNotification_Color(c.iType), c.lColor) << c.iType;
    }
}

class NotificationLines : public ::testing::Test {
protected:
    void SetUp() override {
        gInitialize_Global_Variables();
        gCURRENT.assign(2, AthleteRecord{});
        // This athlete takes row 0, the row an unknown number is given, so a missing check would
        // show up as this name.
        gCURRENT[0].iStart_Number = 4;
        gCURRENT[0].sFamily_Name = "OSMUNDRE";
        gCURRENT[1].iStart_Number = 7;
        gCURRENT[1].sFamily_Name = "MIRVELENKO";
        giAthlete_Count = 2;
    }
    // The globals outlive the fixture, so they are initialised again after each test.
    void TearDown() override { gInitialize_Global_Variables(); }
};

TEST_F(NotificationLines, LinesOfAnEntry) {
    const auto s = gsNotification_Lines(mEntry(7, 2, 3, 2, 2, 92.5f));
    EXPECT_EQ(s[0], "7");
    EXPECT_EQ(s[1], "MIRVELENKO");
    EXPECT_EQ(s[2], "Clean and Jerk");
    EXPECT_EQ(s[3], "3rd Attempt");
    EXPECT_EQ(s[4], "1st Change");
    EXPECT_EQ(s[5], "92.5 kg");
}

TEST_F(NotificationLines, WeightShownWithoutSignAndEmptyForZero) {
    // The sign is dropped, so -102 reads as 102 kg; a weight of 0 gives an empty line and not "0
    // kg".
    EXPECT_EQ(gsNotification_Lines(mEntry(4, 1, 1, 0, 9, -102))[5], "102 kg");
    EXPECT_EQ(gsNotification_Lines(mEntry(4, 1, 1, 0, 6, 0))[5], "");
}

TEST_F(NotificationLines, AStartNumberOutsideTheGroupNamesNobody) {
    // The row lookup gives row 0 for an unknown number; that is another athlete.
    const auto s = gsNotification_Lines(mEntry(12, 1, 1, 1, 1));
    EXPECT_EQ(s[0], "12");
    EXPECT_EQ(s[1], "");
    EXPECT_EQ(gsNotification_Lines(mEntry(4, 1, 1, 1, 1))[1], "OSMUNDRE");
    // Lift 3 and attempt 4 lie just past the last named values, and their lines stay empty.
    const auto t = gsNotification_Lines(mEntry(4, 3, 4, 1, 1));
    EXPECT_EQ(t[2], "");
    EXPECT_EQ(t[3], "");
}

} // namespace
} // namespace ty
