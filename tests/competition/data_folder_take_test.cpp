// A save's answer counts only for the content it carried, and only for the folder it was made for.
// The master's data folder is on a share of the test's own (a FUSE file system) that hangs with a
// lift's save handed over; a second lift is recorded while the master tells the share not answering.
// Then, one situation a row: the share answers; or it is unmounted lazily and the same export
// mounted again at its path (a new mount, the old one still hanging, as an administrator does for a
// hard-mounted share), and the old one answers later; or the old share's program ends before the
// new mount (as sshfs started again); or the operator closes the master, the station selection takes
// a folder on this computer's own disk, and the old share answers its stuck save with an error.
// Every result the master acknowledged is in both session files of the folder it holds within 10 s
// of that folder answering, and stays there after the old mount answers; "saved now" is never told
// before the files hold them; a share told not answering is never told slow; and a late answer of
// the old share marks nothing on the folder held now. And a save whose rename the old mount holds
// before making it never leaves older content over newer, whatever the program ends meanwhile
// (below). All the while the master answers a station that connects, and a ping.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "competition/held_file_system.h"
#include "competition/master_liveness.h"
#include "competition/open_session.h"
#include "competition/station_process.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace ty::competition {
namespace {

using Clock = std::chrono::steady_clock;

const char* const kSaved_Now = "saved now in the data folder ";
const char* const kSlow = "TallyMaster: data folder answers slowly";
// How long the folder held may take to hold every result once it answers.
constexpr auto kSaved_Within = 10s;
// The old share hangs this long after the save it holds was handed over: past the 30 s after which
// a save still waiting on a share that answers, slowly, is told.
constexpr auto kOld_Share_Hangs = 35s;

// What follows the share's hang.
enum class Then {
    Answers,       // the share answers again
    Mounted_Again, // unmounted lazily, mounted again at its path; then the old mount answers
    Program_Ended, // unmounted lazily, its program ended, mounted again at its path
    Local_Folder,  // the master closed, the selection takes a local folder; then the old share
                   // answers its stuck save with an error
};

struct Row {
    const char* sName;
    Then then;
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.sName;
}

// The master on the share, the share's mounts, and the checks of the folder held.
class ShareMountedAgain : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tytake-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        for (const char* sFolder : {"share", "master", "home/Documents", "tmp"})
            fs::create_directories(mRoot / sFolder);
        // The local folder the station selection finds once the share's is passed over: the same
        // session, nothing recorded there yet.
        gWrite_Open_Session(mLocal_Data());
        gWrite_Open_Session(mBacking_Data());
        mShare = std::make_unique<HeldFileSystem>((mRoot / "share").string(), (mRoot / "master").string());
        if (!mShare->gbMounted())
            GTEST_SKIP() << "the share cannot be made here: " << mShare->gsWhy();
        mNet = std::make_unique<PrivateNetwork>();
    }

    void TearDown() override {
        if (mLive) {
            mLive->gStop();
            mLive->gExpect_Answered(false);
            std::printf("The slowest answers of the master:\n%s", mLive->gsSlowest().c_str());
            mLive.reset();
        }
        if (mShare)
            mShare->gRelease();
        gEnd_Left_Running(mMaster);
        mThird.reset();
        mAgain.reset();
        mShare.reset();
        mNet.reset();
        if (!HasFailure())
            fs::remove_all(mRoot);
    }

    fs::path mBacking_Data() const { return mRoot / "share" / "Ax_TY"; }
    fs::path mLocal_Data() const { return mRoot / "home" / "Documents" / "Ax_TY"; }

    void mStart_Master() {
        mMaster = std::make_unique<StationProcess>("master", TY_STATION_PROGRAM, mNet->gsNamespace(1),
                                                   (mRoot / "master").string(),
                                                   (mRoot / "master.log").string(), gTest_Home(mRoot));
        mMaster->gStart();
        mShare->gOnly_For(mMaster->gPid());
        ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(*mMaster, 60s));
        ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1", 60s));
        mLive = std::make_unique<Liveness>(*mMaster, mNet->gsNamespace(2), PrivateNetwork::gsAddress(1),
                                           PrivateNetwork::gsAddress(2));
    }

    void mGood_Lift() {
        ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1", 60s));
        mMaster->gDo("click frmTallyMaster:cmdGoodLift");
    }

    std::size_t mBoxes_With(const std::string& sPart) { return mMaster->gnBoxes_With(sPart); }

    // The session files' results, read under one lock: the reader keeps its state in this process.
    bool mbResults_In(const fs::path& folder, int iResults) {
        std::lock_guard lock(mRead);
        return gbResults_In(folder, iResults);
    }
    int miResults(const fs::path& folder, const char* sFile, std::string* sWhy = nullptr) {
        std::lock_guard lock(mRead);
        return giResults(folder, sFile, sWhy);
    }

    // The share's mount at its path in the master's mount namespace goes lazily: what is open there
    // stays open on it.
    void mUnmount_Lazily() {
        int r = -1;
        std::string sWhy;
        ASSERT_TRUE(gbIn_Mount_Namespace_Of(
            mMaster->gPid(), [&] { r = ::umount2((mRoot / "master").c_str(), MNT_DETACH); }, sWhy))
            << sWhy;
        ASSERT_EQ(r, 0) << "the lazy unmount failed: " << std::strerror(errno);
    }

    // The same export mounted again at its path, as the master sees it.
    void mMount_Again() {
        mAgain = std::make_unique<HeldFileSystem>((mRoot / "share").string(), (mRoot / "master").string(),
                                                  false, mMaster->gPid());
        ASSERT_TRUE(mAgain->gbMounted()) << mAgain->gsWhy();
    }

    // Until sFolder's files both hold iResults results, within kSaved_Within of now: a failure when
    // they do not, and one when "saved now" was told before they did (unless bTold_Before: it was
    // told of an earlier run of failures).
    void mExpect_Saved_Within(const fs::path& folder, int iResults, const std::string& sWhen,
                              bool bTold_Before = false) {
        const Clock::time_point deadline = Clock::now() + kSaved_Within;
        bool bSaved = false;
        while (!bSaved && Clock::now() < deadline) {
            const bool bTold = !bTold_Before && mBoxes_With(kSaved_Now) > 0;
            bSaved = mbResults_In(folder, iResults);
            EXPECT_TRUE(bSaved || !bTold)
                << "\"saved now\" told before the files held " << iResults << " results, " << sWhen;
            if (!bSaved)
                std::this_thread::sleep_for(100ms);
        }
        EXPECT_TRUE(bSaved) << "the files of " << folder.string() << " hold "
                            << miResults(folder, "CURRENT_D.txt") << " and "
                            << miResults(folder, "SESS05MAIN_D.txt") << " results, not " << iResults << ", "
                            << mlMilliseconds(kSaved_Within) << " ms after " << sWhen;
    }

    // Mounted again, with a lazy unmount of the share first, as above: the mount that then
    // answers at the path (mAgain, then mThird).
    void mMount_Once_More(std::unique_ptr<HeldFileSystem>& mount) {
        ASSERT_NO_FATAL_FAILURE(mUnmount_Lazily());
        mount = std::make_unique<HeldFileSystem>((mRoot / "share").string(), (mRoot / "master").string(),
                                                 false, mMaster->gPid());
        ASSERT_TRUE(mount->gbMounted()) << mount->gsWhy();
    }

    std::mutex mRead;
    fs::path mRoot;
    std::unique_ptr<HeldFileSystem> mShare, mAgain, mThird;
    std::unique_ptr<PrivateNetwork> mNet;
    std::unique_ptr<StationProcess> mMaster;
    std::unique_ptr<Liveness> mLive;
};

