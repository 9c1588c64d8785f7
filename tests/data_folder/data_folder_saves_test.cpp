// Which of the station's files told not written (their save failed) stay so: a file whose later
// save still waits on the file system's thread, not told failed, is written by it in its turn. And
// the notice of saves that go on slowly: when it comes, what it names, and that it stays.

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "competition/held_file_system.h"
#include "data_folder/data_folder_lock.h"
#include "data_folder/data_folder_saves.h"
#include "data_folder/folder_take.h"
#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "engine/session_names.h"
#include "engine/text_files.h"
#include "platform/file_system_questions.h"
#include "platform/message_box.h"
#include "support/held_lane.h"
#include "support/wait_until.h"

namespace ty {
namespace {

namespace fs = std::filesystem;

// What becomes of the later save of the file, handed over while the earlier one was written.
enum class Later {
    None,        // none was handed over
    Waits,       // it waits its turn
    Told_Failed, // the file system fell silent: it was told failed, its file written from memory
    Goes_On,     // the file system fell silent: a file not written from memory (the settings) is
                 // told not saved yet, and its save goes on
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
    {"ALaterSaveGoingOnThroughASilence", Later::Goes_On, false},
    {"ALaterSaveGivenUp", Later::Given_Up, true},
    {"AnotherFileWaiting", Later::Other_File, true},
};

// A save whose look at the folder, its first call on the file system's thread, waits until the test
// lets it go; it then fails, writing nothing.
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
    int giWait() {
        std::unique_lock lock(mutex);
        bBegun = true;
        opened.wait(lock, [this] { return bOpen; });
        errno = EIO;
        return -1;
    }
    // The same wait, the look then made as the folder is.
    int giWait_Then_Look(int fdFolder, struct stat* st) {
        {
            std::unique_lock lock(mutex);
            bBegun = true;
            opened.wait(lock, [this] { return bOpen; });
        }
        return ::fstat(fdFolder, st);
    }
    // As a disk that answers each call, slowly: its calls return every iEvery_ms until let go.
    int giWait_Slowly(int iEvery_ms) {
        std::unique_lock lock(mutex);
        bBegun = true;
        while (!opened.wait_for(lock, std::chrono::milliseconds(iEvery_ms), [this] { return bOpen; }))
            gFile_System_Call_Answered();
        errno = EIO;
        return -1;
    }
};

// The gates of the saves a test makes, for the looks that stand for their writes.
Gate* gpEarlier = nullptr;
Gate* gpLater = nullptr;
int giSlow_Call_ms = 200;
int mEarlier_Stat(int, struct stat*) {
    return gpEarlier->giWait();
}
int mLater_Stat(int, struct stat*) {
    return gpLater->giWait();
}
int mSlow_Stat(int, struct stat*) {
    return gpEarlier->giWait_Slowly(giSlow_Call_ms);
}
int mEarlier_Then_Look(int fdFolder, struct stat* st) {
    return gpEarlier->giWait_Then_Look(fdFolder, st);
}

std::shared_ptr<SaveThere> mSave(Folder_Stat pStat, const std::string& sName = "TY_Admin.txt",
                                 const std::string& sData = "1\r\n") {
    auto save = std::make_shared<SaveThere>();
    save->sName = sName;
    save->data = sData;
    save->pStat = pStat;
    return save;
}

std::string msHeld(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The room's saves to a folder of the test's own, on a file system of a name of its own.
class RoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        mFolder = fs::temp_directory_path() / ("tyroom-" + std::to_string(::getpid()));
        fs::create_directories(mFolder);
        mfdFolder = ::open(mFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(mfdFolder, 0);
        // The program's lock in place, as a save that gets past its look finds it.
        mfdLock = ::open((mFolder / "TallyMaster.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(mfdLock, 0);
        mTake = gNew_Folder_Take(mfdFolder, mfdLock, mFile_System, "");
        ASSERT_TRUE(mTake);
        gpEarlier = &mEarlier;
        gpLater = &mLater;
    }

    void TearDown() override {
        for (Gate* gate : {&mEarlier, &mLater})
            gate->gOpen();
        // Bound: the saves of this test write nothing and answer at once once let go.
        EXPECT_TRUE(gbFile_System_Done(mFile_System, FileSystemClock::now() + std::chrono::seconds(10)));
        gDrop_Saves_Waiting();
        gTake_File_System_Answers_Now();
        mTake.reset();
        ::close(mfdLock);
        ::close(mfdFolder);
        fs::remove_all(mFolder);
    }

    const std::string mFile_System = "share files-not-written-test";
    const std::string mPath = "/data/TY_Admin.txt";
    fs::path mFolder;
    int mfdFolder = -1;
    int mfdLock = -1;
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
        mTake, mPath, mSave(mEarlier_Stat),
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
            mTake, sLater, mSave(mLater_Stat), [] {}, [](const EngineError&) {});
    }
    mEarlier.gOpen();
    // Bound: the earlier save answers at once once let go.
    ASSERT_TRUE(test::gbWait_Until([&] {
        gTake_File_System_Answers_Now();
        return !told.empty();
    }));
    ASSERT_EQ(told.size(), 1u);
    // Marked as a file memory writes again once the folder answers: its retry writes it, not this save.
    if (row.later == Later::Told_Failed)
        gSave_Failed(SaveTarget::Working_Copy, 5, "RED", mPath, {68, "Device unavailable"});
    if (row.later == Later::Told_Failed || row.later == Later::Goes_On)
        gFail_Saves_Waiting({68, "Device unavailable"});
    gForget_Pending_Saves();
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

// A save that goes on slowly is told once it has waited the notice's time, by a notice naming the
// folder the saves go to, also once the master's role has stopped and names none; also where each of
// the disk's calls waits past the silence, so that it counts as not answering at times though its
// calls keep returning; also while newer results keep coming behind it, which do not start the
// count again; and the notice stays up while the save still waits, through the
// silences.
struct NoticeRow {
    const char* sName;
    bool bRole_Stopped;      // the program names no data folder once the save was handed over
    bool bSilent_At_Times;   // each call waits longer than the silence before it returns
    bool bNewer_Keep_Coming; // saves of other files are handed over every half second meanwhile
};

class SlowSaveNotice : public RoomTest, public ::testing::WithParamInterface<NoticeRow> {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        mNotice_After = gSet_Slow_Save_Notice_After(std::chrono::milliseconds(3000));
        // Silent at times: each call waits 800 ms, silent from 300 ms on, so that the looks, one a
        // second, find it silent as often as answering, and never answering for 3 s in a row.
        mSilence =
            gSet_File_System_Silence(std::chrono::milliseconds(GetParam().bSilent_At_Times ? 300 : 5000));
        giSlow_Call_ms = GetParam().bSilent_At_Times ? 800 : 250;
    }
    void TearDown() override {
        RoomTest::TearDown();
        gSet_Slow_Save_Notice_After(mNotice_After);
        gSet_File_System_Silence(mSilence);
        gsData_Folder_Path.clear();
    }
    std::chrono::milliseconds mNotice_After{}, mSilence{};
};

TEST_P(SlowSaveNotice, ComesWhileTheCallsReturnNamesTheFolderAndStaysWhileTheSaveWaits) {
    const NoticeRow& row = GetParam();
    const QString kTitle = QStringLiteral("TallyMaster: data folder answers slowly");
    std::vector<QString> texts;
    int nWithdrawn = 0;
    const MsgBoxHandler previous = gSet_MsgBox_Handler([&](const MsgBoxRequest& r) {
        if (r.sTitle == kTitle)
            texts.push_back(r.sText);
        return MsgBoxAnswer::Ok;
    });
    // Withdrawals of a notice of a test before come before this one's notice.
    const MsgBoxWithdrawnHandler previous_withdrawn =
        gSet_MsgBox_Withdrawn_Handler([&](const MsgBoxWithdrawal& w) {
            if (w.sTitle == kTitle && !texts.empty())
                ++nWithdrawn;
        });
    int nSilences = 0;
    const int iListener = giOn_File_System_Changed([&](const std::string& sFile_System, bool bAnswering) {
        if (sFile_System == mFile_System && !bAnswering)
            ++nSilences;
    });
    const std::string sNamed = gsData_Folder_Path = "/media/stick/Ax_TY";
    gQueue_Save(
        mTake, mPath, mSave(mSlow_Stat), [] {}, [](const EngineError&) {});
    if (row.bRole_Stopped)
        gsData_Folder_Path.clear();
    // Bound: the notice is due 3 s after the hand-over, looked for each second.
    int nNewer = 0;
    auto next = std::chrono::steady_clock::now();
    const bool bTold = test::gbWait_Until(
        [&] {
            if (row.bNewer_Keep_Coming && std::chrono::steady_clock::now() >= next) {
                next += std::chrono::milliseconds(500);
                const std::string sName = "R" + std::to_string(++nNewer) + ".txt";
                gQueue_Save(
                    mTake, "/data/" + sName, mSave(&::fstat, sName), [] {}, [](const EngineError&) {});
            }
            return !texts.empty();
        },
        20000);
    bool bSilent_Since = !row.bSilent_At_Times;
    if (bTold && row.bSilent_At_Times) {
        // Four more of the disk's silences, one within each call's wait: the looks find it silent at
        // some of them.
        const int nBefore = nSilences;
        bSilent_Since = test::gbWait_Until([&] { return nSilences >= nBefore + 4; }, 10000);
    }
    gStop_Hearing_File_System(iListener);
    gSet_MsgBox_Handler(previous);
    gSet_MsgBox_Withdrawn_Handler(previous_withdrawn);
    ASSERT_TRUE(bTold) << "no notice that the save goes on slowly";
    EXPECT_TRUE(texts[0].contains(QString::fromStdString("data folder " + sNamed + " answers slowly")))
        << texts[0].toStdString();
    EXPECT_TRUE(bSilent_Since) << "the disk did not fall silent again";
    EXPECT_EQ(nWithdrawn, 0) << "the notice was withdrawn while the save still waited";
    EXPECT_EQ(texts.size(), 1u);
}

// The notice counts what the oldest result still waiting has waited: results that are each saved
// well within its time are never told slow, however long they keep coming one behind another; and a
// result whose save failed, its file waiting to be tried again, keeps the notice up although no save
// waits on the disk any more, until the file no longer waits.
class SlowSaveNoticeCount : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        mNotice_After = gSet_Slow_Save_Notice_After(kAfter);
        // Each flush takes 200 ms, none of the disk's own: a save takes 400 ms (its file's and its
        // folder's), whatever the disk under the test does.
        gSet_File_Flush([](int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return 0;
        });
        mPrevious = gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
            if (r.sTitle == kTitle)
                texts.push_back(r.sText);
            return MsgBoxAnswer::Ok;
        });
        mPrevious_Withdrawn = gSet_MsgBox_Withdrawn_Handler([this](const MsgBoxWithdrawal& w) {
            if (w.sTitle == kTitle && !texts.empty())
                ++nWithdrawn;
        });
    }
    void TearDown() override {
        RoomTest::TearDown();
        gSet_MsgBox_Handler(mPrevious);
        gSet_MsgBox_Withdrawn_Handler(mPrevious_Withdrawn);
        gSet_File_Flush(nullptr);
        gSet_Slow_Save_Notice_After(mNotice_After);
        gForget_Pending_Saves();
    }
    static constexpr std::chrono::milliseconds kAfter{6000};
    const QString kTitle = QStringLiteral("TallyMaster: data folder answers slowly");
    std::vector<QString> texts;
    int nWithdrawn = 0;

