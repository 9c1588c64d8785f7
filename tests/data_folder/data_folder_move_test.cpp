// The station selection looks for the data folder each time it comes up. When it finds another
// folder than the one whose lock the program holds, it takes the new folder's lock before it uses
// anything there and lets the old one go only then; a new folder that another program holds is
// refused as at the start, and no role starts. Over real folders, the other program a real start
// of the program in a process of its own.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/wiring.h"
#include "data_folder/data_folder_hooks.h"
#include "data_folder/data_folder_lock.h"
#include "data_folder/data_folder_reach.h"
#include "data_folder/lock_file.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "engine/text_files.h"
#include "platform/descriptor_paths.h"
#include "platform/dropped_message_log.h"
#include "platform/event_handlers.h"
#include "platform/file_system_questions.h"
#include "platform/message_box.h"
#include "platform/share_wait.h"
#include "shell/frm_admin.h"
#include "shell/shell_fixture.h"
#include "shell/station_settings.h"
#include "support/data_folder_wait.h"
#include "support/failing_system_calls.h"
#include "support/share_watchdog.h"
#include "support/thread_times.h"
#include "support/unwritable_folder.h"

namespace ty {

namespace {

// A start that hangs fails the test instead of the run; no assertion is on a time.
const int kPatience_ms = 120000;

enum class Change { BetterCandidate, FolderReadOnly, AxTYDangling, AxTYLeadsToTheNewFolder };
enum class NewFolder { Free, HeldByAnotherProgram };

struct MoveCase {
    const char* sName;
    Change change;
    NewFolder next;
    // Why the folder in use was passed over, with {root} the test's folder.
    const char* sWhy;
    // How the refusal's note names the folder left and why it was left; "" for "the data folder
    // <folder left>; the folder search passes it over now (<why>".
    const char* sLeft_Note = "";
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.sName;
}

// No program holds the lock file: it is gone, or an exclusive hold on it is granted (this
// program's own hold, through another descriptor, would refuse it as well).
bool mbLock_Free(const std::string& sLock_File) {
    const int fd = ::open(sLock_File.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    const bool bFree = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return bFree;
}

// The process the lock file names (0: none).
qint64 mNamed(const std::string& sLock_File) {
    QLockFile lock(QString::fromStdString(sLock_File));
    qint64 lProcess = 0;
    QString sHost, sProgram;
    return lock.getLockInfo(&lProcess, &sHost, &sProgram) ? lProcess : 0;
}

std::map<std::string, std::string> mFiles(const std::string& sFolder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(sFolder)) {
        QFile file(QString::fromStdString(entry.path().string()));
        files[entry.path().filename().string()] =
            file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(not read)";
    }
    return files;
}

class FolderMoveTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        for (const char* sName : {"HOME", "USERPROFILE", "TEMP", "TMPDIR", "TMP"})
            saved_env.emplace_back(sName, qgetenv(sName));
    }
    void TearDown() override {
        for (const std::string& sPath : immutable)
            QProcess::execute("chattr", {"-i", QString::fromStdString(sPath)});
        if (other.state() != QProcess::NotRunning) {
            other.closeWriteChannel();
            other.waitForFinished(kPatience_ms);
        }
        ShellTest::TearDown();
        for (const auto& [sName, value] : saved_env) {
            if (value.isNull())
                qunsetenv(sName.c_str());
            else
                qputenv(sName.c_str(), value);
        }
    }
    // The program's start on the folder, in a process of its own, up to its "STARTED" line.
    bool mbStart_Other(const std::string& sTYFOLDER) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TYFOLDER", QString::fromStdString(sTYFOLDER));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        other.setProcessEnvironment(env);
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start(TY_START_UP_STATION, {});
        const QDeadlineTimer patience(kPatience_ms);
        while (!sOther_Output.contains("STARTED\n") && !sOther_Output.contains("REFUSED\n") &&
               other.waitForReadyRead(static_cast<int>(patience.remainingTime())))
            sOther_Output += QString::fromLocal8Bit(other.readAllStandardOutput());
        return sOther_Output.endsWith("STARTED\n");
    }

    std::vector<std::pair<std::string, QByteArray>> saved_env;
    std::vector<std::string> immutable;
    QProcess other;
    QString sOther_Output;
};

class DataFolderMove : public FolderMoveTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(DataFolderMove, TheProgramHoldsTheLockOfTheFolderItUsesOrStartsNoRole) {
    const MoveCase& c = GetParam();
    namespace fs = std::filesystem;
    const std::string sRoot = gsFolder();
    const std::string sOld = sRoot + "/old";
    const std::string sNew = sRoot + "/new";
    const std::string sLock = std::string("/") + kLock_File_Name;
    for (const std::string& s : {sOld, sNew, sRoot + "/home"})
        fs::create_directories(s);
    for (const char* sName : {"USERPROFILE", "TEMP", "TMP"})
        qunsetenv(sName);
    std::string sFound = sNew + "/Ax_TY";
    if (c.change == Change::BetterCandidate) {
        // The folder in use is the temporary folder's; a profile folder comes before it.
        qunsetenv("TYFOLDER");
        qputenv("HOME", QByteArray::fromStdString(sRoot + "/home"));
        qputenv("TMPDIR", QByteArray::fromStdString(sOld));
        sFound = sRoot + "/home/Documents/Ax_TY";
    } else {
        qputenv("TYFOLDER", QByteArray::fromStdString(sOld));
        qputenv("HOME", QByteArray::fromStdString(sRoot + "/no-home"));
        qputenv("TMPDIR", QByteArray::fromStdString(sNew));
        if (c.change == Change::AxTYLeadsToTheNewFolder)
            sFound = sOld + "/Ax_TY";
    }

    // The start: this program takes the old folder; then the new one's files, and its program.
    // The folder is reached through the descriptor its lock is held by.
    ASSERT_TRUE(gbTake_Data_Folder());
    ASSERT_EQ(gsData_Folder, gsHeld_Data_Folder_Route());
    ASSERT_EQ(gsWhere_Now(gsData_Folder), sOld + "/Ax_TY");
    gActivate_Selection();
    ASSERT_EQ(mNamed(sOld + "/Ax_TY" + sLock), ::getpid());
    qint64 lOther = 0;
    if (c.next == NewFolder::HeldByAnotherProgram) {
        ASSERT_TRUE(mbStart_Other(sNew)) << sOther_Output.toStdString();
        lOther = other.processId();
        ASSERT_EQ(mNamed(sNew + "/Ax_TY" + sLock), lOther);
    } else {
        fs::create_directories(sNew + "/Ax_TY");
    }
    gWrite_File(sNew + "/Ax_TY/CURRENT_D.txt", "the other program's session\r\n");
    // A session this program left open.
    gWrite_File(sOld + "/Ax_TY/CURRENT_D.txt", "this program's session\r\n");
    gWrite_File(sNew + "/Ax_TY/TY_Admin.txt", "TASK:0\r\nPORT:1450\r\n");
    std::map<std::string, std::string> other_files = mFiles(sNew + "/Ax_TY");

    std::string sOld_Lock = sOld + "/Ax_TY" + sLock;
    switch (c.change) {
    case Change::BetterCandidate:
        fs::create_directory_symlink(sNew, sRoot + "/home/Documents");
        break;
    case Change::FolderReadOnly:
        // As a disk remounted read-only leaves it.
        for (const std::string& s : {sOld + "/Ax_TY", sOld}) {
            ASSERT_EQ(QProcess::execute("chattr", {"+i", QString::fromStdString(s)}), 0);
            immutable.push_back(s);
        }
        break;
    case Change::AxTYDangling:
    case Change::AxTYLeadsToTheNewFolder:
        fs::rename(sOld + "/Ax_TY", sOld + "/moved");
        sOld_Lock = sOld + "/moved" + sLock;
        fs::create_directory_symlink(
            c.change == Change::AxTYDangling ? sRoot + "/share/Ax_TY" : sNew + "/Ax_TY", sOld + "/Ax_TY");
        break;
    }

    boxes.clear();
    // Whether the old folder's lock was still held when each box came: while the refusal is up,
    // this program still holds the folder it used.
    std::vector<bool> old_held;
    gSet_MsgBox_Handler([this, &old_held, sOld_Lock](const MsgBoxRequest& r) {
        boxes.push_back(r);
        old_held.push_back(!mbLock_Free(sOld_Lock));
        return MsgBoxAnswer::Ok;
    });
    frmAdmin& a = gActivate_Selection();
    const std::string sWhy = QString(c.sWhy).replace("{root}", QString::fromStdString(sRoot)).toStdString();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string sBox = boxes[0].sText.toStdString();
    ASSERT_TRUE(test::gWait_For_Data_Folder({sOld, sNew}));
    EXPECT_TRUE(mbLock_Free(sOld_Lock));
    // The old lock is let go only once the new folder's lock is taken or refused, and removed
    // from the old folder then, not only let go; a read-only folder keeps it, held by no program.
    if (c.next == NewFolder::HeldByAnotherProgram) {
        EXPECT_EQ(old_held, std::vector<bool>{true});
    }
    EXPECT_EQ(fs::exists(fs::symlink_status(sOld_Lock)), c.change == Change::FolderReadOnly);
    if (c.next == NewFolder::Free) {
        // Named by the path the search found it by; reached through its descriptor.
        const std::string sFound_Now = fs::canonical(sFound).string();
        EXPECT_EQ(boxes[0].sTitle, "Data Folder Changed");
        const std::string sOld_Now = sOld_Lock.substr(0, sOld_Lock.size() - sLock.size());
        for (const std::string& sPart : {"The data folder " + sOld +
                                             "/Ax_TY that this program has used until now "
                                             "is passed over: " +
                                             sWhy,
                                         "The program now uses the data folder " + sFound + ",",
                                         "The session left open in " + sOld_Now +
                                             " (its working copy CURRENT_D.txt) stays there: the master "
                                             "does not open it from the data folder now used."})
            EXPECT_NE(sBox.find(sPart), std::string::npos) << sPart << "\n" << sBox;
        EXPECT_EQ(gsData_Folder, gsHeld_Data_Folder_Route());
        EXPECT_EQ(gsWhere_Now(gsData_Folder), sFound_Now);
        EXPECT_EQ(gsHeld_Data_Folder_Found(), sFound);
        EXPECT_EQ(mNamed(sNew + "/Ax_TY" + sLock), ::getpid());
        EXPECT_FALSE(mbLock_Free(sNew + "/Ax_TY" + sLock));
        EXPECT_TRUE(a.isEnabled() && a.cmdOK->isEnabled());
        EXPECT_EQ(iQuit_Count, 0);
        // Taken over as they are; the lock is this program's now.
        other_files[kLock_File_Name] = mFiles(sNew + "/Ax_TY")[kLock_File_Name];
    } else {
        EXPECT_EQ(boxes[0].sTitle, "Data Folder in Use");
        const std::string sNote =
            *c.sLeft_Note
                ? QString(c.sLeft_Note).replace("{root}", QString::fromStdString(sRoot)).toStdString()
                : "the data folder " + sOld + "/Ax_TY; the folder search passes it over now (" + sWhy;
        for (const std::string& sPart :
             {"The data folder " + sFound + " is in use by another Tally Master program: process " +
                  std::to_string(lOther),
              "Until now this program used " + sNote})
            EXPECT_NE(sBox.find(sPart), std::string::npos) << sPart << "\n" << sBox;
        EXPECT_EQ(gsData_Folder, "");
        EXPECT_EQ(gsAdmin_File, "");
        EXPECT_FALSE(a.cmdOK->isEnabled());
        EXPECT_EQ(iQuit_Count, 1);
        EXPECT_EQ(mNamed(sNew + "/Ax_TY" + sLock), lOther);
        EXPECT_FALSE(mbLock_Free(sNew + "/Ax_TY" + sLock));
    }
    EXPECT_EQ(mFiles(sNew + "/Ax_TY"), other_files);

