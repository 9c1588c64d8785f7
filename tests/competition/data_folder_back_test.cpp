// The data folder on a disk that goes while the master runs with a session open (its mount
// detached, as a desktop does with a USB stick pulled out) and is put back at the same path. Put
// back as it was, it is the master's own folder again: the results recorded meanwhile reach it,
// whether the next retry, a new lift or the stop's last try meets it first, and one notice says so.
// Put back as another competition's folder, or as a folder another program holds now, it is never
// written: the results stay named as not saved and one box says what stands at the path. With
// nothing waiting to be saved the master finds its folder back by itself; put back read-only, it
// is told as such and taken once writable; the master closed while it is gone, the station
// selection makes no data folder in the mount point left empty. Nothing the master shows names
// the folder by the path inside the mount that is gone. Real programs: the master and the other
// program are the station program in processes of their own, the disk a bind mount in the
// master's own mount namespace.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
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

const char* const kNot_Mounted = " (the disk or share holding it is no longer mounted)";

// The master on a disk mounted in its own mount namespace, which the test detaches and puts back.
class DiskOfTheMaster : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tyback-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        for (const char* sFolder : {"home", "tmp", "media", "disk"})
            fs::create_directories(mRoot / sFolder);
        // The disk is mounted in the master's own mount namespace (a station's namespace is its
        // own already), so nothing of it is seen outside.
        // Only a probe: its failure is the skip's reason, not a failure of the test.
        if (std::system(("unshare --mount --propagation private sh -c 'mount --bind " + mRoot.string() +
                         "/disk " + mRoot.string() + "/media && umount " + mRoot.string() +
                         "/media' 2>/dev/null")
                            .c_str()) != 0)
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

    // The master started on the disk and chosen, its session open.
    void mStart_Master() {
        std::vector<std::string> environment = gTest_Home(mRoot);
        for (const std::string& s :
             {"TY_TEST_DISK=" + (mRoot / "disk").string(), "TY_TEST_MOUNT=" + (mRoot / "media").string(),
              std::string("TY_TEST_STATION=") + TY_STATION_PROGRAM})
            environment.push_back(s);
        mMaster = std::make_unique<StationProcess>("master", (mRoot / "on-its-disk.sh").string(),
                                                   mNet->gsNamespace(1), (mRoot / "media").string(),
                                                   (mRoot / "master.log").string(), environment);
        mMaster->gStart();
        ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(*mMaster, 60s));
    }

    // The disk put back at the mount point, read-only before it is mounted there, so that no look
    // finds it writable.
    bool mbMount_Read_Only(const fs::path& disk, const fs::path& mount_point) {
        const fs::path stage = mRoot / "stage";
        fs::create_directories(stage);
        return mbIn_Masters_Namespace("sh -c 'mount --bind " + disk.string() + " " + stage.string() +
                                      " && mount -o remount,bind,ro " + stage.string() + " && mount --bind " +
                                      stage.string() + " " + mount_point.string() + "'");
    }

    // How many of the boxes the master showed so far hold sPart.
    std::size_t mBoxes_With(const std::string& sPart) { return mMaster->gnBoxes_With(sPart); }

    // The items of a list of the master's windows.
    std::vector<std::string> mList(const std::string& sList) {
        const Reply r = mMaster->gCall("list " + sList);
        return r.bOK ? r.lines : std::vector<std::string>{"(" + r.sText + ")"};
    }

    // Every "/Ax_TY" a text names stands in a path a person can find.
    void mExpect_Paths_Found(const std::string& sText, const std::string& sWhat) {
        const std::vector<std::string> found = {(mRoot / "media").string(), (mRoot / "disk").string(),
                                                (mRoot / "disk-back").string(), (mRoot / "other").string(),
                                                (mRoot / "tmp").string()};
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

class DataFolderBack : public DiskOfTheMaster, public ::testing::WithParamInterface<std::tuple<Back, Act>> {};

TEST_P(DataFolderBack, TheResultsReachOnlyTheMastersOwnFolderPutBack) {
    const auto [back, act] = GetParam();
    const fs::path disk = mRoot / "disk", media = mRoot / "media", disk_data = disk / "Ax_TY";
    ASSERT_NO_FATAL_FAILURE(mStart_Master());
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_TRUE(gbWait_Until([&] { return gbResults_In(disk_data, 1); }, 60s)) << "the first lift not saved";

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
        // The station selection comes back: no data folder is made in the mount point left empty,
        // the next folder of the search is used, and the folder left is named as the one on the disk
        // that went, with the session left open there as the master knew it.
        mMaster->gDo("close frmTallyMaster");
        ASSERT_TRUE(gbWait_Box(*mMaster, "Data Folder Changed"));
        const std::string sBox = gsBox_With(*mMaster, "Data Folder Changed");
        for (const std::string& sPart :
             {"The data folder " + sFolder +
                  " that this program has used until now is passed over: it is on a disk or share that is no "
                  "longer mounted",
              "The program now uses the data folder " + (mRoot / "tmp" / "Ax_TY").string() + ",",
              std::string("nothing in the folder on the disk or share that went is read or saved any more"),
              "Session 5 MAIN, left open in " + sFolder + " on the disk or share that went",
              "To use " + sFolder + " again, put back the disk or share that holds it"})
            EXPECT_NE(sBox.find(sPart), std::string::npos) << sPart << "\n" << sBox;
        EXPECT_FALSE(fs::exists(media / "Ax_TY")) << "a data folder was made in the mount point left empty";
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
    case Act::Cut_Short_While_Gone:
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
            EXPECT_TRUE(gbWait_Until([&] { return gbResults_In(back_data, iLifts); }, 30s))
                << "the results are not in the folder put back";
            ASSERT_TRUE(gbWait_Box(*mMaster, "saved now in the data folder " + sFolder + ":"));
            mMaster->gDo("ping");
            const std::vector<std::string> boxes = mMaster->gBoxes();
            ASSERT_EQ(boxes.size(), iBoxes_Before + 1) << "more than the one notice: " << boxes.back();
            EXPECT_NE(boxes.back().find("The data folder " + sFolder + " can be reached again"),
                      std::string::npos)
                << boxes.back();
        } else {
            // The retry looks at what is at the path, and says what it is: another competition's
            // folder, or the master's own as it left it, which another program holds now.
            const char* const sWhat =
                back == Back::Another_Program
                    ? "as this program last saved it, but another Tally Master program holds it"
                    : "is not the data folder this program holds: its lock file names another program";
            ASSERT_TRUE(gbWait_Box(*mMaster, sWhat));
            const std::string sBox = gsBox_With(*mMaster, sWhat);
            EXPECT_NE(sBox.find("Do not close the master"), std::string::npos) << sBox;
            EXPECT_EQ(sBox.find(back == Back::Another_Program ? "bring this program"
                                                              : "This program's data folder"),
                      std::string::npos)
                << sBox;
        }
        ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
        EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end";
    }
    const std::string sErr = gsRead_Bytes(mRoot / "master.log");
    if (bOwn) {
        EXPECT_TRUE(gbResults_In(back_data, iLifts)) << "the results are not in the folder put back";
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

// What the disk holding the folder goes and comes back in, with nothing waiting to be saved or
// with the disk read-only.
enum class Unasked {
    Manager_Open,      // between sessions, the session manager open: nothing is written, nothing read
    Read_Only,         // put back read-only (a write-protect switch), then made writable
    Read_Only_Between, // the same between sessions, nothing waiting to be saved, and a read meanwhile
};

const char* const kUnasked_Names[] = {"ManagerOpen", "ReadOnly", "ReadOnlyBetweenSessions"};

void PrintTo(Unasked row, std::ostream* os) {
    *os << kUnasked_Names[static_cast<int>(row)];
}

class DataFolderTakenBack : public DiskOfTheMaster, public ::testing::WithParamInterface<Unasked> {};

// The folder is taken back whenever it is back at its path: though no file waits to be saved and
// nothing is read (the master looks at the path every few seconds while the folder cannot be
// reached), and a disk put back read-only once it can be written. Meanwhile a read of the folder
// is told in the words of the box of files not saved, never as an error in a procedure, and the
// read-only disk as this program's own folder that cannot be written, once.
TEST_P(DataFolderTakenBack, TheFolderPutBackIsTakenOnceItCanBeUsed) {
    const Unasked row = GetParam();
    const fs::path media = mRoot / "media", disk_data = mRoot / "disk" / "Ax_TY";
    const fs::path back_disk = mRoot / "disk-back", back_data = back_disk / "Ax_TY";
    const std::string sFolder = (media / "Ax_TY").string();
    const std::vector<std::string> listed = {"5 MAIN"};
    ASSERT_NO_FATAL_FAILURE(mStart_Master());
    if (row != Unasked::Read_Only) {
        // Between sessions: the session closed and saved, the manager lists it.
        mMaster->gDo("menu frmTallyMaster Close Session");
        ASSERT_TRUE(gbWait_Until([&] { return mList("frmTransfer:lstAvailable") == listed; }, 60s));
    } else {
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        ASSERT_TRUE(gbWait_Until([&] { return gbResults_In(disk_data, 1); }, 60s))
            << "the first lift not saved";
    }

    ASSERT_TRUE(mbIn_Masters_Namespace("umount -l " + media.string()));
    if (row == Unasked::Manager_Open) {
        // The operator opens the manager again: nothing of the folder can be read now.
        mMaster->gDo("close frmTransfer");
        ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTransfer", "0"));
        mMaster->gDo("menu frmTallyMaster Open Session");
        ASSERT_TRUE(gbWait_Box(*mMaster, "TallyMaster: data folder cannot be read"));
        const std::string sBox = gsBox_With(*mMaster, "TallyMaster: data folder cannot be read");
        for (const std::string& sPart :
             {"The data folder " + sFolder + kNot_Mounted + " cannot be read now",
              std::string("the disk or share holding the data folder is no longer mounted"),
              "put it back so that the folder is at " + sFolder + " again"})
            EXPECT_NE(sBox.find(sPart), std::string::npos) << sPart << "\n" << sBox;
        EXPECT_EQ(mBoxes_With("ERROR in procedure"), 0u);
        EXPECT_EQ(mList("frmTransfer:lstAvailable"), std::vector<std::string>{});
    } else if (row == Unasked::Read_Only) {
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        ASSERT_TRUE(gbWait_Box(*mMaster, "TallyMaster: session files not saved"));
    }

    fs::copy(mRoot / "disk", back_disk, fs::copy_options::recursive);
    if (row == Unasked::Manager_Open) {
        ASSERT_TRUE(mbIn_Masters_Namespace("mount --bind " + back_disk.string() + " " + media.string()));
        // Nothing is written or read now: only the master's own look at the path takes it back.
        EXPECT_TRUE(gbWait_Until([&] { return mList("frmTransfer:lstAvailable") == listed; }, 30s))
            << "the lists stay empty";
        const std::string sBack = "The data folder " + sFolder + " can be reached again";
        ASSERT_TRUE(gbWait_Box(*mMaster, sBack));
        // No file was saved: the notice says only that the folder is back.
        EXPECT_NE(gsBox_With(*mMaster, sBack).find("TallyMaster: data folder reached again"),
                  std::string::npos)
            << gsBox_With(*mMaster, sBack);
        EXPECT_EQ(gsBox_With(*mMaster, sBack).find("saved"), std::string::npos)
            << gsBox_With(*mMaster, sBack);
    } else if (row == Unasked::Read_Only_Between) {
        ASSERT_TRUE(mbMount_Read_Only(back_disk, media));
        // Nothing waits to be saved: the box says so, and asks nothing of the results.
        const std::string sRead_Only =
            "The data folder " + sFolder + " that this program holds is back at its path";
        ASSERT_TRUE(gbWait_Box(*mMaster, sRead_Only));
        const std::string sBox = gsBox_With(*mMaster, sRead_Only);
        EXPECT_NE(sBox.find("its disk is read-only"), std::string::npos) << sBox;
        EXPECT_NE(sBox.find("nothing waits to be saved now"), std::string::npos) << sBox;
        EXPECT_EQ(sBox.find("Do not close the master"), std::string::npos) << sBox;
        // A read meanwhile is told why the folder back at its path is not taken: not as a disk gone.
        const std::string sNot_Read = "TallyMaster: data folder cannot be read";
        mMaster->gDo("close frmTransfer");
        ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTransfer", "0"));
        mMaster->gDo("menu frmTallyMaster Open Session");
        ASSERT_TRUE(gbWait_Until([&] { return mBoxes_With(sNot_Read) == 1; }, 60s));
        std::string sRead_Box;
        for (const std::string& box : mMaster->gBoxes())
            if (box.find(sNot_Read) != std::string::npos)
                sRead_Box = box;
        for (const char* sPart : {"a folder is back at that path, but this program has not taken it again",
                                  "its disk is read-only", "make the disk writable"})
            EXPECT_NE(sRead_Box.find(sPart), std::string::npos) << sPart << "\n" << sRead_Box;
        EXPECT_EQ(sRead_Box.find("no longer mounted"), std::string::npos) << sRead_Box;
        EXPECT_EQ(sRead_Box.find("Do not close the master"), std::string::npos) << sRead_Box;
        ASSERT_TRUE(mbIn_Masters_Namespace("mount -o remount,bind,rw " + media.string()));
        EXPECT_TRUE(gbWait_Until([&] { return mList("frmTransfer:lstAvailable") == listed; }, 30s))
            << "the lists stay empty";
        ASSERT_TRUE(gbWait_Box(*mMaster, "The data folder " + sFolder + " can be reached again"));
    } else {
        // Made read-only before it is mounted at the path, so that no look finds it writable.
        ASSERT_TRUE(mbMount_Read_Only(back_disk, media));
        const std::string sRead_Only =
            "The data folder " + sFolder + " that this program holds is back at its path";
        ASSERT_TRUE(gbWait_Box(*mMaster, sRead_Only));
        const std::string sBox = gsBox_With(*mMaster, sRead_Only);
        for (const char* sPart : {"its lock file there names this program", "its disk is read-only",
                                  "make the disk writable", "Do not close the master"})
            EXPECT_NE(sBox.find(sPart), std::string::npos) << sPart << "\n" << sBox;
        // Told once over the retries that look again.
        ASSERT_TRUE(gbWait_Writes_Begun(*mMaster, "CURRENT_D.txt", 2));
        EXPECT_EQ(mBoxes_With(sRead_Only), 1u);
        EXPECT_EQ(mBoxes_With("is not the data folder this program holds"), 0u);
        EXPECT_TRUE(gbResults_In(back_data, 1));
        ASSERT_TRUE(mbIn_Masters_Namespace("mount -o remount,bind,rw " + media.string()));
        EXPECT_TRUE(gbWait_Until([&] { return gbResults_In(back_data, 2); }, 30s))
            << "the results are not in the folder made writable";
        ASSERT_TRUE(gbWait_Box(*mMaster, "saved now in the data folder " + sFolder + ":"));
        EXPECT_NE(gsBox_With(*mMaster, "saved now in the data folder " + sFolder + ":")
                      .find("The data folder " + sFolder + " can be reached again"),
                  std::string::npos);
    }
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end";
    for (const std::string& box : mMaster->gBoxes())
        mExpect_Paths_Found(box, "a box");
    mExpect_Paths_Found(gsRead_Bytes(mRoot / "master.log"), "standard error");
}

INSTANTIATE_TEST_SUITE_P(Table, DataFolderTakenBack,
                         ::testing::Values(Unasked::Manager_Open, Unasked::Read_Only,
                                           Unasked::Read_Only_Between),
                         [](const ::testing::TestParamInfo<Unasked>& info) {
                             return std::string(kUnasked_Names[static_cast<int>(info.param)]);
                         });

// The disk put back first at another path (a desktop's automounter gives it another name), a
// second program started on it there, which takes the folder over (the lock it finds names the
// master, which holds none there), then the disk moved back to its own path. Once no program can
// be using it and its session files are as the master last saved them, the master takes it back
// and saves there what waited; a session file the second program changed keeps it out, and so
// does the second program while it runs. What the master says never sends the operator to bring
// back a folder that stands as the master left it at its path.
enum class Second {
    Ended,   // the second program ended as programs do, its lock file gone with it
    Killed,  // the second program killed, its lock file left naming it
    Changed, // the second program, a master too, recorded a lift in the session's files, and ended
    Runs,    // the second program still runs when the disk is moved back, and ends later
};

const char* const kSecond_Names[] = {"EndedThere", "KilledThere", "ChangedASessionFile", "StillRunsThere"};

void PrintTo(Second second, std::ostream* os) {
    *os << kSecond_Names[static_cast<int>(second)];
}

class DataFolderMovedBack : public DiskOfTheMaster, public ::testing::WithParamInterface<Second> {};

TEST_P(DataFolderMovedBack, TheDiskMovedBackIsTakenOnlyAsTheMasterLeftItAndWithNoProgramOnIt) {
    const Second second = GetParam();
    const fs::path disk = mRoot / "disk", media = mRoot / "media", elsewhere = mRoot / "media-1";
    const fs::path back_disk = mRoot / "disk-back", back_data = back_disk / "Ax_TY";
    const std::string sFolder = (media / "Ax_TY").string();
    ASSERT_NO_FATAL_FAILURE(mStart_Master());
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_TRUE(gbWait_Until([&] { return gbResults_In(disk / "Ax_TY", 1); }, 60s))
        << "the first lift not saved";

    // The disk pulled; a lift waits to be saved.
    ASSERT_TRUE(mbIn_Masters_Namespace("umount -l " + media.string()));
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_TRUE(gbWait_Box(*mMaster, "TallyMaster: session files not saved"));

    // Put back at another path: the same disk, its files with their times, under a new mount.
    ASSERT_TRUE(gbRun("cp -a " + disk.string() + " " + back_disk.string()));
    fs::create_directories(elsewhere);
    ASSERT_TRUE(mbIn_Masters_Namespace("mount --bind " + back_disk.string() + " " + elsewhere.string()));
    mOther = std::make_unique<StationProcess>("other", TY_STATION_PROGRAM, mNet->gsNamespace(2),
                                              back_disk.string(), (mRoot / "other.log").string(),
                                              gTest_Home(mRoot));
    mOther->gStart();
    ASSERT_TRUE(gbWait_Text(*mOther, "visible", "frmSplash:cmdGO", "1", 60s));
    const std::string sOther_Process = "process " + std::to_string(mOther->gPid()) + " (";
    ASSERT_EQ(gsRead_Bytes(back_data / "TallyMaster.lock").rfind(std::to_string(mOther->gPid()) + "\n", 0),
              0u)
        << "the second program did not take the folder";
    if (second == Second::Changed) {
        ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(*mOther, 60s));
        ASSERT_TRUE(gbWait_Text(*mOther, "visible", "frmTallyMaster:cmdGoodLift", "1", 60s));
        mOther->gDo("click frmTallyMaster:cmdGoodLift");
        ASSERT_TRUE(gbWait_Until([&] { return gbResults_In(back_data, 2); }, 60s))
            << "the second program's lift not saved";
    }
    if (second == Second::Killed) {
        mOther->gKill();
    } else if (second != Second::Runs) {
        ASSERT_EQ(::kill(mOther->gPid(), SIGTERM), 0);
        ASSERT_NE(mOther->giWait_Exit(60s), -1) << "the second program did not end";
    }
    const std::map<std::string, std::string> left_there = gFolder_Files(back_data);
    if (second == Second::Killed) {
        ASSERT_TRUE(left_there.contains("TallyMaster.lock")) << "the killed program's lock file is gone";
    }

    // Moved back to its own path.
    const std::size_t iBoxes_Before = mMaster->gBoxes().size();
    ASSERT_TRUE(mbIn_Masters_Namespace("umount " + elsewhere.string()));
    ASSERT_TRUE(mbIn_Masters_Namespace("mount --bind " + back_disk.string() + " " + media.string()));
    const char* const kNot_Taken = "is not the data folder this program holds";
    if (second == Second::Changed) {
        ASSERT_TRUE(gbWait_Box(*mMaster, kNot_Taken));
        const std::string sBox = gsBox_With(*mMaster, kNot_Taken);
        for (const std::string& sPart :
             {std::string("it has no lock file, and its session files are not as this program left them: "),
              std::string(
                  "CURRENT_D.txt and SESS05MAIN_D.txt do not hold what this program last saved there"),
              "if it is not this program's data folder, bring this program's own back to " + sFolder,
              std::string(
                  "If it is this program's data folder, another program wrote in it after this program's "
                  "last save there, and this program does not write over that"),
              std::string("close this program and start it again on this folder")})
            EXPECT_NE(sBox.find(sPart), std::string::npos) << sPart << "\n" << sBox;
        // Looked at again at each retry, and never written.
        ASSERT_TRUE(gbWait_Writes_Begun(*mMaster, "CURRENT_D.txt", 2));
        EXPECT_EQ(gFolder_Files(back_data), left_there) << "the folder another program changed was written";
        EXPECT_EQ(mBoxes_With(kNot_Taken), 1u);
    } else {
        if (second == Second::Runs) {
            const char* const kHeld =
                "as this program last saved it, but another Tally Master program holds it";
            ASSERT_TRUE(gbWait_Box(*mMaster, kHeld));
            const std::string sBox = gsBox_With(*mMaster, kHeld);
            for (const std::string& sPart : {"This program's data folder is back at " + sFolder + ",",
                                             sOther_Process, std::string("What to do: end that program")})
                EXPECT_NE(sBox.find(sPart), std::string::npos) << sPart << "\n" << sBox;
            ASSERT_TRUE(gbWait_Writes_Begun(*mMaster, "CURRENT_D.txt", 2));
            EXPECT_EQ(gFolder_Files(back_data), left_there) << "the folder another program holds was written";
            EXPECT_EQ(mBoxes_With(kHeld), 1u);
            // That program ends: the master takes its folder back by itself.
            ASSERT_EQ(::kill(mOther->gPid(), SIGTERM), 0);
            ASSERT_NE(mOther->giWait_Exit(60s), -1) << "the second program did not end";
        }
        EXPECT_TRUE(gbWait_Until([&] { return gbResults_In(back_data, 2); }, 30s))
            << "the results are not in the folder moved back";
        ASSERT_TRUE(gbWait_Box(*mMaster, "saved now in the data folder " + sFolder + ":"));
        EXPECT_NE(gsBox_With(*mMaster, "saved now in the data folder " + sFolder + ":")
                      .find("The data folder " + sFolder + " can be reached again"),
                  std::string::npos);
        EXPECT_EQ(
            gsRead_Bytes(back_data / "TallyMaster.lock").rfind(std::to_string(mMaster->gPid()) + "\n", 0), 0u)
            << "the master does not hold the folder it took back";
        // A new lift goes there too.
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        EXPECT_TRUE(gbWait_Until([&] { return gbResults_In(back_data, 3); }, 30s));
        EXPECT_EQ(mBoxes_With(kNot_Taken), 0u);
    }
    const std::vector<std::string> boxes = mMaster->gBoxes();
    for (std::size_t i = iBoxes_Before; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i].find("bring this program's data folder back to " + sFolder), std::string::npos)
            << boxes[i];
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end";
    const std::string sErr = gsRead_Bytes(mRoot / "master.log");
    if (second == Second::Changed) {
        EXPECT_NE(sErr.find("these files could not be saved in the data folder " + sFolder),
                  std::string::npos)
            << sErr;
        EXPECT_EQ(gFolder_Files(back_data), left_there) << "the folder another program changed was written";
    } else {
        EXPECT_EQ(sErr.find("these files could not be saved"), std::string::npos) << sErr;
    }
    for (const std::string& box : mMaster->gBoxes())
        mExpect_Paths_Found(box, "a box");
    mExpect_Paths_Found(sErr, "standard error");
}

