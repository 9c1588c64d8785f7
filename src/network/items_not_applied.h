#pragma once
// What a station sent for the session while an operator's act held it (held_for_act.h), and that
// finds that session no longer open once its turn comes (closed, its opening given up, or the
// master's role ended), is not applied. It is not dropped unsaid: the master's operator reads one
// notice naming each such item, and its sender, when it is still the station that sent it, is
// sent the master's session as it stands now ("[SNW]" and the athletes, none when no session is
// open), so that it too stops counting on the session its item was for.

#include <cstdint>
#include <string>

namespace ty {

// The session an item was held for, and the station that sent it.
struct HeldItemFor {
    int16_t iSession = 0;
    std::string sPlatform;
    int16_t iSlot = -1;
    std::string sHost_IP, sHost_Name;
};

// The session open now and the slot's station, as an item of that slot is held.
HeldItemFor gHeld_Item_For(int16_t iSlot);

// The session the item was held for was open then and is no longer the one open now.
bool gbSession_Ended(const HeldItemFor& held);

// The slot still holds the station that sent the item (not one that took its slot since).
bool gbSame_Station(const HeldItemFor& held);

// sWhat, which the item would have done ("the Marshal's good lift"), was not applied: noted for the
// operator's notice (one for all the items of a turn of the event loop), and, with bAnswer, its
// sender answered.
void gTell_Not_Applied(const std::string& sWhat, const HeldItemFor& held, bool bAnswer);

inline const char* const kNot_Applied_Title = "TallyMaster: requests not applied";

} // namespace ty
