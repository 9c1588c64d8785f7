#include "platform/dropped_message_log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/descriptor_paths.h"
#include "platform/event_handlers.h"
#include "platform/file_system_questions.h"
#include "platform/grouped_count.h"
#include "platform/standard_error.h"

namespace ty {

namespace {

// Why dropped messages are not in the file; kIn_File: they are, or no file is known. kUncounted:
// copies dropped after their entry was written, more different ones than are kept to count.
enum Why : std::size_t { kIn_File, kCap, kDisk, kNot_Regular, kUncounted, kError, kBehind, kWhy_Count };

// Different dropped boxes remembered for merging, by a 64-bit key of their title and text: about
// 40 bytes each. Past it a box is taken as new (the file's cap holds far fewer entries).
constexpr std::size_t kMax_Remembered = std::size_t{1} << 15;
// New entries stop short of the cap, leaving room for the counts.
constexpr std::int64_t kEntries_Limit = kDropped_Message_Log_Cap - kDropped_Message_Log_Count_Room;
// Characters of titles and texts a batch holds before it is written, even within one turn.
constexpr qsizetype kMax_Batch_Chars = qsizetype{1} << 20;
// Characters of titles and texts kept to count copies dropped after their entry was written.
constexpr qsizetype kMax_Repeat_Chars = kDropped_Message_Log_Cap;
// What an entry adds to its title and text at least: the time stamp and the line ends. The batch
// takes an entry for the file while this much fits; the write then fits whole entries exactly.
constexpr qsizetype kEntry_Chars = 25;

using Stamp = std::array<char, 20>;

struct Seen {
    std::int32_t iEntry = -1;  // its entry, while the batch waits
    std::int32_t iRepeat = -1; // its count of copies dropped after the entry was written
    Why why = kIn_File;        // once written: why it is not in the file
};

struct Entry {
    QString sTitle, sText;
    std::size_t nMore = 0; // copies counted on it
    Why why = kIn_File;    // else decided when it came: the file full, or taking nothing then
    Seen* pSeen = nullptr; // null: not remembered
};

struct Repeat {
    QString sTitle, sText;
    std::size_t nMore = 0;
    bool bIn_File = false;
};

struct AppendWaiting;

struct Log {
    QString sPath;
    QByteArray path, folder; // as the system calls take them
    std::int64_t lSize = 0;  // the file's size as last seen
    QString sNot_Regular;    // what the path names instead of a regular file, as last seen
    Close_Call pClose = ::close;
    // The file system the file is on, and whether it is asked apart from the program's thread (a
    // share, or a FUSE file system).
    std::string sFile_System;
    bool bThere = false;
    // The appends handed to that file system and not answered yet: one that does not answer is
    // handed no more than a few, whatever is dropped meanwhile.
    std::shared_ptr<int> pAppends_Waiting = std::make_shared<int>(0);
    // Those appends, so that the last box can hear the ones done by then before it counts.
    std::vector<std::shared_ptr<AppendWaiting>> waiting;
    // Since the queue was last empty; the number of times it emptied, so that a late answer tells
    // the boxes seen since then nothing.
    std::unordered_map<std::uint64_t, Seen> seen;
    unsigned iEmptied = 0;
    std::vector<Repeat> repeats;
    qsizetype nRepeat_Chars = 0;
    std::array<std::size_t, kWhy_Count> nNot_Written{};
    std::array<bool, kWhy_Count> bTold{};
    QString sError;
    qsizetype nStderr_Bytes = 0;
    std::size_t nNot_On_Stderr = 0; // messages, with their copies

    // The batch: one time stamp, one write to the file and one to standard error.
    std::vector<Entry> batch;
    qsizetype nBatch_Chars = 0;
    qsizetype nBatch_File_Chars = 0;
    Stamp sStamp{};
    Why why_Batch = kIn_File; // seen as the batch began: why none of it goes to the file
    bool bFlush_Posted = false;

