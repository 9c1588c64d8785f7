// The station's files read from the data folder (its settings, a window's colours, a stored
// session) and the checks before them. A read asks only whether the folder can be read: while it
// cannot, nothing of it is taken and the reader adds no box (the station's check tells why, once
// for an act); a folder that goes between the look for the file and its read fails the read with
// the check's error, told by the reader. A read never looks at the folder's lock nor takes it
// back, also while another program holds the folder: that is for the writes.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLockFile>
#include <QProcess>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "console/color_files.h"
#include "data_folder/data_folder_lock.h"
#include "data_folder/lock_file.h"
#include "engine/athlete_data_string.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"
#include "shell/shell_fixture.h"
#include "shell/station_settings.h"

namespace ty {
namespace {

namespace fs = std::filesystem;

// A start that hangs fails the test instead of the run; no assertion is on a time.
const int kPatience_ms = 120000;

// The error the test's read check refuses with: no file system gives these words.
const EngineError kRefused{68, "Device unavailable (the test's folder cannot be read now)"};

const char* const kColour_File_Name = "Colors_TYM.txt";
const int32_t kColour_Default = 0x0000FF, kColour_In_File = 0x123456;

// A session file of session 7 RED with one athlete.
std::string msSession_File_Text() {
    AthleteRecord a;
    a.iSession = 7;
    a.sPlatform = "RED";
    a.iStart_Number = 1;
    a.iLot = 101;
    a.sSex = "m";
    a.sFamily_Name = "ALPHA";
    a.sGiven_Name = "Given";
    a.sDisplay_Name = "ALPHA Given";
    a.iBirth_Year = 1990;
    a.dtBirth_Date = Date{1990, 1, 1};
    a.sGroup = "A";
    std::string sLine;
    gWrite_Athlete_Data_to_String(a, sLine);
    return sLine + "\r\n";
}

// One kind of file a station reads from the data folder, and its reader as the station runs it.
struct Reader {
    const char* sName;
    const char* sFile;
    std::string (*fText)();
    // Before the read: what the file would change is as at a start.
    void (*fBefore)();
    // Reads it; true when what the file holds was taken.
    bool (*fRead)();
    // How many times the reader asks the check before the read itself: its looks for the file, and
    // for a session the check of its name, which asks whether the file lies in the folder.
    int iLooks_Before_Read;
};

int32_t glColour = kColour_Default;

const Reader kReaders[] = {
    {"settings", kAdmin_File_Name, [] { return std::string("PORT:1450\r\n"); }, [] { glTCP_Port = 1440; },
     [] {
         mRead_Admin_File();
         return glTCP_Port == 1450;
     },
     1},
    {"colours", kColour_File_Name, [] { return std::string("&H123456\r\n"); },
     [] { glColour = kColour_Default; },
     [] {
         gRead_Color_File(gsData_Folder + "/" + kColour_File_Name, {&glColour}, "'test: colours'");
         return glColour == kColour_In_File;
     },
     1},
    {"session", "SESS07RED_D.txt", msSession_File_Text, [] {},
     [] {
         std::vector<AthleteRecord> athletes;
         return gRead_Stored_Session(7, "RED", athletes) && athletes.size() >= 1 &&
                athletes[0].iSession == 7 && athletes[0].sFamily_Name == "ALPHA";
     },
     3},
};

void PrintTo(const Reader& r, std::ostream* os) {
    *os << r.sName;
}

class ReadRefused : public test::ShellTest, public ::testing::WithParamInterface<Reader> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        gInitialize_Global_Variables();
        mFind_Admin_Folder();
        fs::create_directories(gsData_Folder);
        gWrite_File(gsData_Folder + "/" + GetParam().sFile, GetParam().fText());
        previous_reach = std::exchange(gData_Folder_Room().bReachable, {});
        previous_read = std::exchange(gData_Folder_Room().bMay_Read, [this](EngineError& error) {
            ++iAsked;
            const bool bReadable = iAsked <= iReadable_Asks;
            if (!bReadable)
                error = kRefused;
            return bReadable;
        });
    }
    void TearDown() override {
        gData_Folder_Room().bMay_Read = previous_read;
        gData_Folder_Room().bReachable = previous_reach;
        gInitialize_Global_Variables();
        ShellTest::TearDown();
    }
    // Reads with the check answering that the folder can be read to its first iReadable asks
    // only; true when what the file holds was taken.
    bool mbRead(int iReadable) {
        iReadable_Asks = iReadable;
        iAsked = 0;
        fake.clear();
        boxes.clear();
        GetParam().fBefore();
        const bool bTaken = GetParam().fRead();
        QCoreApplication::processEvents();
        return bTaken;
    }

    DataFolderReadCheck previous_read;
    DataFolderReachCheck previous_reach;
    int iAsked = 0;
    int iReadable_Asks = 0;
};

