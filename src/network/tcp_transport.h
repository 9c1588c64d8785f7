#pragma once
// Sending items on the stations' TCP connections, and the master's sockets: the listener, one
// client socket per host-table slot and the broadcast socket of its network window frmNet_TLY.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/socket_control.h"

namespace ty {

class TLYNetwork : public QObject {
    Q_OBJECT
public:
    TLYNetwork();

    SocketControl* wsckDiscover;
    std::vector<SocketControl*> wsckTCP; // element i is host-table slot i; element 0 always exists
    SocketControl* wsckTLY_UDP;
    // The master's network is active: the network window is enabled, the listener restarts
    // itself after a close or an error.
    bool bEnabled = false;
    // The master's network was asked to start; it starts when the station's address becomes valid.
    bool bActivation_Requested = false;
    int16_t iQueue_Slot = 0; // the slot whose receive queue the network window shows

    // A new client socket for slot wsckTCP.size(), wired to the slot events.
    void gLoad_Client_Socket();
    // Unloads the highest client socket (never element 0).
    void gUnload_Highest_Client_Socket();
};

// The master's sockets, created at their first use.
TLYNetwork& gTLY_Network();
// The master's sockets when they exist, else none.
TLYNetwork* gTLY_Network_If_Loaded();
// Closes and destroys the master's sockets (role stop, tests).
void gUnload_TLY_Network();

// The highest slot index of the master's host table.
int16_t giHost_Table_Upper();

// Master sends (frmNet_TLY). None reports whether the item went out; a send is dropped
// silently while the station's address is not valid or the socket is neither connected nor
// open. An item that goes out sets the slot's keep-alive count to 8.
void gTLY_Transmit_to_CLIENT(int16_t iClient_Index, const std::string& sData);
void gTLY_Transmit_to_All_Clients(const std::string& sData);
// To the Director's slot, only while a Director is connected.
void gTLY_Transmit_to_DIR(const std::string& sData);
// The same, telling whether the item really went out.
bool gbTLY_Send_to_DIR(const std::string& sData);

} // namespace ty
