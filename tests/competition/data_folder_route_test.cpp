// The master writes only into the data folder whose lock it holds, however the folder's path comes
// to lead elsewhere while it runs: the folder renamed away; renamed and another made at its path
// for another program; removed and made again for another program; a link on its path turned to a
// folder another program holds. Whether the change meets a lift, the retry of a save that failed
// or the master window's close (its colour and settings files), the other program's files stay
// byte for byte as they were, and this program's results are in its own folder, where that is
// now, or named as not saved; a stop cut short names them as not saved in that folder. What it shows and
// writes names its folder where it is now (a removed one as removed), never the descriptor it reaches it
// through. Real programs: the master and the other program are the station program in processes of their own.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "competition/open_session.h"
#include "competition/station_process.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace ty::competition {
namespace {

// Another_Disk_Same_Inode (without /proc only): TYFOLDER is a disk of its own, and another disk is
// mounted over it, with a folder at the data folder's path that bears the held folder's inode number.
enum class Change {
    Renamed,
    Renamed_Another_Made,
    Removed_Made_Again,
    Link_Retargeted,
    Another_Disk_Same_Inode
};
// What meets the change: a lift; the retry of a lift's save that failed before it; the master
// window's close; the stop, its last try of the lift's files held and a second signal ending it.
enum class Act { Lift, Retry, Close, Cut_Short };

const char* const kChange_Names[] = {"Renamed", "RenamedAnotherMadeThere", "RemovedMadeAgain",
                                     "LinkRetargeted", "AnotherDiskSameInodeThere"};
const char* const kAct_Names[] = {"Lift", "Retry", "Close", "StopCutShort"};

void PrintTo(Change change, std::ostream* os) {
    *os << kChange_Names[static_cast<int>(change)];
}

void PrintTo(Act act, std::ostream* os) {
    *os << kAct_Names[static_cast<int>(act)];
}

const char* const kThrough_Descriptor = "/proc/self/fd/";

class DataFolderRoute : public ::testing::TestWithParam<std::tuple<Change, Act>> {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tyroute-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        for (const char* sFolder : {"home", "tmp", "FA"})
            fs::create_directories(mRoot / sFolder);
        mNet = std::make_unique<PrivateNetwork>();
    }

    void TearDown() override {
        for (std::unique_ptr<StationProcess>* p : {&mMaster, &mOther})
            gEnd_Left_Running(*p);
        mNet.reset();
        if (!HasFailure())
            fs::remove_all(mRoot);
    }

    bool mbWait_Text(StationProcess& station, const std::string& sVerb, const std::string& sWidget,
                     const std::string& sWant) {
        return gbWait_Text(station, sVerb, sWidget, sWant, 60s);
    }

    // The other program, holding its data folder: a start of the station program, left at the
    // splash window, with a session, settings and colours of its own there.
    void mStart_Other(const fs::path& tyfolder) {
        const fs::path data = tyfolder / "Ax_TY";
        gWrite_Open_Session(data);
        std::ofstream(data / "TY_Admin.txt", std::ios::binary) << "TASK:0\r\nPORT:1450\r\n";
        std::ofstream(data / "Colors_TYM.txt", std::ios::binary) << "the other program's colours\r\n";
        mOther = std::make_unique<StationProcess>("other", TY_STATION_PROGRAM, mNet->gsNamespace(2),
                                                  tyfolder.string(), (mRoot / "other.log").string(),
                                                  gTest_Home(mRoot));
        mOther->gStart();
        ASSERT_TRUE(mbWait_Text(*mOther, "visible", "frmSplash:cmdGO", "1"));
        mOther_Folder = data;
    }

    // The master on tyfolder with session 5 open and the first attempt up: its athlete and weight.
    void mStart_Master(const fs::path& tyfolder, const std::vector<std::string>& more_environment) {
        std::vector<std::string> environment = gTest_Home(mRoot);
        environment.insert(environment.end(), more_environment.begin(), more_environment.end());
        mMaster =
            std::make_unique<StationProcess>("master", TY_STATION_PROGRAM, mNet->gsNamespace(1),
                                             tyfolder.string(), (mRoot / "master.log").string(), environment);
        mMaster->gStart();
        ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(*mMaster, 60s));
        ASSERT_TRUE(gbWait_Until([&] { return gbFirst_Snatch_Up(*mMaster, miStart, msngWeight); }, 60s))
            << "no attempt up";
        ASSERT_TRUE(mbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1"));
    }