private:
    std::chrono::milliseconds mNotice_After{};
    MsgBoxHandler mPrevious;
    MsgBoxWithdrawnHandler mPrevious_Withdrawn;
};

TEST_F(SlowSaveNoticeCount, ResultsEachSavedWithinItsTimeAreNeverToldSlow) {
    // A new result every 250 ms for more than twice the notice's time, each save taking 400 ms: the
    // disk is never without a result waiting, but none waits a second.
    const auto end = std::chrono::steady_clock::now() + 2 * kAfter + std::chrono::milliseconds(1000);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
        gQueue_Save(
            mTake, mPath, mSave(nullptr, "TY_Admin.txt", std::to_string(i) + "\r\n"), [] {},
            [](const EngineError&) {});
        test::gSettle(250);
    }
    EXPECT_TRUE(gbFile_System_Done(mFile_System, FileSystemClock::now() + std::chrono::seconds(10)));
    // Two more looks, the second of which would tell a notice found due at the first.
    test::gSettle(2500);
    EXPECT_TRUE(texts.empty()) << texts[0].toStdString();
}

TEST_F(SlowSaveNoticeCount, StaysWhileAFileWhoseSaveFailedWaits) {
    auto save = mSave(mSlow_Stat);
    giSlow_Call_ms = 250;
    gQueue_Save(
        mTake, mPath, save,
        [this, save] {
            if (!save->answer.bWritten)
                gSave_Failed(SaveTarget::Officials, 0, "", mPath, {57, "Device I/O error"});
        },
        [](const EngineError&) {});
    // Bound: due once the save has waited the notice's time, told at the look after.
    ASSERT_TRUE(test::gbWait_Until([this] { return !texts.empty(); }, 20000)) << "no notice";
    mEarlier.gOpen();
    ASSERT_TRUE(gbFile_System_Done(mFile_System, FileSystemClock::now() + std::chrono::seconds(10)));
    ASSERT_TRUE(test::gbWait_Until([] {
        gTake_File_System_Answers_Now();
        return gbFiles_Wait_to_Be_Saved();
    })) << "the failed save did not mark its file";
    // Three looks with no save waiting on the disk, the file still waiting.
    test::gSettle(3000);
    EXPECT_EQ(nWithdrawn, 0) << "the notice was withdrawn while a file whose save failed waited";
    gForget_Pending_Saves();
    EXPECT_TRUE(test::gbWait_Until([this] { return nWithdrawn > 0; }, 10000))
        << "the notice stayed once no result waited";
    EXPECT_EQ(texts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, SlowSaveNotice,
                         ::testing::Values(NoticeRow{"Answering", false, false, false},
                                           NoticeRow{"OnceTheRoleNamesNoFolder", true, false, false},
                                           NoticeRow{"SilentAtTimesBetweenItsCalls", false, true, false},
                                           NoticeRow{"NewerResultsKeepComing", false, false, true}),
                         [](const ::testing::TestParamInfo<NoticeRow>& info) {
                             return std::string(info.param.sName);
                         });

INSTANTIATE_TEST_SUITE_P(Table, FilesNotWritten, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.sName);
                         });

