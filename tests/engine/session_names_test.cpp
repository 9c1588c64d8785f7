/*
 * Checks the rules for session file names from three sides: gsSession_FileName builds a name from
 * number, platform and suffix, gbIs_Session_File_Name recognises one, and gbValid_Session_Name
 * decides whether a number and platform may be used. The tests of the first two run without a data
 * folder. The last also depends on gsData_Folder and on what lies on disk, so its tests use the
 * data folder fixture. A refusal leaves its reason in sWhy, which the tests read as well.
 */
#include "engine/session_names.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "data_folder_fixture.h"

namespace ty {
namespace {

namespace fs = std::filesystem;
using test::gPut;

using test::DataFolderTest;

TEST(SessionNames, FileNameHasAtLeastTwoDigitsAndThePlatformAsItStands) {
    struct Case {
        int16_t iSession;
        std::string sPlatform, sSuffix, sName;
    } cases[] = {
        {5, "RED", "_D", "F/SESS05RED_D.txt"},    {5, "RED", "_B", "F/SESS05RED_B.txt"},
        {12, "RED", "_J", "F/SESS12RED_J.txt"},   {123, "RED", "_D", "F/SESS123RED_D.txt"},
        {5, "", "_D", "F/SESS05_D.txt"},          {7, "Platform A", "_T", "F/SESS07Platform A_T.txt"},
        {32767, "X", "_U", "F/SESS32767X_U.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gsSession_FileName(c.iSession, c.sPlatform, "F", c.sSuffix), c.sName) << c.sName;
}

// The files a session's work writes, and nothing else the data folder holds.
TEST(SessionNames, SessionFilesAreTheWorkingCopyTheOfficialsAndEachKindOfASessionsFile) {
    // Digits after the first two may belong to the platform: session 5 on platform 2A gives
    // SESS052A_D.txt. SESS0512345678_D.txt must pass too, although 0512345678 read as one number
    // would not fit 16 bits.
    for (const char* sName :
         {"CURRENT_D.txt", "Technical_Officials.txt", "SESS05RED_D.txt", "SESS05RED_B.txt", "SESS05RED_R.txt",
          "SESS05RED_J.txt", "SESS05RED_U.txt", "SESS05RED_T.txt", "SESS05_D.txt", "SESS123RED_D.txt",
          "SESS32767X_U.txt", "SESS052A_D.txt", "SESS07Platform A_T.txt", "SESS0512345678_D.txt"})
        EXPECT_TRUE(gbIs_Session_File_Name(sName)) << sName;
    for (const char* sName : {"TY_Admin.txt", "Colors_TYM.txt", "Dropped_Messages.txt", "TallyMaster.lock",
                              "TallyMaster.lock.rmlock", ".~CURRENT_D.txt.123.0.tmp", "SESS05RED_X.txt",
                              "SESS5RED_D.txt", "SESS00RED_D.txt", "SESSRED_D.txt", "SESS05RED_D.txt.bak",
                              "SESS05RED_D_damaged_20261214_100000.txt",
                              "CURRENT_D_damaged_20261214_100000.txt", "sess05RED_D.txt", "SESS05RED_d.txt"})
        EXPECT_FALSE(gbIs_Session_File_Name(sName)) << sName;
}

class SessionNameCheck : public DataFolderTest {};

TEST_F(SessionNameCheck, AcceptsOrdinaryNames) {
    std::string sWhy;
    // These sit just inside the limits: 40 characters pass where 41 are refused, one dot passes
    // where two in a row do not, and an empty platform is allowed.
    for (const std::string& sPlatform : {std::string("RED"), std::string(""), std::string("Platform A"),
                                         std::string("Pl\xE4tze"), std::string(40, 'x'), std::string("a.b")})
        EXPECT_TRUE(gbValid_Session_Name(5, sPlatform, sWhy)) << sPlatform << ": " << sWhy;
    EXPECT_TRUE(gbValid_Session_Name(1, "RED", sWhy));
    EXPECT_TRUE(gbValid_Session_Name(32767, "RED", sWhy));
}

TEST_F(SessionNameCheck, RefusesWhatCouldLeaveTheDataFolder) {
    struct Case {
        // A long, so that 32768 reaches the check as itself; in an int16_t it would turn into
        // -32768 and only repeat the negative case.
        long lSession;
        std::string sPlatform;
        std::string sWhy_Part;
    } cases[] = {
        {0, "RED", "session number"},
        {-3, "RED", "session number"},
        {32768, "RED", "session number"},
        {5, "../../etc", "\"/\""},
        {5, "..", "\"..\""},
        {5, "a..b", "\"..\""},
        {5, "a/b", "\"/\""},
        {5, "a\\b", "\"/\""},
        {5, "C:x", "\"/\""},
        {5, std::string("a\nb"), "control character"},
        {5, std::string("a\rb"), "control character"},
        {5, std::string("a\x01", 2), "control character"},
        {5, std::string("a\0b", 3), "control character"},
        {5, std::string("a\x7F"), "control character"},
        {5, std::string(41, 'x'), "longer than 40"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that a reason left by the case before cannot satisfy the search
        // below.
        std::string sWhy;
        EXPECT_FALSE(gbValid_Session_Name(c.lSession, c.sPlatform, sWhy)) << c.sPlatform;
        EXPECT_NE(sWhy.find(c.sWhy_Part), std::string::npos) << c.sPlatform << ": " << sWhy;
    }
}

TEST_F(SessionNameCheck, RefusesWithoutADataFolder) {
    gsData_Folder.clear();
    std::string sWhy;
    EXPECT_FALSE(gbValid_Session_Name(5, "RED", sWhy));
    EXPECT_EQ(sWhy, "No data folder is set.");
}

TEST_F(SessionNameCheck, RefusesAFileThatResolvesOutsideTheDataFolder) {
    fs::path outside = dir.parent_path() / (dir.filename().string() + "_outside.txt");
    test::gPut(outside, "x\r\n");
    // The link's own name is a proper one inside the folder; only following it shows that the file
    // lies elsewhere.
    fs::create_symlink(outside, file("SESS05RED_D.txt"));
    std::string sWhy;
    EXPECT_FALSE(gbValid_Session_Name(5, "RED", sWhy));
    EXPECT_NE(sWhy.find("does not lie inside the data folder"), std::string::npos) << sWhy;
    // The test never creates this file: a path need not exist yet to count as inside the folder.
    EXPECT_TRUE(gbPath_In_Data_Folder(file("SESS06RED_D.txt").string()));
    EXPECT_FALSE(gbPath_In_Data_Folder(outside.string()));
    fs::remove(outside);
}

} // namespace
} // namespace ty
