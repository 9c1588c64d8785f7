// The USB boards' text as the master's device table receives it: each read is added to the
// row's buffer, which is cut into messages at "[EOD]", each split into tag and payload and
// handled as the board's: the identity message, the jury box's votes, the time keeper console's
// buttons, the referee junction box's decisions. The input is a series of reads cut at lines
// "--". Whatever a board sends, nothing crashes and the buffer stays within its bound.

#include <QCoreApplication>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "devices/device_protocol.h"
#include "engine/clock_arithmetic.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/jury_votes.h"
#include "network/rjb_relay.h"
#include "officials_consoles/jury_box.h"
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

    std::string sBuffer;
    for (const std::string& sRead : fuzz::gSplit_Parts(fuzz::gsText(data, size))) {
        gAppend_Device_Text(sBuffer, sRead);
        if (sBuffer.size() > kDevice_Buffer_Limit) {
            std::fprintf(stderr, "the device buffer outgrew its bound\n");
            std::abort();
        }
        std::string sItem;
        while (gbNext_Device_Item(sBuffer, sItem)) {
            DeviceMessage m;
            if (!gbSplit_Device_Item(sItem, m))
                continue;
            if (m.sTag == "[IDN]") {
                try {
                    const DeviceIdentity id = gRead_Device_Identity(m.sPayload);
                    gsHW_Revision_Text(id);
                    gsSerial_Text(id);
                    gsFirmware_Text(id);
                } catch (const EngineError& e) {
                    gReport_Error("frmArduinoUSB mProcess_Com_Data", e);
                }
            } else if (m.sTag == kJuryBox_Votes) {
                std::array<int16_t, 5> iVotes{};
                gbRead_Jury_Votes(m.sPayload, iVotes);
            } else if (gConsole_Command(m.sTag) == ConsoleCommand::None) {
                gTLY_Process_data_item_from_REF(m.sTag, m.sPayload);
            }
        }
        QCoreApplication::processEvents();
    }
    return 0;
}
