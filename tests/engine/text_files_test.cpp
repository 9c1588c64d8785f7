#include "engine/text_files.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "engine/text_utilities.h"
#include "support/other_file_kinds.h"

namespace ty {
namespace {

namespace fs = std::filesystem;

std::string mSlurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void mPut(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class TextFiles : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ty_text_files_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    // The temporary file a write of sPath makes, by its name in the folder.
    static std::string msTemporary_of(const fs::path& path, const std::string& sData) {
        std::vector<FileWrite> files(1);
        files[0].sPath = path.string();
        files[0].data = sData;
        std::string sTemporary;
        files[0].fTemporary_Made = [&sTemporary](const std::string& sName) { sTemporary = sName; };
        EXPECT_TRUE(gbWrite_Files_Here(files)) << files[0].error.sDescription;
        return sTemporary;
    }
    // Only the files a test put there: no temporary file may be left behind.
    std::vector<std::string> mFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(TextFiles, ReadsBothLineEndsAndKeepsTheBytes) {
    struct Case {
        std::string sBytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\r\ntwo\nthree", {"one", "two", "three"}},
        {"\r\n\r\nx\r\n", {"", "", "x"}},
        {"a\rb\r\n", {"a\rb"}}, // a lone CR is no line end
        {"M\xfcller:\xe9\xff\x80\r\n", {"M\xfcller:\xe9\xff\x80"}},
    };
    for (const Case& c : cases) {
        mPut(dir / "in.txt", c.sBytes);
        std::vector<std::string> lines{"stale"};
        EngineError error{};
        ASSERT_TRUE(gbRead_Text_Lines((dir / "in.txt").string(), lines, error)) << c.sBytes;
        EXPECT_EQ(lines, c.lines) << c.sBytes;
    }
}

TEST(TextLineScan, HandsOnWholeLinesAndStopsAtTheFirstDamage) {
    struct Case {
        std::string sBytes;
        bool bLF_Alone;
        std::vector<std::string> seen; // "line N=text" for each line handed on
        std::string sDamage;
    } cases[] = {
        {"", false, {}, ""},
        {"a\r\n\r\nb\r\n", false, {"line 1=a", "line 2=", "line 3=b"}, ""},
        {"a\r\nb", false, {"line 1=a"}, "line 2 has no line end"},
        {"a\r\nb\r", false, {"line 1=a"}, "line 2 holds a stray line break"},
        {"a\nb\r\n", false, {}, "line 1 holds a stray line break"},
        {"a\r\rb\r\n", false, {}, "line 1 holds a stray line break"},
        {"\n", false, {}, "line 1 holds a stray line break"},
        {"a\nb\r\n\n", true, {"line 1=a", "line 2=b", "line 3="}, ""},
        {"a\rb\n", true, {}, "line 1 holds a stray line break"},
        {"a\r\nstop\r\nc\r\n", false, {"line 1=a", "line 2=stop"}, "line 2 said stop"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        std::string sDamage = gsScan_Lines(
            c.sBytes,
            [&](const std::string& sWhere, const std::string& sLine) -> std::string {
                seen.push_back(sWhere + "=" + sLine);
                return sLine == "stop" ? sWhere + " said stop" : std::string();
            },
            c.bLF_Alone);
        EXPECT_EQ(sDamage, c.sDamage) << c.sBytes;
        EXPECT_EQ(seen, c.seen) << c.sBytes;
    }
}

// Control bytes are those below 0x20 and 0x7F; from 0x80 up the bytes are letters and signs of
// the 8-bit text (0x80 the euro sign, 0x9F Y with diaeresis, 0xA0 a no-break space).
TEST(TextControlBytes, AreTheLowOnesAndDeleteNeverTheEightBitText) {
    struct Case {
        std::string sText;
        std::string sByte;
    } cases[] = {
        {"", ""},
        {"M\xDCLLER J\xF6rg \x80\x81\x8D\x9F\xA0\xFF ~ :", ""},
        {std::string("a\0b", 3), "0x00"},
        {"Al\tpha", "0x09"},
        {"a\x1F\x01", "0x1F"},
        {"a\x7F", "0x7F"},
        {"\xE9t\xE9\r\n", "0x0D"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gsControl_Byte(c.sText), c.sByte) << c.sText;
}

TEST_F(TextFiles, ReadErrorsNameWhatIsMissing) {
    std::vector<std::string> lines{"stale"};
    EngineError error{};
    EXPECT_FALSE(gbRead_Text_Lines((dir / "missing.txt").string(), lines, error));
    EXPECT_EQ(error.iNumber, 53);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(gbRead_Text_Lines((dir / "no_folder" / "x.txt").string(), lines, error));
    EXPECT_EQ(error.iNumber, 76);
    EXPECT_FALSE(gbRead_Text_Lines(dir.string(), lines, error)); // a folder is no file
    EXPECT_NE(error.iNumber, 0);
}

// A FIFO or a link where a file of the data folder is expected is never opened nor followed:
// the read returns at once with the file's name and what it is, and nothing it leads to changes.
TEST_F(TextFiles, ReadsOnlyARegularFileAndOpensNothingElse) {
    const fs::path data = dir / "data", inside = data / "SESS06RED_D.txt", outside = dir / "outside.txt";
    fs::create_directories(data);
    mPut(inside, "inside\r\n");
    mPut(outside, "outside\r\n");
    for (test::OtherKind kind :
         {test::OtherKind::Fifo, test::OtherKind::Link_Inside, test::OtherKind::Link_Outside}) {
        SCOPED_TRACE(test::gsKind_Name(kind));
        const fs::path target = data / "TY_Admin.txt";
        ASSERT_TRUE(test::gbPut_Other_Kind(kind, target, inside, outside));
        std::string bytes = "stale";
        EngineError error{};
        bool bRead = true, bThere = false;
        {
            test::NoBlockGuard guard("gbRead_File_Bytes or gbFile_Exists on a FIFO or link");
            bThere = gbFile_Exists(target.string());
            bRead = gbRead_File_Bytes(target.string(), bytes, error);
        }
        EXPECT_TRUE(bThere); // there, so that the reader says why it is not read
        EXPECT_FALSE(bRead);
        EXPECT_EQ(bytes, "");
        EXPECT_EQ(error.iNumber, 75);
        EXPECT_EQ(error.sDescription, target.string() + " " + test::gsKind_Reason(kind));
        EXPECT_EQ(gsNot_Regular_File(target.string()), test::gsKind_Reason(kind));
        EXPECT_TRUE(test::gbIs_Kind(kind, target));
        EXPECT_EQ(mSlurp(inside), "inside\r\n");
        EXPECT_EQ(mSlurp(outside), "outside\r\n");
    }
    // A link leading nowhere is refused the same way, and a regular file or nothing is no refusal.
    const fs::path dangling = data / "Colors_TYM.txt";
    fs::create_symlink(dir / "nowhere.txt", dangling);
    EXPECT_EQ(gsNot_Regular_File(dangling.string()), "is a symbolic link");
    EXPECT_EQ(gsNot_Regular_File(inside.string()), "");
    EXPECT_EQ(gsNot_Regular_File((data / "missing.txt").string()), "");
}

// A save where a FIFO or a link stands replaces the entry itself with the new file; a link or a
// FIFO put at the name of the save's temporary file is never written through either.
TEST_F(TextFiles, ASaveReplacesALinkOrAFIFOAndNeverWritesThroughIt) {
    const fs::path data = dir / "data", inside = data / "SESS06RED_D.txt", outside = dir / "outside.txt";
    fs::create_directories(data);
    mPut(inside, "inside\r\n");
    mPut(outside, "outside\r\n");
    const fs::path target = data / "CURRENT_D.txt";
    for (test::OtherKind kind :
         {test::OtherKind::Fifo, test::OtherKind::Link_Inside, test::OtherKind::Link_Outside}) {
        SCOPED_TRACE(test::gsKind_Name(kind));
        // At the name the next write makes, one past the count of a write just made.
        const std::string sMade = msTemporary_of(dir / "probe.txt", "probe\r\n");
        fs::remove(dir / "probe.txt");
        const std::size_t iCount = sMade.find_last_of('.', sMade.size() - 5) + 1;
        const fs::path temporary = data / (".~CURRENT_D.txt." + std::to_string(::getpid()) + "." +
                                           std::to_string(std::stoul(sMade.substr(iCount)) + 1) + ".tmp");
        ASSERT_TRUE(test::gbPut_Other_Kind(kind, target, inside, outside));
        ASSERT_TRUE(test::gbPut_Other_Kind(kind, temporary, inside, outside));
        EngineError error{};
        bool bWritten = false;
        {
            test::NoBlockGuard guard("gbWrite_Text_Lines over a FIFO or link");
            bWritten = gbWrite_Text_Lines(target.string(), {"new"}, error);
        }
        ASSERT_TRUE(bWritten) << error.sDescription;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_EQ(mSlurp(target), "new\r\n");
        EXPECT_TRUE(test::gbIs_Kind(kind, temporary)); // taken by another: a free name was used
        EXPECT_EQ(mSlurp(inside), "inside\r\n");
        EXPECT_EQ(mSlurp(outside), "outside\r\n");
        fs::remove(temporary);
        EXPECT_EQ(mFiles(), (std::vector<std::string>{"data", "outside.txt"}));
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"CURRENT_D.txt", "SESS06RED_D.txt"}));
    }
}

// A temporary name is made once in the run: a rename of an old save that the kernel still holds
// (an old mount of a share) finds no newer save's file under its name, whatever was written or
// removed since.
TEST_F(TextFiles, ATemporaryNameIsNeverMadeTwice) {
    const fs::path target = dir / "CURRENT_D.txt";
    std::vector<std::string> made;
    for (int i = 0; i < 3; ++i) {
        made.push_back(msTemporary_of(target, "content " + std::to_string(i) + "\r\n"));
        fs::remove(target);
    }
    const std::string sHead = ".~CURRENT_D.txt." + std::to_string(::getpid()) + ".";
    for (const std::string& sName : made)
        EXPECT_EQ(sName.rfind(sHead, 0), 0u) << sName;
    std::vector<std::string> distinct = made;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(distinct.size(), made.size()) << testing::PrintToString(made);
    EXPECT_TRUE(mFiles().empty()) << testing::PrintToString(mFiles());
}

TEST_F(TextFiles, WritesCrLfLinesAndReplacesTheOldFile) {
    fs::path target = dir / "SESS03RED_D.txt";
    mPut(target, "old line that is rather longer than the new content\r\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EngineError error{};
    ASSERT_TRUE(gbWrite_Text_Lines(target.string(), {"3:RED:\xe9:", "", "last"}, error));
    EXPECT_EQ(mSlurp(target), "3:RED:\xe9:\r\n\r\nlast\r\n");
    EXPECT_EQ(mFiles(), std::vector<std::string>{"SESS03RED_D.txt"});
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    std::vector<std::string> lines;
    ASSERT_TRUE(gbRead_Text_Lines(target.string(), lines, error));
    EXPECT_EQ(lines, (std::vector<std::string>{"3:RED:\xe9:", "", "last"}));

    ASSERT_TRUE(gbWrite_Text_Lines(target.string(), {}, error));
    EXPECT_EQ(mSlurp(target), "");
}

// The file is saved from its rename on: the caller hears of it then, the new bytes in place and
// no temporary file left, and never of a write that failed.
TEST_F(TextFiles, TheRenamedCallComesWithTheNewFileInPlaceAndNeverForAFailedWrite) {
    const fs::path target = dir / "CURRENT_D.txt";
    mPut(target, "old\r\n");
    std::vector<std::string> seen;
    const auto renamed = [&] { seen.push_back(mSlurp(target) + std::to_string(mFiles().size()) + " files"); };
    EngineError error{};
    ASSERT_TRUE(gbWrite_Text_Lines(target.string(), {"new"}, error, renamed));
    fs::create_directories(dir / "target.txt" / "inside"); // a folder in the file's place
    EXPECT_FALSE(gbWrite_Text_Lines((dir / "target.txt").string(), {"a"}, error, renamed));
    EXPECT_EQ(seen, std::vector<std::string>{"new\r\n1 files"});
}

TEST_F(TextFiles, WritesIntoAMissingFolderFailWithPathNotFound) {
    EngineError error{};
    EXPECT_FALSE(gbWrite_Text_Lines((dir / "no_folder" / "x.txt").string(), {"a"}, error));
    EXPECT_EQ(error.iNumber, 76);
    EXPECT_EQ(error.sDescription, "Path not found");
}

TEST_F(TextFiles, FailedRenameLeavesNoTemporaryFile) {
    fs::create_directories(dir / "target.txt" / "inside"); // a folder in the file's place
    EngineError error{};
    EXPECT_FALSE(gbWrite_Text_Lines((dir / "target.txt").string(), {"a"}, error));
    EXPECT_NE(error.iNumber, 0);
    EXPECT_EQ(mFiles(), std::vector<std::string>{"target.txt"});
    EXPECT_TRUE(fs::is_directory(dir / "target.txt" / "inside"));
}

// A write in the data folder asks the station's check first; refused, it fails with the check's
// error before anything on disk changes. Writes elsewhere, a name beside the folder's sharing its
// beginning included, are not asked about.
TEST_F(TextFiles, AWriteInTheDataFolderAsksTheCheckFirst) {
    const fs::path data = dir / "Ax_TY";
    fs::create_directories(data / "sub");
    mPut(data / "CURRENT_D.txt", "old\r\n");
    const std::string sSaved_Folder = gsData_Folder;
    gsData_Folder = data.string();
    std::vector<std::string> asked;
    bool bAllow = false;
    const DataFolderWriteCheck previous =
        std::exchange(gData_Folder_Room().bMay_Write, [&](EngineError& error) {
            asked.push_back("asked");
            if (!bAllow)
                error = {70, "Permission denied"};
            return bAllow;
        });
    EngineError error{};
    EXPECT_FALSE(gbWrite_Text_Lines((data / "CURRENT_D.txt").string(), {"new"}, error));
    EXPECT_EQ(error.iNumber, 70);
    EXPECT_EQ(mSlurp(data / "CURRENT_D.txt"), "old\r\n");
    EXPECT_FALSE(gbWrite_Text_Lines((data / "sub" / "x.txt").string(), {"new"}, error));
    EXPECT_EQ(asked.size(), 2u);
    for (const fs::path& p : {dir / "Ax_TY_other.txt", dir / "outside.txt"}) {
        EXPECT_TRUE(gbWrite_Text_Lines(p.string(), {"new"}, error)) << p;
    }
    EXPECT_EQ(asked.size(), 2u);
    bAllow = true;
    EXPECT_TRUE(gbWrite_Text_Lines((data / "CURRENT_D.txt").string(), {"new"}, error));
    EXPECT_EQ(mSlurp(data / "CURRENT_D.txt"), "new\r\n");
    EXPECT_EQ(asked.size(), 3u);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CURRENT_D.txt", "sub"}));
    EXPECT_TRUE(fs::is_empty(data / "sub"));
    gData_Folder_Room().bMay_Write = previous;
    gsData_Folder = sSaved_Folder;
}

// Runs the write in a child process, so the test can take away rights or room that the test
// process itself must keep; returns the error number of the failed write (0: it succeeded).
template <class Prepare> int mWrite_in_Child(const fs::path& target, Prepare prepare) {
    pid_t pid = ::fork();
    if (pid == 0) {
        prepare();
        EngineError error{};
        bool bOk = gbWrite_Text_Lines(target.string(), {"new content", "more"}, error);
        ::_exit(bOk ? 0 : (error.iNumber > 0 && error.iNumber < 200 ? error.iNumber : 200));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(TextFiles, UnwritableFolderLeavesTheOldFileAlone) {
    fs::path target = dir / "TY_Admin.txt";
    mPut(target, "TASK:0\r\n");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    int iNumber = mWrite_in_Child(target, [] {
        // Rights are not checked for the super-user; write as an ordinary user instead. Where
        // that is not possible (a namespace with one user), deny the room to write instead.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    EXPECT_TRUE(iNumber == 75 || iNumber == 61) << iNumber;
    EXPECT_EQ(mSlurp(target), "TASK:0\r\n");
    EXPECT_EQ(mFiles(), std::vector<std::string>{"TY_Admin.txt"});
}

TEST_F(TextFiles, FailedWriteRemovesItsTemporaryFile) {
    fs::path target = dir / "CURRENT_D.txt";
    mPut(target, "old\r\n");
    int iNumber = mWrite_in_Child(target, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4, 4}; // room for four bytes: the write fails half-way
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(iNumber, 61);
    EXPECT_EQ(mSlurp(target), "old\r\n");
    EXPECT_EQ(mFiles(), std::vector<std::string>{"CURRENT_D.txt"});
}

// A save killed half-way: the child may write only a few bytes and dies of SIGXFSZ inside the
// write, as a power cut or a kill would leave it. Returns the child's process number.
pid_t mKill_Save_Half_Way(const fs::path& target) {
    pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{4, 4};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        EngineError error{};
        gbWrite_Text_Lines(target.string(), {"a line longer than four bytes"}, error);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    return pid;
}

TEST_F(TextFiles, TemporaryFilesOfKilledSavesAreRemovedAndNothingElse) {
    fs::path target = dir / "CURRENT_D.txt";
    mPut(target, "old\r\n");
    const pid_t killed = mKill_Save_Half_Way(target);
    // Its count goes on from this process's, whose copy it was.
    std::string sLeft;
    for (const std::string& sName : mFiles())
        if (sName.rfind(".~CURRENT_D.txt." + std::to_string(killed) + ".", 0) == 0)
            sLeft = sName;
    ASSERT_TRUE(fs::exists(dir / sLeft)) << testing::PrintToString(mFiles());
    EXPECT_EQ(mSlurp(target), "old\r\n");

    // An earlier run of the program with this process number, and names that only look alike.
    const std::string sOwn = ".~Colors_TYM.txt." + std::to_string(::getpid()) + ".3.tmp";
    const std::string sLive = ".~TY_Admin.txt." + std::to_string(::getppid()) + ".0.tmp"; // still saving
    mPut(dir / sOwn, "x");
    mPut(dir / sLive, "x");
    const std::vector<std::string> kept = {".~.tmp",        ".~x.txt.12a.0.tmp", ".~x.txt.0.0.tmp",
                                           ".~x.txt.5.tmp", "~x.txt.5.0.tmp",    ".~x.txt.5.0.tmp.bak",
                                           "notes.tmp",     "SESS05RED_D.txt"};
    for (const std::string& sName : kept)
        mPut(dir / sName, "keep");
    fs::create_directory(dir / ".~y.txt.999999.0.tmp");

    std::vector<std::string> removed = {sOwn, sLeft};
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(gRemove_Stale_Temporary_Files(dir.string()), removed);
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {sLive, ".~y.txt.999999.0.tmp", "CURRENT_D.txt"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(mFiles(), expected);
    EXPECT_TRUE(gRemove_Stale_Temporary_Files((dir / "missing").string()).empty());

    // The caller holds the folder's lock: the process a name gives may run, as another program whose
    // number it was given again, yet none but the caller writes here.
    EXPECT_EQ(gRemove_Stale_Temporary_Files(dir.string(), true), std::vector<std::string>{sLive});
    std::erase(expected, sLive);
    EXPECT_EQ(mFiles(), expected);
}

} // namespace
} // namespace ty
