/*
 * Pins down the colon-separated athlete line: reading it into a record, writing the record back
 * and peeking at its start number. kExample and mExample_Record hold the same athlete in both
 * forms, and most cases replace single fields of the line and adjust the expected record to match.
 * Writing normalises the text, so a line may come back with other bytes although its record is the
 * same. The recording service collects reported errors, which lets the tests tell a quiet
 * correction from a failure.
 */
#include "engine/athlete_data_string.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "support/recording_services.h"

namespace ty {
namespace {

// Each field is closed by a colon, the 77th too, so the number of colons equals the number of
// fields. Counting from 1, field 4 is the start number 7, field 10 the birth date, field 22 the
// entry total 190 and field 55 the first snatch result 87.
const std::string kExample =
    "3:RED:12:7:f:Given:FAMILY:FAMILY Given::5-Mar-1990:1990:35:Sr.::63.45:64:A:XYZ::::190:170::85:105:87::"
    "88:90:::::::2:90:3::::::::::::1:105:::87:::87::::::::1:1:::::9::::2::";

AthleteRecord mExample_Record() {
    AthleteRecord r;
    r.iSession = 3;
    r.sPlatform = "RED";
    r.iLot = 12;
    r.iStart_Number = 7;
    r.sSex = "f";
    r.sGiven_Name = "Given";
    r.sFamily_Name = "FAMILY";
    r.sDisplay_Name = "FAMILY Given";
    // Date takes year, month, day, the reverse of the line's 5-Mar-1990.
    r.dtBirth_Date = Date{1990, 3, 5};
    r.iBirth_Year = 1990;
    r.iAge = 35;
    r.sAge_Group = "Sr.";
    r.sngBody_Weight = 63.45f;
    r.sCategory = "64";
    r.sGroup = "A";
    r.sNation = "XYZ";
    r.sngEntry_Total = 190;
    r.sngStart_Total = 170;
    r.sngSN1_Declaration = 85;
    r.sngCJ1_Declaration = 105;
    r.sngSN1_Change1 = 87;
    r.sngSN2_Automatic = 88;
    r.sngSN2_Declaration = 90;
    r.iSN_Next_Attempt = 2;
    r.sngSN_Requested_Weight = 90;
    r.sngSN_Progression_2 = 3;
    r.iCJ_Next_Attempt = 1;
    r.sngCJ_Requested_Weight = 105;
    r.sngSN_Result_1 = 87;
    r.sngBest_Snatch = 87;
    r.iSN_Sort_Status = 1;
    r.iCJ_Sort_Status = 1;
    r.iAthlete_Count = 9;
    r.iSnatch_Place = 2;
    return r;
}

std::string mWrite(const AthleteRecord& r) {
    // The old text shows that the writer replaces its target: anything left of it would break the
    // byte comparisons.
    std::string s = "old content";
    gWrite_Athlete_Data_to_String(r, s);
    return s;
}

// The line with field n (1-based) replaced.
std::string mWith_Field(std::string line, int n, const std::string& value) {
    // Skipping n - 1 colons puts b on the field's first character, and e is the colon that closes
    // it. In "3:RED:12:" field 2 gives b = 2 and e = 5, so RED is replaced. Field n must exist in
    // the line, since a failed find makes b wrap to 0.
    size_t b = 0;
    for (int i = 1; i < n; ++i)
        b = line.find(':', b) + 1;
    size_t e = line.find(':', b);
    return line.replace(b, e - b, value);
}

class AthleteDataString : public ::testing::Test {
protected:
    test::RecordingServices fake;
};

TEST_F(AthleteDataString, ExampleLineReadsAndWritesBackToTheSameBytes) {
    AthleteRecord r;
    ASSERT_TRUE(gExtract_Athlete_Data_from_String(kExample, r));
    // The record is compared as well as the bytes, because two fields swapped in both the reader
    // and the writer would still give back the same line.
    EXPECT_EQ(r, mExample_Record());
    EXPECT_EQ(mWrite(r), kExample);
    EXPECT_EQ(std::count(kExample.begin(), kExample.end(), ':'), 77);
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(AthleteDataString, LinesReadAsTheTableSays) {
    struct Case {
        const char* sWhat;
        std::string sLine;
        std::function<void(AthleteRecord&)> expect; // changes from the example record
        bool bSame_Bytes;                           // the record writes back the same line
    };
    const Case cases[] = {
        {"month/day/year date", mWith_Field(kExample, 10, "9/22/1986"),
         [](AthleteRecord& r) {
             // The date is written back with its month as a name, so the line differs although the
             // date is the same.
             r.dtBirth_Date = Date{1986, 9, 22};
         },
         false},
        {"blank date: 1 January of the birth year", mWith_Field(kExample, 10, ""),
         [](AthleteRecord& r) {
             r.dtBirth_Date = Date{1990, 1, 1};
         },
         false},
        {"no such day", mWith_Field(kExample, 10, "30-Feb-1990"),
         [](AthleteRecord& r) {
             // A day that does not exist is no error; it ends at the same date as the blank field
             // above.
             r.dtBirth_Date = Date{1990, 1, 1};
         },
         false},
        {"leap day", mWith_Field(kExample, 10, "29-Feb-1992"),
         [](AthleteRecord& r) {
             // The date keeps its own year: 1992 here leaves iBirth_Year at the 1990 of field 11.
             r.dtBirth_Date = Date{1992, 2, 29};
         },
         true},
        {"birth year 1899 floors at 1900", mWith_Field(mWith_Field(kExample, 11, "1899"), 10, ""),
         [](AthleteRecord& r) {
             // The floor comes before the blank date is filled in, so the date falls in 1900 and
             // not in 1899.
             r.iBirth_Year = 1900;
             r.dtBirth_Date = Date{1900, 1, 1};
         },
         false},
        {"empty birth year floors at 1900", mWith_Field(kExample, 11, ""),
         [](AthleteRecord& r) { r.iBirth_Year = 1900; }, false},
        {"passed and failed results", mWith_Field(mWith_Field(kExample, 56, "-1"), 57, "-87"),
         [](AthleteRecord& r) {
             // -1 is a pass and a negative weight a failed lift at that weight; both signs must
             // survive reading and writing.
             r.sngSN_Result_2 = -1;
             r.sngSN_Result_3 = -87;
         },
         true},
        {"dash in a weight field reads as 0", mWith_Field(kExample, 29, "-"),
         [](AthleteRecord& r) { r.sngSN2_Automatic = 0; }, false},
        {"whole-number field rounds halves away from zero", mWith_Field(kExample, 30, "90.5"),
         [](AthleteRecord& r) { r.sngSN2_Declaration = 91; }, false},
        {"decimal fields keep their decimals",
         mWith_Field(mWith_Field(kExample, 22, "190.5"), 64, "245.1234"),
         [](AthleteRecord& r) {
             r.sngEntry_Total = 190.5f;
             r.sngSinclair_Total = 245.1234f;
         },
         false},
        {"text fields are trimmed", mWith_Field(kExample, 18, "  XYZ "), [](AthleteRecord&) {}, false},
        {"sort state -1", mWith_Field(kExample, 66, "-1"), [](AthleteRecord& r) { r.iSN_Sort_Status = -1; },
         true},
        {"fields after the 77th are ignored", kExample + "extra:fields:", [](AthleteRecord&) {}, false},
        {"a short line blanks the missing fields", kExample.substr(0, kExample.find(":Sr.:")),
         [](AthleteRecord& r) {
             // The line is cut just before ":Sr.:", so it ends with field 12. The expected record
             // therefore starts blank and takes over the fields up to iAge; the example's later
             // values must not show through.
             AthleteRecord s;
             s.iSession = 3, s.sPlatform = "RED", s.iLot = 12, s.iStart_Number = 7, s.sSex = "f";
             s.sGiven_Name = "Given", s.sFamily_Name = "FAMILY", s.sDisplay_Name = "FAMILY Given";
             s.dtBirth_Date = Date{1990, 3, 5}, s.iBirth_Year = 1990, s.iAge = 35;
             r = s;
         },
         false},
    };
    for (const Case& c : cases) {
        AthleteRecord expected = mExample_Record();
        // A case changes just what its line alters, so comparing the whole record also catches a
        // value that lands in a neighbouring field.
        c.expect(expected);
        AthleteRecord r;
        r.sTeam = "stale"; // nothing of an earlier record survives a read
        ASSERT_TRUE(gExtract_Athlete_Data_from_String(c.sLine, r)) << c.sWhat;
        EXPECT_EQ(r, expected) << c.sWhat;
        // Where the flag is false the written line is not compared, because trimming, rounding or
        // a filled-in date has changed the text.
        if (c.bSame_Bytes) {
            EXPECT_EQ(mWrite(r), c.sLine) << c.sWhat;
        }
    }
    // Odd dates, dashes and missing fields are corrected without a message.
    EXPECT_TRUE(fake.errors.empty());
}

// A "-" in field 68 for the snatch, or 69 for the clean and jerk, makes the reader turn that
// lift's open results and its automatic weights into -1. In the second case the results 105, 0, 0
// become 105, -1, -1, and the automatic weight 106 becomes -1.
TEST_F(AthleteDataString, WithdrawalMarksGiveUpTheAttemptsNotTaken) {
    // Snatch withdrawn with nothing taken; the file still holds automatic weights.
    std::string line = mWith_Field(mWith_Field(mWith_Field(kExample, 55, ""), 68, "-"), 33, "95");
    AthleteRecord r;
    ASSERT_TRUE(gExtract_Athlete_Data_from_String(line, r));
    EXPECT_EQ(r.sngSN_Result_1, -1);
    EXPECT_EQ(r.sngSN_Result_2, -1);
    EXPECT_EQ(r.sngSN_Result_3, -1);
    // The line holds 88 here and 95 for the third attempt; the mark overrides both.
    EXPECT_EQ(r.sngSN2_Automatic, -1);
    EXPECT_EQ(r.sngSN3_Automatic, -1);
    EXPECT_EQ(r.sngCJ_Result_1, 0); // the clean and jerk is not touched

    // Clean and jerk withdrawn after a good first attempt: the lift taken stays.
    line = mWith_Field(mWith_Field(mWith_Field(kExample, 59, "105"), 69, "-"), 43, "106");
    ASSERT_TRUE(gExtract_Athlete_Data_from_String(line, r));
    EXPECT_EQ(r.sngCJ_Result_1, 105);
    EXPECT_EQ(r.sngCJ_Result_2, -1);
    EXPECT_EQ(r.sngCJ_Result_3, -1);
    EXPECT_EQ(r.sngCJ2_Automatic, -1);
    EXPECT_EQ(r.sngCJ3_Automatic, -1);
    // Written back: -1 results as "-1", automatic weights of -1 as "-"; that line reads back to
    // the same record (the given-up automatic weights stay -1) and writes the same bytes.
    std::string out = mWrite(r);
    // Four fields differ from the line that was read: the results in 60 and 61 and the automatic
    // weights in 43 and 47.
    EXPECT_EQ(out,
              mWith_Field(mWith_Field(mWith_Field(mWith_Field(line, 60, "-1"), 61, "-1"), 43, "-"), 47, "-"));
    AthleteRecord again;
    ASSERT_TRUE(gExtract_Athlete_Data_from_String(out, again));
    EXPECT_EQ(again, r);
    EXPECT_EQ(mWrite(again), out);

    // Without the withdrawal mark a "-" automatic weight reads as 0, as any other "-" does.
    ASSERT_TRUE(gExtract_Athlete_Data_from_String(mWith_Field(out, 69, ""), again));
    EXPECT_EQ(again.sngCJ2_Automatic, 0);
    // The result stands in the line as the number -1, so it does not depend on the mark.
    EXPECT_EQ(again.sngCJ_Result_2, -1);
}

TEST_F(AthleteDataString, WriteThenReadKeepsTheRecordButForTheFormats) {
    AthleteRecord r = mExample_Record();
    r.sngSN2_Change1 = 102.5f; // format "0" loses the half
    r.sngMinimum_Weight = -1;  // -1 outside the results comes back as 0
    r.sngSN_Result_2 = -1;     // a result of -1 stays
    r.sngSN_Result_3 = -87;
    r.sngSinclair_Total = 312.3456f;
    r.sngSMF_Total = -1;
    r.sTeam = "  Team  "; // loses its blanks
    r.iTotal_Place = -3;
    std::string line = mWrite(r);
    EXPECT_EQ(std::count(line.begin(), line.end(), ':'), 77);

    AthleteRecord back;
    ASSERT_TRUE(gExtract_Athlete_Data_from_String(line, back));
    AthleteRecord expected = r;
    // The half goes away from zero, to 103 and not to the even 102.
    expected.sngSN2_Change1 = 103;
    expected.sngMinimum_Weight = 0;
    expected.sngSMF_Total = 0;
    expected.sTeam = "Team";
    EXPECT_EQ(back, expected);
}

// A whole-number field reads as the whole number the writer would write, also when its number is
// followed by other text: the record then writes a line that reads back to the same record.
TEST_F(AthleteDataString, WholeNumberFieldWithTrailingTextReadsWhole) {
    // The leading number is taken first and then rounded: "87.5kg" gives 87.5 and then 88, while
    // ".1SKE6" stops at the S, gives 0.1 and then 0.
    struct Case {
        int iField;
        // Must name the same field as iField, since the text goes in by number and the expected
        // value by this pointer.
        float AthleteRecord::*pField;
        const char* sText;
        float sngValue;
    } cases[] = {
        {62, &AthleteRecord::sngBest_CJ, ".1SKE6", 0},
        {62, &AthleteRecord::sngBest_CJ, "126.6x", 127},
        {24, &AthleteRecord::sngMinimum_Weight, "87.5kg", 88},
        {55, &AthleteRecord::sngSN_Result_1, "-101.5 ", -102},
        {31, &AthleteRecord::sngSN2_Change1, "0.4?", 0},
    };
    for (const Case& c : cases) {
        AthleteRecord r;
        ASSERT_TRUE(gExtract_Athlete_Data_from_String(mWith_Field(kExample, c.iField, c.sText), r))
            << c.sText;
        AthleteRecord expected = mExample_Record();
        expected.*c.pField = c.sngValue;
        EXPECT_EQ(r, expected) << c.sText;
        // The second read shows that the stored value was already whole: a 87.5 kept in the record
        // would be written as 88 and come back different.
        AthleteRecord back;
        ASSERT_TRUE(gExtract_Athlete_Data_from_String(mWrite(r), back));
        EXPECT_EQ(back, r) << c.sText;
    }
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(AthleteDataString, ZeroDateComesBackAsTheFirstOfJanuary) {
    // With nothing but a start number set there is no usable year or date; reading raises the year
    // to 1900 and takes the date from it.
    AthleteRecord r;
    r.iStart_Number = 1;
    AthleteRecord back;
    ASSERT_TRUE(gExtract_Athlete_Data_from_String(mWrite(r), back));
    EXPECT_EQ(back.dtBirth_Date, (Date{1900, 1, 1}));
    EXPECT_EQ(back.iBirth_Year, 1900);
}

TEST_F(AthleteDataString, EmptyTextLeavesTheRecordAlone) {
    AthleteRecord r = mExample_Record();
    // Empty text counts as success and leaves the old values in place, so the return value alone
    // does not tell a caller that a record was read.
    EXPECT_TRUE(gExtract_Athlete_Data_from_String("", r));
    EXPECT_EQ(r, mExample_Record());
}

TEST_F(AthleteDataString, OverflowLeavesNoHalfReadRecord) {
    // 70000 is beyond 32767, the largest int16_t. The fields run from near the start to the very
    // last, where 76 good fields come before the bad one and the record must still be unchanged.
    for (int field : {3, 37, 72, 77}) {
        AthleteRecord r = mExample_Record();
        // The line says FAMILY, so this name tells an untouched record from one refilled with the
        // same data.
        r.sFamily_Name = "KEPT";
        std::string line = mWith_Field(kExample, field, "70000");
        // Drops the messages of the round before, so that the count below is for this field alone.
        fake.clear();
        EXPECT_FALSE(gExtract_Athlete_Data_from_String(line, r)) << field;
        AthleteRecord kept = mExample_Record();
        kept.sFamily_Name = "KEPT";
        EXPECT_EQ(r, kept) << field;
        ASSERT_EQ(fake.errors.size(), 1u) << field;
        EXPECT_EQ(fake.errors[0], "ERROR in procedure General: gExtract_Athlete_Data_from_String|"
                                  "Error number 6: Overflow\nField " +
                                      std::to_string(field) + ": 70000");
    }
}

TEST_F(AthleteDataString, FieldsNeverCarryColonsOrLineBreaks) {
    AthleteRecord r = mExample_Record();
    // Colons and line breaks are removed on writing, not escaped; one left in would shift the
    // fields behind it or split the line.
    r.sTeam = "Club: North";
    r.sDisplay_Name = "FAMILY\r\nGiven";
    r.sSN_Status = "-";
    std::string line = mWrite(r);
    EXPECT_EQ(std::count(line.begin(), line.end(), ':'), 77);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);

    AthleteRecord back;
    ASSERT_TRUE(gExtract_Athlete_Data_from_String(line, back));
    EXPECT_EQ(back.sTeam, "Club North");
    EXPECT_EQ(back.sDisplay_Name, "FAMILYGiven");
    // This field lies far behind the altered texts and reads 2 only if nothing shifted.
    EXPECT_EQ(back.iSnatch_Place, 2);

    // A line that arrives with its line end still on keeps it out of the last fields.
    ASSERT_TRUE(gExtract_Athlete_Data_from_String(kExample.substr(0, kExample.size() - 1) + "\r\n", back));
    // The last field holds just the line end and lacks its colon; it reads as blank, and writing
    // puts the colon back.
    EXPECT_EQ(back.iCJ_Place, 0);
    EXPECT_EQ(mWrite(back), kExample);
}

TEST_F(AthleteDataString, StartNumberPeek) {
    // The peek takes the fourth field and trims it, so " 42 " gives 42. A line that ends earlier
    // gives 0, the same as a missing number.
    EXPECT_EQ(giStart_Number_from_Data_Stream(kExample), 7);
    EXPECT_EQ(giStart_Number_from_Data_Stream("1:RED: 5 : 42 :f:"), 42);
    EXPECT_EQ(giStart_Number_from_Data_Stream("1:RED"), 0);
    EXPECT_EQ(giStart_Number_from_Data_Stream(""), 0);
}

} // namespace
} // namespace ty
