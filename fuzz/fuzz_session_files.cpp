// The master's session files as it finds them in its data folder: the working copy
// CURRENT_D.txt, a session's group, companion group, records, duty roster and the two queues
// for the Director, and the officials file. The input is cut at lines "--" into those files in
// that order; they are named after the session of the working copy's first line. Whatever
// they hold, reading them never crashes, and a session once opened is saved and reopened.

#include <cstdio>
#include <cstdlib>

#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"
#include "engine/session_names.h"
#include "engine/session_status.h"
#include "support/fuzz_support.h"

using namespace ty;

namespace {

const char* const kSuffixes[] = {"_D", "_B", "_R", "_J", "_U", "_T"};

std::size_t miNamed(const std::vector<AthleteRecord>& athletes) {
    std::size_t n = 0;
    for (const AthleteRecord& a : athletes)
        n += !a.sDisplay_Name.empty();
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::gReset_Engine();
    const std::string& sFolder = fuzz::gsUse_Empty_Data_Folder();
    gbDemo_Mode = false;

    std::vector<std::string> parts = fuzz::gSplit_Parts(fuzz::gsText(data, size));
    parts.resize(8);
    fuzz::gWrite_File(gsData_Folder_File(gsCURRENT_FILE_NAME), parts[0]);

    // The session the working copy names, read the way the engine reads its first line.
    AthleteRecord first;
    const std::string sFirst_Line = parts[0].substr(0, parts[0].find_first_of("\r\n"));
    gExtract_Athlete_Data_from_String(sFirst_Line, first);
    std::string sWhy;
    const bool bNamed = gbValid_Session_Name(first.iSession, first.sPlatform, sWhy);
    if (bNamed) {
        for (std::size_t i = 0; i < 6; ++i)
            fuzz::gWrite_File(gsSession_FileName(first.iSession, first.sPlatform, sFolder, kSuffixes[i]),
                              parts[i + 1]);
    }
    fuzz::gWrite_File(gsData_Folder_File(gsOFFICIALS_FILE_NAME), parts[7]);

    gReAccess_Session_Status_All();
    if (bNamed) {
        std::vector<AthleteRecord> stored;
        gRead_Stored_Session(first.iSession, first.sPlatform, stored);
        std::vector<DutyRecord> roster;
        gRead_Stored_Duty_Roster(first.iSession, first.sPlatform, roster);
        gInitialize_Global_Variables();
        gRead_Session(first.iSession, first.sPlatform);
    }

    gInitialize_Global_Variables();
    if (!gRead_Current())
        return 0;
    // A session that opened is saved whole and opens again with the same athletes.
    const std::size_t iAthletes = miNamed(gCURRENT) + gGroup_Overflow().size();
    const int16_t iSession = giSession_Number;
    const std::string sPlatform = gsSession_Platform;
    if (!gWrite_Current()) {
        std::fprintf(stderr, "an opened session could not be saved\n");
        std::abort();
    }
    gInitialize_Global_Variables();
    if (!gRead_Current() || giSession_Number != iSession || gsSession_Platform != sPlatform ||
        miNamed(gCURRENT) + gGroup_Overflow().size() != iAthletes) {
        std::fprintf(stderr, "a saved session did not open again whole\n");
        std::abort();
    }
    return 0;
}
