// The log of message boxes dropped from a full queue: copies merged on their entry, entries
// written in batches, the file's cap and the free space it leaves to the session files, and what
// the last box of the queue says of it.

#include "platform/dropped_message_log.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/demo_session.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/pending_saves.h"
#include "engine/session_files.h"
#include "engine/session_names.h"
#include "platform/descriptor_paths.h"
#include "platform/event_handlers.h"
#include "platform/file_system_questions.h"
#include "platform/grouped_count.h"
#include "platform/message_box.h"
#include "platform/standard_error.h"
#include "support/file_system_wait.h"
#include "support/recording_services.h"
#include "support/share_watchdog.h"
#include "support/temporary_folder.h"
#include "support/wait_until.h"

namespace ty {
namespace {

// (title, text) of boxes, in the order raised.
using Raised = std::vector<std::pair<QString, QString>>;

Raised mDifferent(const QString& sPrefix, int n, int iFirst = 0) {
    Raised v;
    for (int i = iFirst; i < iFirst + n; ++i)
        v.push_back({"ERROR", sPrefix + QString::number(i) + "."});
    return v;
}

// A regular file's bytes; nothing of what is not one (a named pipe would not answer).
QByteArray msRead(const QString& sPath) {
    struct stat st {};
    if (::lstat(QFile::encodeName(sPath).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    QFile file(sPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file of the data folder.
std::string msRead_Data(const std::string& sName) {
    std::ifstream in(std::filesystem::path(gsData_Folder) / sName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One entry as the file holds it: its time stamp, title and text (with its count line), line
// ends as "\n".
struct Entry {
    std::string sStamp, sTitle, sBody;
};

std::vector<Entry> mEntries(const QByteArray& bytes) {
    static const QRegularExpression kHead("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)  ([^\r\n]*)\r\n",
                                          QRegularExpression::MultilineOption);
    const QString s = QString::fromLatin1(bytes);
    std::vector<Entry> entries;
    std::vector<std::pair<qsizetype, qsizetype>> spans; // head start, body start
    for (auto it = kHead.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        entries.push_back({m.captured(1).toStdString(), m.captured(2).toStdString(), {}});
        spans.push_back({m.capturedStart(), m.capturedEnd()});
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const qsizetype iEnd = i + 1 < spans.size() ? spans[i + 1].first : s.size();
        QString sBody = s.mid(spans[i].second, iEnd - spans[i].second);
        sBody.replace("\r\n", "\n");
        if (sBody.endsWith("\n\n"))
            sBody.chop(2);
        entries[i].sBody = sBody.toStdString();
    }
    return entries;
}

// Write system calls the process has made so far, on every thread: the log's file is written on its
// file system's own.
long mlWrite_Calls() {
    std::ifstream in("/proc/self/io");
    std::string sKey;
    long lValue = 0;
    while (in >> sKey >> lValue)
        if (sKey == "syscw:")
            return lValue;
    return -1;
}

// Every box the operator is shown, and the log as it stood when the last one came up. While the
// first box is up, 20 different boxes come to wait behind it: every other different box raised
// then is dropped.
class DroppedMessageLog : public ::testing::Test {
protected:
    std::optional<test::TemporaryFolder> folder;
    QString sLog;
    std::vector<MsgBoxRequest> boxes;
    QByteArray sLog_at_Last_Box;
    std::string sErr;
    std::function<void()> fWhile_First_Box_Up;
    MsgBoxHandler previous;
    std::chrono::milliseconds previous_Wait{};

    void SetUp() override {
        // The last box counts what the log's file system has answered by then: it waits here as long
        // as that file system may take, so that what it counts does not hang on how busy the machine
        // is.
        previous_Wait = gSet_Dropped_Message_Log_Wait(
            std::chrono::duration_cast<std::chrono::milliseconds>(test::kFile_System_Answer_Bound));
        folder.emplace("ty_dropped_log_");
        ASSERT_FALSE(folder->path().empty());
        mUse_Log(QString::fromStdString((folder->path() / "Dropped_Messages.txt").string()));
        previous = gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
            boxes.push_back(r);
            if (boxes.size() == 1 && fWhile_First_Box_Up)
                std::exchange(fWhile_First_Box_Up, nullptr)();
            if (giWaiting_Message_Boxes() == 0)
                sLog_at_Last_Box = msRead(sLog);
            return MsgBoxAnswer::Ok;
        });
    }
    void TearDown() override {
        gSet_MsgBox_Handler(previous);
        gSet_Dropped_Message_Log({});
        gSet_Dropped_Message_Log_Close(nullptr);
        gSet_Dropped_Message_Log_Wait(previous_Wait);
    }

    void mUse_Log(const QString& sPath) {
        sLog = sPath;
        gSet_Dropped_Message_Log(sLog);
    }
    // The log's file holding these bytes before the test's boxes.
    bool mbPut_Log(const QByteArray& sBytes) const {
        QFile file(sLog);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(sBytes) == sBytes.size();
    }

    // A socket's handler raising the boxes.
    static void mRaise(const Raised& raised) {
        HandlerScope scope;
        for (const auto& [sTitle, sText] : raised)
            gMsgBox(MsgBoxKind::Critical, sTitle, sText);
    }
    // The handler, then the rest of that turn of the event loop.
    static void mTurn(const Raised& raised) {
        mRaise(raised);
        QCoreApplication::processEvents();
    }

    // fTurns runs while the first box is up and the queue is full; returns once every box is answered.
    void mWhile_Queue_Full(std::function<void()> fTurns) {
        boxes.clear();
        sLog_at_Last_Box.clear();
        fWhile_First_Box_Up = [fTurns = std::move(fTurns)] {
            mRaise(mDifferent("Waiting box ", static_cast<int>(kMax_Waiting_Message_Boxes)));
            fTurns();
        };
        testing::internal::CaptureStderr();
        mRaise({{"ERROR", "The first box."}});
        const std::size_t nBoxes = 1 + kMax_Waiting_Message_Boxes;
        const bool bAnswered =
            test::gbWait_Until([&] { return boxes.size() >= nBoxes && giWaiting_Message_Boxes() == 0; }) &&
            (test::gSettle(20), boxes.size() == nBoxes);
        sErr = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(bAnswered) << boxes.size() << " boxes";
    }

    QString msLast_Box() const { return boxes.empty() ? QString() : boxes.back().sText; }

    // How many lines of standard error tell the dropped box of this title and text.
    std::size_t mStderr_Lines(const QString& sTitle, const QString& sText) const {
        const std::string sTail = ", too many waiting: " + (sTitle + ": " + sText).toStdString() + "\n";
        std::size_t n = 0;
        for (std::size_t i = sErr.find(sTail); i != std::string::npos; i = sErr.find(sTail, i + 1))
            ++n;
        return n;
    }
};

const QString kAfter = QStringLiteral(", dropped after its first entry was written");
const QString kStart_Afresh =
    QStringLiteral(" Delete the file to start the log afresh: it holds nothing but dropped messages.");

// Lines of standard error that tell why the file takes no more.
std::vector<std::string> mNot_Written_Lines(const std::string& sErr) {
    std::vector<std::string> lines;
    for (std::size_t i = sErr.find("Dropped messages are not written to "); i != std::string::npos;
         i = sErr.find("Dropped messages are not written to ", i + 1))
        lines.push_back(sErr.substr(i, sErr.find('\n', i) - i));
    return lines;
}

// A dropped box whose title and text were dropped already since the queue was last empty is
// counted on that entry: in it while its batch waits, else in the entry written once more when
// the queue empties. Standard error is told as the file is.
TEST_F(DroppedMessageLog, ABoxDroppedAgainIsCountedOnItsEntryNotWrittenAgain) {
    struct Case {
        const char* sName;
        std::vector<Raised> turns;
        std::vector<std::pair<QString, QString>> logged; // title, text with its count line
        QString sDropped;                                // as the last box counts them
    };
    const QString sX = "Upload refused: platform X.", sY = "Upload refused: platform Y.";
    const Case cases[] = {
        {"copies in one turn",
         {{{"ERROR", sX}, {"ERROR", sX}, {"ERROR", sX}, {"ERROR", sX}, {"ERROR", sX}}},
         {{"ERROR", sX + "\n\n... and 4 more like it"}},
         "5 more messages were dropped"},
        {"copies in later turns",
         {{{"ERROR", sX}}, {{"ERROR", sX}, {"ERROR", sX}, {"ERROR", sX}}, {{"ERROR", sX}, {"ERROR", sX}}},
         {{"ERROR", sX}, {"ERROR", sX + "\n\n... and 5 more like it" + kAfter}},
         "6 more messages were dropped"},
        {"copies before and after the entry is written",
         {{{"ERROR", sX}, {"ERROR", sX}}, {{"ERROR", sY}}, {{"ERROR", sX}, {"ERROR", sY}, {"ERROR", sY}}},
         {{"ERROR", sX + "\n\n... and 1 more like it"},
          {"ERROR", sY},
          {"ERROR", sX + "\n\n... and 1 more like it" + kAfter},
          {"ERROR", sY + "\n\n... and 2 more like it" + kAfter}},
         "6 more messages were dropped"},
        {"the same text under another title is another message",
         {{{"ERROR", sX}, {"WARNING", sX}}, {{"ERROR", sX}}},
         {{"ERROR", sX}, {"WARNING", sX}, {"ERROR", sX + "\n\n... and 1 more like it" + kAfter}},
         "3 more messages were dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        QFile::remove(sLog);
        mWhile_Queue_Full([&] {
            for (const Raised& turn : c.turns)
                mTurn(turn);
        });
        EXPECT_NE(msLast_Box().indexOf(c.sDropped + ": too many were waiting."), -1)
            << msLast_Box().toStdString();
        EXPECT_TRUE(msLast_Box().endsWith("They are kept in this file: " + sLog))
            << msLast_Box().toStdString();
        const std::vector<Entry> entries = mEntries(msRead(sLog));
        ASSERT_EQ(entries.size(), c.logged.size()) << msRead(sLog).toStdString();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].sTitle, c.logged[i].first.toStdString()) << i;
            EXPECT_EQ(entries[i].sBody, c.logged[i].second.toStdString()) << i;
        }
        // One line for each entry, with the count the entry has.
        for (const auto& [sTitle, sText] :
             {std::pair{QString("ERROR"), sX}, std::pair{QString("ERROR"), sY}}) {
            std::size_t nEntries = 0;
            for (const auto& [sLogged_Title, sBody] : c.logged)
                nEntries += sLogged_Title == sTitle && sBody.startsWith(sText);
            EXPECT_EQ(mStderr_Lines(sTitle, sText), nEntries) << sText.toStdString() << "\n" << sErr;
        }
    }
}

// Merging lasts until the queue is empty: a box dropped again after that has an entry of its own.
TEST_F(DroppedMessageLog, ABoxDroppedAgainAfterTheQueueEmptiedIsWrittenAgain) {
    const QString sX = "Upload refused: platform X.";
    for (int iRound = 0; iRound < 2; ++iRound)
        mWhile_Queue_Full([&] { mTurn({{"ERROR", sX}, {"ERROR", sX}}); });
    const std::vector<Entry> entries = mEntries(msRead(sLog));
    ASSERT_EQ(entries.size(), 2u) << msRead(sLog).toStdString();
    for (const Entry& e : entries)
        EXPECT_EQ(e.sBody, (sX + "\n\n... and 1 more like it").toStdString());
}

// What one turn of the event loop drops is written after the turn, in one write to the file and
// one to standard error, under one time stamp even when its boxes came more than a second apart;
// what is pending when the queue empties is written before the last box is shown.
TEST_F(DroppedMessageLog, EachTurnsDropsAreWrittenInOneBatchWithOneTimeStamp) {
    bool bWritten_During_Turn = true, bWritten_Before_Loop = true, bWritten_After_Loop = false;
    long lWrites = -1;
    QByteArray sAfter_First, sAfter_Second;
    mWhile_Queue_Full([&] {
        {
            HandlerScope scope;
            for (const auto& [sTitle, sText] : mDifferent("First turn, box ", 15))
                gMsgBox(MsgBoxKind::Critical, sTitle, sText);
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
            for (const auto& [sTitle, sText] : mDifferent("First turn, box ", 15, 15))
                gMsgBox(MsgBoxKind::Critical, sTitle, sText);
            bWritten_During_Turn = QFile::exists(sLog);
        }
        const long lBefore = mlWrite_Calls();
        gFlush_Dropped_Message_Log();
        // Handed to the log's file system: heard once it has run.
        EXPECT_TRUE(gbFile_System_Done(gsFile_System_at(folder->path().string()),
                                       FileSystemClock::now() + test::kFile_System_Answer_Bound))
            << "the batch's write never ended";
        lWrites = mlWrite_Calls() - lBefore;
        sAfter_First = msRead(sLog);

        mRaise(mDifferent("Second turn, box ", 10));
        bWritten_Before_Loop = msRead(sLog) != sAfter_First;
        bWritten_After_Loop = test::gbWait_Until(
            [&] { return msRead(sLog) != sAfter_First; },
            static_cast<int>(std::chrono::milliseconds(test::kFile_System_Answer_Bound).count()));
        sAfter_Second = msRead(sLog);

        // Dropped in the last turn before the operator answers the first box.
        mRaise(mDifferent("Last turn, box ", 5));
    });
    EXPECT_FALSE(bWritten_During_Turn);
    // One write to the file and one to standard error; the sanitizers probe memory with writes of
    // their own now and then, but nowhere near one a box.
    EXPECT_GE(lWrites, 2);
    EXPECT_LT(lWrites, 15) << "a write for every box";
    const std::vector<Entry> first = mEntries(sAfter_First);
    ASSERT_EQ(first.size(), 30u) << sAfter_First.toStdString();
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].sBody, "First turn, box " + std::to_string(i) + ".");
        EXPECT_EQ(first[i].sStamp, first[0].sStamp) << i;
    }
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(mStderr_Lines("ERROR", "First turn, box " + QString::number(i) + "."), 1u) << i;

