// Test entry for everything that makes a widget or a socket: one QApplication for the
// whole run, on whatever platform QT_QPA_PLATFORM names (offscreen under CTest), with the
// program's role windows, as the program's start gives them. Qt's warnings of a use from the
// wrong thread fail the test that runs.
#include <QApplication>
#include <csignal>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/wiring.h"
#include "data_folder/data_folder_lock.h"
#include "platform/file_system_questions.h"
#include "support/qt_thread_warnings.h"

int main(int argc, char** argv) {
    // The tests send the stop signals to their own process, and a program keeps a signal ignored
    // at its start: a run started as a background job (SIGINT ignored) would wait for good.
    for (int iSignal : {SIGTERM, SIGHUP, SIGINT})
        std::signal(iSignal, SIG_DFL);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ty::gWire_Role_Windows();
    ty::gInstall_Data_Folder();
    // The computer's own disks count no completed requests here unless a test gives a count: what
    // other programs do on this machine's disk never decides whether a test's disk answers.
    ty::gSet_Disk_Requests([](const std::string&) { return std::optional<std::uint64_t>(); });
    ::testing::InitGoogleTest(&argc, argv);
    ty::test::gWatch_Thread_Warnings();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ty::test::ThreadWarningsListener);
    return RUN_ALL_TESTS();
}
