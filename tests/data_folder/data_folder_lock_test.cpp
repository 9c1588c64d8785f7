// One program per data folder, with the program's start run in separate processes: a second
// program on a folder whose lock a running program holds is refused with a message naming the
// folder and what holds it; a folder whose program was killed, or has ended, or another folder,
// starts, and so does one whose lock no program holds though it names a running program. A lock
// file that names no process (empty, junk) is taken over once it is older than a start needs to
// write it, one that cannot be (a folder) or cannot be judged (another computer's, told by its
// machine identity, or one this user cannot read) is refused with what to do, a folder where no
// lock can be made (full) is refused at once, and a read-only one is passed over by the search
// (refused here, where no other folder can be used). A folder TYFOLDER names that cannot be used
// is named in a box at start, and the program runs on the next folder of the search.
#include "data_folder/data_folder_lock.h"
#include "data_folder/lock_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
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
#include <sys/stat.h>
#include <unistd.h>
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

// What is at the lock file's place: nothing, a folder, a FIFO, a link, or a file and its bytes.
std::string mLock_Place(const QString& sLock_File) {
    struct stat st {};
    if (::lstat(QFile::encodeName(sLock_File).constData(), &st) != 0)
        return "(nothing)";
    if (S_ISDIR(st.st_mode))
        return "(a folder)";
    if (S_ISFIFO(st.st_mode))
        return "(a FIFO)";
    if (S_ISLNK(st.st_mode))
        return "(a link to " + QFile::symLinkTarget(sLock_File).toStdString() + ")";
    QFile file(sLock_File);
    return file.open(QIODevice::ReadOnly) ? "(a file) " + file.readAll().toStdString() : "(a file not read)";
}

