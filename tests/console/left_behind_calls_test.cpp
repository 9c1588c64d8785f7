// Every call the master made on a mount of its data folder that it has left since is a call left
// behind: the folder is on a share of the test's own (a FUSE file system) that holds one call of the
// working copy's, the share is mounted again at its path (the old mount, detached, still holding the
// call, as an administrator does for a hard-mounted share), and the master takes its folder back
// through the new mount. The call held is, one kind a row: the write of a save's temporary file, its
// flush, its rename, the removal of the working copy (Close Session's, which keeps the session open while it
// is not answered), or the removal of a temporary file (that of a save left behind, its rename refused).
// Meanwhile the master does nothing, or opens another session, closes its session, has its role chosen again,
// is closed, or is closed losing a lift the new mount holds; each also with one call of the new mount failing
// before the old call answers. Then the old mount answers. The backing folder is read every 20 ms all along:
// every file whole, never older than what was confirmed saved, the working copy of a session open (or kept by
// a role that stopped) never missing, but for the moment a late removal of it lands, and made again at once
// then; in the end each file holds what was last confirmed, the working copy nothing once its session was
// closed. (The stop by a signal is the same table's last column, with real processes: test_competition,
// data_folder_take_test.cpp.)

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <thread>
#include <tuple>
#include <vector>

#include "competition/held_file_system.h"
#include "console/frm_tally_master.h"
#include "console_fixture.h"
#include "data_folder/data_folder_reach.h"
#include "data_folder/data_folder_saves.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "platform/file_system_questions.h"
#include "shell/frm_admin.h"
#include "shell/task_slots.h"
#include "support/data_folder_wait.h"
#include "support/wait_until.h"

namespace ty {
namespace {

namespace fs = std::filesystem;
using competition::HeldFileSystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The kind of call the old mount holds.
enum class Call { Write, Flush, Rename, Copy_Removal, Temporary_Removal };
// What the master does while it is held.
enum class Meanwhile { Nothing, Open_Another, Close_Session, Another_Role, Masters_Close, Lose_Them };

using Row = std::tuple<Call, Meanwhile, bool>;

const char* msName(Call call) {
    switch (call) {
    case Call::Write:
        return "TemporaryFilesWrite";
    case Call::Flush:
        return "TemporaryFilesFlush";
    case Call::Rename:
        return "Rename";
    case Call::Copy_Removal:
        return "WorkingCopysRemoval";
    case Call::Temporary_Removal:
        return "TemporaryFilesRemoval";
    }
    return "";
}

const char* msName(Meanwhile meanwhile) {
    switch (meanwhile) {
    case Meanwhile::Nothing:
        return "Nothing";
    case Meanwhile::Open_Another:
        return "OpenAnotherSession";
    case Meanwhile::Close_Session:
        return "CloseSession";
    case Meanwhile::Another_Role:
        return "RoleChosenAgain";
    case Meanwhile::Masters_Close:
        return "MastersClose";
    case Meanwhile::Lose_Them:
        return "LoseThem";
    }
    return "";
}

// A late removal of the working copy lands over whatever stands at its name by then: nothing can call
// it back, and the copy is made again once its answer is heard. The sampling allows that gap, this
// long at most.
constexpr auto kLanding_Gap_Bound = 10s;

// Until b() holds, the event loop turning, within the bound.
bool mbWait(const std::function<bool()>& b, std::chrono::milliseconds bound = 30s) {
    return test::gbWait_Until(b, static_cast<int>(bound.count()));
}

// One session file as read from the backing folder: whole, of which session, with how many results.
struct FileSeen {
    bool bThere = false;
    bool bWhole = false;
    std::string sWhy;
    int iSession = 0;
    int iResults = 0;
};

FileSeen mSee(const fs::path& file) {
    FileSeen seen;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return seen;
    seen.bThere = true;
    std::stringstream s;
    s << in.rdbuf();
    const std::string sText = s.str();
    if (sText.size() < 2 || sText.compare(sText.size() - 2, 2, "\r\n") != 0) {
        seen.sWhy = "it does not end with a line end (" + std::to_string(sText.size()) + " bytes)";
        return seen;
    }
    std::size_t start = 0;
    while (start < sText.size()) {
        const std::size_t end = sText.find("\r\n", start);
        const std::string sLine = sText.substr(start, end - start);
        start = end + 2;
        AthleteRecord a;
        std::string sWhy;
        if (std::count(sLine.begin(), sLine.end(), ':') != giATHLETE_FIELDS ||
            !gExtract_Athlete_Data_from_String(sLine, a, &sWhy)) {
            seen.sWhy = "a line is not an athlete's: " + sLine.substr(0, 40) + " " + sWhy;
            return seen;
        }
        seen.iSession = a.iSession;
        for (float f : {a.sngSN_Result_1, a.sngSN_Result_2, a.sngSN_Result_3, a.sngCJ_Result_1,
                        a.sngCJ_Result_2, a.sngCJ_Result_3})
            seen.iResults += f != 0;
    }
    seen.bWhole = true;
    return seen;
}

// The backing folder read every 20 ms on a thread of its own.
class Sampler {
public:
    explicit Sampler(fs::path folder) : mFolder(std::move(folder)) {
        mThread = std::thread([this] { mRun(); });
    }
    ~Sampler() { gStop(); }

