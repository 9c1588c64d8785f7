#include "platform/stop_requests.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

#include "platform/dropped_message_log.h"
#include "platform/event_handlers.h"
#include "platform/program_windows.h"
#include "platform/session_save_request.h"
#include "platform/standard_error.h"

namespace ty {

namespace {

// Read and written by the signals' thread and the main thread (and by the handler that hands a
// signal on): lock-free atomics only.
std::atomic<int> mFirst_Signal{0}; // the signal of the request, SIGTERM for the session's end
static_assert(std::atomic<int>::is_always_lock_free);

// The note the signals' thread writes, kept current by the main thread at any moment: two
// buffers, and one word that selects the one in use with its length, stored only once all its
// bytes are in place. The main thread writes a new note into the buffer not in use. The thread
// that ends the program marks that first, and the main thread sets no note after seeing the mark:
// the thread never reads a buffer that is being written (at most the one setting already under
// way goes on, into the other buffer).
constexpr std::size_t kNOTE_BYTES = 4096;
constexpr std::uint32_t kNOTE_LENGTH = 0x1FFF, kNOTE_BUFFER = 0x2000;
static_assert(kNOTE_BYTES <= kNOTE_LENGTH);
char mNotes[2][kNOTE_BYTES];
std::atomic<std::uint32_t> mNote{0};
std::atomic<bool> mbEnding{false};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
int mPipe[2] = {-1, -1};
// The request taken by the loop (a StopCause, -1 before), and whether the line saying it was
// written: by the stop routine's start, or by the thread ending a program whose stop never began.
std::atomic<int> mTaken_Cause{-1};
enum CauseSaid : int { Not_Said, Being_Said, Said };
std::atomic<int> mCause_Said{Not_Said};

// The stop signals not ignored at the block, which the thread waits for; set before it starts.
sigset_t mWatched;
bool mbBlocked = false;
// The signals' thread, for the handler that hands a signal on to it (0 before it runs), and what
// wakes it when the watchdog is armed from another thread.
std::atomic<pid_t> mWatcher{0};
int mWake = -1;
// When the watchdog ends the program, in milliseconds of the monotonic clock (0: not armed): kept
// where the stop's waits read it (stop_deadline.h).
std::atomic<std::int64_t>& mDeadline = gStop_Deadline();
// When the watchdog was armed (0: not armed).
std::atomic<std::int64_t> mArmed{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);
// An exit the program did not take is under way: the watchdog ends it with status 1.
std::atomic<bool> mbExit_Under_Way{false};

struct Watch {
    StopRoutine fStop;
    LastTryRoutine fLast_Try;
    SessionEndCheck fMay_End_Session;
    int iOuter_Level = 1;
    // The level of Qt's loop that waits for the session manager's leave to ask, where no loop of
    // the program's own is beneath it (-1: none).
    int iLeave_Wait_Level = -1;
    bool bInstalled = false;
    bool bStopped = false;
    StopCause cause = StopCause::Terminate;
    MsgBoxHandler previous_handler;
};

Watch& watch() {
    static Watch w;
    return w;
}

void mWrite_All(int fd, const char* s, std::size_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd, s, n);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return;
        s += done;
        n -= static_cast<std::size_t>(done);
    }
}

StopCause mCause_of(int iSignal) {
    switch (iSignal) {
    case SIGHUP:
        return StopCause::Hang_Up;
    case SIGINT:
        return StopCause::Interrupt;
    default:
        return StopCause::Terminate;
    }
}

// Once, whoever comes first: the stop routine's start (bAt_Once false) or the signals' thread
// ending the program. With bAt_Once no lock and no allocation: the cause's static text, copied,
// and one write. The thread ending the program lets a line the main thread has begun come first,
// waiting a short while for it (the main thread may be the one it interrupted).
void mSay_Stop(StopCause cause, bool bAt_Once) {
    static const char kHead[] = "TallyMaster stops: ";
    int iSaid = Not_Said;
    if (!mCause_Said.compare_exchange_strong(iSaid, Being_Said)) {
        const timespec tick{0, 1000000};
        for (int i = 0; bAt_Once && i < 200 && mCause_Said == Being_Said; ++i)
            ::nanosleep(&tick, nullptr);
        return;
    }
    const char* sCause = gsStop_Cause(cause);
    char sLine[64];
    std::size_t n = sizeof kHead - 1;
    std::memcpy(sLine, kHead, n);
    const std::size_t nCause = std::min(std::strlen(sCause), sizeof sLine - n - 2);
    std::memcpy(sLine + n, sCause, nCause);
    n += nCause;
    sLine[n++] = '.';
    sLine[n++] = '\n';
    if (bAt_Once)
        gWrite_Stderr_At_Once(sLine, n);
    else
        gWrite_Stderr(std::string_view(sLine, n));
    mCause_Said = Said;
}