    // Let go, the folder is reached through its descriptor no more: that number may name another
    // file next.
    gRelease_Data_Folder();
    EXPECT_EQ(gsData_Folder, "");
    EXPECT_EQ(gsAdmin_File, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, DataFolderMove,
    ::testing::Values(
        MoveCase{
            "BetterCandidateFree", Change::BetterCandidate, NewFolder::Free,
            "a folder the search looks in before it now gives a data folder, {root}/home/Documents/Ax_TY"},
        MoveCase{
            "BetterCandidateHeld", Change::BetterCandidate, NewFolder::HeldByAnotherProgram,
            "a folder the search looks in before it now gives a data folder, {root}/home/Documents/Ax_TY"},
        MoveCase{"ReadOnlyFree", Change::FolderReadOnly, NewFolder::Free,
                 "it cannot be written: this user may not write in it (Operation not permitted)"},
        MoveCase{"ReadOnlyHeld", Change::FolderReadOnly, NewFolder::HeldByAnotherProgram,
                 "it cannot be written: this user may not write in it (Operation not permitted)"},
        MoveCase{"AxTYDanglingFree", Change::AxTYDangling, NewFolder::Free,
                 "it is a link to {root}/share/Ax_TY, which does not exist"},
        MoveCase{"AxTYDanglingHeld", Change::AxTYDangling, NewFolder::HeldByAnotherProgram,
                 "it is a link to {root}/share/Ax_TY, which does not exist"},
        MoveCase{
            "AxTYLeadsToTheNewFolderFree", Change::AxTYLeadsToTheNewFolder, NewFolder::Free,
            "the folder at that path is another folder now, and the folder this program has used is at "
            "{root}/old/moved now.\n\nThe program now uses the data folder {root}/old/Ax_TY, the folder now "
            "at that path, with the settings and session files found there; nothing in {root}/old/moved "
            "is read or saved any more."},
        MoveCase{
            "AxTYLeadsToTheNewFolderHeld", Change::AxTYLeadsToTheNewFolder, NewFolder::HeldByAnotherProgram,
            "",
            "the folder that was at {root}/old/Ax_TY: the folder at that path is another folder now, and "
            "the folder this program has used is at {root}/old/moved now. The program has let it go."}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.sName); });

enum class LockChange { Removed, ReplacedByACopy };

struct LockKeptCase {
    const char* sName;
    LockChange change;
    bool bOther_Program; // another program starts on the folder meanwhile
    bool bEnd_At_Once;   // and this program ends before it saves or selects a station again
};

void PrintTo(const LockKeptCase& c, std::ostream* os) {
    *os << c.sName;
}

ino_t mInode(const std::string& sPath) {
    struct stat st {};
    return ::lstat(sPath.c_str(), &st) == 0 ? st.st_ino : 0;
}

class LockAtSelection : public FolderMoveTest, public ::testing::WithParamInterface<LockKeptCase> {};

// The lock file of the folder in use removed, or replaced by a copy, while the program runs. With
// no other program on the folder, the next station selection takes the lock again and says so
// once; with another program holding the folder now, a save writes nothing there (nor does the log
// of dropped boxes), one box names that program, and the selection is refused as at the start.
// The end removes no lock but this program's own, also when it comes before anything told this
// program that its lock had gone. A copy is put in place as a backup tool may leave it: the
// original moved aside, still a file.
TEST_P(LockAtSelection, TakesTheLockAgainOrIsRefusedAndRemovesNoOtherLock) {
    const LockKeptCase& c = GetParam();
    const std::string sData_Folder = gsFolder() + "/Ax_TY";
    const std::string sLock = sData_Folder + "/" + kLock_File_Name;
    ASSERT_TRUE(gbTake_Data_Folder());
    ASSERT_EQ(gsWhere_Now(gsData_Folder), sData_Folder);
    gActivate_Selection();
    ASSERT_EQ(mNamed(sLock), ::getpid());
    if (c.change == LockChange::Removed) {
        ASSERT_TRUE(std::filesystem::remove(sLock));
    } else {
        const std::string sAside = sData_Folder + "/lock.kept";
        std::filesystem::rename(sLock, sAside);
        gWrite_File(sLock, gsRead_File(sAside));
        ASSERT_TRUE(mbLock_Free(sLock));
    }
    boxes.clear();

    if (!c.bOther_Program) {
        frmAdmin& a = gActivate_Selection();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].sTitle, "Data Folder Lock Taken Again");
        EXPECT_NE(
            boxes[0].sText.toStdString().find(
                "The lock file " + sLock + " of the data folder this program uses was removed or replaced"),
            std::string::npos)
            << boxes[0].sText.toStdString();
        EXPECT_EQ(gsWhere_Now(gsData_Folder), sData_Folder);
        EXPECT_EQ(mNamed(sLock), ::getpid());
        EXPECT_FALSE(mbLock_Free(sLock));
        EXPECT_TRUE(a.cmdOK->isEnabled());
        gActivate_Selection();
        EXPECT_EQ(boxes.size(), 1u) << "told again";
        gRelease_Data_Folder();
        ASSERT_TRUE(test::gWait_For_Data_Folder({sData_Folder}));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(sLock)));
        return;
    }

    ASSERT_TRUE(mbStart_Other(gsFolder())) << sOther_Output.toStdString();
    const qint64 lOther = other.processId();
    ASSERT_EQ(mNamed(sLock), lOther);
    const ino_t other_lock = mInode(sLock);
    const std::map<std::string, std::string> other_files = mFiles(sData_Folder);
    if (c.bEnd_At_Once) {
        gRelease_Data_Folder();
        ASSERT_TRUE(test::gWait_For_Data_Folder({sData_Folder}));
        EXPECT_EQ(mInode(sLock), other_lock);
        EXPECT_EQ(mNamed(sLock), lOther);
        EXPECT_FALSE(mbLock_Free(sLock));
        EXPECT_EQ(mFiles(sData_Folder), other_files);
        return;
    }
    // A save writes nothing into the folder, nor does the log of dropped boxes once the save's
    // answer has told this program of the other one. The save is handed over; its failure comes
    // with its answer.
    EngineError error{};
    std::optional<EngineError> failed;
    EXPECT_TRUE(gbWrite_File_Bytes(gsData_Folder + "/CURRENT_D.txt", "this program's results\r\n", error, {},
                                   [&failed](const EngineError& e) { failed = e; }));
    ASSERT_TRUE(test::gWait_For_Data_Folder({sData_Folder}));
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->iNumber, 70);
    gLog_Dropped_Message("A dropped box", "dropped while another program holds the folder", 1);
    gFlush_Dropped_Message_Log();
    QCoreApplication::processEvents();
    EXPECT_EQ(mFiles(sData_Folder), other_files);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].sTitle, "Data Folder Taken by Another Program");
    EXPECT_NE(boxes[0].sText.toStdString().find("another Tally Master program holds the folder: process " +
                                                std::to_string(lOther)),
              std::string::npos)
        << boxes[0].sText.toStdString();

    frmAdmin& a = gActivate_Selection();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].sTitle, "Data Folder in Use");
    EXPECT_NE(boxes[1].sText.toStdString().find("The data folder " + sData_Folder +
                                                " is in use by another Tally Master program: process " +
                                                std::to_string(lOther)),
              std::string::npos)
        << boxes[1].sText.toStdString();
    EXPECT_EQ(gsData_Folder, "");
    EXPECT_FALSE(a.cmdOK->isEnabled());
    EXPECT_EQ(iQuit_Count, 1);
    gRelease_Data_Folder();
    EXPECT_EQ(mInode(sLock), other_lock);
    EXPECT_EQ(mNamed(sLock), lOther);
    EXPECT_FALSE(mbLock_Free(sLock));
    EXPECT_EQ(mFiles(sData_Folder), other_files);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockAtSelection,
    ::testing::Values(
        LockKeptCase{"RemovedNoOtherProgram", LockChange::Removed, false, false},
        LockKeptCase{"ReplacedNoOtherProgram", LockChange::ReplacedByACopy, false, false},
        LockKeptCase{"RemovedAnotherProgramStarted", LockChange::Removed, true, false},
        LockKeptCase{"ReplacedAnotherProgramStarted", LockChange::ReplacedByACopy, true, false},
        LockKeptCase{"RemovedAnotherProgramStartedThisOneEnds", LockChange::Removed, true, true},
        LockKeptCase{"ReplacedAnotherProgramStartedThisOneEnds", LockChange::ReplacedByACopy, true, true}),
    [](const ::testing::TestParamInfo<LockKeptCase>& info) { return std::string(info.param.sName); });

// What each look at the lock file's place answers in turn while a test's script is on: an error
// number, or 0 for the file system's own answer; the last one goes on.
std::vector<int> gLook_Script;
std::atomic<std::size_t> giLooks{0};

