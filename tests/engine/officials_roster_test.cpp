/*
 * Exercises the technical officials and duty roster code: colon-separated text forms, identifiers,
 * sorting, updates by key, and the two queues of changes sent to the director. The engine keeps
 * its state in globals, so the fixture resets them around each test, while a recording fake
 * supplies the clock and catches outward calls. The queue tests fill the queues through the
 * engine's own adding calls, drain them one call at a time, and compare what was sent as text, so
 * they depend on the text forms too. Arrays start with one blank element, which the first entry
 * added takes over.
 */
#include "engine/officials_roster.h"

#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "support/recording_services.h"

namespace ty {
namespace {

// Fields not given stay blank, and the sent texts below count on it: mOfficial(1, "X") goes out as
// 1:::::X:::, the identifier, four empty fields, the family name and three empty fields.
TechnicalOfficialRecord mOfficial(int32_t lID, const std::string& sFamily, const std::string& sGiven = "") {
    TechnicalOfficialRecord o;
    o.lUnique_ID = lID;
    o.sFamily_Name = sFamily;
    o.sGiven_Name = sGiven;
    return o;
}

// Session, platform and official are equal in all duties made here, so in the update tests the
// title is what tells them apart.
DutyRecord mDuty(const std::string& sTitle, int16_t iOrder) {
    DutyRecord d;
    d.sTitle = sTitle;
    d.iIntro_Order = iOrder;
    return d;
}

class OfficialsRoster : public ::testing::Test {
protected:
    test::RecordingServices services;
    void SetUp() override {
        gInitialize_Global_Variables();
        // Cleared after the reset, so that calls recorded up to here cannot count in a test's
        // expectations.
        services.clear();
    }
    void TearDown() override { gInitialize_Global_Variables(); }
};

TEST_F(OfficialsRoster, TextFormsOfBlankAndFullRecords) {
    // Numbers print as 0 and texts as nothing, with every separator kept: nine fields give eight
    // colons, and a duty's seven fields give six.
    EXPECT_EQ(gsOfficial_to_String(TechnicalOfficialRecord{}), "0::::::::");
    EXPECT_EQ(gsDuty_to_String(DutyRecord{}), "0:0:::0:0:");
    DutyRecord d{0, 3, "BLUE", "Jury President", 0, 1, "JR"};
    EXPECT_EQ(gsDuty_to_String(d), "0:3:BLUE:Jury President:0:1:JR");
    TechnicalOfficialRecord o{-5, "M1", "I2", "R3", "f", "ADLER", "Ann", "GER", "Cat. 1"};
    EXPECT_EQ(gsOfficial_to_String(o), "-5:M1:I2:R3:f:ADLER:Ann:GER:Cat. 1");
    // A colon or line break typed into a text would shift every later field.
    o.sFamily_Name = "AD:LER\r\n";
    // The separators are dropped, not escaped: the colon, carriage return and line feed vanish and
    // ADLER remains, so reading the text back does not restore what was typed.
    EXPECT_EQ(gsOfficial_to_String(o), "-5:M1:I2:R3:f:ADLER:Ann:GER:Cat. 1");
}

TEST_F(OfficialsRoster, ReadsTextFormsBackAndConsumesTheText) {
    // Filled with x beforehand so that a field missing from a short text must be seen to be
    // blanked, not left as it was.
    TechnicalOfficialRecord o{1, "x", "x", "x", "x", "x", "x", "x", "x"};
    std::string s = "1234: M77 ";
    gExtract_Official_from_String(s, o);
    EXPECT_EQ(o.lUnique_ID, 1234);
    EXPECT_EQ(o.sMember_Number, "M77");
    EXPECT_EQ(o.sFamily_Name, "");
    EXPECT_EQ(o.sRank, "");
    EXPECT_EQ(s, "");

    std::string sFull = "2.5:M:I:R:m:BRANDT:Bo:AUT:Intl:extra";
    gExtract_Official_from_String(sFull, o);
    EXPECT_EQ(o.lUnique_ID, 2); // halves go to the even neighbour
    EXPECT_EQ(o.sNation, "AUT");
    EXPECT_EQ(o.sRank, "Intl");
    // Reading stops after the ninth field and leaves the rest in the caller's string, so records
    // can be followed by further text.
    EXPECT_EQ(sFull, "extra");

    DutyRecord d;
    std::string sDuty = "17:3:BLUE:Jury President:4:1:JR";
    gExtract_Duty_from_String(sDuty, d);
    EXPECT_EQ(d, (DutyRecord{17, 3, "BLUE", "Jury President", 4, 1, "JR"}));
    std::string sText = "abc:x";
    gExtract_Duty_from_String(sText, d);
    EXPECT_EQ(d.lOfficial_ID, 0); // a text that is not a number reads as 0
    EXPECT_EQ(d.iSession, 0);
    EXPECT_EQ(d.sTitle, "");
    EXPECT_TRUE(services.errors.empty());

    // Larger than the int32_t maximum of 2147483647: this is reported as an error, unlike the text
    // above that is no number, which reads as 0 silently.
    std::string sHuge = "99999999999:M";
    gExtract_Official_from_String(sHuge, o);
    EXPECT_EQ(services.errors.size(), 1u);
}

TEST_F(OfficialsRoster, EraseBlanksEveryField) {
    // Every field is set to something not blank, so one that the erase forgets shows in the
    // comparison.
    TechnicalOfficialRecord o{5, "a", "b", "c", "d", "e", "f", "g", "h"};
    gErase_Official(o);
    EXPECT_EQ(o, TechnicalOfficialRecord{});
    DutyRecord d{1, 2, "a", "b", 3, 4, "c"};
    gErase_Duty(d);
    EXPECT_EQ(d, DutyRecord{});
}

TEST_F(OfficialsRoster, IdentifierIsTheSecondsSince2017) {
    services.now = std::tm{};
    // tm_year counts from 1900, so 117 is 2017; tm_mon counts from 0, so 11 below is December.
    services.now.tm_year = 117;
    services.now.tm_mday = 1;
    services.now.tm_sec = 5;
    EXPECT_EQ(glUnique_TO_ID(), 5);
    // The clock may only go forward within this test: an identifier already issued holds back any
    // smaller one.
    services.now.tm_year = 126; // 14 December 2026 10:00:00
    services.now.tm_mon = 11;
    services.now.tm_mday = 14;
    services.now.tm_hour = 10;
    services.now.tm_sec = 0;
    // 3634 days (2017 to 2026 with two leap years, then 347 days) and ten hours.
    EXPECT_EQ(glUnique_TO_ID(), 3634 * 86400 + 10 * 3600);
}

TEST_F(OfficialsRoster, TwoOfficialsMadeInTheSameSecondGetDifferentIdentifiers) {
    // The fake's clock stands still between these calls, so only the memory of the last issued
    // identifier can tell them apart.
    int32_t lFirst = glUnique_TO_ID();
    int32_t lSecond = glUnique_TO_ID(); // the first was not stored yet
    EXPECT_EQ(lSecond, lFirst + 1);
    gUpdate_Technical_Officials(mOfficial(lFirst, "ADLER"));
    gUpdate_Technical_Officials(mOfficial(lSecond, "BRANDT"));
    // The next free one above the largest in use, the queue and the roster included.
    gAdd_Official_to_Update_Pending_Array(mOfficial(lSecond + 10, "QUEUED"));
    EXPECT_EQ(glUnique_TO_ID(), lSecond + 11);
    // An identifier that only a duty refers to counts as in use, though no official in the list
    // has it.
    gDuty_Roster[0].lOfficial_ID = lSecond + 20;
    EXPECT_EQ(glUnique_TO_ID(), lSecond + 21);
    // Once the clock has passed them, the time decides again.
    services.now.tm_hour += 1;
    // One hour adds 3600 seconds, well past the identifiers made up above, the highest being
    // lSecond + 21.
    EXPECT_GT(glUnique_TO_ID(), lSecond + 3000);
}

TEST_F(OfficialsRoster, TheLastIssuedIdentifierIsResetWithTheOfficials) {
    services.now = std::tm{};
    services.now.tm_year = 126;
    services.now.tm_mday = 1;
    const int32_t lLater = glUnique_TO_ID();
    EXPECT_EQ(glLast_Issued_TO_ID, lLater);
    // A fresh start of the globals empties the officials it guarded, and the clock decides again.
    gInitialize_Global_Variables();
    EXPECT_EQ(glLast_Issued_TO_ID, 0);
    services.now.tm_year = 117;
    services.now.tm_sec = 9;
    // Without the reset, the identifier from 2026 would still hold and the result would be lLater
    // + 1.
    EXPECT_EQ(glUnique_TO_ID(), 9);
}

TEST_F(OfficialsRoster, OfficialIndexForADuty) {
    gTechnical_Officials = {TechnicalOfficialRecord{}, mOfficial(7, "A"), mOfficial(9, "B"),
                            mOfficial(9, "C")};
    DutyRecord d;
    EXPECT_EQ(giOfficial_Index_for_UniqueID(d), -1); // nobody, even beside a blank official 0
    // Two officials have identifier 9, at indexes 2 and 3; the first match wins.
    d.lOfficial_ID = 9;
    EXPECT_EQ(giOfficial_Index_for_UniqueID(d), 2);
    d.lOfficial_ID = 8;
    EXPECT_EQ(giOfficial_Index_for_UniqueID(d), -1);
}

TEST_F(OfficialsRoster, SortsOfficialsByNameAndTheRosterByIntroduction) {
    // Family name decides before given name: both A entries come first, then B with X before B
    // with Y.
    gTechnical_Officials = {mOfficial(1, "B", "Y"), mOfficial(2, "A", "Z"), mOfficial(3, "B", "X"),
                            mOfficial(4, "adler", "A"), mOfficial(5, "A", "Z")};
    gSort_Technical_Officials_by_Name();
    std::vector<int32_t> ids;
    for (const auto& o : gTechnical_Officials)
        ids.push_back(o.lUnique_ID);
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 5, 3, 1, 4})); // lower case after upper, equal names keep order

    gDuty_Roster = {mDuty("c", 3), mDuty("a", 1), mDuty("b1", 2), mDuty("b2", 2)};
    // The sort must be stable: b1 and b2 share order 2 and keep the sequence they were entered in.
    gSort_Duty_Roster_by_Introduction();
    EXPECT_EQ(gDuty_Roster[0].sTitle, "a");
    EXPECT_EQ(gDuty_Roster[1].sTitle, "b1");
    EXPECT_EQ(gDuty_Roster[2].sTitle, "b2");

    gDuty_Roster = {mDuty("only", 5)};
    gSort_Duty_Roster_by_Introduction();
    EXPECT_EQ(gDuty_Roster.size(), 1u);
}

