// The test programs' watch on Qt's warnings of a use from the wrong thread: a timer started on a
// thread of a test's own fails the test that runs, while every message, that one too, still reaches
// the handler that was there before, which any other message reaches as it did.
#include <QString>
#include <QTimer>
#include <QtGlobal>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

#include "support/qt_thread_warnings.h"

namespace ty {
namespace {

std::mutex gMutex;
std::vector<QString> gHanded_On;

void mRecord(QtMsgType, const QMessageLogContext&, const QString& sMessage) {
    std::lock_guard lock(gMutex);
    gHanded_On.push_back(sMessage);
}

class ThreadWarnings : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder as the handler before the watch, as the program's own handler would be.
        mSaved_Before = test::gpHandler_Before.load();
        mSaved_Front = qInstallMessageHandler(mRecord);
        test::gWatch_Thread_Warnings();
    }
    void TearDown() override {
        qInstallMessageHandler(mSaved_Front);
        test::gpHandler_Before = mSaved_Before;
        std::lock_guard lock(gMutex);
        gHanded_On.clear();
    }
    QtMessageHandler mSaved_Before = nullptr, mSaved_Front = nullptr;
};

TEST_F(ThreadWarnings, ATimerStartedOnAThreadOfItsOwnFailsTheTest) {
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(std::thread([] {
                                               QTimer timer;
                                               timer.start(1000);
                                           }).join(),
                                           "Timers can only be used with threads started with QThread");
    std::lock_guard lock(gMutex);
    ASSERT_FALSE(gHanded_On.empty());
    EXPECT_TRUE(gHanded_On[0].contains("Timers can only be used with threads started with QThread"))
        << gHanded_On[0].toStdString();
}

TEST_F(ThreadWarnings, ATimerOfTheProgramsThreadStoppedFromAnotherFailsTheTest) {
    QTimer timer;
    timer.start(1000);
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(std::thread([&timer] { timer.stop(); }).join(),
                                           "Timers cannot be stopped from another thread");
    timer.stop();
}

TEST_F(ThreadWarnings, AnyOtherMessageIsOnlyHandedOn) {
    qWarning("A warning of the program's own.");
    std::thread([] { qWarning("A warning from a thread of a test's own."); }).join();
    std::lock_guard lock(gMutex);
    EXPECT_EQ(gHanded_On, (std::vector<QString>{"A warning of the program's own.",
                                                "A warning from a thread of a test's own."}));
}

} // namespace
} // namespace ty