int mScripted_Look(int fdFolder, const char* sName, struct stat* st, int iFlags) {
    if (!gLook_Script.empty() && std::string(sName) == kLock_File_Name) {
        const int iError = gLook_Script[std::min(giLooks++, gLook_Script.size() - 1)];
        if (iError != 0) {
            errno = iError;
            return -1;
        }
    }
    return ::fstatat(fdFolder, sName, st, iFlags);
}

struct LookCase {
    const char* sName;
    // What the looks at the lock file answer, one look a save, over the saves made in turn.
    std::vector<int> looks;
    int iSaves = 1;
};

void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.sName;
}

class LockLookFails : public FolderMoveTest, public ::testing::WithParamInterface<LookCase> {
protected:
    void TearDown() override {
        gSet_Lock_Place_Stat(nullptr);
        gLook_Script.clear();
        FolderMoveTest::TearDown();
    }
};

// The lock file of the folder in use cannot be looked at during a save, as on a share that does
// not answer for a moment: that tells nothing of the lock, even after a look that answered. The
// hold is kept, the saves go on, nothing is told, and a second program started on the folder then
// is refused, naming this one.
TEST_P(LockLookFails, TheLockStaysHeldAndNothingIsTold) {
    const LookCase& c = GetParam();
    const std::string sData_Folder = gsFolder() + "/Ax_TY";
    const std::string sLock = sData_Folder + "/" + kLock_File_Name;
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    ASSERT_EQ(mNamed(sLock), ::getpid());
    boxes.clear();

    gLook_Script = c.looks;
    giLooks = 0;
    gSet_Lock_Place_Stat(mScripted_Look);
    EngineError error{};
    for (int iSave = 1; iSave <= c.iSaves; ++iSave) {
        EXPECT_TRUE(gbWrite_File_Bytes(gsData_Folder + "/CURRENT_D.txt", "this program's results\r\n", error))
            << "save " << iSave << ": " << error.iNumber << " " << error.sDescription;
        // Answered before the next is handed over: one not begun yet would take the next one's place.
        ASSERT_TRUE(test::gWait_For_Data_Folder());
    }
    gSet_Lock_Place_Stat(nullptr);
    gLook_Script.clear();
    EXPECT_GE(giLooks.load(), static_cast<std::size_t>(c.iSaves))
        << "the lock was not looked at at every save";
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.empty()) << boxes[0].sTitle.toStdString() << "|" << boxes[0].sText.toStdString();
    EXPECT_EQ(mNamed(sLock), ::getpid());
    EXPECT_FALSE(mbLock_Free(sLock));

    EXPECT_FALSE(mbStart_Other(gsFolder())) << sOther_Output.toStdString();
    EXPECT_TRUE(sOther_Output.contains(QString("BOX Data Folder in Use|")) &&
                sOther_Output.contains(QString("process %1 (").arg(::getpid())))
        << sOther_Output.toStdString();

    // The next save finds the lock in its place.
    EXPECT_TRUE(gbWrite_File_Bytes(gsData_Folder + "/CURRENT_D.txt", "the next results\r\n", error));
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(gsRead_File(sData_Folder + "/CURRENT_D.txt"), "the next results\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockLookFails,
    ::testing::Values(LookCase{"InputOutputError", {EIO}}, LookCase{"StaleHandle", {ESTALE}},
                      LookCase{"ShareNotConnected", {ENOTCONN}},
                      // Seen gone at the first look, then no answer while it is taken again.
                      LookCase{"SeenGoneThenInputOutputError", {ENOENT, EIO}},
                      // No answer, then the lock in its place at the next save, then no answer again.
                      LookCase{"InputOutputErrorAnsweredThenAgain", {EIO, 0, EIO}, 3},
                      LookCase{"StaleHandleAnsweredThenAgain", {ESTALE, 0, ESTALE}, 3},
                      // No answer, the lock in its place at two saves, then no answer again: a
                      // failed look taken for a lock removed would let the hold go here.
                      LookCase{"InputOutputErrorAnsweredTwiceThenAgain", {EIO, 0, 0, EIO, 0}, 5},
                      LookCase{"StaleHandleAnsweredTwiceThenAgain", {ESTALE, 0, 0, ESTALE, 0}, 5}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.sName); });

using LockSeenGone = LockLookFails;

// A save finds the lock file gone (its look says so) while a newer save of the same file waits
// behind it, and finds it in its place. The lock is this program's own after all, and the first
// save is queued again with the older content it carried: it never replaces the newer one, whether
// that one has begun, or renamed, or still waits when the first one's answer comes. The file holds
// the newer content in the end.
TEST_F(LockSeenGone, TheOlderSaveQueuedAgainNeverReplacesTheNewerOne) {
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    const std::string sCurrent = gsData_Folder + "/CURRENT_D.txt";
    gLook_Script = {ENOENT, 0};
    giLooks = 0;
    gSet_Lock_Place_Stat(mScripted_Look);
    EngineError error{};
    ASSERT_TRUE(gbWrite_File_Bytes(sCurrent, "the older results\r\n", error)) << error.sDescription;
    // Its look made, its answer not heard yet: the event loop does not turn meanwhile. Bound: the
    // look comes at once on the file system's own thread.
    for (int i = 0; i < 1000 && giLooks == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(giLooks.load(), 1u);
    ASSERT_TRUE(gbWrite_File_Bytes(sCurrent, "the newer results\r\n", error)) << error.sDescription;
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    gSet_Lock_Place_Stat(nullptr);
    gLook_Script.clear();
    EXPECT_GE(giLooks.load(), 2u) << "the second save did not look at the lock";
    EXPECT_EQ(gsRead_File(gsFolder() + "/Ax_TY/CURRENT_D.txt"), "the newer results\r\n");
}

enum class InTheWay { Folder, LinkToASessionFile, CopyThenLooksFail };

struct InTheWayCase {
    const char* sName;
    InTheWay change;
    // What the looks at the lock file answer during the first save (empty: the file system's own).
    std::vector<int> looks;
    // The first save's error number; 0 when it saves.
    int iError;
    // The box that save gives (nullptr: none), with texts it has and has not; {lock} is the lock
    // file's path.
    const char* sTitle;
    std::vector<const char*> texts;
    std::vector<const char*> untrue;
    // What the box of the files not saved gives as the reason, when the save failed.
    const char* sWhy;
    // What the box of the lock taken again, at the next save, has and has not.
    std::vector<const char*> again;
    std::vector<const char*> again_untrue;
};

void PrintTo(const InTheWayCase& c, std::ostream* os) {
    *os << c.sName;
}

class LockInTheWayAtASave : public FolderMoveTest, public ::testing::WithParamInterface<InTheWayCase> {
protected:
    void TearDown() override {
        gSet_Lock_Place_Stat(nullptr);
        gLook_Script.clear();
        gForget_Pending_Saves();
        FolderMoveTest::TearDown();
    }
};

// Something that no program holds stands at the lock file's place at a save, or the lock taken
// again cannot be looked at: what the operator hears says what is there and what to do, and never
// speaks of another program; once it is gone, the next save takes the lock again and says how.
TEST_P(LockInTheWayAtASave, TheBoxesSayWhatStandsInTheWay) {
    const InTheWayCase& c = GetParam();
    namespace fs = std::filesystem;
    const std::string sData_Folder = gsFolder() + "/Ax_TY";
    const std::string sLock = sData_Folder + "/" + kLock_File_Name;
    const std::string sSession_File = sData_Folder + "/SESS01A_D.txt";
    const auto filled = [&sLock](const char* sText) {
        return QString(sText).replace("{lock}", QString::fromStdString(sLock)).toStdString();
    };
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    ASSERT_EQ(mNamed(sLock), ::getpid());
    gWrite_File(sSession_File, "1\r\nsession\r\n");
    switch (c.change) {
    case InTheWay::Folder:
        ASSERT_TRUE(fs::remove(sLock));
        fs::create_directory(sLock);
        break;
    case InTheWay::LinkToASessionFile:
        ASSERT_TRUE(fs::remove(sLock));
        fs::create_symlink(sSession_File, sLock);
        break;
    case InTheWay::CopyThenLooksFail:
        fs::rename(sLock, sData_Folder + "/lock.kept");
        gWrite_File(sLock, gsRead_File(sData_Folder + "/lock.kept"));
        break;
    }
    boxes.clear();
    fake.clear();

    gLook_Script = c.looks;
    giLooks = 0;
    gSet_Lock_Place_Stat(mScripted_Look);
    const std::string sCurrent = gsData_Folder + "/CURRENT_D.txt";
    EngineError error{};
    // Handed over; what stands in the way is found by its question, and told with its answer.
    std::optional<EngineError> failed;
    EXPECT_TRUE(gbWrite_File_Bytes(sCurrent, "this program's results\r\n", error, {},
                                   [&failed](const EngineError& e) { failed = e; }));
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    gSet_Lock_Place_Stat(nullptr);
    gLook_Script.clear();
    const bool bSaved = !failed.has_value();
    if (failed)
        error = *failed;
    EXPECT_EQ(bSaved ? 0 : error.iNumber, c.iError) << error.sDescription;
    if (c.sTitle) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].sTitle.toStdString(), c.sTitle);
        const std::string sBox = boxes[0].sText.toStdString();
        for (const char* sText : c.texts)
            EXPECT_NE(sBox.find(filled(sText)), std::string::npos) << filled(sText) << "\n" << sBox;
        for (const char* sText : c.untrue)
            EXPECT_EQ(sBox.find(filled(sText)), std::string::npos) << filled(sText) << "\n" << sBox;
    } else {
        EXPECT_TRUE(boxes.empty()) << boxes[0].sTitle.toStdString() << "|" << boxes[0].sText.toStdString();
    }
    if (!bSaved) {
        gSave_Failed(SaveTarget::Working_Copy, giSession_Number, gsSession_Platform, sCurrent, error);
        gReport_Pending_Saves();
        ASSERT_EQ(fake.errors.size(), 1u);
        const std::string& sNot_Saved = fake.errors[0];
        EXPECT_NE(sNot_Saved.find(c.sWhy), std::string::npos) << sNot_Saved;
        EXPECT_EQ(sNot_Saved.find("another Tally Master program"), std::string::npos) << sNot_Saved;
        gForget_Pending_Saves();
    }

    // Once what stood in the way is gone, the next save takes the lock again.
    std::error_code ec;
    if (c.change != InTheWay::CopyThenLooksFail) {
        ASSERT_TRUE(fs::remove(sLock, ec)) << ec.message();
    }
    boxes.clear();
    EXPECT_TRUE(gbWrite_File_Bytes(sCurrent, "the next results\r\n", error)) << error.sDescription;
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].sTitle, "Data Folder Lock Taken Again");
    const std::string sAgain = boxes[0].sText.toStdString();
    for (const char* sText : c.again)
        EXPECT_NE(sAgain.find(filled(sText)), std::string::npos) << filled(sText) << "\n" << sAgain;
    for (const char* sText : c.again_untrue)
        EXPECT_EQ(sAgain.find(filled(sText)), std::string::npos) << filled(sText) << "\n" << sAgain;
    EXPECT_EQ(mNamed(sLock), ::getpid());
    EXPECT_FALSE(mbLock_Free(sLock));
    EXPECT_EQ(gsRead_File(sCurrent), "the next results\r\n");
    // Nothing was written through the link.
    EXPECT_EQ(gsRead_File(sSession_File), "1\r\nsession\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockInTheWayAtASave,
    ::testing::Values(
        InTheWayCase{
            "AFolder",
            InTheWay::Folder,
            {},
            58,
            "Data Folder Lock Replaced",
            {"The lock file {lock} of the data folder", "it is a folder, not a file now",
             "What to do: remove {lock};"},
            {"another Tally Master program", "end that program"},
            "Why: something that is not a lock file stands at the place of the data folder's lock file, "
            "so this program cannot hold the folder: remove it (error 58: TallyMaster.lock is a "
            "folder, not a file)",
            {"What stood at the place of the lock file {lock}",
             "is gone, so this program has made its lock file there again"},
            {"No other Tally Master program"}},
        InTheWayCase{"ALinkToASessionFile",
                     InTheWay::LinkToASessionFile,
                     {},
                     58,
                     "Data Folder Lock Replaced",
                     {"it is a link, not a file now",
                      "What to do: remove {lock} (the link itself, not what it leads to)"},
                     {"another Tally Master program", "end that program"},
                     "(error 58: TallyMaster.lock is a link, not a file)",
                     {"What stood at the place of the lock file {lock}",
                      "is gone, so this program has made its lock file there again"},
                     {"No other Tally Master program"}},
        // Replaced by a copy, and the copy cannot be looked at while the lock is taken again.
        InTheWayCase{"ACopyThatCannotBeLookedAt",
                     InTheWay::CopyThenLooksFail,
                     {0, EIO},
                     0,
                     nullptr,
                     {},
                     {},
                     nullptr,
                     {"The lock file {lock} of the data folder this program uses could not be looked at "
                      "(Input/output error)",
                      "Now it answers, and this program has made its lock file there again and holds it"},
                     {"No other Tally Master program"}}),
    [](const ::testing::TestParamInfo<InTheWayCase>& info) { return std::string(info.param.sName); });