TEST_F(OfficialsRoster, UpdatesReplaceByKeyOrAppend) {
    gUpdate_Technical_Officials(mOfficial(7, "ADLER"));
    EXPECT_EQ(gTechnical_Officials.size(), 1u); // the blank first entry is used
    gUpdate_Technical_Officials(mOfficial(8, "BRANDT"));
    // The identifier is the key, so a changed name replaces the record at index 0 and the count
    // stays 2.
    gUpdate_Technical_Officials(mOfficial(7, "ADLER-NEU"));
    ASSERT_EQ(gTechnical_Officials.size(), 2u);
    EXPECT_EQ(gTechnical_Officials[0].sFamily_Name, "ADLER-NEU");

    gDuty_Roster = {mDuty("Jury President", 1), mDuty("Referee 2", 3)};
    gUpdate_Duty_Roster(mDuty("Referee 1", 2));
    ASSERT_EQ(gDuty_Roster.size(), 3u);
    EXPECT_EQ(gDuty_Roster[2].sTitle, "Referee 1"); // appended, not in introduction order
    DutyRecord changed = mDuty("Jury President", 1);
    // The official is not part of a duty's key; otherwise reassigning a duty would append a second
    // row for it.
    changed.lOfficial_ID = 7;
    gUpdate_Duty_Roster(changed);
    EXPECT_EQ(gDuty_Roster[0].lOfficial_ID, 7);
    gUpdate_Duty_Roster(mDuty("jury president", 9)); // case counts
    EXPECT_EQ(gDuty_Roster.size(), 4u);

    // Unlike the update, this adding call looks for no equal entry: the first duty fills the blank
    // element and the identical second one is appended.
    std::vector<DutyRecord> roster(1);
    gAdd_Duty_to_Duty_Roster(mDuty("A", 1), roster);
    gAdd_Duty_to_Duty_Roster(mDuty("A", 1), roster);
    EXPECT_EQ(roster.size(), 2u);
}