    ~Log();
};

Log& log() {
    static Log g;
    return g;
}

// How long the last box and an entry written now wait for the log's file system.
std::chrono::milliseconds mWait = kFile_System_Patience;

Stamp msStamp() {
    Stamp s{};
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    std::strftime(s.data(), s.size(), "%Y-%m-%d %H:%M:%S", &local);
    return s;
}

std::uint64_t mlKey(const QString& sTitle, const QString& sText) {
    const std::uint64_t a = qHash(sTitle, std::size_t{0x51ed270b});
    const std::uint64_t b = qHash(sText, std::size_t{0x2545f491});
    return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
}

QString msMore(std::size_t nMore) {
    return QStringLiteral("\u2026 and %1 more like it").arg(gsGrouped(nMore));
}

// One entry: the time, the title and the text, every line ended by CR LF.
QByteArray mEntry_Bytes(const Stamp& sStamp, const QString& sTitle, const QString& sText,
                        const QString& sCount) {
    QString s = QLatin1String(sStamp.data());
    if (!sTitle.isEmpty())
        s += QStringLiteral("  ") + sTitle;
    s += QLatin1Char('\n') + sText;
    if (!sCount.isEmpty())
        s += QStringLiteral("\n\n") + sCount;
    s += QStringLiteral("\n\n");
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    s.replace(QChar(0x2026), QStringLiteral("..."));
    return s.toLatin1();
}

QByteArray mStderr_Line(const QString& sHead, const QString& sTitle, const QString& sText) {
    QString s = sHead + sTitle + QStringLiteral(": ") + sText;
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s += QLatin1Char('\n');
    return s.toLocal8Bit();
}

bool mbWrite_All(int fd, const char* p, qsizetype n, qsizetype& iDone) {
    iDone = 0;
    while (iDone < n) {
        const ssize_t k = gTold(::write(fd, p + iDone, static_cast<size_t>(n - iDone)));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        iDone += k;
    }
    return true;
}

void mTo_Stderr(const QByteArray& bytes) {
    gWrite_Stderr(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// A dropped box's line for standard error, within its cap; else nMessages are counted as not
// written there, and the first time one line says so at once: the count waits for the queue to empty.
void mAdd_Stderr_Line(Log& g, QByteArray& err, const QByteArray& line, std::size_t nMessages) {
    if (g.nStderr_Bytes + line.size() > kDropped_Message_Stderr_Cap) {
        if (g.nNot_On_Stderr == 0)
            err += QStringLiteral(
                       "Dropped messages are no longer written to standard error: more than %1 KiB of "
                       "them came since the queue was last empty. One line will count them once it "
                       "empties.\n")
                       .arg(kDropped_Message_Stderr_Cap >> 10)
                       .toLocal8Bit();
        g.nNot_On_Stderr += nMessages;
        return;
    }
    g.nStderr_Bytes += line.size();
    err += line;
}

QString msReason(const Log& g, Why why) {
    switch (why) {
    case kCap:
        return QStringLiteral("the file reached its cap of %1 MiB").arg(kDropped_Message_Log_Cap >> 20);
    case kDisk:
        return QStringLiteral("the disk holding it has less than %1 MiB free, kept for the session files")
            .arg(kDropped_Message_Log_Reserve >> 20);
    case kNot_Regular:
        return QStringLiteral("it is %1, not a regular file").arg(g.sNot_Regular);
    case kUncounted:
        return QStringLiteral("too many different messages were dropped again to count every copy");
    case kError:
        return QStringLiteral("an error: ") + g.sError;
    case kBehind:
        return QStringLiteral("the disk or share holding it has not answered the entries written before");
    case kIn_File:
    case kWhy_Count:
        break;
    }
    return {};
}

// What the operator can do about it.
QString msRemedy(Why why) {
    return why == kCap ? QStringLiteral(" Delete the file to start the log afresh: it holds nothing but "
                                        "dropped messages.")
                       : QString();
}

// Standard error hears once a drop why the file no longer takes what is dropped.
void mTell(Log& g, Why why) {
    if (why == kIn_File || g.bTold[why])
        return;
    g.bTold[why] = true;
    mTo_Stderr(QStringLiteral("Dropped messages are not written to %1: %2.%3\n")
                   .arg(gsWhere_Now(g.sPath), msReason(g, why), msRemedy(why))
                   .toLocal8Bit());
}

QString msKind(mode_t mode) {
    if (S_ISLNK(mode))
        return QStringLiteral("a link");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe (FIFO)");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("something else");
}

// Less than the reserve would be left free in folder once nBytes are written.
bool mbDisk_Short(const QByteArray& folder, qsizetype nBytes) {
    struct statvfs disk {};
    return gTold(::statvfs(folder.constData(), &disk)) == 0 &&
           static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize) <
               kDropped_Message_Log_Reserve + nBytes;
}

// Whether the file takes new entries, seen once a batch before any entry is made for it, so that
// refusing them costs no more than writing them. A file deleted meanwhile starts afresh.
Why mWhy_Not_Now(Log& g) {
    // On a share nothing is asked here: the append asks, apart from the program's thread.
    if (g.sPath.isEmpty() || g.bThere)
        return kIn_File;
    struct stat st {};
    if (::lstat(g.path.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            g.sNot_Regular = msKind(st.st_mode);
            return kNot_Regular;
        }
        g.lSize = st.st_size;
    } else if (errno == ENOENT) {
        g.lSize = 0;
    }
    return mbDisk_Short(g.folder, 0) ? kDisk : kIn_File;
}

struct Appended {
    std::size_t nEntries = 0; // the first ones, whole
    Why why = kIn_File;       // of the others
};

// What an append found and did, where it was made.
struct AppendDone {
    Appended a;
    std::int64_t lSize = -1; // the file's size after it; -1 when not seen
    QString sError;
    QString sNot_Regular;
};

// Entries ending at the given offsets of bytes, appended in one write as far as the file may grow
// (up to lLimit), unless the disk is nearly full. A crash cuts only this batch. Only a regular file
// is written: a link is not followed (to a session file, or out of the data folder), and a named
// pipe or a device is never waited for. Works on its arguments alone: it may run where the data
// folder's file system is asked.
AppendDone mAppend_Here(const QByteArray& path, const QByteArray& folder, const QByteArray& bytes,
                        const std::vector<qsizetype>& ends, std::int64_t lLimit, Close_Call pClose) {
    AppendDone done;
    if (ends.empty())
        return done;
    if (mbDisk_Short(folder, bytes.size())) {
        done.a = {0, kDisk};
        return done;
    }
    auto failed = [&done](std::size_t nWritten) {
        done.sError = QString::fromLocal8Bit(std::strerror(errno));
        done.a = Appended{nWritten, kError};
        return done;
    };
    auto not_regular = [&done](mode_t mode) {
        done.sNot_Regular = msKind(mode);
        done.a = Appended{0, kNot_Regular};
        return done;
    };
    const int fd =
        gTold(::open(path.constData(),
                     O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
    struct stat st {};
    if (fd < 0) {
        // A link (ELOOP), a pipe nobody reads (ENXIO), a folder (EISDIR): told by what it is.
        const int iError = errno;
        if (gTold(::lstat(path.constData(), &st)) == 0 && !S_ISREG(st.st_mode))
            return not_regular(st.st_mode);
        errno = iError;
        return failed(0);
    }
    const bool bStat = gTold(::fstat(fd, &st)) == 0;
    if (!bStat || !S_ISREG(st.st_mode)) {
        const int iError = errno;
        gTold(pClose(fd));
        if (bStat)
            return not_regular(st.st_mode);
        errno = iError;
        return failed(0);
    }
    done.lSize = st.st_size;
    std::size_t nFit = 0;
    while (nFit < ends.size() && done.lSize + ends[nFit] <= lLimit)
        ++nFit;
    qsizetype iDone = 0;
    const bool bWritten = nFit == 0 || mbWrite_All(fd, bytes.constData(), ends[nFit - 1], iDone);
    done.lSize += iDone;
    std::size_t nWhole = 0;
    while (nWhole < nFit && ends[nWhole] <= iDone)
        ++nWhole;
    if (!bWritten) {
        failed(nWhole);
        gTold(pClose(fd));
        return done;
    }
    // What the write took is in the file whatever close says: the descriptor is gone either way.
    gTold(pClose(fd));
    done.a = {nFit, nFit < ends.size() ? kCap : kIn_File};
    return done;
}

void mApply(Log& g, const AppendDone& done) {
    if (done.lSize >= 0)
        g.lSize = done.lSize;
    if (!done.sError.isEmpty())
        g.sError = done.sError;
    if (!done.sNot_Regular.isEmpty())
        g.sNot_Regular = done.sNot_Regular;
}

// An append handed to the log's file system: done there, heard once on the program's thread.
struct AppendWaiting {
    QString sPath;
    std::vector<std::size_t> counts; // each entry's messages
    std::vector<std::uint64_t> keys; // each entry's box, as remembered
    unsigned iEmptied = 0;
    AppendDone done;
    std::atomic<bool> bRan{false};
    bool bHeard = false;
};

// What the file system answered of an append, counted once: as its answer comes, or earlier when
// the last box waits for it.
void mHear(AppendWaiting& w, int& nWaiting) {
    if (std::exchange(w.bHeard, true))
        return;
    --nWaiting;
    Log& l = log();
    std::erase_if(l.waiting, [](const auto& p) { return p->bHeard; });
    if (l.sPath != w.sPath)
        return;
    mApply(l, w.done);
    const Why why = w.done.a.why;
    for (std::size_t i = w.done.a.nEntries; i < w.counts.size(); ++i)
        l.nNot_Written[why] += w.counts[i];
    if (w.done.a.nEntries < w.counts.size())
        mTell(l, why);
    // A box whose entry the file did not take is not in it: its copies dropped since, and later,
    // are counted as not written rather than written as copies of an entry that is not there.
    if (l.iEmptied != w.iEmptied)
        return;
    for (std::size_t i = w.done.a.nEntries; i < w.keys.size(); ++i) {
        const auto it = l.seen.find(w.keys[i]);
        if (it == l.seen.end() || it->second.iEntry >= 0 || it->second.why != kIn_File)
            continue;
        it->second.why = why;
        if (it->second.iRepeat < 0 || static_cast<std::size_t>(it->second.iRepeat) >= l.repeats.size())
            continue;
        Repeat& r = l.repeats[static_cast<std::size_t>(it->second.iRepeat)];
        if (r.bIn_File) {
            r.bIn_File = false;
            l.nNot_Written[why] += r.nMore;
        }
    }
}

// The entries appended to the log's file: at once where its file system is asked here (off the
// program's thread); from the program's thread on its file system's lane, in the turn of the data
// folder's other calls, counted as written until it answers otherwise: the entries it could not
// take are then counted by their messages (counts: each entry's) and told.
constexpr int kMax_Appends_Waiting = 4;

Appended mAppend(Log& g, const QByteArray& bytes, const std::vector<qsizetype>& ends, std::int64_t lLimit,
                 std::vector<std::size_t> counts = {}, std::vector<std::uint64_t> keys = {},
                 FileSystemWait wait = FileSystemWait::None()) {
    if (ends.empty())
        return {};
    if (!g.bThere) {
        const AppendDone done = mAppend_Here(g.path, g.folder, bytes, ends, lLimit, g.pClose);
        mApply(g, done);
        return done.a;
    }
    if (*g.pAppends_Waiting >= kMax_Appends_Waiting)
        return {0, kBehind};
    auto w = std::make_shared<AppendWaiting>();
    w->sPath = g.sPath;
    w->counts = std::move(counts);
    w->keys = std::move(keys);
    w->iEmptied = g.iEmptied;
    ++*g.pAppends_Waiting;
    const Asked asked =
        gAsk_File_System({g.sFile_System,
                          [w, path = g.path, folder = g.folder, bytes, ends, lLimit, pClose = g.pClose] {
                              w->done = mAppend_Here(path, folder, bytes, ends, lLimit, pClose);
                              w->bRan.store(true, std::memory_order_release);
                          },
                          [w, pWaiting = g.pAppends_Waiting] { mHear(*w, *pWaiting); }, true},
                         wait);
    if (asked == Asked::Late)
        g.waiting.push_back(w);
    if (asked == Asked::Not_Asked) {
        --*g.pAppends_Waiting;
        return {0, kError};
    }
    if (asked == Asked::Answered) {
        // Answered within the wait: the caller counts what it did not take, as for one made here.
        w->bHeard = true;
        --*g.pAppends_Waiting;
        mApply(g, w->done);
        return w->done.a;
    }
    return {ends.size(), kIn_File};
}

void mFlush(Log& g) {
    if (g.batch.empty())
        return;
    QByteArray err, file;
    std::vector<qsizetype> ends;
    std::vector<Entry*> to_file;
    std::vector<std::size_t> counts;
    std::vector<std::uint64_t> keys;
    for (Entry& e : g.batch) {
        mAdd_Stderr_Line(g, err,
                         mStderr_Line(e.nMore
                                          ? QStringLiteral("Message box dropped (and %1 more like it), too "
                                                           "many waiting: ")
                                                .arg(gsGrouped(e.nMore))
                                          : QStringLiteral("Message box dropped, too many waiting: "),
                                      e.sTitle, e.sText),
                         1 + e.nMore);
        if (!g.sPath.isEmpty() && e.why == kIn_File) {
            file += mEntry_Bytes(g.sStamp, e.sTitle, e.sText, e.nMore ? msMore(e.nMore) : QString());
            ends.push_back(file.size());
            to_file.push_back(&e);
            counts.push_back(1 + e.nMore);
            keys.push_back(mlKey(e.sTitle, e.sText));
        }
    }
    mTo_Stderr(err);
    const Appended a = mAppend(g, file, ends, kEntries_Limit, std::move(counts), std::move(keys));
    for (std::size_t i = a.nEntries; i < to_file.size(); ++i)
        to_file[i]->why = a.why;
    for (Entry& e : g.batch) {
        if (!g.sPath.isEmpty() && e.why != kIn_File) {
            g.nNot_Written[e.why] += 1 + e.nMore;
            mTell(g, e.why);
        }
        if (e.pSeen) {
            e.pSeen->iEntry = -1;
            e.pSeen->why = e.why;
        }
    }
    g.batch.clear();
    g.nBatch_Chars = 0;
    g.nBatch_File_Chars = 0;
}

// Copies dropped after their entry was written: the entry once more with their count.
void mWrite_Repeats(Log& g) {
    if (g.repeats.empty())
        return;
    const Stamp sStamp = msStamp();
    QByteArray err, file;
    std::vector<qsizetype> ends;
    std::vector<const Repeat*> to_file;
    std::vector<std::size_t> counts;
    for (const Repeat& r : g.repeats) {
        mAdd_Stderr_Line(g, err,
                         mStderr_Line(QStringLiteral("Message box dropped %1 more times, too many waiting: ")
                                          .arg(gsGrouped(r.nMore)),
                                      r.sTitle, r.sText),
                         r.nMore);
        if (r.bIn_File && !g.sPath.isEmpty()) {
            file +=
                mEntry_Bytes(sStamp, r.sTitle, r.sText,
                             msMore(r.nMore) + QStringLiteral(", dropped after its first entry was written"));
            ends.push_back(file.size());
            to_file.push_back(&r);
            counts.push_back(r.nMore);
        }
    }
    mTo_Stderr(err);
    const Appended a = mAppend(g, file, ends, kDropped_Message_Log_Cap, std::move(counts));
    for (std::size_t i = a.nEntries; i < to_file.size(); ++i)
        g.nNot_Written[a.why] += to_file[i]->nMore;
    mTell(g, a.nEntries < to_file.size() ? a.why : kIn_File);
    g.repeats.clear();
    g.nRepeat_Chars = 0;
}

// The drops since the queue was last empty are told: the next ones start afresh.
void mForget(Log& g) {
    g.seen = {};
    ++g.iEmptied;
    g.repeats = {};
    g.nRepeat_Chars = 0;
    g.nNot_Written = {};
    g.bTold = {};
    g.sError.clear();
    g.nStderr_Bytes = 0;
    g.nNot_On_Stderr = 0;
}

void mCount_Again(Log& g, Seen& s, const QString& sTitle, const QString& sText, std::size_t n) {
    if (s.iEntry >= 0) {
        g.batch[static_cast<std::size_t>(s.iEntry)].nMore += n;
        return;
    }
    const bool bIn_File = !g.sPath.isEmpty() && s.why == kIn_File;
    if (!g.sPath.isEmpty() && !bIn_File)
        g.nNot_Written[s.why] += n;
    if (s.iRepeat >= 0) {
        g.repeats[static_cast<std::size_t>(s.iRepeat)].nMore += n;
        return;
    }
    const qsizetype nChars = sTitle.size() + sText.size();
    if (g.nRepeat_Chars + nChars > kMax_Repeat_Chars) {
        if (bIn_File) {
            g.nNot_Written[kUncounted] += n;
            mTell(g, kUncounted);
        }
        return;
    }
    g.nRepeat_Chars += nChars;
    s.iRepeat = static_cast<std::int32_t>(g.repeats.size());
    g.repeats.push_back({sTitle, sText, n, bIn_File});
}

void mPost_Flush(Log& g) {
    if (g.bFlush_Posted)
        return;
    g.bFlush_Posted = true;
    gAfter_Handlers(nullptr, [] {
        Log& l = log();
        l.bFlush_Posted = false;
        mFlush(l);
    });
}

QString msNote(const Log& g, std::size_t nDropped) {
    const bool bOne = nDropped == 1;
    if (g.sPath.isEmpty())
        return QStringLiteral(" %1 went to standard error only: no data folder is known.")
            .arg(bOne ? QStringLiteral("It") : QStringLiteral("They"));
    std::size_t nNot = 0;
    int nReasons = 0;
    for (std::size_t why = kCap; why < kWhy_Count; ++why)
        if (g.nNot_Written[why] > 0) {
            nNot += g.nNot_Written[why];
            ++nReasons;
        }
    if (nNot == 0)
        return QStringLiteral(" %1 kept in this file: %2")
            .arg(bOne ? QStringLiteral("It is") : QStringLiteral("They are"), gsWhere_Now(g.sPath));
    QStringList reasons;
    for (std::size_t why = kCap; why < kWhy_Count; ++why)
        if (g.nNot_Written[why] > 0)
            reasons << (nReasons == 1 ? msReason(g, static_cast<Why>(why))
                                      : QStringLiteral("%1 (%2)").arg(msReason(g, static_cast<Why>(why)),
                                                                      gsGrouped(g.nNot_Written[why])));
    QString s = QStringLiteral(" %1 of them %2 not written to %3: %4.")
                    .arg(gsGrouped(nNot), nNot == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                         gsWhere_Now(g.sPath), reasons.join(QStringLiteral("; ")));
    if (nNot < nDropped)
        s += QStringLiteral(" The others are kept there.");
    if (g.nNot_Written[kCap] > 0)
        s += msRemedy(kCap);
    return s;
}

Log::~Log() {
    // The program ends: what is pending is written.
    mFlush(*this);
    mWrite_Repeats(*this);
}

} // namespace

void gSet_Dropped_Message_Log(const QString& sPath) {
    Log& g = log();
    mFlush(g);
    mWrite_Repeats(g);
    mForget(g);
    g.sPath = sPath;
    g.path = QFile::encodeName(sPath);
    g.folder = sPath.isEmpty() ? QByteArray() : QFile::encodeName(QFileInfo(sPath).absolutePath());
    g.sFile_System = sPath.isEmpty() ? std::string() : gsFile_System_at(g.folder.toStdString());
    g.pAppends_Waiting = std::make_shared<int>(0);
    g.bThere = !sPath.isEmpty() && !gbAsked_Here();
    struct stat st {};
    // On a share its size is seen by its first append.
    g.lSize = !sPath.isEmpty() && !g.bThere && ::lstat(g.path.constData(), &st) == 0 && S_ISREG(st.st_mode)
                  ? st.st_size
                  : 0;
}

void gLog_Dropped_Message(const QString& sTitle, const QString& sText, std::size_t nMessages) {
    if (nMessages == 0)
        return;
    Log& g = log();
    const std::uint64_t lKey = mlKey(sTitle, sText);
    if (auto it = g.seen.find(lKey); it != g.seen.end()) {
        mCount_Again(g, it->second, sTitle, sText, nMessages);
        return;
    }
    const qsizetype nChars = sTitle.size() + sText.size() + kEntry_Chars;
    if (!g.batch.empty() && g.nBatch_Chars + nChars > kMax_Batch_Chars)
        mFlush(g);
    if (g.batch.empty()) {
        g.sStamp = msStamp();
        g.why_Batch = mWhy_Not_Now(g);
    }
    Entry e{sTitle, sText, nMessages - 1};
    if (!g.sPath.isEmpty()) {
        if (g.why_Batch != kIn_File)
            e.why = g.why_Batch;
        // Where the file is asked apart, the size last seen may be long gone (the file deleted
        // to start afresh): its append fits the entries to the cap.
        else if (!g.bThere && g.lSize + g.nBatch_File_Chars + nChars > kEntries_Limit)
            e.why = kCap;
        else
            g.nBatch_File_Chars += nChars;
    }
    if (g.seen.size() < kMax_Remembered) {
        Seen& s = g.seen[lKey];
        s.iEntry = static_cast<std::int32_t>(g.batch.size());
        e.pSeen = &s;
    }
    g.nBatch_Chars += nChars;
    g.batch.push_back(std::move(e));
    if (QCoreApplication::instance())
        mPost_Flush(g);
    else
        mFlush(g);
}

QString gsEnd_Dropped_Messages(std::size_t nDropped) {
    Log& g = log();
    // The last box counts what the file took: its file system is given a while to answer the
    // entries handed to it, no longer than a read is waited for in all. The copies' counts are
    // written once the file's answer says which entries it holds.
    const FileSystemClock::time_point until = FileSystemClock::now() + mWait;
    const auto hear = [&g, until] {
        if (g.waiting.empty() || !gbFile_System_Done(g.sFile_System, until))
            return;
        const std::vector<std::shared_ptr<AppendWaiting>> waiting = g.waiting;
        for (const auto& w : waiting)
            if (w->bRan.load(std::memory_order_acquire))
                mHear(*w, *g.pAppends_Waiting);
    };
    mFlush(g);
    hear();
    mWrite_Repeats(g);
    hear();
    if (g.nNot_On_Stderr > 0)
        mTo_Stderr(
            QStringLiteral("%1 of the dropped messages %2 not written to standard error: more than %3 KiB "
                           "of them came since the queue was last empty.\n")
                .arg(gsGrouped(g.nNot_On_Stderr),
                     g.nNot_On_Stderr == 1 ? QStringLiteral("was") : QStringLiteral("were"))
                .arg(kDropped_Message_Stderr_Cap >> 10)
                .toLocal8Bit());
    QString s = msNote(g, nDropped);
    mForget(g);
    return s;
}

void gFlush_Dropped_Message_Log() {
    mFlush(log());
}

Close_Call gSet_Dropped_Message_Log_Close(Close_Call pClose) {
    return std::exchange(log().pClose, pClose ? pClose : ::close);
}

bool gbWrite_to_Dropped_Message_Log_Now(const QString& sTitle, const QString& sText) {
    Log& g = log();
    mFlush(g);
    if (g.sPath.isEmpty())
        return false;
    const QByteArray bytes = mEntry_Bytes(msStamp(), sTitle, sText, {});
    // Waited for as a read is, so that a program ending knows whether it was written; one that does
    // not answer in that while is taken at its word, as every append handed over.
    return mAppend(g, bytes, {bytes.size()}, kDropped_Message_Log_Cap, {}, {},
                   FileSystemWait{FileSystemClock::now() + mWait})
               .nEntries == 1;
}

std::chrono::milliseconds gSet_Dropped_Message_Log_Wait(std::chrono::milliseconds wait) {
    return std::exchange(mWait, wait > std::chrono::milliseconds(0) ? wait : kFile_System_Patience);
}

} // namespace ty