class HeldFolderNotAnswering : public FolderMoveTest,
                               public ::testing::WithParamInterface<test::DeviceError> {
protected:
    void TearDown() override {
        gSet_File_System_Thread_Start(nullptr);
        gForget_Pending_Saves();
        FolderMoveTest::TearDown();
    }
};

// The file system of the folder held answers every look at the folder with an error (a disk that
// fails, a share whose server is away or whose mount went), and so does its path: the save's check,
// on the folder's own file system thread, refuses the write before anything is written, with error
// 57 for a disk that failed and 68 for one gone or not answering, the system's own words with it,
// and the box of the files not saved says what brings the folder back. Once the folder answers
// again, its look finds it and the write goes through.
TEST_P(HeldFolderNotAnswering, TheWriteFailsAsTheDiskOrShareAndTheBoxSaysWhatToDo) {
    const test::DeviceError& c = GetParam();
    const std::string sData_Folder = gsFolder() + "/Ax_TY";
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    const std::string sRoute = gsHeld_Data_Folder_Route();
    ASSERT_EQ(sRoute.rfind("/proc/self/fd/", 0), 0u) << sRoute;
    const auto fdFolder = static_cast<std::uint32_t>(std::stoi(sRoute.substr(sRoute.rfind('/') + 1)));
    boxes.clear();
    fake.clear();

    const std::string sFile = gsData_Folder + "/CURRENT_D.txt";
    EngineError error{};
    bool bWritten = true;
    // Every look at the folder, through its descriptor or by a path, every open of a folder, and
    // every file made there: a save checked a moment ago writes without a look.
    const auto uCwd = static_cast<std::uint32_t>(AT_FDCWD);
    const std::vector<test::FailingCall> calls = {
        {SYS_fstat, 0, fdFolder},      {SYS_newfstatat, 0, fdFolder}, {SYS_statx, 0, fdFolder},
        {SYS_newfstatat, 0, uCwd},     {SYS_statx, 0, uCwd},          {SYS_openat, 2, O_DIRECTORY, true},
        {SYS_openat, 2, O_CREAT, true}};
    // The thread that asks the folder's file system takes the filter, and ends with it; the program's
    // thread is left as it was.
    struct Filter {
        std::mutex mutex;
        bool bTried = false, bInstalled = false;
        std::string sWhy;
    };
    auto filter = std::make_shared<Filter>();
    gSet_File_System_Thread_Start([filter, calls, iErrno = c.iErrno] {
        std::string sWhy_Not;
        const bool bInstalled = test::gbFail_Calls_On_This_Thread(calls, iErrno, sWhy_Not);
        std::lock_guard lock(filter->mutex);
        filter->bTried = true;
        filter->bInstalled = filter->bInstalled || bInstalled;
        filter->sWhy = sWhy_Not;
    });
    // Handed over; its failure comes with its answer.
    std::optional<EngineError> failed;
    bWritten = gbWrite_File_Bytes(sFile, "this program's results\r\n", error, {},
                                  [&failed](const EngineError& e) { failed = e; });
    const bool bAnswered = test::gWait_For_Data_Folder();
    gSet_File_System_Thread_Start(nullptr);
    ASSERT_TRUE(bAnswered);
    {
        std::lock_guard lock(filter->mutex);
        ASSERT_TRUE(filter->bTried) << "the save was not asked on a file system's thread";
        if (!filter->bInstalled)
            GTEST_SKIP() << filter->sWhy;
    }
    if (bWritten && failed) {
        bWritten = false;
        error = *failed;
    }
    EXPECT_FALSE(bWritten);
    if (c.iErrno == EIO) {
        EXPECT_EQ(error.iNumber, 57);
        EXPECT_EQ(error.sDescription, "Device I/O error");
    } else {
        EXPECT_EQ(error.iNumber, 68);
        EXPECT_EQ(error.sDescription, "Device unavailable (" + std::string(std::strerror(c.iErrno)) + ")");
    }
    EXPECT_FALSE(std::filesystem::exists(sData_Folder + "/CURRENT_D.txt"));

    gSave_Failed(SaveTarget::Working_Copy, 0, "", sFile, error);
    gReport_Pending_Saves();
    ASSERT_EQ(fake.errors.size(), 1u);
    const std::string& sBox = fake.errors[0];
    EXPECT_NE(sBox.find("(error " + std::to_string(error.iNumber) + ": " + error.sDescription + ")."),
              std::string::npos)
        << sBox;
    // Its mount is still there: not to be put back, but looked at.
    EXPECT_NE(
        sBox.find("check the disk or share holding the data folder (is it still plugged in and switched "
                  "on, is its server there?), so that the folder at " +
                  sData_Folder + " can be reached again; the program then saves there by itself"),
        std::string::npos)
        << sBox;
    EXPECT_EQ(sBox.find("put it back"), std::string::npos) << sBox;
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.empty()) << boxes[0].sTitle.toStdString() << "|" << boxes[0].sText.toStdString();

    // Its look, every few seconds while it cannot be reached, finds it answering.
    int iReached = 0;
    gData_Folder_Hooks.gData_Folder_Reached_Again = [&iReached] { ++iReached; };
    EXPECT_TRUE(QTest::qWaitFor([&iReached] { return iReached > 0; }, kPatience_ms))
        << "the folder answering again was not found";
    gData_Folder_Hooks.gData_Folder_Reached_Again = nullptr;
    std::optional<EngineError> failed_Again;
    EXPECT_TRUE(gbWrite_File_Bytes(sFile, "this program's results\r\n", error, {},
                                   [&failed_Again](const EngineError& e) { failed_Again = e; }))
        << error.iNumber << " " << error.sDescription;
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_FALSE(failed_Again.has_value()) << failed_Again->iNumber << " " << failed_Again->sDescription;
    EXPECT_EQ(gsRead_File(sData_Folder + "/CURRENT_D.txt"), "this program's results\r\n");
}

INSTANTIATE_TEST_SUITE_P(EveryError, HeldFolderNotAnswering, ::testing::ValuesIn(test::kDevice_Errors),
                         test::gsDevice_Error_Name);

// Through the event loop, as the program runs: the refusal is a box the operator sees, and the
// program ends only once it is answered.
TEST_F(FolderMoveTest, TheRefusalIsShownBeforeTheProgramEnds) {
    const std::string sRoot = gsFolder();
    for (const char* sFolder : {"/home", "/old", "/new"})
        std::filesystem::create_directories(sRoot + sFolder);
    for (const char* sName : {"TYFOLDER", "USERPROFILE", "TEMP", "TMP"})
        qunsetenv(sName);
    qputenv("HOME", QByteArray::fromStdString(sRoot + "/home"));
    qputenv("TMPDIR", QByteArray::fromStdString(sRoot + "/old"));
    ASSERT_TRUE(gbTake_Data_Folder());
    ASSERT_TRUE(mbStart_Other(sRoot + "/new")) << sOther_Output.toStdString();
    std::filesystem::create_directory_symlink(sRoot + "/new", sRoot + "/home/Documents");

    std::vector<std::string> events;
    gSet_MsgBox_Handler([&events](const MsgBoxRequest& r) {
        events.push_back(r.sTitle.toStdString());
        return MsgBoxAnswer::Ok;
    });
    gSet_Quit_Handler([&events] { events.push_back("quit"); });
    gfrmAdmin().gActivate();
    // Only a guard against a hang: the condition ends the wait.
    EXPECT_TRUE(QTest::qWaitFor([&events] { return events.size() >= 2; }, kPatience_ms));
    EXPECT_EQ(events, (std::vector<std::string>{"Data Folder in Use", "quit"}));
    ASSERT_TRUE(test::gWait_For_Data_Folder({sRoot + "/old"}));
    EXPECT_TRUE(mbLock_Free(sRoot + "/old/Ax_TY/" + kLock_File_Name));
}