TEST_F(OfficialsRoster, QueuesFillFromElementZero) {
    gAdd_Official_to_Update_Pending_Array(mOfficial(7, "ADLER"));
    EXPECT_EQ(gOfficials_Update_Pending.size(), 1u);
    EXPECT_TRUE(gbOfficials_Update_Pending);
    gAdd_Official_to_Update_Pending_Array(mOfficial(7, "ADLER"));
    ASSERT_EQ(gOfficials_Update_Pending.size(), 2u); // the same official twice: every change is sent
    gAdd_Duty_to_Update_Pending_Array(mDuty("Referee 1", 2));
    gAdd_Duty_to_Update_Pending_Array(mDuty("Referee 2", 3));
    EXPECT_EQ(gDuty_Update_Pending.size(), 2u);
    EXPECT_TRUE(gbDuty_Update_Pending);
}

class PendingQueues : public OfficialsRoster {
protected:
    void SetUp() override {
        // Has to come first, since it resets the globals and would wipe entries queued before it.
        OfficialsRoster::SetUp();
        gbNetwork_Valid = true;
        gbDIR_Connected = true;
        for (const char* s : {"A", "B", "C"})
            gAdd_Duty_to_Update_Pending_Array(mDuty(s, 1));
        for (const char* s : {"X", "Y"})
            gAdd_Official_to_Update_Pending_Array(mOfficial(1, s));
    }
};

