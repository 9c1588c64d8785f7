#include "engine/session_status.h"

#include <gtest/gtest.h>

#include "data_folder_fixture.h"

namespace ty {
namespace {

namespace fs = std::filesystem;
using test::gPut;

using test::gAthlete;

class SessionStatusList : public test::DataFolderTest {
protected:
    std::vector<std::pair<int16_t, std::string>> listed() const {
        std::vector<std::pair<int16_t, std::string>> v;
        for (const SessionStatus& row : gSession_Status_Table)
            v.emplace_back(row.iSession, row.sPlatform);
        return v;
    }
};

TEST_F(SessionStatusList, AnEmptyFolderGivesOneEmptyRow) {
    putAthletes("CURRENT_D.txt", {gAthlete(5, "RED", 1)}); // the working copy is no stored session
    gPut(file("SESS05RED_B.txt"), "x\r\n");
    gSession_Status_Table = {SessionStatus{3, "OLD", true, true, true}};
    gReAccess_Session_Status_All();
    ASSERT_EQ(gSession_Status_Table.size(), 1u);
    EXPECT_EQ(gSession_Status_Table[0], SessionStatus{});
}

TEST_F(SessionStatusList, ListsTheSessionItsFirstAthleteNames) {
    putAthletes("SESS07RED_D.txt", {gAthlete(8, "BLUE", 1), gAthlete(7, "RED", 2)});
    putAthletes("SESS09RED_D.txt", {gAthlete(0, "RED", 1)}); // session 0: not listed
    putAthletes("SESS10RED_D.txt", {gAthlete(10, "RED", 1)});
    putAthletes("SESS10RED2_D.txt", {gAthlete(10, "RED", 1)}); // the same session twice
    gReAccess_Session_Status_All();
    EXPECT_EQ(listed(),
              (std::vector<std::pair<int16_t, std::string>>{{8, "BLUE"}, {10, "RED"}, {10, "RED"}}));
}

TEST_F(SessionStatusList, FlagsFollowTheResultsInTheFile) {
    auto finished = [](int16_t iStart) {
        AthleteRecord a = gAthlete(1, "P", iStart);
        a.sngSN_Result_1 = 80;
        a.sngCJ_Result_3 = -110;
        return a;
    };
    struct Case {
        const char* sName;
        std::vector<AthleteRecord> athletes;
        bool bComplete, bNot_Started;
    } cases[] = {
        {"untouched", {gAthlete(1, "P", 1), gAthlete(1, "P", 2)}, false, true},
        {"first snatch",
         {[] {
             auto a = gAthlete(1, "P", 1);
             a.sngSN_Result_1 = -80;
             return a;
         }()},
         false,
         false},
        {"snatch opener changed",
         {[] {
             auto a = gAthlete(1, "P", 1);
             a.sngSN1_Change1 = 82;
             return a;
         }()},
         false,
         false},
        {"clean opener changed",
         {[] {
             auto a = gAthlete(1, "P", 1);
             a.sngCJ1_Change1 = 120;
             return a;
         }()},
         false,
         false},
        {"only third clean and jerk",
         {[] {
             auto a = gAthlete(1, "P", 1);
             a.sngCJ_Result_3 = 120;
             return a;
         }()},
         true,
         true},
        {"passed third clean and jerk",
         {[] {
             auto a = gAthlete(1, "P", 1);
             a.sngCJ_Result_3 = -1;
             return a;
         }()},
         true,
         true},
        {"all but the last finished", {finished(1), finished(2), gAthlete(1, "P", 3)}, false, false},
        {"all finished", {finished(1), finished(2)}, true, false},
    };
    for (const Case& c : cases) {
        fs::remove(file("SESS01P_D.txt"));
        putAthletes("SESS01P_D.txt", c.athletes);
        gReAccess_Session_Status_All();
        ASSERT_EQ(gSession_Status_Table.size(), 1u) << c.sName;
        EXPECT_EQ(gSession_Status_Table[0].bComplete, c.bComplete) << c.sName;
        EXPECT_EQ(gSession_Status_Table[0].bNot_Started, c.bNot_Started) << c.sName;
    }
}

TEST_F(SessionStatusList, MarksTheOpenSessionByNumberAndExactPlatform) {
    putAthletes("SESS05RED_D.txt", {gAthlete(5, "RED", 1)});
    putAthletes("SESS05red_D.txt", {gAthlete(5, "red", 1)});
    giSession_Number = 5;
    gsSession_Platform = "RED";
    gReAccess_Session_Status_All();
    ASSERT_EQ(gSession_Status_Table.size(), 2u);
    for (const SessionStatus& row : gSession_Status_Table)
        EXPECT_EQ(row.bOpen, row.sPlatform == "RED") << row.sPlatform;
}

TEST_F(SessionStatusList, FoldersAndFilesThatCannotBeReadAreNotListed) {
    putAthletes("SESS05RED_D.txt", {gAthlete(5, "RED", 1)});
    fs::create_directory(file("SESS06RED_D.txt")); // not a normal file: passed over
    std::string sLine = test::gLine(gAthlete(7, "RED", 1));
    sLine.replace(0, 1, "99999"); // a session number beyond 16 bits
    gPut(file("SESS07RED_D.txt"), sLine + "\r\n");
    gReAccess_Session_Status_All();
    EXPECT_EQ(listed(), (std::vector<std::pair<int16_t, std::string>>{{5, "RED"}}));
    EXPECT_EQ(services.errors.size(), 1u);
}

TEST_F(SessionStatusList, UpdateFillsRowZeroAppendsAndChangesOnlyTheFlags) {
    giSession_Number = 6;
    gsSession_Platform = "RED";
    gUpdate_Session_Status(5, "RED", true, false);
    ASSERT_EQ(gSession_Status_Table.size(), 1u);
    EXPECT_EQ(gSession_Status_Table[0], (SessionStatus{5, "RED", false, true, false}));
    gUpdate_Session_Status(6, "RED", false, true);
    gUpdate_Session_Status(6, "red", false, false); // another platform
    ASSERT_EQ(gSession_Status_Table.size(), 3u);
    EXPECT_EQ(gSession_Status_Table[1], (SessionStatus{6, "RED", true, false, true}));
    EXPECT_FALSE(gSession_Status_Table[2].bOpen);

    giSession_Number = 5; // session 6 closed, 5 opened
    gUpdate_Session_Status(6, "RED", true, false);
    EXPECT_EQ(gSession_Status_Table[0], (SessionStatus{5, "RED", true, true, false}));
    EXPECT_EQ(gSession_Status_Table[1], (SessionStatus{6, "RED", false, true, false}));
    EXPECT_EQ(gSession_Status_Table.size(), 3u);
}

TEST_F(SessionStatusList, DemonstrationModeKeepsTheListEmpty) {
    putAthletes("SESS05RED_D.txt", {gAthlete(5, "RED", 1)});
    gbDemo_Mode = true;
    gReAccess_Session_Status_All();
    ASSERT_EQ(gSession_Status_Table.size(), 1u);
    EXPECT_EQ(gSession_Status_Table[0].iSession, 0);
    gUpdate_Session_Status(99, "", false, true);
    ASSERT_EQ(gSession_Status_Table.size(), 1u);
    EXPECT_EQ(gSession_Status_Table[0], SessionStatus{});
}

} // namespace
} // namespace ty