    void gStop() {
        mbStop = true;
        if (mThread.joinable())
            mThread.join();
    }
    // sFile, of session iSession, holds iResults results or more from now on.
    void gConfirm(const std::string& sFile, int iSession, int iResults) {
        std::lock_guard lock(mMutex);
        int& i = mConfirmed[{sFile, iSession}];
        i = std::max(i, iResults);
    }
    // The working copy is there from now on (true), or may be missing (false).
    void gCopy_There(bool bThere) { mbCopy_There = bThere; }
    // A late removal of the working copy was let go now.
    void gRemoval_Let_Go() { mLet_Go = Clock::now().time_since_epoch().count(); }
    std::vector<std::string> gNoted() {
        std::lock_guard lock(mMutex);
        return mNoted;
    }
    int gnSamples() const { return mnSamples; }
    Clock::duration gLongest_Gap() const { return Clock::duration(mLongest_Gap.load()); }

private:
    void mNote(const std::string& s) {
        std::lock_guard lock(mMutex);
        if (mNoted.size() < 20)
            mNoted.push_back(s);
    }
    void mRun() {
        std::optional<Clock::time_point> missing_Since;
        while (!mbStop) {
            for (const char* sFile : {"CURRENT_D.txt", "SESS05RED_D.txt", "SESS06RED_D.txt"}) {
                // What was confirmed is read before the file: a file renamed before its confirmation holds
                // it.
                std::map<std::pair<std::string, int>, int> confirmed;
                {
                    std::lock_guard lock(mMutex);
                    confirmed = mConfirmed;
                }
                const bool bCopy = std::string(sFile) == "CURRENT_D.txt";
                const bool bMust = bCopy && mbCopy_There;
                const FileSeen seen = mSee(mFolder / sFile);
                if (!seen.bThere) {
                    if (!bMust)
                        continue;
                    const Clock::time_point now = Clock::now();
                    const Clock::rep let_Go = mLet_Go.load();
                    if (let_Go != 0 &&
                        now - Clock::time_point(Clock::duration(let_Go)) < kLanding_Gap_Bound) {
                        if (!missing_Since)
                            missing_Since = now;
                        continue;
                    }
                    mNote(std::string(sFile) + " is missing");
                    continue;
                }
                if (bCopy && missing_Since) {
                    mLongest_Gap = std::max(mLongest_Gap.load(), (Clock::now() - *missing_Since).count());
                    missing_Since.reset();
                }
                if (!seen.bWhole) {
                    mNote(std::string(sFile) + " is not whole: " + seen.sWhy);
                    continue;
                }
                const auto it = confirmed.find({sFile, seen.iSession});
                if (it != confirmed.end() && seen.iResults < it->second)
                    mNote(std::string(sFile) + " of session " + std::to_string(seen.iSession) + " holds " +
                          std::to_string(seen.iResults) + " results after " + std::to_string(it->second) +
                          " were confirmed");
            }
            ++mnSamples;
            std::this_thread::sleep_for(20ms);
        }
    }