// A save queued again with the content it carried (its lock was seen removed, and taken again)
// keeps that content's place in the order: a newer content of the file, waiting its turn or renamed
// already, is never replaced by it. The first save, held until let go, writes nothing (its look
// fails).
struct AgainRow {
    const char* sName;
    bool bNewer_Renamed; // the newer save has run before the older one is queued again
};

void PrintTo(const AgainRow& row, std::ostream* os) {
    *os << row.sName;
}

class SaveQueuedAgain : public RoomTest, public ::testing::WithParamInterface<AgainRow> {};

TEST_P(SaveQueuedAgain, NeverReplacesANewerContent) {
    const fs::path file = mFolder / "TY_Admin.txt";
    const uint64_t iOlder = giNew_Save_Order();
    gQueue_Save(
        mTake, mPath, mSave(mEarlier_Stat), [] {}, [](const EngineError&) {}, iOlder);
    // Bound: it begins at once on the file system's own thread.
    ASSERT_TRUE(test::gbWait_Until([&] { return mEarlier.gbBegun(); }));
    gQueue_Save(
        mTake, mPath, mSave(nullptr, "TY_Admin.txt", "newer\r\n"), [] {}, [](const EngineError&) {});
    if (GetParam().bNewer_Renamed) {
        mEarlier.gOpen();
        // Bound: both run at once once let go.
        ASSERT_TRUE(test::gbWait_Until([&] { return msHeld(file) == "newer\r\n"; }));
    }
    gQueue_Save(
        mTake, mPath, mSave(nullptr, "TY_Admin.txt", "older again\r\n"), [] {}, [](const EngineError&) {},
        iOlder);
    mEarlier.gOpen();
    EXPECT_TRUE(gbFile_System_Done(mFile_System, FileSystemClock::now() + std::chrono::seconds(10)));
    EXPECT_EQ(msHeld(file), "newer\r\n");
}

