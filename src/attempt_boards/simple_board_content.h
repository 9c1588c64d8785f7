#pragma once
// What the simple attempt board and the broadcast board show of the athlete up (row 0 of
// gCURRENT), decided without the window: start number, names, team, flag codes, the attempt
// as an ordinal and the barbell weight with its unit, by the phase of the competition.

#include <cstdint>
#include <string>

namespace ty {

struct SimpleBoardContent {
    // False while there is nothing to show: no athletes, or the athlete up has a third
    // clean-and-jerk result (the group has finished).
    bool bShown = false;
    std::string sStart_Number;
    std::string sFamily_Name;
    std::string sGiven_Name;
    std::string sNation;
    std::string sAltFlag;
    std::string sTeam;
    std::string sAttempt; // "1st", "2nd", "3rd" or empty
    std::string sWeight;  // "145 kg", "- kg", " kg" (weight 0), empty outside the lifts
};

SimpleBoardContent gSimple_Board_Content();

// "1st", "2nd" and "3rd" for attempts 1 to 3; empty for any other number.
std::string gsAttempt_Ordinal(int16_t iAttempt);

} // namespace ty
