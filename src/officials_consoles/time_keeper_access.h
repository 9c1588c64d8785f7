#pragma once
// How the rest of the station reaches the Time Keeper window: the engine's clock services,
// the one-second duties of the shared tick, and the master's showing and hiding of its own
// Time Keeper window.

namespace ty {

class frmTimeKeeper;

// The station's Time Keeper window (slot 0 of a Time Keeper station, or the master's own),
// else none.
frmTimeKeeper* gTime_Keeper_Form();

// The master's menu "Detach TMK window": the window is activated and shown beside the
// master window, which lays itself out without its Time Keeper panel.
void gShow_TimeKeeper_Window();
// The detached window put away again (also what its close box does on the master): hidden,
// and the master window lays itself out with its panel.
void gHide_TimeKeeper_Window();

// The one-second duties: the master counting down while its Time Keeper panel is shown, and
// a Time Keeper station counting down while it keeps the clock. Each then sends the time
// and refreshes the time displays.
void gTLY_Clock_Second();
void gTMK_Clock_Second();

} // namespace ty
