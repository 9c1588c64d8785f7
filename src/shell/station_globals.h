#pragma once
// The shell's own program-wide values that belong to no window of their own (their reset:
// station_globals_reset.h).

namespace ty {

// True only while the station selection window unloads every other window: their close
// handlers then let the close go ahead without their own behaviour.
inline bool gbUnloading_All_Forms = false;
// True only while a reopened extra window is being moved and sized.
inline bool gbSetting_Window_Coordinates = false;
// The athlete card shows the athlete's start total instead of the entry total.
inline bool gbShow_Minimum_Start = false;

} // namespace ty
