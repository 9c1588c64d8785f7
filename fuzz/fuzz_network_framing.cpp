// The master's receive path for its client stations: text arriving on a slot's connection is
// added to the slot's queue, cut into items at "[EOD]" and handed to the receiver of the role
// the slot holds. The input is a series of arrivals cut at lines "--"; the first character of
// each picks the slot (0 to 6: not yet identified, Marshal, Time Keeper, Jury, Director, an
// attempt board, not yet identified), the rest is what arrives. The master runs with the
// demonstration group on a real data folder; nothing leaves the process, as no socket is
// connected. Whatever arrives, the master never crashes, and no queue grows past its bound.

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include "app/wiring.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/host_table.h"
#include "network/message_frame.h"
#include "network/tcp_transport.h"
#include "shell/network_globals.h"
#include "shell/task_table.h"
#include "support/fuzz_support.h"

using namespace ty;

namespace {

constexpr std::size_t kSlots = 7;
const char* const kCodes[kSlots] = {"", "MAR", "TMK", "JUR", "DIR", "ATT", ""};

std::string msSlot_IP(std::size_t iSlot) {
    return "10.200.0." + std::to_string(10 + iSlot);
}

// The host table as the handshakes would have left it: every slot in use, each unique role
// held by its slot.
void mFill_Host_Table() {
    TLYNetwork& net = gTLY_Network();
    while (net.wsckTCP.size() < kSlots)
        net.gLoad_Client_Socket();
    const std::size_t n = net.wsckTCP.size();
    gHost_Table.assign(n, HostRecord{});
    giHost_Task_Number.assign(n, {-1, -1, -1});
    gsHost_Task_ID.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        HostRecord& host = gHost_Table[i];
        host.sHostIP = msSlot_IP(i);
        host.sHostName = "station" + std::to_string(i);
        host.bInUse = true;
        host.iKAL_Count = 8;
        host.iReceive_Count = 12;
        const std::string sCode = i < kSlots ? kCodes[i] : "";
        gsHost_Task_ID[i][0] = sCode;
        giHost_Task_Number[i][0] = sCode.empty() ? -1 : giTask_ID_to_Number(sCode);
    }
    giClient_Count = static_cast<int16_t>(n);
    gbMAR_Connected = true, gsMAR_IP = msSlot_IP(1), gsMAR_Name = "station1", giMAR_Slot = 1;
    gbTMK_Connected = true, gsTMK_IP = msSlot_IP(2), gsTMK_Name = "station2", giTMK_Slot = 2;
    gbJUR_Connected = true, gsJUR_IP = msSlot_IP(3), gsJUR_Name = "station3", giJUR_Slot = 3;
    gbDIR_Connected = true, gsDIR_IP = msSlot_IP(4), gsDIR_Name = "station4", giDIR_Slot = 4;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::gStart_Qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::gReset_Engine();
    gInitialize_Network_Globals();
    gWire_Network_Master();
    fuzz::gsUse_Empty_Data_Folder();
    giMy_Task = 0;
    fuzz::gOpen_Demo_Group(false);
    gbNetwork_Valid = true;
    gMy_Host.sHostIP = "10.200.0.1";
    gMy_Host.sHostName = "tallymaster";
    mFill_Host_Table();

    for (const std::string& sPart : fuzz::gSplit_Parts(fuzz::gsText(data, size))) {
        if (sPart.empty())
            continue;
        const int16_t iSlot = static_cast<int16_t>(static_cast<unsigned char>(sPart[0]) % kSlots);
        if (static_cast<std::size_t>(iSlot) >= gHost_Table.size())
            continue;
        gHost_Table[iSlot].sReceive_Queue += sPart.substr(1);
        wsckTCP_DataArrival(iSlot);
        for (const HostRecord& host : gHost_Table)
            if (host.sReceive_Queue.size() > kMax_Slot_Queue_Length) {
                std::fprintf(stderr, "a slot's receive queue outgrew its bound\n");
                std::abort();
            }
        QCoreApplication::processEvents();
    }
    return 0;
}