class FolderTakenAgain : public ShareMountedAgain, public ::testing::WithParamInterface<Row> {};

TEST_P(FolderTakenAgain, EveryResultAcknowledgedIsOnTheFolderHeld) {
    const Then then = GetParam().then;
    ASSERT_NO_FATAL_FAILURE(mStart_Master());
    mLive->gPhase("the first lift, the share answering", true);
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_TRUE(gbWait_Until([&] { return mbResults_In(mBacking_Data(), 1); }, 60s))
        << "the first lift not saved";
    mLive->gExpect_Answered();

    // A lift whose save the share holds, told not saved once the share has not answered for 5 s.
    mShare->gHold_Everything();
    mLive->gPhase("a lift, the share hanging", true);
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    const Clock::time_point handed_over = Clock::now();
    ASSERT_TRUE(gbWait_Box(*mMaster, kNot_Saved, 30s));
    // A change while the share is told not answering: refused at once, and marked.
    mLive->gPhase("a lift, the share told not answering", true);
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    std::this_thread::sleep_for(2s);
    mLive->gExpect_Answered();
    EXPECT_TRUE(mbResults_In(mBacking_Data(), 1));

    fs::path held = mBacking_Data();
    int iResults = 3;
    switch (then) {
    case Then::Answers:
        std::this_thread::sleep_until(handed_over + kOld_Share_Hangs);
        mLive->gPhase("the share answering again", true);
        mShare->gRelease();
        mExpect_Saved_Within(held, iResults, "the share answered");
        break;
    case Then::Mounted_Again:
    case Then::Program_Ended:
        mLive->gPhase("the share mounted again, the old mount hanging", true);
        ASSERT_NO_FATAL_FAILURE(mUnmount_Lazily());
        if (then == Then::Program_Ended)
            mShare->gEnd_Program();
        ASSERT_NO_FATAL_FAILURE(mMount_Again());
        mExpect_Saved_Within(held, iResults, "the share was mounted again");
        mLive->gExpect_Answered();
        std::this_thread::sleep_until(handed_over + kOld_Share_Hangs);
        // The old mount answers what it held: the save of older content ends there.
        mLive->gPhase("the old mount answering", true);
        mShare->gRelease();
        EXPECT_TRUE(gbWait_Until([&] { return mShare->giHeld() == 0; }, 10s)) << "the old mount still holds";
        std::this_thread::sleep_for(3s);
        break;
    case Then::Local_Folder: {
        // The operator closes the master, losing what waits: the selection passes the share over.
        mLive->gPhase("the master's close, the results lost", false);
        mMaster->gDo("answer Close the master and lose them");
        mMaster->gDo("close frmTallyMaster");
        ASSERT_TRUE(gbWait_Box(*mMaster, kQuestion, 30s));
        ASSERT_TRUE(gbWait_Box(*mMaster, "The program now uses the data folder " + mLocal_Data().string()));
        ASSERT_TRUE(gbWait_Text(*mMaster, "enabled", "frmAdmin:cmdOK", "1", 60s));
        const std::size_t nBoxes = mMaster->gBoxes().size();
        mMaster->gDo("click frmAdmin:optTask_0");
        mMaster->gDo("click frmAdmin:cmdOK");
        // Its role listens for stations once its window is up.
        ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1", 60s));
        mLive->gPhase("the master on the local folder, the old share hanging", true);
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        ASSERT_TRUE(gbWait_Until([&] { return mbResults_In(mLocal_Data(), 1); }, 30s))
            << "the lift is not on the local folder";
        std::this_thread::sleep_until(handed_over + kOld_Share_Hangs);
        // The old share answers an error to the save it held: the local folder does not care.
        mLive->gPhase("the old share failing", true);
        mShare->gFail_Held(EIO);
        std::this_thread::sleep_for(3s);
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        held = mLocal_Data();
        iResults = 2;
        mExpect_Saved_Within(held, iResults, "the lift after the old share failed");
        // Nothing told of the local folder since it was taken: the old share's error is not its.
        const std::vector<std::string> boxes = mMaster->gBoxes();
        for (std::size_t i = nBoxes; i < boxes.size(); ++i)
            for (const char* sPart : {kNot_Saved, "does not answer", "cannot be read"})
                EXPECT_EQ(boxes[i].find(sPart), std::string::npos) << "on the local folder: " << boxes[i];
        break;
    }
    }
    mLive->gExpect_Answered();
    EXPECT_TRUE(mbResults_In(held, iResults))
        << "after the old mount answered, CURRENT_D.txt holds " << miResults(held, "CURRENT_D.txt")
        << " results, the group file " << miResults(held, "SESS05MAIN_D.txt");

    // The boxes raised: no slow notice for a share told not answering; once the files are saved
    // again, nothing tells them not saved.
    const std::vector<std::string> boxes = mMaster->gBoxes();
    EXPECT_EQ(mBoxes_With(kSlow), 0u) << ::testing::PrintToString(boxes);
    if (then != Then::Local_Folder) {
        std::size_t iLast_Not_Saved = 0, iFirst_Saved_Now = 0;
        for (std::size_t i = boxes.size(); i > 0; --i)
            if (boxes[i - 1].find(kNot_Saved) != std::string::npos && iLast_Not_Saved == 0)
                iLast_Not_Saved = i;
        for (std::size_t i = boxes.size(); i > 0; --i)
            if (boxes[i - 1].find(kSaved_Now) != std::string::npos)
                iFirst_Saved_Now = i;
        EXPECT_NE(iFirst_Saved_Now, 0u)
            << "no notice says the files are saved now: " << ::testing::PrintToString(boxes);
        EXPECT_LT(iLast_Not_Saved, iFirst_Saved_Now)
            << "a box says a file is not saved after the notice that it is: "
            << ::testing::PrintToString(boxes);
    }

    mShare->gRelease();
    mLive->gStop();
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end by its own exit";
    EXPECT_TRUE(mbResults_In(held, iResults));
}

