#pragma once
// Starting and stopping the master station's role (the Tally Master) in task slot 0.

namespace ty {

void gStart_TallyMaster();
// The master with the built-in demonstration session; reads and writes no session file.
void gStart_TallyMaster_Demo();
void gStop_TallyMaster();

} // namespace ty
