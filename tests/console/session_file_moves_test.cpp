// Moving a session's files between the data folder and the Director's folder: names read back
// from list items and file names, the files moved in order, and every refusal and failure
// leaving the files where they were.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "console/session_file_moves.h"
#include "engine/engine_state.h"
#include "engine/saved_contents.h"
#include "engine/text_files.h"
#include "support/failing_system_calls.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ty {
namespace {

namespace fs = std::filesystem;

class SessionFileMoves : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sData = dir.path().toStdString() + "/data";
        sDirector = dir.path().toStdString() + "/director";
        fs::create_directory(sData);
        fs::create_directory(sDirector);
        gsData_Folder = sData;
        giSession_Number = 0;
        gsSession_Platform.clear();
    }
    void TearDown() override {
        gsData_Folder.clear();
        giSession_Number = 0;
        gsSession_Platform.clear();
    }
    static void mWrite(const std::string& sPath, const std::string& sText) {
        std::ofstream(sPath, std::ios::binary) << sText;
    }
    static std::string mRead(const std::string& sPath) {
        std::ifstream in(sPath, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static std::vector<std::string> mNames(const std::string& sFolder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(sFolder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    QTemporaryDir dir;
    std::string sData;
    std::string sDirector;
};

TEST(SessionItemText, ParsesNumberAndPlatformBack) {
    struct Case {
        const char* sText;
        int16_t iSession;
        const char* sPlatform;
    };
    for (const Case& c :
         {Case{"5 RED", 5, "RED"}, Case{"  12  A B  ", 12, "A B"}, Case{"007B", 7, "B"},
          Case{"1RED", 1, "RED"}, Case{"RED", 0, "RED"}, Case{"", 0, ""}, Case{"32767 Z", 32767, "Z"}}) {
        int16_t iSession = -1;
        std::string sPlatform = "x";
        gParse_Session_Platform(c.sText, iSession, sPlatform);
        EXPECT_EQ(iSession, c.iSession) << c.sText;
        EXPECT_EQ(sPlatform, c.sPlatform) << c.sText;
    }
    EXPECT_EQ(gsSession_Item_Text(5, "RED"), "5 RED");
    EXPECT_EQ(gsSession_Item_Text(12, ""), "12 ");
}

TEST(SessionItemText, ANumberBeyondSixteenBitsOverflows) {
    int16_t iSession = 0;
    std::string sPlatform;
    try {
        gParse_Session_Platform("99999 X", iSession, sPlatform);
        FAIL() << "no overflow";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.iNumber, 6);
    }
}

TEST_F(SessionFileMoves, OnlyAthleteFilesOfTheExactFormAreSessions) {
    struct Case {
        const char* sName;
        bool bSession;
        int16_t iSession;
        const char* sPlatform;
    };
    for (const Case& c : {
             Case{"SESS05RED_D.txt", true, 5, "RED"},
             Case{"SESS123A_D.txt", true, 123, "A"},
             Case{"SESS05_D.txt", true, 5, ""},
             Case{"SESS5RED_D.txt", false, 0, ""},   // not the name session 5 has
             Case{"SESS005RED_D.txt", false, 0, ""}, // nor this
             Case{"SESS05 RED_D.txt", false, 0, ""}, // the blank is lost on the way back
             Case{"SESS05RED_d.txt", false, 0, ""},  // lower-case suffix
             Case{"SESS05RED_B.txt", false, 0, ""},
             Case{"sess05RED_D.txt", false, 0, ""},
             Case{"SESS00RED_D.txt", false, 0, ""}, // session 0
             Case{"SESSRED_D.txt", false, 0, ""},
             Case{"SESS05a\\b_D.txt", false, 0, ""},
             Case{"SESS05a..b_D.txt", false, 0, ""},
             Case{"SESS05a:b_D.txt", false, 0, ""},
             Case{"SESS05RED_D.txt.bak", false, 0, ""},
             Case{"SESS99999A_D.txt", false, 0, ""},
             Case{"CURRENT_D.txt", false, 0, ""},
         }) {
        int16_t iSession = -1;
        std::string sPlatform = "x";
        EXPECT_EQ(gbSession_Athlete_File_Name(c.sName, iSession, sPlatform), c.bSession) << c.sName;
        EXPECT_EQ(iSession, c.iSession) << c.sName;
        EXPECT_EQ(sPlatform, c.sPlatform) << c.sName;
    }
}

TEST_F(SessionFileMoves, EverySessionFileMovesAndTheOfficialsAreCopied) {
    const std::string sBytes = "1:RED:3:\xE9l\xE8ve:\r\n2:RED:4:x:\r\n";
    for (const char* s : {"_D", "_B", "_R", "_J", "_U", "_T"})
        mWrite(sDirector + "/SESS05RED" + s + ".txt", sBytes + s);
    mWrite(sDirector + "/Technical_Officials.txt", "officials\r\n");
    mWrite(sDirector + "/SESS06RED_D.txt", "other session");
    mWrite(sData + "/SESS05RED_D.txt", "old copy");
    mWrite(sData + "/Technical_Officials.txt", "old officials");

    SessionMoveReport report;
    ASSERT_TRUE(gbMove_Session_Files(5, "RED", sDirector, sData, report)) << report.error.sDescription;
    EXPECT_EQ(report.sMoved, (std::vector<std::string>{
                                 "SESS05RED_D.txt", "SESS05RED_B.txt", "SESS05RED_R.txt", "SESS05RED_J.txt",
                                 "SESS05RED_U.txt", "Technical_Officials.txt", "SESS05RED_T.txt"}));
    EXPECT_FALSE(report.bOfficials_Kept);
    for (const char* s : {"_D", "_B", "_R", "_J", "_U", "_T"})
        EXPECT_EQ(mRead(sData + "/SESS05RED" + s + ".txt"), sBytes + s) << s;
    EXPECT_EQ(mRead(sData + "/Technical_Officials.txt"), "officials\r\n");
    EXPECT_EQ(mNames(sDirector), (std::vector<std::string>{"SESS06RED_D.txt", "Technical_Officials.txt"}));
    // No temporary file is left in the target.
    EXPECT_EQ(mNames(sData).size(), 7u);
}

TEST_F(SessionFileMoves, MissingFilesAreSkippedAndTheMoveGoesBothWays) {
    mWrite(sData + "/SESS03A_D.txt", "athletes");
    mWrite(sData + "/SESS03A_J.txt", "roster");
    SessionMoveReport report;
    ASSERT_TRUE(gbMove_Session_Files(3, "A", sData, sDirector, report));
    EXPECT_EQ(report.sMoved, (std::vector<std::string>{"SESS03A_D.txt", "SESS03A_J.txt"}));
    EXPECT_EQ(mNames(sDirector), (std::vector<std::string>{"SESS03A_D.txt", "SESS03A_J.txt"}));
    EXPECT_TRUE(mNames(sData).empty());

    // A session of which no file exists moves nothing and is no failure.
    ASSERT_TRUE(gbMove_Session_Files(9, "Z", sDirector, sData, report));
    EXPECT_TRUE(report.sMoved.empty());
}

TEST_F(SessionFileMoves, TheOpenSessionIsNeverMovedNorOverwritten) {
    giSession_Number = 5;
    gsSession_Platform = "RED";
    mWrite(sDirector + "/SESS05RED_D.txt", "director's");
    mWrite(sData + "/SESS05RED_D.txt", "open session");
    SessionMoveReport report;
    EXPECT_FALSE(gbMove_Session_Files(5, "RED", sDirector, sData, report));
    EXPECT_NE(report.error.sDescription.find("is open"), std::string::npos);
    EXPECT_FALSE(gbMove_Session_Files(5, "RED", sData, sDirector, report));
    EXPECT_EQ(mRead(sData + "/SESS05RED_D.txt"), "open session");
    EXPECT_EQ(mRead(sDirector + "/SESS05RED_D.txt"), "director's");
}

TEST_F(SessionFileMoves, WhileASessionIsOpenTheDataFoldersOfficialsStay) {
    giSession_Number = 1;
    gsSession_Platform = "A";
    mWrite(sDirector + "/SESS05RED_D.txt", "athletes");
    mWrite(sDirector + "/Technical_Officials.txt", "director's officials");
    mWrite(sData + "/Technical_Officials.txt", "open session's officials");
    SessionMoveReport report;
    ASSERT_TRUE(gbMove_Session_Files(5, "RED", sDirector, sData, report));
    EXPECT_TRUE(report.bOfficials_Kept);
    EXPECT_EQ(report.sMoved, std::vector<std::string>{"SESS05RED_D.txt"});
    EXPECT_EQ(mRead(sData + "/Technical_Officials.txt"), "open session's officials");
    EXPECT_EQ(mRead(sDirector + "/Technical_Officials.txt"), "director's officials");

    // Out of the data folder the officials go with the session as always.
    ASSERT_TRUE(gbMove_Session_Files(5, "RED", sData, sDirector, report));
    EXPECT_FALSE(report.bOfficials_Kept);
    EXPECT_EQ(mRead(sDirector + "/Technical_Officials.txt"), "open session's officials");
}

// A file stored into the data folder by a move is noted with what it must hold from now on, as a save's
// is: should an older call of a mount the folder was taken again from answer late, the file is made
// so again (not removed, as a move out of the folder had noted it, nor given older bytes). A store that
// fails leaves the note as it was: the file stays as it was.
TEST_F(SessionFileMoves, AFileStoredIntoTheDataFolderIsNotedWithWhatItMustHold) {
    gsData_Folder_Path = sData;
    const std::string sStored = sData + "/SESS05RED_D.txt";
    mWrite(sStored, "athletes\r\n");
    SessionMoveReport report;
    ASSERT_TRUE(gbMove_Session_Files(5, "RED", sData, sDirector, report)) << report.error.sDescription;
    std::optional<std::string> data;
    ASSERT_TRUE(gbMust_Hold(sStored, data));
    EXPECT_FALSE(data) << "a file moved out of the data folder must hold " << *data;

    mWrite(sDirector + "/SESS05RED_D.txt", "athletes, back\r\n");
    ASSERT_TRUE(gbMove_Session_Files(5, "RED", sDirector, sData, report)) << report.error.sDescription;
    ASSERT_TRUE(gbMust_Hold(sStored, data));
    ASSERT_TRUE(data) << "a file stored into the data folder must hold nothing";
    EXPECT_EQ(*data, "athletes, back\r\n");

    // A store that fails: a folder stands at the target's name.
    const std::string sRefused = sData + "/SESS06RED_D.txt";
    fs::create_directories(sRefused + "/inside");
    mWrite(sDirector + "/SESS06RED_D.txt", "not stored\r\n");
    EXPECT_FALSE(gbMove_Session_Files(6, "RED", sDirector, sData, report));
    EXPECT_FALSE(gbMust_Hold(sRefused, data)) << "a store that failed noted " << data.value_or("nothing");
    gsData_Folder_Path.clear();
}

TEST_F(SessionFileMoves, AFolderMovedOntoItselfLosesNothing) {
    mWrite(sData + "/SESS05RED_D.txt", "athletes");
    fs::create_directory_symlink(sData, dir.path().toStdString() + "/alias");
    SessionMoveReport report;
    for (const std::string& sOther : {sData, sData + "/.", dir.path().toStdString() + "/alias"}) {
        EXPECT_FALSE(gbMove_Session_Files(5, "RED", sOther, sData, report)) << sOther;
        EXPECT_EQ(report.error.iNumber, 75);
        EXPECT_EQ(mRead(sData + "/SESS05RED_D.txt"), "athletes");
    }
}

TEST_F(SessionFileMoves, NamesThatCouldLeaveTheFolderAreRefused) {
    mWrite(dir.path().toStdString() + "/SESS05_D.txt", "outside");
    fs::create_directory(sDirector + "/sub");
    mWrite(sDirector + "/sub/x_D.txt", "inside a subfolder");
    SessionMoveReport report;
    for (const char* sPlatform : {"/../../x", "..", "sub/x", "a\\b", "a:b", "\x01"}) {
        EXPECT_FALSE(gbMove_Session_Files(5, sPlatform, sDirector, sData, report)) << sPlatform;
        EXPECT_EQ(report.error.iNumber, 52) << sPlatform;
    }
    EXPECT_FALSE(gbMove_Session_Files(0, "A", sDirector, sData, report));
    EXPECT_TRUE(mNames(sData).empty());
    EXPECT_EQ(mRead(sDirector + "/sub/x_D.txt"), "inside a subfolder");
}

TEST_F(SessionFileMoves, ALinkIsNotFollowedOutOfTheFolder) {
    const std::string sSecret = dir.path().toStdString() + "/secret.txt";
    mWrite(sSecret, "not a session");
    fs::create_symlink(sSecret, sDirector + "/SESS05RED_D.txt");
    SessionMoveReport report;
    EXPECT_FALSE(gbMove_Session_Files(5, "RED", sDirector, sData, report));
    EXPECT_NE(report.error.sDescription.find("not a plain file"), std::string::npos);
    EXPECT_TRUE(mNames(sData).empty());
    EXPECT_TRUE(fs::is_symlink(sDirector + "/SESS05RED_D.txt"));
    EXPECT_EQ(mRead(sSecret), "not a session");

    // Nor is a link in the data folder under the session's name written through or replaced.
    fs::remove(sDirector + "/SESS05RED_D.txt");
    mWrite(sDirector + "/SESS05RED_D.txt", "athletes");
    fs::create_symlink(sSecret, sData + "/SESS05RED_D.txt");
    EXPECT_FALSE(gbMove_Session_Files(5, "RED", sDirector, sData, report));
    EXPECT_TRUE(fs::is_symlink(sData + "/SESS05RED_D.txt"));
    EXPECT_EQ(mRead(sSecret), "not a session");
    EXPECT_EQ(mRead(sDirector + "/SESS05RED_D.txt"), "athletes");
}

TEST_F(SessionFileMoves, AFailedCopyStopsTheMoveAndKeepsTheRestAtTheOrigin) {
    for (const char* s : {"_D", "_B", "_R"})
        mWrite(sDirector + "/SESS05RED" + s + ".txt", s);
    // Nothing can be renamed over a folder of the "_B" file's name.
    fs::create_directory(sData + "/SESS05RED_B.txt");
    SessionMoveReport report;
    EXPECT_FALSE(gbMove_Session_Files(5, "RED", sDirector, sData, report));
    EXPECT_EQ(report.sMoved, std::vector<std::string>{"SESS05RED_D.txt"});
    EXPECT_NE(report.error.sDescription.find("SESS05RED_B.txt"), std::string::npos);
    EXPECT_EQ(mRead(sData + "/SESS05RED_D.txt"), "_D");
    EXPECT_EQ(mNames(sDirector), (std::vector<std::string>{"SESS05RED_B.txt", "SESS05RED_R.txt"}));
    EXPECT_EQ(mRead(sDirector + "/SESS05RED_B.txt"), "_B");
    // No temporary file is left behind.
    EXPECT_EQ(mNames(sData), (std::vector<std::string>{"SESS05RED_B.txt", "SESS05RED_D.txt"}));
}

// The copy goes through the program's one atomic write (its watcher sees it): one that runs out of
// room half-way fails as a full disk, names the file, leaves the session whole at its origin and
// nothing at the target.
TEST_F(SessionFileMoves, ACopyThatRunsOutOfRoomLeavesTheSessionAtItsOrigin) {
    const std::string sAthletes = "a session longer than the four bytes there is room for\r\n";
    mWrite(sDirector + "/SESS05RED_D.txt", sAthletes);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{4, old.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::vector<std::string> written;
    gSet_Text_File_Write_Watcher([&](const std::string& sPath) { written.push_back(sPath); });
    SessionMoveReport report;
    const bool bMoved = gbMove_Session_Files(5, "RED", sDirector, sData, report);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    gSet_Text_File_Write_Watcher({});

    EXPECT_EQ(written, std::vector<std::string>{sData + "/SESS05RED_D.txt"});
    EXPECT_FALSE(bMoved);
    EXPECT_EQ(report.error.iNumber, 61);
    EXPECT_NE(report.error.sDescription.find(sData + "/SESS05RED_D.txt"), std::string::npos);
    EXPECT_TRUE(report.sMoved.empty());
    EXPECT_EQ(mRead(sDirector + "/SESS05RED_D.txt"), sAthletes);
    EXPECT_TRUE(mNames(sData).empty());
}

// The data folder is reached through the descriptor its lock is held by. Should its path come to
// lead to another folder in the middle of a move (renamed away, another program's folder made
// there), the session's files still go into, and come out of, the folder held: the other folder's
// files of the same names are neither replaced nor removed.
TEST_F(SessionFileMoves, TheHeldDataFolderKeepsTheMoveWhenItsPathComesToLeadElsewhere) {
    const int fd = ::open(sData.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    gsData_Folder = "/proc/self/fd/" + std::to_string(fd);
    const char* const kSuffixes[] = {"_D", "_B"};
    for (const char* s : kSuffixes)
        mWrite(sDirector + "/SESS05RED" + s + ".txt", std::string("delivered ") + s);
    // At the move's first write, the folder at sPath is renamed to sAway and another is made there.
    std::string sPath, sAway;
    bool bSwapped = false;
    gSet_Text_File_Write_Watcher([&](const std::string&) {
        if (bSwapped)
            return;
        bSwapped = true;
        fs::rename(sPath, sAway);
        fs::create_directory(sPath);
        for (const char* s : kSuffixes)
            mWrite(sPath + "/SESS05RED" + s + ".txt", "another program's");
    });
    SessionMoveReport report;

    sPath = sData, sAway = sData + ".moved";
    EXPECT_TRUE(gbMove_Session_Files(5, "RED", sDirector, gsData_Folder, report))
        << report.error.sDescription;
    for (const char* s : kSuffixes) {
        EXPECT_EQ(mRead(sAway + "/SESS05RED" + s + ".txt"), std::string("delivered ") + s) << s;
        EXPECT_EQ(mRead(sData + "/SESS05RED" + s + ".txt"), "another program's") << s;
    }

    bSwapped = false;
    sPath = sData + ".moved", sAway = sData + ".moved again";
    EXPECT_TRUE(gbMove_Session_Files(5, "RED", gsData_Folder, sDirector, report))
        << report.error.sDescription;
    gSet_Text_File_Write_Watcher({});
    ::close(fd);
    for (const char* s : kSuffixes) {
        EXPECT_EQ(mRead(sDirector + "/SESS05RED" + s + ".txt"), std::string("delivered ") + s) << s;
        EXPECT_EQ(mRead(sPath + "/SESS05RED" + s + ".txt"), "another program's") << s;
    }
    EXPECT_TRUE(mNames(sAway).empty());
}

TEST_F(SessionFileMoves, AMissingFolderMovesNothing) {
    mWrite(sData + "/SESS05RED_D.txt", "athletes");
    SessionMoveReport report;
    EXPECT_FALSE(gbMove_Session_Files(5, "RED", sData, sDirector + "/gone", report));
    EXPECT_EQ(report.error.iNumber, 76);
    EXPECT_EQ(mRead(sData + "/SESS05RED_D.txt"), "athletes");
}

// The data folder's disk or share fails or goes while a session is moved out of it: its files
// cannot be read. The move stops with error 57 for a disk that failed, and with error 68 for one
// gone or not answering, naming the file with the system's own words; nothing is moved.
class SessionFileMovesFromADiskThatFails : public SessionFileMoves,
                                           public ::testing::WithParamInterface<test::DeviceError> {};

TEST_P(SessionFileMovesFromADiskThatFails, StopsAndTellsTheDiskOrShare) {
    const test::DeviceError& e = GetParam();
    mWrite(sData + "/SESS05RED_D.txt", "athletes");
    mWrite(sData + "/SESS05RED_B.txt", "companions");
    SessionMoveReport report;
    bool bMoved = true;
    std::string sWhy;
    if (!test::gbRun_With_Failing_Calls(
            {{SYS_read}}, e.iErrno,
            [&] { bMoved = gbMove_Session_Files(5, "RED", sData, sDirector, report); }, sWhy))
        GTEST_SKIP() << sWhy;
    EXPECT_FALSE(bMoved);
    const std::string sFile = sData + "/SESS05RED_D.txt";
    if (e.iErrno == EIO) {
        EXPECT_EQ(report.error.iNumber, 57);
        EXPECT_EQ(report.error.sDescription, "Device I/O error: " + sFile);
    } else {
        EXPECT_EQ(report.error.iNumber, 68);
        EXPECT_EQ(report.error.sDescription,
                  "Device unavailable: " + sFile + " (" + std::string(std::strerror(e.iErrno)) + ")");
    }
    EXPECT_TRUE(report.sMoved.empty());
    EXPECT_EQ(mNames(sData), (std::vector<std::string>{"SESS05RED_B.txt", "SESS05RED_D.txt"}));
    EXPECT_TRUE(mNames(sDirector).empty());
}

INSTANTIATE_TEST_SUITE_P(EveryError, SessionFileMovesFromADiskThatFails,
                         ::testing::ValuesIn(test::kDevice_Errors), test::gsDevice_Error_Name);

} // namespace
} // namespace ty