    fs::path mFolder;
    std::thread mThread;
    std::atomic<bool> mbStop{false}, mbCopy_There{false};
    std::atomic<Clock::rep> mLet_Go{0}, mLongest_Gap{0};
    std::atomic<int> mnSamples{0};
    std::mutex mMutex;
    std::map<std::pair<std::string, int>, int> mConfirmed;
    std::vector<std::string> mNoted;
};

class CallLeftBehind : public test::ConsoleTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        mRoot = dir.path().toStdString();
        fs::create_directories(mBacking());
        fs::create_directories(mRoot / "mounted");
        gWrite_Session(mBacking() / "SESS05RED_D.txt", test::gGroup(5, "RED", 3));
        gWrite_Session(mBacking() / "SESS06RED_D.txt", test::gGroup(6, "RED", 2));
        mOld = std::make_unique<HeldFileSystem>((mRoot / "backing").string(), (mRoot / "mounted").string());
        if (!mOld->gbMounted())
            GTEST_SKIP() << "the share cannot be made here: " << mOld->gsWhy();
        qputenv("TYFOLDER", QByteArray::fromStdString((mRoot / "mounted" / "Ax_TY").string()));
        // A share is told not answering after a second of silence here, not five: the acts' waits end
        // sooner, nothing else changes.
        mSilence = gSet_File_System_Silence(1000ms);
        mSampler = std::make_unique<Sampler>(mBacking());
    }
    void TearDown() override {
        if (mSampler)
            mSampler->gStop();
        if (mOld)
            mOld->gRelease();
        if (mNew)
            mNew->gRelease();
        if (mOld || mNew) {
            EXPECT_TRUE(mbWait([] { return gbLeft_Behind_Settled(); }, 30s));
            EXPECT_TRUE(test::gWait_For_Data_Folder());
        }
        ConsoleTest::TearDown();
        // The lanes of both mounts: every question asked of them has run.
        for (const std::string& sLane : {mOld_Lane, mNew_Lane})
            if (!sLane.empty()) {
                EXPECT_TRUE(gbFile_System_Done(sLane, Clock::now() + 20s)) << sLane;
            }
        gTake_File_System_Answers_Now();
        if (mOld)
            gSet_File_System_Silence(mSilence);
        mNew.reset();
        mOld.reset();
    }

