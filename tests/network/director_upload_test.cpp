/*
 * These tests check how upload text from the Director becomes records and how athletes are merged
 * into a stored group. The header reader takes a session number and platform, the line readers
 * accept or refuse single athletes, officials and duties, and the merge matches athletes by lot
 * number. Sample athlete lines are mostly produced by the engine's own writer, so reader and
 * writer are tested against one field order. The last test covers the flags and the status text
 * derived from a group.
 */
#include "network/director_upload.h"

#include <gtest/gtest.h>

#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "support/recording_services.h"

namespace ty {
namespace {

// The start number follows from the lot, so lot 21 gets 1 and lot 22 gets 2. The display name is
// never empty here, because " Given" is always appended; a row without one would be refused by the
// athlete reader.
AthleteRecord mAthlete(int16_t iSession, const std::string& sPlatform, int16_t iLot,
                       const std::string& sFamily) {
    AthleteRecord a;
    a.iSession = iSession;
    a.sPlatform = sPlatform;
    a.iLot = iLot;
    a.iStart_Number = static_cast<int16_t>(iLot - 20);
    a.sFamily_Name = sFamily;
    a.sGiven_Name = "Given";
    a.sDisplay_Name = sFamily + " Given";
    return a;
}

// A row of the athlete of that lot as the Director might send it with its display name left empty.
AthleteRecord mNameless(int16_t iSession, const std::string& sPlatform, int16_t iLot) {
    AthleteRecord a = mAthlete(iSession, sPlatform, iLot, "Alpha");
    a.sDisplay_Name.clear();
    return a;
}

// Lines come from the engine's writer instead of being typed out, so a change in its field order
// reaches these tests without editing them.
std::string mLine(const AthleteRecord& a) {
    std::string s;
    gWrite_Athlete_Data_to_String(a, s);
    return s;
}

// The number must fill the whole part before the colon, apart from surrounding spaces: "3abc" and
// "3.5" give 0, not 3. A payload without a colon is all number and leaves the platform empty.
TEST(DirectorUpload, HeaderReadsNumberAndPlatform) {
    struct Case {
        std::string sPayload;
        int16_t iSession;
        std::string sPlatform;
        bool bOverflow;
    };
    const Case cases[] = {
        {"3:A", 3, "A", false},
        {" 12 : Red ", 12, "Red", false},
        {"3", 3, "", false},
        {"", 0, "", false},
        {":A", 0, "A", false},
        {"x:A", 0, "A", false},
        {"3abc:A", 0, "A", false},
        {"3.5:A", 0, "A", false},
        {"-4:A", -4, "A", false},
        {"70000:A", 0, "A", true},
        {"32767:A", 32767, "A", false},
    };
    for (const Case& c : cases) {
        const UploadHeader h = gRead_Upload_Header(c.sPayload);
        EXPECT_EQ(h.iSession, c.iSession) << c.sPayload;
        EXPECT_EQ(h.sPlatform, c.sPlatform) << c.sPayload;
        // "70000:A" and "x:A" both yield session 0 and platform A. Only the overflow flag tells a
        // number beyond the 16-bit limit of 32767 from text that is no number.
        EXPECT_EQ(h.bOverflow, c.bOverflow) << c.sPayload;
    }
}

TEST(DirectorUpload, AthleteIsTakenOnlyForTheNamedSessionExactly) {
    test::RecordingServices fake;
    AthleteRecord got;
    EXPECT_EQ(gRead_Uploaded_Athlete(mLine(mAthlete(3, "A", 21, "Alpha")), 3, "A", got),
              UploadedAthlete::Taken);
    EXPECT_EQ(got.sFamily_Name, "Alpha");
    EXPECT_EQ(got.iLot, 21);
    // 8-bit letters and signs are text, and what follows the last field is no part of the athlete.
    EXPECT_EQ(
        gRead_Uploaded_Athlete(mLine(mAthlete(3, "A", 22, "M\xDCLLER \x80\x9F\xFF")) + "\r\n", 3, "A", got),
        UploadedAthlete::Taken);
    // The whole name has to come back byte for byte, including bytes above 0x7F, which are
    // negative where char is signed. The appended line end must not leak into a field.
    EXPECT_EQ(got.sFamily_Name, "M\xDCLLER \x80\x9F\xFF");

    struct Case {
        std::string sLine;
        UploadedAthlete expected;
    };
    // The order of the checks shows in the results. A nameless row of session 4 is Other_Session,
    // so the session is compared before the display name is required, while a session field of
    // text is Unreadable straight away. The lot 99999999 does not fit 16 bits. The name with a
    // zero byte is built with its length of 6, since the plain constructor would stop at "Al".
    const std::vector<Case> cases{
        {mLine(mAthlete(3, "a", 21, "Alpha")), UploadedAthlete::Other_Session}, // platform compared exactly
        {mLine(mAthlete(4, "A", 21, "Alpha")), UploadedAthlete::Other_Session},
        {mLine(mAthlete(3, "B", 21, "Alpha")), UploadedAthlete::Other_Session},
        {"", UploadedAthlete::Unreadable},
        {"garbage", UploadedAthlete::Unreadable},
        {"3:A:99999999:1:", UploadedAthlete::Unreadable},
        {mLine(mAthlete(0, "A", 21, "Alpha")), UploadedAthlete::Other_Session}, // session 0
        {mLine(mAthlete(3, "", 21, "Alpha")), UploadedAthlete::Other_Session},  // empty platform
        {mLine(mAthlete(0, "", 21, "Alpha")), UploadedAthlete::Other_Session},
        {":A:21:1:", UploadedAthlete::Other_Session}, // an empty session field reads as 0
        {"x:A:21:1:", UploadedAthlete::Unreadable},   // a session field of text
        // A control byte in a field would leave the group file it is written to damaged.
        {mLine(mAthlete(3, "A", 21, "Al\tpha")), UploadedAthlete::Unreadable},
        {mLine(mAthlete(3, "A", 21, "Alpha\x7F")), UploadedAthlete::Unreadable},
        {mLine(mAthlete(3, "A", 21, std::string("Al\0pha", 6))), UploadedAthlete::Unreadable},
        // Merged by lot, a row without a display name would blank the athlete it matches.
        {mLine(mNameless(3, "A", 21)), UploadedAthlete::Unreadable},
        {mLine(mNameless(4, "A", 21)), UploadedAthlete::Other_Session},
    };
    for (const Case& c : cases) {
        // The record starts with values that no case contains, so a reader that fills it before
        // refusing the line would lose "Keep".
        AthleteRecord untouched = mAthlete(9, "Z", 99, "Keep");
        EXPECT_EQ(gRead_Uploaded_Athlete(c.sLine, 3, "A", untouched), c.expected) << c.sLine;
        EXPECT_EQ(untouched.sFamily_Name, "Keep") << c.sLine;
    }
}

// An official needs a positive ID and a family name, so 0, -3, x and "17:M:I:R:f::Anna" are all
// refused. A duty needs a title and numbers that are in range.
TEST(DirectorUpload, OfficialsAndDutiesWithoutKeyOrWithBadNumbersAreRefused) {
    test::RecordingServices fake;
    TechnicalOfficialRecord o;
    EXPECT_TRUE(gbRead_Uploaded_Official("17:M1:I1:R1:f:Smith:Anna:GBR:1", o));
    EXPECT_EQ(o.lUnique_ID, 17);
    EXPECT_EQ(o.sFamily_Name, "Smith");
    EXPECT_EQ(o.sRank, "1");
    for (const char* s : {"", "garbage", "0:M:I:R:f:Smith:Anna:GBR:1", "-3:M:I:R:f:Smith:Anna:GBR:1",
                          "x:M:I:R:f:Smith:Anna:GBR:1", "99999999999:M:I:R:f:Smith", "17:M:I:R:f::Anna"}) {
        TechnicalOfficialRecord r;
        EXPECT_FALSE(gbRead_Uploaded_Official(s, r)) << s;
    }

    DutyRecord d;
    EXPECT_TRUE(gbRead_Uploaded_Duty("17:3:RED:Referee 1:0:4:R1", d));
    EXPECT_EQ(d.lOfficial_ID, 17);
    EXPECT_EQ(d.iSession, 3);
    EXPECT_EQ(d.sTitle, "Referee 1");
    EXPECT_EQ(d.iIntro_Order, 4);
    // An empty official ID means a vacant post and is accepted, as are empty number fields at the
    // end. An empty field is thus different from a bad one: "x" as intro order is refused, and so
    // is an empty title.
    EXPECT_TRUE(gbRead_Uploaded_Duty(":3:RED:Vacant:::", d)) << "nobody on duty";
    for (const char* s : {"", "garbage", "17:3:RED::0:4:R1", "17:70000:RED:Referee 1:0:4:R1",
                          "17:3:RED:Referee 1:0:x:R1", "17:3:RED:Referee 1:99999:4:R1"}) {
        DutyRecord r;
        EXPECT_FALSE(gbRead_Uploaded_Duty(s, r)) << s;
    }
    // The readers only return false. If they also raised an error, a caller that reports the
    // refusal would report it twice.
    EXPECT_TRUE(fake.errors.empty()) << "refusals are the caller's to report";
}

TEST(DirectorUpload, MergeByLotCopiesTheFifteenIdentityFieldsOnly) {
    AthleteRecord stored = mAthlete(3, "A", 21, "Old");
    stored.iStart_Number = 7;
    stored.sSex = "m";
    // 80.5 is exactly representable as a float, so the plain equality check further down needs no
    // tolerance.
    stored.sngBody_Weight = 80.5f;
    stored.sCategory = "81";
    stored.sngSN1_Declaration = 100;
    stored.sngSN_Result_1 = 100;
    stored.sngCJ_Result_1 = -120;
    stored.iSnatch_Place = 2;
    AthleteRecord upload = mAthlete(3, "A", 21, "New");
    upload.iStart_Number = 9;
    upload.sSex = "f";
    upload.sngBody_Weight = 60;
    upload.sCategory = "64";
    upload.sExtra_1 = "x1";
    upload.dtBirth_Date = Date{2001, 5, 3};
    upload.iBirth_Year = 2001;
    upload.sGroup = "B";
    upload.sNation = "NOR";
    upload.sTeam = "Team";
    upload.sAltFlag = "flag";
    upload.sngQualifying_Total = 200;
    upload.sngEntry_Total = 210;
    upload.sngStart_Total = 205;
    upload.sngMinimum_Weight = 50;
    upload.iExtra_2 = 4;
    // Both records hold a first snatch declaration, 100 stored and 90 uploaded, so a merge that
    // copied attempts would show up as 90.
    upload.sngSN1_Declaration = 90;

    std::vector<AthleteRecord> destination{stored};
    std::vector<AthleteRecord> source{upload};
    // The destination is changed in place. The last argument decides whether the source is then
    // replaced by the merged group; false leaves it alone.
    mUpdate_Session_Information(source, destination, false);
    // Lot 21 is in both lists, so the row must be updated, not appended. The assertion stops the
    // test before a missing row is indexed.
    ASSERT_EQ(destination.size(), 1u);
    const AthleteRecord& m = destination[0];
    EXPECT_EQ(m.sFamily_Name, "New");
    EXPECT_EQ(m.sDisplay_Name, "New Given");
    EXPECT_EQ(m.sExtra_1, "x1");
    // The extra parentheses keep the macro from splitting the date at its commas.
    EXPECT_EQ(m.dtBirth_Date, (Date{2001, 5, 3}));
    EXPECT_EQ(m.iBirth_Year, 2001);
    EXPECT_EQ(m.sGroup, "B");
    EXPECT_EQ(m.sNation, "NOR");
    EXPECT_EQ(m.sTeam, "Team");
    EXPECT_EQ(m.sAltFlag, "flag");
    EXPECT_EQ(m.sngQualifying_Total, 200);
    EXPECT_EQ(m.sngEntry_Total, 210);
    EXPECT_EQ(m.sngStart_Total, 205);
    EXPECT_EQ(m.sngMinimum_Weight, 50);
    EXPECT_EQ(m.iExtra_2, 4);
    // Everything else stays as stored.
    EXPECT_EQ(m.iStart_Number, 7);
    EXPECT_EQ(m.sSex, "m");
    EXPECT_EQ(m.sngBody_Weight, 80.5f);
    EXPECT_EQ(m.sCategory, "81");
    EXPECT_EQ(m.sngSN1_Declaration, 100);
    EXPECT_EQ(m.sngSN_Result_1, 100);
    EXPECT_EQ(m.sngCJ_Result_1, -120);
    EXPECT_EQ(m.iSnatch_Place, 2);
    EXPECT_EQ(source[0].sngSN1_Declaration, 90) << "without replace the source is untouched";
}

// Rows are merged in source order. The blank row adds nothing, lot 21 is appended at index 1 and
// lot 22 at index 2, then the second lot 21 overwrites index 1. Four source rows and one stored
// row therefore end as three, and the later duplicate wins.
TEST(DirectorUpload, MergeAppendsNewLotsKeepsBlankFirstRowAndFoldsDuplicateLots) {
    std::vector<AthleteRecord> destination(1);
    std::vector<AthleteRecord> source{AthleteRecord{}, mAthlete(3, "A", 21, "First"),
                                      mAthlete(3, "A", 22, "Other"), mAthlete(3, "A", 21, "Second")};
    mUpdate_Session_Information(source, destination, true);
    ASSERT_EQ(destination.size(), 3u);
    EXPECT_EQ(destination[0].iSession, 0) << "a blank first row stays blank";
    EXPECT_EQ(destination[1].iLot, 21);
    EXPECT_EQ(destination[1].sFamily_Name, "Second");
    EXPECT_EQ(destination[2].sFamily_Name, "Other");
    EXPECT_EQ(source, destination) << "with replace the source becomes the merged group";
}

TEST(DirectorUpload, FlagsAndListItem) {
    std::vector<AthleteRecord> group{mAthlete(3, "A", 21, "A"), mAthlete(3, "A", 22, "B")};
    EXPECT_TRUE(gbUpload_Not_Started(group));
    EXPECT_FALSE(gbUpload_Complete(group));
    // A single changed attempt of one athlete is enough to count the group as started, even with
    // no result yet.
    group[1].sngCJ1_Change1 = 120;
    EXPECT_FALSE(gbUpload_Not_Started(group));
    // The group is complete once both athletes have a third clean and jerk result. The negative -1
    // counts as a result just as 130 does; only the initial value does not.
    group[0].sngCJ_Result_3 = -1;
    group[1].sngCJ_Result_3 = 130;
    EXPECT_TRUE(gbUpload_Complete(group));
    EXPECT_EQ(giNamed_Athletes(group), 2u);

    // The text is compared exactly: flags appear as True and False with a capital letter, in the
    // order given, and the session number has no padding.
    EXPECT_EQ(gsSession_Status_Item({3, "A", false, false, true}), "[SST]3:A:False:False:True");
    EXPECT_EQ(gsSession_Status_Item({12, "Red", true, true, false}), "[SST]12:Red:True:True:False");
}

} // namespace
} // namespace ty
