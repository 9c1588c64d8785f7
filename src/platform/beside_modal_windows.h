#pragma once
// A window the program shows beside its modal windows (a notice, an act's wait window with its
// Cancel) stays within the operator's reach while a modal window opened after it is up: Qt lets the
// operator reach no other window but that modal window's transient children, so it is made one, and
// put beside it where the screen has room. It keeps beside it when that window moves, and stays where
// the operator moves it; once that window goes, it follows the next one up, or none. Its owner stays
// none.

class QWidget;

namespace ty {

void gKeep_Beside_Modal_Windows(QWidget* window);

} // namespace ty
