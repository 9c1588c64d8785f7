// The Online Referee System's serial text: each read is searched for the "1L" report, whose
// decisions go to the master's referee processing as "[RBU]"; and the link's settings text
// ("baud,parity,data bits,stop bits") as the station settings file brings it. The input's first
// line is the settings text, the rest a series of reads cut at lines "--".

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include "devices/referee_link.h"
#include "engine/engine_state.h"
#include "network/rjb_relay.h"
#include "shell/network_globals.h"
#include "support/fuzz_support.h"

using namespace ty;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::gStart_Qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::gReset_Engine();
    gInitialize_Network_Globals();
    giMy_Task = 0;
    fuzz::gOpen_Demo_Group(true);

    const std::string sText = fuzz::gsText(data, size);
    const std::size_t iLine_End = sText.find('\n');
    std::string sSettings = sText.substr(0, iLine_End);
    std::string sChecked = sSettings;
    if (gbValid_Serial_Settings(sChecked)) {
        const SerialLineSettings line = gRead_Serial_Settings(sSettings);
        if (line.iData_Bits != 7 && line.iData_Bits != 8) {
            std::fprintf(stderr, "settings accepted with %d data bits\n", line.iData_Bits);
            std::abort();
        }
    }
    if (iLine_End == std::string::npos)
        return 0;
    for (const std::string& sRead : fuzz::gSplit_Parts(sText.substr(iLine_End + 1))) {
        std::string sDecisions;
        if (!gbRead_Referee_Report(sRead, sDecisions))
            continue;
        gTLY_Process_data_item_from_REF("[RBU]", sDecisions);
        QCoreApplication::processEvents();
    }
    return 0;
}
