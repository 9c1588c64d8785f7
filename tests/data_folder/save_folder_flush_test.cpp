// A save of a session file replaces it by a rename, and the rename survives a power cut only once
// the folder is flushed: the files of one change are written, each flushed on its own before its
// rename, and the folder is flushed once after their renames, before the next save of any of them
// begins. On a share each file is written, flushed and renamed in its turn, with its newest content
// by then; on a disk of the computer's own every file of the change is flushed first and their
// renames come together, in order. Seen on a share from the file system itself, a FUSE file system of
// the test's own that notes its calls in the order they reach it, as a share's driver gets them; on a
// disk of the computer's own from the writer's flush and rename.
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "competition/held_file_system.h"
#include "data_folder/data_folder_lock.h"
#include "engine/data_folder_checks.h"
#include "engine/data_folder_fixture.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"
#include "engine/text_files.h"
#include "platform/stop_requests.h"
#include "shell/shell_fixture.h"
#include "support/data_folder_wait.h"
#include "support/file_system_wait.h"

namespace ty {
namespace {

namespace fs = std::filesystem;
using competition::FileSystemCall;
using competition::HeldFileSystem;

std::string msName_of(const std::string& sPath) {
    return sPath.substr(sPath.find_last_of('/') + 1);
}

std::string msFolder_of(const std::string& sPath) {
    const std::size_t slash = sPath.find_last_of('/');
    return slash == 0 ? "/" : sPath.substr(0, slash);
}

// A save of the file named sName begins: its temporary file is made beside it.
bool mbSave_Begins(const FileSystemCall& call, const std::string& sName) {
    return call.sOp == "create" && msName_of(call.sPath).rfind(".~" + sName + ".", 0) == 0;
}

// A file or folder as a call names it: a temporary file by the file it stands for (".~CURRENT_D.txt").
std::string msShort(const std::string& sPath) {
    std::string sName = msName_of(sPath);
    if (sName.rfind(".~", 0) == 0)
        sName = sName.substr(0, sName.find(".txt") + 4);
    return sName;
}

std::string msCalls(const std::vector<FileSystemCall>& calls) {
    std::string s;
    for (const FileSystemCall& call : calls)
        s += "\n    " + call.sOp + " " + call.sPath;
    return s;
}

class SaveOnAFileSystem : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        gInitialize_Global_Variables();
        gInitialize_Session();
        fs::create_directories(msBacking() + "/Ax_TY");
        fs::create_directories(msMount_Point());
        mFiles = std::make_unique<HeldFileSystem>(msBacking(), msMount_Point());
        ASSERT_TRUE(mFiles->gbMounted()) << "the file system cannot be made here: " << mFiles->gsWhy();
        qputenv("TYFOLDER", QByteArray::fromStdString(msMount_Point()));
        ASSERT_TRUE(gbTake_Data_Folder());
    }
    void TearDown() override {
        gRelease_Data_Folder();
        if (mFiles) {
            EXPECT_TRUE(test::gWait_For_File_Systems_At({msMount_Point()}));
        }
        ShellTest::TearDown();
        mFiles.reset();
    }

    std::string msBacking() const { return gsFolder() + "/backing"; }
    std::string msMount_Point() const { return gsFolder() + "/mounted"; }

    std::unique_ptr<HeldFileSystem> mFiles;
};

TEST_F(SaveOnAFileSystem, FlushesTheFolderOnceAfterTheRenamesOfEachChangeBeforeTheirNextSave) {
    AthleteRecord a = test::gAthlete(7, "RED", 1, "ALPHA");
    giSession_Number = 7;
    gsSession_Platform = "RED";
    const std::size_t nBefore = mFiles->gCalls_Made().size();

    // Two changes of the open group, each saved whole before the next: every file saved twice.
    std::vector<std::string> expected;
    for (const char* sGiven : {"Given", "Other"}) {
        a.sGiven_Name = sGiven;
        gCURRENT.assign(1, a);
        gWrite_Current_and_Session(false);
        ASSERT_TRUE(test::gWait_For_Data_Folder());
        expected.insert(expected.end(), {"CURRENT_D.txt", "SESS07RED_D.txt"});
    }
    EXPECT_TRUE(fake.errors.empty()) << fake.errors[0];

    const std::vector<FileSystemCall> all = mFiles->gCalls_Made();
    const std::vector<FileSystemCall> calls(all.begin() + static_cast<std::ptrdiff_t>(nBefore), all.end());
    std::vector<std::string> renamed, unflushed;
    int nFolder_Flushes = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        nFolder_Flushes += calls[i].sOp == "fsyncdir" ? 1 : 0;
        if (calls[i].sOp != "rename")
            continue;
        renamed.push_back(msName_of(calls[i].sPath));
        // A flush before the rename leaves the rename itself to the disk's cache: the file's next
        // save would begin with its last one not kept.
        bool bFlushed = false;
        for (std::size_t j = i + 1; j < calls.size() && !bFlushed; ++j) {
            if (mbSave_Begins(calls[j], renamed.back()))
                break;
            bFlushed = calls[j].sOp == "fsyncdir" && calls[j].sPath == msFolder_of(calls[i].sPath);
        }
        if (!bFlushed)
            unflushed.push_back(calls[i].sPath);
    }
    EXPECT_EQ(renamed, expected) << "the calls made:" << msCalls(calls);
    EXPECT_TRUE(unflushed.empty()) << "the renames not followed by the flush of their folder before the "
                                      "file's next save: "
                                   << ::testing::PrintToString(unflushed)
                                   << "; the calls made:" << msCalls(calls);
    // Each change's two files are written as one: their folder flushed once, not once a file.
    EXPECT_EQ(nFolder_Flushes, 2) << "the calls made:" << msCalls(calls);
}

