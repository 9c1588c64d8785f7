// Which of the station's files told not written (their save failed) stay so: a file whose later
// save still waits on the file system's thread, not told failed, is written by it in its turn. And
// the notice of saves that go on slowly names the folder they go to.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "engine/session_names.h"
#include "platform/file_system_questions.h"
#include "platform/message_box.h"
#include "shell/data_folder_room.h"
#include "shell/folder_take.h"
#include "support/wait_until.h"

namespace ty {
namespace {

namespace fs = std::filesystem;

// What becomes of the later save of the file, handed over while the earlier one was written.
enum class Later {
    None,        // none was handed over
    Waits,       // it waits its turn
    Told_Failed, // the file system fell silent: it was told failed
    Given_Up,    // the operator gave up the saves waiting
    Other_File,  // the later save is of another file
};

struct Row {
    const char* sName;
    Later later;
    bool bNamed; // the file is told not written
};

const Row kRows[] = {
    {"AFileFailedAlone", Later::None, true},
    {"ALaterSaveWaiting", Later::Waits, false},
    {"ALaterSaveToldFailed", Later::Told_Failed, true},
    {"ALaterSaveGivenUp", Later::Given_Up, true},
    {"AnotherFileWaiting", Later::Other_File, true},
};

// A save whose write on the file system's thread waits until the test lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool bOpen = false;
    bool bBegun = false;

    void gOpen() {
        std::lock_guard lock(mutex);
        bOpen = true;
        opened.notify_all();
    }
    bool gbBegun() {
        std::lock_guard lock(mutex);
        return bBegun;
    }
    SaveWrite gWrite() {
        return [this](const std::function<bool()>&, const std::function<void()>&) {
            std::unique_lock lock(mutex);
            bBegun = true;
            opened.wait(lock, [this] { return bOpen; });
        };
    }
    // As a share that answers each call, slowly: its calls return every 200 ms until let go.
    SaveWrite gSlow_Write() {
        return [this](const std::function<bool()>&, const std::function<void()>&) {
            std::unique_lock lock(mutex);
            bBegun = true;
            while (!opened.wait_for(lock, std::chrono::milliseconds(200), [this] { return bOpen; }))
                gFile_System_Call_Answered();
        };
    }
};

// The room's saves to a folder of the test's own, on a file system of a name of its own.
class RoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        mFolder = fs::temp_directory_path() / ("tyroom-" + std::to_string(::getpid()));
        fs::create_directories(mFolder);
        mfdFolder = ::open(mFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(mfdFolder, 0);
        mTake = gNew_Folder_Take(mfdFolder, -1, mFile_System, "");
        ASSERT_TRUE(mTake);
    }

    void TearDown() override {
        for (Gate* gate : {&mEarlier, &mLater})
            gate->gOpen();
        // Bound: the saves of this test write nothing and answer at once once let go.
        EXPECT_TRUE(gbFile_System_Done(mFile_System, FileSystemClock::now() + std::chrono::seconds(10)));
        gDrop_Saves_Waiting();
        gTake_File_System_Answers_Now();
        mTake.reset();
        ::close(mfdFolder);
        fs::remove_all(mFolder);
    }

    const std::string mFile_System = "share files-not-written-test";
    const std::string mPath = "/data/TY_Admin.txt";
    fs::path mFolder;
    int mfdFolder = -1;
    std::shared_ptr<FolderTake> mTake;
    Gate mEarlier, mLater;
};

class FilesNotWritten : public RoomTest, public ::testing::WithParamInterface<Row> {};

TEST_P(FilesNotWritten, NamesOnlyWhatNoSaveWillWrite) {
    const Row& row = GetParam();
    const EngineError kFailed{57, "Device I/O error"};
    std::vector<FileNotWritten> told;
    // The earlier save fails once written, told through its answer as a save's failure is.
    gQueue_Save(
        mTake, mPath, mEarlier.gWrite(),
        [&] {
            told.push_back({mPath, kFailed});
        },
        [&](const EngineError& e) {
            told.push_back({mPath, e});
        });
    if (row.later != Later::None) {
        const std::string sLater = row.later == Later::Other_File ? "/data/Colors_TYM.txt" : mPath;
        // Handed over once the earlier one has begun, so that it is a save of its own. Bound: the
        // earlier save begins at once on the file system's own thread.
        ASSERT_TRUE(test::gbWait_Until([&] { return mEarlier.gbBegun(); }));
        gQueue_Save(
            mTake, sLater, mLater.gWrite(), [] {}, [](const EngineError&) {});
    }
    mEarlier.gOpen();
    // Bound: the earlier save answers at once once let go.
    ASSERT_TRUE(test::gbWait_Until([&] {
        gTake_File_System_Answers_Now();
        return !told.empty();
    }));
    ASSERT_EQ(told.size(), 1u);
    if (row.later == Later::Told_Failed)
        gFail_Saves_Waiting({68, "Device unavailable"});
    if (row.later == Later::Given_Up)
        gDrop_Saves_Waiting();
    const std::vector<FileNotWritten> lost = gFiles_Not_Written({{mPath, kFailed}});
    if (row.bNamed) {
        ASSERT_EQ(lost.size(), 1u);
        EXPECT_EQ(lost[0].sPath, mPath);
        EXPECT_EQ(lost[0].error.iNumber, 57);
    } else {
        EXPECT_TRUE(lost.empty()) << lost[0].sPath;
    }
}