// While the folder cannot be read, nothing is taken from the file and the reader tells nothing;
// once it can, the file is taken. Should it go between the reader's look for the file and the
// read, the read fails with the check's error, which the reader tells, and nothing is taken.
TEST_P(ReadRefused, NothingIsTakenFromAFolderThatCannotBeRead) {
    const Reader& r = GetParam();
    EXPECT_FALSE(mbRead(0)) << "taken while the folder cannot be read";
    EXPECT_GE(iAsked, 1) << "the check was not asked";
    EXPECT_TRUE(fake.errors.empty()) << fake.errors[0];
    EXPECT_TRUE(boxes.empty()) << boxes[0].sTitle.toStdString();

    EXPECT_FALSE(mbRead(r.iLooks_Before_Read)) << "taken though the read was refused";
    EXPECT_EQ(iAsked, r.iLooks_Before_Read + 1) << "the read did not ask the check";
    ASSERT_EQ(fake.errors.size(), 1u) << "the refused read was not told";
    const std::string sError =
        "Error number " + std::to_string(kRefused.iNumber) + ": " + kRefused.sDescription;
    EXPECT_NE(fake.errors[0].find(sError), std::string::npos) << fake.errors[0];

    EXPECT_TRUE(mbRead(1000)) << "not taken from a folder that can be read";
    EXPECT_EQ(iAsked, r.iLooks_Before_Read + 1);
    EXPECT_TRUE(fake.errors.empty()) << fake.errors[0];
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ReadRefused, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<Reader>& info) {
                             return std::string(info.param.sName);
                         });

// The process the lock file names (0: none).
qint64 mNamed(const std::string& sLock_File) {
    QLockFile lock(QString::fromStdString(sLock_File));
    qint64 lProcess = 0;
    QString sHost, sProgram;
    return lock.getLockInfo(&lProcess, &sHost, &sProgram) ? lProcess : 0;
}

ino_t mInode(const std::string& sPath) {
    struct stat st {};
    return ::lstat(sPath.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The looks at what stands at the lock file's place, counted.
int giLock_Looks = 0;

int mCounted_Look(int fdFolder, const char* sName, struct stat* st, int iFlags) {
    if (std::string(sName) == kLock_File_Name)
        ++giLock_Looks;
    return ::fstatat(fdFolder, sName, st, iFlags);
}

// Who holds the folder once this program's lock file was removed.
enum class Holder { NoOne, AnotherProgram };

struct HolderCase {
    const char* sName;
    Holder holder;
};

void PrintTo(const HolderCase& c, std::ostream* os) {
    *os << c.sName;
}

class ReadWhileLockLost : public test::ShellTest, public ::testing::WithParamInterface<HolderCase> {
protected:
    void TearDown() override {
        gSet_Lock_Place_Stat(nullptr);
        if (other.state() != QProcess::NotRunning) {
            other.closeWriteChannel();
            other.waitForFinished(kPatience_ms);
        }
        ShellTest::TearDown();
        gInitialize_Global_Variables();
    }
    // The program's start on the folder, in a process of its own, up to its "STARTED" line.
    bool mbStart_Other() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TYFOLDER", QString::fromStdString(gsFolder()));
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

    QProcess other;
    QString sOther_Output;
};

// This program's lock file removed while it runs, and another program holding the folder now or
// no one: the settings, a colour file and a stored session are read as ever, and the reads
// neither look at the lock file's place nor take the lock back, nor say a word of it (that is the
// next write's, which finds how things stand). The lock file stays as it is: gone, or the other
// program's.
TEST_P(ReadWhileLockLost, TheReadsGoOnAndLeaveTheLockAlone) {
    const HolderCase& c = GetParam();
    const std::string sData_Folder = gsFolder() + "/" + kData_Folder_Name;
    const std::string sLock = sData_Folder + "/" + kLock_File_Name;
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    ASSERT_EQ(mNamed(sLock), ::getpid());
    ASSERT_TRUE(fs::remove(sLock));
    qint64 lOther = 0;
    if (c.holder == Holder::AnotherProgram) {
        ASSERT_TRUE(mbStart_Other()) << sOther_Output.toStdString();
        lOther = other.processId();
        ASSERT_EQ(mNamed(sLock), lOther);
    }
    const ino_t lock_inode = mInode(sLock);
    for (const Reader& r : kReaders)
        gWrite_File(sData_Folder + "/" + r.sFile, r.fText());
    boxes.clear();
    fake.clear();
    giLock_Looks = 0;
    gSet_Lock_Place_Stat(mCounted_Look);

    for (const Reader& r : kReaders) {
        r.fBefore();
        EXPECT_TRUE(r.fRead()) << r.sName << " not read";
    }
    QCoreApplication::processEvents();
    gSet_Lock_Place_Stat(nullptr);
    EXPECT_EQ(giLock_Looks, 0) << "a read looked at the lock file's place";
    EXPECT_TRUE(boxes.empty()) << boxes[0].sTitle.toStdString() << "|" << boxes[0].sText.toStdString();
    EXPECT_TRUE(fake.errors.empty()) << fake.errors[0];
    if (c.holder == Holder::AnotherProgram) {
        EXPECT_EQ(mNamed(sLock), lOther);
        EXPECT_EQ(mInode(sLock), lock_inode);
    } else {
        EXPECT_FALSE(fs::exists(fs::symlink_status(sLock))) << "the lock was taken back by a read";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadWhileLockLost,
    ::testing::Values(HolderCase{"NoOneHoldsTheFolder", Holder::NoOne},
                      HolderCase{"AnotherProgramHoldsTheFolder", Holder::AnotherProgram}),
    [](const ::testing::TestParamInfo<HolderCase>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty
