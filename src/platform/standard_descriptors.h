#pragma once
// A program started with standard input, output or error closed (a careless launcher, `2>&-`)
// would hand those numbers to the next descriptors it opens: a socket, the display connection, a
// file of the data folder. Whatever is then written to standard error would go into them.

namespace ty {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is not open. First thing in main, before
// anything opens a descriptor. Async-signal-safe; a /dev/null that cannot be opened leaves them.
void gOpen_Closed_Standard_Descriptors();

} // namespace ty
