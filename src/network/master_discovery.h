#pragma once
// Finding the master: the master announces itself every 5 seconds with one UDP datagram from
// port P + 1 to 255.255.255.255, port P + 2, "TLY:host name:IPv4 address:platform"; a client
// station listens on P + 2 while no master is picked and lists every master it hears in the
// connect window.

#include <cstddef>
#include <string>

namespace ty {

// The longest datagram read as an announcement; anything longer is not one.
inline constexpr std::size_t kMax_Announcement_Length = 512;

struct MasterAnnouncement {
    std::string sKind;
    std::string sHostName;
    std::string sIP;
    std::string sPlatform;
};

// The announcement's text.
std::string gsMaster_Announcement(const std::string& sHostName, const std::string& sIP,
                                  const std::string& sPlatform);
// Reads a datagram: true for a well-formed announcement (kind exactly "TLY", a host name, an
// address gbValid_IP_Address accepts, no control characters anywhere, not over-long). The
// fields are trimmed; text after a fourth ":" is dropped.
bool gbRead_Master_Announcement(const std::string& sDatagram, MasterAnnouncement& announcement);

// Client: listen for announcements on P + 2 (every local address), and the datagram event.
void mReceive_Broadcast();
void wsckTLY_UDP_DataArrival();

} // namespace ty