// What the data folder's path leads to once the folder was removed: a copy of it, its lock file
// as this program wrote it, or saying this program's process on another start of the computer, or
// on another computer of the same name, or naming a program that ran here and ended.
enum class CopyLock { AsWritten, OtherBoot, OtherMachine, Ended };
// Its session file: written beside this program (by hand, say), saved by this program, or saved
// by this program and then changed in the copy, its size kept.
enum class CopyFile { Written_Beside, Saved, Saved_Then_Changed };

struct TakeBackCase {
    const char* sName;
    CopyLock lock;
    // What the box says stands at the path; nullptr when the copy is taken back.
    const char* sWhat;
    CopyFile file = CopyFile::Written_Beside;
    // What else the box says, when not nullptr.
    const char* sAlso = nullptr;
};

void PrintTo(const TakeBackCase& c, std::ostream* os) {
    *os << c.sName;
}

class FolderTakenBack : public FolderMoveTest, public ::testing::WithParamInterface<TakeBackCase> {};

// The held folder's descriptor number, from the route the engine uses.
int miHeld_Descriptor() {
    const std::string sRoute = gsHeld_Data_Folder_Route();
    const std::string sHead = "/proc/self/fd/";
    return sRoute.compare(0, sHead.size(), sHead) == 0 ? std::stoi(sRoute.substr(sHead.size())) : -1;
}

// The data folder removed while the program runs and a copy of it put at its path, as a folder
// copied back from a backup: only a copy whose lock file names this very program (its process, on
// this computer, since the computer's last start) is taken back at the next write. It is then held
// as at a start (a second program started on it is refused), reached through a descriptor closed
// on exec like every other the program opens, and the dropped boxes' log, set aside while nothing
// could be reached, is kept there again. Any other copy is never written, and told in one box over
// any number of tries.
TEST_P(FolderTakenBack, OnlyACopyWhoseLockNamesThisVeryProgramIsTakenBack) {
    const TakeBackCase& c = GetParam();
    namespace fs = std::filesystem;
    const std::string sData_Folder = gsFolder() + "/Ax_TY";
    const std::string sLock = sData_Folder + "/" + kLock_File_Name;
    const std::string sCopy = gsFolder() + "/copy";
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    ASSERT_EQ(mNamed(sLock), ::getpid());
    const int fdHeld = miHeld_Descriptor();
    ASSERT_GE(fdHeld, 0);
    if (c.file == CopyFile::Written_Beside) {
        gWrite_File(sData_Folder + "/SESS01A_D.txt", "1\r\nsession\r\n");
    } else {
        EngineError saved{};
        ASSERT_TRUE(gbWrite_File_Bytes(gsData_Folder + "/SESS01A_D.txt", "1\r\nsession\r\n", saved))
            << saved.sDescription;
        ASSERT_TRUE(test::gWait_For_Data_Folder());
    }
    fs::copy(sData_Folder, sCopy, fs::copy_options::recursive);
    if (c.file == CopyFile::Saved_Then_Changed)
        gWrite_File(sCopy + "/SESS01A_D.txt", "1\r\nsessioN\r\n");
    // Its lines: process, program, host name, machine identity, boot identity.
    QList<QByteArray> lines =
        QByteArray::fromStdString(gsRead_File(sCopy + "/" + kLock_File_Name)).split('\n');
    ASSERT_GE(lines.size(), 5);
    ASSERT_EQ(lines[0].toLongLong(), ::getpid());
    if (c.lock == CopyLock::OtherBoot)
        lines[4] = lines[4] == "00000000-0000-0000-0000-000000000001"
                       ? "00000000-0000-0000-0000-000000000002"
                       : "00000000-0000-0000-0000-000000000001";
    if (c.lock == CopyLock::OtherMachine)
        lines[3] = lines[3] == "0123456789abcdef0123456789abcdef" ? "fedcba9876543210fedcba9876543210"
                                                                  : "0123456789abcdef0123456789abcdef";
    if (c.lock == CopyLock::Ended) {
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        ::waitpid(ended, nullptr, 0);
        lines[0] = QByteArray::number(ended);
    }
    gWrite_File(sCopy + "/" + kLock_File_Name, lines.join('\n').toStdString());
    fs::remove_all(sData_Folder);
    boxes.clear();
    fake.clear();

    // Nothing at the path: the save fails on its own, and the log is set aside.
    EngineError error{};
    std::optional<EngineError> first_failed;
    const bool bFirst_Taken =
        gbWrite_File_Bytes(gsData_Folder + "/CURRENT_D.txt", "the first results\r\n", error, {},
                           [&first_failed](const EngineError& e) { first_failed = e; });
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_TRUE(!bFirst_Taken || first_failed.has_value());
    fs::rename(sCopy, sData_Folder);
    const std::map<std::string, std::string> copy_files = mFiles(sData_Folder);
    const std::string sCurrent = gsData_Folder + "/CURRENT_D.txt";
    for (int iTry = 0; iTry < 3; ++iTry) {
        // A lift's save, its file named as not saved from before the write's check on, as the
        // session's writer names it.
        gSaves_Begin({{SaveTarget::Working_Copy, 0, "", sCurrent}});
        // Handed over, its outcome heard with its answer.
        bool bRenamed = false;
        std::optional<EngineError> failed;
        const bool bTaken = gbWrite_File_Bytes(
            sCurrent, "the results\r\n", error, [&bRenamed] { bRenamed = true; },
            [&failed](const EngineError& e) { failed = e; });
        ASSERT_TRUE(test::gWait_For_Data_Folder());
        if (bTaken && failed)
            error = *failed;
        const bool bSaved = bTaken && bRenamed;
        if (bSaved)
            gSave_Succeeded(sCurrent);
        else
            gSave_Failed(SaveTarget::Working_Copy, 0, "", sCurrent, error);
        QCoreApplication::processEvents();
        EXPECT_EQ(bSaved, c.sWhat == nullptr) << "try " << iTry << ": " << error.sDescription;
    }
    gForget_Pending_Saves();
    // Whatever it reaches, the folder's descriptor is not handed to a program started from this one.
    EXPECT_NE(::fcntl(fdHeld, F_GETFD) & FD_CLOEXEC, 0);
    if (c.sWhat) {
        EXPECT_EQ(mFiles(sData_Folder), copy_files) << "the copy was written";
        ASSERT_EQ(boxes.size(), 1u) << (boxes.empty() ? "not told"
                                                      : "told again at a later try: " +
                                                            boxes.back().sText.toStdString());
        EXPECT_EQ(boxes[0].sTitle, "Data Folder Cannot Be Reached");
        // Raised by itself, at a lift's save: it takes none of the master's input.
        EXPECT_TRUE(boxes[0].bNotice);
        const std::string sBox = boxes[0].sText.toStdString();
        EXPECT_NE(sBox.find(std::string("is not the data folder this program holds: ") + c.sWhat),
                  std::string::npos)
            << sBox;
        if (c.sAlso) {
            EXPECT_NE(sBox.find(c.sAlso), std::string::npos) << sBox;
        }
        // Told at the lift's save, whose results wait in memory.
        EXPECT_NE(sBox.find("the results are kept in memory, and the session files not saved are named."),
                  std::string::npos)
            << sBox;
        EXPECT_EQ(sBox.find("nothing waits"), std::string::npos) << sBox;
        return;
    }
    EXPECT_TRUE(boxes.empty()) << boxes[0].sTitle.toStdString() << "|" << boxes[0].sText.toStdString();
    EXPECT_EQ(gsRead_File(sData_Folder + "/CURRENT_D.txt"), "the results\r\n");
    EXPECT_EQ(gsWhere_Now(gsData_Folder), sData_Folder);
    gLog_Dropped_Message("A dropped box", "dropped once the folder was back", 1);
    gFlush_Dropped_Message_Log();
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_NE(gsRead_File(sData_Folder + "/" + kDropped_Messages_File_Name)
                  .find("dropped once the folder was back"),
              std::string::npos)
        << "the dropped boxes' log is not kept in the folder taken back";
    EXPECT_EQ(mNamed(sLock), ::getpid());
    EXPECT_FALSE(mbLock_Free(sLock));
    EXPECT_FALSE(mbStart_Other(gsFolder())) << sOther_Output.toStdString();
    EXPECT_TRUE(sOther_Output.contains(QString("BOX Data Folder in Use|")) &&
                sOther_Output.contains(QString("process %1 (").arg(::getpid())))
        << sOther_Output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, FolderTakenBack,
    ::testing::Values(TakeBackCase{"ItsLockAsWritten", CopyLock::AsWritten, nullptr},
                      TakeBackCase{"ItsLockOfAnotherStartOfTheComputer", CopyLock::OtherBoot,
                                   "its lock file names another program"},
                      TakeBackCase{"ItsLockOfAnotherComputerOfTheSameName", CopyLock::OtherMachine,
                                   "its lock file names a Tally Master program on another computer"},
                      TakeBackCase{"ItsLockOfAProgramThatEndedItsFilesAsSaved", CopyLock::Ended, nullptr,
                                   CopyFile::Saved},
                      TakeBackCase{"ItsLockOfAProgramThatEndedAFileChanged", CopyLock::Ended,
                                   "its lock file names another program", CopyFile::Saved_Then_Changed,
                                   "SESS01A_D.txt does not hold what this program last saved there"}),
    [](const ::testing::TestParamInfo<TakeBackCase>& info) { return std::string(info.param.sName); });

// The folder at the path of the one held was told not taken (another program's copy stands there,
// or this program's own that cannot be written); once this program's own folder is taken back there,
// that box goes by itself, and not before.
enum class NotTaken { Foreign_Copy, Own_Copy_Unwritable };

struct NotTakenCase {
    const char* sName;
    NotTaken kind;
    const char* sTitle; // of the box that says it
};

void PrintTo(const NotTakenCase& c, std::ostream* os) {
    *os << c.sName;
}

class BoxOfAFolderNotTaken : public FolderMoveTest, public ::testing::WithParamInterface<NotTakenCase> {
protected:
    void TearDown() override {
        gSet_MsgBox_Withdrawn_Handler(nullptr);
        gForget_Pending_Saves();
        FolderMoveTest::TearDown();
    }
};

