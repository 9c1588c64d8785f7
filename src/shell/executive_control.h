#pragma once
// Executive control: the Marshal may take over the decisions from the master and give them
// back. Both stations keep the flag, show banner 23 while it is set, and bring the athlete
// card's buttons into line.

namespace ty {

// Executive control to (true) or from (false) the Marshal; on any station but the master and
// the Marshal nothing happens.
void gMarshal_Supreme_Commander(bool bTakeControl);

} // namespace ty
