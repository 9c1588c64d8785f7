// Signals and the session's end as requests to stop: the stop routine runs from the event loop,
// once what was open has closed and its loop has returned; from the request on no box is shown
// (standard error and the log take it); a second signal, or a stop that does not finish, ends
// the program at once with what it had not saved on standard error. The signals are sent to the
// process, as from outside: the thread of their own takes them. The session manager's request to
// save asks the program's routine before the session's end only, never at a checkpoint.

#include "platform/stop_requests.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif
#include <QThread>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/dropped_message_log.h"
#include "platform/event_handlers.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/session_save_request.h"
#include "platform/standard_error.h"
#include "session_save_delivery.h"
#include "support/temporary_folder.h"
#include "support/wait_until.h"

namespace ty {
namespace {

// The stop routine records when and where it ran; the real boxes are up unless a test answers.
class StopRequests : public ::testing::Test {
protected:
    struct Run {
        StopCause cause;
        int iLoop_Level;
        bool bModal_Up;
        bool bBox_Returned;
    };
    std::vector<Run> runs;
    bool bBox_Returned = false;
    MsgBoxHandler previous;
    test::TemporaryFolder folder{"tystop"};

    void SetUp() override {
        previous = gSet_MsgBox_Handler({});
        gSet_Dropped_Message_Log(QString::fromStdString((folder.path() / "Dropped_Messages.txt").string()));
        // The test turns the loop itself: its outer level is 0.
        gWatch_Stop_Requests(mRecord_Run(), 0);
    }
    StopRoutine mRecord_Run() {
        return [this](StopCause cause) {
            runs.push_back({cause, QThread::currentThread()->loopLevel(),
                            QApplication::activeModalWidget() != nullptr, bBox_Returned});
        };
    }
    void TearDown() override {
        gForget_Stop_Request();
        gWatch_Stop_Requests({}, 0);
        gSet_Dropped_Message_Log({});
        gSet_MsgBox_Handler(previous);
    }
    std::string msLog() {
        QFile f(QString::fromStdString((folder.path() / "Dropped_Messages.txt").string()));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
};

struct SignalCase {
    int iSignal;
    StopCause cause;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << gsStop_Cause(c.cause);
}

class StopBySignal : public StopRequests, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(StopBySignal, ARealBoxUpIsClosedAndTheStopRunsOnceItsLoopHasReturned) {
    const int iSignal = GetParam().iSignal;
    QTimer::singleShot(50, qApp, [iSignal] { ::kill(::getpid(), iSignal); });
    // A real box, its loop running until the request closes it.
    EXPECT_EQ(gMsgBox(MsgBoxKind::Information, "Up", "A box the operator has not answered"),
              MsgBoxAnswer::Ok);
    bBox_Returned = true;
    EXPECT_TRUE(runs.empty()) << "the stop ran inside the box's loop";
    ASSERT_TRUE(test::gbWait_Until([&] { return !runs.empty(); }));
    test::gSettle(50);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].cause, GetParam().cause);
    EXPECT_EQ(runs[0].iLoop_Level, 0);
    EXPECT_FALSE(runs[0].bModal_Up);
    EXPECT_TRUE(runs[0].bBox_Returned);
    EXPECT_TRUE(gbStop_Requested());
}

INSTANTIATE_TEST_SUITE_P(Signals, StopBySignal,
                         ::testing::Values(SignalCase{SIGTERM, StopCause::Terminate},
                                           SignalCase{SIGHUP, StopCause::Hang_Up},
                                           SignalCase{SIGINT, StopCause::Interrupt}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(gsStop_Cause(info.param.cause));
                         });

TEST_F(StopRequests, FromTheRequestOnBoxesGoToStandardErrorAndTheLogAndQuestionsAreAnsweredNo) {
    gRequest_Stop(StopCause::Session_End);
    ASSERT_EQ(runs.size(), 1u) << "the session's end is taken at once where nothing is nested";
    EXPECT_EQ(runs[0].cause, StopCause::Session_End);
    testing::internal::CaptureStderr();
    EXPECT_EQ(gMsgBox(MsgBoxKind::Critical, "TallyMaster: session files not saved",
                      "These files could not be saved:\r\n    CURRENT_D.txt\r\n"),
              MsgBoxAnswer::Ok);
    EXPECT_EQ(gMsgBox(MsgBoxKind::Question, "Close", "Close the session?"), MsgBoxAnswer::No);
    const std::string sErr = testing::internal::GetCapturedStderr();
    EXPECT_NE(sErr.find("TallyMaster: session files not saved: These files could not be saved:\n    "
                        "CURRENT_D.txt\n"),
              std::string::npos)
        << sErr;
    EXPECT_NE(sErr.find("Close: Close the session?"), std::string::npos) << sErr;
    EXPECT_EQ(sErr.find("could not be written to the log"), std::string::npos) << sErr;
    const std::string sLog = msLog();
    EXPECT_NE(sLog.find("TallyMaster: session files not saved\r\nThese files could not be saved:\r\n    "
                        "CURRENT_D.txt\r\n"),
              std::string::npos)
        << sLog;
    // A second request is the same stop, not another.
    gRequest_Stop(StopCause::Session_End);
    EXPECT_EQ(runs.size(), 1u);
}

#if QT_CONFIG(sessionmanager)
// The session manager asks the program to save for a checkpoint of the session as well as before
// its end: only the session's end stops the program, as Qt delivers it (a Quit sent to the
// application), or the end of the event loop that is not the program's own exit.
struct SessionCase {
    const char* sName;
    bool bLoop_Ends;  // the event loop ends after the request to save
    bool bOwn_Exit;   // by the program's own exit
    bool bQuit_Event; // the session manager's last word, as Qt hands it to the application
    bool bStops;
    bool bQuit_After_Exit = false; // QCoreApplication::quit() once the loop is ending
};

// A window the operator has open: Qt's own answer to a Quit would close it.
class OpenWindow : public QWidget {
public:
    int iClosed = 0;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++iClosed;
        QWidget::closeEvent(e);
    }
};

