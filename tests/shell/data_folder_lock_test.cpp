// One program per data folder, with the program's start run in separate processes: a second
// program on a folder in use is refused with a message naming the folder and the process that
// holds it; a folder whose program was killed, or has ended, or another folder, starts. A lock
// file no program holds (empty, junk) is taken over once it is older than a start needs to
// write it, one that cannot be (a folder) or cannot be judged (another computer's) is refused
// with what to do, and a folder where no lock can be made (read-only, full) is refused at once.
#include "shell/data_folder_lock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "shell/station_settings.h"

namespace ty {

namespace {

// A start that hangs fails the test instead of the run; no assertion is on a time.
const int kPatience_ms = 120000;

struct Started {
    std::unique_ptr<QProcess> process;
    QString sOutput;
};

// The program's start on the folder TYFOLDER names, up to its "STARTED" or "REFUSED" line; run
// by the wrapper command when one is given (the program as its last argument), and with
// while_starting called again and again until that line.
Started mStart(const QString& sTYFOLDER, const QStringList& wrapper = {},
               const std::function<void()>& while_starting = {}) {
    Started s;
    s.process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TYFOLDER", sTYFOLDER);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    s.process->setProcessEnvironment(env);
    s.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (wrapper.isEmpty())
        s.process->start(TY_START_UP_STATION, {});
    else
        s.process->start(wrapper[0], wrapper.mid(1) << TY_START_UP_STATION);
    s.process->waitForStarted(kPatience_ms);
    const QDeadlineTimer patience(kPatience_ms);
    while (!s.sOutput.contains("STARTED\n") && !s.sOutput.contains("REFUSED\n") &&
           !s.sOutput.contains("NO SPLASH\n") && !patience.hasExpired()) {
        if (while_starting)
            while_starting();
        const bool bRead = s.process->waitForReadyRead(while_starting ? 20 : kPatience_ms);
        s.sOutput += QString::fromLocal8Bit(s.process->readAllStandardOutput());
        if (!bRead && (!while_starting || s.process->state() == QProcess::NotRunning))
            break;
    }
    return s;
}

// The process that holds the folder's lock, as the lock file says (0: none).
qint64 mHolder(const QString& sData_Folder) {
    QLockFile lock(sData_Folder + "/" + kLock_File_Name);
    qint64 lProcess = 0;
    QString sHost, sProgram;
    return lock.getLockInfo(&lProcess, &sHost, &sProgram) ? lProcess : 0;
}

// What is at the lock file's place: nothing, a folder, or a file and its bytes.
std::string mLock_Place(const QString& sLock_File) {
    const QFileInfo info(sLock_File);
    if (!info.exists())
        return "(nothing)";
    if (info.isDir())
        return "(a folder)";
    QFile file(sLock_File);
    return file.open(QIODevice::ReadOnly) ? "(a file) " + file.readAll().toStdString() : "(a file not read)";
}

// Makes a file or folder made just now an hour old.
bool mbAn_Hour_Old(const QString& sPath) {
    std::error_code ec;
    const std::filesystem::path p = sPath.toStdString();
    std::filesystem::last_write_time(p, std::filesystem::last_write_time(p, ec) - std::chrono::hours(1), ec);
    return !ec;
}

bool mbWrite(const QString& sPath, const QByteArray& bytes) {
    QFile file(sPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

enum class Before {
    ProgramRunning,
    ProgramRunningForAnHour,
    ProgramKilled,
    ProgramKilledFolderReadOnly,
    ProgramEnded,
    EmptyLockAnHourOld,
    EmptyLockJustMade,
    JunkLockAnHourOld,
    LockIsAFolder,
    LockOfAnotherComputer,
    FolderReadOnly,
    FolderFull,
};
enum class SecondFolder { Same, SameNamedWithAxTY, Other };

struct Case {
    const char* sName;
    Before before;
    SecondFolder second;
    // The box's title when the second program is refused; nullptr when it starts.
    const char* sRefused_Title;
    // Texts of the box, with {folder}, {lock}, {first} (the first program's process) and {test}
    // (this test's process) filled in.
    std::vector<const char*> texts;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.sName;
}

const char* const kOther_Computer = "tally-other-pc";

class DataFolderLock : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override {
        if (!sImmutable.isEmpty())
            QProcess::execute("chattr", {"-i", sImmutable});
    }
    QTemporaryDir root;
    QTemporaryDir other;
    QString sImmutable;
};

TEST_P(DataFolderLock, SecondProgram) {
    const Case& c = GetParam();
    ASSERT_TRUE(root.isValid() && other.isValid());
    const QString sData_Folder = root.path() + "/" + kData_Folder_Name;
    const QString sLock_File = sData_Folder + "/" + kLock_File_Name;
    const bool bFirst_Program =
        c.before == Before::ProgramRunning || c.before == Before::ProgramRunningForAnHour ||
        c.before == Before::ProgramKilled || c.before == Before::ProgramKilledFolderReadOnly ||
        c.before == Before::ProgramEnded;

    Started first;
    qint64 lFirst = 0;
    if (bFirst_Program) {
        first = mStart(root.path());
        ASSERT_TRUE(first.sOutput.endsWith("STARTED\n")) << first.sOutput.toStdString();
        lFirst = first.process->processId();
        ASSERT_EQ(mHolder(sData_Folder), lFirst);
    } else {
        ASSERT_TRUE(QDir().mkpath(sData_Folder));
    }

    std::function<void()> while_starting;
    QStringList wrapper;
    switch (c.before) {
    case Before::ProgramRunning:
        break;
    case Before::ProgramRunningForAnHour:
        ASSERT_TRUE(mbAn_Hour_Old(sLock_File));
        break;
    case Before::ProgramKilled:
    case Before::ProgramKilledFolderReadOnly:
        first.process->kill(); // SIGKILL: nothing of the program runs after it
        ASSERT_TRUE(first.process->waitForFinished(kPatience_ms));
        // The lock file is left behind, naming a process that is gone.
        ASSERT_EQ(mHolder(sData_Folder), lFirst);
        if (c.before == Before::ProgramKilledFolderReadOnly) {
            // As a disk remounted read-only after an error leaves it.
            ASSERT_EQ(QProcess::execute("chattr", {"+i", sData_Folder}), 0);
            sImmutable = sData_Folder;
        }
        break;
    case Before::ProgramEnded:
        first.process->closeWriteChannel();
        ASSERT_TRUE(first.process->waitForFinished(kPatience_ms));
        EXPECT_EQ(first.process->exitCode(), 0);
        EXPECT_FALSE(QFile::exists(sLock_File));
        break;
    case Before::EmptyLockAnHourOld:
        // What a power cut soon after a start can leave.
        ASSERT_TRUE(mbWrite(sLock_File, {}));
        ASSERT_TRUE(mbAn_Hour_Old(sLock_File));
        break;
    case Before::EmptyLockJustMade:
        // As a program that has just made its lock and not yet written it; kept fresh until the
        // second program has decided, however slowly it starts.
        ASSERT_TRUE(mbWrite(sLock_File, {}));
        while_starting = [sLock_File] {
            QFile file(sLock_File);
            if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
                file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
        };
        break;
    case Before::JunkLockAnHourOld:
        ASSERT_TRUE(mbWrite(sLock_File, QByteArray("\xff\xfe\x01junk\x00\x7f", 10).repeated(30)));
        ASSERT_TRUE(mbAn_Hour_Old(sLock_File));
        break;
    case Before::LockIsAFolder:
        ASSERT_TRUE(QDir().mkpath(sLock_File));
        ASSERT_TRUE(mbAn_Hour_Old(sLock_File));
        break;
    case Before::LockOfAnotherComputer: {
        // A lock as QLockFile writes it on another computer, naming a process that runs here.
        QByteArray sOther_Id = "0123456789abcdef0123456789abcdef";
        if (sOther_Id == QSysInfo::machineUniqueId())
            sOther_Id = "fedcba9876543210fedcba9876543210";
        ASSERT_TRUE(mbWrite(sLock_File, QByteArray::number(QCoreApplication::applicationPid()) +
                                            "\nstart_up_station\n" + kOther_Computer + "\n" + sOther_Id +
                                            "\n" + QSysInfo::bootUniqueId() + "\n"));
        ASSERT_TRUE(mbAn_Hour_Old(sLock_File));
        break;
    }
    case Before::FolderReadOnly:
        ASSERT_EQ(QProcess::execute("chattr", {"+i", sData_Folder}), 0);
        sImmutable = sData_Folder;
        ASSERT_FALSE(mbWrite(sData_Folder + "/probe.txt", "x")) << "the folder is writable";
        break;
    case Before::FolderFull:
        // A small file system of its own on the data folder, filled, seen by the second program
        // alone: its mount namespace ends with it.
        wrapper = {"unshare",
                   "--mount",
                   "--propagation",
                   "private",
                   "sh",
                   "-c",
                   "mount -t tmpfs -o size=256k tmpfs \"$1\" || exit 3; "
                   "head -c 1048576 /dev/zero > \"$1/filler\" 2>/dev/null; exec \"$2\"",
                   "sh",
                   sData_Folder};
        break;
    }
    const std::string before_second = mLock_Place(sLock_File);

    QString sSecond_TYFOLDER = root.path();
    if (c.second == SecondFolder::SameNamedWithAxTY)
        sSecond_TYFOLDER = sData_Folder;
    else if (c.second == SecondFolder::Other)
        sSecond_TYFOLDER = other.path();
    Started second = mStart(sSecond_TYFOLDER, wrapper, while_starting);
    const std::string sOutput = second.sOutput.toStdString();

    if (c.sRefused_Title) {
        ASSERT_TRUE(second.sOutput.endsWith("REFUSED\n")) << sOutput;
        ASSERT_TRUE(second.process->waitForFinished(kPatience_ms));
        EXPECT_EQ(second.process->exitCode(), 1) << sOutput;
        const QStringList boxes = second.sOutput.split('\n').filter(QRegularExpression("^BOX "));
        ASSERT_EQ(boxes.size(), 1) << sOutput;
        const QString sBox = boxes[0];
        EXPECT_TRUE(sBox.startsWith(QString("BOX ") + c.sRefused_Title + "|")) << sOutput;
        for (const char* sText : c.texts) {
            const QString sExpected =
                QString(sText)
                    .replace("{folder}", sData_Folder)
                    .replace("{lock}", sLock_File)
                    .replace("{first}", QString::number(lFirst))
                    .replace("{test}", QString::number(QCoreApplication::applicationPid()));
            EXPECT_TRUE(sBox.contains(sExpected)) << sExpected.toStdString() << "\n" << sOutput;
        }
        // What holds the folder, or stands in the way, is left as it was.
        EXPECT_EQ(mLock_Place(sLock_File), before_second);
        if (bFirst_Program) {
            EXPECT_EQ(mHolder(sData_Folder), lFirst);
        }
        if (bFirst_Program && c.before != Before::ProgramKilledFolderReadOnly) {
            EXPECT_EQ(first.process->state(), QProcess::Running);
        }
    } else {
        EXPECT_TRUE(second.sOutput.endsWith("STARTED\n")) << sOutput;
        EXPECT_FALSE(second.sOutput.contains("BOX ")) << sOutput;
        const QString sSecond_Data_Folder =
            c.second == SecondFolder::Other ? other.path() + "/" + kData_Folder_Name : sData_Folder;
        EXPECT_EQ(mHolder(sSecond_Data_Folder), second.process->processId());
        second.process->closeWriteChannel();
        EXPECT_TRUE(second.process->waitForFinished(kPatience_ms));
        EXPECT_EQ(second.process->exitCode(), 0);
    }
    for (Started* s : {&first, &second}) {
        if (s->process && s->process->state() != QProcess::NotRunning) {
            s->process->closeWriteChannel();
            s->process->waitForFinished(kPatience_ms);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DataFolderLock,
    ::testing::Values(
        Case{"FolderInUse",
             Before::ProgramRunning,
             SecondFolder::Same,
             "Data Folder in Use",
             {"The data folder {folder} is in use", "process {first} (start_up_station) on this computer",
              "TYFOLDER"}},
        Case{"FolderInUseNamedWithItsAxTY",
             Before::ProgramRunning,
             SecondFolder::SameNamedWithAxTY,
             "Data Folder in Use",
             {"The data folder {folder} is in use", "process {first} (start_up_station) on this computer",
              "TYFOLDER"}},
        Case{"LockAnHourOldOfARunningProgram",
             Before::ProgramRunningForAnHour,
             SecondFolder::Same,
             "Data Folder in Use",
             {"The data folder {folder} is in use", "process {first} (start_up_station) on this computer",
              "TYFOLDER"}},
        Case{"FirstKilledWithSIGKILL", Before::ProgramKilled, SecondFolder::Same, nullptr, {}},
        Case{"FirstKilledInAFolderNowReadOnly",
             Before::ProgramKilledFolderReadOnly,
             SecondFolder::Same,
             "Data Folder Cannot Be Written",
             {"The data folder {folder} cannot be written: it is read-only", "so this one does not start"}},
        Case{"FirstEnded", Before::ProgramEnded, SecondFolder::Same, nullptr, {}},
        Case{"AnotherFolder", Before::ProgramRunning, SecondFolder::Other, nullptr, {}},
        Case{"EmptyLockAnHourOld", Before::EmptyLockAnHourOld, SecondFolder::Same, nullptr, {}},
        Case{"EmptyLockJustMade",
             Before::EmptyLockJustMade,
             SecondFolder::Same,
             "Data Folder in Use",
             {"The data folder {folder} is in use", "one is just starting on it",
              "its lock file {lock} is not written yet", "start this one again in a few seconds"}},
        Case{"JunkLockAnHourOld", Before::JunkLockAnHourOld, SecondFolder::Same, nullptr, {}},
        Case{"LockIsAFolder",
             Before::LockIsAFolder,
             SecondFolder::Same,
             "Data Folder Locked",
             {"its lock file {lock} is a folder",
              "When no Tally Master program runs on this data folder, remove {lock}"}},
        Case{"LockOfAnotherComputer",
             Before::LockOfAnotherComputer,
             SecondFolder::Same,
             "Data Folder in Use",
             {"The data folder {folder} is in use",
              "process {test} (start_up_station) on the computer tally-other-pc",
              "cannot be judged from this computer",
              "Only when no Tally Master program on tally-other-pc runs on this folder any more, remove the "
              "file {lock}"}},
        Case{"FolderReadOnly",
             Before::FolderReadOnly,
             SecondFolder::Same,
             "Data Folder Cannot Be Written",
             {"The data folder {folder} cannot be written: it is read-only", "so this one does not start"}},
        Case{"FolderFull",
             Before::FolderFull,
             SecondFolder::Same,
             "Data Folder Cannot Be Written",
             {"The data folder {folder} cannot be written: the disk that holds it is full",
              "so this one does not start"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.sName); });

} // namespace

} // namespace ty