// On the signals' thread, whatever the other threads hold (a lock, a file system's wait): no lock,
// no allocation, only writes and _exit. A stop that never began (the loop was held inside a save)
// is still said, before the note of what that save had not written.
[[noreturn]] void mEnd_Now() {
    static const char kEnded[] = "The program is ended at once: its stop did not finish in time, or a second "
                                 "request to stop came.\n";
    mbEnding = true;
    const std::uint32_t note = mNote;
    const int iTaken = mTaken_Cause;
    const int iFirst = mFirst_Signal;
    if (iTaken >= 0 || iFirst > 0)
        mSay_Stop(iTaken >= 0 ? static_cast<StopCause>(iTaken) : mCause_of(iFirst), true);
    gWrite_Stderr_At_Once(kEnded, sizeof kEnded - 1);
    gWrite_Stderr_At_Once(mNotes[(note & kNOTE_BUFFER) ? 1 : 0], note & kNOTE_LENGTH);
    // Ending the process ends every thread, also one held in a file system's wait that gives up
    // for a killed process.
    ::_exit(iFirst > 0 ? 128 + iFirst : mbExit_Under_Way ? 1 : 128 + SIGTERM);
}

// The first request's signal, unless one was taken before.
bool mbFirst_Request(int iSignal) {
    int iNone = 0;
    return mFirst_Signal.compare_exchange_strong(iNone, iSignal);
}

std::int64_t mlNow_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// From the first request on; a later one keeps the time set.
void mArm_Watchdog() {
    std::int64_t iNone = 0;
    const std::int64_t iNow = mlNow_ms();
    if (mDeadline.compare_exchange_strong(iNone, iNow + std::int64_t{giSTOP_WATCHDOG_SECONDS} * 1000)) {
        mArmed = iNow;
        if (mWake >= 0)
            ::eventfd_write(mWake, 1);
    }
}

void mOn_Stop_Signal(int iSignal) {
    if (!mbFirst_Request(iSignal))
        mEnd_Now();
    mArm_Watchdog();
    const unsigned char b = static_cast<unsigned char>(iSignal);
    mWrite_All(mPipe[1], reinterpret_cast<const char*>(&b), 1);
}

// The signals' thread: every stop signal sent to the process comes here, and the watchdog's
// time is kept here, so that neither waits for the main thread.
void mWatch_Signals(int fdSignals) {
    // Taken from the descriptor only, never by the handler here.
    ::pthread_sigmask(SIG_BLOCK, &mWatched, nullptr);
    // So that it can be told from the others (ps -L, /proc/<pid>/task/*/comm).
    ::pthread_setname_np(::pthread_self(), gsSTOP_SIGNALS_THREAD_NAME);
    mWatcher = static_cast<pid_t>(::gettid());
    mWatcher.notify_all();
    for (;;) {
        int iTimeout = -1;
        if (const std::int64_t iDeadline = mDeadline; iDeadline != 0) {
            const std::int64_t iLeft = iDeadline - mlNow_ms();
            if (iLeft <= 0)
                mEnd_Now();
            iTimeout = static_cast<int>(std::min<std::int64_t>(iLeft, std::numeric_limits<int>::max()));
        }
        pollfd p[2] = {{fdSignals, POLLIN, 0}, {mWake, POLLIN, 0}};
        // Interrupted by a signal with a handler (EINTR): the wait goes on.
        if (::poll(p, 2, iTimeout) < 0)
            continue;
        signalfd_siginfo si{};
        while (::read(fdSignals, &si, sizeof si) == static_cast<ssize_t>(sizeof si))
            mOn_Stop_Signal(static_cast<int>(si.ssi_signo));
        eventfd_t n = 0;
        if (p[1].revents & POLLIN)
            ::eventfd_read(mWake, &n);
    }
}

