// A folder found at the held data folder's path, judged as this program's folder come back: its
// lock file (this program's, none, a program's that ended, one still running or holding it,
// another computer's, one being written, something that is no lock file) against its session
// files (as this program saved them, one changed with its size kept, one gone, one new, one this
// program never saved rewritten, a link in a file's place); other programs' settings, colour and
// log files never count. What the operator is told of a folder not taken says what it is, and
// tells to bring a folder back only when it may not be this program's.
#include "data_folder/folder_come_back.h"

#include <QSysInfo>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "data_folder/data_folder_lock.h"
#include "data_folder/data_folder_lock_texts.h"
#include "engine/engine_state.h"
#include "engine/saved_contents.h"
#include "shell/station_settings.h"
#include "support/temporary_folder.h"

namespace ty {
namespace {

namespace fs = std::filesystem;

// What stands at the lock file's place.
enum class Lock {
    Own,               // this program's, as it writes it, held by no one
    None,              // no lock file
    Ended,             // a program's that ended
    EndedEarlierStart, // this process number, but written before the computer last started
    Running,           // a running process's, held by no one
    Held,              // an ended program's, held by a program now
    OtherComputer,     // written on another computer
    Starting,          // made just now, not written yet
    NotAFile,          // a folder
};

// What became of the session files since this program saved them.
enum class Change {
    None,
    SameSizeOtherBytes, // a file this program saved, its bytes changed but not its size
    Removed,            // a file this program saved removed
    NewSessionFile,     // a session file this program never saved, written since
    OldFileRewritten,   // a session file this program never saved, there before, written again since
    LinkInPlace,        // a file this program saved replaced by a link to a file of the same bytes
};

struct Case {
    const char* sName;
    Lock lock;
    Change change;
    ThereLock judged;
    bool bTake;
    // The files found changed, as "name how".
    std::vector<std::string> changed;
    // What the box of the folder not taken says, among the rest; and what it must not say.
    std::vector<std::string> box_parts;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.sName;
}

const char* const kBring_Back = "bring this program's own back to";
const char* const kChanged_Advice = "another program wrote in it after this program's last save there";

std::string msHow(ChangedFile::How how) {
    switch (how) {
    case ChangedFile::How::Differs:
        return "differs";
    case ChangedFile::How::Missing:
        return "missing";
    case ChangedFile::How::WrittenSince:
        return "written since";
    case ChangedFile::How::Unreadable:
        return "unreadable";
    }
    return "?";
}

std::int64_t mlNow_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void mPut(const fs::path& p, const std::string& sBytes) {
    std::ofstream(p, std::ios::binary) << sBytes;
}

// The file's modification time set, to the nanosecond.
void mSet_Modified(const fs::path& p, std::int64_t lWhen_ns) {
    const timespec times[2] = {{lWhen_ns / 1000000000, lWhen_ns % 1000000000},
                               {lWhen_ns / 1000000000, lWhen_ns % 1000000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

// A lock file's lines as a program writes them: process, program, host, machine, boot.
std::string msLock_Lines(long lProcess, const QByteArray& sMachine, const QByteArray& sBoot) {
    return std::to_string(lProcess) + "\ncompetition_station\n" + QSysInfo::machineHostName().toStdString() +
           "\n" + sMachine.toStdString() + "\n" + sBoot.toStdString() + "\n";
}

QByteArray msOther(const QByteArray& s) {
    return s == "00000000000000000000000000000001" ? "00000000000000000000000000000002"
                                                   : "00000000000000000000000000000001";
}

const std::string kCopy = "copy of the open group\r\n";
const std::string kGroup = "1\r\nthe group, lift 1\r\n";

class FolderComeBackTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        temporary.emplace("ty_come_back_");
        folder = temporary->path() / "Ax_TY";
        fs::create_directories(folder);
        // What this program saved, and a session file it found there and never saved, all before
        // the moment the record starts from.
        const std::int64_t lBefore = mlNow_ns() - 60'000'000'000;
        mPut(folder / "CURRENT_D.txt", kCopy);
        mPut(folder / "SESS05MAIN_D.txt", kGroup);
        mPut(folder / "SESS04MAIN_D.txt", "an older session\r\n");
        for (const char* sName : {"CURRENT_D.txt", "SESS05MAIN_D.txt", "SESS04MAIN_D.txt"})
            mSet_Modified(folder / sName, lBefore);
        saved.files["CURRENT_D.txt"] = {kCopy.size(), glContent_Hash(kCopy)};
        saved.files["SESS05MAIN_D.txt"] = {kGroup.size(), glContent_Hash(kGroup)};
        // A program's own settings that are not session files: saved too, though others change them.
        saved.files["TY_Admin.txt"] = {3, glContent_Hash("old")};
        saved.lSince_ns = lBefore + 30'000'000'000;
        // What another program writes of its own meanwhile, after that moment.
        for (const char* sName : {"TY_Admin.txt", "Colors_TYM.txt", "Dropped_Messages.txt",
                                  ".~CURRENT_D.txt.99.0.tmp", "SESS05MAIN_D_damaged_20261214_100000.txt"})
            mPut(folder / sName, std::string("another program's ") + sName);
    }

    void TearDown() override {
        if (fdHeld >= 0)
            ::close(fdHeld);
        if (running > 0) {
            ::kill(running, SIGKILL);
            ::waitpid(running, nullptr, 0);
        }
        temporary.reset();
    }

    // A process that has ended, its number free.
    static pid_t mEnded_Process() {
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        ::waitpid(ended, nullptr, 0);
        return ended;
    }

    void mPut_Lock(Lock lock) {
        const fs::path lock_file = folder / kLock_File_Name;
        const QByteArray sMachine = QSysInfo::machineUniqueId(), sBoot = QSysInfo::bootUniqueId();
        switch (lock) {
        case Lock::Own:
            mPut(lock_file, msLock_Lines(::getpid(), sMachine, sBoot));
            break;
        case Lock::None:
            break;
        case Lock::Ended:
            mPut(lock_file, msLock_Lines(mEnded_Process(), sMachine, sBoot));
            break;
        case Lock::EndedEarlierStart:
            mPut(lock_file, msLock_Lines(::getpid(), sMachine, msOther(sBoot)));
            break;
        case Lock::Running:
            running = ::fork();
            if (running == 0) {
                ::pause();
                ::_exit(0);
            }
            mPut(lock_file, msLock_Lines(running, sMachine, sBoot));
            break;
        case Lock::Held:
            mPut(lock_file, msLock_Lines(mEnded_Process(), sMachine, sBoot));
            fdHeld = ::open(lock_file.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(fdHeld, LOCK_EX | LOCK_NB), 0);
            break;
        case Lock::OtherComputer:
            mPut(lock_file, msLock_Lines(mEnded_Process(), msOther(sMachine), sBoot));
            break;
        case Lock::Starting:
            mPut(lock_file, "");
            break;
        case Lock::NotAFile:
            fs::create_directory(lock_file);
            break;
        }
    }

    void mChange(Change change) {
        const std::int64_t lLater = saved.lSince_ns + 5'000'000'000;
        switch (change) {
        case Change::None:
            break;
        case Change::SameSizeOtherBytes: {
            std::string sOther = kGroup;
            sOther[sOther.size() - 3] = '2';
            mPut(folder / "SESS05MAIN_D.txt", sOther);
            // Its time kept too: the bytes alone tell.
            mSet_Modified(folder / "SESS05MAIN_D.txt", saved.lSince_ns - 1'000'000'000);
            break;
        }
        case Change::Removed:
            fs::remove(folder / "CURRENT_D.txt");
            break;
        case Change::NewSessionFile:
            mPut(folder / "SESS06MAIN_B.txt", "another session\r\n");
            mSet_Modified(folder / "SESS06MAIN_B.txt", lLater);
            break;
        case Change::OldFileRewritten:
            mSet_Modified(folder / "SESS04MAIN_D.txt", lLater);
            break;
        case Change::LinkInPlace:
            mPut(temporary->path() / "elsewhere.txt", kGroup);
            fs::remove(folder / "SESS05MAIN_D.txt");
            fs::create_symlink(temporary->path() / "elsewhere.txt", folder / "SESS05MAIN_D.txt");
            break;
        }
    }

    std::optional<test::TemporaryFolder> temporary;
    fs::path folder;
    SavedContents saved;
    int fdHeld = -1;
    pid_t running = -1;
};

TEST_P(FolderComeBackTest, OnlyAFolderNoProgramUsesHoldingWhatThisProgramSavedIsTaken) {
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(mPut_Lock(c.lock));
    ASSERT_NO_FATAL_FAILURE(mChange(c.change));
    const int fdFolder = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fdFolder, 0);
    const LockLook look = gLook_at_Lock(fdFolder, kLock_File_Name);
    const ComeBack back = gLook_at_Come_Back(fdFolder, look, saved);
    ::close(fdFolder);
    EXPECT_EQ(static_cast<int>(back.lock), static_cast<int>(c.judged));
    EXPECT_EQ(back.bTake, c.bTake);
    std::vector<std::string> changed;
    for (const ChangedFile& file : back.changed)
        changed.push_back(file.sName + " " + msHow(file.how));
    EXPECT_EQ(changed, c.changed);
    if (c.bTake)
        return;

    const std::string sFolder = folder.string();
    const NotTakenBack not_taken = gNot_Taken_Back(sFolder, back, look);
    const std::string sBox =
        gNot_Taken_Back_Box(sFolder, "the disk or share holding it is no longer mounted", not_taken, true)
            .sText;
    const std::string sRead = gsFolder_Not_Taken_Read_Text(sFolder, not_taken, true);
    for (const std::string& sPart : c.box_parts) {
        EXPECT_NE(sBox.find(sPart), std::string::npos) << sPart << "\n" << sBox;
        EXPECT_NE(sRead.find(sPart), std::string::npos) << sPart << "\n" << sRead;
    }
    // Held as this program left it: never told to bring it back where it is.
    if (back.bAs_Saved) {
        EXPECT_EQ(sBox.find("bring this program"), std::string::npos) << sBox;
        EXPECT_EQ(sRead.find("bring this program"), std::string::npos) << sRead;
    }
    // Changed since: both what it may be and what to do in each case.
    if (!changed.empty()) {
        for (const char* sPart : {kBring_Back, kChanged_Advice})
            EXPECT_NE(sBox.find(sPart), std::string::npos) << sPart << "\n" << sBox;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FolderComeBackTest,
    ::testing::Values(
        Case{"OwnLock", Lock::Own, Change::None, ThereLock::Own, true, {}, {}},
        // Its own lock is trusted as it always was: the folder is not read.
        Case{"OwnLockAFileChanged", Lock::Own, Change::SameSizeOtherBytes, ThereLock::Own, true, {}, {}},
        Case{"NoLock", Lock::None, Change::None, ThereLock::None, true, {}, {}},
        Case{"LockOfAnEndedProgram", Lock::Ended, Change::None, ThereLock::Ended, true, {}, {}},
        Case{"LockOfAnEarlierStart", Lock::EndedEarlierStart, Change::None, ThereLock::Ended, true, {}, {}},
        Case{"EndedAFileOfTheSameSizeChanged",
             Lock::Ended,
             Change::SameSizeOtherBytes,
             ThereLock::Ended,
             false,
             {"SESS05MAIN_D.txt differs"},
             {"is not the data folder this program holds: its lock file names another program, process",
              "which has ended, and no program holds it, and its session files are not as this program left "
              "them: "
              "SESS05MAIN_D.txt does not hold what this program last saved there"}},
        Case{"EndedAFileRemoved",
             Lock::Ended,
             Change::Removed,
             ThereLock::Ended,
             false,
             {"CURRENT_D.txt missing"},
             {"CURRENT_D.txt, which this program saved there, is gone"}},
        Case{"EndedANewSessionFile",
             Lock::Ended,
             Change::NewSessionFile,
             ThereLock::Ended,
             false,
             {"SESS06MAIN_B.txt written since"},
             {"SESS06MAIN_B.txt was written after this program's last save there"}},
        Case{
            "NoLockAnOlderFileRewritten",
            Lock::None,
            Change::OldFileRewritten,
            ThereLock::None,
            false,
            {"SESS04MAIN_D.txt written since"},
            {"it has no lock file, and its session files are not as this program left them: SESS04MAIN_D.txt "
             "was written"}},
        Case{"EndedALinkInAFilesPlace",
             Lock::Ended,
             Change::LinkInPlace,
             ThereLock::Ended,
             false,
             {"SESS05MAIN_D.txt differs"},
             {"SESS05MAIN_D.txt does not hold"}},
        Case{"LockOfARunningProgram",
             Lock::Running,
             Change::None,
             ThereLock::Running,
             false,
             {},
             {"s data folder is back at",
              "as this program last saved it, but its lock file names another program",
              "which still runs on this computer", "What to do: end that program",
              "takes the folder again by itself, if its session files are still as this program last saved "
              "them"}},
        Case{"HeldByAProgram",
             Lock::Held,
             Change::None,
             ThereLock::Held,
             false,
             {},
             {"as this program last saved it, but another Tally Master program holds it: process",
              "What to do: end that program"}},
        Case{"HeldAndChanged",
             Lock::Held,
             Change::NewSessionFile,
             ThereLock::Held,
             false,
             {"SESS06MAIN_B.txt written since"},
             {"another Tally Master program holds it: process", "SESS06MAIN_B.txt was written"}},
        Case{"LockOfAnotherComputer",
             Lock::OtherComputer,
             Change::None,
             ThereLock::OtherComputer,
             false,
             {},
             {"its lock file names a Tally Master program on another computer",
              "only when no Tally Master program on that computer runs on this folder any more, remove the "
              "file"}},
        Case{"LockBeingWritten",
             Lock::Starting,
             Change::None,
             ThereLock::Starting,
             false,
             {},
             {"another Tally Master program is just starting on it",
              "end the program that is starting on it"}},
        Case{"NoLockFileButAFolder",
             Lock::NotAFile,
             Change::None,
             ThereLock::Unjudged,
             false,
             {},
             {"something that is not a file stands at its lock file's place", "remove what stands at"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.sName); });

// With nothing read or saved there yet, nothing tells the folder from another one whose lock is gone
// (two sticks swapped before the first save): it is not taken back, and what was written since this
// program took it is named.
TEST_F(FolderComeBackTest, WithNothingReadOrSavedItIsNotTakenBack) {
    saved.files.clear();
    ASSERT_NO_FATAL_FAILURE(mPut_Lock(Lock::Ended));
    const int fdFolder = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fdFolder, 0);
    ComeBack back = gLook_at_Come_Back(fdFolder, gLook_at_Lock(fdFolder, kLock_File_Name), saved);
    EXPECT_FALSE(back.bTake) << "a folder this program knows nothing of taken back as its own";
    EXPECT_FALSE(back.bAs_Saved) << "nothing saved, yet told as saved";
    mChange(Change::NewSessionFile);
    back = gLook_at_Come_Back(fdFolder, gLook_at_Lock(fdFolder, kLock_File_Name), saved);
    ::close(fdFolder);
    EXPECT_FALSE(back.bTake);
    ASSERT_EQ(back.changed.size(), 1u);
    EXPECT_EQ(back.changed[0].sName, "SESS06MAIN_B.txt");
}

// The record belongs to the folder in use: using another one forgets it, using the same keeps it.
TEST(SavedContentsOfTheFolderInUse, AnotherDataFolderForgetsWhatWasSaved) {
    test::TemporaryFolder one("ty_saved_one_"), other("ty_saved_other_");
    gUse_Data_Folder(one.path().string());
    gNote_Saved_File((one.path() / "CURRENT_D.txt").string(), "copy");
    gUse_Data_Folder(one.path().string());
    EXPECT_TRUE(gSaved_Contents().files.contains("CURRENT_D.txt"));
    gUse_Data_Folder(other.path().string());
    EXPECT_TRUE(gSaved_Contents().files.empty());
    gUse_Data_Folder({});
}

} // namespace
} // namespace ty