TEST_P(BoxOfAFolderNotTaken, GoesOnceTheFolderIsTakenBack) {
    const NotTakenCase& c = GetParam();
    namespace fs = std::filesystem;
    const std::string sData_Folder = gsFolder() + "/Ax_TY";
    const std::string sCopy = gsFolder() + "/copy";
    const std::string sForeign = gsFolder() + "/foreign";
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    gWrite_File(sData_Folder + "/SESS01A_D.txt", "1\r\nsession\r\n");
    fs::copy(sData_Folder, sCopy, fs::copy_options::recursive);
    if (c.kind == NotTaken::Foreign_Copy) {
        // Its lock names this program's process on another computer of the same name.
        fs::copy(sData_Folder, sForeign, fs::copy_options::recursive);
        const std::string sLock = sForeign + "/" + kLock_File_Name;
        QList<QByteArray> lines = QByteArray::fromStdString(gsRead_File(sLock)).split('\n');
        ASSERT_GE(lines.size(), 5);
        lines[3] = lines[3] == "0123456789abcdef0123456789abcdef" ? "fedcba9876543210fedcba9876543210"
                                                                  : "0123456789abcdef0123456789abcdef";
        gWrite_File(sLock, lines.join('\n').toStdString());
    }
    fs::remove_all(sData_Folder);
    std::vector<MsgBoxWithdrawal> withdrawn;
    gSet_MsgBox_Withdrawn_Handler([&withdrawn](const MsgBoxWithdrawal& w) { withdrawn.push_back(w); });
    // A lift's save, as the session's writer makes it: whether it was saved.
    const std::string sCurrent = gsData_Folder + "/CURRENT_D.txt";
    const auto mbSave = [&sCurrent] {
        EngineError error{};
        bool bRenamed = false;
        std::optional<EngineError> failed;
        const bool bTaken = gbWrite_File_Bytes(
            sCurrent, "the results\r\n", error, [&bRenamed] { bRenamed = true; },
            [&failed](const EngineError& e) { failed = e; });
        EXPECT_TRUE(test::gWait_For_Data_Folder());
        QCoreApplication::processEvents();
        return bTaken && bRenamed && !failed;
    };
    // Nothing at the path: the save fails on its own.
    EXPECT_FALSE(mbSave());
    std::optional<test::UnwritableFolder> unwritable;
    if (c.kind == NotTaken::Foreign_Copy) {
        fs::rename(sForeign, sData_Folder);
    } else {
        fs::rename(sCopy, sData_Folder);
        unwritable.emplace(sData_Folder);
        ASSERT_TRUE(unwritable->bSet()) << unwritable->sWhy();
    }
    boxes.clear();
    EXPECT_FALSE(mbSave());
    ASSERT_EQ(boxes.size(), 1u) << "the folder at the path was not told";
    const MsgBoxRequest box = boxes[0];
    EXPECT_EQ(box.sTitle.toStdString(), c.sTitle) << box.sText.toStdString();
    const auto mbWithdrawn = [&] {
        return std::any_of(withdrawn.begin(), withdrawn.end(),
                           [&box](const MsgBoxWithdrawal& w) { return w.bCovers(box); });
    };
    EXPECT_FALSE(mbSave()) << "the folder was taken while it should not be";
    EXPECT_FALSE(mbWithdrawn()) << "withdrawn while still true";

    if (c.kind == NotTaken::Foreign_Copy) {
        fs::rename(sData_Folder, sForeign);
        fs::rename(sCopy, sData_Folder);
    } else {
        unwritable->release();
    }
    EXPECT_TRUE(mbSave()) << "this program's own folder was not taken back";
    QCoreApplication::processEvents();
    EXPECT_TRUE(mbWithdrawn()) << "the box stays up after the take-back";
    EXPECT_EQ(gsRead_File(sData_Folder + "/CURRENT_D.txt"), "the results\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoxOfAFolderNotTaken,
    ::testing::Values(NotTakenCase{"AnotherProgramsCopy", NotTaken::Foreign_Copy,
                                   "Data Folder Cannot Be Reached"},
                      NotTakenCase{"ItsOwnCopyThatCannotBeWritten", NotTaken::Own_Copy_Unwritable,
                                   "Data Folder Cannot Be Written"}),
    [](const ::testing::TestParamInfo<NotTakenCase>& info) { return std::string(info.param.sName); });

// The held folder's file system answers with an error (a share that does not answer), played for
// that folder only; the calls made on it counted.
int giHeld_Stat_Calls = 0;
int giHeld_Stat_Error = 0;
// The question asks through a descriptor of its own: the held folder is told by what it is.
bool mbHeld_Folder(int fdFolder) {
    struct stat asked {};
    struct stat held {};
    return ::fstat(fdFolder, &asked) == 0 && ::fstat(miHeld_Descriptor(), &held) == 0 &&
           asked.st_dev == held.st_dev && asked.st_ino == held.st_ino;
}

int mHeld_Stat(int fdFolder, struct stat* st) {
    if (mbHeld_Folder(fdFolder)) {
        ++giHeld_Stat_Calls;
        if (giHeld_Stat_Error != 0) {
            errno = giHeld_Stat_Error;
            return -1;
        }
    }
    return ::fstat(fdFolder, st);
}

class FolderNotAnswering : public FolderMoveTest {
protected:
    void TearDown() override {
        gSet_Held_Folder_Stat(nullptr);
        giHeld_Stat_Error = 0;
        gSet_MsgBox_Withdrawn_Handler(nullptr);
        gData_Folder_Hooks.gData_Folder_Reached_Again = nullptr;
        FolderMoveTest::TearDown();
    }
};

// The held folder's disk or share fails every call with an I/O error while its path still leads to
// it, as a FUSE share that fails does: the program's own folder fails, and nothing else stands at its
// path. A lift's save fails as the disk failing, and the one box of the files not saved tells it; no
// box calls the folder at the path another than this program's, and none says that nothing waits.
TEST_F(FolderNotAnswering, AFolderThatFailsIsToldAsItsOwnDiskFailing) {
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    boxes.clear();
    fake.clear();
    gSet_Held_Folder_Stat(mHeld_Stat);
    giHeld_Stat_Error = EIO;
    const std::string sCurrent = gsData_Folder + "/CURRENT_D.txt";
    for (int iLift = 0; iLift < 2; ++iLift) {
        gSaves_Begin({{SaveTarget::Working_Copy, 0, "", sCurrent}});
        EngineError error{};
        // The first is handed over, as on a share, and fails once the disk has answered; the next
        // is refused at once.
        bool bFailed = false;
        const auto failed = [&](const EngineError& e) {
            EXPECT_EQ(e.iNumber, 57);
            gSave_Failed(SaveTarget::Working_Copy, 0, "", sCurrent, e);
            bFailed = true;
        };
        if (!gbWrite_File_Bytes(sCurrent, "the results\r\n", error, {}, failed))
            failed(error);
        ASSERT_TRUE(QTest::qWaitFor([&bFailed] { return bFailed; }, kPatience_ms));
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(boxes.empty()) << boxes[0].sTitle.toStdString() << "|" << boxes[0].sText.toStdString();
    ASSERT_EQ(fake.errors.size(), 1u) << testing::PrintToString(fake.errors);
    EXPECT_NE(fake.errors[0].find("Why: the disk failed to write (error 57: Device I/O error)."),
              std::string::npos)
        << fake.errors[0];
    gForget_Pending_Saves();
    giHeld_Stat_Error = 0;
}

// A share that does not answer may not answer for long: each check asks it once, and the look at
// its path does not ask it again. Meanwhile the reads are refused, told in one box for all the
// reads of one act; nothing is written or read there, yet once it answers again the program finds
// it by itself, within one of its looks, takes that box down and has what was left unread read
// again.
TEST_F(FolderNotAnswering, ItIsAskedOnceACheckAndFoundAgainWithoutAWriteOrARead) {
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    // Whether the box of the reads refused was withdrawn by the time the lists are read again.
    std::vector<MsgBoxWithdrawal> withdrawn;
    gSet_MsgBox_Withdrawn_Handler([&withdrawn](const MsgBoxWithdrawal& w) { withdrawn.push_back(w); });
    const auto mbRead_Box_Withdrawn = [&withdrawn](const MsgBoxRequest& box) {
        return std::any_of(withdrawn.begin(), withdrawn.end(),
                           [&box](const MsgBoxWithdrawal& w) { return w.bCovers(box); });
    };
    int iRead_Again = 0;
    bool bWithdrawn_When_Read_Again = false;
    std::optional<MsgBoxRequest> read_box;
    gData_Folder_Hooks.gData_Folder_Reached_Again = [&] {
        ++iRead_Again;
        bWithdrawn_When_Read_Again = read_box && mbRead_Box_Withdrawn(*read_box);
    };
    boxes.clear();
    gSet_Held_Folder_Stat(mHeld_Stat);
    giHeld_Stat_Error = EIO;
    giHeld_Stat_Calls = 0;
    EngineError error{};
    // Handed over at once; its failure comes once the share has answered.
    std::vector<EngineError> failed;
    EXPECT_TRUE(gbWrite_File_Bytes(gsData_Folder + "/CURRENT_D.txt", "the results\r\n", error, {},
                                   [&failed](const EngineError& e) { failed.push_back(e); }));
    ASSERT_TRUE(QTest::qWaitFor([&failed] { return !failed.empty(); }, kPatience_ms));
    EXPECT_EQ(failed.front().iNumber, 57);
    EXPECT_FALSE(gbWrite_File_Bytes(gsData_Folder + "/CURRENT_D.txt", "the results\r\n", error));
    EXPECT_EQ(error.iNumber, 57);
    EXPECT_EQ(giHeld_Stat_Calls, 1) << "the folder that did not answer was asked again";

    EXPECT_FALSE(gbData_Folder_Reachable());
    EXPECT_FALSE(gbData_Folder_Reachable());
    QCoreApplication::processEvents();
    std::size_t nRead_Boxes = 0;
    for (const MsgBoxRequest& box : boxes)
        if (box.sTitle == kData_Folder_Not_Read_Title) {
            ++nRead_Boxes;
            read_box = box;
            EXPECT_NE(box.sText.toStdString().find("(error 57: Device I/O error)"), std::string::npos)
                << box.sText.toStdString();
        }
    EXPECT_EQ(nRead_Boxes, 1u);
    ASSERT_TRUE(read_box);
    EXPECT_FALSE(mbRead_Box_Withdrawn(*read_box)) << "withdrawn while the folder still fails";

    giHeld_Stat_Error = 0;
    // Only a guard against a hang: the condition ends the wait.
    EXPECT_TRUE(QTest::qWaitFor([&iRead_Again] { return iRead_Again > 0; }, kPatience_ms))
        << "the folder answering again was not found";
    EXPECT_EQ(iRead_Again, 1);
    EXPECT_TRUE(bWithdrawn_When_Read_Again) << "the box of the reads refused stays up";
    EXPECT_TRUE(gbData_Folder_Reachable());
}

} // namespace

} // namespace ty