void PrintTo(const SessionCase& c, std::ostream* os) {
    *os << c.sName;
}

class SessionRequests : public StopRequests, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(SessionRequests, OnlyTheSessionsEndStops) {
    const SessionCase& c = GetParam();
    // The application's own session manager, as the window system's session plugin hands it on.
    auto* manager = qApp->findChild<QSessionManager*>();
    ASSERT_NE(manager, nullptr);
    emit qApp->commitDataRequest(*manager);
    emit qApp->saveStateRequest(*manager);
    test::gSettle(50);
    OpenWindow window;
    window.show();
    if (c.bQuit_Event) {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        EXPECT_EQ(window.iClosed, 0) << "the window was closed the operator's way";
        EXPECT_TRUE(window.isVisible());
    }
    if (c.bLoop_Ends) {
        const QuitHandler previous = gSet_Quit_Handler([] { QCoreApplication::exit(0); });
        const bool bOwn_Exit = c.bOwn_Exit, bQuit_After_Exit = c.bQuit_After_Exit;
        QTimer::singleShot(0, qApp, [bOwn_Exit, bQuit_After_Exit] {
            if (bOwn_Exit)
                gQuit_Program();
            else
                QCoreApplication::exit(0);
            // Qt's way to end the loop, which sends the application a Quit.
            if (bQuit_After_Exit)
                QCoreApplication::quit();
        });
        QApplication::exec();
        // The Quit that quit() hands the window system comes after the loop has ended: taken
        // while the program still ends itself, not left for the next test.
        if (c.bQuit_After_Exit) {
            test::gSettle(50);
            // Qt answers that Quit with an exit, which, with no loop left to end, would end every
            // later loop (a modal box's) at once: a loop of no length clears it.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            QApplication::exec();
        }
        gSet_Quit_Handler(previous);
    }
    EXPECT_EQ(gbStop_Requested(), c.bStops);
    ASSERT_EQ(runs.size(), c.bStops ? 1u : 0u);
    if (c.bStops) {
        EXPECT_EQ(runs[0].cause, StopCause::Session_End);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Session, SessionRequests,
    ::testing::Values(SessionCase{"Checkpoint", false, false, false, false},
                      SessionCase{"TheSessionsEnd", true, false, false, true},
                      SessionCase{"TheSessionsLastWord", false, false, true, true},
                      SessionCase{"TheProgramsOwnExit", true, true, false, false},
                      SessionCase{"TheProgramsOwnExitThenAQuit", true, true, false, false, true}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.sName); });

// The request to save as it reaches Qt's session plugin: the plugin's handler runs with the
// request's own arguments and data, and the program knows the request's kind while it runs. Only
// the request before the session's end asks the program's routine whether the session may end; a
// checkpoint does not, nor a request in the middle of a handler (asking for the manager's leave
// runs a loop), nor one once a stop is under way.
struct SaveCase {
    const char* sName;
    bool bShutdown;
    bool bInside_Handler;
    bool bStop_Requested;
    bool bAsked;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.sName;
}

class SessionSave : public StopRequests, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SessionSave, OnlyTheRequestBeforeTheSessionsEndAsks) {
    const SaveCase& c = GetParam();
    auto* manager = qApp->findChild<QSessionManager*>();
    ASSERT_NE(manager, nullptr);
    int iAsked = 0;
    bool bLeave = true;
    gWatch_Stop_Requests(mRecord_Run(), 0, {}, [&](const std::function<bool()>& fMay_Ask) {
        ++iAsked;
        bLeave = fMay_Ask();
        return false;
    });
    if (c.bStop_Requested)
        gRequest_Stop(StopCause::Terminate);
    bool bEnds_Inside = !c.bShutdown;
    const test::Delivered d =
        test::gDeliver_Save_Yourself({test::kSAVE_BOTH, c.bShutdown, test::kINTERACT_ANY, true}, [&] {
            bEnds_Inside = gbSession_Ends_at_Save();
            if (c.bInside_Handler) {
                HandlerScope scope;
                emit qApp->commitDataRequest(*manager);
            } else {
                emit qApp->commitDataRequest(*manager);
            }
        });
    EXPECT_FALSE(d.sOpen_Error.empty()) << "a session manager was reached";
    ASSERT_TRUE(d.bHandled);
    EXPECT_TRUE(d.bOwn_Data);
    EXPECT_EQ(d.got.iSave_Type, test::kSAVE_BOTH);
    EXPECT_EQ(d.got.bShutdown, c.bShutdown);
    EXPECT_EQ(d.got.iInteract_Style, test::kINTERACT_ANY);
    EXPECT_TRUE(d.got.bFast);
    EXPECT_EQ(bEnds_Inside, c.bShutdown);
    EXPECT_FALSE(gbSession_Ends_at_Save()) << "still set once the request was handled";
    EXPECT_EQ(iAsked, c.bAsked ? 1 : 0);
    // This platform's session manager (no window system's) never gives leave to ask.
    EXPECT_TRUE(!c.bAsked || !bLeave);
    // Cancelling the session's end stops nothing, nor starts a stop again.
    test::gSettle(50);
    EXPECT_EQ(runs.size(), c.bStop_Requested ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Save, SessionSave,
                         ::testing::Values(SaveCase{"BeforeTheSessionsEnd", true, false, false, true},
                                           SaveCase{"ForACheckpoint", false, false, false, false},
                                           SaveCase{"InsideAHandler", true, true, false, false},
                                           SaveCase{"OnceAStopIsRequested", true, false, true, false}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                             return std::string(info.param.sName);
                         });
#endif

TEST_F(StopRequests, ABoxTheLogCannotTakeSaysSoOnStandardError) {
    gSet_Dropped_Message_Log({});
    gRequest_Stop(StopCause::Session_End);
    testing::internal::CaptureStderr();
    gMsgBox(MsgBoxKind::Critical, "T", "Lost: CURRENT_D.txt");
    const std::string sErr = testing::internal::GetCapturedStderr();
    EXPECT_NE(sErr.find("T: Lost: CURRENT_D.txt\n(This could not be written to the log of message boxes.)"),
              std::string::npos)
        << sErr;
}

// The program ends at once, whatever its loop is doing: standard error says the request once,
// whether the stop routine began or not (its loop held inside a save), then the note of what it
// had not saved, as last set and within its buffer.
struct EndCase {
    const char* sName;
    std::function<void()> fSet_Note;
    std::function<void()> fAfter_First_Signal;
    std::string sNote_Written;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.sName;
}

const char* const kSHORT_NOTE = "Not saved:\n    CURRENT_D.txt";
const std::string kLONG_NOTE = "Not saved:\n    " + std::string(5000, 'x');

void mSecond_Signal() {
    ::kill(::getpid(), SIGTERM);
}

// Nothing more comes, and the stop never comes to run (a write that hangs): the watchdog ends it.
void mWatchdog() {}

// The signals' thread of this process, by its name (0: none).
pid_t mSignals_Thread() {
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string sName;
        std::getline(comm, sName);
        if (sName == gsSTOP_SIGNALS_THREAD_NAME)
            return static_cast<pid_t>(std::stol(task.path().filename().string()));
    }
    return 0;
}

