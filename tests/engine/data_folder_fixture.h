#pragma once
// A fresh data folder and engine state for each test of the session files.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "support/recording_services.h"
#include "support/temporary_folder.h"

namespace ty::test {

namespace fs = std::filesystem;

inline std::string gSlurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void gPut(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// An athlete row with the fields every session file row has.
inline AthleteRecord gAthlete(int16_t iSession, const std::string& sPlatform, int16_t iStart,
                              const std::string& sFamily = "") {
    AthleteRecord a;
    a.iSession = iSession;
    a.sPlatform = sPlatform;
    a.iStart_Number = iStart;
    a.iLot = static_cast<int16_t>(100 + iStart);
    a.sSex = "m";
    a.sFamily_Name = sFamily.empty() ? "FAMILY" + std::to_string(iStart) : sFamily;
    a.sGiven_Name = "Given";
    a.sDisplay_Name = a.sFamily_Name + " Given";
    a.iBirth_Year = 1990;
    a.dtBirth_Date = Date{1990, 1, 1};
    a.sGroup = "A";
    a.sngSN1_Declaration = static_cast<float>(80 + iStart);
    a.sngCJ1_Declaration = static_cast<float>(100 + iStart);
    return a;
}

inline std::string gLine(const AthleteRecord& a) {
    std::string s;
    gWrite_Athlete_Data_to_String(a, s);
    return s;
}

// The lines joined, each ended by CR LF, as the files hold them.
inline std::string gCRLF(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

class DataFolderTest : public ::testing::Test {
protected:
    // A folder of the test's own with a made-up name: a name taken from the test's would hold the
    // "/" of a parameterised test and make a nested folder.
    std::optional<TemporaryFolder> temporary;
    fs::path dir;
    RecordingServices services;

    void SetUp() override {
        temporary.emplace("ty_data_");
        dir = temporary->path();
        ASSERT_FALSE(dir.empty()) << "no temporary folder";
        gInitialize_Global_Variables();
        gInitialize_Session();
        gsData_Folder = dir.string();
        services.clear();
    }
    void TearDown() override {
        gInitialize_Global_Variables();
        temporary.reset();
    }

    fs::path file(const std::string& sName) const { return dir / sName; }

    // The names in the data folder, sorted: a test sees every file created, temporary ones too.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    void putAthletes(const std::string& sName, const std::vector<AthleteRecord>& athletes) {
        std::vector<std::string> lines;
        for (const AthleteRecord& a : athletes)
            lines.push_back(gLine(a));
        gPut(file(sName), gCRLF(lines));
    }
};

} // namespace ty::test
