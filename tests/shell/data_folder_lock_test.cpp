// One program per data folder, with the program's start run in separate processes: a second
// program on a folder in use is refused with a message naming the folder and the process that
// holds it; a folder whose program was killed, or has ended, or another folder, starts.
#include "shell/data_folder_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "shell/station_settings.h"

namespace ty {

namespace {

// A start that hangs fails the test instead of the run; no assertion is on a time.
const int kPatience_ms = 120000;

struct Started {
    std::unique_ptr<QProcess> process;
    QString sOutput;
};

// The program's start on the folder TYFOLDER names, up to its "STARTED" or "REFUSED" line.
Started mStart(const QString& sTYFOLDER) {
    Started s;
    s.process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TYFOLDER", sTYFOLDER);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    s.process->setProcessEnvironment(env);
    s.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    s.process->start(TY_START_UP_STATION, {});
    s.process->waitForStarted(kPatience_ms);
    while (!s.sOutput.contains("STARTED\n") && !s.sOutput.contains("REFUSED\n") &&
           !s.sOutput.contains("NO SPLASH\n")) {
        if (!s.process->waitForReadyRead(kPatience_ms))
            break;
        s.sOutput += QString::fromLocal8Bit(s.process->readAllStandardOutput());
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

enum class FirstProgram { Running, RunningForAnHour, Killed, Ended };
enum class SecondFolder { Same, SameNamedWithAxTY, Other };

struct Case {
    const char* sName;
    FirstProgram first;
    SecondFolder second;
    bool bRefused;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.sName;
}

class DataFolderLock : public ::testing::TestWithParam<Case> {
protected:
    QTemporaryDir root;
    QTemporaryDir other;
};

TEST_P(DataFolderLock, SecondProgram) {
    const Case& c = GetParam();
    ASSERT_TRUE(root.isValid() && other.isValid());
    const QString sData_Folder = root.path() + "/" + kData_Folder_Name;

    Started first = mStart(root.path());
    ASSERT_TRUE(first.sOutput.endsWith("STARTED\n")) << first.sOutput.toStdString();
    const qint64 lFirst = first.process->processId();
    ASSERT_EQ(mHolder(sData_Folder), lFirst);

    switch (c.first) {
    case FirstProgram::Running:
        break;
    case FirstProgram::RunningForAnHour: {
        QFile lock_file(sData_Folder + "/" + kLock_File_Name);
        ASSERT_TRUE(lock_file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(lock_file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                          QFileDevice::FileModificationTime));
        break;
    }
    case FirstProgram::Killed:
        first.process->kill(); // SIGKILL: nothing of the program runs after it
        ASSERT_TRUE(first.process->waitForFinished(kPatience_ms));
        // The lock file is left behind, naming a process that is gone.
        ASSERT_EQ(mHolder(sData_Folder), lFirst);
        break;
    case FirstProgram::Ended:
        first.process->closeWriteChannel();
        ASSERT_TRUE(first.process->waitForFinished(kPatience_ms));
        EXPECT_EQ(first.process->exitCode(), 0);
        EXPECT_FALSE(QFile::exists(sData_Folder + "/" + kLock_File_Name));
        break;
    }

    QString sSecond_TYFOLDER = root.path();
    if (c.second == SecondFolder::SameNamedWithAxTY)
        sSecond_TYFOLDER = sData_Folder;
    else if (c.second == SecondFolder::Other)
        sSecond_TYFOLDER = other.path();
    Started second = mStart(sSecond_TYFOLDER);
    const std::string sOutput = second.sOutput.toStdString();

    if (c.bRefused) {
        ASSERT_TRUE(second.process->waitForFinished(kPatience_ms));
        EXPECT_EQ(second.process->exitCode(), 1) << sOutput;
        EXPECT_TRUE(second.sOutput.endsWith("REFUSED\n")) << sOutput;
        const QStringList boxes = second.sOutput.split('\n').filter(QRegularExpression("^BOX "));
        ASSERT_EQ(boxes.size(), 1) << sOutput;
        const QString sBox = boxes[0];
        EXPECT_TRUE(sBox.startsWith("BOX Data Folder in Use|")) << sOutput;
        EXPECT_TRUE(sBox.contains("The data folder " + sData_Folder + " is in use")) << sOutput;
        EXPECT_TRUE(sBox.contains(QString("process %1 (start_up_station) on this computer").arg(lFirst)))
            << sOutput;
        EXPECT_TRUE(sBox.contains("TYFOLDER")) << sOutput;
        // The first program keeps the folder.
        EXPECT_EQ(mHolder(sData_Folder), lFirst);
        EXPECT_EQ(first.process->state(), QProcess::Running);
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
        if (s->process->state() != QProcess::NotRunning) {
            s->process->closeWriteChannel();
            s->process->waitForFinished(kPatience_ms);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DataFolderLock,
    ::testing::Values(
        Case{"FolderInUse", FirstProgram::Running, SecondFolder::Same, true},
        Case{"FolderInUseNamedWithItsAxTY", FirstProgram::Running, SecondFolder::SameNamedWithAxTY, true},
        Case{"LockAnHourOldOfARunningProgram", FirstProgram::RunningForAnHour, SecondFolder::Same, true},
        Case{"FirstKilledWithSIGKILL", FirstProgram::Killed, SecondFolder::Same, false},
        Case{"FirstEnded", FirstProgram::Ended, SecondFolder::Same, false},
        Case{"AnotherFolder", FirstProgram::Running, SecondFolder::Other, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.sName); });

} // namespace

} // namespace ty