// The names in a folder, of whatever kind, hidden ones too.
QStringList mEntries(const QString& sFolder) {
    return QDir(sFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
}

QByteArray mBytes(const QString& sPath) {
    QFile file(sPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not read)");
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
    ProgramKilledLockImmutable,
    ProgramKilledRemovalLockIsAFIFO,
    ProgramKilledRemovalLockOfAnotherComputer,
    ProgramEnded,
    EmptyLockAnHourOld,
    EmptyLockJustMade,
    EmptyLockSecondsOld,
    JunkLockAnHourOld,
    LockIsAFolder,
    LockIsAFIFO,
    LockIsALinkToASessionFile,
    LockOfAnotherComputer,
    LockOfAnotherComputerOfTheSameName,
    LockNamingAProgramOfAnotherFolder,
    HeldLockNamingAGoneProcess,
    HeldLockNamingNoProcess,
    FolderReadOnly,
    FolderFull,
    LockOfAnotherUserUnreadable,
};
enum class SecondFolder { Same, SameNamedWithAxTY, Other };
// What stands at the place of the probe file the start writes to learn why a folder cannot be
// written, put there before the second program starts.
enum class ProbePlace { Nothing, FIFO, LinkToASessionFile, LinkOutside };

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
    ProbePlace probe = ProbePlace::Nothing;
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
        c.before == Before::ProgramKilledLockImmutable ||
        c.before == Before::ProgramKilledRemovalLockIsAFIFO ||
        c.before == Before::ProgramKilledRemovalLockOfAnotherComputer || c.before == Before::ProgramEnded ||
        c.before == Before::HeldLockNamingAGoneProcess || c.before == Before::HeldLockNamingNoProcess;
    const bool bFirst_Killed = c.before == Before::ProgramKilled ||
                               c.before == Before::ProgramKilledFolderReadOnly ||
                               c.before == Before::ProgramKilledLockImmutable ||
                               c.before == Before::ProgramKilledRemovalLockIsAFIFO ||
                               c.before == Before::ProgramKilledRemovalLockOfAnotherComputer;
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

    // A session file in the folder and a file outside it, which nothing at the probe's place or
    // the lock's may write through.
    const QString sSession_File = sData_Folder + "/SESS01A_D.txt";
    const QString sOutside_File = other.path() + "/outside.txt";
    const QByteArray session_bytes = "1\r\nsession\r\n";
    const QByteArray outside_bytes = "outside\r\n";
    ASSERT_TRUE(mbWrite(sSession_File, session_bytes) && mbWrite(sOutside_File, outside_bytes));
    const QString sProbe_File = sLock_File + ".probe";
    switch (c.probe) {
    case ProbePlace::Nothing:
        break;
    case ProbePlace::FIFO:
        ASSERT_EQ(::mkfifo(QFile::encodeName(sProbe_File).constData(), 0666), 0);
        break;
    case ProbePlace::LinkToASessionFile:
        ASSERT_TRUE(QFile::link(sSession_File, sProbe_File));
        break;
    case ProbePlace::LinkOutside:
        ASSERT_TRUE(QFile::link(sOutside_File, sProbe_File));
        break;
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
    case Before::ProgramKilledLockImmutable:
    case Before::ProgramKilledRemovalLockIsAFIFO:
    case Before::ProgramKilledRemovalLockOfAnotherComputer:
        first.process->kill(); // SIGKILL: nothing of the program runs after it
        ASSERT_TRUE(first.process->waitForFinished(kPatience_ms));
        // The lock file is left behind, naming a process that is gone.
        ASSERT_EQ(mHolder(sData_Folder), lFirst);
        if (c.before == Before::ProgramKilledFolderReadOnly) {
            // As a disk remounted read-only after an error leaves it.
            ASSERT_EQ(QProcess::execute("chattr", {"+i", sData_Folder}), 0);
            sImmutable = sData_Folder;
        } else if (c.before == Before::ProgramKilledLockImmutable) {
            // A lock no program holds that cannot be removed, in a folder that can be written.
            ASSERT_EQ(QProcess::execute("chattr", {"+i", sLock_File}), 0);
            sImmutable = sLock_File;
        } else if (c.before == Before::ProgramKilledRemovalLockIsAFIFO) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(sLock_File + ".rmlock").constData(), 0666), 0);
        } else if (c.before == Before::ProgramKilledRemovalLockOfAnotherComputer) {
            // Left by a program on another computer that shares the folder, which removed a stale
            // lock there and was cut off before it let go of this one.
            ASSERT_TRUE(mbWrite(sLock_File + ".rmlock", mLock_Lines(QCoreApplication::applicationPid(),
                                                                    kOther_Computer, msOther_Machine())));
            ASSERT_TRUE(mbAn_Hour_Old(sLock_File + ".rmlock"));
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
    case Before::EmptyLockSecondsOld:
        // Older than a start takes to write its lock, younger than the grace it is given; kept
        // so until the second program has decided.
        ASSERT_TRUE(mbWrite(sLock_File, {}));
        while_starting = [sLock_File] {
            QFile file(sLock_File);
            if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
                file.setFileTime(QDateTime::currentDateTime().addMSecs(-2500),
                                 QFileDevice::FileModificationTime);
        };
        while_starting();
        break;
    case Before::JunkLockAnHourOld:
        ASSERT_TRUE(mbWrite(sLock_File, QByteArray("\xff\xfe\x01junk\x00\x7f", 10).repeated(30)));
        ASSERT_TRUE(mbAn_Hour_Old(sLock_File));
        break;
    case Before::LockIsAFolder:
        ASSERT_TRUE(QDir().mkpath(sLock_File));
        ASSERT_TRUE(mbAn_Hour_Old(sLock_File));
        break;
    case Before::LockIsAFIFO:
        ASSERT_EQ(::mkfifo(QFile::encodeName(sLock_File).constData(), 0666), 0);
        break;
    case Before::LockIsALinkToASessionFile:
        ASSERT_TRUE(QFile::link(sSession_File, sLock_File));
        ASSERT_TRUE(mbAn_Hour_Old(sSession_File));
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
    case Before::HeldLockNamingNoProcess:
        // The running first program's lock file rewritten with a number no process can bear,
        // which asked whether it runs would ask about every process.
        ASSERT_TRUE(mbWrite(
            sLock_File, mLock_Lines(4294967295LL, QSysInfo::machineHostName(), QSysInfo::machineUniqueId())));
        ASSERT_TRUE(mbAn_Hour_Old(sLock_File));
        break;
    case Before::FolderReadOnly:
        ASSERT_EQ(QProcess::execute("chattr", {"+i", sData_Folder}), 0);
        sImmutable = sData_Folder;
        ASSERT_FALSE(mbWrite(sData_Folder + "/probe.txt", "x")) << "the folder is writable";
        break;
    case Before::LockOfAnotherUserUnreadable:
        // A live lock that another user's program wrote and this user may not read: whether it is
        // held cannot be told, so it is not taken over. The second program runs as an ordinary
        // user, since rights do not stop the super-user; the folders let that user in.
        ASSERT_TRUE(
            mbWrite(sLock_File, mLock_Lines(QCoreApplication::applicationPid(), QSysInfo::machineHostName(),
                                            QSysInfo::machineUniqueId())));
        ASSERT_TRUE(mbAn_Hour_Old(sLock_File));
        ASSERT_EQ(::chmod(QFile::encodeName(sLock_File).constData(), 0), 0);
        for (const QString& sFolder : {root.path(), sData_Folder})
            ASSERT_EQ(::chmod(QFile::encodeName(sFolder).constData(), 0777), 0);
        if (::geteuid() == 0)
            wrapper = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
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
    const QStringList entries_before = mEntries(sData_Folder);

    QString sSecond_TYFOLDER = root.path();
    if (c.second == SecondFolder::SameNamedWithAxTY)
        sSecond_TYFOLDER = sData_Folder;
    else if (c.second == SecondFolder::Other)
        sSecond_TYFOLDER = other.path();
    // A data folder that cannot be written is passed over by the search; no other folder it looks
    // in is usable here: the current folder is the one TYFOLDER names.
    std::vector<std::pair<QString, QString>> env_changes;
    const QString sCurrent = QDir::currentPath();
    if (c.before == Before::ProgramKilledFolderReadOnly || c.before == Before::FolderReadOnly) {
        env_changes = {{"HOME", root.path() + "/no-home"},
                       {"USERPROFILE", {}},
                       {"TEMP", {}},
                       {"TMPDIR", {}},
                       {"TMP", {}}};
        ASSERT_TRUE(QDir::setCurrent(root.path()));
    }
    Started second = mStart(sSecond_TYFOLDER, wrapper, while_starting, env_changes);
    QDir::setCurrent(sCurrent);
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
        // What holds the folder, or stands in the way, is left as it was, and nothing the start
        // made to learn why is left behind.
        EXPECT_EQ(mLock_Place(sLock_File), before_second);
        EXPECT_EQ(mEntries(sData_Folder).join(' ').toStdString(), entries_before.join(' ').toStdString());
        if (bFirst_Program && c.before != Before::HeldLockNamingAGoneProcess &&
            c.before != Before::HeldLockNamingNoProcess) {
            EXPECT_EQ(mHolder(sData_Folder), lFirst);
        }
        if (bFirst_Program && !bFirst_Killed) {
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
    // Nothing is written through a link or a pipe.
    EXPECT_EQ(mBytes(sSession_File), session_bytes);
    EXPECT_EQ(mBytes(sOutside_File), outside_bytes);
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
             {"No data folder can be used",
              "(TYFOLDER): its data folder {folder} cannot be written: this user may not write in it "
              "(Operation "
              "not permitted)",
              "so it does not start"}},
        Case{"FirstKilledItsLockUnremovable",
             Before::ProgramKilledLockImmutable,
             SecondFolder::Same,
             "Data Folder Locked",
             {"its lock file {lock} names process {first} (start_up_station), is held by no program, and "
              "cannot be removed",
              "When no Tally Master program runs on this data folder, remove {lock}"}},
        Case{"FirstKilledItsRemovalLockAFIFO",
             Before::ProgramKilledRemovalLockIsAFIFO,
             SecondFolder::Same,
             "Data Folder Locked",
             {"its lock file {lock}.rmlock is a named pipe (FIFO), not a file", "remove {lock}.rmlock"}},
        Case{"FirstKilledARemovalLockOfAnotherComputerLeft",
             Before::ProgramKilledRemovalLockOfAnotherComputer,
             SecondFolder::Same,
             "Data Folder Locked",
             {"its lock file {lock} is held by no program, but the file {lock}.rmlock beside it",
              "was left by process {test} (start_up_station) on the computer tally-other-pc",
              "Only when no Tally Master program on tally-other-pc runs on this folder any more, remove the "
              "file {lock}.rmlock and start this program again"},
             {"start this one again in a few seconds", "just starting"}},
        Case{"ProbePlaceAFIFOInAReadOnlyFolder",
             Before::ProgramKilledFolderReadOnly,
             SecondFolder::Same,
             "Data Folder Cannot Be Written",
             {"No data folder can be used",
              "(TYFOLDER): its data folder {folder} cannot be written: this user may not write in it "
              "(Operation "
              "not permitted)",
              "so it does not start"},
             {},
             ProbePlace::FIFO},
        Case{"ProbePlaceALinkToASessionFile",
             Before::ProgramKilledLockImmutable,
             SecondFolder::Same,
             "Data Folder Locked",
             {"its lock file {lock} names process {first} (start_up_station), is held by no program, and "
              "cannot be removed"},
             {"cannot be written"},
             ProbePlace::LinkToASessionFile},
        Case{"ProbePlaceALinkOutsideInAReadOnlyFolder",
             Before::FolderReadOnly,
             SecondFolder::Same,
             "Data Folder Cannot Be Written",
             {"No data folder can be used",
              "(TYFOLDER): its data folder {folder} cannot be written: this user may not write in it "
              "(Operation "
              "not permitted)",
              "so it does not start"},
             {},
             ProbePlace::LinkOutside},
        Case{"FirstEnded", Before::ProgramEnded, SecondFolder::Same, nullptr, {}},
        Case{"AnotherFolder", Before::ProgramRunning, SecondFolder::Other, nullptr, {}},
        Case{"EmptyLockAnHourOld", Before::EmptyLockAnHourOld, SecondFolder::Same, nullptr, {}},
        Case{"EmptyLockJustMade",
             Before::EmptyLockJustMade,
             SecondFolder::Same,
             "Data Folder in Use",
             {"The data folder {folder} is in use", "one is just starting on it",
              "its lock file {lock} is not written yet", "start this one again in a few seconds"}},
        Case{"EmptyLockSecondsOld",
             Before::EmptyLockSecondsOld,
             SecondFolder::Same,
             "Data Folder in Use",
             {"The data folder {folder} is in use", "one is just starting on it",
              "its lock file {lock} is not written yet"}},
        Case{"JunkLockAnHourOld", Before::JunkLockAnHourOld, SecondFolder::Same, nullptr, {}},
        Case{"LockIsAFolder",
             Before::LockIsAFolder,
             SecondFolder::Same,
             "Data Folder Locked",
             {"its lock file {lock} is a folder",
              "When no Tally Master program runs on this data folder, remove {lock}"}},
        Case{"LockIsAFIFO",
             Before::LockIsAFIFO,
             SecondFolder::Same,
             "Data Folder Locked",
             {"its lock file {lock} is a named pipe (FIFO), not a file",
              "When no Tally Master program runs on this data folder, remove {lock}"}},
        Case{"LockIsALinkToASessionFile",
             Before::LockIsALinkToASessionFile,
             SecondFolder::Same,
             "Data Folder Locked",
             {"its lock file {lock} is a link, not a file",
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
        Case{"HeldLockNamingNoProcess",
             Before::HeldLockNamingNoProcess,
             SecondFolder::Same,
             "Data Folder in Use",
             {"The data folder {folder} is in use",
              "a program on this computer that holds its lock file {lock} (the file names no process)"},
             {"4294967295", "cannot be removed"}},
        Case{"FolderReadOnly",
             Before::FolderReadOnly,
             SecondFolder::Same,
             "Data Folder Cannot Be Written",
             {"No data folder can be used",
              "(TYFOLDER): its data folder {folder} cannot be written: this user may not write in it "
              "(Operation "
              "not permitted)",
              "so it does not start"}},
        Case{
            "LockOfAnotherUserUnreadable",
            Before::LockOfAnotherUserUnreadable,
            SecondFolder::Same,
            "Data Folder Locked",
            {"its lock file {lock} cannot be read by this user, so whether a program holds it cannot be told",
             "When no Tally Master program runs on this data folder, remove {lock}"}},
        Case{"FolderFull",
             Before::FolderFull,
             SecondFolder::Same,
             "Data Folder Cannot Be Written",
             {"The data folder {folder} cannot be written: the disk that holds it is full",
              "so this one does not start"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.sName); });

enum class Unusable { ReadOnly, NoFreeInodes, AxTYLinkToAShareNotMounted, AxTYLinkLoop };

struct PassedOverCase {
    const char* sName;
    Unusable unusable;
    // Why the box says the folder was passed over, with {ty} the folder TYFOLDER names and
    // {root} the test's folder that holds it.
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
    const QString sTYFOLDER = root.path() + "/competition";
    ASSERT_TRUE(QDir().mkpath(sTYFOLDER));
    const QString sAx_TY = sTYFOLDER + "/" + kData_Folder_Name;
    QStringList wrapper;
    switch (c.unusable) {
    case Unusable::ReadOnly:
    case Unusable::NoFreeInodes: {
        // Made unusable for the program alone: its mount namespace ends with it.
        const char* sMount =
            c.unusable == Unusable::ReadOnly
                ? "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" || exit 3; "
                : "mount -t tmpfs -o size=1m,nr_inodes=16 tmpfs \"$1\" || exit 3; i=0; "
                  "while touch \"$1/f$i\" 2>/dev/null; do i=$((i+1)); done; ";
        wrapper = {
            "unshare", "--mount", "--propagation", "private", "sh", "-c", QString(sMount) + "exec \"$2\"",
            "sh",      sTYFOLDER};
        break;
    }
    case Unusable::AxTYLinkToAShareNotMounted:
        ASSERT_TRUE(QFile::link(root.path() + "/share/" + kData_Folder_Name, sAx_TY));
        break;
    case Unusable::AxTYLinkLoop:
        ASSERT_TRUE(QFile::link(sAx_TY + ".other", sAx_TY));
        ASSERT_TRUE(QFile::link(sAx_TY, sAx_TY + ".other"));
        break;
    }
    const QStringList root_before = mEntries(root.path());
    const QStringList tyfolder_before = mEntries(sTYFOLDER);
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
    const QString sWhy = QString(c.sWhy).replace("{ty}", sTYFOLDER).replace("{root}", root.path());
    for (const QString& sText :
         {"The folder " + sTYFOLDER + " that TYFOLDER names cannot be used: " + sWhy + ".",
          "The program uses the data folder " + sNext_Data_Folder + " instead"})
        EXPECT_TRUE(sBox.contains(sText)) << sText.toStdString() << "\n" << sOutput;
    EXPECT_EQ(mHolder(sNext_Data_Folder), s.process->processId());
    // Nothing was made in the folder passed over, nor where its links lead.
    EXPECT_EQ(mEntries(root.path()).join(' ').toStdString(), root_before.join(' ').toStdString());
    EXPECT_EQ(mEntries(sTYFOLDER).join(' ').toStdString(), tyfolder_before.join(' ').toStdString());
    s.process->closeWriteChannel();
    EXPECT_TRUE(s.process->waitForFinished(kPatience_ms));
    EXPECT_EQ(s.process->exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TyfolderPassedOver,
    ::testing::Values(
        PassedOverCase{"ReadOnlyBindMount", Unusable::ReadOnly,
                       "it is on a read-only file system (Read-only file system)"},
        PassedOverCase{"NoFreeInodes", Unusable::NoFreeInodes,
                       "its disk has no free space or no free inodes (No space left on device)"},
        PassedOverCase{"AxTYLinkToAShareNotMounted", Unusable::AxTYLinkToAShareNotMounted,
                       "its data folder {ty}/Ax_TY is a link to {root}/share/Ax_TY, which does not exist (a "
                       "share that is not mounted leaves it so) (No such file or directory)"},
        PassedOverCase{"AxTYLinkLoop", Unusable::AxTYLinkLoop,
                       "its data folder {ty}/Ax_TY is a link that leads round in a loop of links (Too many "
                       "levels of symbolic links)"}),
    [](const ::testing::TestParamInfo<PassedOverCase>& info) { return std::string(info.param.sName); });

// No folder the search looks in gives a data folder: the start is refused, and nothing is read
// or written anywhere else, least of all at the file system's root.
TEST(NoDataFolder, TheStartIsRefusedAndNothingIsWritten) {
    QTemporaryDir root;
    // Qt's own run-time folder, made in the temporary folder when none is given.
    QTemporaryDir runtime;
    ASSERT_TRUE(root.isValid() && runtime.isValid());
    const QString sBase = root.path();
    const QString sAx = QString("/") + kData_Folder_Name;
    for (const char* sFolder : {"/competition", "/home/Documents", "/temp", "/cwd"})
        ASSERT_TRUE(QDir().mkpath(sBase + sFolder));
    // Each folder passes the folder test; the data folder in each cannot be made or used.
    ASSERT_TRUE(QFile::link(sBase + "/share" + sAx, sBase + "/competition" + sAx));
    ASSERT_TRUE(QFile::link(sBase + "/home/Documents" + sAx, sBase + "/home/Documents" + sAx));
    ASSERT_TRUE(mbWrite(sBase + "/temp" + sAx, "not a folder"));
    ASSERT_TRUE(QFile::link(sBase + "/gone" + sAx, sBase + "/cwd" + sAx));
    const auto tree = [&sBase] {
        QStringList paths;
        for (QDirIterator it(sBase, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            paths << it.next();
        paths.sort();
        return paths;
    };
    const QStringList tree_before = tree();
    // What a start without a data folder would make at the root.
    const QStringList at_root = {sAx, QString("/") + kAdmin_File_Name, "/Colors_TYM.txt",
                                 QString("/") + kDropped_Messages_File_Name};
    std::vector<bool> root_before;
    for (const QString& sPath : at_root)
        root_before.push_back(QFileInfo::exists(sPath));

    Started s;
    {
        const QString sCurrent = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(sBase + "/cwd"));
        s = mStart(sBase + "/competition", {}, {},
                   {{"HOME", sBase + "/home"},
                    {"USERPROFILE", {}},
                    {"TEMP", {}},
                    {"TMPDIR", sBase + "/temp"},
                    {"TMP", {}},
                    {"XDG_RUNTIME_DIR", runtime.path()}});
        QDir::setCurrent(sCurrent);
    }
    const std::string sOutput = s.sOutput.toStdString();
    ASSERT_TRUE(s.sOutput.endsWith("REFUSED\n")) << sOutput;
    ASSERT_TRUE(s.process->waitForFinished(kPatience_ms));
    EXPECT_EQ(s.process->exitCode(), 1) << sOutput;
    const QStringList boxes = s.sOutput.split('\n').filter(QRegularExpression("^BOX "));
    ASSERT_EQ(boxes.size(), 1) << sOutput;
    EXPECT_TRUE(boxes[0].startsWith("BOX Data Folder Cannot Be Written|No data folder can be used"))
        << sOutput;
    for (const QString& sText :
         {sBase + "/competition (TYFOLDER): its data folder " + sBase + "/competition" + sAx +
              " is a link to " + sBase + "/share" + sAx + ", which does not exist",
          sBase + "/home/Documents: its data folder " + sBase + "/home/Documents" + sAx +
              " is a link that leads round in a loop of links",
          sBase + "/home/My Documents: it does not exist",
          sBase + "/temp: its data folder " + sBase + "/temp" + sAx + " is not a folder",
          sBase + "/cwd: its data folder " + sBase + "/cwd" + sAx + " is a link to " + sBase + "/gone" + sAx,
          QString("so it does not start"), QString("Set the environment variable TYFOLDER")})
        EXPECT_TRUE(boxes[0].contains(sText)) << sText.toStdString() << "\n" << sOutput;
    EXPECT_EQ(tree().join('\n').toStdString(), tree_before.join('\n').toStdString());
    for (qsizetype i = 0; i < at_root.size(); ++i)
        EXPECT_EQ(QFileInfo::exists(at_root[i]), root_before[static_cast<std::size_t>(i)])
            << at_root[i].toStdString();
}

} // namespace

} // namespace ty
