// The master's lock file removed, or replaced by a copy, by someone else while the master runs with
// a session open. With no other program on the folder, the master's next save takes its lock again
// and says so once. When another program has started on the folder meanwhile, the master writes
// nothing more there: its results stay in memory, named as not saved, one box names the program
// that holds the folder, and the next try after that program has gone takes the lock again and
// saves. Whatever the master's end, it removes no lock but its own, and a third program on the
// folder is refused. Every program is the real one in a process of its own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "competition/open_session.h"
#include "competition/station_process.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace ty::competition {
namespace {

const char* const kLock = "TallyMaster.lock";

bool mbWrite(const fs::path& p, const std::string& sBytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << sBytes;
    return static_cast<bool>(out.flush());
}

// The process a lock file names on its first line (0: none, or no file).
long mlNamed(const fs::path& lock) {
    std::istringstream in(gsRead_Bytes(lock));
    long lProcess = 0;
    in >> lProcess;
    return lProcess;
}

// A program holds the lock file: an exclusive hold on it is refused.
bool mbHeld(const fs::path& lock) {
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bHeld = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return bHeld;
}

ino_t mInode(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

enum class LockChange { Removed, ReplacedByACopy };
enum class Other {
    None,      // no other program starts on the folder
    Stays,     // another program starts on it and runs on after the master ends
    EndsFirst, // another program starts on it and ends while the master runs
};

struct KeptCase {
    const char* sName;
    LockChange change;
    Other other;
};

void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.sName;
}

class LockKept : public ::testing::TestWithParam<KeptCase> {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tylock-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        mNet = std::make_unique<PrivateNetwork>();
    }

    void TearDown() override {
        for (std::unique_ptr<StationProcess>* p : {&mMaster, &mOther, &mThird})
            gEnd_Left_Running(*p);
        mNet.reset();
        if (!HasFailure())
            fs::remove_all(mRoot);
    }

    fs::path mData_Folder() const { return mRoot / "master" / "Ax_TY"; }
    fs::path mLock_File() const { return mData_Folder() / kLock; }

    std::unique_ptr<StationProcess> mStation(const std::string& sName, int iNamespace) {
        return std::make_unique<StationProcess>(sName, TY_STATION_PROGRAM, mNet->gsNamespace(iNamespace),
                                                (mRoot / "master").string(),
                                                (mRoot / (sName + ".log")).string());
    }

    bool mbWait_Text(StationProcess& s, const std::string& sVerb, const std::string& sWidget,
                     const std::string& sWant) {
        return gbWait_Text(s, sVerb, sWidget, sWant, 60s);
    }

    // The athlete up on the master and the weight he asked for, when a first snatch is up.
    bool mbAttempt_Up(int& iStart, float& sngWeight) {
        return gbFirst_Snatch_Up(*mMaster, iStart, sngWeight);
    }

    // The first snatch of athlete iStart as the file holds it (-1: not read).
    float msngFirst_Snatch(const char* sFile, int iStart) {
        return gsngFirst_Snatch(mData_Folder(), sFile, iStart);
    }

    bool mbLift_Saved(int iStart, float sngWeight) {
        return msngFirst_Snatch("CURRENT_D.txt", iStart) == sngWeight &&
               msngFirst_Snatch("SESS05MAIN_D.txt", iStart) == sngWeight;
    }

    // The master with the session open and its first attempt up.
    void mStart_Master() {
        mMaster = mStation("master", 1);
        mMaster->gStart();
        ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(*mMaster, 60s));
        ASSERT_TRUE(gbWait_Until([&] { return mbAttempt_Up(miStart, msngWeight); }, 60s)) << "no attempt up";
        ASSERT_TRUE(mbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1"));
    }

    // A program started on the same folder, up to its splash window.
    void mStart_Other() {
        mOther = mStation("other", 2);
        mOther->gStart();
        ASSERT_TRUE(mbWait_Text(*mOther, "visible", "frmSplash:cmdGO", "1")) << mOther->gsLog_Tail();
    }