// A save begun for a take no longer held answers late, its own answer never applied to the folder
// held. Let go, nothing more comes of it. Taken again through another mount before its last look (the
// one just before its rename), it is left behind and that look stops it: it renames nothing, and
// nothing is written again; nor when that look found a newer content in place. (One taken again past
// that look: OldMountRename, below.)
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
    std::string mCurrent;
};

TEST_P(LateAnswer, IsNeverTheFolderHeldsAndLeavesNoOlderContent) {
    const LateRow& row = GetParam();
    // Handed over as the engine hands a save of memory over.
    gSaves_Begin({{SaveTarget::Working_Copy, giSession_Number, gsSession_Platform, mCurrent}});
    gSave_Handed_Over(mCurrent, giNew_Content());
    bool bAnswered = false;
    gQueue_Save(
        mTake, mCurrent, mSave(mEarlier_Then_Look, gsCURRENT_FILE_NAME, "older\r\n"),
        [&bAnswered] { bAnswered = true; }, [&bAnswered](const EngineError&) { bAnswered = true; });
    // Bound: it begins at once on the file system's own thread.
    ASSERT_TRUE(test::gbWait_Until([&] { return mEarlier.gbBegun(); }));
    const std::string sAgain = mFile_System + " again";
    const std::shared_ptr<FolderTake> again = gNew_Folder_Take(mfdFolder, mfdLock, sAgain, "");
    ASSERT_TRUE(again);
    if (row.ended == Ended::Taken_Again)
        gLeave_Saves_Behind(*mTake);
    mTake->bHeld = false;
    gDrop_Saves_Of(*mTake);
    if (row.bNewer_First) {
        gQueue_Save(
            again, mCurrent, mSave(nullptr, gsCURRENT_FILE_NAME, "newer\r\n"), [] {},
            [](const EngineError&) {});
        EXPECT_TRUE(gbFile_System_Done(sAgain, FileSystemClock::now() + std::chrono::seconds(10)));
    }
    mEarlier.gOpen();
    EXPECT_TRUE(gbFile_System_Done(mFile_System, FileSystemClock::now() + std::chrono::seconds(10)));
    gTake_File_System_Answers_Now();
    EXPECT_FALSE(bAnswered) << "the answer of a take no longer held was applied";
    const std::string sHolds = msHeld(mCurrent);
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
                      LateRow{"TakenAgainBeforeItsLastLook", Ended::Taken_Again, false, ""},
                      LateRow{"TakenAgainNewerInPlace", Ended::Taken_Again, true, "newer\r\n"}),
    [](const ::testing::TestParamInfo<LateRow>& info) { return std::string(info.param.sName); });