INSTANTIATE_TEST_SUITE_P(Table, FolderTakenAgain,
                         ::testing::Values(Row{"ShareAnswers", Then::Answers},
                                           Row{"MountedAgainOldAnswersLater", Then::Mounted_Again},
                                           Row{"OldProgramEndedMountedAgain", Then::Program_Ended},
                                           Row{"LocalFolderOldShareFails", Then::Local_Folder}),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.sName);
                         });

// A save whose rename the share holds before making it: the call waits in the kernel, past every
// look the save makes first, and nothing can call it back. The share is mounted again at its path
// meanwhile and a lift recorded through the new mount; then the old mount's rename is let go, and
// would put the older content over the newer, had the take-back not removed its temporary file from
// under it: it makes nothing. One situation a row, each an end the program makes meanwhile:
// - mounted again once the share was told not answering, or within the silence (only the
//   take-back's write from memory writes the lift then, and the old rename fails in the end), or
//   twice, each mount's rename held in turn, the old ones let go newest first;
// - the master's window closed and the role chosen again, a lift of the new role recorded;
// - Close Session, which removes the working copy: it never comes back;
// - the new mount hanging too with a lift waiting, and "Close the master and lose them";
// - a stop (SIGTERM) while the old rename is still held, which the share holds past the kill (as
//   FUSE waits for its server): the program lingers, ending; a second program started meanwhile is
//   told the folder is in use by a program that is still ending, and a program started once the
//   first has ended takes the folder and resumes the session.
// The backing files are read every 20 ms all along: each whole, never fewer results than they held
// before, the working copy gone only once Close Session was asked and never back after that. The
// folder held holds every result within 10 s of each step; "saved now" never comes where no "not
// saved" had come.
enum class Late {
    After_Silence,  // mounted again 7 s after the rename was held, once told not answering
    Within_Silence, // mounted again at once; the old rename then answers an error, unmade
    Twice,          // mounted again twice, the second mount's rename held too
    Role_Again,     // the master's window closed and the role chosen again
    Close_Session,  // Close Session
    Lose_Them,      // the new mount hanging too: "Close the master and lose them"
    Stopped,        // the master stopped while the old rename is held; a second program
};

struct LateRow {
    const char* sName;
    Late late;
};

void PrintTo(const LateRow& row, std::ostream* os) {
    *os << row.sName;
}

// Whether process iProcess is ending: its main thread ended while another of its threads has not.
bool mbEnding(pid_t iProcess) {
    std::ifstream in("/proc/" + std::to_string(iProcess) + "/stat");
    const std::string sStat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t iClose = sStat.rfind(')');
    return iClose != std::string::npos && iClose + 2 < sStat.size() && sStat[iClose + 2] == 'Z';
}

