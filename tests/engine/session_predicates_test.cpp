/*
 * Checks what the engine asks about a session: whether its results are complete or still
 * untouched, whether a group A athlete is in it, and whether a working copy already exists. The
 * first two answers come from rows passed in, the next from the global gCOMBINED and the last from
 * the folder named by gsData_Folder. Because of these globals the fixture initialises the engine
 * state before each test.
 */
#include "engine/session_predicates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "support/recording_services.h"
#include "support/temporary_folder.h"

namespace ty {
namespace {

AthleteRecord mAthlete(const std::string& sName, const std::string& sGroup = "A") {
    AthleteRecord r;
    r.sFamily_Name = sName;
    r.sDisplay_Name = sName + " G";
    r.sGroup = sGroup;
    return r;
}

void mAll_Results(AthleteRecord& r, float sngValue) {
    r.sngSN_Result_1 = r.sngSN_Result_2 = r.sngSN_Result_3 = sngValue;
    r.sngCJ_Result_1 = r.sngCJ_Result_2 = r.sngCJ_Result_3 = sngValue;
}

class SessionPredicates : public ::testing::Test {
protected:
    test::RecordingServices fake;
    void SetUp() override { gInitialize_Global_Variables(); }
};

TEST_F(SessionPredicates, CompleteAndVirgin) {
    AthleteRecord done = mAthlete("DONE"), passed = mAthlete("PASSED"), fresh = mAthlete("FRESH");
    mAll_Results(done, 100);
    // Any value but 0 is a result, whatever its sign: 100, -105 and -1 all count, so the single 0
    // in one_left is enough to make a session incomplete.
    done.sngSN_Result_2 = -105;
    mAll_Results(passed, -1); // passes and withdrawals count as set
    AthleteRecord one_left = done;
    one_left.sngCJ_Result_3 = 0;
    struct Case {
        const char* sName;
        std::vector<AthleteRecord> rows;
        bool bComplete, bVirgin;
    };
    const Case cases[] = {
        {"every athlete has six results", {done, passed}, true, false},
        {"one third clean and jerk untaken", {done, one_left}, false, false},
        {"nobody has lifted", {fresh, fresh}, false, true},
        {"no athletes: one unnamed row", {AthleteRecord{}}, false, true},
        {"a trailing empty row spoils complete", {done, passed, AthleteRecord{}}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gbSession_Complete(c.rows), c.bComplete) << c.sName;
        EXPECT_EQ(gbSession_Virgin(c.rows), c.bVirgin) << c.sName;
    }
}

TEST_F(SessionPredicates, AGroupInSession) {
    // A row with a group but no family name is no athlete, so its A must not count.
    AthleteRecord unnamed_a;
    unnamed_a.sGroup = "A";
    struct Case {
        const char* sName;
        std::vector<AthleteRecord> rows;
        bool bExpected;
    };
    // A named athlete with an empty group counts as group A, yet the comparison is exact: a
    // lower-case a does not.
    const Case cases[] = {
        {"groups B and C only", {mAthlete("X", "B"), mAthlete("Y", "C"), AthleteRecord{}}, false},
        {"group A", {mAthlete("X", "B"), mAthlete("Y", "A")}, true},
        {"no group at all", {mAthlete("X", "")}, true},
        {"lower-case a", {mAthlete("X", "a")}, false},
        {"only an unnamed row says A", {mAthlete("X", "B"), unnamed_a}, false},
        {"empty array", {AthleteRecord{}}, false},
    };
    for (const Case& c : cases) {
        gCOMBINED = c.rows;
        EXPECT_EQ(gbA_Group_in_Session(), c.bExpected) << c.sName;
    }
}

TEST_F(SessionPredicates, AlreadyOpenLooksForTheWorkingCopy) {
    namespace fs = std::filesystem;
    test::TemporaryFolder temporary("ty_predicates_");
    const fs::path folder = temporary.path();
    ASSERT_FALSE(folder.empty());
    gsData_Folder = folder.string();
    EXPECT_FALSE(gbSession_Already_Open());
    // A stored session file alone does not mean that a session is open.
    std::ofstream(folder / "SESS01RED_D.txt") << "x\r\n";
    EXPECT_FALSE(gbSession_Already_Open());
    std::ofstream(folder / "CURRENT_D.txt") << "x\r\n";
    EXPECT_TRUE(gbSession_Already_Open());
    // gsData_Folder still names the removed folder here, so the query must answer false for a
    // missing path without reporting an error.
    fs::remove_all(folder);
    EXPECT_FALSE(gbSession_Already_Open()); // the folder is gone
    gsData_Folder.clear();
    EXPECT_FALSE(gbSession_Already_Open());
    EXPECT_TRUE(fake.errors.empty());
}

} // namespace
} // namespace ty
