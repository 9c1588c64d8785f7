#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/placements.h"

namespace {

// One athlete with realistic names and the class fields that the places compare.
ty::AthleteRecord mAthlete(int16_t iStart, int16_t iLot, const std::string& sGroup) {
    ty::AthleteRecord r;
    r.iSession = 3;
    r.sPlatform = "RED";
    r.iStart_Number = iStart;
    r.iLot = iLot;
    r.sSex = iStart % 2 ? "m" : "f";
    r.sGiven_Name = "Given" + std::to_string(iStart);
    r.sFamily_Name = "FAMILY" + std::to_string(iStart);
    r.sDisplay_Name = r.sFamily_Name + " " + r.sGiven_Name;
    r.sAge_Group = iStart % 5 ? "Sr." : "Jr.";
    r.sCategory = iStart % 3 ? "81" : "+105";
    r.sGroup = sGroup;
    r.sNation = "XYZ";
    r.sngSN1_Declaration = 60.0f + static_cast<float>((iStart * 37) % 50);
    r.sngCJ1_Declaration = r.sngSN1_Declaration + 25;
    return r;
}

// A full group of 50 part-way through the snatch: a third have finished it, a third are on
// their second attempt, the rest have not lifted; in the order the file gave them.
std::vector<ty::AthleteRecord> mSnatching_Group() {
    std::vector<ty::AthleteRecord> group;
    for (int16_t i = 1; i <= 50; ++i) {
        ty::AthleteRecord r = mAthlete(i, static_cast<int16_t>(100 - i), "A");
        float w = r.sngSN1_Declaration;
        if (i % 3 == 0) {
            r.sngSN_Result_1 = w;
            r.sngSN_Result_2 = -(w + 3);
            r.sngSN_Result_3 = w + 3;
            r.sngSN2_Automatic = w + 1;
            r.sngSN2_Declaration = w + 3;
            r.sngSN3_Automatic = w + 3;
            r.sngBest_Snatch = w + 3;
        } else if (i % 3 == 1) {
            r.sngSN_Result_1 = i % 2 ? w : -w;
            r.sngSN2_Automatic = i % 2 ? w + 1 : w;
            r.sngBest_Snatch = i % 2 ? w : 0;
        }
        group.push_back(r);
    }
    return group;
}

// The companion group, finished.
std::vector<ty::AthleteRecord> mFinished_Group() {
    std::vector<ty::AthleteRecord> group;
    for (int16_t i = 51; i <= 100; ++i) {
        ty::AthleteRecord r = mAthlete(i, static_cast<int16_t>(200 - i), "B");
        float w = r.sngSN1_Declaration;
        r.sngSN_Result_1 = w;
        r.sngSN_Result_2 = i % 4 ? w + 2 : -(w + 2);
        r.sngSN_Result_3 = -(w + 4);
        r.sngBest_Snatch = i % 4 ? w + 2 : w;
        float c = r.sngCJ1_Declaration;
        r.sngCJ_Result_1 = c;
        r.sngCJ_Result_2 = c + 3;
        r.sngCJ_Result_3 = i % 7 ? -(c + 5) : c + 5;
        r.sngBest_CJ = i % 7 ? c + 3 : c + 5;
        r.sngTotal = r.sngBest_Snatch + r.sngBest_CJ;
        group.push_back(r);
    }
    return group;
}

void mOpen_Session() {
    ty::gInitialize_Global_Variables();
    std::vector<ty::AthleteRecord> current = mSnatching_Group();
    std::vector<ty::AthleteRecord> companion = mFinished_Group();
    ty::gCURRENT = current;
    ty::gCOMBINED = current;
    ty::gCOMBINED.insert(ty::gCOMBINED.end(), companion.begin(), companion.end());
    ty::gCOMBINED.push_back(ty::AthleteRecord{});
    ty::giAthlete_Count = 50;
    ty::giSession_Number = 3;
    ty::gsSession_Platform = "RED";
}

// The group as a session opening hands it over: in file order, not yet in lift order.
// The copy of the group into gCURRENT is part of the time measured.
void BM_Tidy_and_Sort_Unordered_Group(benchmark::State& state) {
    mOpen_Session();
    const std::vector<ty::AthleteRecord> unordered = ty::gCURRENT;
    for (auto _ : state) {
        ty::gCURRENT = unordered;
        ty::gTidy_and_Sort_CURRENT();
        benchmark::DoNotOptimize(ty::gCURRENT.data());
    }
}
BENCHMARK(BM_Tidy_and_Sort_Unordered_Group);

// The everyday case: one athlete's lift recorded, then the group re-sorted.
void BM_Tidy_and_Sort_After_A_Change(benchmark::State& state) {
    mOpen_Session();
    ty::gTidy_and_Sort_CURRENT();
    float sngBump = 1;
    for (auto _ : state) {
        ty::AthleteRecord& up = ty::gCURRENT[0];
        up.sngSN1_Change1 = up.sngSN1_Declaration + sngBump;
        sngBump = sngBump > 20 ? 1 : sngBump + 1;
        ty::gTidy_and_Sort_CURRENT();
        benchmark::DoNotOptimize(ty::gCURRENT.data());
    }
}
BENCHMARK(BM_Tidy_and_Sort_After_A_Change);

// Places on a session of 100 combined athletes (the group on the platform and its companion),
// as after every change: the combined array already in the order the last call left it.
void BM_Determine_Placement_100(benchmark::State& state) {
    mOpen_Session();
    float sngBump = 1;
    for (auto _ : state) {
        ty::AthleteRecord& up = ty::gCURRENT[0];
        up.sngBest_Snatch = up.sngSN1_Declaration + sngBump;
        sngBump = sngBump > 20 ? 1 : sngBump + 1;
        ty::gDetermine_Placement();
        benchmark::DoNotOptimize(ty::gCOMBINED.data());
    }
}

// The same from a combined array in the order the session file gave it; the copy of the
// 101 rows into gCOMBINED is part of the time measured.
void BM_Determine_Placement_100_Unordered(benchmark::State& state) {
    mOpen_Session();
    const std::vector<ty::AthleteRecord> combined = ty::gCOMBINED;
    for (auto _ : state) {
        ty::gCOMBINED = combined;
        ty::gDetermine_Placement();
        benchmark::DoNotOptimize(ty::gCOMBINED.data());
    }
}
BENCHMARK(BM_Determine_Placement_100_Unordered);
BENCHMARK(BM_Determine_Placement_100);

} // namespace