    fs::path mBacking() const { return mRoot / "backing" / "Ax_TY"; }
    static void gWrite_Session(const fs::path& file, const std::vector<AthleteRecord>& group) {
        std::string sText;
        for (const AthleteRecord& a : group) {
            std::string sLine;
            gWrite_Athlete_Data_to_String(a, sLine);
            sText += sLine + "\r\n";
        }
        std::ofstream(file, std::ios::binary) << sText;
    }
    static std::string msRead(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static frmTallyMaster* mMaster() { return qobject_cast<frmTallyMaster*>(gfrmTallyMaster.data()); }
    static std::string msGroup_File(int iSession) { return "SESS0" + std::to_string(iSession) + "RED_D.txt"; }

    // Session iSession opened, its files on the disk.
    void mOpen(int iSession) {
        giSession_Number = static_cast<int16_t>(iSession);
        gsSession_Platform = "RED";
        ASSERT_TRUE(mMaster()->gTLY_Open_Session());
        gProcess_Deletes();
        ASSERT_NO_FATAL_FAILURE(mConfirm());
    }
    // What memory holds of the open session is on the disk, saved: confirmed to the sampling, and
    // noted as what each file must hold in the end.
    void mConfirm() {
        ASSERT_TRUE(mbWait([] { return !gbFiles_Wait_to_Be_Saved() && !gbSaves_Waiting(); }, 30s))
            << "the files were not saved";
        const std::string sGroup = gsGroup_from_Memory();
        int iResults = 0;
        for (const AthleteRecord& a : gCURRENT)
            for (float f : {a.sngSN_Result_1, a.sngSN_Result_2, a.sngSN_Result_3, a.sngCJ_Result_1,
                            a.sngCJ_Result_2, a.sngCJ_Result_3})
                iResults += !a.sDisplay_Name.empty() && f != 0;
        for (const std::string& sFile : {std::string("CURRENT_D.txt"), msGroup_File(giSession_Number)}) {
            mSampler->gConfirm(sFile, giSession_Number, iResults);
            mLast[sFile] = sGroup;
        }
        mSampler->gCopy_There(true);
    }
    void mGood_Lift() {
        frmTallyMaster* m = mMaster();
        ASSERT_NE(m, nullptr);
        m->tmrButton_Disable_Timer();
        QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
    }
    // The master's role chosen at the station selection, as the operator does.
    void mChoose_Master() {
        frmAdmin& a = gfrmAdmin();
        ASSERT_TRUE(mbWait([&a] { return a.cmdOK->isEnabled(); }, 30s));
        a.optTask[0]->click();
        QTest::mouseClick(a.cmdOK, Qt::LeftButton);
        gProcess_Deletes();
        ASSERT_NE(mMaster(), nullptr) << "the master's role did not start";
    }

    // The old mount holds the call of the row.
    void mHold_Call(Call call) {
        switch (call) {
        case Call::Write:
            mOld->gHold(".~CURRENT_D");
            break;
        case Call::Flush:
            mOld->gHold_Flush(".~CURRENT_D");
            break;
        case Call::Rename:
            mOld->gHold_Rename_Call("CURRENT_D");
            break;
        case Call::Copy_Removal:
            mOld->gHold_Unlink("CURRENT_D");
            // Closed while its removal hangs: the removal is not answered, so the session stays open,
            // in the program as on the disk, its working copy written again behind the removal.
            EXPECT_FALSE(mMaster()->gTLY_Close_Session());
            ASSERT_TRUE(mOld->gbWait_Held(30s)) << "the removal of the working copy was not held";
            EXPECT_EQ(giSession_Number, 5) << "the session was closed, its working copy still on the disk";
            return;
        case Call::Temporary_Removal:
            mOld->gHold(".~CURRENT_D");
            mOld->gHold_Unlink(".~CURRENT_D");
            break;
        }
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        ASSERT_TRUE(mOld->gbWait_Held(30s)) << "the old mount holds nothing";
    }

    // The old mount lazily unmounted, the same export mounted again at its path, and the master's
    // folder taken back through it (the master's own look, on the mount table's change).
    void mMount_Again(Call call, bool bNew_Fails_Once) {
        mOld_Lane = gsHeld_Folder_File_System();
        ASSERT_EQ(::umount2((mRoot / "mounted").c_str(), MNT_DETACH), 0) << std::strerror(errno);
        // One call of the new mount fails: the first that writes a temporary file of the working copy,
        // or takes one from under the old call.
        const char* sFails = call == Call::Copy_Removal ? ".~" : ".~CURRENT_D";
        mNew = std::make_unique<HeldFileSystem>((mRoot / "backing").string(), (mRoot / "mounted").string(), 0,
                                                0, [bNew_Fails_Once, sFails](HeldFileSystem& again) {
                                                    if (bNew_Fails_Once)
                                                        again.gFail_Once(EIO, sFails);
                                                });
        ASSERT_TRUE(mNew->gbMounted()) << mNew->gsWhy();
        ASSERT_TRUE(mbWait([] { return gbLeft_Behind_Calls(); }, 30s))
            << "the folder was not taken back through the new mount, its old call left behind";
        mNew_Lane = gsHeld_Folder_File_System();
        if (call == Call::Temporary_Removal) {
            // The save's write let go: its rename refused (left behind), its temporary file's removal
            // is held in its place.
            const int nHeld_Before = mOld->giHeld();
            mOld->gHold("");
            const auto flushed = [this] {
                for (const competition::FileSystemCall& c : mOld->gCalls_Made())
                    if (c.sOp == "fsync" && c.sPath.find("/.~CURRENT_D") != std::string::npos)
                        return true;
                return false;
            };
            ASSERT_TRUE(mbWait([&] { return flushed() && mOld->giHeld() >= nHeld_Before; }, 30s))
                << "the temporary file's removal was not held";
        }
    }

    void mMeanwhile(Meanwhile meanwhile) {
        switch (meanwhile) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::Open_Another:
            if (giSession_Number > 0) {
                mSampler->gCopy_There(false);
                ASSERT_TRUE(mMaster()->gTLY_Close_Session());
                ASSERT_NO_FATAL_FAILURE(mSaved());
            }
            mLast.erase("CURRENT_D.txt");
            ASSERT_NO_FATAL_FAILURE(mOpen(6));
            ASSERT_NO_FATAL_FAILURE(mGood_Lift());
            ASSERT_NO_FATAL_FAILURE(mConfirm());
            break;
        case Meanwhile::Close_Session:
            if (giSession_Number <= 0)
                break;
            mSampler->gCopy_There(false);
            ASSERT_TRUE(mMaster()->gTLY_Close_Session());
            ASSERT_NO_FATAL_FAILURE(mSaved());
            mLast.erase("CURRENT_D.txt");
            break;
        case Meanwhile::Another_Role:
            mMaster()->close();
            gProcess_Deletes();
            ASSERT_EQ(mMaster(), nullptr) << "the master's window did not close";
            ASSERT_NO_FATAL_FAILURE(mChoose_Master());
            if (giSession_Number > 0) {
                ASSERT_NO_FATAL_FAILURE(mGood_Lift());
                ASSERT_NO_FATAL_FAILURE(mConfirm());
            }
            break;
        case Meanwhile::Masters_Close:
            mMaster()->close();
            gProcess_Deletes();
            ASSERT_EQ(mMaster(), nullptr) << "the master's window did not close";
            break;
        case Meanwhile::Lose_Them: {
            if (giSession_Number > 0) {
                // A lift the new mount holds, not saved: lost at the master's close, as chosen. Whichever
                // of its files comes first is held, and the others wait behind it.
                mNew->gHold(".~");
                ASSERT_NO_FATAL_FAILURE(mGood_Lift());
                ASSERT_TRUE(mbWait([] { return gbSaves_Pending() || gbFiles_Wait_to_Be_Saved(); }, 30s));
                ASSERT_TRUE(
                    mbWait([] { return !gsPending_Saves_Question(SavesDropped::Role_Stop).empty(); }, 30s))
                    << "the lift was not told not saved";
            }
            // The question, if any, is answered as an operator who goes ahead: lose them.
            mMaster()->close();
            gProcess_Deletes();
            ASSERT_EQ(mMaster(), nullptr) << "the master's window did not close";
            mNew->gHold("");
            break;
        }
        }
    }