INSTANTIATE_TEST_SUITE_P(Table, SaveQueuedAgain,
                         ::testing::Values(AgainRow{"TheNewerWaiting", false},
                                           AgainRow{"TheNewerRenamed", true}),
                         [](const ::testing::TestParamInfo<AgainRow>& info) {
                             return std::string(info.param.sName);
                         });

// A save whose rename an old mount of the folder holds in the kernel, past the last look that lets it
// rename (a FUSE file system of the test's own holds the call), when the folder is taken again
// through another mount (here its folder itself, on the computer's own disk). One situation a row:
// - its temporary file is removed through the take held now before a newer content is saved there:
//   the rename, let go, finds nothing to put in place, and nothing is written again;
// - its rename is made but answers an error, the removal held up behind the lane of the take held
//   now: it may have renamed, and the file is written again from memory;
// - nothing takes its temporary file (no take-back of the program's own asks it): its late rename of
//   the older content, after a newer one was renamed through a third take, does not make that older
//   content the newest renamed, and a save queued again with a content between the two renames
//   nothing;
// - the removal held up, its rename let go and made, unheard yet: the wait for the saves (Close
//   Session's, the master's close's) waits for it as for a save still waiting, and hears it, the file
//   written again from memory by its end.
enum class OldRename { Removed_From_Under_It, Made_Answering_An_Error, Landing_After_A_Newer, Waited_For };

