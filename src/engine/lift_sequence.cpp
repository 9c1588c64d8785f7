/*
 * Fills gLift_Sequence by two routes that share mAppend. One rebuilds it from the results in
 * gCURRENT, sorts it and then reads the last lifters off the sorted rows. The other adds one
 * received text row at a time and does not sort, so those rows stay in order of arrival. The text
 * writer and the field readers must agree on the order of the fields. A position in the list holds
 * only until the list is next rebuilt, sorted or shortened.
 */
#include "engine/lift_sequence.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

#include "engine/athlete_arrays.h"
#include "engine/colon_fields.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/scoring.h"

namespace ty {

namespace {

// Row a belongs after row b in the order lifted.
bool mbBelongs_After(const LiftSequenceRecord& a, const LiftSequenceRecord& b) {
    if (a.iLift != b.iLift)
        return a.iLift > b.iLift;
    if (a.sngWeight != b.sngWeight)
        return a.sngWeight > b.sngWeight;
    if (a.iAttempt != b.iAttempt)
        return a.iAttempt > b.iAttempt;
    // The progressions compare the other way round, as the larger one lifts first: of two third
    // attempts at 100 kg, one after a step of 5 precedes one after a step of 3.
    if (a.sngProgression_3 != b.sngProgression_3)
        return a.sngProgression_3 < b.sngProgression_3;
    if (a.sngProgression_2 != b.sngProgression_2)
        return a.sngProgression_2 < b.sngProgression_2;
    return a.iLot > b.iLot;
}

void mAppend(std::vector<LiftSequenceRecord>& sequence, const LiftSequenceRecord& row) {
    if (sequence.size() == 1 && sequence[0].iStart_Number <= 0)
        sequence[0] = row;
    else
        sequence.push_back(row);
}

// Fixed format without a precision gives the shortest digits that read back as the same float,
// never an exponent: 125 gives 125 and 62.5 gives 62.5.
std::string msNumber(float sngValue) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, sngValue, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

struct ParseFailure {
    int iNumber;
    std::string sDescription;
};

// Takes the next field off the front of sRest, so the order of the calls is the order of the
// fields.
int16_t miInteger_Field(std::string& sRest) {
    int16_t iValue = 0;
    if (!gbCInt16(gdblVal(gsParseColon(sRest)), iValue))
        throw ParseFailure{6, "Overflow"};
    return iValue;
}

// A number beyond a float would come out as "inf" on the boards and in every text made from the row.
float msngSingle_Field(std::string& sRest) {
    // The range is checked while the value is still a double, because converting one beyond a
    // float's range is undefined.
    const double dblValue = gdblVal(gsParseColon(sRest));
    if (!std::isfinite(dblValue) || std::fabs(dblValue) > FLT_MAX)
        throw ParseFailure{6, "Overflow"};
    return static_cast<float>(dblValue);
}

// Accepts true and false in any letter case, or a number, where anything but 0 is true.
bool mbBoolean_Field(std::string& sRest) {
    std::string sField = gsParseColon(sRest);
    std::string sLower = sField;
    std::transform(sLower.begin(), sLower.end(), sLower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (sLower == "true")
        return true;
    if (sLower == "false")
        return false;
    if (gbIs_Numeric(sField))
        return gdblVal(sField) != 0;
    throw ParseFailure{13, "Type mismatch"};
}

} // namespace

void gCreate_Attempt_Sequence() {
    gEmpty_Array(gLift_Sequence);
    giLast_Snatch_Lifter = 0;
    giLast_Clean_Lifter = 0;
    if (giAthlete_Count < 1)
        return;
    for (const AthleteRecord& athlete : gCURRENT) {
        const float sngSnatch[3] = {athlete.sngSN_Result_1, athlete.sngSN_Result_2, athlete.sngSN_Result_3};
        const float sngClean[3] = {athlete.sngCJ_Result_1, athlete.sngCJ_Result_2, athlete.sngCJ_Result_3};
        // Carried per athlete, so one athlete's total never leaks into the next one's rows.
        float sngCarried = 0;
        for (int16_t iLift = 1; iLift <= 2; ++iLift) {
            for (int16_t iAttempt = 1; iAttempt <= 3; ++iAttempt) {
                float sngResult = (iLift == 1 ? sngSnatch : sngClean)[iAttempt - 1];
                // Results of 0 and -1 make no row. For the others the sign is the decision: -120
                // becomes a 120 kg no lift.
                if (sngResult == 0 || sngResult == -1)
                    continue;
                LiftSequenceRecord row;
                row.iStart_Number = athlete.iStart_Number;
                row.iLot = athlete.iLot;
                row.iLift = iLift;
                row.iAttempt = iAttempt;
                row.sngWeight = std::fabs(sngResult);
                row.bGood_Lift = sngResult > 0;
                float sngProgression_2 =
                    iLift == 1 ? athlete.sngSN_Progression_2 : athlete.sngCJ_Progression_2;
                float sngProgression_3 =
                    iLift == 1 ? athlete.sngSN_Progression_3 : athlete.sngCJ_Progression_3;
                // Progressions that do not apply to the attempt are zeroed, so they tie in the
                // sort: second attempts are then parted by progression 2, first attempts by lot.
                row.sngProgression_2 = iAttempt == 1 ? 0 : sngProgression_2;
                row.sngProgression_3 = iAttempt == 3 ? sngProgression_3 : 0;
                if (iLift == 2) {
                    // Relies on sngBest_Snatch being up to date before the rebuild.
                    row.sngRunning_Total = gsngTotal(athlete.sngBest_Snatch, sngResult);
                    // The running total never falls within an athlete's rows: with 228 carried, an
                    // attempt that yields less still shows 228.
                    if (iAttempt > 1 && sngCarried > row.sngRunning_Total)
                        row.sngRunning_Total = sngCarried;
                    if (iAttempt < 3)
                        sngCarried = row.sngRunning_Total;
                }
                mAppend(gLift_Sequence, row);
            }
        }
    }
    mSort_Attempt_Sequence(gLift_Sequence);
    // Each row overwrites the one before, so the last in lifting order remains; this must follow
    // the sort.
    for (const LiftSequenceRecord& row : gLift_Sequence) {
        if (row.iStart_Number <= 0)
            continue;
        if (row.iLift == 1)
            giLast_Snatch_Lifter = row.iStart_Number;
        else if (row.iLift == 2)
            giLast_Clean_Lifter = row.iStart_Number;
    }
}

void mSort_Attempt_Sequence(std::vector<LiftSequenceRecord>& sequence) {
    if (sequence.size() < 2)
        return;
    // The arguments are swapped because the sort asks whether a comes before b.
    std::stable_sort(
        sequence.begin(), sequence.end(),
        [](const LiftSequenceRecord& a, const LiftSequenceRecord& b) { return mbBelongs_After(b, a); });
}

void gParse_Sequence_Data(const std::string& sPayload) {
    std::string sRest = sPayload;
    LiftSequenceRecord row;
    try {
        row.iStart_Number = miInteger_Field(sRest);
        row.iLot = miInteger_Field(sRest);
        row.iLift = miInteger_Field(sRest);
        row.iAttempt = miInteger_Field(sRest);
        row.sngWeight = msngSingle_Field(sRest);
        row.sngProgression_2 = msngSingle_Field(sRest);
        row.sngProgression_3 = msngSingle_Field(sRest);
        row.sngRunning_Total = msngSingle_Field(sRest);
        row.iExtra = miInteger_Field(sRest);
        row.bGood_Lift = mbBoolean_Field(sRest);
    } catch (const ParseFailure& failure) {
        gReport_Error("'Ardex_Subroutines: gParse_Sequence_Data'", failure.iNumber, failure.sDescription,
                      "[USQ] " + sPayload);
        return;
    }
    // Reached only once all ten fields have been read, so a half-filled row never joins the list.
    mAppend(gLift_Sequence, row);
}

std::string gsLift_Sequence_to_String(const LiftSequenceRecord& row) {
    return std::to_string(row.iStart_Number) + ":" + std::to_string(row.iLot) + ":" +
           std::to_string(row.iLift) + ":" + std::to_string(row.iAttempt) + ":" + msNumber(row.sngWeight) +
           ":" + msNumber(row.sngProgression_2) + ":" + msNumber(row.sngProgression_3) + ":" +
           msNumber(row.sngRunning_Total) + ":" + std::to_string(row.iExtra) + ":" +
           (row.bGood_Lift ? "True" : "False");
}

int16_t giLift_Sequence_Index_by_Attempt(int16_t iStart, int16_t iLift, int16_t iAttempt) {
    // Without this check a search for 0, 0, 0 would find the placeholder row.
    if (iStart <= 0)
        return -1;
    for (size_t i = 0; i < gLift_Sequence.size(); ++i) {
        const LiftSequenceRecord& row = gLift_Sequence[i];
        if (row.iStart_Number == iStart && row.iLift == iLift && row.iAttempt == iAttempt)
            return static_cast<int16_t>(i);
    }
    return -1;
}

} // namespace ty
