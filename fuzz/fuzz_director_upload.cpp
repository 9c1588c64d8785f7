// The Director's items on the master: session uploads ("[SNW]", "[AIN]", "[ASC]", the companion
// group's "[BSN]", "[BAI]", "[BSC]"), officials and duty roster uploads and updates, session
// requests and deletions. The input is the Director's stream, cut into items at "[EOD]" as the
// master cuts it; each item is tag and payload. The master has the demonstration group open as
// session 99 and a second stored session 98 in a real data folder. Whatever arrives, nothing
// crashes, and every group file left in the folder still reads whole.

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "app/wiring.h"
#include "engine/athlete_arrays.h"
#include "engine/conversions.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"
#include "engine/session_status.h"
#include "network/director_link.h"
#include "network/director_upload.h"
#include "network/message_frame.h"
#include "shell/network_globals.h"
#include "support/fuzz_support.h"

using namespace ty;

namespace {

constexpr int16_t kDirector_Slot = 1;

// The open group's files and the companion group stored as a session of its own, written by the
// engine once and copied into the emptied folder for every run.
void mStore_Sessions(const std::string& sFolder) {
    static std::vector<std::pair<std::string, std::string>> files;
    if (files.empty()) {
        fuzz::gOpen_Demo_Group(false);
        gPENDING = gSESSION_B;
        gWrite_Session(98, gSESSION_B[0].sPlatform, false, true);
        gEmpty_Array(gPENDING);
        gWrite_Session(giSession_Number, gsSession_Platform, false, false);
        gWrite_Current();
        for (const auto& entry : std::filesystem::directory_iterator(sFolder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            files.emplace_back(entry.path().filename().string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
        fuzz::gEmpty_Folder(sFolder);
    }
    for (const auto& [sName, sBytes] : files)
        fuzz::gWrite_File(sFolder + "/" + sName, sBytes);
    fuzz::gOpen_Demo_Group(false);
    gReAccess_Session_Status_All();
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
    gWire_Director_Link();
    const std::string& sFolder = fuzz::gsUse_Empty_Data_Folder();
    giMy_Task = 0;
    mStore_Sessions(sFolder);
    gbNetwork_Valid = true;
    gbDIR_Connected = true;
    giDIR_Slot = kDirector_Slot;

    std::string sQueue = fuzz::gsText(data, size);
    std::string sItem;
    // The last text without "[EOD]" is an item too: the Director may stop anywhere.
    bool bLast = false;
    while (!bLast) {
        if (!gbCut_Item(sQueue, sItem)) {
            sItem = sQueue;
            bLast = true;
        }
        const std::string sTag = gsExtract_TCP_Tag(sItem);
        gbProcess_Item_from_DIR(kDirector_Slot, sTag, sItem);
        QCoreApplication::processEvents();
    }
    gAbandon_Director_Upload();

    // Every group file the Director's items left behind reads whole.
    const std::vector<SessionStatus> stored = gSession_Status_Table;
    gReAccess_Session_Status_All();
    for (const SessionStatus& row : gSession_Status_Table) {
        if (row.iSession < 1)
            continue;
        std::vector<AthleteRecord> group;
        const std::size_t iBoxes = fuzz::giError_Boxes;
        if (!gRead_Stored_Session(row.iSession, row.sPlatform, group) || fuzz::giError_Boxes != iBoxes) {
            std::fprintf(stderr, "session %d %s was left unreadable\n", row.iSession, row.sPlatform.c_str());
            std::abort();
        }
    }
    return 0;
}