struct OldRenameRow {
    const char* sName;
    OldRename old;
};

void PrintTo(const OldRenameRow& row, std::ostream* os) {
    *os << row.sName;
}

class OldMountRename : public ::testing::TestWithParam<OldRenameRow> {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tyoldmount-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "backing");
        fs::create_directories(mRoot / "mounted");
        std::ofstream(mRoot / "backing" / "TallyMaster.lock") << "lock\n";
        mMount = std::make_unique<competition::HeldFileSystem>((mRoot / "backing").string(),
                                                               (mRoot / "mounted").string());
        if (!mMount->gbMounted())
            GTEST_SKIP() << "the file system cannot be made here: " << mMount->gsWhy();
        for (const char* sFolder : {"mounted", "backing"}) {
            mFolders.push_back(::open((mRoot / sFolder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            mFolders.push_back(::open((mRoot / sFolder / "TallyMaster.lock").c_str(), O_RDWR | O_CLOEXEC));
        }
        for (int fd : mFolders)
            ASSERT_GE(fd, 0);
        mOld = gNew_Folder_Take(mFolders[0], mFolders[1], kOld, "");
        mNow = gNew_Folder_Take(mFolders[2], mFolders[3], kNow, "");
        mThird = gNew_Folder_Take(mFolders[2], mFolders[3], kThird, "");
        ASSERT_TRUE(mOld && mNow && mThird);
        gInstall_Data_Folder();
        gsData_Folder = (mRoot / "backing").string();
        giSession_Number = 5;
        gsSession_Platform = "MAIN";
        gCURRENT.assign(1, AthleteRecord{});
        gCURRENT[0].iStart_Number = 1;
        gCURRENT[0].sDisplay_Name = "ALPHA";
        mCurrent = gsData_Folder + "/" + gsCURRENT_FILE_NAME;
    }
    void TearDown() override {
        if (mHeld)
            mHeld->gLet_Go();
        if (mMount)
            mMount->gRelease();
        for (const std::string& sLane : {kOld, kNow, kThird})
            EXPECT_TRUE(gbFile_System_Done(sLane, FileSystemClock::now() + std::chrono::seconds(20)))
                << sLane;
        gTake_File_System_Answers_Now();
        gDrop_Saves_Waiting();
        mOld.reset();
        mNow.reset();
        mThird.reset();
        for (const std::string& sLane : {kOld, kNow, kThird})
            gbFile_System_Done(sLane, FileSystemClock::now() + std::chrono::seconds(20));
        for (int fd : mFolders)
            if (fd >= 0)
                ::close(fd);
        mMount.reset();
        gForget_Pending_Saves();
        gCURRENT.clear();
        giSession_Number = 0;
        gsSession_Platform.clear();
        gsData_Folder.clear();
        fs::remove_all(mRoot);
    }

    // Until every question to the lane has run, its answers heard.
    static void mDone(const std::string& sLane) {
        ASSERT_TRUE(gbFile_System_Done(sLane, FileSystemClock::now() + std::chrono::seconds(20))) << sLane;
        gTake_File_System_Answers_Now();
    }
    void mQueue(const std::shared_ptr<FolderTake>& take, const std::string& sData, uint64_t iOrder = 0) {
        gQueue_Save(
            take, mCurrent, mSave(nullptr, gsCURRENT_FILE_NAME, sData), [] {}, [](const EngineError&) {},
            iOrder);
    }

    const std::string kOld = "share old-mount-test", kNow = "share now-test", kThird = "share third-test";
    fs::path mRoot;
    std::unique_ptr<competition::HeldFileSystem> mMount;
    std::vector<int> mFolders;
    std::shared_ptr<FolderTake> mOld, mNow, mThird;
    std::shared_ptr<test::HeldLane> mHeld;
    std::string mCurrent;
};

TEST_P(OldMountRename, NeverLeavesTheOlderContentInPlace) {
    const OldRename old = GetParam().old;
    const fs::path file = mRoot / "backing" / gsCURRENT_FILE_NAME;
    // Handed over as the engine hands a save of memory over.
    gSaves_Begin({{SaveTarget::Working_Copy, giSession_Number, gsSession_Platform, mCurrent}});
    gSave_Handed_Over(mCurrent, giNew_Content());
    if (old == OldRename::Made_Answering_An_Error)
        mMount->gHold_Rename(gsCURRENT_FILE_NAME);
    else
        mMount->gHold_Rename_Call(gsCURRENT_FILE_NAME);
    const uint64_t iOlder = giNew_Save_Order(), iBetween = giNew_Save_Order();
    mQueue(mOld, "older\r\n", iOlder);
    ASSERT_TRUE(mMount->gbWait_Held(std::chrono::seconds(20))) << "the old save's rename was not held";
    if (old != OldRename::Removed_From_Under_It) {
        mHeld = std::make_shared<test::HeldLane>();
        test::gHold_Lane(kNow, mHeld);
    }
    gLeave_Saves_Behind(*mOld);
    mOld->bHeld = false;
    gDrop_Saves_Of(*mOld);
    if (old != OldRename::Landing_After_A_Newer)
        gDisarm_Left_Behind(mNow);
    switch (old) {
    case OldRename::Removed_From_Under_It:
        ASSERT_NO_FATAL_FAILURE(mDone(kNow));
        mQueue(mNow, "newer\r\n");
        ASSERT_NO_FATAL_FAILURE(mDone(kNow));
        EXPECT_EQ(msHeld(file), "newer\r\n");
        mMount->gRelease();
        ASSERT_NO_FATAL_FAILURE(mDone(kOld));
        EXPECT_EQ(msHeld(file), "newer\r\n") << "the old rename landed, or the file was written again";
        break;
    case OldRename::Made_Answering_An_Error:
        mMount->gFail_Held(EIO);
        ASSERT_NO_FATAL_FAILURE(mDone(kOld));
        EXPECT_NE(msHeld(file).find("ALPHA"), std::string::npos)
            << "a rename that may have been made was not followed by a write from memory: " << msHeld(file);
        mHeld->gLet_Go();
        ASSERT_NO_FATAL_FAILURE(mDone(kNow));
        EXPECT_NE(msHeld(file).find("ALPHA"), std::string::npos) << msHeld(file);
        break;
    case OldRename::Landing_After_A_Newer:
        mQueue(mThird, "newer\r\n");
        ASSERT_NO_FATAL_FAILURE(mDone(kThird));
        mMount->gRelease();
        // Its answer heard first: the file is written again from memory, which marks no rename.
        ASSERT_NO_FATAL_FAILURE(mDone(kOld));
        {
            const std::shared_ptr<SaveThere> between = mSave(nullptr, gsCURRENT_FILE_NAME, "between\r\n");
            gQueue_Save(
                mThird, mCurrent, between, [] {}, [](const EngineError&) {}, iBetween);
            ASSERT_NO_FATAL_FAILURE(mDone(kThird));
            EXPECT_TRUE(between->answer.bNot_Wanted) << "written: " << between->answer.bWritten;
        }
        EXPECT_NE(msHeld(file), "between\r\n") << "a content older than the newest renamed replaced it";
        break;
    case OldRename::Waited_For:
        mMount->gRelease();
        // Run, its answer not heard yet.
        ASSERT_TRUE(gbFile_System_Done(kOld, FileSystemClock::now() + std::chrono::seconds(20)));
        EXPECT_EQ(msHeld(file), "older\r\n");
        EXPECT_TRUE(gbData_Folder_Saves_Done());
        EXPECT_NE(msHeld(file).find("ALPHA"), std::string::npos)
            << "the wait for the saves did not hear the save left behind: " << msHeld(file);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OldMountRename,
    ::testing::Values(OldRenameRow{"RemovedFromUnderIt", OldRename::Removed_From_Under_It},
                      OldRenameRow{"MadeAnsweringAnError", OldRename::Made_Answering_An_Error},
                      OldRenameRow{"LandingAfterANewer", OldRename::Landing_After_A_Newer},
                      OldRenameRow{"WaitedForAsASaveStillWaiting", OldRename::Waited_For}),
    [](const ::testing::TestParamInfo<OldRenameRow>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty
