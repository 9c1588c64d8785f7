#pragma once
// Where the program begins (program_exit.h: where it ends).

namespace ty {

// Takes the data folder for this program, marks the station as having no role yet and shows
// the splash window; a data folder in use by another program or that cannot be written, or an
// error here, ends the program. From here on a signal or the desktop session's end stops the
// program as the operator's close does (see program_stop.h).
void Main();

} // namespace ty
