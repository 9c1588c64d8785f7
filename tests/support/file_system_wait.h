#pragma once
// Waiting for the questions asked of the file systems that hold some paths: every call to them runs
// on that file system's own thread, and its answer comes back as an event on the program's thread.
// A test whose subject is not that timing waits here, after an act, until every question queued
// there has run and its answer has been taken, before it looks at the files.

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/descriptor_paths.h"
#include "platform/file_system_questions.h"

namespace ty::test {

// Far above what a few writes to a local disk take, even under the sanitizers on a loaded machine:
// past it, a lane still busy means a question that never ends (a lost answer, a lane waiting on the
// program's thread).
inline constexpr std::chrono::seconds kFile_System_Answer_Bound{20};

// Turns the event loop until no question waits on the file systems named and fQuiet() holds (more
// that must be answered), twice running; fails past the bound, naming what still waited.
template <typename Quiet>
::testing::AssertionResult gWait_For_File_Systems(const std::vector<std::string>& names, Quiet fQuiet,
                                                  const char* sQuiet_Waits) {
    const auto until = std::chrono::steady_clock::now() + kFile_System_Answer_Bound;
    std::string sBusy;
    for (int iQuiet = 0;;) {
        QCoreApplication::processEvents();
        gTake_File_System_Answers_Now();
        sBusy.clear();
        for (const std::string& sName : names)
            if (gbFile_System_Busy(sName))
                sBusy += (sBusy.empty() ? "" : ", ") + sName;
        if (sBusy.empty() && !fQuiet())
            sBusy = sQuiet_Waits;
        // Quiet twice running: an answer taken may have queued a question of its own.
        if (sBusy.empty() && ++iQuiet >= 2)
            return ::testing::AssertionSuccess();
        if (!sBusy.empty())
            iQuiet = 0;
        if (std::chrono::steady_clock::now() >= until)
            return ::testing::AssertionFailure()
                   << "the file system did not answer within " << kFile_System_Answer_Bound.count()
                   << " s (a question there never ends): " << sBusy;
        QTest::qWait(2);
    }
}

// The same for the file systems that hold the paths given.
inline ::testing::AssertionResult gWait_For_File_Systems_At(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& sPath : paths)
        names.push_back(gsFile_System_at(sPath));
    return gWait_For_File_Systems(
        names, [] { return true; }, "");
}

} // namespace ty::test
