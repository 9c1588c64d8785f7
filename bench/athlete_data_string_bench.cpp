/*
 * Measures how fast athlete records are written to strings and read back from them. Both
 * benchmarks draw on the same generated group of 50 records, built before the timed loop so that
 * its cost stays out of the result. The read benchmark first writes the group with the function
 * that the other one measures, so its input is in the writer's own format.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/athlete_data_string.h"

namespace {

// A full group: 50 athletes part-way through the snatch.
std::vector<ty::AthleteRecord> mGroup() {
    std::vector<ty::AthleteRecord> group;
    for (int16_t i = 1; i <= 50; ++i) {
        ty::AthleteRecord r;
        r.iSession = 3;
        r.sPlatform = "RED";
        r.iLot = static_cast<int16_t>(100 - i);
        r.iStart_Number = i;
        r.sSex = i % 2 ? "m" : "f";
        r.sGiven_Name = "Given" + std::to_string(i);
        r.sFamily_Name = "FAMILY" + std::to_string(i);
        r.sDisplay_Name = r.sFamily_Name + " " + r.sGiven_Name;
        // The remainders keep each date valid, as the day never passes 28: athlete 50 gets 23
        // March 1990 and, with the fixed year below, age 36 whenever the benchmark runs.
        r.dtBirth_Date = ty::Date{static_cast<int16_t>(1970 + i % 30), static_cast<int16_t>(1 + i % 12),
                                  static_cast<int16_t>(1 + i % 28)};
        r.iBirth_Year = r.dtBirth_Date.iYear;
        r.iAge = static_cast<int16_t>(2026 - r.iBirth_Year);
        r.sAge_Group = "Sr.";
        r.sngBody_Weight = 60.0f + static_cast<float>(i) * 0.85f;
        r.sCategory = "+105";
        r.sGroup = "A";
        r.sNation = "XYZ";
        r.sngEntry_Total = 180.0f + static_cast<float>(i);
        r.sngStart_Total = 160.0f + static_cast<float>(i);
        r.sngSN1_Declaration = 70.0f + static_cast<float>(i);
        r.sngCJ1_Declaration = 90.0f + static_cast<float>(i);
        // Every third athlete misses the first snatch, stored as a negative weight. Athlete 1
        // makes 71 and moves on to 72; athlete 3 misses 73, stays at 73 and has a best snatch of
        // 0.
        r.sngSN_Result_1 = i % 3 ? r.sngSN1_Declaration : -r.sngSN1_Declaration;
        r.sngSN2_Automatic = r.sngSN_Result_1 > 0 ? r.sngSN_Result_1 + 1 : -r.sngSN_Result_1;
        r.iSN_Next_Attempt = 2;
        r.sngSN_Requested_Weight = r.sngSN2_Automatic;
        r.iCJ_Next_Attempt = 1;
        r.sngCJ_Requested_Weight = r.sngCJ1_Declaration;
        r.sngBest_Snatch = r.sngSN_Result_1 > 0 ? r.sngSN_Result_1 : 0;
        r.sngSinclair_Total = 123.4567f;
        r.iSN_Sort_Status = 1;
        r.iCJ_Sort_Status = 1;
        r.iAthlete_Count = 50;
        group.push_back(r);
    }
    return group;
}

void BM_Write_Group(benchmark::State& state) {
    const std::vector<ty::AthleteRecord> group = mGroup();
    // Declared outside the loop so that its buffer can be reused from one write to the next.
    std::string line;
    for (auto _ : state) {
        for (const auto& r : group) {
            ty::gWrite_Athlete_Data_to_String(r, line);
            benchmark::DoNotOptimize(line.data());
        }
    }
    // Counts athletes, not passes: 1000 iterations report 50,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(group.size()));
}
BENCHMARK(BM_Write_Group);

void BM_Read_Group(benchmark::State& state) {
    std::vector<std::string> lines;
    for (const auto& r : mGroup()) {
        lines.emplace_back();
        ty::gWrite_Athlete_Data_to_String(r, lines.back());
    }
    // One record takes every line in turn, so building a fresh record is not part of the time
    // measured.
    ty::AthleteRecord r;
    for (auto _ : state) {
        for (const auto& line : lines) {
            ty::gExtract_Athlete_Data_from_String(line, r);
            benchmark::DoNotOptimize(&r);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_Read_Group);

} // namespace