    // The next lift the master's operator records, once the button is up again.
    void mGood_Lift() {
        ASSERT_TRUE(mbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1"));
        mMaster->gDo("click frmTallyMaster:cmdGoodLift");
        mMaster->gDo("ping"); // the decision's handler has returned
    }

    // The boxes of a station whose title is sTitle.
    static std::vector<std::string> mBoxes(StationProcess& s, const std::string& sTitle) {
        std::vector<std::string> found;
        for (const std::string& box : s.gBoxes())
            if (box.find("|" + sTitle + "|") != std::string::npos)
                found.push_back(box);
        return found;
    }

    // A third program on the folder is refused, naming the program that holds it.
    void mExpect_Third_Refused(pid_t holder) {
        mThird = mStation("third", 3);
        mThird->gStart();
        EXPECT_EQ(mThird->giWait_Exit(120s), 0) << mThird->gsLog_Tail();
        const std::vector<std::string> refusals = mBoxes(*mThird, "Data Folder in Use");
        ASSERT_EQ(refusals.size(), 1u) << "boxes: " << mThird->gBoxes().size();
        EXPECT_NE(
            refusals[0].find("process " + std::to_string(holder) + " (competition_station) on this computer"),
            std::string::npos)
            << refusals[0];
    }

    fs::path mRoot;
    std::unique_ptr<PrivateNetwork> mNet;
    std::unique_ptr<StationProcess> mMaster, mOther, mThird;
    int miStart = 0;
    float msngWeight = 0;
};

TEST_P(LockKept, TheMasterWritesOnlyUnderItsOwnLockAndRemovesNoOtherLock) {
    const KeptCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(gWrite_Open_Session(mData_Folder()));
    ASSERT_NO_FATAL_FAILURE(mStart_Master());
    const pid_t master = mMaster->gPid();
    ASSERT_EQ(mlNamed(mLock_File()), master);
    ASSERT_TRUE(mbHeld(mLock_File()));

    switch (c.change) {
    case LockChange::Removed:
        ASSERT_TRUE(fs::remove(mLock_File()));
        break;
    case LockChange::ReplacedByACopy: {
        // What a copy back from a backup leaves: the same lines, another file.
        const fs::path copy = mData_Folder() / "lock.copy";
        ASSERT_TRUE(mbWrite(copy, gsRead_Bytes(mLock_File())));
        fs::rename(copy, mLock_File());
        ASSERT_EQ(mlNamed(mLock_File()), master);
        ASSERT_FALSE(mbHeld(mLock_File()));
        break;
    }
    }

    if (c.other == Other::None) {
        // The next save takes the lock again, says so once, and saves.
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        ASSERT_TRUE(gbWait_Until([&] { return mbLift_Saved(miStart, msngWeight); }, 60s))
            << "the lift was not saved";
        EXPECT_EQ(mlNamed(mLock_File()), master);
        EXPECT_TRUE(mbHeld(mLock_File()));
        const std::string sSaved = gsRead_Bytes(mData_Folder() / "CURRENT_D.txt");
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        ASSERT_TRUE(
            gbWait_Until([&] { return gsRead_Bytes(mData_Folder() / "CURRENT_D.txt") != sSaved; }, 60s))
            << "the second lift was not saved";
        mMaster->gDo("ping"); // a box queued by the save is shown by now
        const std::vector<std::string> retaken = mBoxes(*mMaster, "Data Folder Lock Taken Again");
        ASSERT_EQ(retaken.size(), 1u);
        EXPECT_NE(retaken[0].find("The lock file " + mLock_File().string() +
                                  " of the data folder this program "
                                  "uses was removed or replaced while the program ran, by someone else"),
                  std::string::npos)
            << retaken[0];
        EXPECT_TRUE(mBoxes(*mMaster, "TallyMaster: session files not saved").empty());
        ASSERT_NO_FATAL_FAILURE(mExpect_Third_Refused(master));
        ASSERT_EQ(::kill(master, SIGTERM), 0);
        EXPECT_EQ(mMaster->giWait_Exit(60s), 0);
        EXPECT_FALSE(fs::exists(fs::symlink_status(mLock_File()))) << "the master left its lock behind";
        return;
    }

    // Another program starts on the folder, takes it, and records its own results there.
    ASSERT_NO_FATAL_FAILURE(mStart_Other());
    const pid_t other = mOther->gPid();
    ASSERT_EQ(mlNamed(mLock_File()), other);
    ASSERT_TRUE(mbHeld(mLock_File()));
    const ino_t other_lock = mInode(mLock_File());
    for (const char* sFile : {"CURRENT_D.txt", "SESS05MAIN_D.txt"})
        ASSERT_TRUE(
            mbWrite(mData_Folder() / sFile, std::string("the other program's results in ") + sFile + "\r\n"));
    const std::map<std::string, std::string> other_files = gFolder_Files(mData_Folder());

    // The master's lift is kept in memory and named as not saved; one box names the holder.
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_TRUE(
        gbWait_Until([&] { return !mBoxes(*mMaster, "TallyMaster: session files not saved").empty(); }, 60s))
        << "the failed save was not told";
    const std::string sNot_Saved = mBoxes(*mMaster, "TallyMaster: session files not saved")[0];
    for (const char* sPart : {"CURRENT_D.txt", "SESS05MAIN_D.txt",
                              "another Tally Master program holds the data folder now (error 70"})
        EXPECT_NE(sNot_Saved.find(sPart), std::string::npos) << sPart << "\n" << sNot_Saved;
    ASSERT_NO_FATAL_FAILURE(mGood_Lift()); // a second save, refused as well, and not told again
    mMaster->gDo("ping");
    const std::vector<std::string> taken = mBoxes(*mMaster, "Data Folder Taken by Another Program");
    ASSERT_EQ(taken.size(), 1u);
    for (const std::string& sPart :
         {"The lock file " + mLock_File().string() + " of the data folder " + mData_Folder().string(),
          "another Tally Master program holds the folder: process " + std::to_string(other) +
              " (competition_station) on this computer",
          std::string("this program writes nothing more into the folder"), std::string("end that program"),
          std::string("Or close this program")})
        EXPECT_NE(taken[0].find(sPart), std::string::npos) << sPart << "\n" << taken[0];
    EXPECT_EQ(gFolder_Files(mData_Folder()), other_files);

    if (c.other == Other::EndsFirst) {
        // Once the other program has gone, the next try takes the lock again and saves.
        ASSERT_EQ(::kill(other, SIGTERM), 0);
        EXPECT_EQ(mOther->giWait_Exit(60s), 0);
        ASSERT_TRUE(gbWait_Until([&] { return mbLift_Saved(miStart, msngWeight); }, 60s))
            << "the retry did not save the lift";
        EXPECT_EQ(mlNamed(mLock_File()), master);
        EXPECT_TRUE(mbHeld(mLock_File()));
        mMaster->gDo("ping");
        const std::vector<std::string> retaken = mBoxes(*mMaster, "Data Folder Lock Taken Again");
        ASSERT_EQ(retaken.size(), 1u);
        EXPECT_NE(retaken[0].find("This program has taken its lock again"), std::string::npos) << retaken[0];
        ASSERT_NO_FATAL_FAILURE(mExpect_Third_Refused(master));
        ASSERT_EQ(::kill(master, SIGTERM), 0);
        EXPECT_EQ(mMaster->giWait_Exit(60s), 0);
        EXPECT_FALSE(fs::exists(fs::symlink_status(mLock_File()))) << "the master left its lock behind";
        return;
    }

    // The retry every few seconds writes nothing either.
    EXPECT_TRUE(gbWait_Writes_Begun(*mMaster, "CURRENT_D.txt", 1));
    EXPECT_EQ(gFolder_Files(mData_Folder()), other_files);
    // The master ends: its last try writes nothing, and the other program's lock stays.
    ASSERT_EQ(::kill(master, SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0);
    EXPECT_EQ(gFolder_Files(mData_Folder()), other_files);
    EXPECT_EQ(mInode(mLock_File()), other_lock);
    EXPECT_EQ(mlNamed(mLock_File()), other);
    EXPECT_TRUE(mbHeld(mLock_File()));
    ASSERT_NO_FATAL_FAILURE(mExpect_Third_Refused(other));
    ASSERT_EQ(::kill(other, SIGTERM), 0);
    EXPECT_EQ(mOther->giWait_Exit(60s), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockKept,
    ::testing::Values(KeptCase{"RemovedNoOtherProgram", LockChange::Removed, Other::None},
                      KeptCase{"ReplacedNoOtherProgram", LockChange::ReplacedByACopy, Other::None},
                      KeptCase{"RemovedAnotherProgramStays", LockChange::Removed, Other::Stays},
                      KeptCase{"ReplacedAnotherProgramStays", LockChange::ReplacedByACopy, Other::Stays},
                      KeptCase{"RemovedAnotherProgramEndsFirst", LockChange::Removed, Other::EndsFirst},
                      KeptCase{"ReplacedAnotherProgramEndsFirst", LockChange::ReplacedByACopy,
                               Other::EndsFirst}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty::competition
