/*
 * Times the saving of a 50-athlete session after one declaration has changed. The athletes are
 * built once, outside the timed loop, in the engine's global state, with the data folder set to a
 * scratch folder. The two writers are handed no athletes, so the globals must be filled before the
 * loop starts.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/engine_state.h"
#include "engine/session_files.h"

namespace {

// The save that follows every change on the platform: the working copy and the session's group
// file of a full group of 50, each replaced atomically and flushed to disk.
void BM_Save_After_One_Change(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The process id keeps two runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("ty_bench_session_files_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ty::gInitialize_Global_Variables();
    ty::gsData_Folder = dir.string();
    ty::giSession_Number = 3;
    ty::gsSession_Platform = "RED";
    ty::gCURRENT.clear();
    for (int16_t i = 1; i <= 50; ++i) {
        ty::AthleteRecord r;
        r.iSession = 3;
        r.sPlatform = "RED";
        // Lots fall from 99 to 50 while start numbers rise from 1 to 50.
        r.iLot = static_cast<int16_t>(100 - i);
        r.iStart_Number = i;
        r.sSex = i % 2 ? "m" : "f";
        r.sGiven_Name = "Given" + std::to_string(i);
        r.sFamily_Name = "FAMILY" + std::to_string(i);
        r.sDisplay_Name = r.sFamily_Name + " " + r.sGiven_Name;
        // Years span 1970 (i = 30) to 1999 (i = 29), giving ages 56 to 27 below.
        r.dtBirth_Date = ty::Date{static_cast<int16_t>(1970 + i % 30), 5, 12};
        r.iBirth_Year = r.dtBirth_Date.iYear;
        r.iAge = static_cast<int16_t>(2026 - r.iBirth_Year);
        r.sAge_Group = "Sr.";
        r.sngBody_Weight = 60.0f + static_cast<float>(i) * 0.85f;
        r.sCategory = "+105";
        r.sGroup = "A";
        r.sNation = "XYZ";
        r.sngEntry_Total = 180.0f + static_cast<float>(i);
        r.sngSN1_Declaration = 70.0f + static_cast<float>(i);
        r.sngCJ1_Declaration = 90.0f + static_cast<float>(i);
        r.sngSN_Result_1 = r.sngSN1_Declaration;
        r.iSN_Next_Attempt = 2;
        r.iAthlete_Count = 50;
        ty::gCURRENT.push_back(r);
    }
    ty::giAthlete_Count = 50;
    float sngWeight = 100;
    for (auto _ : state) {
        ty::gCURRENT[0].sngSN2_Declaration = sngWeight;
        // Alternates 100 and 101, so each pass saves a value different from the last.
        sngWeight = sngWeight == 100 ? 101 : 100;
        // If the first write fails, the second is not tried.
        bool bOk = ty::gWrite_Current() && ty::gWrite_Session(3, "RED", false, false);
        if (!bOk) {
            state.SkipWithError("save failed");
            break;
        }
    }
    // Reached after a failed save too, since the loop breaks rather than returns.
    fs::remove_all(dir);
    ty::gInitialize_Global_Variables();
}
BENCHMARK(BM_Save_After_One_Change)->Unit(benchmark::kMillisecond);

} // namespace
