#pragma once
// The competition rules a declaration or change of an attempt's weight is checked against
// before it is committed. Pure reads of the group, the lift sequence and the clock.

#include <cstdint>
#include <string>

namespace ty {

// Result of a weight-change request. A code other than wcwAccepted opens the warning
// window; for 1 to 6 the operator may still commit, 7 can only be dismissed, and
// wcwCheck_Failed (the check itself failed and was reported) shows nothing and refuses.
enum WeightChangeWarning : int16_t {
    wcwAccepted = 0,
    wcwChange_After_Final_Call = 1,
    wcwDeclaration_Too_Late = 2,
    wcwBelow_Minimum_Barbell_Weight = 3,
    wcwBelow_Start_Total = 4,
    wcwOrder_of_Calling = 5,
    wcwClock_Has_Begun = 6,
    wcwBelow_Automatic = 7,
    wcwCheck_Failed = 8,
};

// The lowest weight the requester may ask for by the order of calling, judged against the
// last attempt taken; 0 when that attempt was not of this lift (or none was taken).
float gsngMinimum_Next_Weight(int16_t iStart, int16_t iAttempt, float sngProgression_2,
                              float sngProgression_3, int16_t iLift);

// The weight in the cell before the given one (the declaration before a 1st change, the
// 1st change before a 2nd change); 0 for any other slot.
float gsngPrevious_Declaration_or_Change(int16_t iRow, int16_t iAttempt, int16_t iLift, int16_t iSlot);

// Tries the rules in order and sets iResult to the first that fires (0 when none does).
// sngMinimum comes in as the caller's order-of-calling minimum and goes out as the
// minimum to show with the code.
void gBarbell_Weight_Change_Request(int16_t iRow, int16_t iLift, int16_t iAttempt, int16_t iSlot,
                                    float sngRequested_Weight, float& sngMinimum, int16_t& iResult);

// The text the warning window shows for a code, weights in whole kilograms; empty for
// codes that show no window.
std::string gsWeight_Change_Warning_Text(int16_t iWarning, float sngMinimum, float sngRequested_Weight);

} // namespace ty
