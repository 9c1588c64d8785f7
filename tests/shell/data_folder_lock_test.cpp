// One program per data folder, with the program's start run in separate processes: a second
// program on a folder whose lock a running program holds is refused with a message naming the
// folder and what holds it; a folder whose program was killed, or has ended, or another folder,
// starts, and so does one whose lock no program holds though it names a running program. A lock
// file that names no process (empty, junk) is taken over once it is older than a start needs to
// write it, one that cannot be (a folder) or cannot be judged (another computer's, told by its
// machine identity) is refused with what to do, and a folder where no lock can be made
// (read-only, full) is refused at once. A folder TYFOLDER names that cannot be used is named in
// a box at start, and the program runs on the next folder of the search.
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
// by the wrapper command when one is given (the program as its last argument), with
// while_starting called again and again until that line, and with the environment variables of
// env_changes set (or, given an empty value, unset).
Started mStart(const QString& sTYFOLDER, const QStringList& wrapper = {},
               const std::function<void()>& while_starting = {},
               const std::vector<std::pair<QString, QString>>& env_changes = {}) {
    Started s;
    s.process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TYFOLDER", sTYFOLDER);
    for (const auto& [sName, sValue] : env_changes) {
        if (sValue.isEmpty())
            env.remove(sName);
        else
            env.insert(sName, sValue);
    }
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

// A lock file's lines as QLockFile writes them: process, program, host name, machine id, boot id.
QByteArray mLock_Lines(qint64 lProcess, const QString& sHost, const QByteArray& sMachine) {
    return QByteArray::number(lProcess) + "\nstart_up_station\n" + sHost.toUtf8() + "\n" + sMachine + "\n" +
           QSysInfo::bootUniqueId() + "\n";
}

// A machine identity that is not this computer's.
QByteArray msOther_Machine() {
    const QByteArray sOther = "0123456789abcdef0123456789abcdef";
    return sOther == QSysInfo::machineUniqueId() ? QByteArray("fedcba9876543210fedcba9876543210") : sOther;
}

// The number of a process that has ended.
qint64 mGone_Process() {
    QProcess gone;
    gone.start("true", {});
    if (!gone.waitForStarted(kPatience_ms))
        return 0;
    const qint64 lProcess = gone.processId();
    gone.waitForFinished(kPatience_ms);
    return lProcess;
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
    LockOfAnotherComputerOfTheSameName,
    LockNamingAProgramOfAnotherFolder,
    HeldLockNamingAGoneProcess,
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
    // Texts of the box, with {folder}, {lock}, {first} (the first program's process), {test}
    // (this test's process), {gone} (a process that has ended) and {host} (this computer's
    // name) filled in.
    std::vector<const char*> texts;
    // Texts the box must not have: what is not known.
    std::vector<const char*> untrue = {};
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
        c.before == Before::ProgramEnded || c.before == Before::HeldLockNamingAGoneProcess;
    const qint64 lGone = mGone_Process();
    ASSERT_GT(lGone, 0);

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
    case Before::LockOfAnotherComputer:
        // A lock as QLockFile writes it on another computer, naming a process that runs here.
        ASSERT_TRUE(mbWrite(
            sLock_File, mLock_Lines(QCoreApplication::applicationPid(), kOther_Computer, msOther_Machine())));
        ASSERT_TRUE(mbAn_Hour_Old(sLock_File));
        break;
    case Before::LockOfAnotherComputerOfTheSameName:
        // Another computer given this one's name, its program's number gone here.
        ASSERT_TRUE(mbWrite(sLock_File, mLock_Lines(lGone, QSysInfo::machineHostName(), msOther_Machine())));
        ASSERT_TRUE(mbAn_Hour_Old(sLock_File));
        break;
    case Before::LockNamingAProgramOfAnotherFolder:
        // A crashed program's lock naming the number another program, of the same name and on
        // another folder, runs under now; that program holds its own lock, not this one.
        first = mStart(other.path());
        ASSERT_TRUE(first.sOutput.endsWith("STARTED\n")) << first.sOutput.toStdString();
        lFirst = first.process->processId();
        ASSERT_TRUE(mbWrite(sLock_File,
                            mLock_Lines(lFirst, QSysInfo::machineHostName(), QSysInfo::machineUniqueId())));
        ASSERT_TRUE(mbAn_Hour_Old(sLock_File));
        break;
    case Before::HeldLockNamingAGoneProcess:
        // The running first program still holds its lock file, which now names a process that
        // has ended.
        ASSERT_TRUE(mbWrite(sLock_File,
                            mLock_Lines(lGone, QSysInfo::machineHostName(), QSysInfo::machineUniqueId())));
        break;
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
        const auto filled = [&](const char* sText) {
            return QString(sText)
                .replace("{folder}", sData_Folder)
                .replace("{lock}", sLock_File)
                .replace("{first}", QString::number(lFirst))
                .replace("{test}", QString::number(QCoreApplication::applicationPid()))
                .replace("{gone}", QString::number(lGone))
                .replace("{host}", QSysInfo::machineHostName());
        };
        for (const char* sText : c.texts)
            EXPECT_TRUE(sBox.contains(filled(sText))) << filled(sText).toStdString() << "\n" << sOutput;
        for (const char* sText : c.untrue)
            EXPECT_FALSE(sBox.contains(filled(sText))) << filled(sText).toStdString() << "\n" << sOutput;
        // What holds the folder, or stands in the way, is left as it was.
        EXPECT_EQ(mLock_Place(sLock_File), before_second);
        if (bFirst_Program && c.before != Before::HeldLockNamingAGoneProcess) {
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
        if (c.before == Before::LockNamingAProgramOfAnotherFolder) {
            // The program the stale lock named runs on, holding its own folder.
            EXPECT_EQ(first.process->state(), QProcess::Running);
            EXPECT_EQ(mHolder(other.path() + "/" + kData_Folder_Name), lFirst);
        }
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
             {"The data folder {folder} may be in use by a Tally Master program on another computer",
              "process {test} (start_up_station) on the computer tally-other-pc",
              "cannot be judged from this computer",
              "Only when no Tally Master program on tally-other-pc runs on this folder any more, remove the "
              "file {lock}"},
             {"(start_up_station) on this computer", "end it"}},
        Case{"LockOfAnotherComputerOfTheSameName",
             Before::LockOfAnotherComputerOfTheSameName,
             SecondFolder::Same,
             "Data Folder in Use",
             {"The data folder {folder} may be in use by a Tally Master program on another computer",
              "process {gone} (start_up_station) on another computer that is also named {host}",
              "cannot be judged from this computer",
              "Only when no Tally Master program on that computer runs on this folder any more, remove the "
              "file {lock}"},
             {"no longer runs", "cannot be removed", "end it"}},
        Case{"LockNamingAProgramOfAnotherFolder",
             Before::LockNamingAProgramOfAnotherFolder,
             SecondFolder::Same,
             nullptr,
             {}},
        Case{"HeldLockNamingAGoneProcess",
             Before::HeldLockNamingAGoneProcess,
             SecondFolder::Same,
             "Data Folder in Use",
             {"The data folder {folder} is in use",
              "a program on this computer that holds its lock file {lock}",
              "the process {gone} (start_up_station) that the file names no longer runs", "end it"},
             {"cannot be removed"}},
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

enum class Unusable { ReadOnly, NoFreeInodes };

struct PassedOverCase {
    const char* sName;
    Unusable unusable;
    // Why the box says the folder was passed over.
    const char* sWhy;
};

void PrintTo(const PassedOverCase& c, std::ostream* os) {
    *os << c.sName;
}

class TyfolderPassedOver : public ::testing::TestWithParam<PassedOverCase> {
protected:
    QTemporaryDir root;
    QTemporaryDir next;
};

TEST_P(TyfolderPassedOver, IsToldAndTheNextFolderIsUsed) {
    const PassedOverCase& c = GetParam();
    ASSERT_TRUE(root.isValid() && next.isValid());
    // The folder TYFOLDER names is made unusable for the program alone: its mount namespace ends
    // with it.
    const QString sTYFOLDER = root.path() + "/competition";
    ASSERT_TRUE(QDir().mkpath(sTYFOLDER));
    const char* sMount =
        c.unusable == Unusable::ReadOnly
            ? "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" || exit 3; "
            : "mount -t tmpfs -o size=1m,nr_inodes=16 tmpfs \"$1\" || exit 3; i=0; "
              "while touch \"$1/f$i\" 2>/dev/null; do i=$((i+1)); done; ";
    const QStringList wrapper = {
        "unshare", "--mount", "--propagation", "private", "sh", "-c", QString(sMount) + "exec \"$2\"",
        "sh",      sTYFOLDER};
    // The search's next folder is the temporary folder: no profile folder is found before it.
    Started s = mStart(sTYFOLDER, wrapper, {},
                       {{"HOME", root.path() + "/no-home"},
                        {"USERPROFILE", {}},
                        {"TEMP", {}},
                        {"TMPDIR", next.path()},
                        {"TMP", {}}});
    const std::string sOutput = s.sOutput.toStdString();
    ASSERT_TRUE(s.sOutput.endsWith("STARTED\n")) << sOutput;

    const QString sNext_Data_Folder = next.path() + "/" + kData_Folder_Name;
    const QStringList boxes = s.sOutput.split('\n').filter(QRegularExpression("^BOX "));
    ASSERT_EQ(boxes.size(), 1) << sOutput;
    const QString sBox = boxes[0];
    EXPECT_TRUE(sBox.startsWith("BOX TYFOLDER Not Used|")) << sOutput;
    for (const QString& sText :
         {"The folder " + sTYFOLDER + " that TYFOLDER names cannot be used: " + c.sWhy + ".",
          "The program uses the data folder " + sNext_Data_Folder + " instead"})
        EXPECT_TRUE(sBox.contains(sText)) << sText.toStdString() << "\n" << sOutput;
    EXPECT_EQ(mHolder(sNext_Data_Folder), s.process->processId());
    s.process->closeWriteChannel();
    EXPECT_TRUE(s.process->waitForFinished(kPatience_ms));
    EXPECT_EQ(s.process->exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TyfolderPassedOver,
    ::testing::Values(PassedOverCase{"ReadOnlyBindMount", Unusable::ReadOnly,
                                     "it is on a read-only file system (Read-only file system)"},
                      PassedOverCase{
                          "NoFreeInodes", Unusable::NoFreeInodes,
                          "its disk has no free space or no free inodes (No space left on device)"}),
    [](const ::testing::TestParamInfo<PassedOverCase>& info) { return std::string(info.param.sName); });

} // namespace

} // namespace ty
