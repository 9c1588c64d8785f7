/*
 * Plain value types that hold an athlete's data and check nothing themselves. A default record is
 * all zeros and empty texts, which is also what a blank array row holds and what fields missing
 * from a line become. The number beside each member is its place in the athlete line;
 * gWrite_Athlete_Data_to_String and gExtract_Athlete_Data_from_String follow that order. Limits
 * and repairs, such as the earliest birth year, are applied while a line is read, not here.
 */
#pragma once
// One athlete of a session. Field order, names and widths are those of the athlete data
// string that every station and every session file shares, so they must not change.

#include <cstdint>
#include <string>

namespace ty {

// A calendar date; all three zero is the zero date ("none").
struct Date {
    // The ranges beside the month and day are not enforced by this type.
    int16_t iYear = 0;
    int16_t iMonth = 0; // 1 to 12
    int16_t iDay = 0;   // 1 to 31

    // A partly filled date does not count as none: year 1980 with month 0 and day 0 gives false.
    bool bIs_Zero() const { return iYear == 0 && iMonth == 0 && iDay == 0; }
    friend bool operator==(const Date&, const Date&) = default;
};

struct AthleteRecord {
    int16_t iSession = 0;             // 1
    std::string sPlatform;            // 2
    int16_t iLot = 0;                 // 3
    // Numbers of 0 or below are never looked up: giCurrent_Row_Number answers 0 for them without
    // searching.
    int16_t iStart_Number = 0;        // 4
    std::string sSex;                 // 5
    std::string sGiven_Name;          // 6
    // An empty family name marks a row without an athlete for gSet_Current_Athlete_Count, which
    // skips it.
    std::string sFamily_Name;         // 7
    std::string sDisplay_Name;        // 8
    std::string sExtra_1;             // 9
    // When the line's text is no date, reading sets 1 January of iBirth_Year.
    Date dtBirth_Date;                // 10
    // Reading raises anything below 1900 to 1900.
    int16_t iBirth_Year = 0;          // 11
    int16_t iAge = 0;                 // 12
    std::string sAge_Group;           // 13
    std::string sExtra_2;             // 14
    // Written with two decimals, so finer digits do not survive a trip through the line.
    float sngBody_Weight = 0;         // 15
    std::string sCategory;            // 16
    std::string sGroup;               // 17
    std::string sNation;              // 18
    std::string sTeam;                // 19
    std::string sAltFlag;             // 20
    float sngQualifying_Total = 0;    // 21
    float sngEntry_Total = 0;         // 22
    float sngStart_Total = 0;         // 23
    float sngMinimum_Weight = 0;      // 24
    float sngSN1_Declaration = 0;     // 25
    float sngCJ1_Declaration = 0;     // 26
    float sngSN1_Change1 = 0;         // 27
    float sngSN1_Change2 = 0;         // 28
    // -1 when the attempt was given up, written as "-" in the line; the third attempt and the CJ
    // automatic weights work the same way.
    float sngSN2_Automatic = 0;       // 29
    float sngSN2_Declaration = 0;     // 30
    float sngSN2_Change1 = 0;         // 31
    float sngSN2_Change2 = 0;         // 32
    float sngSN3_Automatic = 0;       // 33
    float sngSN3_Declaration = 0;     // 34
    float sngSN3_Change1 = 0;         // 35
    float sngSN3_Change2 = 0;         // 36
    int16_t iSN_Next_Attempt = 0;     // 37
    float sngSN_Requested_Weight = 0; // 38
    float sngSN_Progression_2 = 0;    // 39
    float sngSN_Progression_3 = 0;    // 40
    float sngCJ1_Change1 = 0;         // 41
    float sngCJ1_Change2 = 0;         // 42
    float sngCJ2_Automatic = 0;       // 43
    float sngCJ2_Declaration = 0;     // 44
    float sngCJ2_Change1 = 0;         // 45
    float sngCJ2_Change2 = 0;         // 46
    float sngCJ3_Automatic = 0;       // 47
    float sngCJ3_Declaration = 0;     // 48
    float sngCJ3_Change1 = 0;         // 49
    float sngCJ3_Change2 = 0;         // 50
    int16_t iCJ_Next_Attempt = 0;     // 51
    float sngCJ_Requested_Weight = 0; // 52
    float sngCJ_Progression_2 = 0;    // 53
    float sngCJ_Progression_3 = 0;    // 54
    // So 120 is a good lift at 120 and -120 a failed one, while -1 is reserved for a passed
    // attempt.
    float sngSN_Result_1 = 0;         // 55  +w good, -w no lift, 0 untaken, -1 passed
    float sngSN_Result_2 = 0;         // 56
    float sngSN_Result_3 = 0;         // 57
    float sngBest_Snatch = 0;         // 58
    float sngCJ_Result_1 = 0;         // 59
    float sngCJ_Result_2 = 0;         // 60
    float sngCJ_Result_3 = 0;         // 61
    float sngBest_CJ = 0;             // 62
    float sngTotal = 0;               // 63
    // Written with four decimals, like sngSMF_Total, where the lift weights are written whole.
    float sngSinclair_Total = 0;      // 64
    float sngSMF_Total = 0;           // 65
    int16_t iSN_Sort_Status = 0;      // 66  1 to lift, -1 finished, 0 row not in use
    int16_t iCJ_Sort_Status = 0;      // 67
    // When "-" is read, SN results still at 0 become -1; sCJ_Status does the same for the CJ
    // results.
    std::string sSN_Status;           // 68  "-" withdrawn
    std::string sCJ_Status;           // 69
    int16_t iChange_Stamp = 0;        // 70
    int16_t iChange_Count = 0;        // 71
    // The size of the whole group, repeated in each named row of gCURRENT by
    // gSet_Current_Athlete_Count.
    int16_t iAthlete_Count = 0;       // 72
    int16_t iExtra_1 = 0;             // 73
    int16_t iExtra_2 = 0;             // 74
    int16_t iTotal_Place = 0;         // 75
    int16_t iSnatch_Place = 0;        // 76
    int16_t iCJ_Place = 0;            // 77

    // Compares all members, floats exactly, so a difference in a single field makes two records
    // unequal.
    friend bool operator==(const AthleteRecord&, const AthleteRecord&) = default;
};

} // namespace ty