// Whether process iProcess lingers at its end for a call left behind, as it names itself then (its
// windows gone, its main thread still there, acting on the call's answer).
bool mbLingering(pid_t iProcess) {
    std::ifstream in("/proc/" + std::to_string(iProcess) + "/stat");
    const std::string sStat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t iOpen = sStat.find('('), iClose = sStat.rfind(')');
    return iOpen != std::string::npos && iClose != std::string::npos && iClose + 2 < sStat.size() &&
           sStat.substr(iOpen + 1, iClose - iOpen - 1) == "TallyMaster-end" && sStat[iClose + 2] != 'Z';
}

// The share of ShareMountedAgain, its backing files read every 20 ms, and programs started beside the
// master.
class SampledShare : public ShareMountedAgain {
protected:
    void TearDown() override {
        mStop_Sampling();
        gEnd_Left_Running(mOther);
        if (mfdMount_Namespace >= 0)
            ::close(mfdMount_Namespace);
        ShareMountedAgain::TearDown();
    }

    // The renames of the working copy that mount made so far.
    static std::size_t mnRenames(HeldFileSystem& mount) {
        const std::vector<FileSystemCall> calls = mount.gCalls_Made();
        return static_cast<std::size_t>(
            std::count_if(calls.begin(), calls.end(), [](const FileSystemCall& c) {
                return c.sOp == "rename" && c.sPath == "/Ax_TY/CURRENT_D.txt";
            }));
    }

    // A lift whose save of the working copy mount holds in its rename; sWhen names it.
    void mLift_Held(HeldFileSystem& mount) {
        mount.gHold_Rename_Call("CURRENT_D");
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        ASSERT_TRUE(mount.gbWait_Held(30s)) << "the rename of the working copy was not held";
    }

    // The old mount lets its held rename go: it makes nothing (its temporary file was taken from under
    // it), and every result stays on the folder held (bWorking_Copy: the working copy is there).
    void mOld_Rename_Let_Go(HeldFileSystem& mount, int iResults, const std::string& sWhich,
                            bool bWorking_Copy = true, bool bMaster_Up = true) {
        const std::size_t nBefore = mnRenames(mount);
        mLive->gPhase(sWhich + " letting its rename go", bMaster_Up);
        mount.gRelease();
        ASSERT_TRUE(gbWait_Until([&] { return mount.giHeld() == 0; }, 10s)) << sWhich << " still holds";
        std::this_thread::sleep_for(3s);
        EXPECT_EQ(mnRenames(mount), nBefore) << sWhich << " made its old rename after all";
        mExpect_Held_Now(iResults, "3 s after " + sWhich + " let its rename go", bWorking_Copy);
    }

    void mExpect_Held_Now(int iResults, const std::string& sWhen, bool bWorking_Copy = true) {
        if (bWorking_Copy) {
            EXPECT_TRUE(mbResults_In(mBacking_Data(), iResults))
                << sWhen << ", CURRENT_D.txt holds " << miResults(mBacking_Data(), "CURRENT_D.txt")
                << " results, the group file " << miResults(mBacking_Data(), "SESS05MAIN_D.txt") << ", not "
                << iResults;
            return;
        }
        EXPECT_FALSE(fs::exists(mBacking_Data() / "CURRENT_D.txt")) << sWhen << ": the working copy is back";
        EXPECT_EQ(miResults(mBacking_Data(), "SESS05MAIN_D.txt"), iResults) << sWhen;
    }

    // The backing files read every 20 ms until mStop_Sampling: what they must never be is noted.
    void mStart_Sampling() {
        mSampler = std::thread([this] {
            const char* const sFiles[] = {"CURRENT_D.txt", "SESS05MAIN_D.txt"};
            int iMost[] = {-1, -1};
            bool bGone = false;
            while (!mbStop) {
                for (int i = 0; i < 2; ++i) {
                    const fs::path file = mBacking_Data() / sFiles[i];
                    std::string sWhy;
                    const int iHeld = miResults(mBacking_Data(), sFiles[i], &sWhy);
                    std::error_code ec;
                    if (iHeld < 0 && !fs::exists(file, ec)) {
                        if (i == 0 && mbClose_Asked)
                            bGone = true;
                        else if (i != 0 || !mbLanding_Gap())
                            mNote(std::string(sFiles[i]) + " is missing");
                        continue;
                    }
                    if (iHeld < 0)
                        mNote(std::string(sFiles[i]) + " is not whole (read " + sWhy + ")");
                    else if (i == 0 && bGone)
                        mNote("CURRENT_D.txt came back after Close Session, with " + std::to_string(iHeld) +
                              " results");
                    else if (iHeld < iMost[i])
                        mNote(std::string(sFiles[i]) + " held " + std::to_string(iHeld) + " results after " +
                              std::to_string(iMost[i]));
                    iMost[i] = std::max(iMost[i], iHeld);
                }
                ++mnSamples;
                std::this_thread::sleep_for(20ms);
            }
        });
    }
    void mStop_Sampling() {
        mbStop = true;
        if (mSampler.joinable())
            mSampler.join();
    }
    void mNote(const std::string& sWhat) {
        std::lock_guard lock(mNoted_Mutex);
        if (mNoted.size() < 20)
            mNoted.push_back(sWhat);
    }
    void mExpect_Never_Older() {
        mStop_Sampling();
        EXPECT_GT(mnSamples.load(), 100) << "the files were hardly sampled";
        std::lock_guard lock(mNoted_Mutex);
        EXPECT_TRUE(mNoted.empty()) << ::testing::PrintToString(mNoted);
    }

