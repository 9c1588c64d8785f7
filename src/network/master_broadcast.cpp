/*
 * Announces the master by UDP. mBegin_Broadcast sets up the socket and raises gbBroadcasting, the
 * one-second tick counts down and sends while that flag is set, and mCease_Broadcast lowers it and
 * closes the socket.
 */
#include "network/master_broadcast.h"

#include "engine/engine_state.h"
#include "network/net_trap.h"
#include "network/tcp_transport.h"
#include "shell/network_globals.h"
#include "shell/station_settings.h"

namespace ty {

void mBegin_Broadcast() {
    gNet_Trap("frmNet_TLY: mBegin_Broadcast", [] {
        SocketControl* udp = gTLY_Network().wsckTLY_UDP;
        udp->Close();
        udp->Protocol = SocketProtocol::UDP;
        udp->RemoteHost = "255.255.255.255";
        udp->LocalPort = glUDP_TLY_Port;
        udp->RemotePort = glUDP_Client_Port;
        // Set before Bind: if the bind fails the countdown still runs, but gTLY_Broadcast_Address
        // finds the socket not open and sends nothing.
        gbBroadcasting = true;
        udp->Bind();
    });
}

void mCease_Broadcast() {
    gNet_Trap("frmNet_TLY: mCease_Broadcast", [] {
        gbBroadcasting = false;
        if (TLYNetwork* net = gTLY_Network_If_Loaded())
            net->wsckTLY_UDP->Close();
    });
}

void gTLY_Broadcast_Address() {
    gNet_Trap("'frmNet_TLY: gTLY_Broadcast_Address'", [] {
        if (!gbNetwork_Valid)
            return;
        TLYNetwork* net = gTLY_Network_If_Loaded();
        // A broadcast socket that could not be bound has shown its error once already.
        if (!net || net->wsckTLY_UDP->State() != sckOpen)
            return;
        net->wsckTLY_UDP->SendData("TLY:" + gMy_Host.sHostName + ":" + gMy_Host.sHostIP + ":" +
                                   gsMy_Platform);
    });
}

void gTLY_Broadcast_Second() {
    if (!gbBroadcasting)
        return;
    --giBroadcast_Count;
    // From 5 the ticks give 4, 3, 2, 1, 0, and the fifth sends and reloads. A count already at 0
    // or below sends at the first tick.
    if (giBroadcast_Count <= 0) {
        gTLY_Broadcast_Address();
        giBroadcast_Count = 5;
    }
}

} // namespace ty