    // The first snatch of the athlete up at the start, as a file of data holds it (-1: not read).
    float msngFirst_Snatch(const fs::path& data, const char* sFile) const {
        std::vector<AthleteRecord> group;
        std::string sDamage;
        gsData_Folder = data.string();
        if (mRead_Session_File((data / sFile).string(), group, sDamage) != GroupRead::Whole)
            return -1;
        for (const AthleteRecord& a : group)
            if (a.iStart_Number == miStart)
                return a.sngSN_Result_1;
        return -1;
    }

    bool mbLift_In(const fs::path& data) const {
        return msngFirst_Snatch(data, "CURRENT_D.txt") == msngWeight &&
               msngFirst_Snatch(data, "SESS05MAIN_D.txt") == msngWeight;
    }

    fs::path mRoot;
    std::unique_ptr<PrivateNetwork> mNet;
    std::unique_ptr<StationProcess> mMaster, mOther;
    fs::path mOther_Folder;
    int miStart = 0;
    float msngWeight = 0;
};

TEST_P(DataFolderRoute, TheMastersFilesGoOnlyIntoTheFolderItHolds) {
    const auto [change, act] = GetParam();
    const fs::path fa = mRoot / "FA", fa_data = fa / "Ax_TY";
    // The folder this program holds where it is after the change; none when it was removed.
    fs::path own;
    switch (change) {
    case Change::Renamed:
    case Change::Renamed_Another_Made:
        own = mRoot / "FA.old" / "Ax_TY";
        break;
    case Change::Link_Retargeted:
        own = fa_data;
        break;
    case Change::Removed_Made_Again:
    case Change::Another_Disk_Same_Inode:
        break;
    }
    const std::string sRemoved = fa_data.string() + " (removed)";

    ASSERT_NO_FATAL_FAILURE(gWrite_Open_Session(fa_data));
    fs::path tyfolder = fa;
    if (change == Change::Link_Retargeted) {
        tyfolder = mRoot / "link";
        fs::create_directory_symlink(fa, tyfolder);
        fs::create_directories(mRoot / "FD");
        ASSERT_NO_FATAL_FAILURE(mStart_Other(mRoot / "FD"));
    }
    std::vector<std::string> hold;
    if (act == Act::Cut_Short)
        hold.push_back("TY_TEST_HOLD_STOP_WRITE=CURRENT_D.txt");
    ASSERT_NO_FATAL_FAILURE(mStart_Master(tyfolder, hold));

    const char* const kFiles[] = {"CURRENT_D.txt", "SESS05MAIN_D.txt"};
    if (act == Act::Retry || act == Act::Cut_Short) {
        // Folders at the files' places: every save of them fails, and is retried, until they go.
        for (const char* sFile : kFiles) {
            fs::remove(fa_data / sFile);
            fs::create_directory(fa_data / sFile);
        }
        mMaster->gDo("click frmTallyMaster:cmdGoodLift");
        ASSERT_TRUE(gbWait_Box(*mMaster, "TallyMaster: session files not saved"));
        const std::string sBox = gsBox_With(*mMaster, "TallyMaster: session files not saved");
        EXPECT_NE(sBox.find("in the data folder " + fa_data.string() + ":"), std::string::npos) << sBox;
    } else if (act == Act::Close) {
        mMaster->gDo("click frmTallyMaster:cmdGoodLift");
        ASSERT_TRUE(gbWait_Until([&] { return mbLift_In(fa_data); }, 60s)) << "the lift was not saved";
        // What the close writes is seen only where it writes it.
        for (const char* sFile : {"Colors_TYM.txt", "TY_Admin.txt"})
            fs::remove(fa_data / sFile);
    }

    switch (change) {
    case Change::Renamed:
        fs::rename(fa, mRoot / "FA.old");
        break;
    case Change::Renamed_Another_Made:
        fs::rename(fa, mRoot / "FA.old");
        ASSERT_NO_FATAL_FAILURE(mStart_Other(fa));
        break;
    case Change::Removed_Made_Again:
        // The other program's folder is made and taken beside, then put at the path in one rename:
        // the master, retrying all along, never meets a new folder at its path that nobody holds yet
        // (one it would rightly take as its own put back).
        fs::remove_all(fa);
        ASSERT_NO_FATAL_FAILURE(mStart_Other(mRoot / "FA.new"));
        fs::rename(mRoot / "FA.new", fa);
        mOther_Folder = fa_data;
        break;
    case Change::Link_Retargeted:
        fs::create_directory_symlink(mRoot / "FD", mRoot / "link.new");
        fs::rename(mRoot / "link.new", tyfolder);
        break;
    case Change::Another_Disk_Same_Inode:
        GTEST_FAIL() << "a change for the rows without /proc only";
    }
    std::map<std::string, std::string> other_files;
    if (mOther)
        other_files = gFolder_Files(mOther_Folder);

    switch (act) {
    case Act::Lift:
        mMaster->gDo("click frmTallyMaster:cmdGoodLift");
        if (!own.empty()) {
            EXPECT_TRUE(gbWait_Until([&] { return mbLift_In(own); }, 60s)) << "the lift is not in " << own;
        } else if (gbWait_Box(*mMaster, "TallyMaster: session files not saved")) {
            const std::string sBox = gsBox_With(*mMaster, "TallyMaster: session files not saved");
            EXPECT_NE(sBox.find("in the data folder " + sRemoved + ":"), std::string::npos) << sBox;
        }
        break;
    case Act::Retry:
        if (!own.empty()) {
            for (const char* sFile : kFiles)
                fs::remove(own / sFile);
            EXPECT_TRUE(gbWait_Box(*mMaster, "saved now in the data folder " + own.string() +
                                                 ": CURRENT_D.txt, SESS05MAIN_D.txt."));
        } else {
            // Two of the master's retries, at the least, with the other program's folder at the path.
            EXPECT_TRUE(gbWait_Writes_Begun(*mMaster, "CURRENT_D.txt", 2));
        }
        break;
    case Act::Cut_Short: {
        ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
        ASSERT_TRUE(gbWait_Until(
            [&] {
                return gsRead_Bytes(mRoot / "master.log").find("held: CURRENT_D.txt\n") != std::string::npos;
            },
            60s))
            << "the last try was not held:\n"
            << gsRead_Bytes(mRoot / "master.log");
        ASSERT_EQ(::kill(mMaster->gPid(), SIGHUP), 0);
        break;
    }
    case Act::Close:
        mMaster->gDo("close frmTallyMaster");
        // The station selection comes back and looks for the folder: another program holds the one
        // at the path now, or (the folder renamed, nothing made there) the search goes on elsewhere.
        ASSERT_TRUE(
            gbWait_Box(*mMaster, change == Change::Renamed ? "Data Folder Changed" : "Data Folder in Use"));
        for (const char* sFile : {"Colors_TYM.txt", "TY_Admin.txt"}) {
            EXPECT_TRUE(own.empty() || fs::exists(own / sFile)) << sFile << " not written in " << own;
        }
        break;
    }

    // The master ends: the stop's last try of what is not saved yet goes the same way. Refused its
    // folder at the station selection, it ends by itself.
    if (act == Act::Lift || act == Act::Retry || (act == Act::Close && change == Change::Renamed)) {
        ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    }
    EXPECT_NE(mMaster->giWait_Exit(60s), -1) << "the master did not end";
    const std::string sErr = gsRead_Bytes(mRoot / "master.log");

    if (mOther) {
        EXPECT_EQ(gFolder_Files(mOther_Folder), other_files) << "the other program's files changed";
        ASSERT_EQ(::kill(mOther->gPid(), SIGTERM), 0);
        EXPECT_NE(mOther->giWait_Exit(60s), -1) << "the other program did not end";
    }
    if (change == Change::Renamed) {
        EXPECT_FALSE(fs::exists(fa)) << "something was made at the folder's old path";
    }
    if (act == Act::Cut_Short) {
        // Named where the folder is when the stop comes, though the note was first made before.
        const std::string sNote =
            "These session files were not saved in the data folder " +
            (own.empty() ? sRemoved : own.string()) +
            "; the results not saved in them are lost:\n    CURRENT_D.txt\n    SESS05MAIN_D.txt\n";
        EXPECT_NE(sErr.find(sNote), std::string::npos) << sErr;
    } else if (!own.empty()) {
        EXPECT_TRUE(mbLift_In(own)) << "the lift is not in " << own;
    } else if (act != Act::Close) {
        const std::string sLost =
            "The program stops, and these files could not be saved in the data folder " + sRemoved +
            ":\n    CURRENT_D.txt\n    SESS05MAIN_D.txt\n";
        EXPECT_NE(sErr.find(sLost), std::string::npos) << sErr;
    }

    // Nothing shown or written names the descriptor.
    for (const std::string& box : mMaster->gBoxes()) {
        EXPECT_EQ(box.find(kThrough_Descriptor), std::string::npos) << box;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(mRoot)) {
        if (!entry.is_regular_file())
            continue;
        const std::string sBytes = gsRead_Bytes(entry.path());
        EXPECT_EQ(sBytes.find(kThrough_Descriptor), std::string::npos) << entry.path() << ":\n" << sBytes;
    }
}

