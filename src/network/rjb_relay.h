#pragma once
// The referee junction box's decisions on the master, and the signals that go to the box
// wherever it is in service (on the master's own USB port, or on the client station the box
// is granted to). The master latches a complete set of decisions, shows each decision message
// to the Jury at once, reveals the set to every station after the decision delay and clears it
// 7 seconds later.

#include <string>

namespace ty {

// One data item of the referee system: the master's own box, the hosting client, or the
// serial referee system. Only "[RBU]" d1:d2:d3 counts; sData is consumed. While an operator's
// act is under way the item is held (held_for_act.h) and handled once the act is over.
void gTLY_Process_data_item_from_REF(const std::string& sTag, std::string& sData);
// Latches a complete set of decisions and starts the reveal delay (0.1 s when the serial
// referee system is connected and no box is in service, else 3 s).
void mProcess_Referee_Decision();
// "[RBU]" with the three decisions: the Marshal first, then every slot but the Director's.
void gTLY_Transmit_Referee_Decision();
// The clock signals and the reset to the box: "[T90]", "[T30]", "[T00]", "[RSR]". The 30-second
// signal needs a valid address; nothing goes when no box is in service anywhere.
void gREF_Send_90_Seconds();
void gREF_Send_Final_Warning();
void gREF_Send_Time_Expired();
void gREF_Send_Reset();
// "[JSR]" referee : 1 (summon) or 0, by the same path.
void gREF_Send_Referee_Summon(int iReferee, bool bSummon);

} // namespace ty