    // A program started in the first master's mount namespace (it sees the new mount), on its data
    // folder, in network namespace iNet.
    std::unique_ptr<StationProcess> mProgram_Beside(const char* sName, int iNet) {
        const fs::path beside = mRoot / "beside-the-master.sh";
        if (!fs::exists(beside)) {
            std::ofstream(beside)
                << "#!/bin/sh\nexec nsenter --mount=\"$TY_TEST_MOUNT_NS\" \"$TY_TEST_STATION\"\n";
            fs::permissions(beside, fs::perms::owner_all);
        }
        std::vector<std::string> environment = gTest_Home(mRoot);
        environment.push_back("TY_TEST_MOUNT_NS=/proc/" + std::to_string(::getpid()) + "/fd/" +
                              std::to_string(mfdMount_Namespace));
        environment.push_back(std::string("TY_TEST_STATION=") + TY_STATION_PROGRAM);
        auto program = std::make_unique<StationProcess>(
            sName, beside.string(), mNet->gsNamespace(iNet), (mRoot / "master").string(),
            (mRoot / (std::string(sName) + ".log")).string(), environment);
        program->gStart();
        return program;
    }

    // A late removal of the working copy was let go a moment ago: it removes whatever stands at its
    // name by then, nothing can call it back, and the copy is made again once its answer is heard.
    bool mbLanding_Gap() const {
        const Clock::rep let_Go = mRemoval_Let_Go.load();
        return let_Go != 0 && Clock::now() - Clock::time_point(Clock::duration(let_Go)) < 10s;
    }

    std::thread mSampler;
    std::atomic<Clock::rep> mRemoval_Let_Go{0};
    std::atomic<bool> mbStop{false}, mbClose_Asked{false};
    std::atomic<int> mnSamples{0};
    std::mutex mNoted_Mutex;
    std::vector<std::string> mNoted;
    int mfdMount_Namespace = -1;
    std::unique_ptr<StationProcess> mOther;
};

class OldRenameHeld : public SampledShare, public ::testing::WithParamInterface<LateRow> {};