// On a thread that has the stop signals unblocked all the same: on to the signals' thread.
extern "C" void mHand_On(int iSignal) {
    const int iSaved = errno;
    if (const pid_t iWatcher = mWatcher; iWatcher > 0)
        ::tgkill(::getpid(), iWatcher, iSignal);
    errno = iSaved;
}

// Boxes, dialogs and popup menus up now: each one's loop returns once control is back in it.
void mClose_Open_Windows() {
    QSet<QWidget*> closed;
    for (;;) {
        QWidget* w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (!w || closed.contains(w))
            return;
        closed.insert(w);
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    }
}

// Or in Qt's wait for the session manager's leave to ask (mbLeave_to_Ask).
bool mbUnwound() {
    const int iLevel = QThread::currentThread()->loopLevel();
    return (iLevel <= watch().iOuter_Level || iLevel == watch().iLeave_Wait_Level) && !gbInside_Handler() &&
           !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

// The stop routine runs at the level of the program's own loop: what was open is closed first,
// and the code that waited on it has finished.
void mRun_When_Unwound(bool bNow) {
    Watch& w = watch();
    if (w.bStopped || !gbStop_Requested())
        return;
    mClose_Open_Windows();
    if (!bNow && !mbUnwound()) {
        QTimer::singleShot(10, Qt::PreciseTimer, qApp, [] { mRun_When_Unwound(false); });
        return;
    }
    w.bStopped = true;
    mSay_Stop(w.cause, false);
    if (w.fStop)
        w.fStop(w.cause);
}

void mTake(StopCause cause, bool bNow) {
    Watch& w = watch();
    if (gbStop_Requested())
        return;
    gSet_Stop_Requested(true);
    w.cause = cause;
    mTaken_Cause = static_cast<int>(cause);
    w.previous_handler = gSet_MsgBox_Handler(gAnswer_Box_While_Stopping);
    mRun_When_Unwound(bNow);
}

void mOn_Pipe() {
    int iSignal = 0;
    unsigned char buf[16];
    ssize_t n;
    while ((n = ::read(mPipe[0], buf, sizeof buf)) > 0)
        if (iSignal == 0)
            iSignal = buf[0];
    if (iSignal != 0)
        mTake(mCause_of(iSignal), false);
}

// The session manager's last word (Die) comes as a Quit sent to the application, on which Qt
// would close every window the operator's way, with real boxes, before the loop ends. A Quit that
// is not the program's own exit is taken on the stop path instead, and never reaches Qt. The
// program never ends itself through QCoreApplication::quit() (its exit routine calls
// QCoreApplication::exit, which sends no Quit); a Quit that comes once it is ending itself stops
// nothing more.
class SessionEndFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != qApp || e->type() != QEvent::Quit || gbProgram_Ending() || !watch().fStop)
            return false;
        gRequest_Stop(StopCause::Session_End);
        return true;
    }
};

// The last try at an exit the program did not take: made on the main thread, the destructor of
// a thread-local object of its runs first of all that exit() does (before any handler registered
// with atexit and any static object's destructor), so that whatever the last try uses is still
// there. It runs for the main thread's exit only: never for _exit, nor for an exit on another
// thread, when the main thread may be anywhere.
struct ExitWatch {
    ~ExitWatch() {
        Watch& w = watch();
        // main returns only once the loop has ended (and the application is gone, where main
        // made it): after the program's own exit, or after the stop a loop ended from outside
        // brings.
        if (!w.fLast_Try || gbProgram_Ending() || !QCoreApplication::instance() ||
            QThread::currentThread()->loopLevel() == 0)
            return;
        mbExit_Under_Way = true;
        gSet_MsgBox_Handler(gAnswer_Box_While_Stopping);
        mArm_Watchdog();
        w.fLast_Try();
    }
};

#if QT_CONFIG(sessionmanager)
// Qt waits for the manager's leave to ask in a loop of its own, as long as another program asks
// its user. A stop requested meanwhile runs inside that loop where no loop of the program's own is
// beneath it, as it would once the loop had returned: the program's exit ends Qt's wait.
bool mbLeave_to_Ask(QSessionManager& manager) {
    Watch& w = watch();
    const int iBefore = w.iLeave_Wait_Level;
    if (const int iLevel = QThread::currentThread()->loopLevel(); iLevel <= w.iOuter_Level)
        w.iLeave_Wait_Level = iLevel + 1;
    const bool bLeave = manager.allowsInteraction();
    w.iLeave_Wait_Level = iBefore;
    return bLeave;
}

