#pragma once
// The master's announcement of itself: every 5 seconds one UDP datagram from its port P + 1 to
// 255.255.255.255, port P + 2: "TLY" : host name : IP address : platform.

namespace ty {

// The broadcast socket set up and announcements on; off again.
void mBegin_Broadcast();
void mCease_Broadcast();
// One announcement, while the station's address is valid.
void gTLY_Broadcast_Address();
// One second of the master's tick: the countdown to the next announcement.
void gTLY_Broadcast_Second();

} // namespace ty
