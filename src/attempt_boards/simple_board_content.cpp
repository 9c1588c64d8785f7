/*
 * Turns row 0 of gCURRENT into finished texts that a board can place as they are. The competition
 * status picks the lift: 4 and 5 read the clean-and-jerk fields, 1 to 3 the snatch fields, and
 * with other values attempt and weight stay empty.
 */
#include "attempt_boards/simple_board_content.h"

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/text_utilities.h"

namespace ty {

std::string gsAttempt_Ordinal(int16_t iAttempt) {
    switch (iAttempt) {
    case 1:
        return "1st";
    case 2:
        return "2nd";
    case 3:
        return "3rd";
    default:
        return {};
    }
}

SimpleBoardContent gSimple_Board_Content() {
    SimpleBoardContent c;
    // The vector is tested as well as the count because row 0 is read next; || stops before
    // gCURRENT[0] when it is empty.
    if (giAthlete_Count == 0 || gCURRENT.empty() || gCURRENT[0].sngCJ_Result_3 != 0)
        return c;
    const AthleteRecord& up = gCURRENT[0];
    c.bShown = true;
    c.sStart_Number = gsZero_to_Blank_Integer(up.iStart_Number);
    c.sFamily_Name = up.sFamily_Name;
    c.sGiven_Name = up.sGiven_Name;
    c.sNation = up.sNation;
    c.sAltFlag = up.sAltFlag;
    c.sTeam = up.sTeam;
    int16_t iAttempt = 0;
    if (giCompetition_Status == 4 || giCompetition_Status == 5) {
        iAttempt = up.iCJ_Next_Attempt;
        c.sWeight = gsZero_to_Blank_Single(up.sngCJ_Requested_Weight, "0", true) + " kg";
    } else if (giCompetition_Status >= 1 && giCompetition_Status <= 3) {
        iAttempt = up.iSN_Next_Attempt;
        c.sWeight = gsZero_to_Blank_Single(up.sngSN_Requested_Weight, "0", true) + " kg";
    }
    c.sAttempt = gsAttempt_Ordinal(iAttempt);
    return c;
}

} // namespace ty