TEST_P(OldRenameHeld, NeverLeavesOlderContentOverNewer) {
    const Late late = GetParam().late;
    mStart_Sampling();
    ASSERT_NO_FATAL_FAILURE(mStart_Master());
    mLive->gPhase("the first lift, the share answering", true);
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_TRUE(gbWait_Until([&] { return mbResults_In(mBacking_Data(), 1); }, 60s))
        << "the first lift not saved";

    mLive->gPhase("a lift whose rename the share holds", true);
    if (late == Late::Stopped)
        mShare->gHold_Past_Kill();
    ASSERT_NO_FATAL_FAILURE(mLift_Held(*mShare));
    Clock::time_point held = Clock::now();
    if (late != Late::Within_Silence) {
        ASSERT_TRUE(gbWait_Box(*mMaster, kNot_Saved, 30s));
        std::this_thread::sleep_until(held + 7s);
    }
    mLive->gPhase("the share mounted again, the old mount's rename held", true);
    ASSERT_NO_FATAL_FAILURE(mMount_Once_More(mAgain));
    // Only the take-back writes the lift within the silence: nothing was told failed to be retried.
    mExpect_Saved_Within(mBacking_Data(), 2, "the share was mounted again");
    const std::size_t nBoxes = mMaster->gBoxes().size();
    int iResults = 3;
    if (late == Late::Twice) {
        mLive->gPhase("a lift whose rename the second mount holds", true);
        const std::size_t nNot_Saved = mBoxes_With(kNot_Saved);
        ASSERT_NO_FATAL_FAILURE(mLift_Held(*mAgain));
        held = Clock::now();
        ASSERT_TRUE(gbWait_Until([&] { return mBoxes_With(kNot_Saved) > nNot_Saved; }, 30s))
            << "the second mount was not told not answering";
        std::this_thread::sleep_until(held + 7s);
        mLive->gPhase("mounted a third time, two old renames held", true);
        ASSERT_NO_FATAL_FAILURE(mMount_Once_More(mThird));
        mExpect_Saved_Within(mBacking_Data(), 3, "the share was mounted a third time", true);
        iResults = 4;
    }
    mLive->gPhase("a lift through the mount held now", true);
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    mExpect_Saved_Within(mBacking_Data(), iResults, "a lift through the mount held now", true);
    mLive->gExpect_Answered();
    bool bWorking_Copy = true;

    switch (late) {
    case Late::After_Silence:
        ASSERT_NO_FATAL_FAILURE(mOld_Rename_Let_Go(*mShare, iResults, "the old mount"));
        break;
    case Late::Twice:
        ASSERT_NO_FATAL_FAILURE(mOld_Rename_Let_Go(*mAgain, iResults, "the second mount"));
        ASSERT_NO_FATAL_FAILURE(mOld_Rename_Let_Go(*mShare, iResults, "the first mount"));
        break;
    case Late::Within_Silence: {
        // The old rename fails unmade: the folder held is none the worse, and nothing says it is.
        mLive->gPhase("the old mount failing its rename", true);
        mShare->gFail_Held(EIO);
        ASSERT_TRUE(gbWait_Until([&] { return mShare->giHeld() == 0; }, 10s)) << "the old mount still holds";
        std::this_thread::sleep_for(3s);
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        iResults = 4;
        mExpect_Saved_Within(mBacking_Data(), iResults, "a lift after the old rename failed", true);
        const std::vector<std::string> boxes = mMaster->gBoxes();
        for (std::size_t i = nBoxes; i < boxes.size(); ++i)
            for (const char* sPart : {kNot_Saved, "does not answer", "cannot be read", kSaved_Now})
                EXPECT_EQ(boxes[i].find(sPart), std::string::npos) << "on the folder held: " << boxes[i];
        break;
    }
    case Late::Role_Again: {
        mLive->gPhase("the master's window closed, the role chosen again", false);
        mMaster->gDo("close frmTallyMaster");
        ASSERT_TRUE(gbWait_Text(*mMaster, "enabled", "frmAdmin:cmdOK", "1", 60s));
        const std::size_t nAgain = mMaster->gBoxes().size();
        mMaster->gDo("click frmAdmin:optTask_0");
        mMaster->gDo("click frmAdmin:cmdOK");
        ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1", 60s));
        // The new role's first save has made its temporary file, its write held, when the old rename
        // is let go: that rename never finds the new file under its own name.
        mLive->gPhase("a lift of the role started again, its write held", true);
        mAgain->gHold(".~CURRENT_D");
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        ASSERT_TRUE(mAgain->gbWait_Held(30s)) << "the write of the new role's save was not held";
        const std::size_t nBefore = mnRenames(*mShare);
        mShare->gRelease();
        ASSERT_TRUE(gbWait_Until([&] { return mShare->giHeld() == 0; }, 10s)) << "the old mount still holds";
        // Its call, let go, ends at once: what it did is in place by then.
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(mnRenames(*mShare), nBefore) << "the old mount made its old rename after all";
        mExpect_Held_Now(iResults, "the old rename let go, the new role's write held");
        mAgain->gRelease();
        mExpect_Saved_Within(mBacking_Data(), ++iResults, "a lift of the role started again", true);
        std::this_thread::sleep_for(3s);
        mExpect_Held_Now(iResults, "3 s after the old mount let its rename go");
        // Nothing was told not saved since the role started again: nothing is told saved now.
        const std::vector<std::string> boxes = mMaster->gBoxes();
        for (std::size_t i = nAgain; i < boxes.size(); ++i)
            for (const char* sPart : {kNot_Saved, kSaved_Now})
                EXPECT_EQ(boxes[i].find(sPart), std::string::npos)
                    << "after the role started again: " << boxes[i];
        break;
    }
    case Late::Close_Session:
        mLive->gPhase("Close Session", true);
        mbClose_Asked = true;
        mMaster->gDo("menu frmTallyMaster Close Session");
        ASSERT_TRUE(gbWait_Until(
            [&] {
                return !fs::exists(mBacking_Data() / "CURRENT_D.txt") &&
                       miResults(mBacking_Data(), "SESS05MAIN_D.txt") == iResults;
            },
            60s))
            << "the session was not closed";
        bWorking_Copy = false;
        ASSERT_NO_FATAL_FAILURE(mOld_Rename_Let_Go(*mShare, iResults, "the old mount", bWorking_Copy));
        EXPECT_EQ(mBoxes_With("may come back with older content"), 0u)
            << "named a file no old save may reach any more: " << ::testing::PrintToString(mMaster->gBoxes());
        break;
    case Late::Lose_Them: {
        // A lift whose saves the new mount holds too; the operator closes the master, losing it.
        mAgain->gOnly_For(mMaster->gPid());
        mAgain->gHold_Everything();
        const std::size_t nNot_Saved = mBoxes_With(kNot_Saved);
        mLive->gPhase("a lift, the new mount hanging too", true);
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        ASSERT_TRUE(gbWait_Until([&] { return mBoxes_With(kNot_Saved) > nNot_Saved; }, 30s))
            << "the new mount was not told not answering";
        mLive->gPhase("the master's close, the results lost", false);
        mMaster->gDo("answer Close the master and lose them");
        mMaster->gDo("close frmTallyMaster");
        ASSERT_TRUE(gbWait_Box(*mMaster, kQuestion, 30s));
        const std::string sQuestion = gsBox_With(*mMaster, kQuestion);
        EXPECT_EQ(sQuestion.find("may come back with older content"), std::string::npos) << sQuestion;
        ASSERT_NO_FATAL_FAILURE(mOld_Rename_Let_Go(*mShare, iResults, "the old mount", true, false));
        mLive->gPhase("the new mount answering again", false);
        mAgain->gRelease();
        ASSERT_TRUE(gbWait_Until([&] { return mAgain->giHeld() == 0; }, 10s)) << "the new mount still holds";
        ASSERT_TRUE(gbWait_Text(*mMaster, "enabled", "frmAdmin:cmdOK", "1", 120s));
        std::this_thread::sleep_for(3s);
        // The lift lost may have been written after all: never fewer results (the sampling says so).
        EXPECT_GE(miResults(mBacking_Data(), "CURRENT_D.txt"), iResults);
        EXPECT_GE(miResults(mBacking_Data(), "SESS05MAIN_D.txt"), iResults);
        mLive->gStop();
        ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
        EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end by its own exit";
        mExpect_Never_Older();
        return;
    }
    case Late::Stopped: {
        // The first master's mount namespace, kept past its end: the programs after it see its mounts.
        mfdMount_Namespace =
            ::open(("/proc/" + std::to_string(mMaster->gPid()) + "/ns/mnt").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(mfdMount_Namespace, 0) << std::strerror(errno);
        mLive->gStop();
        ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
        // Its windows go; it lingers, acting on whatever the old rename answers, within the stop's bound.
        ASSERT_TRUE(gbWait_Until([&] { return mbLingering(mMaster->gPid()); }, 60s))
            << "the stopped master does not linger with its old rename held";
        // Past that bound its main thread ends; the thread in the old rename stays there, and with it
        // the folder's lock, for as long as the share holds it.
        ASSERT_TRUE(gbWait_Until([&] { return mbEnding(mMaster->gPid()); }, 90s))
            << "the stopped master is not ending with its old rename held";
        mOther = mProgram_Beside("second", 3);
        ASSERT_TRUE(gbWait_Box(*mOther, "Data Folder in Use", 120s)) << mOther->gsLog_Tail();
        const std::string sRefusal = gsBox_With(*mOther, "Data Folder in Use");
        EXPECT_NE(sRefusal.find("The data folder " + (mRoot / "master" / "Ax_TY").string()),
                  std::string::npos)
            << sRefusal;
        EXPECT_NE(sRefusal.find("process " + std::to_string(mMaster->gPid())), std::string::npos) << sRefusal;
        for (const char* sPart : {"which has ended but still waits for its disk or share", "ended by force",
                                  "restart the computer", "on another data folder"})
            EXPECT_NE(sRefusal.find(sPart), std::string::npos) << sPart << " in: " << sRefusal;
        EXPECT_NE(mOther->giWait_Exit(60s), -1) << "the second program did not end";
        mExpect_Held_Now(iResults, "while the stopped master was ending");
        // The old rename let go: it makes nothing, and the first master ends.
        const std::size_t nBefore = mnRenames(*mShare);
        mShare->gRelease();
        EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end by its own exit";
        EXPECT_EQ(mnRenames(*mShare), nBefore) << "the old mount made its old rename after all";
        const std::string sErr = gsRead_Bytes(mRoot / "master.log");
        EXPECT_EQ(sErr.find("may come back with older content"), std::string::npos)
            << "the stop named a file no old save may reach any more:\n"
            << sErr;
        // A program started now takes the folder and resumes the session, whole.
        mOther = mProgram_Beside("third", 4);
        ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(*mOther, 60s));
        ASSERT_TRUE(gbWait_Text(*mOther, "visible", "frmTallyMaster:cmdGoodLift", "1", 60s));
        EXPECT_EQ(mOther->gnBoxes_With("Data Folder in Use"), 0u)
            << ::testing::PrintToString(mOther->gBoxes());
        mExpect_Held_Now(iResults, "once a program took the folder again");
        ASSERT_EQ(::kill(mOther->gPid(), SIGTERM), 0);
        EXPECT_EQ(mOther->giWait_Exit(60s), 0) << "the third program did not end by its own exit";
        mExpect_Held_Now(iResults, "at the end");
        mExpect_Never_Older();
        return;
    }
    }
    mLive->gExpect_Answered();
    mLive->gStop();
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end by its own exit";
    mExpect_Held_Now(iResults, "at the end", bWorking_Copy);
    const std::string sErr = gsRead_Bytes(mRoot / "master.log");
    EXPECT_EQ(sErr.find("may come back with older content"), std::string::npos)
        << "the stop named a file no old save may reach any more:\n"
        << sErr;
    mExpect_Never_Older();
}

