// The data folder on a disk that goes while the master runs with a session open (its mount
// detached, as a desktop does with a USB stick pulled out) and is put back at the same path. Put
// back as it was, it is the master's own folder again: the results recorded meanwhile reach it,
// whether the next retry, a new lift or the stop's last try meets it first, and one notice says so.
// Put back as another competition's folder, or as a folder another program holds now, it is never
// written: the results stay named as not saved and one box says what stands at the path. Nothing
// the master shows names the folder by the path inside the mount that is gone. Real programs: the
// master and the other program are the station program in processes of their own, the disk a
// bind mount in the master's own mount namespace.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "competition/open_session.h"
#include "competition/station_process.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace ty::competition {
namespace {

// What is at the folder's path when the disk comes back.
enum class Back {
    Same,            // the disk put back as it was when it went
    Another_Folder,  // another competition's data folder, its lock file another program's
    Another_Program, // the disk as it was, but another program started on it meanwhile
};
// What meets the folder back first: the retry of the saves that failed, a new lift, the stop; or
// the master's window closed before the disk comes back, or the master ended at once (two stop
// signals while a lift is held before its save) before it comes back.
enum class Act { Retry, Lift, Stop, Close_While_Gone, Cut_Short_While_Gone };

const char* const kBack_Names[] = {"Same", "AnotherFolder", "AnotherProgram"};
const char* const kAct_Names[] = {"Retry", "NewLift", "StopsLastTry", "ClosedWhileGone", "CutShortWhileGone"};

void PrintTo(Back back, std::ostream* os) {
    *os << kBack_Names[static_cast<int>(back)];
}

void PrintTo(Act act, std::ostream* os) {
    *os << kAct_Names[static_cast<int>(act)];
}

const char* const kFiles[] = {"CURRENT_D.txt", "SESS05MAIN_D.txt"};
const char* const kNot_Mounted = " (the disk or share holding it is no longer mounted)";

// The results a session file holds: every attempt taken, good or not.
int miResults(const fs::path& data, const char* sFile) {
    std::vector<AthleteRecord> group;
    std::string sDamage;
    gsData_Folder = data.string();
    if (mRead_Session_File((data / sFile).string(), group, sDamage) != GroupRead::Whole)
        return -1;
    int iResults = 0;
    for (const AthleteRecord& a : group)
        for (float f : {a.sngSN_Result_1, a.sngSN_Result_2, a.sngSN_Result_3, a.sngCJ_Result_1,
                        a.sngCJ_Result_2, a.sngCJ_Result_3})
            iResults += f != 0;
    return iResults;
}

bool mbResults_In(const fs::path& data, int iResults) {
    for (const char* sFile : kFiles)
        if (miResults(data, sFile) != iResults)
            return false;
    return true;
}

class DataFolderBack : public ::testing::TestWithParam<std::tuple<Back, Act>> {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tyback-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        for (const char* sFolder : {"home", "tmp", "media", "disk"})
            fs::create_directories(mRoot / sFolder);
        // The disk is mounted in the master's own mount namespace (a station's namespace is its
        // own already), so nothing of it is seen outside.
        if (!gbRun("unshare --mount --propagation private sh -c 'mount --bind " + mRoot.string() + "/disk " +
                   mRoot.string() + "/media && umount " + mRoot.string() + "/media'"))
            GTEST_SKIP() << "a folder cannot be mounted here (bind mounts need root)";
        const fs::path script = mRoot / "on-its-disk.sh";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "mount --bind \"$TY_TEST_DISK\" \"$TY_TEST_MOUNT\" || exit 97\n"
                                 "exec \"$TY_TEST_STATION\"\n";
        fs::permissions(script, fs::perms::owner_all);
        gWrite_Open_Session(mRoot / "disk" / "Ax_TY");
        mNet = std::make_unique<PrivateNetwork>();
    }

    void TearDown() override {
        for (std::unique_ptr<StationProcess>* p : {&mMaster, &mOther})
            gEnd_Left_Running(*p);
        mNet.reset();
        if (!HasFailure())
            fs::remove_all(mRoot);
    }

    // A mount command in the master's mount namespace.
    bool mbIn_Masters_Namespace(const std::string& sCommand) {
        return gbRun("nsenter -t " + std::to_string(mMaster->gPid()) + " -m " + sCommand);
    }

    void mGood_Lift() {
        ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1", 60s));
        mMaster->gDo("click frmTallyMaster:cmdGoodLift");
    }

    // Every "/Ax_TY" a text names stands in a path a person can find.
    void mExpect_Paths_Found(const std::string& sText, const std::string& sWhat) {
        const std::vector<std::string> found = {(mRoot / "media").string(), (mRoot / "disk").string(),
                                                (mRoot / "disk-back").string(), (mRoot / "other").string()};
        for (std::size_t i = sText.find("/Ax_TY"); i != std::string::npos; i = sText.find("/Ax_TY", i + 1)) {
            bool bFound = false;
            for (const std::string& sFolder : found)
                bFound = bFound || (i >= sFolder.size() &&
                                    sText.compare(i - sFolder.size(), sFolder.size(), sFolder) == 0);
            EXPECT_TRUE(bFound) << sWhat << " names a folder no one can find:\n" << sText;
        }
    }