using SlowSaveNotice = RoomTest;

// Once the master's role has stopped, the program names no data folder; the saves it handed over
// go on all the same, and the notice that they are slow names the folder they go to.
TEST_F(SlowSaveNotice, NamesTheFolderTheSavesGoToOnceTheRoleNamesNone) {
    const std::string sNamed = gsData_Folder_Path = "/media/stick/Ax_TY";
    gQueue_Save(
        mTake, mPath, mEarlier.gSlow_Write(), [] {}, [](const EngineError&) {});
    gsData_Folder_Path.clear();
    std::vector<QString> texts;
    const MsgBoxHandler previous = gSet_MsgBox_Handler([&texts](const MsgBoxRequest& r) {
        if (r.sTitle == QStringLiteral("TallyMaster: data folder answers slowly"))
            texts.push_back(r.sText);
        return MsgBoxAnswer::Ok;
    });
    // Bound: the notice is due kSlow_Save_Notice_After after the hand-over, looked for each second.
    const bool bTold = test::gbWait_Until(
        [&texts] { return !texts.empty(); },
        static_cast<int>(std::chrono::milliseconds(kSlow_Save_Notice_After).count()) + 10000);
    gSet_MsgBox_Handler(previous);
    ASSERT_TRUE(bTold) << "no notice that the save goes on slowly";
    EXPECT_TRUE(texts[0].contains(QString::fromStdString("data folder " + sNamed + " answers slowly")))
        << texts[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, FilesNotWritten, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.sName);
                         });

// A save queued again with the content it carried (its lock was seen removed, and taken again)
// keeps that content's place in the order: a newer content of the file, waiting its turn or renamed
// already, is never replaced by it. Each save's write renames only when it is still wanted, and says
// so; the first one, held until let go, renames nothing (its look found the lock gone).
struct AgainRow {
    const char* sName;
    bool bNewer_Renamed; // the newer save has run before the older one is queued again
};

void PrintTo(const AgainRow& row, std::ostream* os) {
    *os << row.sName;
}

class SaveQueuedAgain : public RoomTest, public ::testing::WithParamInterface<AgainRow> {
protected:
    std::vector<std::string> renamed; // the saves that renamed, in their order
    SaveWrite mWrite(const std::string& sLabel) {
        return [this, sLabel](const std::function<bool()>& bStill_Wanted,
                              const std::function<void()>& fRenamed) {
            if (!bStill_Wanted())
                return;
            fRenamed();
            std::lock_guard lock(mMutex);
            renamed.push_back(sLabel);
        };
    }
    std::vector<std::string> mRenamed() {
        std::lock_guard lock(mMutex);
        return renamed;
    }
    std::mutex mMutex;
};

TEST_P(SaveQueuedAgain, NeverReplacesANewerContent) {
    const uint64_t iOlder = giNew_Save_Order();
    gQueue_Save(
        mTake, mPath, mEarlier.gWrite(), [] {}, [](const EngineError&) {}, iOlder);
    // Bound: it begins at once on the file system's own thread.
    ASSERT_TRUE(test::gbWait_Until([&] { return mEarlier.gbBegun(); }));
    gQueue_Save(
        mTake, mPath, mWrite("newer"), [] {}, [](const EngineError&) {});
    if (GetParam().bNewer_Renamed) {
        mEarlier.gOpen();
        // Bound: both run at once once let go.
        ASSERT_TRUE(test::gbWait_Until([&] { return !mRenamed().empty(); }));
    }
    gQueue_Save(
        mTake, mPath, mWrite("older again"), [] {}, [](const EngineError&) {}, iOlder);
    mEarlier.gOpen();
    EXPECT_TRUE(gbFile_System_Done(mFile_System, FileSystemClock::now() + std::chrono::seconds(10)));
    EXPECT_EQ(mRenamed(), std::vector<std::string>{"newer"});
}

// A save begun for a take no longer held answers late, its own answer never applied to the folder
// held. Let go, nothing more comes of it. Taken again through another mount, it is left behind: when
// its last look found it wanted, it may have renamed its older content over what the folder held now
// holds, and the file is written again from memory, at once; when that look found a newer content in
// place, it renamed nothing and nothing is written again.
enum class Ended { Let_Go, Taken_Again };

