// Signals and the session's end as requests to stop: the stop routine runs from the event loop,
// once what was open has closed and its loop has returned; from the request on no box is shown
// (standard error and the log take it); a second signal, or a stop that does not finish, ends
// the program at once with what it had not saved on standard error.

#include "platform/stop_requests.h"

#include <QApplication>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/dropped_message_log.h"
#include "platform/message_box.h"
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
        gWatch_Stop_Requests(
            [this](StopCause cause) {
                runs.push_back({cause, QThread::currentThread()->loopLevel(),
                                QApplication::activeModalWidget() != nullptr, bBox_Returned});
            },
            0);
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
    QTimer::singleShot(50, qApp, [iSignal] { std::raise(iSignal); });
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

// The program ends at once, whatever its loop is doing, with the note of what it had not saved.
struct EndCase {
    const char* sName;
    std::function<void()> fAfter_First_Signal;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.sName;
}

class StopCutShort : public ::testing::TestWithParam<EndCase> {};

TEST_P(StopCutShort, EndsWithTheFirstSignalsStatusAndNamesWhatWasNotSaved) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gWatch_Stop_Requests([](StopCause) {}, 0);
            gSet_Stop_Watchdog_Note("Not saved:\n    CURRENT_D.txt");
            std::raise(SIGHUP);
            GetParam().fAfter_First_Signal();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGHUP), "ended at once(.|\n)*Not saved:\n    CURRENT_D.txt\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cut, StopCutShort,
    ::testing::Values(
        EndCase{"SecondSignal", [] { std::raise(SIGTERM); }},
        // The stop never comes to run (a write that hangs): the watchdog ends it.
        EndCase{"Watchdog",
                [] { std::this_thread::sleep_for(std::chrono::seconds(4 * giSTOP_WATCHDOG_SECONDS)); }}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty
