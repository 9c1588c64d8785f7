#include "platform/standard_error.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptor_paths.h"
#include "platform/grouped_count.h"

namespace ty {

namespace {

enum class Kind : int {
    None,    // standard error is closed
    Private, // a pipe, a FIFO, a terminal or another device: a non-blocking description of our own
    Socket,  // sent to without waiting
    Plain,   // a regular file: written as it is
    Polled,  // no private description could be had: written only when poll says it takes a write
};

// A count line waiting among the lines: where it begins and ends in all that was queued since
// standard error was opened, and how many lines it stands for.
struct Count_Line {
    std::uint64_t lStart = 0, lEnd = 0;
    std::size_t nLines = 0;
};

struct Writer {
    std::mutex m;
    bool bOpened = false;
    dev_t dev = 0;
    ino_t ino = 0;
    int fd = -1; // the private description, else standard error itself
    Kind kind = Kind::None;
    // Lines waiting for standard error to take them, from iHead on; lBase: where sQueue begins in
    // all that was queued.
    std::string sQueue;
    std::size_t iHead = 0;
    std::uint64_t lBase = 0;
    std::deque<Count_Line> counts; // count lines among the lines waiting
    std::size_t nLeft_Out = 0;     // lines left out whose count line is not queued yet
    bool bMid_Line = false;        // the last write stopped inside a line
    bool bWatch = false;           // the program's own writer: the notifier may be made
    QPointer<QSocketNotifier> notifier;
};

Writer& writer() {
    static Writer w;
    return w;
}

// Lines wait up to the dropped boxes' cap, so that their biggest burst fits whole.
constexpr std::size_t kQueue_Cap = static_cast<std::size_t>(kDropped_Message_Stderr_Cap);
// A count line is no longer than this.
constexpr std::size_t kCount_Line_Room = 100;

// What the signal handlers use, set whenever the description changes.
std::atomic<int> mAt_Once_Fd{-1};
std::atomic<int> mAt_Once_Kind{static_cast<int>(Kind::Polled)};
// The last write stopped inside a line, whose rest will never come once a handler writes.
std::atomic<bool> mbAt_Once_Mid_Line{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

std::atomic<bool> mbArm_Posted{false};

std::size_t mnWaiting(const Writer& w) {
    return w.sQueue.size() - w.iHead;
}

void mClear_Queue(Writer& w) {
    w.lBase += w.sQueue.size();
    w.sQueue.clear();
    w.iHead = 0;
    w.counts.clear();
}

void mSet_Mid_Line(Writer& w, bool bMid_Line) {
    w.bMid_Line = bMid_Line;
    mbAt_Once_Mid_Line = bMid_Line;
}

// Opens what standard error is now, once it is not what was opened before (a test capturing it,
// a program that moved it). Lines waiting for what it was before are dropped with it.
void mOpen(Writer& w) {
    struct stat st {};
    if (::fstat(STDERR_FILENO, &st) != 0) {
        if (w.bOpened && w.kind == Kind::None)
            return;
        st = {};
    } else if (w.bOpened && w.kind != Kind::None && st.st_dev == w.dev && st.st_ino == w.ino) {
        return;
    }
    if (w.kind == Kind::Private) {
        mAt_Once_Fd = -1;
        ::close(w.fd);
    }
    w.bOpened = true;
    w.dev = st.st_dev;
    w.ino = st.st_ino;
    w.fd = STDERR_FILENO;
    mClear_Queue(w);
    w.nLeft_Out = 0;
    mSet_Mid_Line(w, false);
    if (st.st_mode == 0) {
        w.kind = Kind::None;
    } else if (S_ISREG(st.st_mode)) {
        w.kind = Kind::Plain;
    } else if (S_ISSOCK(st.st_mode)) {
        w.kind = Kind::Socket;
    } else {
        const int fd = ::open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        w.kind = fd >= 0 ? Kind::Private : Kind::Polled;
        if (fd >= 0)
            w.fd = fd;
    }
    mAt_Once_Kind = static_cast<int>(w.kind);
    mAt_Once_Fd = w.fd;
}

// A pipe whose reader has gone would end the program with SIGPIPE: the write fails with EPIPE
// instead. In a signal handler that ends the program the signal stays blocked until the end.
ssize_t mWrite_Without_Sigpipe(int fd, const char* s, std::size_t n, bool bIn_Handler) {
    sigset_t pipe_only, old;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
    const ssize_t k = ::write(fd, s, n);
    if (bIn_Handler)
        return k;
    const int iError = errno;
    if (k < 0 && iError == EPIPE && !sigismember(&old, SIGPIPE)) {
        // The signal this write raised, taken back before it is unblocked.
        const timespec none{0, 0};
        while (::sigtimedwait(&pipe_only, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = iError;
    return k;
}

// One write of what fd takes now: the count written, or -1 with errno (EAGAIN: it takes nothing now).
ssize_t mWrite_Once(int fd, Kind kind, const char* s, std::size_t n, bool bIn_Handler = false) {
    for (;;) {
        ssize_t k;
        if (kind == Kind::Socket) {
            k = ::send(fd, s, n, MSG_DONTWAIT | MSG_NOSIGNAL);
        } else if (kind == Kind::Polled) {
            pollfd p{fd, POLLOUT, 0};
            const int r = ::poll(&p, 1, 0);
            if (r < 0 && errno == EINTR)
                continue;
            if (r == 0 || (r > 0 && !(p.revents & POLLOUT))) {
                errno = EAGAIN;
                return -1;
            }
            k = mWrite_Without_Sigpipe(fd, s, std::min<std::size_t>(n, PIPE_BUF), bIn_Handler);
        } else if (kind == Kind::None) {
            return static_cast<ssize_t>(n);
        } else if (kind == Kind::Private) {
            k = mWrite_Without_Sigpipe(fd, s, n, bIn_Handler);
        } else {
            k = ::write(fd, s, n);
        }
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0 && errno == EWOULDBLOCK)
            errno = EAGAIN;
        return k;
    }
}

// Where the next write ends: whole lines up to PIPE_BUF, which a pipe takes whole or not at all,
// or one longer line alone; a regular file takes everything at once.
std::size_t mChunk_End(const Writer& w, std::string_view s, std::size_t i) {
    if (w.kind == Kind::Plain || w.kind == Kind::None)
        return s.size();
    const std::size_t iLimit = std::min(s.size(), i + PIPE_BUF);
    const std::size_t iLast = s.rfind('\n', iLimit - 1);
    if (iLast != std::string_view::npos && iLast >= i)
        return iLast + 1;
    const std::size_t iNext = s.find('\n', i);
    return iNext == std::string_view::npos ? s.size() : iNext + 1;
}

// One write of s from i on; what it took, or -1 with errno.
ssize_t mWrite_Chunk(Writer& w, std::string_view s, std::size_t i) {
    const ssize_t k = mWrite_Once(w.fd, w.kind, s.data() + i, mChunk_End(w, s, i) - i);
    if (k == 0)
        errno = EIO;
    if (k > 0)
        mSet_Mid_Line(w, s[i + static_cast<std::size_t>(k) - 1] != '\n');
    return k > 0 ? k : -1;
}

std::size_t mnLines(std::string_view s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

// The lines waiting, a count line standing for the lines it counts.
std::size_t mnLines_Waiting(const Writer& w) {
    const std::string_view s = std::string_view(w.sQueue).substr(w.iHead);
    std::size_t n = mnLines(s);
    const std::uint64_t lHead = w.lBase + w.iHead;
    for (const Count_Line& c : w.counts) {
        const std::uint64_t lFrom = std::max(c.lStart, lHead);
        n = n - mnLines(std::string_view(w.sQueue).substr(lFrom - w.lBase, c.lEnd - lFrom)) + c.nLines;
    }
    return n;
}

// The lines left out so far are told here, in their place among the lines.
void mQueue_Count_Line(Writer& w) {
    const std::string sLine =
        (w.bMid_Line && mnWaiting(w) == 0 ? "\n" : "") + gsGrouped(w.nLeft_Out).toStdString() +
        (w.nLeft_Out == 1 ? " line of standard error was" : " lines of standard error were") +
        " left out: it took no more at the time.\n";
    const std::uint64_t lStart = w.lBase + w.sQueue.size();
    w.sQueue += sLine;
    w.counts.push_back({lStart, lStart + sLine.size(), w.nLeft_Out});
    w.nLeft_Out = 0;
}

// The lines of s from i on wait, as far as the cap allows; those past it are left out and counted.
void mQueue(Writer& w, std::string_view s, std::size_t i) {
    if (w.iHead > kQueue_Cap / 4 && w.iHead * 2 > w.sQueue.size()) {
        w.sQueue.erase(0, w.iHead);
        w.lBase += w.iHead;
        w.iHead = 0;
    }
    // The rest of a line standard error took a part of waits whatever the cap, or it would be cut.
    if (i > 0 && s[i - 1] != '\n') {
        const std::size_t iEnd = s.find('\n', i) + 1;
        w.sQueue.append(s.substr(i, iEnd - i));
        i = iEnd;
    }
    while (i < s.size()) {
        const std::size_t iEnd = s.find('\n', i) + 1;
        if (mnWaiting(w) + (w.nLeft_Out > 0 ? kCount_Line_Room : 0) + (iEnd - i) > kQueue_Cap) {
            ++w.nLeft_Out;
        } else {
            if (w.nLeft_Out > 0)
                mQueue_Count_Line(w);
            w.sQueue.append(s.substr(i, iEnd - i));
        }
        i = iEnd;
    }
}

// Writes the lines waiting as far as standard error takes them now, then the count of lines left
// out if any. 0: all written; EAGAIN: it takes no more now; else the error that left out all that
// waited.
int miDrain(Writer& w) {
    for (;;) {
        while (w.iHead < w.sQueue.size()) {
            const ssize_t k = mWrite_Chunk(w, w.sQueue, w.iHead);
            if (k < 0) {
                const int iError = errno;
                if (iError == EAGAIN)
                    return iError;
                w.nLeft_Out += mnLines_Waiting(w);
                mClear_Queue(w);
                return iError;
            }
            w.iHead += static_cast<std::size_t>(k);
            while (!w.counts.empty() && w.counts.front().lEnd <= w.lBase + w.iHead)
                w.counts.pop_front();
        }
        mClear_Queue(w);
        if (w.nLeft_Out == 0)
            return 0;
        mQueue_Count_Line(w);
    }
}

// Writes s (whole lines) after the lines waiting; true when a notifier should wait for standard
// error to take more.
bool mbWrite_Lines(Writer& w, std::string_view s) {
    mOpen(w);
    int iError = miDrain(w);
    std::size_t i = 0;
    while (iError == 0 && i < s.size()) {
        const ssize_t k = mWrite_Chunk(w, s, i);
        if (k < 0)
            iError = errno;
        else
            i += static_cast<std::size_t>(k);
    }
    if (i == s.size())
        return false;
    if (iError == EAGAIN) {
        mQueue(w, s, i);
        return true;
    }
    // Told before the next line that gets through.
    w.nLeft_Out += mnLines(s.substr(i));
    return false;
}

void mOn_Writable() {
    Writer& w = writer();
    bool bDone = true;
    {
        std::lock_guard lock(w.m);
        mOpen(w);
        // Not when the notifier was left on a description that is no more.
        if (w.notifier && w.notifier->socket() == w.fd)
            bDone = miDrain(w) != EAGAIN;
    }
    if (bDone && w.notifier)
        w.notifier->setEnabled(false);
}

// The notifier, armed only while lines wait: pipes, terminals and sockets tell when they take
// writes again; a regular file is written at its next line. Made anew when standard error has
// changed since.
void mArm() {
    // Always from the event loop: a line may come from inside Qt's message handler, or while the
    // application is still being made, where a notifier cannot be made without a warning of its own.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || mbArm_Posted.exchange(true))
        return;
    auto arm = [] {
        mbArm_Posted = false;
        Writer& w = writer();
        int fd;
        Kind kind;
        bool bWaiting;
        {
            std::lock_guard lock(w.m);
            fd = w.fd;
            kind = w.kind;
            bWaiting = mnWaiting(w) > 0;
        }
        if (!w.bWatch || !bWaiting)
            return;
        if (w.notifier && w.notifier->socket() != fd)
            delete w.notifier.data();
        if (kind == Kind::Plain || kind == Kind::None)
            return;
        if (!w.notifier) {
            w.notifier = new QSocketNotifier(fd, QSocketNotifier::Write, QCoreApplication::instance());
            QObject::connect(w.notifier, &QSocketNotifier::activated, w.notifier, [] { mOn_Writable(); });
        }
        w.notifier->setEnabled(true);
    };
    QMetaObject::invokeMethod(app, arm, Qt::QueuedConnection);
}

void mQt_Message(QtMsgType type, const QMessageLogContext& context, const QString& sMessage) {
    gWrite_Stderr(qFormatLogMessage(type, context, sMessage).toLocal8Bit().toStdString());
}

} // namespace

void gWrite_Stderr(std::string_view sLines) {
    if (sLines.empty())
        return;
    // A folder reached through its descriptor (Qt's own messages name the data folder's lock file
    // so) is named where it is now.
    std::string sShown;
    if (sLines.find("/proc/self/fd/") != std::string_view::npos) {
        sShown = gsWhere_Now(sLines);
        sLines = sShown;
    }
    std::string sWith_End;
    if (sLines.back() != '\n') {
        sWith_End.reserve(sLines.size() + 1);
        sWith_End.append(sLines).push_back('\n');
        sLines = sWith_End;
    }
    Writer& w = writer();
    bool bArm;
    {
        std::lock_guard lock(w.m);
        bArm = mbWrite_Lines(w, sLines);
    }
    if (bArm)
        mArm();
}

void gWrite_Stderr_At_Once(const char* s, std::size_t n) {
    int fd = mAt_Once_Fd;
    Kind kind = static_cast<Kind>(mAt_Once_Kind.load());
    // Before the writer has opened anything, standard error itself, only if it takes a write now.
    if (fd < 0) {
        fd = STDERR_FILENO;
        kind = Kind::Polled;
    }
    // The rest of a line cut short will not come: this starts a line of its own.
    if (mbAt_Once_Mid_Line.exchange(false))
        mWrite_Once(fd, kind, "\n", 1, true);
    const ssize_t k = mWrite_Once(fd, kind, s, n, true);
    if (k > 0 && static_cast<std::size_t>(k) < n && s[k - 1] != '\n')
        mbAt_Once_Mid_Line = true;
}

void gUse_Stderr_Writer() {
    Writer& w = writer();
    bool bArm;
    {
        std::lock_guard lock(w.m);
        mOpen(w);
        w.bWatch = true;
        bArm = mnWaiting(w) > 0;
    }
    qInstallMessageHandler(mQt_Message);
    if (bArm)
        mArm();
}

std::size_t gnStderr_Lines_Left_Out() {
    Writer& w = writer();
    std::lock_guard lock(w.m);
    std::size_t n = w.nLeft_Out;
    for (const Count_Line& c : w.counts)
        n += c.nLines;
    return n;
}

} // namespace ty
