// What one save of two files (a decision's: the working copy and the session's own file) costs a
// real USB stick: an ext4 file system on a loop device, each of whose flushes the test counts. Every
// temporary file's write-back is started before the first flush, so that the journal commit the
// first file's flush makes carries the other's too: the other's own flush then waits for no commit
// of its own, and the renames take the one commit of their folder's flush. A flush of each file that
// began its write-back only then would make a commit of its own, two of the device's flushes more.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "competition/slow_stick.h"
#include "engine/text_files.h"

namespace fs = std::filesystem;

namespace ty::competition {
namespace {

// A session file's size: a group of some twenty athletes.
std::string msContent(char c) {
    return std::string(6000, c) + "\r\n";
}

class StickFlushes : public ::testing::TestWithParam<SlowStick::Layout> {};

TEST_P(StickFlushes, ATwoFileSaveCostsOneJournalCommitForTheFilesAndOneForTheirRenames) {
    if (::access("/dev/loop-control", R_OK | W_OK) != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no loop devices or FUSE on this machine";
    const fs::path root = fs::temp_directory_path() / ("tyflushes-" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::vector<int> flushes;
    {
        SlowStick stick((root / "stick").string(), (root / "mounted").string(), std::chrono::milliseconds(0),
                        64, GetParam());
        ASSERT_TRUE(stick.gbReady()) << "the stick cannot be made here: " << stick.gsWhy();
        const fs::path folder = root / "mounted" / "Ax_TY";
        fs::create_directories(folder);
        // Each save replaces the files the one before wrote, as a decision's does.
        for (int iSave = 0; iSave < 7; ++iSave) {
            const std::string sWorking = msContent(static_cast<char>('a' + iSave)),
                              sGroup = msContent(static_cast<char>('A' + iSave));
            std::vector<FileWrite> files(2);
            files[0].sPath = (folder / "CURRENT_D.txt").string();
            files[0].data = sWorking;
            files[1].sPath = (folder / "SESS05MAIN_D.txt").string();
            files[1].data = sGroup;
            const int iBefore = stick.giFlushes();
            ASSERT_TRUE(gbWrite_Files_Here(files))
                << files[0].error.sDescription << files[1].error.sDescription;
            gFlush_Folder_Here(folder.string());
            ASSERT_TRUE(files[0].bWritten && files[1].bWritten);
            // The first two make the files, whose first commits carry the folder's making.
            if (iSave >= 2)
                flushes.push_back(stick.giFlushes() - iBefore);
        }
    }
    fs::remove_all(root);
    std::string sCounts;
    for (int n : flushes)
        sCounts += " " + std::to_string(n);
    std::printf("The device's flushes of each two-file save:%s\n", sCounts.c_str());
    // The fewest of five: a commit the journal makes by itself every few seconds may fall inside a
    // save. Two commits of two flushes each (a loop device has no write that reaches the disk by
    // itself: each commit block is flushed before and after), and the second file's own flush, which
    // ext4 makes even when the commit it waited for is made already.
    EXPECT_LE(*std::min_element(flushes.begin(), flushes.end()), 5) << sCounts;
}

INSTANTIATE_TEST_SUITE_P(Stick, StickFlushes,
                         ::testing::Values(SlowStick::Layout::Whole, SlowStick::Layout::Partitioned),
                         [](const ::testing::TestParamInfo<SlowStick::Layout>& info) {
                             return info.param == SlowStick::Layout::Whole ? "Whole" : "Partitioned";
                         });

} // namespace
} // namespace ty::competition