// The session manager's request to save, as Qt hands it on: only before the session's end may the
// program ask, and cancel the end. Qt handles the request inside the handler of its connection to
// the manager, not one of the program's: the program's own handlers never run a loop, so none is
// on the stack here unless one broke that rule, and then nothing is asked.
void mOn_Commit_Data(QSessionManager& manager) {
    Watch& w = watch();
    if (!w.fMay_End_Session || !gbSession_Ends_at_Save() || manager.isPhase2() || gbStop_Requested() ||
        gbProgram_Ending() || gbInside_Handler())
        return;
    bool bLeave = false;
    const bool bEnd = w.fMay_End_Session([&] { return bLeave = mbLeave_to_Ask(manager); });
    if (!bLeave)
        return;
    // Cancelled, Qt gives the manager back its leave to ask with the cancel; otherwise it is
    // given back here. A stop requested meanwhile goes on: the session's end is not held up then.
    if (bEnd || gbStop_Requested())
        manager.release();
    else
        manager.cancel();
}
#endif

// Where the signals cannot be taken on a thread of their own, a signal ends the program at once,
// as its default action does.
void mTake_Signals_by_Default(const char* sWhat) {
    gWrite_Stderr(std::string("Stop requests cannot be watched (") + sWhat + ": " + std::strerror(errno) +
                  "): a signal ends the program at once.");
    ::pthread_sigmask(SIG_UNBLOCK, &mWatched, nullptr);
}

bool mbStart_Watcher() {
    mWake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (mWake < 0) {
        mTake_Signals_by_Default("eventfd");
        return false;
    }
    const int fdSignals = ::signalfd(-1, &mWatched, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fdSignals < 0) {
        mTake_Signals_by_Default("signalfd");
        return false;
    }
    try {
        std::thread(mWatch_Signals, fdSignals).detach();
    } catch (const std::system_error&) {
        ::close(fdSignals);
        mTake_Signals_by_Default("thread");
        return false;
    }
    mWatcher.wait(0);
    struct sigaction sa {};
    sa.sa_handler = mHand_On;
    sigfillset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int iSignal : {SIGTERM, SIGHUP, SIGINT})
        if (sigismember(&mWatched, iSignal))
            ::sigaction(iSignal, &sa, nullptr);
    return true;
}

} // namespace

const char* gsStop_Cause(StopCause cause) {
    switch (cause) {
    case StopCause::Terminate:
        return "SIGTERM";
    case StopCause::Hang_Up:
        return "SIGHUP";
    case StopCause::Interrupt:
        return "SIGINT";
    case StopCause::Session_End:
        break;
    }
    return "the end of the desktop session";
}

void gBlock_Stop_Signals() {
    if (mbBlocked)
        return;
    mbBlocked = true;
    sigemptyset(&mWatched);
    for (int iSignal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction old {};
        ::sigaction(iSignal, nullptr, &old);
        if (old.sa_handler != SIG_IGN)
            sigaddset(&mWatched, iSignal);
    }
    ::pthread_sigmask(SIG_BLOCK, &mWatched, nullptr);
}

void gWatch_Stop_Requests(StopRoutine fStop, int iOuter_Loop_Level, LastTryRoutine fLast_Try,
                          SessionEndCheck fMay_End_Session) {
    Watch& w = watch();
    w.fStop = std::move(fStop);
    w.fLast_Try = std::move(fLast_Try);
    w.fMay_End_Session = std::move(fMay_End_Session);
    w.iOuter_Level = iOuter_Loop_Level;
    if (w.bInstalled)
        return;
    w.bInstalled = true;
    static thread_local ExitWatch exit_watch;
    (void)exit_watch;
    gBlock_Stop_Signals();
    if (::pipe2(mPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        mTake_Signals_by_Default("pipe");
        return;
    }
    if (!mbStart_Watcher())
        return;
    auto* notifier = new QSocketNotifier(mPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] { mOn_Pipe(); });
    qApp->installEventFilter(new SessionEndFilter(qApp));
#if QT_CONFIG(sessionmanager)
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, mOn_Commit_Data, Qt::DirectConnection);
#endif
    // The program's own exit has marked itself ending; anything else that ends the loop is the
    // session's end. The session manager's request to save (commitDataRequest) is not: it comes
    // for a checkpoint of the session too, which goes on, and its end may yet be cancelled.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] {
        if (!gbProgram_Ending() && !gbStop_Requested()) {
            mbFirst_Request(SIGTERM);
            mArm_Watchdog();
            mTake(StopCause::Session_End, true);
        }
    });
}