// On a share each file of a change is written, flushed on its own and renamed before the next one
// is begun, so that it is written with its newest content by its turn; the folder is flushed once,
// after both renames.
TEST_F(SaveOnAFileSystem, OnAShareEachFileIsFlushedAndRenamedInItsTurn) {
    AthleteRecord a = test::gAthlete(7, "RED", 1, "ALPHA");
    giSession_Number = 7;
    gsSession_Platform = "RED";
    gCURRENT.assign(1, a);
    const std::size_t nBefore = mFiles->gCalls_Made().size();
    gWrite_Current_and_Session(false);
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_TRUE(fake.errors.empty()) << fake.errors[0];

    const std::vector<FileSystemCall> all = mFiles->gCalls_Made();
    std::vector<std::string> made;
    for (auto it = all.begin() + static_cast<std::ptrdiff_t>(nBefore); it != all.end(); ++it)
        if (it->sOp == "create" || it->sOp == "fsync" || it->sOp == "rename" || it->sOp == "fsyncdir")
            made.push_back(it->sOp + " " + msShort(it->sPath));
    const std::vector<std::string> expected{"create .~CURRENT_D.txt",  "fsync .~CURRENT_D.txt",
                                            "rename CURRENT_D.txt",    "create .~SESS07RED_D.txt",
                                            "fsync .~SESS07RED_D.txt", "rename SESS07RED_D.txt",
                                            "fsyncdir Ax_TY"};
    EXPECT_EQ(made, expected) << "the calls made:" << msCalls(all);
}

// A stop that comes two seconds into a save the share holds: the stop's wait moves on only while the
// share may still count as answering, so it ends by its own time (3.5 s), the call then having waited
// the silence; never a whole silence counted from the stop. Seen in the stop's deadline, which its
// waits move on and which no later wait brings nearer.
TEST_F(SaveOnAFileSystem, AStopTwoSecondsIntoAHangWaitsNoLongerThanItsOwnTime) {
    using namespace std::chrono_literals;
    giSession_Number = 7;
    gsSession_Platform = "RED";
    gCURRENT.assign(1, test::gAthlete(7, "RED", 1, "ALPHA"));
    mFiles->gHold(".~CURRENT_D.txt.");
    gWrite_Current_and_Session(false);
    ASSERT_TRUE(mFiles->gbWait_Held(30s)) << "the working copy's write did not reach the share";
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + 2s);
    const auto ms_now = [] {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    const std::int64_t iBefore = ms_now();
    gRequest_Stop(StopCause::Terminate);
    const std::int64_t iRequested = ms_now();
    const bool bDone = gbData_Folder_Saves_Done();
    const std::int64_t iDeadline = gStop_Deadline();
    gForget_Stop_Request();
    mFiles->gRelease();
    EXPECT_FALSE(bDone) << "the held save was taken as done";
    EXPECT_GE(iDeadline, iBefore + 1000 * std::int64_t{giSTOP_WATCHDOG_SECONDS});
    EXPECT_LE(iDeadline, iRequested + 1000 * std::int64_t{giSTOP_WATCHDOG_SECONDS} + 100)
        << "the stop waited on the share "
        << iDeadline - iRequested - 1000 * std::int64_t{giSTOP_WATCHDOG_SECONDS} << " ms past its own time";
    ASSERT_TRUE(test::gWait_For_Data_Folder());
}

// What the writer flushes and renames, in order, on a disk of the computer's own.
struct Writes {
    std::mutex mutex;
    std::vector<std::string> made;
    void gNote(const std::string& s) {
        std::lock_guard lock(mutex);
        made.push_back(s);
    }
};

Writes& gWrites() {
    static Writes writes;
    return writes;
}

int mNoted_Flush(int fd) {
    char sPath[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), sPath, sizeof sPath - 1);
    gWrites().gNote("flush " + msShort(n > 0 ? std::string(sPath, static_cast<std::size_t>(n)) : "?"));
    return ::fsync(fd);
}

class SaveOnALocalDisk : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        gInitialize_Global_Variables();
        gInitialize_Session();
        qputenv("TYFOLDER", QByteArray::fromStdString(gsFolder()));
        ASSERT_TRUE(gbTake_Data_Folder());
        gWrites().made.clear();
        gSet_File_Flush(mNoted_Flush);
        gSet_Text_File_Renamed_Watcher(
            [](const std::string& sPath) { gWrites().gNote("rename " + msShort(sPath)); });
    }
    void TearDown() override {
        gSet_File_Flush(nullptr);
        gSet_Text_File_Renamed_Watcher({});
        gRelease_Data_Folder();
        ShellTest::TearDown();
    }
};

// On a disk of the computer's own the files of a change are written as one: each temporary file is
// flushed on its own (never the whole disk, which would wait for every other program's writes), then
// both are renamed, in their order, and the folder is flushed once after them.
TEST_F(SaveOnALocalDisk, EachFileIsFlushedThenBothRenamedInOrderThenTheFolder) {
    giSession_Number = 7;
    gsSession_Platform = "RED";
    gCURRENT.assign(1, test::gAthlete(7, "RED", 1, "ALPHA"));
    gWrite_Current_and_Session(false);
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_TRUE(fake.errors.empty()) << fake.errors[0];
    std::lock_guard lock(gWrites().mutex);
    const std::vector<std::string> expected{"flush .~CURRENT_D.txt", "flush .~SESS07RED_D.txt",
                                            "rename CURRENT_D.txt", "rename SESS07RED_D.txt", "flush Ax_TY"};
    EXPECT_EQ(gWrites().made, expected);
}

} // namespace
} // namespace ty