namespace ty {
namespace {

// The held folder's file system as a share whose server went: each question about the folder waits
// until the test lets it answer (iDelay_ms < 0), or answers with iError after iDelay_ms, as a soft
// mount or sshfs does; the questions asked counted. What it waits on outlives the test.
struct HangingShare {
    std::mutex mutex;
    std::condition_variable released;
    bool bReleased = false;
    int iDelay_ms = -1;
    int iError = 0;
    std::atomic<int> iAsked{0};
};

std::shared_ptr<HangingShare>& gpShare() {
    static std::shared_ptr<HangingShare> share;
    return share;
}

int mHanging_Stat(int fdFolder, struct stat* st) {
    const std::shared_ptr<HangingShare> share = gpShare();
    if (share && mbHeld_Folder(fdFolder)) {
        ++share->iAsked;
        const test::ShareWatchdog::Waiting waiting;
        std::unique_lock lock(share->mutex);
        if (share->iDelay_ms < 0)
            share->released.wait(lock, [&share] { return share->bReleased; });
        else
            share->released.wait_for(lock, std::chrono::milliseconds(share->iDelay_ms),
                                     [&share] { return share->bReleased; });
        if (share->iError != 0 && !share->bReleased) {
            errno = share->iError;
            return -1;
        }
    }
    return ::fstat(fdFolder, st);
}

// How the program's thread was held while fWork ran it: the longest it went without turning its
// event loop, and how many times it was held half a second or more (a timer of the program's own
// ticks meanwhile; fWork says when it has turned it itself).
struct Holds {
    std::chrono::milliseconds longest{0};
    int nLong = 0;
};

// The longest the program's thread was blocked (thread_times.h) between two turns of the work or
// the event loop, and how many of those blocks were long.
template <typename Work> Holds mHolds(Work fWork) {
    Holds holds;
    test::ThreadTimes last = test::gThread_Times();
    const auto turned = [&] {
        const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(test::gBlocked_Since(last));
        holds.longest = std::max(holds.longest, held);
        holds.nLong += held >= std::chrono::milliseconds(500);
        last = test::gThread_Times();
    };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, turned);
    tick.start(20);
    fWork(turned);
    return holds;
}

// The kernel's mount table as read, and the mount left out of it (-1: none): a disk pulled out.
Mount_Table_Read gpKernels_Table = nullptr;
int giPulled_Mount = -1;

std::string msTable_Without_Pulled(int fdTable) {
    const std::string sTable = gpKernels_Table(fdTable);
    const std::string sPulled = std::to_string(giPulled_Mount) + " ";
    std::string sLeft;
    for (std::size_t i = 0; i < sTable.size();) {
        const std::size_t iEnd = std::min(sTable.find('\n', i), sTable.size());
        if (sTable.compare(i, sPulled.size(), sPulled) != 0)
            sLeft += sTable.substr(i, iEnd + 1 - i);
        i = iEnd + 1;
    }
    return sLeft;
}

// The mount the file open at fd is on (-1: not known).
int miMount_Of(int fd) {
    std::ifstream in("/proc/self/fdinfo/" + std::to_string(fd));
    const std::string sInfo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t iAt = sInfo.find("mnt_id:");
    return iAt == std::string::npos ? -1 : std::atoi(sInfo.c_str() + iAt + 7);
}

class FolderThatHangs : public FolderMoveTest {
protected:
    void SetUp() override {
        FolderMoveTest::SetUp();
        gpShare() = std::make_shared<HangingShare>();
    }
    // A share asked on the program's thread holds the test there until this lets it answer.
    test::ShareWatchdog watchdog{std::chrono::seconds(60), [this] { mRelease(); }};
    void TearDown() override {
        const std::string sFile_System = gsHeld_Folder_File_System();
        mRelease();
        // The question it held answers now: the next test finds its file system free.
        EXPECT_TRUE(
            QTest::qWaitFor([&sFile_System] { return !gbFile_System_Busy(sFile_System); }, kPatience_ms));
        QCoreApplication::processEvents();
        gSet_Held_Folder_Stat(nullptr);
        gpShare().reset();
        gForget_Pending_Saves();
        if (gpKernels_Table)
            gSet_Mount_Table_Read(std::exchange(gpKernels_Table, nullptr));
        FolderMoveTest::TearDown();
    }
    void mRelease() {
        if (const std::shared_ptr<HangingShare> share = gpShare()) {
            {
                std::lock_guard lock(share->mutex);
                share->bReleased = true;
            }
            share->released.notify_all();
        }
    }
};

// A share that hangs: the save is handed over at once, the program's thread waits for nothing;
// once the share has answered nothing for the silence the save is told failed (the share does not
// answer) and later writes are refused at once, nothing more asked of it; once it answers, the save
// handed over is written after all, the program finds the folder by itself, and writes go through.
TEST_F(FolderThatHangs, ASaveIsHandedOverAndTheShareFallsSilentWithoutHoldingTheProgram) {
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    int iRead_Again = 0;
    gData_Folder_Hooks.gData_Folder_Reached_Again = [&iRead_Again] { ++iRead_Again; };
    gSet_Held_Folder_Stat(mHanging_Stat);
    const std::string sFile = gsData_Folder + "/CURRENT_D.txt";
    EngineError error{};
    std::vector<EngineError> failed;
    int iRenamed = 0;
    const test::ThreadTimes start = test::gThread_Times();
    EXPECT_TRUE(gbWrite_File_Bytes(
        sFile, "the results\r\n", error, [&iRenamed] { ++iRenamed; },
        [&failed](const EngineError& e) { failed.push_back(e); }));
    const auto waited = test::gBlocked_Since(start);
    // A guard well inside the patience: the save waits for nothing at all.
    EXPECT_LT(waited, kFile_System_Patience / 4) << "the save waited for the share";
    ASSERT_TRUE(QTest::qWaitFor([&failed] { return !failed.empty(); }, 20000)) << "the silence was not told";
    EXPECT_EQ(failed.front().iNumber, 68);
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_EQ(iRenamed, 0);
    EXPECT_EQ(gpShare()->iAsked, 1);

    for (int i = 0; i < 3; ++i) {
        const test::ThreadTimes again = test::gThread_Times();
        EXPECT_FALSE(gbWrite_File_Bytes(sFile, "later results\r\n", error));
        EXPECT_EQ(error.iNumber, 68);
        EXPECT_FALSE(gbData_Folder_Reachable());
        EXPECT_LT(test::gBlocked_Since(again), kFile_System_Patience / 4)
            << "a share that did not answer was waited for again";
    }
    EXPECT_EQ(gpShare()->iAsked, 1) << "a share whose question is unanswered was asked again";
    EXPECT_FALSE(std::filesystem::exists(gsFolder() + "/Ax_TY/CURRENT_D.txt"));

    mRelease();
    EXPECT_TRUE(QTest::qWaitFor([&iRenamed] { return iRenamed == 1; }, kPatience_ms))
        << "the save handed over was not written once the share answered";
    EXPECT_EQ(gsRead_File(gsFolder() + "/Ax_TY/CURRENT_D.txt"), "the results\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&iRead_Again] { return iRead_Again > 0; }, kPatience_ms))
        << "the share answering again was not found";
    bool bSaved = false;
    EXPECT_TRUE(gbWrite_File_Bytes(sFile, "the next results\r\n", error, [&bSaved] { bSaved = true; }))
        << error.sDescription;
    EXPECT_TRUE(QTest::qWaitFor([&bSaved] { return bSaved; }, kPatience_ms));
    EXPECT_EQ(gsRead_File(gsFolder() + "/Ax_TY/CURRENT_D.txt"), "the next results\r\n");
}

// The settings saved on a share that falls silent (Identify Platform, the master's close): their save
// goes on, so one box beside the windows, in the data folder's own words, says the file is not saved
// yet and why: still mounted and not answering (not gone), to be saved by itself (nothing lost), not
// the raw error of the procedure. Once the share answers and the file is written, the box goes, and
// nothing more is told.
TEST_F(FolderThatHangs, SettingsWaitingOnASilentShareAreToldNotSavedYetUntilTheyAreWritten) {
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    const EngineServices services = gServices;
    gServices.gShow_Error_Box = gShow_Station_Error_Box;
    gServices.gWithdraw_Error_Box = gWithdraw_Station_Error_Box;
    std::vector<MsgBoxWithdrawal> withdrawn;
    const MsgBoxWithdrawnHandler previous =
        gSet_MsgBox_Withdrawn_Handler([&withdrawn](const MsgBoxWithdrawal& w) { withdrawn.push_back(w); });
    gSet_Held_Folder_Stat(mHanging_Stat);
    boxes.clear();
    gsMy_Platform = "GOLD";
    gWrite_Admin_File();
    const bool bTold = QTest::qWaitFor([this] { return !boxes.empty(); }, 20000);
    withdrawn.clear(); // only those after the box came
    mRelease();
    const bool bWritten = QTest::qWaitFor(
        [this] {
            return gsRead_File(gsFolder() + "/Ax_TY/TY_Admin.txt").find("PLATFORM:GOLD") != std::string::npos;
        },
        kPatience_ms);
    // The answer of the save that wrote it is heard.
    EXPECT_TRUE(test::gWait_For_Data_Folder());
    QCoreApplication::processEvents();
    const bool bGone =
        !boxes.empty() && std::any_of(withdrawn.begin(), withdrawn.end(),
                                      [this](const MsgBoxWithdrawal& w) { return w.bCovers(boxes[0]); });
    gSet_MsgBox_Withdrawn_Handler(previous);
    gServices = services;
    ASSERT_TRUE(bTold) << "the silence was not told";
    EXPECT_TRUE(bWritten) << "the settings were not written once the share answered";
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().sTitle.toStdString() << "|"
                                << boxes.back().sText.toStdString();
    EXPECT_EQ(boxes[0].sTitle, "TallyMaster: files not saved");
    EXPECT_TRUE(boxes[0].bNotice);
    const std::string sBox = boxes[0].sText.toStdString();
    EXPECT_EQ(sBox.rfind("These files are not saved yet in the data folder " + gsFolder() +
                             "/Ax_TY:\r\n    TY_Admin.txt\r\n\r\nWhy: the disk or share holding the data "
                             "folder is still mounted but has not answered for ",
                         0),
              0u)
        << sBox;
    EXPECT_NE(sBox.find("They are saved there by themselves as soon as it answers"), std::string::npos)
        << sBox;
    EXPECT_NE(sBox.find("leave the disk or share holding the data folder"), std::string::npos) << sBox;
    EXPECT_EQ(sBox.find("no longer mounted"), std::string::npos) << sBox;
    EXPECT_TRUE(bGone) << "the box stays up once the settings are written";
}

// The disk pulled out while a save waits on it (its mount gone from the kernel's table, as a stick
// pulled): the folder let go then lets its lock go on the lane its saves ran on, behind the save
// still waiting there, which reads the lock's descriptor; not on the lane the program's descriptor
// now names. The lock file stays while that save waits, and goes once it has run.
TEST_F(FolderThatHangs, ThePulledDisksLockIsLetGoBehindTheSaveWaitingThere) {
    const std::string sLock = gsFolder() + "/Ax_TY/" + kLock_File_Name;
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    gSet_Held_Folder_Stat(mHanging_Stat);
    giPulled_Mount = miMount_Of(miHeld_Descriptor());
    ASSERT_GE(giPulled_Mount, 0);
    EngineError error{};
    ASSERT_TRUE(gbWrite_File_Bytes(gsData_Folder + "/CURRENT_D.txt", "the results\r\n", error, {}, {}))
        << error.sDescription;
    // Bound: the save begins at once on the file system's own thread.
    ASSERT_TRUE(QTest::qWaitFor([] { return gpShare()->iAsked == 1; }, kPatience_ms));
    gpKernels_Table = gSet_Mount_Table_Read(msTable_Without_Pulled);
    gRelease_Data_Folder();
    // Only a bound: a let-go on a lane of its own runs at once.
    EXPECT_FALSE(QTest::qWaitFor([&sLock] { return mbLock_Free(sLock); }, 1000))
        << "the lock was let go while a save that reads it still waited";
    mRelease();
    EXPECT_TRUE(QTest::qWaitFor([&sLock] { return mbLock_Free(sLock); }, kPatience_ms))
        << "the lock was not let go once the save had run";
}

// A share whose every answer is an error that comes only after 3 seconds (a soft mount whose server
// went), while writes are tried again and again (a lift, the retry of the files not saved) and its
// path is looked at every 5 seconds: the program's thread is never held by it, and no two
// questions go to it at once.
TEST_F(FolderThatHangs, AShareThatFailsSlowlyNeverHoldsTheProgram) {
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    gpShare()->iDelay_ms = 3000;
    gpShare()->iError = EIO;
    gSet_Held_Folder_Stat(mHanging_Stat);
    const std::string sFile = gsData_Folder + "/CURRENT_D.txt";
    int iTaken_After_Failure = 0, iFailed = 0;
    const Holds holds = mHolds([&](const std::function<void()>& fTurned) {
        // Three of the looks at the folder, each every 5 seconds, and a write and a read between.
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(16);
             std::chrono::steady_clock::now() < until;) {
            EngineError error{};
            const bool bFailed_Before = iFailed > 0;
            const bool bTaken = gbWrite_File_Bytes(sFile, "the results\r\n", error, {},
                                                   [&iFailed](const EngineError&) { ++iFailed; });
            iTaken_After_Failure += bFailed_Before && bTaken;
            fTurned();
            gbData_Folder_Reachable();
            fTurned();
            QTest::qWait(200);
            fTurned();
        }
    });
    // Only guards: the program's thread is not held by the share at all.
    EXPECT_LT(holds.longest, kFile_System_Patience / 2) << "the program's thread waited for the share";
    EXPECT_EQ(holds.nLong, 0) << "the program's thread waited for the share";
    // The saves are handed over until the share answers its error; from then on they are refused
    // at once.
    EXPECT_GE(iFailed, 1);
    EXPECT_EQ(iTaken_After_Failure, 0);
    // A question of 3 seconds at a time at most, and the looks went on.
    EXPECT_LE(gpShare()->iAsked, 16 / 3 + 2);
    EXPECT_GE(gpShare()->iAsked, 3);
}

// The data folder removed while the program runs, found so by a save, and this program's own copy
// put back at its path then: the look that runs every few seconds while the folder cannot be
// reached, and the take-back it makes, run inside handlers, and neither waits there on a file system
// (a stick whose flush takes seconds would hold every station's answer meanwhile): what stands at the
// folder and at its path is asked without waiting, and the folder taken back once they have
// answered. A save handed over then lands there.
TEST_F(FolderMoveTest, ATakeBackInsideAHandlerWaitsOnNoFileSystem) {
    namespace fs = std::filesystem;
    const std::string sData_Folder = gsFolder() + "/Ax_TY", sCopy = gsFolder() + "/copy";
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    const std::string sCurrent = gsData_Folder + "/CURRENT_D.txt";
    EngineError error{};
    ASSERT_TRUE(gbWrite_File_Bytes(sCurrent, "saved\r\n", error)) << error.sDescription;
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    fs::copy(sData_Folder, sCopy, fs::copy_options::recursive);
    fs::remove_all(sData_Folder);
    std::optional<EngineError> failed;
    if (gbWrite_File_Bytes(sCurrent, "the results\r\n", error, {},
                           [&failed](const EngineError& e) { failed = e; })) {
        ASSERT_TRUE(QTest::qWaitFor([&failed] { return failed.has_value(); }, kPatience_ms))
            << "the save in the removed folder did not answer";
    }
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    fs::rename(sCopy, sData_Folder);
    boxes.clear();

    std::vector<std::string> waited;
    gSet_Program_Thread_Waits([&waited](const std::string& sFile_System) {
        if (gbInside_Handler())
            waited.push_back(sFile_System);
    });
    // Bound: the look comes within seconds, and the take-back follows two questions to a local disk.
    const bool bTaken_Back =
        QTest::qWaitFor([&] { return gsWhere_Now(gsData_Folder) == sData_Folder; }, kPatience_ms);
    gSet_Program_Thread_Waits(nullptr);
    ASSERT_TRUE(bTaken_Back) << "the copy at the folder's path was not taken back";
    EXPECT_TRUE(waited.empty()) << "the program's thread waited inside a handler on " << waited[0];
    ASSERT_TRUE(gbWrite_File_Bytes(sCurrent, "later results\r\n", error)) << error.sDescription;
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_EQ(gsRead_File(sData_Folder + "/CURRENT_D.txt"), "later results\r\n");
    gForget_Pending_Saves();
}

// The station selection comes up while results still wait to be saved in the folder held, on a disk
// whose every flush takes seconds (the master's close on a slow USB stick): its calls complete, and
// the operator gives up the wait in the act's window; or the disk falls silent, its device completing
// nothing. Either way the folder held is kept, untested, and used again: the search never moves to
// another usable folder while the folder's own saves wait, and what waited is saved there.
struct SlowHeldCase {
    const char* sName;
    bool bDevice_Completes; // its device completes requests all the while, else none
};

void PrintTo(const SlowHeldCase& c, std::ostream* os) {
    *os << c.sName;
}

int mFlush_In_3s(int fd) {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return ::fsync(fd);
}

class SlowHeldFolder : public FolderMoveTest, public ::testing::WithParamInterface<SlowHeldCase> {
protected:
    void TearDown() override {
        gSet_File_Flush(nullptr);
        gSet_Share_Wait_Shown({});
        gSet_Disk_Requests(mRequests);
        gSet_File_System_Silence(mSilence);
        FolderMoveTest::TearDown();
    }
    std::chrono::milliseconds mSilence = gSet_File_System_Silence(kFile_System_Silence);
    DiskRequests mRequests = gSet_Disk_Requests({});
};

TEST_P(SlowHeldFolder, TheSelectionKeepsItWhileItsSavesWait) {
    namespace fs = std::filesystem;
    const std::string sRoot = gsFolder(), sStick = sRoot + "/stick", sOther = sRoot + "/other";
    fs::create_directories(sStick);
    fs::create_directories(sOther);
    qputenv("TYFOLDER", QByteArray::fromStdString(sStick));
    qunsetenv("HOME");
    qputenv("TMPDIR", QByteArray::fromStdString(sOther));
    gActivate_Selection();
    ASSERT_EQ(gsData_Folder_Path, sStick + "/Ax_TY");
    boxes.clear();

    auto count = std::make_shared<std::atomic<std::uint64_t>>(0);
    gSet_Disk_Requests([count, bCompletes = GetParam().bDevice_Completes](const std::string&) {
        return std::optional<std::uint64_t>(bCompletes ? ++*count : count->load());
    });
    if (!GetParam().bDevice_Completes)
        gSet_File_System_Silence(std::chrono::milliseconds(500));
    gSet_File_Flush(mFlush_In_3s);
    int nWindows = 0;
    gSet_Share_Wait_Shown([&nWindows](QDialog& window) {
        ++nWindows;
        window.reject();
    });
    const std::string sSaved = gsData_Folder + "/Colors_TYM.txt";
    EngineError error{};
    ASSERT_TRUE(gbWrite_File_Bytes(sSaved, "&H0\r\n", error)) << error.sDescription;
    gActivate_Selection();

    for (const MsgBoxRequest& box : boxes)
        EXPECT_NE(box.sTitle, "Data Folder Changed") << box.sText.toStdString();
    EXPECT_EQ(gsData_Folder_Path, sStick + "/Ax_TY");
    EXPECT_FALSE(fs::exists(sOther + "/Ax_TY")) << "a data folder was made in the next folder of the search";
    if (GetParam().bDevice_Completes) {
        EXPECT_EQ(nWindows, 1) << "the selection did not wait in its window";
    }
    gSet_File_Flush(nullptr);
    ASSERT_TRUE(test::gWait_For_Data_Folder({sStick + "/Ax_TY"}));
    EXPECT_EQ(gsRead_File(sStick + "/Ax_TY/Colors_TYM.txt"), "&H0\r\n");
}

INSTANTIATE_TEST_SUITE_P(Table, SlowHeldFolder,
                         ::testing::Values(SlowHeldCase{"ItsCallsCompleteAndTheWaitIsGivenUp", true},
                                           SlowHeldCase{"ItFallsSilent", false}),
                         [](const ::testing::TestParamInfo<SlowHeldCase>& info) {
                             return std::string(info.param.sName);
                         });

} // namespace
} // namespace ty
