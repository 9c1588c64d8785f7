/*
 * Owns the master's sockets as one object built at first use, and sends items through them. Socket
 * i and host-table row i describe the same station, so both lists are indexed by one slot number.
 * The transmit functions all end in mbSend_to_Slot, which checks the address, the slot and the
 * send itself before it touches the row.
 */
#include "network/tcp_transport.h"

#include "engine/engine_state.h"
#include "network/host_table.h"
#include "network/item_send.h"
#include "network/message_frame.h"
#include "network/net_trap.h"
#include "shell/network_globals.h"

namespace ty {

namespace {

// QPointer turns null by itself when the object is destroyed, so a stale address is never handed
// out.
QPointer<TLYNetwork>& instance() {
    static QPointer<TLYNetwork> p;
    return p;
}

// Both lists are checked because mbSend_to_Slot indexes both with the same number.
bool mbSlot_Exists(int16_t iSlot) {
    TLYNetwork* net = gTLY_Network_If_Loaded();
    return net && iSlot >= 0 && static_cast<std::size_t>(iSlot) < net->wsckTCP.size() &&
           static_cast<std::size_t>(iSlot) < gHost_Table.size();
}

// The per-slot send; true when the item went out.
bool mbSend_to_Slot(int16_t iSlot, const std::string& sData) {
    if (!gbNetwork_Valid || !mbSlot_Exists(iSlot))
        return false;
    if (!gbSend_Item(gTLY_Network_If_Loaded()->wsckTCP[iSlot], sData))
        return false;
    // Reached only after a successful send, so a failed one leaves the count as it was.
    gHost_Table[iSlot].iKAL_Count = 8;
    return true;
}

} // namespace

TLYNetwork::TLYNetwork() {
    setObjectName("frmNet_TLY");
    wsckDiscover = new SocketControl(this);
    wsckDiscover->ConnectionRequest = [](int32_t lRequestID) { wsckDiscover_ConnectionRequest(lRequestID); };
    wsckDiscover->Close_Event = [] { wsckDiscover_Close(); };
    wsckDiscover->Error = [](int16_t, const std::string&) { wsckDiscover_Error(); };
    wsckTLY_UDP = new SocketControl(this);
    wsckTLY_UDP->Protocol = SocketProtocol::UDP;
    gLoad_Client_Socket();
}

void TLYNetwork::gLoad_Client_Socket() {
    // The index is captured by value and stays right because sockets are added and removed only at
    // the end of the list.
    const auto iIndex = static_cast<int16_t>(wsckTCP.size());
    auto* socket = new SocketControl(this);
    socket->DataArrival = [iIndex](int32_t) { wsckTCP_DataArrival(iIndex); };
    socket->Close_Event = [iIndex] { wsckTCP_Close(iIndex); };
    socket->Error = [iIndex](int16_t iNumber, const std::string& sDescription) {
        wsckTCP_Error(iIndex, iNumber, sDescription);
    };
    wsckTCP.push_back(socket);
}

void TLYNetwork::gUnload_Highest_Client_Socket() {
    if (wsckTCP.size() <= 1)
        return;
    SocketControl* socket = wsckTCP.back();
    // Off the list before Close, so mbSlot_Exists already refuses this slot to anything that sends
    // meanwhile.
    wsckTCP.pop_back();
    socket->Close();
    socket->DataArrival = nullptr;
    socket->Close_Event = nullptr;
    socket->Error = nullptr;
    // Its own event may be running: it goes when the event loop next turns.
    socket->deleteLater();
}

TLYNetwork& gTLY_Network() {
    QPointer<TLYNetwork>& p = instance();
    if (!p)
        p = new TLYNetwork;
    return *p;
}

TLYNetwork* gTLY_Network_If_Loaded() {
    return instance();
}

void gUnload_TLY_Network() {
    QPointer<TLYNetwork>& p = instance();
    if (!p)
        return;
    TLYNetwork* net = p;
    // Cleared before the closing starts, so code that runs during it finds no network loaded.
    p = nullptr;
    net->wsckDiscover->Close();
    net->wsckTLY_UDP->Close();
    for (SocketControl* socket : net->wsckTCP) {
        // The handlers go before Close, so closing cannot run the slot events.
        socket->DataArrival = nullptr;
        socket->Close_Event = nullptr;
        socket->Error = nullptr;
        socket->Close();
    }
    net->deleteLater();
}

int16_t giHost_Table_Upper() {
    // An empty table gives -1, so a loop from 0 up to this value does nothing.
    return static_cast<int16_t>(gHost_Table.size()) - 1;
}

void gTLY_Transmit_to_CLIENT(int16_t iClient_Index, const std::string& sData) {
    gNet_Trap("'frmNet_TLY: gTLY_Transmit_to_CLIENT'", [&] { mbSend_to_Slot(iClient_Index, sData); });
}

void gTLY_Transmit_to_All_Clients(const std::string& sData) {
    TLYNetwork* net = gTLY_Network_If_Loaded();
    if (!net)
        return;
    for (std::size_t i = 0; i < net->wsckTCP.size(); ++i)
        gTLY_Transmit_to_CLIENT(static_cast<int16_t>(i), sData);
}

void gTLY_Transmit_to_DIR(const std::string& sData) {
    gbTLY_Send_to_DIR(sData);
}

bool gbTLY_Send_to_DIR(const std::string& sData) {
    bool bSent = false;
    gNet_Trap("'frmNet_TLY: gTLY_Transmit_to_DIR'", [&] {
        if (gbNetwork_Valid && gbDIR_Connected)
            bSent = mbSend_to_Slot(giDIR_Slot, sData);
    });
    return bSent;
}

} // namespace ty
