// The search tests the data folder itself each time it looks: at the start and at every later
// station selection, the data folder is made when missing and a file is made in it. A data folder
// that cannot be written is passed over alike at both (the next usable folder, told in one box
// that names the data folder and why, or the refusal when none is usable, ending the program with
// status 1 at both), and a folder that cannot be written itself is used when its data folder can
// be. Over the real program in a process of its own; the folders are made read-only by read-only
// bind mounts in the program's own mount namespace, as a disk remounted read-only leaves them (the
// tests run as root, whom a folder's mode does not stop): before its start, or while it runs.
#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "data_folder/data_folder_lock.h"
#include "data_folder/lock_file.h"
#include "shell/station_settings.h"

namespace ty {

namespace {

// A start that hangs fails the test instead of the run; no assertion is on a time.
const int kPatience_ms = 120000;

enum class ReadOnly { TYFOLDER, AxTY, Both };
enum class When { AtTheStart, AtALaterSelection };
enum class Next { Usable, NoneUsable };

struct SearchCase {
    const char* sName;
    ReadOnly read_only;
    When when;
    Next next;
    // The one box shown ("" none), and its texts, with {ty} the folder TYFOLDER names and {next}
    // the next folder of the search.
    const char* sTitle;
    std::vector<const char*> texts;
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.sName;
}

// The process that holds the data folder's lock, as its lock file says (0: none).
qint64 mHolder(const QString& sData_Folder) {
    QLockFile lock(sData_Folder + "/" + kLock_File_Name);
    qint64 lProcess = 0;
    QString sHost, sProgram;
    return lock.getLockInfo(&lProcess, &sHost, &sProgram) ? lProcess : 0;
}

// The mounts that make the folders read-only, run with the folder TYFOLDER names as $1 and its
// data folder as $2.
QString msMounts(ReadOnly read_only) {
    const QString sTY_Read_Only = "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\"";
    switch (read_only) {
    case ReadOnly::TYFOLDER:
        return sTY_Read_Only + " && mount --bind \"$2\" \"$2\" && mount -o remount,bind,rw \"$2\" \"$2\"";
    case ReadOnly::AxTY:
        return "mount --bind \"$2\" \"$2\" && mount -o remount,bind,ro \"$2\" \"$2\"";
    case ReadOnly::Both:
        return sTY_Read_Only;
    }
    return {};
}

class DataFolderSearch : public ::testing::TestWithParam<SearchCase> {
protected:
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.closeWriteChannel();
            if (!program.waitForFinished(kPatience_ms))
                program.kill();
        }
    }
    // Reads the program's lines until one of the ends, or its end; false when none came.
    bool mbRead_Until(const QStringList& ends) {
        const QDeadlineTimer patience(kPatience_ms);
        for (;;) {
            for (const QString& sEnd : ends)
                if (sOutput.contains(sEnd + "\n"))
                    return true;
            if (patience.hasExpired())
                return false;
            if (!program.waitForReadyRead(static_cast<int>(patience.remainingTime()))) {
                sOutput += QString::fromLocal8Bit(program.readAllStandardOutput());
                if (program.state() == QProcess::NotRunning)
                    return false;
                continue;
            }
            sOutput += QString::fromLocal8Bit(program.readAllStandardOutput());
        }
    }
    QStringList mBoxes(qsizetype iFrom) const {
        return sOutput.mid(iFrom).split('\n').filter(QRegularExpression("^BOX "));
    }

    QTemporaryDir root;
    QTemporaryDir runtime; // Qt's own run-time folder, so that none is made in a folder searched
    QProcess program;
    QString sOutput;
};

