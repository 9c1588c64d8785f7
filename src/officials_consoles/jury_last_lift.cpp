/*
 * Puts the newest entry of the lift sequence into one line of text and pairs it with the attempt's
 * result. gJury_Last_Lift picks the entry and looks up its athlete, then the line builder formats
 * both.
 */
#include "officials_consoles/jury_last_lift.h"

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/lift_data_texts.h"

namespace ty {

namespace {

const char* msAttempt_Suffix(int16_t iAttempt) {
    switch (iAttempt) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "";
    }
}

} // namespace

std::string gsJury_Last_Lift_Line(const LiftSequenceRecord& row, const AthleteRecord* athlete) {
    // The line stays empty without a start number, but gJury_Last_Lift still copies the entry's
    // result.
    if (row.iStart_Number < 1)
        return {};
    std::string s = std::to_string(row.iAttempt) + msAttempt_Suffix(row.iAttempt);
    // The second blank after "Clean" keeps both texts at ten characters, so the nation starts in
    // the same column. Every lift number other than 1 reads as Clean.
    s += row.iLift == 1 ? " Snatch - " : " Clean  - ";
    if (athlete)
        s += athlete->sNation;
    s += " - " + gsPlain_Number(row.sngWeight) + "kg - " + std::to_string(row.iStart_Number) + " ";
    if (athlete)
        s += athlete->sDisplay_Name;
    return s;
}

JuryLastLift gJury_Last_Lift() {
    JuryLastLift last;
    if (gLift_Sequence.empty())
        return last;
    const LiftSequenceRecord& row = gLift_Sequence.back();
    // Row 0 also answers for a start number that no row holds: that is not this athlete.
    const int16_t iRow = giCurrent_Row_Number(row.iStart_Number);
    const AthleteRecord* athlete = nullptr;
    if (iRow >= 0 && static_cast<size_t>(iRow) < gCURRENT.size() &&
        gCURRENT[static_cast<size_t>(iRow)].iStart_Number == row.iStart_Number)
        athlete = &gCURRENT[static_cast<size_t>(iRow)];
    last.sLine = gsJury_Last_Lift_Line(row, athlete);
    last.bGood_Lift = row.bGood_Lift;
    return last;
}

} // namespace ty