    // Until every save is answered, the files saved.
    void mSaved() {
        ASSERT_TRUE(mbWait([] { return !gbFiles_Wait_to_Be_Saved() && !gbSaves_Waiting(); }))
            << "the files were not saved";
    }
    // Until no call left behind waits, what their answers called for is done, and every save is
    // answered.
    void mSettled() {
        ASSERT_TRUE(mbWait(
            [] { return gbLeft_Behind_Settled() && !gbFiles_Wait_to_Be_Saved() && !gbSaves_Waiting(); }, 30s))
            << "calls left behind: " << gbLeft_Behind_Calls()
            << ", files not saved: " << gbFiles_Wait_to_Be_Saved();
        EXPECT_TRUE(test::gWait_For_Data_Folder());
    }

    fs::path mRoot;
    std::unique_ptr<HeldFileSystem> mOld, mNew;
    std::string mOld_Lane, mNew_Lane;
    std::unique_ptr<Sampler> mSampler;
    std::chrono::milliseconds mSilence{};
    // What each file held once last confirmed; none: it must be gone.
    std::map<std::string, std::string> mLast;
};

TEST_P(CallLeftBehind, LeavesEveryFileAsConfirmedWhateverTheMasterDoesMeanwhile) {
    const auto [call, meanwhile, bNew_Fails_Once] = GetParam();
    ASSERT_NE(gStart_Master(false), nullptr);
    ASSERT_NO_FATAL_FAILURE(mOpen(5));
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_NO_FATAL_FAILURE(mConfirm());

    ASSERT_NO_FATAL_FAILURE(mHold_Call(call));
    ASSERT_NO_FATAL_FAILURE(mMount_Again(call, bNew_Fails_Once));
    // The lift the old mount held is written through the new one.
    if (call != Call::Copy_Removal) {
        ASSERT_NO_FATAL_FAILURE(mConfirm());
    }
    ASSERT_NO_FATAL_FAILURE(mMeanwhile(meanwhile));
    // A temporary file taken from under the old rename first: the old mount answers only once that is
    // done, tried again if the new mount failed it.
    if (call == Call::Rename) {
        ASSERT_TRUE(mbWait(
            [this] {
                for (const fs::directory_entry& e : fs::directory_iterator(mBacking()))
                    if (e.path().filename().string().starts_with(".~CURRENT_D"))
                        return false;
                return true;
            },
            30s))
            << "the old rename's temporary file is still there";
    }

    // The old mount answers what it held.
    if (call == Call::Copy_Removal)
        mSampler->gRemoval_Let_Go();
    mOld->gRelease();
    ASSERT_TRUE(mbWait([this] { return mOld->giHeld() == 0; }, 30s)) << "the old mount still holds";
    ASSERT_NO_FATAL_FAILURE(mSettled());
    std::this_thread::sleep_for(200ms);
    QTest::qWait(100);

    mSampler->gStop();
    EXPECT_GT(mSampler->gnSamples(), 20) << "the backing folder was hardly sampled";
    EXPECT_TRUE(mSampler->gNoted().empty()) << ::testing::PrintToString(mSampler->gNoted());
    if (bNew_Fails_Once) {
        EXPECT_EQ(mNew->giFailed_Once(), 1) << "the new mount never failed";
    }
    for (const char* sFile : {"CURRENT_D.txt", "SESS05RED_D.txt", "SESS06RED_D.txt"}) {
        const auto it = mLast.find(sFile);
        if (it != mLast.end()) {
            EXPECT_EQ(msRead(mBacking() / sFile), it->second) << sFile << " does not hold what was confirmed";
        } else if (std::string(sFile) == "CURRENT_D.txt") {
            EXPECT_FALSE(fs::exists(mBacking() / sFile)) << "the working copy of a closed session is back";
        }
    }
    std::printf("longest gap of the working copy after a late removal landed: %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(mSampler->gLongest_Gap()).count()));
}

INSTANTIATE_TEST_SUITE_P(Table, CallLeftBehind,
                         ::testing::Combine(::testing::Values(Call::Write, Call::Flush, Call::Rename,
                                                              Call::Copy_Removal, Call::Temporary_Removal),
                                            ::testing::Values(Meanwhile::Nothing, Meanwhile::Open_Another,
                                                              Meanwhile::Close_Session,
                                                              Meanwhile::Another_Role,
                                                              Meanwhile::Masters_Close, Meanwhile::Lose_Them),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(msName(std::get<0>(info.param))) + "_" +
                                    msName(std::get<1>(info.param)) +
                                    (std::get<2>(info.param) ? "_NewMountFailsOnce" : "");
                         });

} // namespace
} // namespace ty