INSTANTIATE_TEST_SUITE_P(Table, OldRenameHeld,
                         ::testing::Values(LateRow{"MountedAgainOldRenameLetGoLater", Late::After_Silence},
                                           LateRow{"MountedAgainWithinTheSilence", Late::Within_Silence},
                                           LateRow{"MountedAgainTwiceOldRenamesLetGoLater", Late::Twice},
                                           LateRow{"RoleStoppedAndStartedAgain", Late::Role_Again},
                                           LateRow{"SessionClosed", Late::Close_Session},
                                           LateRow{"LostAtTheCloseTheNewMountHanging", Late::Lose_Them},
                                           LateRow{"StoppedASecondProgramMeanwhile", Late::Stopped}),
                         [](const ::testing::TestParamInfo<LateRow>& info) {
                             return std::string(info.param.sName);
                         });

// The last column of the table of calls left behind (test_console, left_behind_calls_test.cpp): the
// master stopped by a signal while the old mount still holds a call of the working copy's, made
// before the share was mounted again and the folder taken back through the new mount, the kind of
// call a row, each also with one call of the new mount failing before the old one answers (the first
// that takes a temporary file from under the old call, or removes the working copy). The stopped
// master's windows go; it lingers, its lock held, and acts on the old call's answer: every file made
// as it must be, a failed removal of a temporary file asked again meanwhile; then it ends by its own
// exit. The backing files are read every 20 ms all along: each whole, never fewer results than
// before, the working copy there throughout (but for the moment a late removal of it lands, once
// Close Session removed it).
enum class Held { Write, Flush, Rename, Copy_Removal, Temporary_Removal };

using StopRow = std::tuple<Held, bool>;

const char* msHeld_Name(Held held) {
    switch (held) {
    case Held::Write:
        return "TemporaryFilesWrite";
    case Held::Flush:
        return "TemporaryFilesFlush";
    case Held::Rename:
        return "Rename";
    case Held::Copy_Removal:
        return "WorkingCopysRemoval";
    case Held::Temporary_Removal:
        return "TemporaryFilesRemoval";
    }
    return "";
}

