// The list of stored sessions is one question to the data folder's file system: the folder listed,
// each session file looked at and read there, and all of it answered at once, whatever the files
// hold; the program's thread then judges each file as the one-file reader does, with the same
// boxes, and makes no call there itself.
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data_folder_fixture.h"
#include "engine/data_folder_checks.h"
#include "engine/session_status.h"
#include "engine/text_files.h"
#include "support/other_file_kinds.h"

namespace ty {
namespace {

namespace fs = std::filesystem;
using test::gAthlete;

// The thread the test runs on, as the program's, and the calls told answered on it and elsewhere.
std::thread::id gProgram_Thread;
std::atomic<int> giAnswered_On_Program{0};
std::atomic<int> giAnswered_On_Lane{0};

void mCall_Answered() {
    if (std::this_thread::get_id() == gProgram_Thread)
        ++giAnswered_On_Program;
    else
        ++giAnswered_On_Lane;
}

class SessionListQuestion : public test::DataFolderTest {
protected:
    int iQuestions = 0;

    void SetUp() override {
        DataFolderTest::SetUp();
        gProgram_Thread = std::this_thread::get_id();
        giAnswered_On_Program = 0;
        giAnswered_On_Lane = 0;
        DataFolderRoom& room = gData_Folder_Room();
        room.fCall_Answered = mCall_Answered;
        // The folder's lane: each question runs whole on a thread of its own.
        room.bRun_Calls = [this](std::function<void()> fCalls, EngineError&, bool) {
            ++iQuestions;
            std::thread lane(std::move(fCalls));
            lane.join();
            return true;
        };
    }
    void TearDown() override {
        DataFolderRoom& room = gData_Folder_Room();
        room.fCall_Answered = nullptr;
        room.bRun_Calls = {};
        gSet_Folder_File_Watcher({});
        DataFolderTest::TearDown();
    }
};

TEST_F(SessionListQuestion, TheListsAnswerForEachKindOfFile) {
    const std::string sSix = "SESS06RED_D.txt";
    struct Case {
        const char* sName;
        // Puts what the case needs in place of session 6's file (none: no session file at all).
        std::function<void(const fs::path& folder)> fPut;
        // Done to session 6's file on the lane, once the folder is listed, before the file is looked at.
        std::function<void(const fs::path&)> fAfter_Listing;
        std::vector<int16_t> listed;
        const char* sDamage;   // of session 6's row; null: not damaged
        const char* sFile_Box; // in the one box, which names session 6's file; null: no box
    };
    const std::vector<Case> cases = {
        {"all good", {}, {}, {5, 6, 7}, nullptr, nullptr},
        {"one not regular",
         [sSix](const fs::path& folder) {
             fs::remove(folder / sSix);
             ASSERT_EQ(::mkfifo((folder / sSix).c_str(), 0666), 0);
         },
         {},
         {5, 6, 7},
         "it is a FIFO, not a regular file",
         nullptr},
        {"one unreadable",
         {},
         [](const fs::path& path) {
             fs::remove(path);
             fs::create_directory(path);
         },
         {5, 7},
         nullptr,
         "is a folder, not a regular file"},
        {"one gone between the list and its read",
         {},
         [](const fs::path& path) { fs::remove(path); },
         {5, 7},
         nullptr,
         nullptr},
        {"an empty folder",
         [](const fs::path& folder) {
             for (const char* sName : {"SESS05RED_D.txt", "SESS06RED_D.txt", "SESS07RED_D.txt"})
                 fs::remove(folder / sName);
             test::gPut(folder / "CURRENT_D.txt",
                        test::gLine(gAthlete(5, "RED", 1)) + "\r\n"); // no stored session
         },
         {},
         {0},
         nullptr,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
            fs::remove_all(entry.path());
        for (int16_t iSession : {5, 6, 7})
            putAthletes("SESS0" + std::to_string(iSession) + "RED_D.txt", {gAthlete(iSession, "RED", 1)});
        if (c.fPut)
            c.fPut(dir);
        std::vector<std::string> looked;
        gSet_Folder_File_Watcher([&](const std::string& sPath) {
            looked.push_back(fs::path(sPath).filename().string());
            if (c.fAfter_Listing && sPath == file(sSix).string())
                c.fAfter_Listing(sPath);
        });
        iQuestions = 0;
        giAnswered_On_Program = 0;
        giAnswered_On_Lane = 0;
        services.clear();
        {
            test::NoBlockGuard guard("gReAccess_Session_Status_All");
            gReAccess_Session_Status_All();
        }

        EXPECT_EQ(iQuestions, 1) << "the list asked the folder's file system more than once";
        EXPECT_EQ(giAnswered_On_Program, 0) << "the program's thread called the folder's file system";
        if (!c.listed.empty() && c.listed[0] != 0) {
            EXPECT_GT(giAnswered_On_Lane, 0) << "the lane's calls were not told answered";
            EXPECT_EQ(looked, (std::vector<std::string>{"SESS05RED_D.txt", sSix, "SESS07RED_D.txt"}));
        }
        std::vector<int16_t> listed;
        for (const SessionStatus& row : gSession_Status_Table)
            listed.push_back(row.iSession);
        EXPECT_EQ(listed, c.listed);
        for (const SessionStatus& row : gSession_Status_Table) {
            if (row.iSession != 6) {
                EXPECT_FALSE(row.bDamaged) << row.iSession;
                continue;
            }
            EXPECT_EQ(row.bDamaged, c.sDamage != nullptr);
            EXPECT_EQ(row.bNot_Started, c.sDamage == nullptr);
            if (c.sDamage) {
                EXPECT_EQ(row.sDamage, file(sSix).string() + " is damaged: " + c.sDamage);
            }
        }
        if (!c.sFile_Box) {
            EXPECT_TRUE(services.errors.empty()) << services.errors[0];
            continue;
        }
        ASSERT_EQ(services.errors.size(), 1u);
        const std::string& sBox = services.errors[0];
        EXPECT_EQ(sBox.substr(0, sBox.find('|')), "ERROR in procedure 'TallyMaster: mRead_Session_File'");
        EXPECT_NE(sBox.find("Error number 75: " + file(sSix).string() + " " + c.sFile_Box), std::string::npos)
            << sBox;
        EXPECT_NE(sBox.find("File: " + file(sSix).string() +
                            "\r\nThe session is left out of the list of sessions."),
                  std::string::npos)
            << sBox;
    }
}

} // namespace
} // namespace ty
