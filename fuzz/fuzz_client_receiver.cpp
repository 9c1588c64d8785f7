// A client station's receive path for the master's items: text arriving on the link is added
// to the station's queue, cut into items at "[EOD]" and handled by the station's dispatcher.
// The input's first character picks the station's role (Marshal, Time Keeper, Jury or a board);
// the rest is a series of arrivals cut at lines "--". The station holds the demonstration group
// as a copy of the master's. Whatever the master sends, the station never crashes, and its
// queue stays within its bound.

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include "engine/engine_state.h"
#include "network/client_connection.h"
#include "shell/network_globals.h"
#include "shell/task_table.h"
#include "support/fuzz_support.h"

using namespace ty;

namespace {

const char* const kRoles[] = {"MAR", "TMK", "JUR", "ATT", "SBx", "DLB"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::gStart_Qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    fuzz::gReset_Engine();
    gInitialize_Network_Globals();
    fuzz::gOpen_Demo_Group(false);
    giMy_Task = giTask_ID_to_Number(kRoles[data[0] % std::size(kRoles)]);
    gbNetwork_Valid = true;
    gbTLY_Connected = true;
    gMy_Host.sHostIP = "10.200.0.2";
    gTLY_Host.sHostIP = "10.200.0.1";
    gTLY_Host.sHostName = "tallymaster";

    for (const std::string& sArrival : fuzz::gSplit_Parts(fuzz::gsText(data + 1, size - 1))) {
        wsckCLI_DataArrival(sArrival);
        if (gMy_Host.sReceive_Queue.size() > kMax_Client_Queue_Length) {
            std::fprintf(stderr, "the station's receive queue outgrew its bound\n");
            std::abort();
        }
        QCoreApplication::processEvents();
    }
    return 0;
}
