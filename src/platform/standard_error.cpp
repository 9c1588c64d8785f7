#include "platform/standard_error.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptor_paths.h"

namespace ty {

namespace {

enum class Kind : int {
    None,    // standard error is closed
    Private, // a pipe, a FIFO, a terminal or another device: a non-blocking description of our own
    Socket,  // sent to without waiting
    Plain,   // a regular file: written as it is
    Polled,  // no private description could be had: written only when poll says it takes a write
};

struct Writer {
    std::mutex m;
    bool bOpened = false;
    dev_t dev = 0;
    ino_t ino = 0;
    int fd = -1; // the private description, else standard error itself
    Kind kind = Kind::None;
    std::size_t nLeft_Out = 0;
    bool bMid_Line = false; // the last write stopped inside a line
    bool bWatch = false;    // the program's own writer: the notifier may be made
    QSocketNotifier* notifier = nullptr;
};

Writer& writer() {
    static Writer w;
    return w;
}

// What the signal handlers use, set whenever the description changes.
std::atomic<int> mAt_Once_Fd{-1};
std::atomic<int> mAt_Once_Kind{static_cast<int>(Kind::Polled)};
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<bool> mbArm_Posted{false};

// Opens what standard error is now, once it is not what was opened before (a test capturing it,
// a program that moved it).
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
    w.nLeft_Out = 0;
    w.bMid_Line = false;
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

// The lines of s from i on are left out. True when standard error will say when it takes writes
// again (it only waits); other failures are told before the next line that gets through.
bool mLeave_Out(Writer& w, std::string_view s, std::size_t i, int iError) {
    w.nLeft_Out +=
        static_cast<std::size_t>(std::count(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(), '\n'));
    if (i > 0 && s[i - 1] != '\n')
        w.bMid_Line = true;
    return iError == EAGAIN || iError == EWOULDBLOCK;
}

// The line telling what was left out; true once it is written.
bool mbTell_Left_Out(Writer& w, int& iError) {
    char sLine[160];
    const int n = std::snprintf(
        sLine, sizeof sLine, "%s%zu line%s of standard error %s left out: it took no more at the time.\n",
        w.bMid_Line ? "\n" : "", w.nLeft_Out, w.nLeft_Out == 1 ? "" : "s", w.nLeft_Out == 1 ? "was" : "were");
    const ssize_t k = mWrite_Once(w.fd, w.kind, sLine, static_cast<std::size_t>(n));
    iError = k < 0 ? errno : 0;
    if (k <= 0)
        return false;
    // A terminal may take part of it: the rest is a line cut short.
    w.bMid_Line = k < n;
    w.nLeft_Out = k < n ? 1 : 0;
    return true;
}

// Writes s (whole lines); true when a notifier should wait for standard error to take writes.
bool mWrite_Lines(Writer& w, std::string_view s) {
    mOpen(w);
    if (w.nLeft_Out > 0) {
        int iError = 0;
        if (!mbTell_Left_Out(w, iError))
            return mLeave_Out(w, s, 0, iError);
    }
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t iEnd = mChunk_End(w, s, i);
        const ssize_t k = mWrite_Once(w.fd, w.kind, s.data() + i, iEnd - i);
        if (k <= 0)
            return mLeave_Out(w, s, i, k < 0 ? errno : EIO);
        i += static_cast<std::size_t>(k);
    }
    return false;
}

void mOn_Writable() {
    Writer& w = writer();
    bool bDone = true;
    {
        std::lock_guard lock(w.m);
        mOpen(w);
        // Not when the notifier was left on a description that is no more.
        if (w.notifier && w.notifier->socket() == w.fd && w.nLeft_Out > 0) {
            int iError = 0;
            bDone = mbTell_Left_Out(w, iError) || (iError != EAGAIN && iError != EWOULDBLOCK);
        }
    }
    if (bDone && w.notifier)
        w.notifier->setEnabled(false);
}

// The notifier, armed only while lines are left out: pipes, terminals and sockets tell when they
// take writes again; a regular file is told at its next line. Made anew when standard error has
// changed since.
void mArm() {
    if (mbArm_Posted.exchange(true))
        return;
    auto arm = [] {
        mbArm_Posted = false;
        Writer& w = writer();
        int fd;
        Kind kind;
        bool bLeft_Out;
        {
            std::lock_guard lock(w.m);
            fd = w.fd;
            kind = w.kind;
            bLeft_Out = w.nLeft_Out > 0;
        }
        if (!w.bWatch || !bLeft_Out)
            return;
        if (w.notifier && w.notifier->socket() != fd) {
            delete w.notifier;
            w.notifier = nullptr;
        }
        if (kind == Kind::Plain || kind == Kind::None)
            return;
        if (!w.notifier) {
            w.notifier = new QSocketNotifier(fd, QSocketNotifier::Write, QCoreApplication::instance());
            QObject::connect(w.notifier, &QSocketNotifier::activated, w.notifier, [] { mOn_Writable(); });
        }
        w.notifier->setEnabled(true);
    };
    // Always from the event loop: a line may come from inside Qt's message handler, or while the
    // application is still being made, where a notifier cannot be made without a warning of its own.
    if (QCoreApplication* app = QCoreApplication::instance())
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
        bArm = mWrite_Lines(w, sLines);
    }
    if (bArm)
        mArm();
}

void gWrite_Stderr_At_Once(const char* s, std::size_t n) {
    const int fd = mAt_Once_Fd;
    const Kind kind = static_cast<Kind>(mAt_Once_Kind.load());
    // Before the writer has opened anything, standard error itself, only if it takes a write now.
    mWrite_Once(fd >= 0 ? fd : STDERR_FILENO, fd >= 0 ? kind : Kind::Polled, s, n, true);
}

void gUse_Stderr_Writer() {
    Writer& w = writer();
    bool bArm;
    {
        std::lock_guard lock(w.m);
        mOpen(w);
        w.bWatch = true;
        bArm = w.nLeft_Out > 0;
    }
    qInstallMessageHandler(mQt_Message);
    if (bArm)
        mArm();
}

std::size_t gnStderr_Lines_Left_Out() {
    Writer& w = writer();
    std::lock_guard lock(w.m);
    return w.nLeft_Out;
}

} // namespace ty
