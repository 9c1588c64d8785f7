#pragma once
// How the station's other windows open, refresh, hide, minimise and close the athlete card.

#include <cstdint>
#include <functional>
#include <string>

namespace ty {

// Takes up the card window (created on first use, the same window afterwards), stores it in
// gCard_Form and initialises it, closing a card that was open; then shows it for iStart when
// that is 1 to giAthlete_Count.
void gSet_Card_Type(int16_t iStart);

// After the master's or the Marshal's grid was refilled: a visible, not minimised card shows
// its athlete again with the new data.
void gRefresh_Visible_Card();
// A right click on the grid.
void gDeactivate_Visible_Card();
// The end of the session or of the connection.
void gDeactivate_Card();
// The command menu opens: a visible card gets out of the way and stays active.
void gHide_Visible_Card();
// The athlete on the platform changed.
void gMinimize_Visible_Card();
// The role stops: the card is closed (the window stays, minimised and hidden) and no longer
// reachable through gCard_Form.
void gClose_Card_Window();

// The master window's left click on row iClicked_Row of its athlete grid, whose start-number
// and name cells hold sStart_Cell and sName_Cell.
void gTLY_Activate_Card_Form(int16_t iClicked_Row, const std::string& sStart_Cell,
                             const std::string& sName_Cell);
// The same click on the Marshal's grid (which has no introduction window to hide).
void gMAR_Activate_Card_Form(int16_t iClicked_Row, const std::string& sStart_Cell,
                             const std::string& sName_Cell);

// The windows that give way to the card on the master.
struct CardHooks {
    std::function<void()> gHide_Duty_Roster_Window;
    std::function<void()> gHide_Official_Window;
    std::function<void()> gHide_Introduction_Window;
};
inline CardHooks gCard_Hooks;

} // namespace ty