    EXPECT_FALSE(bWritten_Before_Loop) << "written before the turn ended";
    ASSERT_TRUE(bWritten_After_Loop);
    ASSERT_TRUE(sAfter_Second.startsWith(sAfter_First));
    const std::vector<Entry> second = mEntries(sAfter_Second.mid(sAfter_First.size()));
    ASSERT_EQ(second.size(), 10u) << sAfter_Second.toStdString();
    for (std::size_t i = 0; i < second.size(); ++i) {
        EXPECT_EQ(second[i].sBody, "Second turn, box " + std::to_string(i) + ".");
        EXPECT_EQ(second[i].sStamp, second[0].sStamp) << i;
    }

    ASSERT_TRUE(sLog_at_Last_Box.startsWith(sAfter_Second));
    const std::vector<Entry> last = mEntries(sLog_at_Last_Box.mid(sAfter_Second.size()));
    ASSERT_EQ(last.size(), 5u) << sLog_at_Last_Box.toStdString();
    EXPECT_EQ(last[4].sBody, "Last turn, box 4.");
    EXPECT_EQ(msRead(sLog), sLog_at_Last_Box);
    EXPECT_NE(msLast_Box().indexOf("45 more messages were dropped"), -1) << msLast_Box().toStdString();
    EXPECT_TRUE(msLast_Box().endsWith("They are kept in this file: " + sLog)) << msLast_Box().toStdString();
}

// The file stops growing at its cap: new entries stop short of it, leaving the rest to the counts
// of copies written when the queue empties. An entry that does not fit whole is not written, nor
// are its copies, and the last box says how many were not written and why.
TEST_F(DroppedMessageLog, TheFileStopsAtItsCapAndTheLastBoxSaysHowManyWereNotWritten) {
    const QString sPadding = QString(60, QLatin1Char('.'));
    auto text = [&](int i) { return QStringLiteral("Box %1 %2.").arg(i, 3, 10, QChar('0')).arg(sPadding); };
    // Each entry of these takes the same room in the file.
    const std::int64_t lEntry =
        QStringLiteral("2026-01-01 00:00:00  ERROR\r\n%1\r\n\r\n").arg(text(0)).size();
    const std::int64_t lEntries_Limit = kDropped_Message_Log_Cap - kDropped_Message_Log_Count_Room;
    auto boxes_from = [&](int iFirst, int n) {
        Raised v;
        for (int i = iFirst; i < iFirst + n; ++i)
            v.push_back({"ERROR", text(i)});
        return v;
    };
    auto join = [](std::initializer_list<Raised> parts) {
        Raised v;
        for (const Raised& r : parts)
            v.insert(v.end(), r.begin(), r.end());
        return v;
    };
    struct Case {
        const char* sName;
        std::int64_t lOld; // bytes in the file before
        std::vector<Raised> turns;
        std::size_t nWritten;     // entries of the first boxes raised
        std::size_t nNot_Written; // of the boxes and their copies dropped before their entry was due
        std::size_t nCounted;     // boxes with copies dropped after their entry was written
        std::size_t nCopies;      // copies of each of those
        bool bAll_Counts_Fit;     // else the cap leaves some of their counts out
    };
    const Case cases[] = {
        {"new entries reach their limit in the middle of a batch",
         lEntries_Limit - 10 * lEntry - 5,
         {boxes_from(0, 60)},
         10,
         50,
         0,
         0,
         true},
        {"new entries have reached their limit",
         lEntries_Limit,
         {boxes_from(0, 30), boxes_from(30, 30)},
         0,
         60,
         0,
         0,
         true},
        {"the file is at its cap",
         kDropped_Message_Log_Cap,
         {boxes_from(0, 30), boxes_from(30, 30)},
         0,
         60,
         0,
         0,
         true},
        {"copies of a box that was not written are not written either",
         lEntries_Limit - lEntry,
         {boxes_from(0, 2), boxes_from(1, 1), boxes_from(1, 1)},
         1,
         3,
         0,
         0,
         true},
        {"copies merged on an entry that was not written are counted with it",
         lEntries_Limit - lEntry,
         {join({boxes_from(0, 2), boxes_from(1, 1), boxes_from(1, 1)})},
         1,
         3,
         0,
         0,
         true},
        {"the count of copies fits in the room kept for the counts",
         lEntries_Limit - lEntry,
         {boxes_from(0, 1), boxes_from(0, 1), boxes_from(0, 1)},
         1,
         0,
         1,
         2,
         true},
        {"the counts fill the rest of the cap",
         lEntries_Limit - 600 * lEntry,
         {boxes_from(0, 600), boxes_from(0, 600)},
         600,
         0,
         600,
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        const QByteArray sOld =
            QByteArray("Older entries.\r\n").repeated(1 << 16).left(static_cast<qsizetype>(c.lOld));
        ASSERT_TRUE(mbPut_Log(sOld));
        mUse_Log(sLog);
        mWhile_Queue_Full([&] {
            for (const Raised& turn : c.turns)
                mTurn(turn);
        });
        const QByteArray sFile = msRead(sLog);
        EXPECT_LE(sFile.size(), kDropped_Message_Log_Cap);
        ASSERT_TRUE(sFile.startsWith(sOld));
        const QByteArray sNew = sFile.mid(sOld.size());
        const std::vector<Entry> entries = mEntries(sNew);
        ASSERT_GE(entries.size(), c.nWritten) << sNew.toStdString();
        for (std::size_t i = 0; i < c.nWritten; ++i)
            EXPECT_EQ(entries[i].sBody, text(static_cast<int>(i)).toStdString()) << i;
        const std::size_t nCounts = entries.size() - c.nWritten;
        for (std::size_t i = c.nWritten; i < entries.size(); ++i)
            EXPECT_EQ(entries[i].sBody, (text(static_cast<int>(i - c.nWritten)) + "\n\n... and " +
                                         QString::number(c.nCopies) + " more like it" + kAfter)
                                            .toStdString());
        if (c.bAll_Counts_Fit) {
            EXPECT_EQ(nCounts, c.nCounted);
        } else {
            EXPECT_GT(nCounts, 0u);
            EXPECT_LT(nCounts, c.nCounted);
            EXPECT_GT(sFile.size(), kDropped_Message_Log_Cap - lEntry - 100) << "the counts stopped early";
        }
        // Whole entries only, each ended by its blank line.
        EXPECT_TRUE(sNew.isEmpty() || sNew.endsWith("\r\n\r\n")) << sNew.right(80).toStdString();
        const std::size_t nNot = c.nNot_Written + (c.nCounted - nCounts) * c.nCopies;
        if (nNot == 0) {
            EXPECT_TRUE(msLast_Box().endsWith("They are kept in this file: " + sLog))
                << msLast_Box().toStdString();
        } else {
            const QString sNote =
                QStringLiteral("%1 of them were not written to %2: the file reached its cap of 1 MiB.")
                    .arg(nNot)
                    .arg(sLog) +
                (c.nWritten > 0 ? " The others are kept there." : "") + kStart_Afresh;
            EXPECT_TRUE(msLast_Box().endsWith(sNote)) << msLast_Box().toStdString() << "\n"
                                                      << sNote.toStdString();
        }
        // The reason once on standard error, with what to do.
        const std::vector<std::string> told = mNot_Written_Lines(sErr);
        EXPECT_EQ(told, nNot == 0 ? std::vector<std::string>{}
                                  : std::vector<std::string>{("Dropped messages are not written to " + sLog +
                                                              ": the file reached its cap of 1 MiB." +
                                                              kStart_Afresh)
                                                                 .toStdString()})
            << sErr.substr(0, 2000);
        // Standard error hears of each box once, and once more of copies dropped in later turns.
        for (const Raised& turn : c.turns)
            for (const auto& [sTitle, sText] : turn) {
                const auto nTurns = std::count_if(c.turns.begin(), c.turns.end(), [&](const Raised& t) {
                    return std::find(t.begin(), t.end(), std::pair{sTitle, sText}) != t.end();
                });
                EXPECT_EQ(mStderr_Lines(sTitle, sText), nTurns > 1 ? 2u : 1u) << sText.toStdString();
            }
    }
}

// The last box counts what was not written under the reason it was not, and nothing that was.
TEST_F(DroppedMessageLog, TheLastBoxCountsWhatWasNotWrittenUnderItsOwnReason) {
    const std::int64_t lEntries_Limit = kDropped_Message_Log_Cap - kDropped_Message_Log_Count_Room;
    const Raised small = mDifferent("Small box ", 3);
    // Boxes that each fill an eighth of what is kept to count copies dropped after their entry.
    Raised big;
    for (int i = 0; i < 8; ++i) {
        const QString sHead = "Big box " + QString::number(i) + " ";
        big.push_back({"ERROR", sHead + QString(131072 - 5 - sHead.size(), QLatin1Char('.'))});
    }
    struct Case {
        const char* sName;
        std::int64_t lOld; // bytes in the file before
        Close_Call pClose; // null: the system's
        std::vector<Raised> turns;
        std::size_t nEntries;      // in the file after
        QString sNote;             // how the last box ends; %1: the file
        std::vector<QString> told; // the reasons standard error gives; %1: the file
    };
    const Case cases[] = {
        {"closing the file fails after a good write",
         0,
         [](int fd) {
             ::close(fd);
             errno = EIO;
             return -1;
         },
         {small, {small[0]}},
         4,
         "They are kept in this file: %1",
         {}},
        {"copies are dropped after their entry, more than are kept to count",
         lEntries_Limit - 1000,
         nullptr,
         {small, big, big, small},
         3,
         "19 of them were not written to %1: the file reached its cap of 1 MiB (16); too many different "
         "messages were dropped again to count every copy (3). The others are kept there." +
             kStart_Afresh,
         // Standard error hears each reason once, copies left uncounted as well as the cap.
         {"Dropped messages are not written to %1: the file reached its cap of 1 MiB." + kStart_Afresh,
          "Dropped messages are not written to %1: too many different messages were dropped again to count "
          "every copy."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        const QByteArray sOld(static_cast<qsizetype>(c.lOld), 'x');
        ASSERT_TRUE(mbPut_Log(sOld));
        mUse_Log(sLog);
        gSet_Dropped_Message_Log_Close(c.pClose);
        mWhile_Queue_Full([&] {
            for (const Raised& turn : c.turns)
                mTurn(turn);
        });
        gSet_Dropped_Message_Log_Close(nullptr);
        EXPECT_TRUE(msLast_Box().endsWith(c.sNote.arg(sLog))) << msLast_Box().toStdString();
        const QByteArray sFile = msRead(sLog);
        ASSERT_TRUE(sFile.startsWith(sOld));
        EXPECT_EQ(mEntries(sFile.mid(sOld.size())).size(), c.nEntries)
            << sFile.mid(sOld.size()).toStdString();
        // Each reason once, told as it is learnt: the cap only once the file's answer comes back,
        // whenever that is, the copies left uncounted at once. No order between them.
        std::vector<std::string> told;
        for (const QString& sTold : c.told)
            told.push_back(sTold.arg(sLog).toStdString());
        std::vector<std::string> lines = mNot_Written_Lines(sErr);
        std::sort(told.begin(), told.end());
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, told);
    }
}

// The disk or share holding the log stops answering: a few batches are handed to it and wait there;
// the rest are not queued behind them without end but counted as not written, for that reason, and
// those waiting are written once it answers.
TEST_F(DroppedMessageLog, ALogWhoseDiskDoesNotAnswerIsHandedOnlyAFewBatches) {
    struct Held {
        std::mutex mutex;
        std::condition_variable released;
        bool bReleased = false;
    };
    auto held = std::make_shared<Held>();
    const auto release = [held] {
        {
            std::lock_guard lock(held->mutex);
            held->bReleased = true;
        }
        held->released.notify_all();
    };
    // The log's disk holds every call until the test lets it answer: no longer than this. The last
    // box waits for it as the program does, and gives up.
    test::ShareWatchdog watchdog{std::chrono::seconds(60), release};
    gSet_Dropped_Message_Log_Wait(std::chrono::milliseconds(0));
    const std::string sFile_System = gsFile_System_at(folder->path().string());
    gAsk_File_System({sFile_System,
                      [held] {
                          const test::ShareWatchdog::Waiting waiting;
                          std::unique_lock lock(held->mutex);
                          held->released.wait(lock, [&held] { return held->bReleased; });
                      }},
                     FileSystemWait::None());
    constexpr int kTurns = 20;
    mWhile_Queue_Full([&] {
        for (int i = 0; i < kTurns; ++i)
            mTurn({{"ERROR", "Dropped in turn " + QString::number(i)}});
    });
    EXPECT_TRUE(
        msLast_Box().contains("the disk or share holding it has not answered the entries written before"))
        << msLast_Box().toStdString();
    release();
    ASSERT_TRUE(gbFile_System_Done(sFile_System, FileSystemClock::now() + std::chrono::seconds(30)))
        << "the log's disk did not answer once let go";
    QCoreApplication::processEvents();
    const std::vector<Entry> entries = mEntries(msRead(sLog));
    EXPECT_GE(entries.size(), 1u) << "what was handed to the disk was not written once it answered";
    EXPECT_LT(entries.size(), static_cast<std::size_t>(kTurns))
        << "every batch was queued behind the one that did not answer";
}

// A flood of different boxes writes standard error up to its cap since the queue was last empty,
// whole lines only; one line says at once that the cap is reached, and one counts the messages not
// written there when the queue empties, in the grouped form of numbers as every count there. The
// next flood starts afresh.
TEST_F(DroppedMessageLog, StandardErrorTakesAFloodUpToItsCapAndCountsTheRest) {
    const int nFlood = 4000;
    const std::string sCap_Reached =
        "Dropped messages are no longer written to standard error: more than 256 KiB "
        "of them came since the queue was last empty. One line will count them once "
        "it empties.\n";
    const std::string sLast_Dropped = "Message box dropped, too many waiting: ERROR: Upload refused";
    for (int iFlood = 0; iFlood < 2; ++iFlood) {
        SCOPED_TRACE(iFlood);
        QFile::remove(sLog);
        std::string sWhile_Full; // standard error while the queue is still full
        mWhile_Queue_Full([&] {
            // Each turn's batch answered before the next: a file system that falls behind is
            // handed only a few, and what the file holds is not this test's subject.
            for (int i = 0; i < nFlood; i += 500) {
                mTurn(mDifferent("Upload refused: a header nobody can read, number ", 500, i));
                EXPECT_TRUE(test::gWait_For_File_Systems_At({folder->path().string()}));
            }
            std::ifstream in("/proc/self/fd/2", std::ios::binary);
            sWhile_Full.assign(std::istreambuf_iterator<char>(in), {});
        });
        // Said once, at once, right after the last line that fitted.
        const std::size_t iCap_Reached = sWhile_Full.find(sCap_Reached);
        ASSERT_NE(iCap_Reached, std::string::npos) << sWhile_Full.substr(sWhile_Full.size() - 500);
        EXPECT_EQ(sErr.find(sCap_Reached), sErr.rfind(sCap_Reached));
        EXPECT_GT(iCap_Reached, sWhile_Full.rfind(sLast_Dropped));
        EXPECT_EQ(sWhile_Full.find(" of the dropped messages were not written to standard error"),
                  std::string::npos);
        std::size_t nLines = 0, nBytes = 0;
        for (std::size_t i = sErr.find("Message box dropped"); i != std::string::npos;
             i = sErr.find("Message box dropped", i + 1)) {
            const std::size_t iEnd = sErr.find('\n', i);
            ASSERT_NE(iEnd, std::string::npos);
            ++nLines;
            nBytes += iEnd + 1 - i;
        }
        EXPECT_LE(nBytes, static_cast<std::size_t>(kDropped_Message_Stderr_Cap));
        EXPECT_GT(nBytes, static_cast<std::size_t>(kDropped_Message_Stderr_Cap) - 200)
            << "the lines stopped early";
        const std::string sCount =
            gsGrouped(nFlood - nLines).toStdString() +
            " of the dropped messages were not written to standard error: more than 256 KiB "
            "of them came since the queue was last empty.\n";
        EXPECT_NE(sErr.find(sCount), std::string::npos) << sCount << sErr.substr(sErr.size() - 500);
        EXPECT_EQ(sErr.find(sCount), sErr.rfind(sCount));
        const std::string sIn_All =
            gsGrouped(nFlood).toStdString() + " message boxes were dropped in all: too many were waiting.\n";
        EXPECT_NE(sErr.find(sIn_All), std::string::npos) << sIn_All << sErr.substr(sErr.size() - 500);
        // The file has them all.
        EXPECT_EQ(mEntries(msRead(sLog)).size(), static_cast<std::size_t>(nFlood));
    }
}

// The box that says the file reached its cap says to delete it; once deleted, the next boxes
// dropped are written to a new file, without restarting the program.
TEST_F(DroppedMessageLog, DeletingAFullLogStartsItAfresh) {
    ASSERT_TRUE(mbPut_Log(QByteArray(static_cast<qsizetype>(kDropped_Message_Log_Cap), 'x')));
    mUse_Log(sLog);
    mWhile_Queue_Full([&] { mTurn(mDifferent("Before, box ", 2)); });
    EXPECT_TRUE(msLast_Box().endsWith(
        QStringLiteral("2 of them were not written to %1: the file reached its cap of 1 MiB.").arg(sLog) +
        kStart_Afresh))
        << msLast_Box().toStdString();

    ASSERT_TRUE(QFile::remove(sLog));
    mWhile_Queue_Full([&] { mTurn(mDifferent("After, box ", 2)); });
    EXPECT_TRUE(msLast_Box().endsWith("They are kept in this file: " + sLog)) << msLast_Box().toStdString();
    const std::vector<Entry> entries = mEntries(msRead(sLog));
    ASSERT_EQ(entries.size(), 2u) << msRead(sLog).toStdString();
    EXPECT_EQ(entries[0].sBody, "After, box 0.");
    EXPECT_EQ(entries[1].sBody, "After, box 1.");
}

// A Dropped_Messages.txt that is not a regular file is neither waited for nor written through:
// the loop goes on, whatever the path leads to is left as it was, and the last box and standard
// error say why. A named pipe that blocked the loop would hang the test, so the table runs in a
// process of its own that a hang leaves unfinished.
TEST_F(DroppedMessageLog, ALogThatIsNotARegularFileIsNeitherWaitedForNorWrittenThrough) {
    if (qgetenv("TY_DROPPED_LOG_NOT_REGULAR").isEmpty()) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TY_DROPPED_LOG_NOT_REGULAR", "1");
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_filter=DroppedMessageLog."
                       "ALogThatIsNotARegularFileIsNeitherWaitedForNorWrittenThrough"});
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            FAIL() << "the event loop hung:\n" << program.readAll().toStdString();
        }
        const std::string sOutput = program.readAll().toStdString();
        ASSERT_EQ(program.exitStatus(), QProcess::NormalExit) << sOutput;
        EXPECT_EQ(program.exitCode(), 0) << sOutput;
        EXPECT_NE(sOutput.find("[  PASSED  ] 1 test."), std::string::npos) << sOutput;
        return;
    }

    namespace fs = std::filesystem;
    const std::string sSession = "2026-01-01 ERROR\r\nA session file's line.\r\n";
    struct Case {
        const char* sName;
        // Makes the log's path in the data folder; returns the file it leads to, if any.
        std::function<std::optional<fs::path>(const fs::path& log, const fs::path& outside)> fMake;
        QString sKind;
        bool bReader = false; // a named pipe someone reads
    };
    auto fifo = [](const fs::path& log, const fs::path&) -> std::optional<fs::path> {
        EXPECT_EQ(::mkfifo(log.c_str(), 0644), 0);
        return std::nullopt;
    };
    auto make_file = [](const fs::path& file, const std::string& s) {
        std::ofstream(file, std::ios::binary) << s;
        return file;
    };
    const Case cases[] = {
        {"a named pipe nobody reads", fifo, "a named pipe (FIFO)"},
        {"a named pipe being read", fifo, "a named pipe (FIFO)", true},
        {"a link to a session file in the data folder",
         [&](const fs::path& log, const fs::path&) -> std::optional<fs::path> {
             const fs::path target = make_file(log.parent_path() / "CURRENT_D.txt", sSession);
             fs::create_symlink("CURRENT_D.txt", log);
             return target;
         },
         "a link"},
        {"a link to a file outside the data folder",
         [&](const fs::path& log, const fs::path& outside) -> std::optional<fs::path> {
             const fs::path target = make_file(outside / "notes.txt", "Notes kept elsewhere.\n");
             fs::create_symlink(target, log);
             return target;
         },
         "a link"},
        {"a link to nothing outside the data folder",
         [](const fs::path& log, const fs::path& outside) -> std::optional<fs::path> {
             fs::create_symlink(outside / "new.txt", log);
             return outside / "new.txt";
         },
         "a link"},
        {"a folder",
         [](const fs::path& log, const fs::path&) -> std::optional<fs::path> {
             fs::create_directory(log);
             return std::nullopt;
         },
         "a folder"},
    };
    int iRow = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        const fs::path data = folder->path() / ("data" + std::to_string(iRow++));
        fs::create_directory(data);
        test::TemporaryFolder outside("ty_dropped_outside_");
        ASSERT_FALSE(outside.path().empty());
        const fs::path log = data / "Dropped_Messages.txt";
        const std::optional<fs::path> target = c.fMake(log, outside.path());
        const QByteArray sTarget_Before =
            target ? msRead(QString::fromStdString(target->string())) : QByteArray();
        const bool bTarget_Existed = target && fs::exists(*target);
        const int iReader = c.bReader ? ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        ASSERT_EQ(iReader >= 0, c.bReader);
        const fs::file_type type = fs::symlink_status(log).type();
        mUse_Log(QString::fromStdString(log.string()));

        bool bNow = true;
        mWhile_Queue_Full([&] {
            mTurn({{"ERROR", "Box A."}, {"ERROR", "Box B."}, {"ERROR", "Box A."}});
            mTurn({{"ERROR", "Box A."}});
            bNow = gbWrite_to_Dropped_Message_Log_Now("TallyMaster: the program ends", "Nothing lost.");
        });
        EXPECT_FALSE(bNow);
        EXPECT_EQ(fs::symlink_status(log).type(), type);
        if (target) {
            EXPECT_EQ(fs::exists(*target), bTarget_Existed);
            EXPECT_EQ(msRead(QString::fromStdString(target->string())), sTarget_Before);
        }
        if (iReader >= 0) {
            char buf[256];
            EXPECT_LE(::read(iReader, buf, sizeof buf), 0) << "written to the pipe";
            ::close(iReader);
        }
        if (fs::is_directory(fs::symlink_status(log))) {
            EXPECT_TRUE(fs::is_empty(log));
        }
        const QString sWhy =
            QStringLiteral("not written to %1: it is %2, not a regular file.").arg(sLog, c.sKind);
        EXPECT_TRUE(msLast_Box().endsWith(" 4 of them were " + sWhy)) << msLast_Box().toStdString();
        EXPECT_EQ(mNot_Written_Lines(sErr),
                  std::vector<std::string>{("Dropped messages are " + sWhy).toStdString()})
            << sErr;
    }
}