// The thread's state as the system gives it: 'S' while it waits.
char mcThread_State(pid_t iThread) {
    std::ifstream in("/proc/self/task/" + std::to_string(iThread) + "/stat");
    std::string sStat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t i = sStat.rfind(") ");
    return i == std::string::npos || i + 2 >= sStat.size() ? '?' : sStat[i + 2];
}

std::atomic<int> mInterruptions{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void mCount_Interruption(int) {
    ++mInterruptions;
}

// A signal with a handler given to the signals' thread as it waits (its wait ends with EINTR),
// then the second request. Once the first is taken, so that the thread waits with the watchdog's
// time, and not in the middle of taking it.
void mSecond_Signal_After_An_Interrupted_Wait() {
    const auto fail = [](const char* sWhy) {
        gWrite_Stderr(sWhy);
        std::_Exit(2);
    };
    if (!test::gbWait_Until([] { return gbStop_Requested(); }))
        fail("the first request was not taken");
    const pid_t iThread = mSignals_Thread();
    if (iThread <= 0)
        fail("no signals' thread");
    if (!test::gbWait_Until([iThread] { return mcThread_State(iThread) == 'S'; }))
        fail("the signals' thread does not wait");
    struct sigaction sa {};
    sa.sa_handler = mCount_Interruption;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGUSR1, &sa, nullptr);
    ::tgkill(::getpid(), iThread, SIGUSR1);
    if (!test::gbWait_Until([] { return mInterruptions > 0; }))
        fail("the signals' thread did not take its signal");
    mSecond_Signal();
}

class StopCutShort : public ::testing::TestWithParam<EndCase> {};

TEST_P(StopCutShort, EndsWithTheFirstSignalsStatusSaysItOnceAndNamesWhatWasNotSaved) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string sTail =
        "TallyMaster stops: SIGHUP.\nThe program is ended at once: its stop did not finish "
        "in time, or a second request to stop came.\n" +
        GetParam().sNote_Written;
    const auto says_it_once = [sTail](const std::string& sErr) {
        return sErr.size() >= sTail.size() &&
               sErr.compare(sErr.size() - sTail.size(), sTail.size(), sTail) == 0 &&
               sErr.find("TallyMaster stops") == sErr.rfind("TallyMaster stops");
    };
    EXPECT_EXIT(
        {
            gWatch_Stop_Requests([](StopCause) {}, 0);
            GetParam().fSet_Note();
            ::kill(::getpid(), SIGHUP);
            GetParam().fAfter_First_Signal();
            // The signals' thread ends the program meanwhile.
            std::this_thread::sleep_for(std::chrono::seconds(4 * giSTOP_WATCHDOG_SECONDS));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGHUP), ::testing::Truly(says_it_once));
}

