// The station settings file "TY_Admin.txt", as the station reads it at each start. Whatever it
// holds, reading never crashes, and the settings read are saved to a file that reads back to
// the same settings (the file written again is the same bytes); what the station saved from a
// file it found whole is never reported as damaged.

#include <cstdio>
#include <cstdlib>

#include "engine/engine_state.h"
#include "engine/text_files.h"
#include "shell/station_globals.h"
#include "shell/station_globals_reset.h"
#include "shell/station_settings.h"
#include "support/fuzz_support.h"

using namespace ty;

namespace {

std::string msRead_All(const std::string& sPath) {
    std::vector<std::string> lines;
    EngineError error{};
    gbRead_Text_Lines(sPath, lines, error);
    std::string s;
    for (const std::string& sLine : lines)
        s += sLine + "\n";
    return s;
}

void mReset(const std::string& sPath) {
    fuzz::gReset_Engine();
    gInitialize_Station_Globals();
    gsAdmin_File = sPath;
    // The settings are written by a station that has its role; the role is not reset above.
    giMy_Task = 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::gStart_Qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string& sFolder = fuzz::gsEmpty_Fuzz_Folder();
    const std::string sPath = sFolder + "/" + kAdmin_File_Name;
    mReset(sPath);
    fuzz::gWrite_File(sPath, fuzz::gsText(data, size));
    mRead_Admin_File();
    // A damaged file is reported and kept aside; the station goes on with what it read.
    const bool bDamaged = fuzz::giError_Boxes > 0;
    gWrite_Admin_File();
    const std::string sFirst = msRead_All(sPath);

    mReset(sPath);
    mRead_Admin_File();
    if (!bDamaged && fuzz::giError_Boxes > 0) {
        std::fprintf(stderr, "the settings the station saved from a whole file were reported damaged:\n%s",
                     sFirst.c_str());
        std::abort();
    }
    gWrite_Admin_File();
    const std::string sSecond = msRead_All(sPath);
    if (sFirst != sSecond) {
        std::fprintf(stderr, "settings saved did not read back the same:\n%s---\n%s", sFirst.c_str(),
                     sSecond.c_str());
        std::abort();
    }
    return 0;
}