std::string msCase_Name(const ::testing::TestParamInfo<std::tuple<Change, Act>>& info) {
    return std::string(kChange_Names[static_cast<int>(std::get<0>(info.param))]) +
           kAct_Names[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Table, DataFolderRoute,
    ::testing::Combine(::testing::Values(Change::Renamed, Change::Renamed_Another_Made,
                                         Change::Removed_Made_Again, Change::Link_Retargeted),
                       ::testing::Values(Act::Lift, Act::Retry, Act::Close, Act::Cut_Short)),
    msCase_Name);

// Where /proc is not mounted (a sandbox), the folder is reached by its path, which is checked at
// each save to lead still to the folder held: renamed away, with another program's folder made at
// its path, the master's next lift and its close write nothing into that folder; nor does a lift
// write into a folder at the path on another disk that bears the held folder's inode number.
class DataFolderRouteWithoutProc : public DataFolderRoute {
protected:
    void TearDown() override {
        for (std::unique_ptr<StationProcess>* p : {&mMaster, &mOther})
            gEnd_Left_Running(*p);
        if (mThere >= 0)
            ::close(mThere);
        if (mbDisk_Mounted)
            std::system(("umount -l " + (mRoot / "FA").string()).c_str());
        DataFolderRoute::TearDown();
    }

    // The folder tyfolder on a disk of its own: a fresh tmpfs, which numbers its files from the
    // same start in the order they are made.
    void mMount_Disk(const fs::path& tyfolder) {
        fs::create_directories(tyfolder);
        if (std::system(("mount -t tmpfs tyheld " + tyfolder.string()).c_str()) != 0)
            GTEST_SKIP() << "a disk cannot be mounted here (mounts need root)";
        mbDisk_Mounted = true;
    }

    // In the master's mount namespace only, another fresh disk over tyfolder, holding a folder at
    // the data folder's path with the inode number of the folder the master holds, and another
    // competition's files in it; mOther_Folder leads to it from this process.
    void mPut_Same_Inode_On_Another_Disk(const fs::path& tyfolder) {
        struct stat held {};
        ASSERT_EQ(::stat((tyfolder / "Ax_TY").c_str(), &held), 0);
        ASSERT_TRUE(gbRun("nsenter -t " + std::to_string(mMaster->gPid()) + " -m mount -t tmpfs tyanother " +
                          tyfolder.string()));
        const fs::path there =
            fs::path("/proc") / std::to_string(mMaster->gPid()) / "root" / tyfolder.relative_path();
        // Folders are made until one bears the held folder's number; it takes the data folder's name.
        struct stat made {};
        for (int i = 0; made.st_ino < held.st_ino; ++i) {
            const fs::path folder = there / ("made" + std::to_string(i));
            fs::create_directory(folder);
            ASSERT_EQ(::stat(folder.c_str(), &made), 0);
            if (made.st_ino == held.st_ino)
                fs::rename(folder, there / "Ax_TY");
        }
        ASSERT_EQ(made.st_ino, held.st_ino)
            << "no folder on the other disk bears the inode number " << held.st_ino;
        ASSERT_NE(made.st_dev, held.st_dev);
        for (const char* sFile : {"CURRENT_D.txt", "SESS05MAIN_D.txt", "TY_Admin.txt"})
            std::ofstream(there / "Ax_TY" / sFile, std::ios::binary)
                << "another competition's " << sFile << "\r\n";
        mThere = ::open((there / "Ax_TY").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(mThere, 0);
        mOther_Folder = "/proc/self/fd/" + std::to_string(mThere);
    }

    bool mbDisk_Mounted = false;
    int mThere = -1;
};

TEST_P(DataFolderRouteWithoutProc, NothingGoesIntoTheFolderAtThePath) {
    const auto [change, act] = GetParam();
    const fs::path fa = mRoot / "FA", fa_data = fa / "Ax_TY";
    if (change == Change::Another_Disk_Same_Inode) {
        ASSERT_NO_FATAL_FAILURE(mMount_Disk(fa));
    }
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(gWrite_Open_Session(fa_data));
    std::vector<std::string> environment = gTest_Home(mRoot);
    // The sanitizer's leak check reads /proc at the end.
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    mMaster = std::make_unique<StationProcess>("master", TY_STATION_PROGRAM, mNet->gsNamespace(1),
                                               fa.string(), (mRoot / "master.log").string(), environment);
    mMaster->gStart();
    ASSERT_TRUE(mbWait_Text(*mMaster, "visible", "frmSplash:cmdGO", "1"));
    // In the station's own mount namespace only.
    ASSERT_TRUE(gbRun("nsenter -t " + std::to_string(mMaster->gPid()) + " -m umount -l /proc"));
    ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(*mMaster, 60s));
    ASSERT_TRUE(mbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1"));

    if (change == Change::Another_Disk_Same_Inode) {
        ASSERT_NO_FATAL_FAILURE(mPut_Same_Inode_On_Another_Disk(fa));
    } else {
        fs::rename(fa, mRoot / "FA.old");
        ASSERT_NO_FATAL_FAILURE(mStart_Other(fa));
    }
    const std::map<std::string, std::string> other_files = gFolder_Files(mOther_Folder);
    if (act == Act::Lift) {
        mMaster->gDo("click frmTallyMaster:cmdGoodLift");
        EXPECT_TRUE(gbWait_Box(*mMaster, "is not the data folder this program holds"));
        const std::string sBox = gsBox_With(*mMaster, "is not the data folder this program holds");
        EXPECT_NE(sBox.find(change == Change::Another_Disk_Same_Inode
                                ? "it has no lock file"
                                : "another Tally Master program holds it"),
                  std::string::npos)
            << sBox;
        EXPECT_TRUE(gbWait_Box(*mMaster, "TallyMaster: session files not saved"));
        ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    } else {
        mMaster->gDo("close frmTallyMaster");
        EXPECT_TRUE(gbWait_Box(*mMaster, "Data Folder in Use"));
    }
    EXPECT_NE(mMaster->giWait_Exit(60s), -1) << "the master did not end";
    EXPECT_EQ(gFolder_Files(mOther_Folder), other_files) << "the files of the folder at the path changed";
    if (mOther) {
        ASSERT_EQ(::kill(mOther->gPid(), SIGTERM), 0);
        EXPECT_NE(mOther->giWait_Exit(60s), -1) << "the other program did not end";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DataFolderRouteWithoutProc,
                         ::testing::Values(std::make_tuple(Change::Renamed_Another_Made, Act::Lift),
                                           std::make_tuple(Change::Renamed_Another_Made, Act::Close),
                                           std::make_tuple(Change::Another_Disk_Same_Inode, Act::Lift)),
                         msCase_Name);

} // namespace
} // namespace ty::competition