TEST_F(PendingQueues, DrainOneEntryASecondOldestFirst) {
    // Each call sends at most one entry, and the flag stays up until the last has gone.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(gbDuty_Update_Pending) << i;
        gProcess_Pending_Duty_Roster_Updates();
    }
    EXPECT_FALSE(gbDuty_Update_Pending);
    // A drained queue still has one blank element, so the flag, not the size, tells whether
    // anything waits.
    EXPECT_EQ(gDuty_Update_Pending.size(), 1u);
    EXPECT_EQ(gDuty_Update_Pending[0], DutyRecord{});
    gProcess_Pending_Officials_Updates();
    gProcess_Pending_Officials_Updates();
    EXPECT_FALSE(gbOfficials_Update_Pending);
    EXPECT_EQ(services.only({"gbTLY_Send_to_DIR"}),
              (std::vector<std::string>{
                  "gbTLY_Send_to_DIR([DUU]0:0::A:0:1:)", "gbTLY_Send_to_DIR([DUU]0:0::B:0:1:)",
                  "gbTLY_Send_to_DIR([DUU]0:0::C:0:1:)", "gbTLY_Send_to_DIR([TOU]1:::::X:::)",
                  "gbTLY_Send_to_DIR([TOU]1:::::Y:::)"}));
}

TEST_F(PendingQueues, WaitWhileTheDirectorIsAwayOrTheNetworkInvalid) {
    // Each condition is tried alone with the other fulfilled, so that neither can hide a missing
    // check of the other.
    gbDIR_Connected = false;
    gProcess_Pending_Duty_Roster_Updates();
    gProcess_Pending_Officials_Updates();
    gbDIR_Connected = true;
    gbNetwork_Valid = false;
    gProcess_Pending_Duty_Roster_Updates();
    gProcess_Pending_Officials_Updates();
    EXPECT_EQ(gDuty_Update_Pending.size(), 3u);
    EXPECT_EQ(gOfficials_Update_Pending.size(), 2u);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(PendingQueues, AnEntryThatWasNotSentStaysFirst) {
    // An entry leaves the queue only after its send succeeded, which keeps both the change and the
    // order across a failure.
    services.dir_send_succeeds = false;
    gProcess_Pending_Duty_Roster_Updates();
    gProcess_Pending_Officials_Updates();
    EXPECT_EQ(gDuty_Update_Pending.size(), 3u);
    EXPECT_EQ(gDuty_Update_Pending[0].sTitle, "A");
    EXPECT_EQ(gOfficials_Update_Pending.size(), 2u);
    EXPECT_TRUE(gbDuty_Update_Pending);
    services.dir_send_succeeds = true;
    gProcess_Pending_Duty_Roster_Updates();
    EXPECT_EQ(gDuty_Update_Pending[0].sTitle, "B");
    // A station without the sender sends nothing, so nothing leaves the queue either.
    gServices.gbTLY_Send_to_DIR = nullptr;
    // Calling an empty std::function would throw std::bad_function_call, so the sender has to be
    // tested before use.
    gProcess_Pending_Duty_Roster_Updates();
    EXPECT_EQ(gDuty_Update_Pending[0].sTitle, "B");
}

TEST_F(PendingQueues, ABlankEntryIsDroppedUnsent) {
    gEmpty_Array(gOfficials_Update_Pending);
    gOfficials_Update_Pending[0].lUnique_ID = 5; // no family name
    // Raised by hand, because the entry was written straight into the array without the adding
    // call that raises it.
    gbOfficials_Update_Pending = true;
    gProcess_Pending_Officials_Updates();
    // Dropping the blank entry lets the queue finish; kept at the front, it would hold up
    // everything behind it.
    EXPECT_FALSE(gbOfficials_Update_Pending);
    EXPECT_FALSE(services.called("gbTLY_Send_to_DIR"));
}

} // namespace
} // namespace ty