INSTANTIATE_TEST_SUITE_P(
    Cut, StopCutShort,
    ::testing::Values(EndCase{"SecondSignal", [] { gSet_Stop_Watchdog_Note(kSHORT_NOTE); }, mSecond_Signal,
                              std::string(kSHORT_NOTE) + "\n"},
                      EndCase{"Watchdog", [] { gSet_Stop_Watchdog_Note(kSHORT_NOTE); }, mWatchdog,
                              std::string(kSHORT_NOTE) + "\n"},
                      EndCase{"SecondSignalOnceTheStopRan", [] { gSet_Stop_Watchdog_Note(kSHORT_NOTE); },
                              [] {
                                  if (test::gbWait_Until([] { return gbStop_Requested(); }))
                                      mSecond_Signal();
                              },
                              std::string(kSHORT_NOTE) + "\n"},
                      // The thread waits again after an interrupted wait: it still ends the program.
                      EndCase{"SecondSignalAfterAnInterruptedWait",
                              [] { gSet_Stop_Watchdog_Note(kSHORT_NOTE); },
                              mSecond_Signal_After_An_Interrupted_Wait, std::string(kSHORT_NOTE) + "\n"},
                      EndCase{"ANoteClearedAgain",
                              [] {
                                  gSet_Stop_Watchdog_Note(kSHORT_NOTE);
                                  gSet_Stop_Watchdog_Note({});
                              },
                              mSecond_Signal, ""},
                      // A long data folder's path: the note is cut to its buffer, its line end kept.
                      EndCase{"ANoteLongerThanItsBuffer",
                              [] { gSet_Stop_Watchdog_Note(QByteArray::fromStdString(kLONG_NOTE)); },
                              mSecond_Signal, kLONG_NOTE.substr(0, 4095) + "\n"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.sName); });

// The session's end arms the watchdog as a signal does: a stop that hangs is ended with the
// status of SIGTERM, which the session's end stands for, and the note.
TEST(SessionEndCutShort, TheWatchdogEndsAStopThatDoesNotFinish) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gWatch_Stop_Requests(
                [](StopCause) {
                    std::this_thread::sleep_for(std::chrono::seconds(4 * giSTOP_WATCHDOG_SECONDS));
                },
                0);
            gSet_Stop_Watchdog_Note("Not saved:\n    CURRENT_D.txt");
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "ended at once(.|\n)*Not saved:\n    CURRENT_D.txt\n");
}

// A signal ignored when the program started (SIGHUP under nohup, SIGINT in a background job) stays
// ignored; one that is not is a request to stop.
struct StartCase {
    const char* sName;
    int iSignal;
    bool bIgnored;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.sName;
}

class SignalAtStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(SignalAtStart, AnIgnoredSignalStaysIgnoredAnyOtherIsARequest) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const StartCase c = GetParam();
    EXPECT_EXIT(
        {
            std::signal(c.iSignal, c.bIgnored ? SIG_IGN : SIG_DFL);
            bool bStopped = false;
            gWatch_Stop_Requests([&bStopped](StopCause) { bStopped = true; }, 0);
            ::kill(::getpid(), c.iSignal);
            test::gSettle(50);
            struct sigaction now {};
            ::sigaction(c.iSignal, nullptr, &now);
            std::_Exit((now.sa_handler == SIG_IGN) == c.bIgnored && bStopped != c.bIgnored ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Dispositions, SignalAtStart,
                         ::testing::Values(StartCase{"HangUpUnderNohup", SIGHUP, true},
                                           StartCase{"InterruptInABackgroundJob", SIGINT, true},
                                           StartCase{"HangUpAtADesktop", SIGHUP, false}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             return std::string(info.param.sName);
                         });

// A thread that has the stop signals unblocked all the same (one started before they were
// blocked, as in a test program) takes a signal sent to the process only to hand it on to the
// signals' thread: a request, never the signal's default end of the process.
TEST(StopSignals, AThreadThatHasThemUnblockedHandsThemOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool bStopped = false;
            gWatch_Stop_Requests([&bStopped](StopCause cause) { bStopped = cause == StopCause::Hang_Up; }, 0);
            std::atomic<bool> bUnblocked{false};
            std::thread([&bUnblocked] {
                sigset_t set;
                sigemptyset(&set);
                sigaddset(&set, SIGHUP);
                ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
                bUnblocked = true;
                for (;;)
                    ::pause();
            }).detach();
            while (!bUnblocked)
                std::this_thread::yield();
            ::kill(::getpid(), SIGHUP);
            test::gbWait_Until([&bStopped] { return bStopped; });
            std::_Exit(bStopped ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Standard error ends with one of the notes, whole.
class EndsWithAWholeNote : public ::testing::MatcherInterface<const std::string&> {
public:
    explicit EndsWithAWholeNote(std::vector<std::string> notes) : mNotes(std::move(notes)) {}
    bool MatchAndExplain(const std::string& sErr, ::testing::MatchResultListener*) const override {
        static const std::string kEnded = "request to stop came.\n";
        const std::size_t i = sErr.rfind(kEnded);
        if (i == std::string::npos)
            return false;
        const std::string sNote = sErr.substr(i + kEnded.size());
        return std::find(mNotes.begin(), mNotes.end(), sNote) != mNotes.end();
    }
    void DescribeTo(std::ostream* os) const override { *os << "ends with one of the notes, whole"; }

private:
    std::vector<std::string> mNotes;
};

// The note changes while a second signal ends the program: the note written is one that was set,
// whole, never parts of two nor a length without its bytes, at whatever point of the setting the
// signals' thread ends the program. Three notes of different lengths in turn, so that each buffer
// is written over with other bytes.
TEST(StopNote, ANoteSetWhileASignalEndsTheProgramIsWrittenWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<std::string> notes;
    for (const auto& [n, c] : {std::pair{3000, 'a'}, std::pair{40, 'b'}, std::pair{1500, 'c'}})
        notes.push_back("Not saved:\n    " + std::string(static_cast<std::size_t>(n), c) + "\n");
    // Each run ends the program at another moment of the setting.
    for (int iRun = 0; iRun < 8; ++iRun)
        EXPECT_EXIT(
            {
                gWatch_Stop_Requests([](StopCause) {}, 0);
                ::kill(::getpid(), SIGHUP); // the first request, which the loop never takes
                std::vector<QByteArray> set;
                for (const std::string& sNote : notes)
                    set.push_back(QByteArray::fromStdString(sNote));
                std::atomic<bool> bPublished{false}; // lives on: this thread sets notes until the end
                std::thread([&bPublished] {
                    while (!bPublished)
                        std::this_thread::yield();
                    ::kill(::getpid(), SIGTERM);
                }).detach();
                for (;;)
                    for (const QByteArray& sNote : set) {
                        gSet_Stop_Watchdog_Note(sNote);
                        bPublished = true;
                    }
            },
            ::testing::ExitedWithCode(128 + SIGHUP), ::testing::MakeMatcher(new EndsWithAWholeNote(notes)));
}

// The request taken is said, not the signal it stands for: the session's end is said as such,
// whether the stop routine began, or the program is ended before it could (a nested loop was still
// running when a second signal came).
struct SaidCase {
    const char* sName;
    bool bNested;
};

void PrintTo(const SaidCase& c, std::ostream* os) {
    *os << c.sName;
}

class SessionEndSaid : public ::testing::TestWithParam<SaidCase> {};

TEST_P(SessionEndSaid, TheStopsLineNamesTheSessionsEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string sLine = "TallyMaster stops: the end of the desktop session.\n";
    const auto said_once = [sLine](const std::string& sErr) {
        const std::size_t i = sErr.find(sLine);
        return i != std::string::npos && i == sErr.rfind("TallyMaster stops") &&
               sErr.find("The program is ended at once", i) != std::string::npos;
    };
    const bool bNested = GetParam().bNested;
    EXPECT_EXIT(
        {
            gWatch_Stop_Requests([](StopCause) {}, 0);
            if (bNested) {
                QEventLoop nested;
                QTimer::singleShot(0, qApp, [] { gRequest_Stop(StopCause::Session_End); });
                QTimer::singleShot(100, qApp, [] { mSecond_Signal(); });
                nested.exec();
            } else {
                gRequest_Stop(StopCause::Session_End);
                mSecond_Signal();
            }
            std::this_thread::sleep_for(std::chrono::seconds(4 * giSTOP_WATCHDOG_SECONDS));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), ::testing::Truly(said_once));
}

INSTANTIATE_TEST_SUITE_P(Stop, SessionEndSaid,
                         ::testing::Values(SaidCase{"AtTheStopsStart", false},
                                           SaidCase{"WhenTheStopNeverBegan", true}),
                         [](const ::testing::TestParamInfo<SaidCase>& info) {
                             return std::string(info.param.sName);
                         });

// An exit the program did not take (a library's, as Qt's when the display connection breaks),
// inside the event loop: the last try runs, with no box (it goes to standard error), bounded by
// the watchdog; the program's own exit (which made its own), an exit while it is under way, and
// an exit before the loop, make none.
struct ExitCase {
    const char* sName;
    std::function<void()> fEnd; // run inside the loop
    bool bIn_Loop;
    int iStatus;
    bool bLast_Try;
    bool bLast_Try_Hangs = false;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.sName;
}

class ExitNotTaken : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitNotTaken, MakesTheLastTryOnceWithNoBox) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ExitCase& c = GetParam();
    const auto as_expected = [c](const std::string& sErr) {
        // Once, its box on standard error; cut short, the note last of all, and no request said.
        const std::string sTry = "last try\nT: Not saved: CURRENT_D.txt\n";
        const std::string sNote = "Not saved:\n    CURRENT_D.txt\n";
        const bool bTried = sErr.find(sTry) != std::string::npos;
        const bool bEnded = sErr.find("The program is ended at once") != std::string::npos &&
                            sErr.size() >= sNote.size() &&
                            sErr.compare(sErr.size() - sNote.size(), sNote.size(), sNote) == 0;
        return bTried == c.bLast_Try && sErr.find("last try") == sErr.rfind("last try") &&
               bEnded == c.bLast_Try_Hangs && sErr.find("a box was shown") == std::string::npos &&
               sErr.find("TallyMaster stops") == std::string::npos;
    };
    EXPECT_EXIT(
        {
            gSet_MsgBox_Handler([](const MsgBoxRequest&) {
                gWrite_Stderr("a box was shown");
                return MsgBoxAnswer::Ok;
            });
            gWatch_Stop_Requests([](StopCause) {}, 0,
                                 [bHangs = c.bLast_Try_Hangs] {
                                     gWrite_Stderr("last try");
                                     gMsgBox(MsgBoxKind::Critical, "T", "Not saved: CURRENT_D.txt");
                                     if (bHangs)
                                         std::this_thread::sleep_for(
                                             std::chrono::seconds(4 * giSTOP_WATCHDOG_SECONDS));
                                 });
            gSet_Stop_Watchdog_Note("Not saved:\n    CURRENT_D.txt");
            if (c.bIn_Loop) {
                QTimer::singleShot(0, qApp, c.fEnd);
                QApplication::exec();
                std::exit(0); // main returns once the loop has ended
            }
            c.fEnd();
        },
        ::testing::ExitedWithCode(c.iStatus), ::testing::Truly(as_expected));
}

INSTANTIATE_TEST_SUITE_P(
    Exits, ExitNotTaken,
    ::testing::Values(ExitCase{"AnExitInsideTheLoop", [] { std::exit(3); }, true, 3, true},
                      ExitCase{"ALastTryThatDoesNotFinish", [] { std::exit(3); }, true, 1, true, true},
                      ExitCase{"TheProgramsOwnExit", [] { gQuit_Program(); }, true, 0, false},
                      // Its own exit under way, its loop not yet returned (the display gone then).
                      ExitCase{"AnExitWhileTheProgramEndsItself",
                               [] {
                                   gQuit_Program();
                                   std::exit(3);
                               },
                               true, 3, false},
                      ExitCase{"AnExitBeforeTheLoop", [] { std::exit(3); }, false, 3, false}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty
