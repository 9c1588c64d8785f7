// What this program last saved in the data folder: noted by the one atomic write at its rename, for
// files directly in the data folder only, forgotten for a file this program removes or sets aside,
// and all of it when the folder changes; kept whole when saves and looks come from several threads.
#include "engine/saved_contents.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <utility>

#include "data_folder_fixture.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/session_files.h"
#include "engine/session_names.h"
#include "engine/text_files.h"

namespace ty {
namespace {

namespace fs = std::filesystem;
using test::DataFolderTest;
using test::gPut;

std::int64_t mlNow_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class SavedContentsTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        gForget_Saved_Contents();
    }
    void TearDown() override {
        gSet_Text_File_Renamed_Watcher({});
        gData_Folder_Room().bMay_Write = {};
        gForget_Saved_Contents();
        DataFolderTest::TearDown();
    }

    static SavedFile mFile(const std::string& sBytes) { return {sBytes.size(), glContent_Hash(sBytes)}; }

    // The record's files as name and size, for a readable comparison.
    static std::map<std::string, std::uint64_t> mSizes() {
        std::map<std::string, std::uint64_t> sizes;
        for (const auto& [sName, file] : gSaved_Contents().files)
            sizes[sName] = file.lSize;
        return sizes;
    }
};

TEST(ContentHash, TellsApartBytesOfTheSameSize) {
    EXPECT_EQ(glContent_Hash("1\r\n80:100\r\n"), glContent_Hash("1\r\n80:100\r\n"));
    for (const char* sOther : {"1\r\n81:100\r\n", "1\r\n80:010\r\n", "1\n\r80:100\r\n", "\0\r\n80:100\r\n"})
        EXPECT_NE(glContent_Hash(std::string("1\r\n80:100\r\n")), glContent_Hash(std::string(sOther, 11)))
            << sOther;
    EXPECT_NE(glContent_Hash(""), glContent_Hash(std::string(1, '\0')));
}

// Noted the moment the new file replaced the old, before the folder's flush; only what went into
// the data folder itself, and never a write that failed or was refused.
TEST_F(SavedContentsTest, ASaveInTheDataFolderIsNotedAtItsRename) {
    const std::int64_t lBefore = mlNow_ns();
    ASSERT_TRUE(gSaved_Contents().files.empty());
    std::vector<SavedFile> at_rename;
    gSet_Text_File_Renamed_Watcher([&at_rename](const std::string& sPath) {
        const SavedContents saved = gSaved_Contents();
        const std::string sName = fs::path(sPath).filename().string();
        at_rename.push_back(saved.files.contains(sName) ? saved.files.at(sName) : SavedFile{});
    });
    EngineError error{};
    ASSERT_TRUE(gbWrite_File_Bytes(file("CURRENT_D.txt").string(), "first\r\n", error));
    ASSERT_TRUE(gbWrite_File_Bytes(file("CURRENT_D.txt").string(), "second\r\n", error));
    ASSERT_TRUE(gbWrite_File_Bytes(file("SESS05MAIN_D.txt").string(), "group\r\n", error));
    ASSERT_EQ(at_rename.size(), 3u);
    EXPECT_EQ(at_rename[1].lSize, 8u);
    EXPECT_EQ(at_rename[1].lHash, glContent_Hash("second\r\n"));
    const SavedContents saved = gSaved_Contents();
    EXPECT_EQ(mSizes(),
              (std::map<std::string, std::uint64_t>{{"CURRENT_D.txt", 8}, {"SESS05MAIN_D.txt", 7}}));
    EXPECT_EQ(saved.files.at("CURRENT_D.txt").lHash, mFile("second\r\n").lHash);
    EXPECT_GE(saved.lSince_ns, lBefore);
    EXPECT_LE(saved.lSince_ns, mlNow_ns());

    // Not in the data folder itself: a folder inside it, one beside it sharing its name's beginning.
    fs::create_directories(dir / "sub");
    const fs::path beside = dir.string() + "_beside";
    fs::create_directories(beside);
    ASSERT_TRUE(gbWrite_File_Bytes((dir / "sub" / "x.txt").string(), "x", error));
    ASSERT_TRUE(gbWrite_File_Bytes((beside / "CURRENT_D.txt").string(), "elsewhere", error));
    fs::remove_all(beside);
    // A save that fails at its rename (a folder in the file's place), and one the check refuses.
    fs::create_directories(dir / "SESS05MAIN_B.txt" / "inside");
    EXPECT_FALSE(gbWrite_File_Bytes(file("SESS05MAIN_B.txt").string(), "companion\r\n", error));
    gData_Folder_Room().bMay_Write = [](EngineError& refused) {
        refused = {68, "Device unavailable"};
        return false;
    };
    EXPECT_FALSE(gbWrite_File_Bytes(file("CURRENT_D.txt").string(), "third, not saved\r\n", error));
    EXPECT_EQ(mSizes(),
              (std::map<std::string, std::uint64_t>{{"CURRENT_D.txt", 8}, {"SESS05MAIN_D.txt", 7}}));
    EXPECT_EQ(gSaved_Contents().files.at("CURRENT_D.txt").lHash, mFile("second\r\n").lHash);
}

