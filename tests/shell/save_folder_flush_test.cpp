// A save of a session file replaces it by a rename, and the rename survives a power cut only once
// the folder is flushed: the files of one change are written, each flushed and renamed, and the
// folder is flushed once after their renames, before the next save of any of them begins. Seen from the file
// system itself, a FUSE file system of the test's own that notes its calls in the order they reach
// it, as a stick's or a share's driver gets them.
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "competition/held_file_system.h"
#include "engine/data_folder_fixture.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"
#include "shell/data_folder_lock.h"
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

} // namespace
} // namespace ty