INSTANTIATE_TEST_SUITE_P(Table, DataFolderMovedBack,
                         ::testing::Values(Second::Ended, Second::Killed, Second::Changed, Second::Runs),
                         [](const ::testing::TestParamInfo<Second>& info) {
                             return std::string(kSecond_Names[static_cast<int>(info.param)]);
                         });

// The master's close while results are not saved on a disk that went asks first: answered No, the
// master stays, and once the disk is back every result reaches it; after the disk goes again, the
// explicit choice closes the master and names the files lost.
class DataFolderBackAsked : public DiskOfTheMaster {};

TEST_F(DataFolderBackAsked, TheCloseAsksAndKeptOpenTheResultsReachTheDiskPutBack) {
    const fs::path disk = mRoot / "disk", media = mRoot / "media", disk_data = disk / "Ax_TY";
    const fs::path back_disk = mRoot / "disk-back", back_data = back_disk / "Ax_TY";
    const std::string sFolder = (media / "Ax_TY").string();
    const char* const kNot_Saved = "TallyMaster: session files not saved";
    const char* const kQuestion = "Question|TallyMaster: results not saved|";
    ASSERT_NO_FATAL_FAILURE(mStart_Master());
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_TRUE(gbWait_Until([&] { return gbResults_In(disk_data, 1); }, 60s)) << "the first lift not saved";

    ASSERT_TRUE(mbIn_Masters_Namespace("umount -l " + media.string()));
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_TRUE(gbWait_Box(*mMaster, kNot_Saved));
    fs::copy(disk, back_disk, fs::copy_options::recursive);

    // The close asks, naming the files and why; kept open, the master stays.
    mMaster->gDo("answer no");
    mMaster->gDo("close frmTallyMaster");
    ASSERT_TRUE(gbWait_Box(*mMaster, kQuestion));
    const std::string sQuestion = gsBox_With(*mMaster, kQuestion);
    const std::size_t iFiles =
        sQuestion.find("These files are not saved in the data folder " + sFolder + kNot_Mounted);
    EXPECT_NE(iFiles, std::string::npos) << sQuestion;
    EXPECT_LT(sQuestion.find("CURRENT_D.txt", iFiles), sQuestion.find("SESS05MAIN_D.txt", iFiles))
        << sQuestion;
    EXPECT_NE(sQuestion.find("SESS05MAIN_D.txt", iFiles), std::string::npos) << sQuestion;
    EXPECT_NE(sQuestion.find("Why: the disk or share holding the data folder is no longer mounted"),
              std::string::npos)
        << sQuestion;
    EXPECT_NE(sQuestion.find("Closing the master now loses them"), std::string::npos) << sQuestion;
    EXPECT_NE(sQuestion.find("put it back so that the folder is at " + sFolder + " again"), std::string::npos)
        << sQuestion;
    mMaster->gDo("ping");
    EXPECT_TRUE(gbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1", 10s));
    EXPECT_EQ(mBoxes_With(kNot_Saved), 1u) << "files told lost though the master was kept open";

    // The disk back: the retry, which went on, saves every result there.
    ASSERT_TRUE(mbIn_Masters_Namespace("mount --bind " + back_disk.string() + " " + media.string()));
    EXPECT_TRUE(gbWait_Until([&] { return gbResults_In(back_data, 2); }, 30s))
        << "the results are not in the folder put back";
    ASSERT_TRUE(gbWait_Box(*mMaster, "saved now in the data folder " + sFolder + ":"));

    // The disk goes again: the explicit choice closes the master, and the files are told lost.
    ASSERT_TRUE(mbIn_Masters_Namespace("umount -l " + media.string()));
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_TRUE(gbWait_Until([&] { return mBoxes_With(kNot_Saved) == 2; }, 60s));
    mMaster->gDo("answer yes");
    mMaster->gDo("close frmTallyMaster");
    ASSERT_TRUE(
        gbWait_Box(*mMaster, "The master's role stops (the station selection comes back), and these files "
                             "could not be saved in the data folder " +
                                 sFolder + kNot_Mounted + ":"));
    const std::string sLost = gsBox_With(*mMaster, "The master's role stops");
    EXPECT_NE(sLost.find("CURRENT_D.txt"), std::string::npos) << sLost;
    EXPECT_NE(sLost.find("SESS05MAIN_D.txt"), std::string::npos) << sLost;
    EXPECT_NE(sLost.find("The results not saved in them are lost"), std::string::npos) << sLost;
    EXPECT_EQ(mBoxes_With(kQuestion), 2u);
    ASSERT_TRUE(gbWait_Box(*mMaster, "Data Folder Changed"));
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_NE(mMaster->giWait_Exit(60s), -1) << "the master did not end";

    EXPECT_TRUE(gbResults_In(back_data, 2)) << "the folder put back holds other than the results saved there";
    EXPECT_TRUE(gbResults_In(disk_data, 1)) << "something went into the mount that is gone";
    for (const std::string& box : mMaster->gBoxes())
        mExpect_Paths_Found(box, "a box");
    mExpect_Paths_Found(gsRead_Bytes(mRoot / "master.log"), "standard error");
}

} // namespace
} // namespace ty::competition