struct LateRow {
    const char* sName;
    Ended ended;
    bool bNewer_First;       // a newer content was renamed through the new take before it looked
    const char* sFile_Holds; // what the file holds once it has answered
};

void PrintTo(const LateRow& row, std::ostream* os) {
    *os << row.sName;
}

class LateAnswer : public RoomTest, public ::testing::WithParamInterface<LateRow> {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        gsData_Folder = mFolder.string();
        giSession_Number = 5;
        gsSession_Platform = "MAIN";
        gCURRENT.assign(1, AthleteRecord{});
        gCURRENT[0].iStart_Number = 1;
        gCURRENT[0].sDisplay_Name = "ALPHA";
        mCurrent = gsData_Folder + "/" + gsCURRENT_FILE_NAME;
    }
    void TearDown() override {
        RoomTest::TearDown();
        gForget_Pending_Saves();
        gCURRENT.clear();
        giSession_Number = 0;
        gsSession_Platform.clear();
        gsData_Folder.clear();
    }
    // Writes sData into the working copy and renames it into place, if still wanted once let go.
    SaveWrite mWrite(Gate& gate, std::string sData) {
        return [this, &gate, sData](const std::function<bool()>& bStill_Wanted,
                                    const std::function<void()>& fRenamed) {
            {
                std::unique_lock lock(gate.mutex);
                gate.bBegun = true;
                gate.opened.wait(lock, [&gate] { return gate.bOpen; });
            }
            if (!bStill_Wanted())
                return;
            std::ofstream(mCurrent, std::ios::binary) << sData;
            fRenamed();
        };
    }
    std::string mCurrent;
};

TEST_P(LateAnswer, IsNeverTheFolderHeldsAndLeavesNoOlderContent) {
    const LateRow& row = GetParam();
    // Handed over as the engine hands a save of memory over.
    gSaves_Begin({{SaveTarget::Working_Copy, giSession_Number, gsSession_Platform, mCurrent}});
    gSave_Handed_Over(mCurrent, giNew_Content());
    bool bAnswered = false;
    gQueue_Save(
        mTake, mCurrent, mWrite(mEarlier, "older\r\n"), [&bAnswered] { bAnswered = true; },
        [&bAnswered](const EngineError&) { bAnswered = true; });
    // Bound: it begins at once on the file system's own thread.
    ASSERT_TRUE(test::gbWait_Until([&] { return mEarlier.gbBegun(); }));
    const std::string sAgain = mFile_System + " again";
    const std::shared_ptr<FolderTake> again = gNew_Folder_Take(mfdFolder, -1, sAgain, "");
    ASSERT_TRUE(again);
    if (row.ended == Ended::Taken_Again)
        gLeave_Saves_Behind(*mTake);
    mTake->bHeld = false;
    gDrop_Saves_Of(*mTake);
    if (row.bNewer_First) {
        mLater.gOpen();
        gQueue_Save(
            again, mCurrent, mWrite(mLater, "newer\r\n"), [] {}, [](const EngineError&) {});
        EXPECT_TRUE(gbFile_System_Done(sAgain, FileSystemClock::now() + std::chrono::seconds(10)));
    }
    mEarlier.gOpen();
    EXPECT_TRUE(gbFile_System_Done(mFile_System, FileSystemClock::now() + std::chrono::seconds(10)));
    gTake_File_System_Answers_Now();
    EXPECT_FALSE(bAnswered) << "the answer of a take no longer held was applied";
    std::ifstream in(mCurrent, std::ios::binary);
    const std::string sHolds((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (std::string(row.sFile_Holds) == "memory")
        EXPECT_NE(sHolds.find("ALPHA"), std::string::npos) << "not written again from memory: " << sHolds;
    else
        EXPECT_EQ(sHolds, row.sFile_Holds);
    EXPECT_TRUE(gbFile_System_Done(sAgain, FileSystemClock::now() + std::chrono::seconds(10)));
    gTake_File_System_Answers_Now();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LateAnswer,
    ::testing::Values(LateRow{"LetGo", Ended::Let_Go, false, "older\r\n"},
                      LateRow{"TakenAgainRenamed", Ended::Taken_Again, false, "memory"},
                      LateRow{"TakenAgainNewerInPlace", Ended::Taken_Again, true, "newer\r\n"}),
    [](const ::testing::TestParamInfo<LateRow>& info) { return std::string(info.param.sName); });

INSTANTIATE_TEST_SUITE_P(Table, SaveQueuedAgain,
                         ::testing::Values(AgainRow{"TheNewerWaiting", false},
                                           AgainRow{"TheNewerRenamed", true}),
                         [](const ::testing::TestParamInfo<AgainRow>& info) {
                             return std::string(info.param.sName);
                         });

} // namespace
} // namespace ty
