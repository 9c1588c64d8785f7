#pragma once
// Brings one major banner up to date on every task window of the station. The caller sets
// or clears the signal flag first (the competition's flags are engine values), or passes the
// hide flag and text itself; each routine then asks the window of every occupied slot, 0 to 2
// in that order, to show or hide its banner. A window that does not list the number ignores it.

#include <string>

namespace ty {

void gMsg_Update_Jury_Tech_Stop();                                     // 13 while gbJury_Tech_Stop
void gMsg_Update_Jury_Summons_TC();                                    // 14 while gbJury_Summons_TC
void gMsg_Update_Marshal_Summons_TC();                                 // 15 while gbMarshal_Summons_TC
void gMsg_Update_Marshal_Tech_Stop();                                  // 16 while gbMarshal_Tech_Stop
void gMsg_Update_Marshal_Supreme();                                    // 23 while gbMarshal_Supreme
void gMsg_Update_Challenge();                                          // 24 while gbChallenge
void gMsg_Update_TLY_Tech_Stop();                                      // 25 while gbTLY_Tech_Stop
void gMsg_TLY_Shutting_Down();                                         // 12 while gbTLY_Shutting_Down
void gMsg_Update_Athlete_Change(bool bHide);                           // 20
void gMsg_Update_New_Athlete(bool bHide, const std::string& sMessage); // 21 with the athlete's name
void gMsg_Update_Weight_Change(bool bHide);                            // 18
void gMsg_Update_New_Weight(bool bHide, const std::string& sMessage);  // 19 with the bar weight

} // namespace ty