// The entry a program writes as it ends goes to the file at once, after what is pending.
TEST_F(DroppedMessageLog, AnEntryWrittenNowFollowsThePendingBatchAndKeepsTheCap) {
    const QString sLost = "Session files not saved: CURRENT_D.txt, SESS05MAIN_D.txt.";
    struct Case {
        const char* sName;
        std::int64_t lOld; // bytes in the file before
        bool bPath;        // a data folder is known
        bool bWritten;
    };
    const Case cases[] = {
        {"room in the file", 0, true, true},
        {"the file is at its cap", kDropped_Message_Log_Cap - 40, true, false},
        {"no data folder is known", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        const QByteArray sOld(static_cast<qsizetype>(c.lOld), 'x');
        ASSERT_TRUE(mbPut_Log(sOld));
        gSet_Dropped_Message_Log(c.bPath ? sLog : QString());
        bool bNow = !c.bWritten;
        QByteArray sAfter;
        mWhile_Queue_Full([&] {
            mRaise(mDifferent("Pending box ", 2));
            bNow = gbWrite_to_Dropped_Message_Log_Now("TallyMaster: the program ends", sLost);
            sAfter = msRead(sLog);
        });
        EXPECT_EQ(bNow, c.bWritten);
        ASSERT_TRUE(sAfter.startsWith(sOld));
        const std::vector<Entry> entries = mEntries(sAfter.mid(sOld.size()));
        if (!c.bWritten) {
            EXPECT_LE(sAfter.size(), kDropped_Message_Log_Cap);
            for (const Entry& e : entries)
                EXPECT_NE(e.sBody, sLost.toStdString());
            continue;
        }
        ASSERT_EQ(entries.size(), 3u) << sAfter.toStdString();
        EXPECT_EQ(entries[0].sBody, "Pending box 0.");
        EXPECT_EQ(entries[1].sBody, "Pending box 1.");
        EXPECT_EQ(entries[2].sTitle, "TallyMaster: the program ends");
        EXPECT_EQ(entries[2].sBody, sLost.toStdString());
    }
}

// A program that ends normally writes the batch still pending.
TEST(DroppedMessageLogAtExit, WhatIsPendingIsWrittenWhenTheProgramEnds) {
    const QByteArray sInner = qgetenv("TY_DROPPED_LOG_AT_EXIT");
    if (!sInner.isEmpty()) {
        // The program's side: one box dropped, and the process ends before the loop turns again.
        gSet_Dropped_Message_Log(QFile::decodeName(sInner));
        HandlerScope scope;
        for (const auto& [sTitle, sText] :
             mDifferent("Box ", static_cast<int>(kMax_Waiting_Message_Boxes) + 1))
            gMsgBox(MsgBoxKind::Critical, sTitle, sText);
        EXPECT_FALSE(QFile::exists(QFile::decodeName(sInner)));
        return;
    }
    test::TemporaryFolder folder("ty_dropped_log_exit_");
    ASSERT_FALSE(folder.path().empty());
    const QString sLog = QString::fromStdString((folder.path() / "Dropped_Messages.txt").string());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TY_DROPPED_LOG_AT_EXIT", sLog);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=DroppedMessageLogAtExit.WhatIsPendingIsWrittenWhenTheProgramEnds"});
    ASSERT_TRUE(program.waitForFinished(120000));
    const std::string sOutput = program.readAll().toStdString();
    ASSERT_EQ(program.exitStatus(), QProcess::NormalExit) << sOutput;
    ASSERT_EQ(program.exitCode(), 0) << sOutput;
    const std::vector<Entry> entries = mEntries(msRead(sLog));
    ASSERT_EQ(entries.size(), 1u) << msRead(sLog).toStdString() << sOutput;
    EXPECT_EQ(entries[0].sBody, "Box 20.");
}

