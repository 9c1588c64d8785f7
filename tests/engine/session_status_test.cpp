/*
 * Checks gSession_Status_Table, the list of stored sessions, and the two functions that maintain
 * it. gReAccess_Session_Status_All rebuilds it from the _D files in the data folder, taking
 * session, platform and progress from the athletes and falling back on the file's name when the
 * content is damaged. gUpdate_Session_Status changes the table from its arguments, without a file
 * being written in its test. Both mark as open the row that matches giSession_Number and
 * gsSession_Platform, so tests of that flag set these globals first. A table without sessions
 * still holds one empty row.
 */
#include "engine/session_status.h"

#include <functional>

#include <gtest/gtest.h>

#include "data_folder_fixture.h"
#include "support/other_file_kinds.h"

namespace ty {
namespace {

namespace fs = std::filesystem;
using test::gPut;

using test::gAthlete;

class SessionStatusList : public test::DataFolderTest {
protected:
    // Reduces the table to number and platform in row order, so that a test can compare the whole
    // list, order and duplicates included, without the flags.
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
    // A leftover row that the refresh must drop; without it, a refresh that did nothing could pass
    // unnoticed.
    gSession_Status_Table = {SessionStatus{3, "OLD", true, true, true}};
    gReAccess_Session_Status_All();
    ASSERT_EQ(gSession_Status_Table.size(), 1u);
    EXPECT_EQ(gSession_Status_Table[0], SessionStatus{});
}

TEST_F(SessionStatusList, ListsTheSessionItsFirstAthleteNames) {
    // File name and first athlete disagree on purpose: the row must read 8, BLUE from the first
    // line, not 7, RED from the name or the second athlete.
    putAthletes("SESS07RED_D.txt", {gAthlete(8, "BLUE", 1), gAthlete(7, "RED", 2)});
    putAthletes("SESS09RED_D.txt", {gAthlete(0, "RED", 1)}); // session 0: not listed
    putAthletes("SESS10RED_D.txt", {gAthlete(10, "RED", 1)});
    // Rows are made per file and not merged, so two files naming session 10 on RED give two equal
    // rows.
    putAthletes("SESS10RED2_D.txt", {gAthlete(10, "RED", 1)}); // the same session twice
    gReAccess_Session_Status_All();
    EXPECT_EQ(listed(),
              (std::vector<std::pair<int16_t, std::string>>{{8, "BLUE"}, {10, "RED"}, {10, "RED"}}));
}

TEST_F(SessionStatusList, FlagsFollowTheResultsInTheFile) {
    // Sets only the first snatch and the third clean and jerk: the first shows that the athlete
    // has started, the second that he is finished.
    auto finished = [](int16_t iStart) {
        AthleteRecord a = gAthlete(1, "P", iStart);
        a.sngSN_Result_1 = 80;
        a.sngCJ_Result_3 = -110;
        return a;
    };
    // A file as it is written, or damaged: a ':' put into the given name of the first line, or the
    // last line end lost. A damaged file is neither complete nor not started: it cannot be opened.
    auto stray_colon = [](std::string s) { return s.insert(s.find("Given") + 2, ":"); };
    // Both bytes of the final CR LF go. Dropping the LF alone would leave a CR, which gsScan_Lines
    // reports as a stray line break instead of a missing line end.
    auto cut_end = [](std::string s) { return s.substr(0, s.size() - 2); };
    // An empty damage function means that the file stays as written; sDamage is then unused, and
    // the row must carry no damage text.
    struct Case {
        const char* sName;
        std::vector<AthleteRecord> athletes;
        bool bComplete, bNot_Started;
        std::function<std::string(std::string)> damage = {};
        const char* sDamage = "";
    } cases[] = {
        {"untouched", {gAthlete(1, "P", 1), gAthlete(1, "P", 2)}, false, true},
        {"first snatch",
         {[] {
             auto a = gAthlete(1, "P", 1);
             // A negative result is a result too, so the session counts as started.
             a.sngSN_Result_1 = -80;
             return a;
         }()},
         false,
         false},
        {"snatch opener changed",
         {[] {
             auto a = gAthlete(1, "P", 1);
             // A changed opener is enough to count as started, although no lift has a result yet.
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
             // The two flags are independent: complete follows the third clean and jerk, which not
             // started ignores, so this odd file gives true for both.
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
        {"all finished, a ':' in a name",
         {finished(1), finished(2)},
         false,
         false,
         stray_colon,
         "line 1 holds 78 fields where an athlete has 77"},
        {"untouched, the last line end lost",
         {gAthlete(1, "P", 1), gAthlete(1, "P", 2)},
         false,
         false,
         cut_end,
         "line 2 has no line end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        fs::remove(file("SESS01P_D.txt"));
        putAthletes("SESS01P_D.txt", c.athletes);
        // The damage is applied to the bytes putAthletes has just written, so everything else in
        // the file stays in its proper form.
        if (c.damage)
            gPut(file("SESS01P_D.txt"), c.damage(test::gSlurp(file("SESS01P_D.txt"))));
        services.clear();
        gReAccess_Session_Status_All();
        ASSERT_EQ(gSession_Status_Table.size(), 1u);
        const SessionStatus& row = gSession_Status_Table[0];
        EXPECT_EQ(row.iSession, 1);
        EXPECT_EQ(row.bComplete, c.bComplete);
        EXPECT_EQ(row.bNot_Started, c.bNot_Started);
        EXPECT_EQ(row.bDamaged, c.damage != nullptr);
        EXPECT_EQ(row.sDamage,
                  c.damage ? file("SESS01P_D.txt").string() + " is damaged: " + c.sDamage : std::string());
        EXPECT_TRUE(services.errors.empty()) << "the list shows it; a refresh raises no box";
    }
}

TEST_F(SessionStatusList, MarksTheOpenSessionByNumberAndExactPlatform) {
    putAthletes("SESS05RED_D.txt", {gAthlete(5, "RED", 1)});
    // Needs a file system that tells upper from lower case; otherwise both names would be one file
    // and the table would hold one row.
    putAthletes("SESS05red_D.txt", {gAthlete(5, "red", 1)});
    giSession_Number = 5;
    gsSession_Platform = "RED";
    gReAccess_Session_Status_All();
    ASSERT_EQ(gSession_Status_Table.size(), 2u);
    for (const SessionStatus& row : gSession_Status_Table)
        EXPECT_EQ(row.bOpen, row.sPlatform == "RED") << row.sPlatform;
}

// A damaged file whose lines name no session is listed under the session its name gives; one
// whose name gives none either cannot be listed, and the operator is told why.
TEST_F(SessionStatusList, FoldersAreNotListedAndDamagedFilesAreListedByTheirName) {
    putAthletes("SESS05RED_D.txt", {gAthlete(5, "RED", 1)});
    fs::create_directory(file("SESS06RED_D.txt")); // not a normal file: passed over
    std::string sLine = test::gLine(gAthlete(7, "RED", 1));
    // Replaces the single digit 7 that begins the line. As 99999 exceeds 32767, the line yields no
    // session and the row's 7 can only come from the file name.
    sLine.replace(0, 1, "99999"); // a session number beyond 16 bits
    gPut(file("SESS07RED_D.txt"), sLine + "\r\n");
    // The name has the _D ending but no session number, and the content is damaged, so nothing is
    // left to list it by.
    gPut(file("SESS_odd_D.txt"), "\x01\r\n");
    gReAccess_Session_Status_All();
    EXPECT_EQ(listed(), (std::vector<std::pair<int16_t, std::string>>{{5, "RED"}, {7, "RED"}}));
    EXPECT_FALSE(gSession_Status_Table[0].bDamaged);
    EXPECT_TRUE(gSession_Status_Table[1].bDamaged);
    EXPECT_EQ(gSession_Status_Table[1].sDamage,
              file("SESS07RED_D.txt").string() + " is damaged: line 1: field 1 (99999) is beyond its range");
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_NE(services.errors[0].find(file("SESS_odd_D.txt").string() +
                                      " is damaged: line 1 holds a byte that is not text (0x01)."),
              std::string::npos)
        << services.errors[0];
}

// A FIFO or a link named as a group file is listed as a damaged session saying what it is, never
// opened nor read through: the list returns, and neither file a link leads to changes.
TEST_F(SessionStatusList, AFIFOOrALinkNamedAsAGroupFileIsListedAsDamaged) {
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "_outside.txt");
    // Session 9 on OUT appears nowhere else, so reading through the outside link would show up as
    // a 9, OUT row in place of 5, RED.
    const std::string sOutside = test::gLine(gAthlete(9, "OUT", 1)) + "\r\n";
    gPut(outside, sOutside);
    putAthletes("SESS06RED_D.txt", {gAthlete(6, "RED", 1)});
    const std::string sInside = test::gSlurp(file("SESS06RED_D.txt"));
    for (test::OtherKind kind :
         {test::OtherKind::Fifo, test::OtherKind::Link_Inside, test::OtherKind::Link_Outside}) {
        SCOPED_TRACE(test::gsKind_Name(kind));
        ASSERT_TRUE(test::gbPut_Other_Kind(kind, file("SESS05RED_D.txt"), file("SESS06RED_D.txt"), outside));
        services.clear();
        {
            // Opening a FIFO for reading normally waits until a writer comes, so a refresh that
            // opened it could hang the test; the guard covers just this call.
            test::NoBlockGuard guard("gReAccess_Session_Status_All with a FIFO or link as group file");
            gReAccess_Session_Status_All();
        }
        EXPECT_EQ(listed(), (std::vector<std::pair<int16_t, std::string>>{{5, "RED"}, {6, "RED"}}));
        const SessionStatus& row = gSession_Status_Table[0];
        EXPECT_TRUE(row.bDamaged);
        EXPECT_FALSE(row.bComplete || row.bNot_Started);
        EXPECT_EQ(row.sDamage,
                  file("SESS05RED_D.txt").string() + " is damaged: it " + test::gsKind_Reason(kind));
        EXPECT_EQ(row.sDamaged_File, file("SESS05RED_D.txt").string());
        EXPECT_FALSE(gSession_Status_Table[1].bDamaged);
        EXPECT_TRUE(services.errors.empty()) << "the list shows it; a refresh raises no box";
        // The entry itself must still be the FIFO or link, not a regular file put in its place.
        EXPECT_TRUE(test::gbIs_Kind(kind, file("SESS05RED_D.txt")));
        EXPECT_EQ(test::gSlurp(file("SESS06RED_D.txt")), sInside);
        EXPECT_EQ(test::gSlurp(outside), sOutside);
    }
    // It lies beside the test's folder, not in it, so it is removed here.
    fs::remove(outside);
}

TEST_F(SessionStatusList, UpdateFillsRowZeroAppendsAndChangesOnlyTheFlags) {
    giSession_Number = 6;
    gsSession_Platform = "RED";
    gUpdate_Session_Status(5, "RED", true, false);
    ASSERT_EQ(gSession_Status_Table.size(), 1u);
    // The values after the platform are open, complete and not started. Open is false because
    // session 6 is the open one.
    EXPECT_EQ(gSession_Status_Table[0], (SessionStatus{5, "RED", false, true, false}));
    gUpdate_Session_Status(6, "RED", false, true);
    gUpdate_Session_Status(6, "red", false, false); // another platform
    ASSERT_EQ(gSession_Status_Table.size(), 3u);
    EXPECT_EQ(gSession_Status_Table[1], (SessionStatus{6, "RED", true, false, true}));
    EXPECT_FALSE(gSession_Status_Table[2].bOpen);

    giSession_Number = 5;                     // session 6 closed, 5 opened
    gSession_Status_Table[1].bDamaged = true; // its file has just been written whole
    gSession_Status_Table[1].sDamage = "damaged";
    // The call names session 6 only, yet the open mark is worked out anew for the other rows too:
    // row 0 becomes open because giSession_Number is now 5.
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
    // In demonstration mode an update is ignored as well: session 99 neither fills the empty row
    // nor adds one.
    gUpdate_Session_Status(99, "", false, true);
    ASSERT_EQ(gSession_Status_Table.size(), 1u);
    EXPECT_EQ(gSession_Status_Table[0], SessionStatus{});
}

} // namespace
} // namespace ty