TEST_P(DataFolderSearch, ADataFolderThatCannotBeWrittenIsPassedOverAtEverySearch) {
    const SearchCase& c = GetParam();
    ASSERT_TRUE(root.isValid() && runtime.isValid());
    const QString sTY = root.path() + "/competition";
    const QString sAx = sTY + "/" + kData_Folder_Name;
    const QString sNext = root.path() + "/next";
    const QString sNext_Ax = sNext + "/" + kData_Folder_Name;
    ASSERT_TRUE(QDir().mkpath(sAx) && QDir().mkpath(sNext));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TYFOLDER", sTY);
    env.insert("HOME", root.path() + "/no-home");
    for (const char* sName : {"USERPROFILE", "TEMP", "TMP", "TMPDIR"})
        env.remove(sName);
    if (c.next == Next::Usable)
        env.insert("TMPDIR", sNext);
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The last folder of the search, the current one, is the one TYFOLDER names.
    program.setWorkingDirectory(sTY);
    const QString sStart_Mounts = c.when == When::AtTheStart ? msMounts(c.read_only) + " || exit 3; " : "";
    program.start("unshare", {"--mount", "--propagation", "private", "sh", "-c",
                              sStart_Mounts + "exec \"$3\"", "sh", sTY, sAx, TY_START_UP_STATION});
    ASSERT_TRUE(program.waitForStarted(kPatience_ms));
    ASSERT_TRUE(mbRead_Until({"STARTED", "REFUSED"})) << sOutput.toStdString();
    const qint64 lProgram = program.processId();

    qsizetype iBoxes_From = 0;
    if (c.when == When::AtALaterSelection) {
        ASSERT_TRUE(sOutput.endsWith("STARTED\n")) << sOutput.toStdString();
        ASSERT_TRUE(mBoxes(0).isEmpty()) << sOutput.toStdString();
        ASSERT_EQ(mHolder(sAx), lProgram);
        // The disk turns read-only while the program runs, as it sees it.
        ASSERT_EQ(QProcess::execute("nsenter", {"--target", QString::number(lProgram), "--mount", "sh", "-c",
                                                msMounts(c.read_only), "sh", sTY, sAx}),
                  0);
        iBoxes_From = sOutput.size();
        program.write("SELECT\n");
        mbRead_Until({"SELECTED"});
    }
    const std::string sShown = sOutput.toStdString();

    const QStringList boxes = mBoxes(iBoxes_From);
    if (*c.sTitle == '\0') {
        EXPECT_TRUE(boxes.isEmpty()) << sShown;
    } else {
        ASSERT_EQ(boxes.size(), 1) << sShown;
        EXPECT_TRUE(boxes[0].startsWith(QString("BOX ") + c.sTitle + "|")) << sShown;
        for (const char* sText : c.texts) {
            const QString sPart = QString(sText).replace("{ty}", sTY).replace("{next}", sNext);
            EXPECT_TRUE(boxes[0].contains(sPart)) << sPart.toStdString() << "\n" << sShown;
        }
    }

    if (c.next == Next::NoneUsable && c.read_only != ReadOnly::TYFOLDER) {
        ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(kPatience_ms))
            << sShown;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << sShown;
        EXPECT_EQ(program.exitCode(), 1) << sShown;
        EXPECT_EQ(mHolder(sAx), 0);
        return;
    }
    EXPECT_TRUE(sOutput.endsWith(c.when == When::AtTheStart ? "STARTED\n" : "SELECTED\n")) << sShown;
    const QString sUsed = c.read_only == ReadOnly::TYFOLDER ? sAx : sNext_Ax;
    EXPECT_EQ(mHolder(sUsed), lProgram) << sUsed.toStdString();
    if (sUsed != sAx) {
        EXPECT_EQ(mHolder(sAx), 0) << "the folder passed over is let go";
    }
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(kPatience_ms));
    EXPECT_EQ(program.exitCode(), 0) << sShown;
}

const char* const kAx_Not_Writable = "{ty} (TYFOLDER): its data folder {ty}/Ax_TY cannot be written: it is "
                                     "on a read-only file system (Read-only file system)";

INSTANTIATE_TEST_SUITE_P(
    Table, DataFolderSearch,
    ::testing::Values(
        SearchCase{
            "TYFOLDERReadOnlyAtTheStart", ReadOnly::TYFOLDER, When::AtTheStart, Next::NoneUsable, "", {}},
        SearchCase{"TYFOLDERReadOnlyAtALaterSelection",
                   ReadOnly::TYFOLDER,
                   When::AtALaterSelection,
                   Next::NoneUsable,
                   "",
                   {}},
        SearchCase{
            "AxTYReadOnlyAtTheStart",
            ReadOnly::AxTY,
            When::AtTheStart,
            Next::Usable,
            "TYFOLDER Not Used",
            {"The folder {ty} that TYFOLDER names cannot be used: its data folder {ty}/Ax_TY cannot be "
             "written: it is on a read-only file system (Read-only file system).",
             "The program uses the data folder {next}/Ax_TY instead"}},
        SearchCase{
            "AxTYReadOnlyAtALaterSelection",
            ReadOnly::AxTY,
            When::AtALaterSelection,
            Next::Usable,
            "Data Folder Changed",
            {"The data folder {ty}/Ax_TY that this program has used until now is passed over: it cannot "
             "be written: it is on a read-only file system (Read-only file system).",
             "The program now uses the data folder {next}/Ax_TY,",
             "To use {ty}/Ax_TY again, make the disk of {ty}/Ax_TY writable again"}},
        SearchCase{
            "BothReadOnlyAtTheStart",
            ReadOnly::Both,
            When::AtTheStart,
            Next::Usable,
            "TYFOLDER Not Used",
            {"The folder {ty} that TYFOLDER names cannot be used: its data folder {ty}/Ax_TY cannot be "
             "written: it is on a read-only file system (Read-only file system).",
             "The program uses the data folder {next}/Ax_TY instead"}},
        SearchCase{
            "BothReadOnlyAtALaterSelection",
            ReadOnly::Both,
            When::AtALaterSelection,
            Next::Usable,
            "Data Folder Changed",
            {"The data folder {ty}/Ax_TY that this program has used until now is passed over: it cannot "
             "be written: it is on a read-only file system (Read-only file system).",
             "The program now uses the data folder {next}/Ax_TY,"}},
        SearchCase{"AxTYReadOnlyNoneUsableAtTheStart",
                   ReadOnly::AxTY,
                   When::AtTheStart,
                   Next::NoneUsable,
                   "Data Folder Cannot Be Written",
                   {"No data folder can be used", kAx_Not_Writable}},
        SearchCase{
            "AxTYReadOnlyNoneUsableAtALaterSelection",
            ReadOnly::AxTY,
            When::AtALaterSelection,
            Next::NoneUsable,
            "Data Folder Cannot Be Written",
            {"No data folder can be used", kAx_Not_Writable,
             "Until now this program used the data folder {ty}/Ax_TY; the folder search passes it over now "
             "(it cannot be written: it is on a read-only file system"}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.sName); });

} // namespace

} // namespace ty