// On a disk with less free than the log leaves to the session files, a flood of dropped boxes
// that would have filled it writes nothing, and the master's save of a lift recorded meanwhile
// succeeds. The one reason is told, though one turn drops more than the file would take. The disk is a small
// file system of its own, nearly full, mounted on the data folder in a mount namespace of the test's own.
TEST_F(DroppedMessageLog, TheLogLeavesANearlyFullDiskToTheSessionFiles) {
    const QByteArray sMount = qgetenv("TY_NEARLY_FULL_DISK");
    if (sMount.isEmpty()) {
        test::TemporaryFolder mount("ty_nearly_full_");
        ASSERT_FALSE(mount.path().empty());
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TY_NEARLY_FULL_DISK", QString::fromStdString(mount.path().string()));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start("unshare",
                      {"--mount", "--propagation", "private", "sh", "-c",
                       "mount -t tmpfs -o size=2m tmpfs \"$1\" || exit 3; exec \"$2\" \"$3\"", "sh",
                       QString::fromStdString(mount.path().string()), QCoreApplication::applicationFilePath(),
                       "--gtest_filter=DroppedMessageLog.TheLogLeavesANearlyFullDiskToTheSessionFiles"});
        ASSERT_TRUE(program.waitForFinished(300000));
        const std::string sOutput = program.readAll().toStdString();
        ASSERT_EQ(program.exitStatus(), QProcess::NormalExit) << sOutput;
        EXPECT_EQ(program.exitCode(), 0) << sOutput;
        EXPECT_NE(sOutput.find("[  PASSED  ] 1 test."), std::string::npos) << sOutput;
        return;
    }

    // A master with session 5 on MAIN open in a data folder on the small disk.
    test::RecordingServices fake;
    gInitialize_Global_Variables();
    giMy_Task = 0;
    gbDemo_Mode = false;
    const std::filesystem::path data = std::filesystem::path(sMount.toStdString()) / "Ax_TY";
    std::filesystem::create_directories(data);
    gsData_Folder = data.string();
    gCURRENT.clear();
    for (const std::string& sLine : gDemo_Group_A_Strings()) {
        AthleteRecord a;
        ASSERT_TRUE(gExtract_Athlete_Data_from_String(sLine, a));
        a.iSession = 5;
        a.sPlatform = "MAIN";
        gCURRENT.push_back(a);
    }
    giSession_Number = 5;
    gsSession_Platform = "MAIN";
    giAthlete_Count = static_cast<int16_t>(gCURRENT.size());
    mPrepare_Session();
    gTidy_and_Sort_CURRENT();
    ASSERT_TRUE(gWrite_Session(5, "MAIN", false, false));
    ASSERT_TRUE(gWrite_Current());
    mUse_Log(QString::fromStdString((data / "Dropped_Messages.txt").string()));

    // Fills the disk to a little under the log's reserve: less free than the flood's entries need.
    struct statvfs disk {};
    ASSERT_EQ(::statvfs(data.c_str(), &disk), 0);
    const std::int64_t lFree =
        static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize);
    const std::int64_t lLeft = 384 * 1024;
    ASSERT_GT(lFree, lLeft);
    {
        std::ofstream filler(data.parent_path() / "filler", std::ios::binary);
        filler << std::string(static_cast<std::size_t>(lFree - lLeft), 'f');
        ASSERT_TRUE(filler.good());
    }
    ASSERT_EQ(::statvfs(data.c_str(), &disk), 0);
    ASSERT_LT(static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize),
              kDropped_Message_Log_Reserve);

    const std::string sCurrent_Before = msRead_Data(gsCURRENT_FILE_NAME);
    ASSERT_FALSE(sCurrent_Before.empty());
    // About 1.2 MB of entries in one turn: more than the file's room for new entries.
    const int nBoxes = 8000;
    bool bSaved = false, bNow = true;
    mWhile_Queue_Full([&] {
        mTurn(mDifferent("Upload refused: Platform name \"P..x\" is not a platform name: a platform name has "
                         "letters and digits only, item ",
                         nBoxes));
        gGood_Lift();
        bSaved = !gbSaves_Pending() && fake.errors.empty();
        bNow = gbWrite_to_Dropped_Message_Log_Now("TallyMaster: the program ends", "Nothing lost.");
    });
    EXPECT_TRUE(bSaved) << (fake.errors.empty() ? std::string() : fake.errors[0]);
    EXPECT_FALSE(bNow);
    EXPECT_FALSE(QFile::exists(sLog));
    std::string sMemory;
    for (const AthleteRecord& a : gCURRENT)
        if (!a.sDisplay_Name.empty()) {
            std::string sLine;
            gWrite_Athlete_Data_to_String(a, sLine);
            sMemory += sLine + "\r\n";
        }
    EXPECT_NE(msRead_Data(gsCURRENT_FILE_NAME), sCurrent_Before);
    EXPECT_EQ(msRead_Data(gsCURRENT_FILE_NAME), sMemory);
    EXPECT_TRUE(
        msLast_Box().endsWith(QStringLiteral("8 000 of them were not written to %1: the disk holding it has "
                                             "less than 4 MiB free, kept for the session files.")
                                  .arg(sLog)))
        << msLast_Box().toStdString();
    EXPECT_EQ(mNot_Written_Lines(sErr),
              std::vector<std::string>{
                  ("Dropped messages are not written to " + sLog +
                   ": the disk holding it has less than 4 MiB free, kept for the session files.")
                      .toStdString()});
}

} // namespace
} // namespace ty
