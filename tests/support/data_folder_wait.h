#pragma once
// Waiting for what was asked of the data folder's file system. Every call there runs on that file
// system's own thread, the computer's own disks too, and its answer comes back as an event on the
// program's thread: a test whose subject is not that timing waits here, after an act, until every
// question queued there has run and every answer has been taken, before it looks at the files or
// at what the answers did.

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "data_folder/data_folder_reach.h"
#include "data_folder/data_folder_saves.h"
#include "engine/engine_state.h"
#include "platform/descriptor_paths.h"
#include "platform/file_system_questions.h"
#include "support/file_system_wait.h"

namespace ty::test {

// The file systems of the data folder held or named, and of the paths given (a settings or colour
// file outside it).
inline std::vector<std::string> gsData_Folder_File_Systems(std::initializer_list<std::string> paths = {}) {
    std::vector<std::string> names;
    const auto add = [&names](const std::string& sName) {
        if (!sName.empty() && std::find(names.begin(), names.end(), sName) == names.end())
            names.push_back(sName);
    };
    add(gsHeld_Folder_File_System());
    if (!gsData_Folder.empty())
        add(gsFile_System_at(gsData_Folder));
    for (const std::string& sPath : paths)
        add(gsFile_System_at(sPath));
    return names;
}

// Turns the event loop until no question waits on those file systems and the saves handed over are
// answered, their answers taken on the program's thread. Fails the running test, naming what was
// still waiting, past the bound.
inline ::testing::AssertionResult gWait_For_Data_Folder(std::initializer_list<std::string> paths = {}) {
    return gWait_For_File_Systems(
        gsData_Folder_File_Systems(paths), [] { return !gbSaves_Waiting(); },
        "saves handed over and not answered");
}

} // namespace ty::test