class CallLeftBehindAtTheStop : public SampledShare, public ::testing::WithParamInterface<StopRow> {
protected:
    // The temporary files of the working copy in the backing folder.
    bool mbTemporary_There() {
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(mBacking_Data(), ec))
            if (e.path().filename().string().starts_with(".~CURRENT_D"))
                return true;
        return false;
    }
};

TEST_P(CallLeftBehindAtTheStop, TheLingeringMasterMakesEveryFileAsItMustBe) {
    const auto [held, bNew_Fails_Once] = GetParam();
    mStart_Sampling();
    ASSERT_NO_FATAL_FAILURE(mStart_Master());
    mLive->gPhase("the first lift, the share answering", true);
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_TRUE(gbWait_Until([&] { return mbResults_In(mBacking_Data(), 1); }, 60s))
        << "the first lift not saved";

    // The call the old mount holds.
    mShare->gHold_Past_Kill();
    int iResults = 2;
    switch (held) {
    case Held::Write:
        mShare->gHold(".~CURRENT_D");
        break;
    case Held::Flush:
        mShare->gHold_Flush(".~CURRENT_D");
        break;
    case Held::Rename:
        mShare->gHold_Rename_Call("CURRENT_D");
        break;
    case Held::Copy_Removal:
        mShare->gHold_Unlink("CURRENT_D");
        break;
    case Held::Temporary_Removal:
        mShare->gHold(".~CURRENT_D");
        mShare->gHold_Unlink(".~CURRENT_D");
        break;
    }
    if (held == Held::Copy_Removal) {
        mLive->gPhase("Close Session, the old mount holding the working copy's removal", true);
        mbClose_Asked = true;
        iResults = 1;
        mMaster->gDo("menu frmTallyMaster Close Session");
    } else {
        mLive->gPhase("a lift, the old mount holding a call of its save", true);
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    }
    ASSERT_TRUE(mShare->gbWait_Held(30s)) << "the old mount holds nothing";

    mLive->gPhase("the share mounted again, the old mount holding its call", true);
    ASSERT_NO_FATAL_FAILURE(mUnmount_Lazily());
    // The first call that writes a temporary file of the working copy there, or takes one from under
    // the old call; with the session closed, of any file.
    const char* sFails = held == Held::Copy_Removal ? ".~" : ".~CURRENT_D";
    mAgain = std::make_unique<HeldFileSystem>((mRoot / "share").string(), (mRoot / "master").string(), 0,
                                              mMaster->gPid(),
                                              [bFails = bNew_Fails_Once, sFails](HeldFileSystem& again) {
                                                  if (bFails)
                                                      again.gFail_Once(EIO, sFails);
                                              });
    ASSERT_TRUE(mAgain->gbMounted()) << mAgain->gsWhy();
    if (held == Held::Copy_Removal) {
        // Nothing is written through the new mount: the take-back comes with the mount table's change.
        std::this_thread::sleep_for(3s);
        EXPECT_EQ(miResults(mBacking_Data(), "SESS05MAIN_D.txt"), iResults);
    } else {
        mExpect_Saved_Within(mBacking_Data(), iResults, "the share was mounted again", true);
    }
    if (held == Held::Temporary_Removal) {
        // The save's write let go: its rename refused (left behind), its temporary file's removal is
        // held in its place.
        mShare->gHold("");
        ASSERT_TRUE(gbWait_Until(
            [&] {
                const std::vector<FileSystemCall> calls = mShare->gCalls_Made();
                return mShare->giHeld() > 0 &&
                       std::any_of(calls.begin(), calls.end(), [](const FileSystemCall& c) {
                           return c.sOp == "fsync" && c.sPath.find("/.~CURRENT_D") != std::string::npos;
                       });
            },
            30s))
            << "the temporary file's removal was not held";
    }

    mLive->gStop();
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    ASSERT_TRUE(gbWait_Until([&] { return mbLingering(mMaster->gPid()); }, 60s))
        << "the stopped master does not linger for its call left behind";
    // A temporary file the new mount failed to take from under the old rename is taken while the
    // master lingers: asked again, as a failed save is.
    if (held == Held::Rename) {
        ASSERT_TRUE(gbWait_Until([&] { return !mbTemporary_There(); }, 20s))
            << "the old rename's temporary file was not removed again";
    }
    EXPECT_TRUE(mbLingering(mMaster->gPid())) << "the master ended before the old call answered";

    // The old mount answers.
    if (held == Held::Copy_Removal)
        mRemoval_Let_Go = Clock::now().time_since_epoch().count();
    mShare->gRelease();
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end by its own exit";
    if (bNew_Fails_Once) {
        EXPECT_EQ(mAgain->giFailed_Once(), 1) << "the new mount never failed";
    }
    std::this_thread::sleep_for(1s);
    mExpect_Held_Now(iResults, "once the stopped master had ended", held != Held::Copy_Removal);
    EXPECT_FALSE(mbTemporary_There()) << "a temporary file was left";
    mExpect_Never_Older();
}

INSTANTIATE_TEST_SUITE_P(Table, CallLeftBehindAtTheStop,
                         ::testing::Combine(::testing::Values(Held::Write, Held::Flush, Held::Rename,
                                                              Held::Copy_Removal, Held::Temporary_Removal),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<StopRow>& info) {
                             return std::string(msHeld_Name(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) ? "_NewMountFailsOnce" : "");
                         });

} // namespace
} // namespace ty::competition