void gRequest_Stop(StopCause cause) {
    if (gbStop_Requested())
        return;
    mbFirst_Request(SIGTERM);
    mArm_Watchdog();
    mTake(cause, false);
}

void gStop_Waits_Longer(std::chrono::steady_clock::time_point until) {
    const std::int64_t iArmed = mArmed;
    if (iArmed == 0 || mDeadline == 0)
        return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    const std::int64_t iWanted = std::min(mlNow_ms() + left.count() + kSTOP_EXIT_ROOM.count(),
                                          iArmed + std::int64_t{giSTOP_LONGEST_SECONDS} * 1000);
    // Only ever later: the signals' thread reads the deadline afresh each time its wait ends.
    std::int64_t iNow = mDeadline;
    while (iNow != 0 && iWanted > iNow && !mDeadline.compare_exchange_weak(iNow, iWanted)) {
    }
}

#if defined(__SANITIZE_ADDRESS__)
namespace {
// The sanitizer build looks for leaks in exit's last handler, after everything the program does at
// its end. That scan is the build's own check, not the stop, and on a loaded machine it takes
// seconds: the watchdog gives it the stop's longest bound. This handler, registered before any
// object of the program's is made, runs after all their destructors, just before the scan.
void mLeak_Scan_Room() {
    gStop_Waits_Longer(std::chrono::steady_clock::now() + std::chrono::seconds(giSTOP_LONGEST_SECONDS));
}
__attribute__((constructor(101))) void mBefore_The_Leak_Scan() {
    std::atexit(mLeak_Scan_Room);
}
} // namespace
#endif

void gSet_Stop_Watchdog_Note(const QByteArray& sNote) {
    if (mbEnding)
        return; // the signals' thread writes the note in use and ends the program
    const std::uint32_t iSpare = (mNote & kNOTE_BUFFER) ? 0 : 1;
    char* sTo = mNotes[iSpare];
    const std::size_t n = std::min(static_cast<std::size_t>(sNote.size()), kNOTE_BYTES - 1);
    std::memcpy(sTo, sNote.constData(), n);
    std::size_t iLength = n;
    if (n > 0 && sTo[n - 1] != '\n')
        sTo[iLength++] = '\n';
    mNote = (iSpare ? kNOTE_BUFFER : 0) | static_cast<std::uint32_t>(iLength);
}

QByteArray gsStop_Watchdog_Note() {
    const std::uint32_t iNote = mNote;
    const std::size_t n = iNote & kNOTE_LENGTH;
    return n == 0 ? QByteArray()
                  : QByteArray(mNotes[(iNote & kNOTE_BUFFER) ? 1 : 0], static_cast<qsizetype>(n));
}

void gForget_Stop_Request() {
    mDeadline = 0;
    mArmed = 0;
    Watch& w = watch();
    if (gbStop_Requested())
        gSet_MsgBox_Handler(std::move(w.previous_handler));
    w.previous_handler = nullptr;
    gSet_Stop_Requested(false);
    w.bStopped = false;
    mFirst_Signal = 0;
    mTaken_Cause = -1;
    mCause_Said = Not_Said;
    mNote = 0;
    if (mPipe[0] >= 0) {
        char buf[16];
        while (::read(mPipe[0], buf, sizeof buf) > 0) {
        }
    }
}

MsgBoxAnswer gAnswer_Box_While_Stopping(const MsgBoxRequest& r) {
    QString sText = r.sTitle.isEmpty() ? r.sText : r.sTitle + QStringLiteral(": ") + r.sText;
    sText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    gWrite_Stderr(sText.toLocal8Bit().toStdString());
    if (!gbWrite_to_Dropped_Message_Log_Now(r.sTitle, r.sText))
        gWrite_Stderr("(This could not be written to the log of message boxes.)");
    return r.kind == MsgBoxKind::Question ? MsgBoxAnswer::No : MsgBoxAnswer::Ok;
}

} // namespace ty
