// The data folder read while its disk or share is gone: the station's check is asked before each
// read for the operator or the Director and takes the folder back when it is back; while it cannot,
// nothing of the folder is read, and the box the station shows is in the words of the box of files
// not saved.
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <utility>

#include "data_folder_fixture.h"
#include "engine/data_folder_checks.h"
#include "engine/pending_saves.h"
#include "engine/session_files.h"
#include "engine/session_status.h"
#include "engine/text_files.h"
#include "support/failing_system_calls.h"

namespace ty {
namespace {

using test::gAthlete;

class DataFolderReach : public test::DataFolderTest {
protected:
    void TearDown() override {
        gData_Folder_Room().bReachable = {};
        gData_Folder_Room().bMay_Read = {};
        gData_Folder_Room().bRun_Calls = {};
        gForget_Pending_Saves();
        DataFolderTest::TearDown();
    }
};

// Each read asks the check once; refused, it reads nothing (the list stays empty, no session is
// opened or read for the Director) and adds no box of its own, as the station's check tells why.
// Reached again, the same read finds the session.
TEST_F(DataFolderReach, NothingIsReadWhileTheFolderCannotBeReached) {
    putAthletes("SESS07RED_D.txt", {gAthlete(7, "RED", 1)});
    bool bReachable = false;
    int iChecks = 0;
    gData_Folder_Room().bReachable = [&] {
        ++iChecks;
        return bReachable;
    };
    struct Read {
        const char* sName;
        std::function<bool()> fRead; // true when it found session 7 RED
    };
    const std::vector<Read> reads = {
        {"the list of stored sessions",
         [] {
             gReAccess_Session_Status_All();
             return gSession_Status_Table.size() == 1 && gSession_Status_Table[0].iSession == 7;
         }},
        {"a session opened", [] { return gRead_Session(7, "RED") && giSession_Number == 7; }},
        {"a stored session for the Director",
         [] {
             std::vector<AthleteRecord> athletes(1);
             return gRead_Stored_Session(7, "RED", athletes) && athletes[0].iSession == 7;
         }},
    };
    for (const Read& read : reads) {
        gInitialize_Session();
        gSession_Status_Table = {SessionStatus{3, "OLD", false, true, true}};
        bReachable = false;
        iChecks = 0;
        services.clear();
        EXPECT_FALSE(read.fRead()) << read.sName;
        EXPECT_EQ(iChecks, 1) << read.sName;
        EXPECT_EQ(giSession_Number, 0) << read.sName;
        EXPECT_TRUE(services.errors.empty()) << read.sName << ": " << services.errors[0];
        if (std::string(read.sName) == "the list of stored sessions") {
            EXPECT_EQ(gSession_Status_Table, std::vector<SessionStatus>(1)) << "the list kept rows";
        }

        bReachable = true;
        EXPECT_TRUE(read.fRead()) << read.sName;
    }
}

// The folder falls silent while the list's one question runs (the folder listed, its files looked
// at and read there): the station tells that once (the folder cannot be read, an error it marks
// told); no file gets a box of its own, and nothing more is asked there.
TEST_F(DataFolderReach, AFolderFallingSilentInTheListsReadsIsToldOnlyByTheStation) {
    putAthletes("SESS07RED_D.txt", {gAthlete(7, "RED", 1)});
    putAthletes("SESS08RED_D.txt", {gAthlete(8, "RED", 1)});
    const EngineError silent{
        68, "Device unavailable (the disk or share holding the data folder does not answer)", true};
    bool bSilent = false;
    int iCalls = 0;
    gData_Folder_Room().bMay_Read = [&](EngineError& error) {
        if (bSilent)
            error = silent;
        return !bSilent;
    };
    gData_Folder_Room().bRun_Calls = [&](std::function<void()>, EngineError& error, bool) {
        ++iCalls;
        bSilent = true;
        error = silent;
        return false;
    };
    services.clear();
    gReAccess_Session_Status_All();
    EXPECT_EQ(iCalls, 1) << "the folder was asked again after it fell silent";
    EXPECT_TRUE(services.errors.empty()) << services.errors[0];
    EXPECT_EQ(gSession_Status_Table, std::vector<SessionStatus>(1));
}

// The folder's disk or share fails while the list's one question reads one of its session files, the
// listing having answered: the failure is the folder's, told once in the folder's box (none when the
// station told it already), the files after it are not read, and the list stays empty as that box
// says. A file that alone cannot be read is told in a box of its own and left out, the others listed.
TEST_F(DataFolderReach, AReadFailingWithTheFolderIsToldInTheFoldersOneBox) {
    struct Case {
        const char* sName;
        int iErrno;          // the reads fail so from the second file on; 0: the runner refuses the list
        EngineError refused; // what the runner answers then
        const char* sWhy;    // in the folder's box; null: no such box
        bool bFile_Box;      // the reader's box of its own, the others listed
    };
    const Case cases[] = {
        {"the disk fails", EIO, {}, "(error 57: Device I/O error)", false},
        {"the share goes", ENOTCONN, {}, "(error 68: Device unavailable (", false},
        {"the list is not answered in time",
         0,
         {71, "Disk not ready (the disk or share holding the data folder answers slowly: it was not read in "
              "time)"},
         "(error 71: Disk not ready",
         false},
        {"the station told it already",
         0,
         {68, "Device unavailable (the disk or share holding the data folder does not answer)", true},
         nullptr,
         false},
        {"the file alone may not be read", EACCES, {}, nullptr, true},
    };
    for (int iSession : {7, 8, 9})
        putAthletes("SESS0" + std::to_string(iSession) + "RED_D.txt", {gAthlete(iSession, "RED", 1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        // The reads fail on the lane's thread from the file they meet on (the second; the last for a
        // file that alone fails, so that the others are read), as far as that thread goes.
        const std::string sMeet = file(c.bFile_Box ? "SESS09RED_D.txt" : "SESS08RED_D.txt").string();
        std::vector<std::string> looked;
        gSet_Folder_File_Watcher([&](const std::string& sPath) {
            looked.push_back(std::filesystem::path(sPath).filename().string());
            std::string sWhy;
            if (sPath == sMeet) {
                EXPECT_TRUE(test::gbFail_Calls_On_This_Thread({{SYS_read}}, c.iErrno, sWhy)) << sWhy;
            }
        });
        int iQuestions = 0;
        gData_Folder_Room().bRun_Calls = [&](std::function<void()> fCalls, EngineError& error, bool) {
            ++iQuestions;
            if (c.iErrno == 0) {
                error = c.refused;
                return false;
            }
            std::thread lane(std::move(fCalls));
            lane.join();
            return true;
        };
        gSession_Status_Table = {SessionStatus{3, "OLD", false, true, true}};
        services.clear();
        gReAccess_Session_Status_All();
        gSet_Folder_File_Watcher({});
        EXPECT_EQ(iQuestions, 1);
        if (c.iErrno != 0) {
            std::vector<std::string> sure = {"SESS07RED_D.txt", "SESS08RED_D.txt", "SESS09RED_D.txt"};
            if (!c.bFile_Box)
                sure.pop_back();
            EXPECT_EQ(looked, sure) << "a file was read after the folder failed";
        }

        std::vector<std::string> titles;
        for (const std::string& sBox : services.errors)
            titles.push_back(sBox.substr(0, sBox.find('|')));
        std::vector<int16_t> listed;
        for (const SessionStatus& row : gSession_Status_Table)
            listed.push_back(row.iSession);
        if (c.bFile_Box) {
            EXPECT_EQ(titles,
                      std::vector<std::string>{"ERROR in procedure 'TallyMaster: mRead_Session_File'"});
            EXPECT_EQ(listed, (std::vector<int16_t>{7, 8}));
            continue;
        }
        EXPECT_EQ(listed, std::vector<int16_t>{0}) << "the list kept rows the folder's box says it does not";
        if (!c.sWhy) {
            EXPECT_TRUE(services.errors.empty()) << services.errors[0];
            continue;
        }
        EXPECT_EQ(titles, std::vector<std::string>{kData_Folder_Not_Read_Title});
        if (titles.size() != 1)
            continue;
        EXPECT_NE(services.errors[0].find("The data folder " + gsData_Folder +
                                          " cannot be read now: the list of stored sessions stays empty"),
                  std::string::npos)
            << services.errors[0];
        EXPECT_NE(services.errors[0].find(c.sWhy), std::string::npos) << services.errors[0];
    }
}

// Open Session asks first whether the session's file is there: a folder that does not answer that
// look, or fails it, is told in the folder's one box (none when the station told it already), not as
// a file not found, since it may well be there; only a file truly missing is told not found.
TEST_F(DataFolderReach, OpenSessionTellsAFolderThatDoesNotAnswerNotAFileNotFound) {
    struct Case {
        const char* sName;
        bool bPut;           // the session's file is there
        EngineError refused; // the runner's answer to the look; none: it runs
        const char* sTitle;  // the one box; null: none
    };
    const Case cases[] = {
        {"the look not answered in time",
         true,
         {71, "Disk not ready (the disk or share holding the data folder answers slowly: it was not read in "
              "time)"},
         kData_Folder_Not_Read_Title},
        {"the station told it already",
         true,
         {68, "Device unavailable (the disk or share holding the data folder does not answer)", true},
         nullptr},
        {"the file missing", false, {}, "ERROR in procedure TallyMaster: gRead_Session"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        std::filesystem::remove(file("SESS07RED_D.txt"));
        if (c.bPut)
            putAthletes("SESS07RED_D.txt", {gAthlete(7, "RED", 1)});
        gData_Folder_Room().bRun_Calls = [&c](std::function<void()> fCalls, EngineError& error, bool) {
            if (c.refused.iNumber != 0) {
                error = c.refused;
                return false;
            }
            fCalls();
            return true;
        };
        gInitialize_Session();
        services.clear();
        EXPECT_FALSE(gRead_Session(7, "RED"));
        EXPECT_EQ(giSession_Number, 0);
        if (!c.sTitle) {
            EXPECT_TRUE(services.errors.empty()) << services.errors[0];
            continue;
        }
        ASSERT_EQ(services.errors.size(), 1u);
        EXPECT_EQ(services.errors[0].substr(0, services.errors[0].find('|')), c.sTitle) << services.errors[0];
        EXPECT_EQ(services.errors[0].find("File not found") == std::string::npos, c.bPut)
            << services.errors[0];
    }
}

// The box of a refused read names the folder, why it cannot be reached, what stays undone and what
// brings it back, as the box of files not saved does; not to close the master only while files
// wait to be saved.
TEST_F(DataFolderReach, ARefusedReadIsToldInTheWordsOfTheBoxOfFilesNotSaved) {
    gsData_Folder_Path = "/media/stick/Ax_TY";
    const EngineError gone{68, "Device unavailable (the disk or share holding the data folder is no longer "
                               "mounted)"};
    std::string sText = gsData_Folder_Not_Read_Text(gone);
    for (const std::string& sPart :
         {"The data folder " + gsData_Folder +
              " cannot be read now: the list of stored sessions stays empty, and no session is opened",
          std::string(
              "Why: the disk or share holding the data folder does not answer or is no longer mounted "
              "(error 68: Device unavailable"),
          std::string("What to do: if the disk or share holding the data folder was pulled out or unmounted, "
                      "put it back so that the folder is at /media/stick/Ax_TY again; the program looks at "
                      "that path every 5 seconds and takes the folder again by itself")})
        EXPECT_NE(sText.find(sPart), std::string::npos) << sPart << "\n" << sText;
    EXPECT_EQ(sText.find("Do not close"), std::string::npos) << sText;
    EXPECT_EQ(sText.find("ERROR"), std::string::npos) << sText;

    gSave_Failed(SaveTarget::Working_Copy, 5, "RED", file("CURRENT_D.txt").string(), gone);
    sText = gsData_Folder_Not_Read_Text(gone);
    EXPECT_NE(
        sText.find("Do not close the master or the program meanwhile: that loses the results not saved."),
        std::string::npos)
        << sText;
}

} // namespace
} // namespace ty
