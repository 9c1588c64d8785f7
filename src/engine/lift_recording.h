#pragma once
// Recording a referee decision for the athlete on the platform (row 0 of gCURRENT), the
// automatic application of the referees' decisions, and the totals of one athlete.

#include <cstdint>

namespace ty {

// The athlete and attempt the referees' decisions are for, noted when the third decision
// arrives; the automatic decision applies only while that attempt is still the one up.
inline int16_t giDecision_Start_Number = 0;
inline int16_t giDecision_Lift = 0;
inline int16_t giDecision_Attempt = 0;

// Records a good lift / a no lift for the athlete up. Does nothing but stop a running
// attempt clock when no attempt is due.
void gGood_Lift();
void gNo_Lift();

// Called when the third referee decision arrives (before the decision delay starts).
void gNote_Attempt_for_Decision();
// Called when the decision delay ends: applies the decisions by majority when they are
// applied automatically and the clock was set to no more than the follow-oneself time.
void gPush_Referee_Decision();

// Best lifts, totals, Sinclair and Sinclair-Meltzer-Faber totals of one row of gCURRENT.
void gCalculate_Total(int16_t iRow);

// The attempt due from the athlete up: false when there is none (no session, the group
// finished, no weight on the bar).
bool gbAttempt_Up(int16_t& iStart, int16_t& iLift, int16_t& iAttempt);

// The tail that every change of an athlete on the master ends with: lift order, display
// push (all task windows, not forced), the open group's working copy and the session file.
void gSort_Display_and_Save();

// Stops an attempt clock that still runs when a decision is recorded.
void mInsure_Clock_is_Stopped();

} // namespace ty