// A file this program removes or sets aside is no longer one it saved there; the folder changed,
// nothing is, and the moment of the change is the new start.
TEST_F(SavedContentsTest, WhatThisProgramRemovesAndAFolderChangeAreForgotten) {
    // A session opened: its working copy saved.
    putAthletes("SESS05MAIN_D.txt", {test::gAthlete(5, "MAIN", 1)});
    ASSERT_TRUE(gRead_Session(5, "MAIN"));
    gTidy_and_Sort_CURRENT();
    ASSERT_TRUE(gWrite_Current());
    ASSERT_TRUE(gSaved_Contents().files.contains("CURRENT_D.txt"));
    EngineError error{};
    ASSERT_TRUE(gbWrite_File_Bytes(file("SESS05MAIN_R.txt").string(), "records\r\n", error));
    // Its close saves the group file and removes the working copy.
    ASSERT_TRUE(gbClose_Session_Files()) << (services.errors.empty() ? "" : services.errors[0]);
    ASSERT_FALSE(fs::exists(file("CURRENT_D.txt")));
    EXPECT_FALSE(gSaved_Contents().files.contains("CURRENT_D.txt"));
    EXPECT_TRUE(gSaved_Contents().files.contains("SESS05MAIN_D.txt"));
    std::string sWhy;
    ASSERT_FALSE(gsKeep_Damaged_File(file("SESS05MAIN_R.txt").string(), sWhy).empty()) << sWhy;
    EXPECT_FALSE(gSaved_Contents().files.contains("SESS05MAIN_R.txt"));
    // A removal elsewhere leaves the record alone.
    gNote_Removed_File((dir / "sub" / "SESS05MAIN_D.txt").string());
    EXPECT_TRUE(gSaved_Contents().files.contains("SESS05MAIN_D.txt"));

    const std::int64_t lBefore = mlNow_ns();
    gForget_Saved_Contents();
    EXPECT_TRUE(gSaved_Contents().files.empty());
    EXPECT_GE(gSaved_Contents().lSince_ns, lBefore);
}

// A file read in the data folder is noted with the bytes read, so that a folder whose disk went before
// this program saved anything there is known by what it read; the moment of the last save stays.
TEST_F(SavedContentsTest, AFileReadInTheDataFolderIsNotedButNotAsASave) {
    const std::string sBytes = test::gLine(test::gAthlete(5, "MAIN", 1)) + "\r\n";
    gPut(file("SESS05MAIN_D.txt"), sBytes);
    gPut(dir / "elsewhere.txt", "not in the data folder\r\n");
    const std::int64_t lSince = gSaved_Contents().lSince_ns;
    std::string data;
    EngineError error{};
    ASSERT_TRUE(gbRead_File_Bytes(file("SESS05MAIN_D.txt").string(), data, error));
    ASSERT_TRUE(gSaved_Contents().files.contains("SESS05MAIN_D.txt"));
    EXPECT_EQ(gSaved_Contents().files.at("SESS05MAIN_D.txt").lHash, mFile(sBytes).lHash);
    EXPECT_EQ(gSaved_Contents().files.at("SESS05MAIN_D.txt").lSize, sBytes.size());
    EXPECT_FALSE(gSaved_Contents().files.at("SESS05MAIN_D.txt").bSaved) << "a file only read noted as saved";
    EXPECT_EQ(gSaved_Contents().lSince_ns, lSince);
    // A file that could not be read is not noted.
    EXPECT_FALSE(gbRead_File_Bytes(file("SESS06MAIN_D.txt").string(), data, error));
    EXPECT_FALSE(gSaved_Contents().files.contains("SESS06MAIN_D.txt"));
}

// Saves on several threads while the record is looked at: every save is noted, whole.
TEST_F(SavedContentsTest, SavesFromSeveralThreadsAreAllNoted) {
    constexpr int kThreads = 4, kSaves = 400;
    std::atomic<bool> bDone{false};
    std::thread looker([&bDone] {
        while (!bDone)
            for (const auto& [sName, file] : gSaved_Contents().files)
                ASSERT_EQ(file.lHash, glContent_Hash(sName));
    });
    std::vector<std::thread> savers;
    for (int t = 0; t < kThreads; ++t)
        savers.emplace_back([this, t] {
            for (int i = 0; i < kSaves; ++i) {
                const std::string sName =
                    "SESS" + std::to_string(10 + t) + "P" + std::to_string(i) + "_D.txt";
                gNote_Saved_File(file(sName).string(), sName);
            }
        });
    for (std::thread& saver : savers)
        saver.join();
    bDone = true;
    looker.join();
    EXPECT_EQ(gSaved_Contents().files.size(), static_cast<std::size_t>(kThreads * kSaves));
}

} // namespace
} // namespace ty