    fs::path mRoot;
    std::unique_ptr<PrivateNetwork> mNet;
    std::unique_ptr<StationProcess> mMaster, mOther;
};

TEST_P(DataFolderBack, TheResultsReachOnlyTheMastersOwnFolderPutBack) {
    const auto [back, act] = GetParam();
    const fs::path disk = mRoot / "disk", media = mRoot / "media", disk_data = disk / "Ax_TY";
    std::vector<std::string> environment = gTest_Home(mRoot);
    for (const std::string& s : {"TY_TEST_DISK=" + disk.string(), "TY_TEST_MOUNT=" + media.string(),
                                 std::string("TY_TEST_STATION=") + TY_STATION_PROGRAM})
        environment.push_back(s);
    mMaster =
        std::make_unique<StationProcess>("master", (mRoot / "on-its-disk.sh").string(), mNet->gsNamespace(1),
                                         media.string(), (mRoot / "master.log").string(), environment);
    mMaster->gStart();
    ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(*mMaster, 60s));
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_TRUE(gbWait_Until([&] { return mbResults_In(disk_data, 1); }, 60s)) << "the first lift not saved";

    // The disk goes: its mount is detached, and a lift's save finds the folder gone.
    ASSERT_TRUE(mbIn_Masters_Namespace("umount -l " + media.string()));
    const std::string sFolder = (media / "Ax_TY").string();
    if (act == Act::Cut_Short_While_Gone) {
        // The lift held after its files are named, before its save: two signals end the master
        // before its stop routine can run, with the note kept since the files were named, which
        // names the folder as it is since its disk went.
        mMaster->gDo("holdat repaint");
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        ASSERT_TRUE(gbWait_Until(
            [&] { return gsRead_Bytes(mRoot / "master.log").find("held: repaint\n") != std::string::npos; },
            60s))
            << "the lift was not held";
        ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
        ASSERT_EQ(::kill(mMaster->gPid(), SIGHUP), 0);
        const int rc = mMaster->giWait_Exit(60s);
        EXPECT_TRUE(rc == 128 + SIGTERM || rc == 128 + SIGHUP) << "status " << rc;
        const std::string sErr = gsRead_Bytes(mRoot / "master.log");
        EXPECT_TRUE(sErr.ends_with("These session files were not saved in the data folder " + sFolder +
                                   kNot_Mounted +
                                   "; the results not saved in them are lost:\n    CURRENT_D.txt\n    "
                                   "SESS05MAIN_D.txt\n"))
            << sErr;
        mExpect_Paths_Found(sErr, "standard error");
        return;
    }
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_TRUE(gbWait_Box(*mMaster, "TallyMaster: session files not saved"));
    const std::string sNot_Saved = gsBox_With(*mMaster, "TallyMaster: session files not saved");
    EXPECT_NE(sNot_Saved.find("in the data folder " + sFolder + kNot_Mounted + ":"), std::string::npos)
        << sNot_Saved;
    EXPECT_NE(sNot_Saved.find("put it back so that the folder is at " + sFolder + " again"),
              std::string::npos)
        << sNot_Saved;
    const std::map<std::string, std::string> gone_files = gFolder_Files(disk_data);
    if (act == Act::Close_While_Gone) {
        // The station selection comes back and finds another folder at the path.
        mMaster->gDo("close frmTallyMaster");
        ASSERT_TRUE(gbWait_Box(*mMaster, "Data Folder Changed"));
        const std::string sBox = gsBox_With(*mMaster, "Data Folder Changed");
        EXPECT_NE(
            sBox.find("the disk or share holding the folder this program has used is no longer mounted"),
            std::string::npos)
            << sBox;
        ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
        EXPECT_NE(mMaster->giWait_Exit(60s), -1) << "the master did not end";
        for (const std::string& box : mMaster->gBoxes())
            mExpect_Paths_Found(box, "a box");
        mExpect_Paths_Found(gsRead_Bytes(mRoot / "master.log"), "standard error");
        return;
    }
    // The disk comes back.
    const fs::path back_disk = back == Back::Another_Folder ? mRoot / "other" : mRoot / "disk-back";
    const fs::path back_data = back_disk / "Ax_TY";
    if (back == Back::Another_Folder) {
        gWrite_Open_Session(back_data);
        // Its lock names a program that ran on this computer and ended.
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        ::waitpid(ended, nullptr, 0);
        std::ofstream(back_data / "TallyMaster.lock", std::ios::binary)
            << ended << "\ncompetition_station\n"
            << gsRead_Bytes("/proc/sys/kernel/hostname");
    } else {
        fs::copy(disk, back_disk, fs::copy_options::recursive);
    }
    if (back == Back::Another_Program) {
        mOther = std::make_unique<StationProcess>("other", TY_STATION_PROGRAM, mNet->gsNamespace(2),
                                                  back_disk.string(), (mRoot / "other.log").string(),
                                                  gTest_Home(mRoot));
        mOther->gStart();
        ASSERT_TRUE(gbWait_Text(*mOther, "visible", "frmSplash:cmdGO", "1", 60s));
    }
    const std::map<std::string, std::string> back_files = gFolder_Files(back_data);
    const std::size_t iBoxes_Before = mMaster->gBoxes().size();
    ASSERT_TRUE(mbIn_Masters_Namespace("mount --bind " + back_disk.string() + " " + media.string()));

    const bool bOwn = back == Back::Same;
    int iLifts = 2;
    switch (act) {
    case Act::Retry:
    case Act::Close_While_Gone:
        break;
    case Act::Lift:
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        ++iLifts;
        break;
    case Act::Stop:
        ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
        EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end";
        break;
    }
    if (act != Act::Stop) {
        if (bOwn) {
            EXPECT_TRUE(gbWait_Until([&] { return mbResults_In(back_data, iLifts); }, 30s))
                << "the results are not in the folder put back";
            ASSERT_TRUE(gbWait_Box(*mMaster, "saved now in the data folder " + sFolder + ":"));
            mMaster->gDo("ping");
            const std::vector<std::string> boxes = mMaster->gBoxes();
            ASSERT_EQ(boxes.size(), iBoxes_Before + 1) << "more than the one notice: " << boxes.back();
            EXPECT_NE(boxes.back().find("The data folder " + sFolder + " can be reached again"),
                      std::string::npos)
                << boxes.back();
        } else {
            // The retry looks at what is at the path, and says what it is.
            ASSERT_TRUE(gbWait_Box(*mMaster, "is not the data folder this program holds"));
            const std::string sBox = gsBox_With(*mMaster, "is not the data folder this program holds");
            EXPECT_NE(sBox.find(back == Back::Another_Program ? "another Tally Master program holds it"
                                                              : "its lock file names another program"),
                      std::string::npos)
                << sBox;
            EXPECT_NE(sBox.find("Do not close the master"), std::string::npos) << sBox;
        }
        ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
        EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end";
    }
    const std::string sErr = gsRead_Bytes(mRoot / "master.log");
    if (bOwn) {
        EXPECT_TRUE(mbResults_In(back_data, iLifts)) << "the results are not in the folder put back";
        EXPECT_EQ(sErr.find("these files could not be saved"), std::string::npos) << sErr;
    } else {
        EXPECT_EQ(gFolder_Files(back_data), back_files) << "the folder put back was written";
        EXPECT_NE(sErr.find("The program stops, and these files could not be saved in the data folder " +
                            sFolder + kNot_Mounted + ":\n    CURRENT_D.txt\n    SESS05MAIN_D.txt\n"),
                  std::string::npos)
            << sErr;
    }
    // Nothing more went into the mount that is gone, where no one would find it, but for the
    // master's own lock file, which goes at its end wherever it is.
    std::map<std::string, std::string> gone_files_now = gFolder_Files(disk_data);
    gone_files_now.erase("TallyMaster.lock");
    std::map<std::string, std::string> gone_files_then = gone_files;
    gone_files_then.erase("TallyMaster.lock");
    EXPECT_EQ(gone_files_now, gone_files_then);
    if (mOther) {
        ASSERT_EQ(::kill(mOther->gPid(), SIGTERM), 0);
        EXPECT_NE(mOther->giWait_Exit(60s), -1) << "the other program did not end";
    }
    for (const std::string& box : mMaster->gBoxes())
        mExpect_Paths_Found(box, "a box");
    mExpect_Paths_Found(sErr, "standard error");
}

std::string msCase_Name(const ::testing::TestParamInfo<std::tuple<Back, Act>>& info) {
    return std::string(kBack_Names[static_cast<int>(std::get<0>(info.param))]) +
           kAct_Names[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Table, DataFolderBack,
                         ::testing::Combine(::testing::Values(Back::Same, Back::Another_Folder,
                                                              Back::Another_Program),
                                            ::testing::Values(Act::Retry, Act::Lift, Act::Stop)),
                         msCase_Name);
INSTANTIATE_TEST_SUITE_P(Close, DataFolderBack,
                         ::testing::Values(std::make_tuple(Back::Same, Act::Close_While_Gone)), msCase_Name);
INSTANTIATE_TEST_SUITE_P(CutShort, DataFolderBack,
                         ::testing::Values(std::make_tuple(Back::Same, Act::Cut_Short_While_Gone)),
                         msCase_Name);

} // namespace
} // namespace ty::competition
