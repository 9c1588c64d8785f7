/*
 * Writes and reads the master's announcement and, at a client, turns those heard into entries of
 * the address window. mReceive_Broadcast binds the listening port; after that
 * wsckTLY_UDP_DataArrival takes each datagram, has gbRead_Master_Announcement check it and passes
 * on host name and address. Once network operation has begun, announcements change nothing.
 */
#include "network/master_discovery.h"

#include <algorithm>

#include "engine/colon_fields.h"
#include "engine/conversions.h"
#include "network/frm_tly_address.h"
#include "network/net_trap.h"
#include "network/network_status.h"
#include "shell/network_globals.h"
#include "shell/station_settings.h"

namespace ty {

std::string gsMaster_Announcement(const std::string& sHostName, const std::string& sIP,
                                  const std::string& sPlatform) {
    return "TLY:" + sHostName + ":" + sIP + ":" + sPlatform;
}

bool gbRead_Master_Announcement(const std::string& sDatagram, MasterAnnouncement& announcement) {
    if (sDatagram.size() > kMax_Announcement_Length)
        return false;
    // The name and the platform go into the settings file and the windows: no control
    // characters (a line break would make a settings line of its own).
    if (std::any_of(sDatagram.begin(), sDatagram.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return false;
    // gsParseColon cuts each field off the front of sRest, so these calls must stay in the
    // datagram's order. The platform may come out empty, as only the other three fields are
    // checked.
    std::string sRest = sDatagram;
    MasterAnnouncement a;
    a.sKind = gsParseColon(sRest);
    a.sHostName = gsParseColon(sRest);
    a.sIP = gsParseColon(sRest);
    a.sPlatform = gsParseColon(sRest);
    if (a.sKind != "TLY" || a.sHostName.empty() || !gbValid_IP_Address(a.sIP))
        return false;
    // Written only after every check has passed; on false the caller's record keeps its former
    // content.
    announcement = a;
    return true;
}

void mReceive_Broadcast() {
    gNet_Trap("'frmNet_Client: mReceive_Broadcast'", [] {
        SocketControl* s = gfrmNet_Client().wsckTLY_UDP;
        s->Close();
        s->Protocol = SocketProtocol::UDP;
        s->LocalPort = glUDP_Client_Port;
        s->Bind();
    });
}

void wsckTLY_UDP_DataArrival() {
    gNet_Trap("'frmNet_Client: wsckTLY_UDP_DataArrival'", [] {
        frmNet_Client* w = gfrmNet_Client_If_Loaded();
        if (!w)
            return;
        std::string sDatagram;
        // Fetched before the test below, so a datagram that arrives during operation is read and
        // then ignored.
        w->wsckTLY_UDP->GetData(sDatagram);
        if (gbNetwork_Operation_Begun)
            return;
        MasterAnnouncement a;
        if (!gbRead_Master_Announcement(sDatagram, a))
            return;
        // The platform of the last well-formed announcement wins, even when the address window is
        // not loaded.
        gsMy_Platform = a.sPlatform;
        if (frmTLYaddress* address = gfrmTLYaddress_If_Loaded())
            address->gAdd_TLY(a.sHostName, a.sIP, 10);
    });
}

} // namespace ty
